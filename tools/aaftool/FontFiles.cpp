#include "FontFiles.h"

#include "font/model/AafFile.h"
#include "font/model/FileAccess.h"
#include "font/model/FonFile.h"
#include "FromTtf.h"
#include "WrapOptions.h"

#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFileInfo>

QList<QCommandLineOption> installOptionDefinitions(bool oldFallout)
{
    // The help text ends in %1, which becomes either the sentence about the old spelling or an
    // empty string, so both kinds of command share one definition.
    return {
        {QStringLiteral("game"),
         QStringLiteral("Take FONT from the game folder DIR: the copy of that name (font3.aaf) the "
                        "engine loads, through its archives and folders in load order.%1")
             .arg(oldFallout ? QStringLiteral(" A bare 1 or 2 is the old spelling of --fallout.")
                             : QString()),
         QStringLiteral("DIR")},
        {QStringLiteral("engine"),
         QStringLiteral("With --game: the engine whose load order applies: vanilla, sfall, ce or "
                        "fo1. Default: guessed from the folder (ddraw.ini means sfall)."),
         QStringLiteral("E")},
        {QStringLiteral("language"),
         QStringLiteral("With --game: the language of texts and fonts. Default: fallout2.cfg's, "
                        "else english."),
         QStringLiteral("NAME")},
    };
}

bool installGiven(const QCommandLineParser &parser)
{
    // With the old spelling the option is set, yet no folder is named; callers must ask here
    // rather than test isSet themselves.
    return parser.isSet(QStringLiteral("game")) && !gameNamesFallout(parser);
}

std::optional<TEngine> engineOption(const QCommandLineParser &parser)
{
    // No value is different from a default engine: the empty optional is handed on to
    // TGameInstall::Open, which then has to choose for itself.
    if (!parser.isSet(QStringLiteral("engine")))
        return std::nullopt;
    TEngine engine;
    // The variable starts uninitialised, so it may be read only after EngineFromName has returned
    // true.
    if (!EngineFromName(parser.value(QStringLiteral("engine")), engine))
        throw TToolError{Usage, QStringLiteral("--engine takes vanilla, sfall, ce or fo1")};
    return engine;
}

void openInstallOrFail(const QCommandLineParser &parser, const QString &dir, TGameInstall &install)
{
    const std::optional<TEngine> engine = engineOption(parser);
    const QString language = parser.value(QStringLiteral("language"));
    if (parser.isSet(QStringLiteral("language")) && !IsLanguageName(language))
        throw TToolError{Usage, QStringLiteral("--language takes a name (a folder's name, without "
                                               "'/', '\\', '..' or a drive letter), not %1")
                                    .arg(shownName(language))};
    if (!QFileInfo(dir).isDir())
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1: not a folder").arg(dir)};
    QString error;
    if (!install.Open(dir, engine, language, error))
        throw TToolError{BadFormat, shownName(error)};
    // The notes quote the install's own files (mods_order.txt's names).
    for (const QString &note : install.Notes())
        warn(shownName(note));
}

std::vector<uint8_t> fontArgumentBytesOrFail(const QCommandLineParser &parser, const QString &font,
                                             QString &described, int64_t &size)
{
    if (!installGiven(parser) &&
        (parser.isSet(QStringLiteral("engine")) || parser.isSet(QStringLiteral("language"))))
        throw TToolError{Usage, QStringLiteral("--engine and --language go with --game DIR")};
    // A FONT with a folder in it (./font3.aaf) is a file even with --game.
    if (!installGiven(parser) || font.contains(QLatin1Char('/'))) {
        described = font;
        std::vector<uint8_t> bytes = readFontBytesOrFail(font);
        size = QFileInfo(font).size();
        return bytes;
    }
    const QString dir = parser.value(QStringLiteral("game"));
    TGameInstall install;
    openInstallOrFail(parser, dir, install);
    const TGameFile file = install.Resolve(font.toStdString());
    for (const QString &w : file.Warnings)
        warn(w);
    if (!file.Winner)
        throw TToolError{CannotOpen,
                         QStringLiteral("cannot open %1: the %2 engine finds no copy of it in %3 "
                                        "(language %4)")
                             .arg(font, EngineName(install.Engine()), dir, install.Language())};
    described = install.Describe(*file.Winner);
    std::vector<uint8_t> bytes;
    QString error;
    QStringList notes;
    if (!install.Read(*file.Winner, bytes, error, &notes))
        throw TToolError{BadFormat, error};
    for (const QString &n : notes)
        warn(n);
    size = int64_t(bytes.size());
    return bytes;
}

TReadFont loadFontArgumentOrFail(const QCommandLineParser &parser, const QString &font)
{
    // Receives the name that later messages carry, so an error about a copy inside an archive
    // names the archive and not just the bare argument. The size is not needed here and is
    // dropped.
    QString described;
    int64_t size = 0;
    const std::vector<uint8_t> bytes = fontArgumentBytesOrFail(parser, font, described, size);
    return fontFromBytesOrFail(described, bytes.data(), bytes.size());
}

namespace {

// Fails with what the AAF reader found wrong, unless the font was loaded.
void loadedOrFail(const QString &path, TLoadResult result)
{
    switch (result) {
    case TLoadResult::Loaded:
        return;
    case TLoadResult::CannotOpen:
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1").arg(path)};
    case TLoadResult::BadFormat:
        throw TToolError{BadFormat,
                         QStringLiteral("%1: bad format (the file ends early)").arg(path)};
    case TLoadResult::NotAFont:
        throw TToolError{NotAFont,
                         QStringLiteral("%1 is not a font file (no AAF signature, and not a FON "
                                        "font whose header, glyph table and pixel data agree)")
                             .arg(path)};
    }
}

} // namespace

QByteArray readDonorBytes(const QString &path)
{
    QByteArray bytes;
    QString reason;
    if (!ReadFileAtMost(path, OutlineInputLimit, bytes, &reason))
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1: %2").arg(path, reason)};
    // Exactly the limit is still accepted. A larger file was readable, so it gets NotAFont with
    // the size as the reason instead of CannotOpen.
    if (bytes.size() > OutlineInputLimit)
        throw TToolError{NotAFont,
                         QStringLiteral("%1: more than 256 MiB, too large for a font").arg(path)};
    return bytes;
}

void donorOpenOrFail(const QString &path, const TDonorFont &donor)
{
    if (donor.IsBitmap())
        loadedOrFail(path, donor.Read.Result);
    else if (!donor.Outline)
        throw TToolError{
            NotAFont,
            QStringLiteral("%1 is neither an AAF nor a FON font, and %2").arg(path, donor.Reason)};
}

TReadFont loadAnyFontOrFail(const QString &path)
{
    // Passing three arguments selects the longer overload, whose defaults keep a spacing that does
    // not fit instead of refusing it.
    return loadAnyFontOrFail(path, FonReadLevel, nullptr);
}

std::vector<uint8_t> readFontBytesOrFail(const QString &path)
{
    QString reason;
    std::vector<uint8_t> bytes;
    if (!ReadAnyFontBytes(path, bytes, &reason))
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1: %2").arg(path, reason)};
    return bytes;
}

TReadFont loadAnyFontOrFail(const QString &path, int fonLevel, TFontReport *report,
                            TFonImport *import, TUnfitSpacing spacing)
{
    // Read once and told by content: a pipe carrying a FON font works too.
    const std::vector<uint8_t> bytes = readFontBytesOrFail(path);
    return fontFromBytesOrFail(path, bytes.data(), bytes.size(), fonLevel, report, import, spacing);
}

TReadFont fontFromBytesOrFail(const QString &path, const uint8_t *data, std::size_t size,
                              int fonLevel, TFontReport *report, TFonImport *import,
                              TUnfitSpacing spacing)
{
    TReadFont read;
    read.Font = std::make_unique<TAafFont>();
    std::memset(read.Font.get(), 0, sizeof(TAafFont));
    TFontReadOptions options;
    options.FonLevel = fonLevel;
    options.UnfitSpacing = spacing;
    const TFontRead found = ReadFontBytes(data, size, *read.Font, options);
    const TLoadResult result = found.Result;
    if (found.Recognised && found.Format == TFontFormat::Fon) {
        if (import)
            *import = found.FonNotes;
        for (const QString &w : found.Warnings)
            warn(QStringLiteral("%1: %2").arg(path, w));
        if (found.SpacingRefused)
            throw TToolError{BadFormat, QStringLiteral("%1: %2").arg(path, found.Error)};
        read.Format = TFontFormat::Fon;
        return read;
    }
    // An AAF font, or neither: the AAF reader has named what is wrong.
    loadedOrFail(path, result);
    if (report)
        *report = InspectFont(data, size, int64_t(size));
    return read;
}

TFontFormat outputFormat(const QString &path, TFontFormat read)
{
    return FontFormatOfName(path, read);
}

void warnAboutWrite(const TFontWrite &write, const TAafFont &font, const QString &prefix)
{
    if (write.Format == TFontFormat::Aaf) {
        for (const std::string &w : FontWarnings(font))
            warn(prefix + QString::fromStdString(w));
        return;
    }
    if (write.SpacingNegative)
        warn(prefix + QStringLiteral("the horizontal gap %1 is read by the game as %2; the "
                                     "letter spacing is %2")
                          .arg(font.HGap)
                          .arg(write.LetterSpacing));
    if (write.Levels > 1)
        warn(prefix + QStringLiteral("the font holds %1 intensities; a FON file keeps ink (%2 "
                                     "and above) or none")
                          .arg(write.Levels)
                          .arg(write.Threshold));
    if (write.DroppedRows > 0)
        warn(prefix + QStringLiteral("%1 taller than the maximum height lost their top rows")
                          .arg(counted(write.DroppedRows, "glyph")));
    if (write.VGapDropped)
        warn(prefix +
             QStringLiteral("a FON file has no vertical gap; %1 is dropped").arg(font.VGap));
    if (write.SizesHeld)
        warn(prefix + QStringLiteral("the line height and glyph 32's width are held to 0..%1")
                          .arg(FonMaxSize));
    if (write.NoPixelData)
        warn(prefix + QString::fromUtf8(NoPixelDataWarning));
}

void saveWrittenOrFail(const QString &path, const TFontWrite &write)
{
    saveOrFail(path, QByteArray(reinterpret_cast<const char *>(write.Bytes.data()),
                                qsizetype(write.Bytes.size())));
}

void saveAnyFontOrFail(const QString &path, TAafFont &font, TFontFormat format)
{
    // An AAF font keeps the offsets it is written with, as with saveFontOrFail.
    if (format == TFontFormat::Aaf)
        RecomputeOffsets(font);
    const TFontWrite write = WriteFont(font, format);
    saveWrittenOrFail(path, write);
    // An AAF font's warnings have always been said without the file's name.
    warnAboutWrite(write, font,
                   format == TFontFormat::Aaf ? QString() : QStringLiteral("%1: ").arg(path));
}

namespace {

// Must throw on every path: parseCode ends with this call and no return statement, which is valid
// only because of [[noreturn]].
[[noreturn]] void codeListFailed(const TCodeListError &error, const QString &what)
{
    switch (error.Kind) {
    case TCodeListError::NotInCodePage:
        throw TToolError{Usage, QStringLiteral("%1: the encoding has no character '%2'; give "
                                               "--encoding")
                                    .arg(what, charText(error.Char))};
    case TCodeListError::NotARange:
        throw TToolError{
            Usage,
            QStringLiteral("%1: '%2' is not a range of codes from 0 to 255").arg(what, error.Item)};
    case TCodeListError::DashInRun:
        throw TToolError{Usage, QStringLiteral("%1: '%2' holds a '-' among characters: a range "
                                               "takes codes (give '-' alone, or 45)")
                                    .arg(what, error.Item)};
    // Both kinds share the general message after the switch. The throw stands outside the switch
    // so that an added Kind would still end in an error.
    case TCodeListError::NotACode:
    case TCodeListError::None:
        break;
    }
    throw TToolError{Usage, QStringLiteral("%1: '%2' is neither a code 0..255, a range of codes "
                                           "nor characters")
                                .arg(what, error.Item)};
}

} // namespace

uint8_t parseCode(const QString &item, const TEncoding &encoding, const QString &what)
{
    uint8_t code = 0;
    TCodeListError error;
    if (ParseCodeItem(item, encoding, code, &error))
        return code;
    // A single code needs its own wording, because the general message would offer ranges that are
    // not accepted here. The remaining kinds fall through to codeListFailed.
    if (error.Kind == TCodeListError::NotACode)
        throw TToolError{
            Usage,
            QStringLiteral("%1: '%2' is neither a code 0..255 nor one character").arg(what, item)};
    codeListFailed(error, what);
}

TCodeSet parseCodeList(const QString &list, const TEncoding &encoding, const QString &what)
{
    TCodeSet codes;
    TCodeListError error;
    // The set is returned only after a full success; one bad item rejects the whole list instead
    // of leaving a partial selection.
    if (!ParseCodeList(list, encoding, codes, &error))
        codeListFailed(error, what);
    return codes;
}

TCodeSet parseCharList(const QString &chars, const TEncoding &encoding, const QString &what)
{
    TCodeSet codes;
    TCodeListError error;
    if (!ParseCharacters(chars, encoding, codes, &error))
        codeListFailed(error, what);
    return codes;
}

void checkOutputsOrFail(const QStringList &paths)
{
    for (const QString &path : paths) {
        QString reason;
        // Standard output has no path to test and is skipped. The first path that fails ends the
        // check.
        if (!isStandardOutput(path) && !CanWriteFile(path, &reason))
            throw TToolError{CannotWrite, QStringLiteral("cannot write %1: %2 (nothing was "
                                                         "written)")
                                              .arg(path, reason)};
    }
}

QStringList outputPaths(const QString &output, const QStringList &inputs)
{
    const QFileInfo info(output);
    // A name ending in a slash is a folder's, whatever the count of fonts.
    const bool folderName = output.endsWith(QLatin1Char('/')) || output.endsWith(QDir::separator());
    if (inputs.size() == 1 && folderName && !info.isDir()) {
        // The system says "not a folder" of any name with a slash after a file's.
        QString name = output;
        while (name.size() > 1 &&
               (name.endsWith(QLatin1Char('/')) || name.endsWith(QDir::separator())))
            name.chop(1);
        throw TToolError{CannotWrite,
                         QStringLiteral("cannot write into %1: %2 (nothing was written)")
                             .arg(output, QFileInfo::exists(name)
                                              ? QStringLiteral("not a folder")
                                              : QStringLiteral("no such folder"))};
    }
    if (inputs.size() == 1 && !info.isDir()) {
        checkOutputsOrFail({output});
        return {output};
    }
    if (isStandardOutput(output))
        throw TToolError{Usage, QStringLiteral("several fonts need -o DIR, not standard output")};
    const QString suffix = info.suffix().toLower();
    if ((info.exists() && !info.isDir()) ||
        (!info.exists() && (suffix == QLatin1String("aaf") || suffix == QLatin1String("fon"))))
        throw TToolError{
            Usage, QStringLiteral("several fonts need -o DIR: %1 is not a folder").arg(output)};
    if (!info.exists() && !QDir().mkpath(output))
        throw TToolError{CannotWrite, QStringLiteral("cannot make the folder %1").arg(output)};
    QStringList paths;
    for (const QString &input : inputs) {
        const QString path = QDir(output).filePath(QFileInfo(input).fileName());
        if (paths.contains(path))
            throw TToolError{Usage, QStringLiteral("two inputs are named %1: -o DIR would write "
                                                   "one over the other")
                                        .arg(QFileInfo(input).fileName())};
        paths << path;
    }
    checkOutputsOrFail(paths);
    return paths;
}

QString levelsWarning(std::size_t glyphs, const TLevelSet &levels)
{
    QStringList used{QStringLiteral("0")};
    for (int l = 1; l < 256; ++l)
        if (levels.test(std::size_t(l)))
            used << QString::number(l);
    return QStringLiteral("%1 in intensities the font does not use: each such pixel took the "
                          "nearest of the font's own (%2)")
        .arg(counted(qint64(glyphs), "glyph came", "glyphs came"), used.join(QStringLiteral(", ")));
}

QString charText(char32_t ch)
{
    // A null character would otherwise end up inside a message. Characters above U+FFFF come back
    // as two UTF-16 units, so the length is not always 1.
    return ch == 0 ? QString() : QString::fromUcs4(&ch, 1);
}

void addManyFontsArguments(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("FONT"),
                                 QStringLiteral("AAF or FON fonts; each is written to its own "
                                                "output"),
                                 QStringLiteral("FONT..."));
    parser.addOption(outputOption(QStringLiteral("The font to write, or with several fonts the "
                                                 "folder where each goes under its own name."),
                                  QStringLiteral("OUT|DIR")));
}
