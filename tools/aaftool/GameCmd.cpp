// aaftool game: the fonts and texts of a game install as an engine finds
// them, through its archives and folders in load order; extracting the
// winning copies, and installing fonts where the engine loads them.
#include "font/model/FileAccess.h"
#include "font/model/FonFile.h"
#include "FontFiles.h"
#include "font/game/GameInstall.h"
#include "Tool.h"

#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const char *const GameDescription =
    "Lists, for font0.aaf-font15.aaf and font0.fon-font9.fon (and with --texts every .msg of\n"
    "text/LANGUAGE/), the copy the engine loads from the game folder DIR and the copies it\n"
    "hides, through the archives (DAT1, DAT2, ZIP) and folders in the engine's load order.\n\n"
    "  aaftool game DIR [--engine E] [--language NAME] [--texts] [--json]\n"
    "  aaftool game DIR --extract NAME... -o FOLDER   the winning copies' bytes\n"
    "  aaftool game DIR --extract NAME -o -           one winner's bytes on standard output\n"
    "  aaftool game DIR --all -o FOLDER               every winner of the archives and folders\n"
    "  aaftool game DIR --install FONT... [--dat OUT.dat] [--dry-run]\n"
    "                               fonts put where the engine loads them for the language\n\n"
    "Extracted files keep the path they are stored under, below FOLDER; a stored name that\n"
    "would lead outside it (.., a leading slash or backslash, a drive letter, a NUL) is\n"
    "refused, and so is a file that a link inside a folder of the install leads to outside\n"
    "it. A name that cannot be written is named and the rest still extracted (status 5).\n"
    "--install writes into the engine's patch folder, or with --dat into a new DAT2\n"
    "archive; nothing is ever written into an existing archive, nor into a patch folder\n"
    "that fallout2.cfg places outside DIR.\n"
    "A file already there is never replaced without --force: --extract and --all name it\n"
    "and go on (status 5), --install and --dat name it and write nothing (status 6); with\n"
    "--force each file replaced is named.\n"
    "A source that fallout2.cfg, ddraw.ini or mods_order.txt places outside DIR (its\n"
    "links followed) is named and neither read nor written, and a language is a folder's\n"
    "name (no '/', '\\', '..' or drive letter).";

// Source is an index into install.Sources(), and the listing prints the sources in that same
// order, so a reader of the JSON can look the number up in its "sources" array.
QJsonObject copyJson(const TGameCopy &copy, const TGameInstall &install)
{
    const TGameSource &source = *install.Sources()[std::size_t(copy.Source)];
    const std::string &n = copy.Stored;
    // Archive names are plain bytes; Latin-1 maps each byte to one character, so none is lost.
    // Names from other sources are decoded as UTF-8. extract makes the same distinction.
    const bool dat = source.Kind() == TSourceKind::Dat1 || source.Kind() == TSourceKind::Dat2;
    return QJsonObject{
        {QStringLiteral("source"), copy.Source},
        {QStringLiteral("stored"), dat ? QString::fromLatin1(n.data(), qsizetype(n.size()))
                                       : QString::fromUtf8(n.data(), qsizetype(n.size()))}};
}

// Reads every copy to see that it unpacks as its entry claims; a failure,
// with what the engine does with the copy, becomes one of the file's warnings,
// and so does what the game does wrong with any of the copies.
void checkCopies(const TGameInstall &install, TGameFile &file)
{
    std::vector<uint8_t> bytes;
    auto check = [&](const TGameCopy &copy) {
        QString error;
        if (!install.Read(copy, bytes, error, &file.Warnings))
            file.Warnings << error;
        const QString caution =
            install.Sources()[std::size_t(copy.Source)]->Caution(std::size_t(copy.Entry));
        if (!caution.isEmpty())
            file.Warnings << caution;
    };
    if (file.Winner)
        check(*file.Winner);
    for (const TGameCopy &c : file.Hidden)
        check(c);
}

// The path below the output folder that a stored name leads to; empty, with
// the reason, for one that would lead outside it.
QString safeRelativePath(const QString &stored, QString &reason)
{
    QString name = stored;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(QLatin1Char('/'))) {
        reason = QStringLiteral("it starts with a slash or backslash");
        return {};
    }
    if (drive.match(name).hasMatch()) {
        reason = QStringLiteral("it starts with a drive letter");
        return {};
    }
    if (name.contains(QChar(0))) {
        reason = QStringLiteral("it holds a NUL character");
        return {};
    }
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            reason = QStringLiteral("it holds '..'");
            return {};
        }
        if (part != QLatin1String("."))
            parts << part;
    }
    if (parts.isEmpty()) {
        reason = QStringLiteral("it names no file");
        return {};
    }
    return parts.join(QLatin1Char('/'));
}

// Makes the folders of `relative` below `root` and returns the file's path;
// refuses (empty, with the reason) to pass through a symbolic link, which
// could lead outside `root`.
QString preparePath(const QString &root, const QString &relative, bool dryRun, QString &reason)
{
    // Walks down from the root one part at a time and tests each step before creating a folder.
    // The root itself is not tested for being a link, as it is the user's own choice.
    const QStringList parts = relative.split(QLatin1Char('/'));
    QString at = root;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        at = QDir(at).filePath(parts[i]);
        const QFileInfo info(at);
        // Asked first, because exists() is false for a link whose target is gone. The last part is
        // tested as well, so a link standing in the file's place is not written through.
        if (info.isSymLink()) {
            reason = QStringLiteral("%1 is a symbolic link, not followed").arg(at);
            return {};
        }
        // A missing folder passes, since it is made below; an ordinary file in the middle of the
        // path cannot be walked through.
        if (i + 1 < parts.size() && info.exists() && !info.isDir()) {
            reason = QStringLiteral("%1 is a file, not a folder").arg(at);
            return {};
        }
        if (i + 1 == parts.size() && info.isDir()) {
            reason = QStringLiteral("%1 is a folder").arg(at);
            return {};
        }
    }
    // Only the parent folders are made, and only once the entire path has passed. A dry run goes
    // through the same refusals but creates nothing.
    if (!dryRun && !QDir().mkpath(QFileInfo(at).path())) {
        reason = QStringLiteral("cannot make the folder %1").arg(QFileInfo(at).path());
        return {};
    }
    return at;
}

// Throws on failure and so ends the whole command; extract's refusals and read errors, by
// contrast, move on to the next file.
void writeBytes(const QString &path, const std::vector<uint8_t> &bytes)
{
    QString reason;
    if (!SaveBytes(path, bytes.data(), bytes.size(), &reason))
        throw TToolError{CannotWrite, QStringLiteral("cannot write %1: %2").arg(path, reason)};
}

int listFiles(const TGameInstall &install, bool texts, bool json)
{
    std::vector<TGameFile> files;
    for (const std::string &name : GameFontNames())
        files.push_back(install.Resolve(name));
    if (texts)
        for (const std::string &name : install.Texts(true))
            files.push_back(install.Resolve(name));
    for (TGameFile &file : files)
        checkCopies(install, file);

    const auto &sources = install.Sources();
    if (json) {
        QJsonArray sourceArray;
        for (const auto &s : sources)
            sourceArray.append(QJsonObject{
                {QStringLiteral("kind"), SourceKindName(s->Kind())},
                {QStringLiteral("path"), s->Path()},
                {QStringLiteral("warnings"), QJsonArray::fromStringList(s->DirectoryWarnings())}});
        QJsonArray fileArray;
        for (const TGameFile &f : files) {
            QJsonArray hidden;
            for (const TGameCopy &c : f.Hidden)
                hidden.append(copyJson(c, install));
            fileArray.append(
                QJsonObject{{QStringLiteral("name"), QString::fromStdString(f.Name)},
                            {QStringLiteral("winner"),
                             f.Winner ? QJsonValue(copyJson(*f.Winner, install)) : QJsonValue()},
                            {QStringLiteral("hidden"), hidden},
                            {QStringLiteral("warnings"), QJsonArray::fromStringList(f.Warnings)}});
        }
        const QJsonObject root{{QStringLiteral("engine"), EngineName(install.Engine())},
                               {QStringLiteral("language"), install.Language()},
                               {QStringLiteral("sources"), sourceArray},
                               {QStringLiteral("files"), fileArray}};
        out(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented)));
        return Success;
    }
    QString text = QStringLiteral("engine: %1%2\nlanguage: %3\nsources, first searched first:\n")
                       .arg(EngineName(install.Engine()),
                            install.EngineReason().isEmpty()
                                ? QString()
                                : QStringLiteral(" (guessed: %1)").arg(install.EngineReason()),
                            install.Language());
    // Names come from the archives and folders: escaped, as the scan shows them.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        text += QStringLiteral("  %1 %2 %3\n")
                    .arg(i)
                    .arg(SourceKindName(sources[i]->Kind()), -6)
                    .arg(shownName(sources[i]->Path()));
        for (const QString &w : sources[i]->DirectoryWarnings())
            text += QStringLiteral("    warning: %1\n").arg(shownName(w));
    }
    for (const TGameFile &f : files) {
        text += QStringLiteral("%1: %2\n")
                    .arg(shownName(QString::fromStdString(f.Name)),
                         f.Winner ? shownName(install.Describe(*f.Winner))
                                  : QStringLiteral("not found"));
        for (const TGameCopy &c : f.Hidden)
            text += QStringLiteral("  hides %1\n").arg(shownName(install.Describe(c)));
        for (const QString &w : f.Warnings)
            text += QStringLiteral("  warning: %1\n").arg(shownName(w));
    }
    out(text);
    return Success;
}

int extract(const TGameInstall &install, const QStringList &names, bool all, const QString &folder,
            bool dryRun, bool force)
{
    std::vector<TGameFile> files;
    int status = Success;
    if (all) {
        for (const std::string &name : install.AllNames())
            files.push_back(install.Resolve(name, true));
    } else {
        for (const QString &name : names) {
            // Names given on the command line take either separator.
            TGameFile f = install.Resolve(
                name.toLower().replace(QLatin1Char('/'), QLatin1Char('\\')).toStdString());
            if (!f.Winner) {
                warn(QStringLiteral("%1: not found in the install").arg(shownName(name)));
                status = CannotOpen;
                continue;
            }
            files.push_back(std::move(f));
        }
    }
    // The names below come from the archives and folders: escaped where shown.
    for (const TGameFile &f : files) {
        if (!f.Winner)
            continue;
        const QString what = shownName(install.Describe(*f.Winner));
        std::vector<uint8_t> bytes;
        QString error;
        if (isStandardOutput(folder)) {
            QStringList notes;
            if (!install.Read(*f.Winner, bytes, error, &notes))
                throw TToolError{BadFormat, shownName(error)};
            for (const QString &n : notes)
                warn(shownName(n));
            // Standard output carries the bytes; the report goes to standard error.
            std::fprintf(stderr, "%s",
                         QStringLiteral("%1 standard output (%2 bytes) from %3\n")
                             .arg(dryRun ? QStringLiteral("would write") : QStringLiteral("wrote"),
                                  QString::number(bytes.size()), what)
                             .toUtf8()
                             .constData());
            if (!dryRun)
                outBytes(QByteArray(reinterpret_cast<const char *>(bytes.data()),
                                    qsizetype(bytes.size())));
            continue;
        }
        const TGameSource &source = *install.Sources()[std::size_t(f.Winner->Source)];
        const std::string &stored = f.Winner->Stored;
        const bool dat = source.Kind() == TSourceKind::Dat1 || source.Kind() == TSourceKind::Dat2;
        const QString storedText =
            dat ? QString::fromLatin1(stored.data(), qsizetype(stored.size()))
                : QString::fromUtf8(stored.data(), qsizetype(stored.size()));
        QString reason;
        const QString relative = safeRelativePath(storedText, reason);
        QString target;
        if (!relative.isEmpty())
            target = preparePath(folder, relative, dryRun, reason);
        const bool replacing = !target.isEmpty() && QFileInfo::exists(target);
        if (replacing && !force) {
            reason = QStringLiteral("%1 is there already (--force replaces it)").arg(target);
            target.clear();
        }
        if (target.isEmpty()) {
            warn(QStringLiteral("%1: refused, %2").arg(what, shownName(reason)));
            status = BadFormat;
            continue;
        }
        QStringList notes;
        if (!install.Read(*f.Winner, bytes, error, &notes)) {
            warn(shownName(error));
            status = BadFormat;
            continue;
        }
        for (const QString &n : notes)
            warn(shownName(n));
        if (!dryRun && !SaveBytes(target, bytes.data(), bytes.size(), &reason)) {
            // One name the system refuses stops nothing: the others are still written.
            warn(QStringLiteral("%1: cannot write %2: %3")
                     .arg(what, shownName(target), shownName(reason)));
            status = BadFormat;
            continue;
        }
        const QString verb =
            replacing ? (dryRun ? QStringLiteral("would replace") : QStringLiteral("replaced"))
                      : (dryRun ? QStringLiteral("would write") : QStringLiteral("wrote"));
        out(QStringLiteral("%1 %2 (%3 bytes) from %4\n")
                .arg(verb, shownName(target), QString::number(bytes.size()), what));
    }
    if (status != Success)
        throw TToolError{status, QStringLiteral("some files were not extracted")};
    return Success;
}

// A font that has passed readFonts: checked, with its bytes in memory, so installing needs no
// second look at the input file.
struct TInstallFont
{
    // The path as the user gave it, kept for messages.
    QString From;
    std::string Name; // the engine's spelling: font3.aaf
    std::vector<uint8_t> Bytes;
    QString Relative; // below the patch folder, with '/'
};

// Reads and checks the full list before returning, so a bad font anywhere in it stops the command
// before the first one is installed.
std::vector<TInstallFont> readFonts(const TGameInstall &install, const QStringList &paths)
{
    std::vector<TInstallFont> fonts;
    for (const QString &path : paths) {
        const QString base = QFileInfo(path).fileName();
        // The game looks fonts up by fixed names, so a file called anything else would be
        // installed without being found. The path's folders play no part in the test.
        if (!IsGameFontName(base))
            throw TToolError{Usage,
                             QStringLiteral("%1: a font to install must be named as the game "
                                            "names it (font0.aaf-font15.aaf, font0.fon-font9.fon)")
                                 .arg(path)};
        TInstallFont f;
        f.From = path;
        // Upper case is accepted and brought to the engine's spelling: FONT3.AAF becomes
        // font3.aaf.
        f.Name = base.toLower().toStdString();
        QString reason;
        if (!ReadAnyFontBytes(path, f.Bytes, &reason))
            throw TToolError{CannotOpen, QStringLiteral("cannot open %1: %2").arg(path, reason)};
        const std::optional<TFontFormat> kind = FontFormatOf(f.Bytes.data(), f.Bytes.size());
        const bool aafName = base.endsWith(QLatin1String(".aaf"), Qt::CaseInsensitive);
        if (!kind)
            throw TToolError{NotAFont, QStringLiteral("%1 is not a font file").arg(path)};
        // With font3.aaf holding a FON font, the left side is false and aafName is true, so they
        // differ and the font is refused. The reverse mix is caught the same way.
        if ((kind == TFontFormat::Aaf) != aafName)
            throw TToolError{NotAFont,
                             QStringLiteral("%1 holds %2 font, not what its name says")
                                 .arg(path, kind == TFontFormat::Aaf ? QStringLiteral("an AAF")
                                                                     : QStringLiteral("a FON"))};
        // The format test can pass on an AAF file that is cut short, so the font is parsed in
        // full. The parsed copy is dropped, and the original bytes are what gets installed.
        if (kind == TFontFormat::Aaf) {
            auto font = std::make_unique<TAafFont>();
            if (ParseFont(f.Bytes.data(), f.Bytes.size(), *font) != TLoadResult::Loaded)
                throw TToolError{BadFormat,
                                 QStringLiteral("%1: bad format (the file ends early)").arg(path)};
        }
        // Where the font goes depends on the opened install, not on the folder it was read from.
        f.Relative = install.InstallPath(f.Name);
        fonts.push_back(std::move(f));
    }
    return fonts;
}

// What a copy at `source` (found by the first name the engine tries) does to
// the copies `file` lists: which it hides and which still come first.
QString standing(const TGameInstall &install, const TGameFile &file, int source,
                 const QString &self)
{
    QStringList hides, before;
    std::vector<TGameCopy> copies;
    // The present winner is listed along with the hidden copies, because the new copy may push it
    // down too.
    if (file.Winner)
        copies.push_back(*file.Winner);
    copies.insert(copies.end(), file.Hidden.begin(), file.Hidden.end());
    for (const TGameCopy &c : copies) {
        const QString d = install.Describe(c);
        // A copy at the very path being written is replaced, so it is neither hidden nor in the
        // way.
        if (d == self)
            continue;
        // A Candidate above 0 was found under a name tried later, so it loses wherever it lies.
        // Otherwise the search order decides: for a new copy at source 1, one in source 3 is
        // hidden and one in source 0 still comes first.
        if (c.Candidate > 0 || c.Source > source)
            hides << d;
        else
            before << d;
    }
    QString text;
    text += hides.isEmpty() ? QStringLiteral("  hides nothing\n")
                            : QStringLiteral("  hides %1\n").arg(hides.join(QStringLiteral(", ")));
    for (const QString &b : before)
        text += QStringLiteral("  warning: %1 is still found first\n").arg(b);
    return text;
}

// Refuses, before anything is written, to replace the files `targets` names
// that are there already, unless `force`.
void refuseReplacing(const QStringList &targets, bool force)
{
    if (force)
        return;
    QStringList there;
    for (const QString &t : targets)
        if (QFileInfo::exists(t) || QFileInfo(t).isSymLink())
            there << t;
    if (!there.isEmpty())
        throw TToolError{
            CannotWrite,
            QStringLiteral("%1 %2 there already; --force replaces %3 (nothing was "
                           "written)")
                .arg(there.join(QStringLiteral(", ")),
                     there.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                     there.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"))};
}

// " (replacing the file there)" for a target that is there already.
QString replacingNote(const QString &target)
{
    return QFileInfo::exists(target) ? QStringLiteral(" (replacing the file there)") : QString();
}

int installFonts(const TGameInstall &install, const QStringList &paths, const QString &dat,
                 bool dryRun, bool force)
{
    std::vector<TInstallFont> fonts = readFonts(install, paths);
    if (!dat.isEmpty()) {
        const QString key = QFileInfo(dat).canonicalFilePath();
        for (const auto &s : install.Sources())
            if (!key.isEmpty() && QFileInfo(s->Path()).canonicalFilePath() == key)
                throw TToolError{CannotWrite, QStringLiteral("%1 is an archive of the install; "
                                                             "nothing is written into an archive")
                                                  .arg(dat)};
        refuseReplacing({dat}, force);
        std::vector<TDatFile> entries;
        QString text;
        const QString replacing = replacingNote(dat);
        for (const TInstallFont &f : fonts) {
            QString stored = f.Relative;
            stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
            text += QStringLiteral("%1 %2 as %3:%4%5\n")
                        .arg(dryRun ? QStringLiteral("would put") : QStringLiteral("put"), f.From,
                             dat, stored, replacing);
            if (install.Engine() == TEngine::Ce && f.Relative.contains(QLatin1Char('/')))
                text += QStringLiteral(
                            "  warning: this engine looks for %1 with '/', which it does not "
                            "find inside a DAT2 archive; install into the patch folder instead\n")
                            .arg(f.Relative);
            entries.push_back({stored.toStdString(), f.Bytes});
        }
        if (!dryRun)
            writeBytes(dat, WriteDat2(std::move(entries)));
        out(text);
        return Success;
    }

    const QString patchFolder = install.PatchFolder();
    if (patchFolder.isEmpty())
        throw TToolError{CannotWrite,
                         QStringLiteral("the patch folder of %1 lies outside it; nothing is "
                                        "written there (--dat OUT.dat writes an archive instead)")
                             .arg(install.Dir())};
    int patchSource = 0;
    {
        const QString key = QFileInfo(patchFolder).canonicalFilePath();
        const auto &sources = install.Sources();
        bool found = false;
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (!key.isEmpty() && QFileInfo(sources[i]->Path()).canonicalFilePath() == key) {
                patchSource = int(i);
                found = true;
                break;
            }
        if (!found && install.Engine() == TEngine::Vanilla) {
            // A patch folder made now comes after the patch archives.
            static const QRegularExpression patch(QStringLiteral("(^|/)patch\\d{3}\\.dat$"),
                                                  QRegularExpression::CaseInsensitiveOption);
            while (std::size_t(patchSource) < sources.size() &&
                   patch.match(sources[std::size_t(patchSource)]->Path()).hasMatch())
                ++patchSource;
        }
    }
    struct TPlace
    {
        QString Relative, Target, CaseNote; // Relative: below the patch folder
    };
    std::vector<TPlace> places;
    for (const TInstallFont &f : fonts) {
        // Folders that exist are taken in whatever case they have.
        const QStringList parts = f.Relative.split(QLatin1Char('/'));
        QString at = patchFolder;
        QStringList taken; // below the patch folder, in the case found
        QString caseNote;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            const QString found = FindIgnoringCase(at, parts[i]);
            if (!found.isEmpty() && QFileInfo(found).fileName() != parts[i])
                caseNote = QStringLiteral(
                               "  warning: the folder %1 is used as it is, though the engine "
                               "spells it %2; a port on a case-sensitive system may not find it\n")
                               .arg(found, parts.mid(0, i + 1).join(QLatin1Char('/')));
            taken << (found.isEmpty() ? parts[i] : QFileInfo(found).fileName());
            at = QDir(at).filePath(taken.last());
        }
        taken << parts.last();
        const QString relative = taken.join(QLatin1Char('/'));
        QString reason;
        const QString target = preparePath(patchFolder, relative, true, reason);
        if (target.isEmpty())
            throw TToolError{CannotWrite,
                             QStringLiteral("cannot install %1: %2").arg(f.From, reason)};
        places.push_back({relative, target, caseNote});
    }
    {
        QStringList targets;
        for (const TPlace &p : places)
            targets << p.Target;
        refuseReplacing(targets, force);
    }
    QString text;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const TInstallFont &f = fonts[i];
        const TPlace &place = places[i];
        const QString replacing = replacingNote(place.Target);
        const TGameFile before = install.Resolve(f.Name);
        if (!dryRun) {
            QString reason;
            if (!QDir().mkpath(patchFolder) ||
                preparePath(patchFolder, place.Relative, false, reason).isEmpty())
                throw TToolError{
                    CannotWrite,
                    QStringLiteral("cannot install %1: %2")
                        .arg(f.From,
                             reason.isEmpty()
                                 ? QStringLiteral("cannot make the folder %1").arg(patchFolder)
                                 : reason)};
            writeBytes(place.Target, f.Bytes);
        }
        text += QStringLiteral("%1 %2 as %3%4\n")
                    .arg(dryRun ? QStringLiteral("would install") : QStringLiteral("installed"),
                         f.From, place.Target, replacing);
        text += standing(install, before, patchSource, place.Target) + place.CaseNote;
    }
    out(text);
    return Success;
}

} // namespace

int cmdGame(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("The game folder."));
    parser.addPositionalArgument(QStringLiteral("NAME|FONT"),
                                 QStringLiteral("Names to extract, or fonts to install."),
                                 QStringLiteral("[NAME|FONT...]"));
    parser.addOptions({
        {QStringLiteral("engine"),
         QStringLiteral("The engine whose load order applies: vanilla, sfall, ce or fo1. "
                        "Default: guessed from the folder (ddraw.ini means sfall)."),
         QStringLiteral("E")},
        {QStringLiteral("language"),
         QStringLiteral("The language of texts and fonts. Default: fallout2.cfg's, else english."),
         QStringLiteral("NAME")},
        {QStringLiteral("texts"),
         QStringLiteral("Also list every .msg of text/LANGUAGE/ (with ce also those the language "
                        "lacks, shown from text/english/).")},
        {QStringLiteral("json"), QStringLiteral("Print the listing as JSON.")},
        {QStringLiteral("extract"),
         QStringLiteral("Write the winning copies of the NAMEs into -o.")},
        {QStringLiteral("all"),
         QStringLiteral("Write the winners of every file of the archives and "
                        "folders (not the game folder's own files) into -o.")},
        outputOption(QStringLiteral("The folder extracted files go into; with --extract of one "
                                    "NAME,"),
                     QStringLiteral("FOLDER")),
        {QStringLiteral("install"),
         QStringLiteral("Put the FONTs where the engine loads them for the language.")},
        {QStringLiteral("dat"), QStringLiteral("With --install: write a new DAT2 archive instead."),
         QStringLiteral("OUT.dat")},
        {QStringLiteral("dry-run"), QStringLiteral("Say what would be written, write nothing.")},
        {QStringLiteral("force"),
         QStringLiteral("Replace files that are there already, naming each (without it, "
                        "they are refused).")},
    });
    parseCommand(parser, args, QString::fromUtf8(GameDescription), -1);
    QStringList rest = parser.positionalArguments();
    const QString dir = rest.takeFirst();

    const bool extracting = parser.isSet(QStringLiteral("extract"));
    const bool all = parser.isSet(QStringLiteral("all"));
    const bool installing = parser.isSet(QStringLiteral("install"));
    const bool dryRun = parser.isSet(QStringLiteral("dry-run"));
    const bool force = parser.isSet(QStringLiteral("force"));
    if (int(extracting) + int(all) + int(installing) > 1)
        throw TToolError{Usage, QStringLiteral("--extract, --all and --install go one at a time")};
    if (extracting && rest.isEmpty())
        throw TToolError{Usage, QStringLiteral("--extract needs the names to extract")};
    if (installing && rest.isEmpty())
        throw TToolError{Usage, QStringLiteral("--install needs the fonts to install")};
    if (!extracting && !installing && !rest.isEmpty())
        throw TToolError{Usage, QStringLiteral("names after DIR go with --extract or --install")};
    if ((extracting || all) && !parser.isSet(QStringLiteral("output")))
        throw TToolError{Usage, QStringLiteral("--extract and --all need -o FOLDER")};
    if (parser.isSet(QStringLiteral("dat")) && !installing)
        throw TToolError{Usage, QStringLiteral("--dat goes with --install")};
    if ((extracting || all) && isStandardOutput(parser.value(QStringLiteral("output"))) &&
        (all || rest.size() != 1))
        throw TToolError{Usage,
                         QStringLiteral("-o - (standard output) takes one NAME of --extract")};

    TGameInstall install;
    openInstallOrFail(parser, dir, install);

    if (extracting || all)
        return extract(install, rest, all, parser.value(QStringLiteral("output")), dryRun, force);
    if (installing)
        return installFonts(install, rest, parser.value(QStringLiteral("dat")), dryRun, force);
    return listFiles(install, parser.isSet(QStringLiteral("texts")),
                     parser.isSet(QStringLiteral("json")));
}
