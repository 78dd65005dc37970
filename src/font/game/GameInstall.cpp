#include "font/game/GameInstall.h"

#include "font/model/FileAccess.h"

#include <algorithm>
#include <map>
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

using TIni = std::map<QString, std::map<QString, QString>>;

// An INI file as the game reads it: sections and keys without regard to case,
// values trimmed, lines starting with ';' or '#' left out.
TIni readIni(const QString &path)
{
    TIni ini;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return ini;
    // Configuration files are small; a huge one is read no further than this.
    const QByteArray bytes = file.read(1 << 20);
    QString section;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        QString value = line.mid(eq + 1);
        // A comment after the value.
        if (const qsizetype semi = value.indexOf(QLatin1Char(';')); semi >= 0)
            value.truncate(semi);
        ini[section][line.left(eq).trimmed().toLower()] = value.trimmed();
    }
    return ini;
}

// Whether a configuration file is there to be read: a regular file (a link
// counts as what it names); a pipe or a device could keep the reading waiting
// for ever. Anything else there is named in `notes`.
bool configReadable(const QString &path, QStringList &notes)
{
    QString why;
    if (path.isEmpty() || IsRegularFile(path, &why))
        return !path.isEmpty();
    const QString note = QStringLiteral("%1: not read, %2").arg(path, why);
    if (!notes.contains(note))
        notes << note;
    return false;
}

QString iniValue(const TIni &ini, const char *section, const char *key, const QString &fallback)
{
    const auto s = ini.find(QString::fromLatin1(section));
    if (s == ini.end())
        return fallback;
    const auto k = s->second.find(QString::fromLatin1(key));
    return k == s->second.end() || k->second.isEmpty() ? fallback : k->second;
}

bool isEnglish(const QString &language)
{
    return language.compare(QLatin1String("english"), Qt::CaseInsensitive) == 0;
}

std::string toStd(const QString &s)
{
    return s.toStdString();
}

QString slashed(const std::string &name)
{
    QString n = QString::fromStdString(name);
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return n;
}

// Warns of a root file of a DAT1 that `name` (without a folder) would name
// but that the engine does not reach: it looks such a name up in the
// archive's first folder.
void warnOutOfReach(const TGameSource &source, const std::string &name, QStringList &warnings)
{
    if (name.find_first_of("/\\") != std::string::npos)
        return;
    const std::string wanted = NormalizedName(name);
    const auto &entries = source.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Name.find('\\') == std::string_view::npos &&
            NormalizedName(entries[i].Name) == wanted)
            warnings << QStringLiteral("%1 is not used: the engine looks a name without a folder "
                                       "up in the archive's first folder, %2, not in its root")
                            .arg(source.Describe(i),
                                 QString::fromStdString(source.BareNameFolder()));
}

} // namespace

QString EngineName(TEngine engine)
{
    switch (engine) {
    case TEngine::Vanilla:
        return QStringLiteral("vanilla");
    case TEngine::Sfall:
        return QStringLiteral("sfall");
    case TEngine::Ce:
        return QStringLiteral("ce");
    case TEngine::Fo1:
        return QStringLiteral("fo1");
    }
    return {};
}

bool EngineFromName(const QString &name, TEngine &engine)
{
    for (TEngine e : {TEngine::Vanilla, TEngine::Sfall, TEngine::Ce, TEngine::Fo1})
        if (name == EngineName(e)) {
            engine = e;
            return true;
        }
    return false;
}

bool IsGameFontName(const QString &name)
{
    static const QRegularExpression font(QStringLiteral("^font(\\d{1,2})\\.(aaf|fon)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = font.match(name);
    if (!m.hasMatch() || (m.captured(1).size() == 2 && m.captured(1).startsWith(QLatin1Char('0'))))
        return false;
    const int n = m.captured(1).toInt();
    return m.captured(2).compare(QLatin1String("aaf"), Qt::CaseInsensitive) == 0 ? n <= 15 : n <= 9;
}

bool IsLanguageName(const QString &name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
           name != QLatin1String("..") && !drive.match(name).hasMatch() &&
           std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; });
}

std::vector<std::string> GameFontNames()
{
    std::vector<std::string> names;
    for (int i = 0; i <= 15; ++i)
        names.push_back("font" + std::to_string(i) + ".aaf");
    for (int i = 0; i <= 9; ++i)
        names.push_back("font" + std::to_string(i) + ".fon");
    return names;
}

QString FindIgnoringCase(const QString &dir, const QString &name)
{
    if (QDir::isAbsolutePath(name))
        return QFileInfo::exists(name) ? name : QString();
    QString at = dir;
    const QStringList parts =
        name.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        const QString exact = QDir(at).filePath(part);
        if (QFileInfo::exists(exact)) {
            at = exact;
            continue;
        }
        const QStringList entries = QDir(at).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const QString &e) {
            return e.compare(part, Qt::CaseInsensitive) == 0;
        });
        if (it == entries.end())
            return {};
        at = QDir(at).filePath(*it);
    }
    return at;
}

void TGameInstall::noteOutside(const QString &configured, const QString &path)
{
    const QString note =
        QStringLiteral("%1 leads outside the game folder (to %2): not read, nothing written there")
            .arg(configured, ResolvedPath(path));
    if (!notes.contains(note))
        notes << note;
}

void TGameInstall::addSource(const QString &path, bool required, QString &error)
{
    if (!error.isEmpty())
        return;
    const QString found = FindIgnoringCase(dir, path);
    if (found.isEmpty()) {
        if (required)
            notes << QStringLiteral("%1 is missing").arg(QDir(dir).filePath(path));
        return;
    }
    if (!IsInsideFolder(found, dir)) {
        noteOutside(QDir(dir).filePath(path), found);
        return;
    }
    const QFileInfo info(found);
    const QString key = info.canonicalFilePath();
    if (sourceKeys.contains(key))
        return;
    if (engine != TEngine::Ce && info.isFile()) {
        QString unread;
        TSourceKind kind;
        const auto reader = FileByteReader(found, unread);
        if (reader && DetectArchive(*reader, kind) && kind == TSourceKind::Zip) {
            notes << QStringLiteral("%1 is a ZIP archive, which only Fallout 2 CE reads: this "
                                    "engine does not")
                         .arg(found);
            return;
        }
    }
    bool outOfMemory = false;
    auto source = OpenGameSource(found, error, dir, &outOfMemory);
    if (!source && outOfMemory) {
        // The rest of the install can still be read.
        notes << QStringLiteral("%1; the archive is skipped").arg(error);
        error.clear();
        return;
    }
    if (!source)
        return;
    sourceKeys << key;
    sources.push_back(std::move(source));
}

bool TGameInstall::Open(const QString &gameDir, std::optional<TEngine> given,
                        const QString &givenLanguage, QString &error)
{
    dir = gameDir;
    sources.clear();
    sourceKeys.clear();
    notes.clear();
    error.clear();
    if (!QFileInfo(dir).isDir()) {
        error = QStringLiteral("%1: not a folder").arg(dir);
        return false;
    }
    const QString cfg2 = FindIgnoringCase(dir, QStringLiteral("fallout2.cfg"));
    const QString cfg1 = FindIgnoringCase(dir, QStringLiteral("fallout.cfg"));
    const QString ddraw = FindIgnoringCase(dir, QStringLiteral("ddraw.ini"));
    if (given) {
        engine = *given;
        engineReason.clear();
    } else if (!ddraw.isEmpty()) {
        engine = TEngine::Sfall;
        engineReason = QStringLiteral("ddraw.ini is present");
    } else if (cfg2.isEmpty() && !cfg1.isEmpty()) {
        engine = TEngine::Fo1;
        engineReason = QStringLiteral("fallout.cfg without fallout2.cfg");
    } else if (!FindIgnoringCase(dir, QStringLiteral("ce.dat")).isEmpty()) {
        engine = TEngine::Ce;
        engineReason = QStringLiteral("ce.dat is present");
    } else {
        engine = TEngine::Vanilla;
        engineReason = QStringLiteral("no ddraw.ini, ce.dat or fallout.cfg");
    }
    const QString cfgFile = engine == TEngine::Fo1 && !cfg1.isEmpty() ? cfg1 : cfg2;
    const TIni cfg = configReadable(cfgFile, notes) ? readIni(cfgFile) : TIni{};
    language = givenLanguage.isEmpty()
                   ? iniValue(cfg, "system", "language", QStringLiteral("english"))
                   : givenLanguage;
    // The language names folders the engine reads and a save writes into.
    if (!IsLanguageName(language)) {
        error = QStringLiteral("%1the language '%2' is not a name (a folder's name, without "
                               "'/', '\\', '..' or a drive letter)")
                    .arg(givenLanguage.isEmpty() ? cfgFile + QStringLiteral(": ") : QString(),
                         language);
        return false;
    }

    const QString masterDat = iniValue(cfg, "system", "master_dat", QStringLiteral("master.dat"));
    const QString masterPatches = iniValue(cfg, "system", "master_patches", QStringLiteral("data"));
    const QString critterDat =
        iniValue(cfg, "system", "critter_dat", QStringLiteral("critter.dat"));
    const QString critterPatches =
        iniValue(cfg, "system", "critter_patches", QStringLiteral("data"));
    const QString resDat = iniValue(cfg, "system", "f2_res_dat", QStringLiteral("f2_res.dat"));
    const QString resPatches = iniValue(cfg, "system", "f2_res_patches", QStringLiteral("data"));
    {
        const QString found = FindIgnoringCase(dir, masterPatches);
        patchFolder =
            !found.isEmpty()
                ? found
                : QDir(dir).filePath(
                      QString(masterPatches).replace(QLatin1Char('\\'), QLatin1Char('/')));
        if (!IsInsideFolder(patchFolder, dir)) {
            noteOutside(QDir(dir).filePath(masterPatches), patchFolder);
            patchFolder.clear();
        }
    }

    // patchNNN.dat, the highest number first.
    QStringList patches;
    {
        static const QRegularExpression patch(QStringLiteral("^patch(\\d{3})\\.dat$"),
                                              QRegularExpression::CaseInsensitiveOption);
        for (const QString &e :
             QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            if (patch.match(e).hasMatch())
                patches << e;
        std::sort(patches.begin(), patches.end(), [](const QString &a, const QString &b) {
            return a.mid(5, 3).toInt() > b.mid(5, 3).toInt();
        });
        if (engine == TEngine::Ce) {
            // This engine opens patch000.dat, patch001.dat ... and stops at the
            // first number that is missing.
            int next = 0;
            qsizetype from = patches.size();
            while (from > 0 && patches[from - 1].mid(5, 3).toInt() <= next) {
                if (patches[from - 1].mid(5, 3).toInt() == next)
                    ++next;
                --from;
            }
            for (qsizetype i = 0; i < from; ++i)
                notes << QStringLiteral("%1 is not read: this engine stops at the first patch "
                                        "number missing, patch%2.dat")
                             .arg(QDir(dir).filePath(patches[i]))
                             .arg(next, 3, 10, QLatin1Char('0'));
            patches = patches.mid(from);
        }
    }
    auto addPatches = [&] {
        for (const QString &p : patches)
            addSource(p, false, error);
    };
    // Mods: mods/mods_order.txt, or the mods folder's archives when it is
    // missing (the engine writes the file from them). The engine opens them
    // top line first, each in front of those opened before: the bottom line
    // is searched first, and a name listed twice counts at its last line.
    auto addMods = [&] {
        const QString mods = FindIgnoringCase(dir, QStringLiteral("mods"));
        if (mods.isEmpty())
            return;
        const QString order = FindIgnoringCase(mods, QStringLiteral("mods_order.txt"));
        QStringList names;
        if (!order.isEmpty()) {
            QFile file(order);
            if (configReadable(order, notes) && file.open(QIODevice::ReadOnly))
                for (const QByteArray &raw : file.read(1 << 20).split('\n')) {
                    const QString line = QString::fromLatin1(raw).trimmed();
                    if (!line.isEmpty() && !line.startsWith(QLatin1Char(';')) &&
                        !line.startsWith(QLatin1Char('#')))
                        names << line;
                }
        } else {
            names = QDir(mods).entryList({QStringLiteral("*.dat")}, QDir::Files,
                                         QDir::Name | QDir::IgnoreCase);
            if (engine == TEngine::Ce)
                for (const QString &zip :
                     QDir(mods).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name))
                    notes << QStringLiteral("%1 is not loaded: without mods_order.txt this "
                                            "engine loads the mods folder's .dat files only")
                                 .arg(QDir(mods).filePath(zip));
        }
        std::reverse(names.begin(), names.end());
        names.removeDuplicates();
        for (const QString &name : names)
            addSource(QFileInfo(mods).fileName() + QLatin1Char('/') + name, true, error);
    };

    switch (engine) {
    case TEngine::Vanilla:
        addPatches();
        addSource(critterPatches, false, error);
        addSource(critterDat, true, error);
        addSource(resPatches, false, error);
        addSource(resDat, false, error);
        addSource(masterPatches, false, error);
        addSource(masterDat, true, error);
        break;
    case TEngine::Sfall: {
        addSource(masterPatches, false, error);
        addSource(critterPatches, false, error);
        addMods();
        const TIni ini = configReadable(ddraw, notes) ? readIni(ddraw) : TIni{};
        std::map<int, QString, std::greater<>> extra;
        if (const auto s = ini.find(QStringLiteral("extrapatches")); s != ini.end()) {
            static const QRegularExpression key(QStringLiteral("^patchfile(\\d{1,2})$"));
            for (const auto &[k, v] : s->second)
                if (const auto m = key.match(k); m.hasMatch() && !v.isEmpty())
                    extra[m.captured(1).toInt()] = v;
        }
        for (const auto &[n, path] : extra)
            addSource(path, true, error);
        addPatches();
        addSource(QStringLiteral("sfall.dat"), false, error);
        addSource(critterDat, true, error);
        addSource(resPatches, false, error);
        addSource(resDat, false, error);
        addSource(masterDat, true, error);
        break;
    }
    case TEngine::Ce:
        addSource(masterPatches, false, error);
        addSource(critterPatches, false, error);
        addMods();
        addPatches();
        addSource(QStringLiteral("ce.dat"), false, error);
        addSource(QStringLiteral("f2_res.dat"), false, error);
        addSource(critterDat, true, error);
        addSource(masterDat, true, error);
        break;
    case TEngine::Fo1:
        // Fonts and texts come through the master database alone; the critter
        // database serves critter art.
        addSource(masterPatches, false, error);
        addSource(masterDat, true, error);
        break;
    }
    if (!error.isEmpty())
        return false;
    // After every source, a relative name is tried in the game's own folder.
    const QString key = QFileInfo(dir).canonicalFilePath();
    if (SearchesOwnFolder() && !sourceKeys.contains(key)) {
        sourceKeys << key;
        sources.push_back(OpenFolder(dir));
    }
    return true;
}

std::vector<std::string> TGameInstall::Candidates(const std::string &name) const
{
    const std::string lang = toStd(language);
    if (engine == TEngine::Ce && !isEnglish(language)) {
        // A message file the language lacks is read from text\english\.
        const std::string prefix = "text\\" + NormalizedName(lang) + "\\";
        const std::string n = NormalizedName(name);
        if (n.size() > prefix.size() + 4 && n.compare(0, prefix.size(), prefix) == 0 &&
            n.compare(n.size() - 4, 4, ".msg") == 0)
            return {name, "text\\english\\" + name.substr(prefix.size())};
    }
    if (!IsGameFontName(QString::fromStdString(name)))
        return {name};
    std::vector<std::string> names;
    if (engine == TEngine::Sfall && !isEnglish(language))
        names.push_back("fonts\\" + lang + "\\" + name);
    if (engine == TEngine::Ce) {
        // This engine builds these names with '/'.
        names.push_back("text/" + lang + "/" + name);
        if (!isEnglish(language))
            names.push_back("text/english/" + name);
    }
    names.push_back(name);
    return names;
}

TGameFile TGameInstall::Resolve(const std::string &name, bool exact) const
{
    TGameFile file;
    file.Name = name;
    const std::vector<std::string> candidates =
        exact ? std::vector<std::string>{name} : Candidates(name);
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const std::string &candidate = candidates[c];
        for (std::size_t s = 0; s < sources.size(); ++s) {
            const TGameSource &source = *sources[s];
            const int found = source.Find(candidate);
            if (found >= 0 && source.Kind() == TSourceKind::Zip &&
                candidate.find('/') != std::string::npos) {
                file.Warnings << QStringLiteral("%1 is not used: this engine looks for %2, and its "
                                                "ZIP reader turns the stored names' '/' into '\\' "
                                                "but not the name it looks for")
                                     .arg(source.Describe(std::size_t(found)),
                                          QString::fromStdString(candidate));
                continue;
            }
            if (const int missed = source.FindMissed(candidate); missed >= 0)
                file.Warnings << (found < 0
                                      ? QStringLiteral("%1 is not used: the engine's binary search "
                                                       "of the archive's unsorted directory "
                                                       "does not reach it")
                                            .arg(source.Describe(std::size_t(missed)))
                                      : QStringLiteral("%1 is not used: the archive holds the "
                                                       "name more than once, and the engine's "
                                                       "binary search finds %2")
                                            .arg(source.Describe(std::size_t(missed)),
                                                 source.Describe(std::size_t(found))));
            if (found < 0) {
                if (source.Kind() == TSourceKind::Dat1 && !source.BareNameFolder().empty())
                    warnOutOfReach(source, candidate, file.Warnings);
                // A DAT2 compares separators as written: a '/' name misses a '\' entry.
                std::string backslashed = candidate;
                std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
                if (source.Kind() == TSourceKind::Dat2 && backslashed != candidate) {
                    if (const int other = source.Find(backslashed); other >= 0)
                        file.Warnings
                            << QStringLiteral(
                                   "%1 is not used: this engine looks for %2, and a DAT2 "
                                   "archive compares names with their separators as stored")
                                   .arg(source.Describe(std::size_t(other)),
                                        QString::fromStdString(candidate));
                }
                continue;
            }
            TGameCopy copy{int(s), found, int(c),
                           std::string(source.Entries()[std::size_t(found)].Name)};
            if (source.Kind() == TSourceKind::Folder && slashed(copy.Stored) != slashed(candidate))
                file.Warnings << QStringLiteral("%1: its letter case differs from the engine's %2; "
                                                "a port on a case-sensitive system may not find it")
                                     .arg(Describe(copy), slashed(candidate));
            if (!file.Winner)
                file.Winner = copy;
            else
                file.Hidden.push_back(copy);
        }
    }
    if (file.Winner && file.Winner->Candidate > 0 && candidates.size() > 1 &&
        !IsGameFontName(QString::fromStdString(name)))
        file.Warnings << QStringLiteral("no %1 copy: this engine shows the English %2 instead")
                             .arg(language, Describe(*file.Winner));
    return file;
}

std::vector<std::string> TGameInstall::Texts(bool fallbacks) const
{
    const std::string own = "text\\" + NormalizedName(toStd(language)) + "\\";
    const std::string english = "text\\english\\";
    // The English texts stand in for the language's under this engine.
    const bool withEnglish = fallbacks && engine == TEngine::Ce && !isEnglish(language);
    std::set<std::string> names;
    for (const auto &source : sources)
        for (const TArchiveEntry &e : source->Entries()) {
            const std::string n = NormalizedName(e.Name);
            if (n.size() < 5 || n.compare(n.size() - 4, 4, ".msg") != 0)
                continue;
            if (n.size() > own.size() + 4 && n.compare(0, own.size(), own) == 0)
                names.insert(n);
            else if (withEnglish && n.size() > english.size() + 4 &&
                     n.compare(0, english.size(), english) == 0)
                names.insert(own + n.substr(english.size()));
        }
    return {names.begin(), names.end()};
}

std::vector<std::string> TGameInstall::AllNames() const
{
    std::set<std::string> names;
    const std::size_t searched = sources.size() - (SearchesOwnFolder() && !sources.empty());
    // A DAT2 finds a name only with its separators as stored.
    for (std::size_t s = 0; s < searched; ++s)
        for (const TArchiveEntry &e : sources[s]->Entries())
            names.insert(sources[s]->Kind() == TSourceKind::Dat2 ? CaseFoldedName(e.Name)
                                                                 : NormalizedName(e.Name));
    return {names.begin(), names.end()};
}

bool TGameInstall::Read(const TGameCopy &copy, std::vector<uint8_t> &bytes, QString &error,
                        QStringList *notes) const
{
    return sources.at(std::size_t(copy.Source))->Read(std::size_t(copy.Entry), bytes, error, notes);
}

QString TGameInstall::Describe(const TGameCopy &copy) const
{
    return sources.at(std::size_t(copy.Source))->Describe(std::size_t(copy.Entry));
}

QString TGameInstall::InGameFolder(const QString &path) const
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString relative = QDir(QFileInfo(dir).absoluteFilePath()).relativeFilePath(absolute);
    return relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")) ||
                   QDir::isAbsolutePath(relative)
               ? absolute
               : relative;
}

QString TGameInstall::InstallPath(const std::string &fontName) const
{
    const QString name = QString::fromStdString(fontName).toLower();
    if (engine == TEngine::Sfall && !isEnglish(language))
        return QStringLiteral("fonts/%1/%2").arg(language, name);
    if (engine == TEngine::Ce)
        return QStringLiteral("text/%1/%2").arg(language, name);
    return name;
}
