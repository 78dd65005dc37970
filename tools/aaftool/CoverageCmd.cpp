// aaftool coverage: which letters of a language a font lacks.
#include "font/text/Coverage.h"
#include "FontFiles.h"
#include "font/game/GameInstall.h"
#include "font/glyphs/GlyphIdentity.h"
#include "Tool.h"

#include <algorithm>
#include <bitset>
#include <map>
#include <optional>

#include <QCryptographicHash>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString letterText(char32_t ch)
{
    return QString::fromUcs4(&ch, 1);
}

QJsonArray letterArray(const std::vector<char32_t> &letters)
{
    QJsonArray array;
    for (const char32_t ch : letters)
        array.append(letterText(ch));
    return array;
}

QString letterLine(const char *what, const std::vector<char32_t> &letters)
{
    QStringList shown;
    for (const char32_t ch : letters)
        shown.append(letterText(ch));
    return QStringLiteral("  %1 (%2):%3%4\n")
        .arg(QString::fromUtf8(what))
        .arg(letters.size())
        .arg(letters.empty() ? QString() : QStringLiteral(" "))
        .arg(shown.join(QLatin1Char(' ')));
}

// The code the game draws as the list bullet in dialog options and the message window.
constexpr uint8_t BulletCode = 149;

// Warnings about code 149: a letter of a language sits there, or a font's glyph there is blank.
// A sign at 149 (cp1251's and cp1252's bullet) is what the game draws there, wanted or not.
QStringList bulletWarnings(const std::vector<QString> &languages,
                           const std::vector<std::vector<char32_t>> &letters,
                           const TEncoding &encoding, const QString &encodingName)
{
    QStringList warnings;
    const char32_t atBullet = encoding.Decode(BulletCode);
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (atBullet != 0 && QChar::isLetter(uint(atBullet)) &&
            std::find(letters[i].begin(), letters[i].end(), atBullet) != letters[i].end())
            warnings << QStringLiteral("%1: the letter %2 sits at code 149 in %3, where the game "
                                       "draws its list bullet")
                            .arg(languages[i], letterText(atBullet), encodingName);
    return warnings;
}

QString blankBulletWarning(const QString &font)
{
    return QStringLiteral("%1: the glyph at code 149, the game's list bullet, is empty").arg(font);
}

// A file or folder of `dir` named `name` in any letter case; empty when none.
QString entryIgnoringCase(const QString &dir, const QString &name, QDir::Filters filters)
{
    const QStringList entries = QDir(dir).entryList(filters | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(dir).filePath(entry);
    return {};
}

// The game's folder name for a language: its English name in lower case (uk: ukrainian).
QString languageFolder(const QString &language)
{
    const QLocale locale(language);
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return {};
    return QLocale::languageToString(locale.language()).toLower();
}

// The fonts of a game folder: fontN.aaf and fontN.fon in DIR, DIR/text/FOLDER
// and DIR/fonts/FOLDER, names in any letter case, in that order of folders and
// by number within each.
QStringList gameFonts(const QString &dir, const QStringList &folders)
{
    QStringList places{dir};
    for (const QString &top : {QStringLiteral("text"), QStringLiteral("fonts")}) {
        const QString sub = entryIgnoringCase(dir, top, QDir::Dirs);
        if (sub.isEmpty())
            continue;
        for (const QString &folder : folders)
            if (const QString path = entryIgnoringCase(sub, folder, QDir::Dirs); !path.isEmpty())
                places << path;
    }
    static const QRegularExpression fontName(QStringLiteral("^font(\\d+)\\.(aaf|fon)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList fonts;
    for (const QString &place : places) {
        // Pipes, devices and links to them are listed too, to be skipped by name.
        QStringList here = QDir(place).entryList(QDir::Files | QDir::System);
        here.erase(std::remove_if(here.begin(), here.end(),
                                  [](const QString &n) { return !fontName.match(n).hasMatch(); }),
                   here.end());
        std::sort(here.begin(), here.end(), [](const QString &a, const QString &b) {
            const auto ma = fontName.match(a), mb = fontName.match(b);
            const int na = ma.captured(1).toInt(), nb = mb.captured(1).toInt();
            return na != nb ? na < nb : a.compare(b, Qt::CaseInsensitive) < 0;
        });
        for (const QString &name : here)
            if (!fonts.contains(QDir(place).filePath(name)))
                fonts << QDir(place).filePath(name);
    }
    return fonts;
}

// One font of the game to read: its name in the report (relative to the game
// folder; ARCHIVE:NAME for a copy inside an archive) and where its bytes are:
// a file, or a copy the install reads.
struct TGameFontPlace
{
    QString Name;
    QString Path; // a file's path; empty for a copy
    std::optional<TGameCopy> Copy;
};

// The name of a copy in the report: the file's path relative to the game
// folder, or the archive's path relative to it, a colon and the name as stored.
QString copyName(const TGameInstall &install, const TGameCopy &copy)
{
    const QString described = install.Describe(copy);
    const TGameSource &source = *install.Sources().at(std::size_t(copy.Source));
    if (source.Kind() == TSourceKind::Folder)
        return install.InGameFolder(described);
    return install.InGameFolder(source.Path()) + described.mid(source.Path().size());
}

// The fonts an engine loads from the install: the winning copy of each
// fontN.aaf and fontN.fon for each of the game's language folders, each copy
// once, by name and then by language; what resolving noticed goes to `warnings`.
std::vector<TGameFontPlace> installFonts(TGameInstall &install, const QStringList &languages,
                                         QStringList &warnings)
{
    std::vector<TGameFontPlace> fonts;
    std::vector<std::pair<int, int>> seen;
    for (const std::string &name : GameFontNames())
        for (const QString &language : languages) {
            install.SetLanguage(language);
            const TGameFile file = install.Resolve(name);
            for (const QString &w : file.Warnings)
                if (!warnings.contains(w))
                    warnings << w;
            if (!file.Winner)
                continue;
            const std::pair<int, int> at{file.Winner->Source, file.Winner->Entry};
            if (std::find(seen.begin(), seen.end(), at) != seen.end())
                continue;
            seen.push_back(at);
            const bool inFolder =
                install.Sources()[std::size_t(at.first)]->Kind() == TSourceKind::Folder;
            fonts.push_back({copyName(install, *file.Winner),
                             inFolder ? install.Describe(*file.Winner) : QString(), file.Winner});
        }
    return fonts;
}

} // namespace

namespace {

// What coverage is asked for: the languages with their letters (and the
// extra characters), the code page, and the warnings about the bullet's code.
struct TCoverageRequest
{
    QStringList Languages;
    std::vector<std::vector<char32_t>> Letters;
    TEncoding Encoding{QStringLiteral("latin1")};
    QString EncodingName;
    QStringList Warnings;
    bool Json = false;
};

// One letter's row of the --game table: its code (when the code page holds
// it) and its state in each font: '+' present, '.' empty, 'f' foreign (the
// glyph depicts another character), 'x' not in the code page.
struct TLetterRow
{
    char32_t Letter;
    bool InCodePage;
    uint8_t Code;
    std::string States;
};

// coverage --game: the fonts read, and per language the rows of its letters.
struct TGameCoverage
{
    QString Dir;
    QString Engine;    // the engine whose load order was followed; empty for a plain folder
    QString EngineWhy; // why it was chosen, when it was guessed
    QStringList Names; // the fonts read, relative to Dir (ARCHIVE:NAME inside an archive)
    std::vector<std::vector<TLetterRow>> Rows;
    QStringList Warnings;
};

// coverage FONT: per language, its letters split.
struct TFontCoverage
{
    QString Font;
    std::vector<TLetterCoverage> Languages;
    QStringList Warnings;
};

// The codes of a font whose glyph is foreign to the code page asked for, as
// identify finds them; a font identified once per command, however many
// copies of it the folder holds.
std::bitset<256> foreignCodesOf(const TAafFont &font, const QString &encoding)
{
    static std::map<QByteArray, std::bitset<256>> known;
    const QByteArray key =
        QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char *>(&font), sizeof font),
                                 QCryptographicHash::Sha1);
    const auto found = known.find(key);
    if (found != known.end())
        return found->second;
    return known[key] = ForeignCodes(identifyForCounting(font, encoding));
}

// The fonts coverage --game reads. A folder whose chain of sources is the
// folder alone (no archive, patch folder or mods) is read as a plain folder of
// fonts, all of them; otherwise, or with --engine, the winners the engine loads.
std::vector<TGameFontPlace> gameFontPlaces(const QCommandLineParser &parser,
                                           const QStringList &folders, TGameInstall &install,
                                           TGameCoverage &result)
{
    const QString &dir = result.Dir;
    const std::optional<TEngine> engine = engineOption(parser);
    QString error;
    if (!install.Open(dir, engine, folders.value(0), error))
        throw TToolError{BadFormat, error};
    std::vector<TGameFontPlace> places;
    if (!engine && install.Sources().size() == (install.SearchesOwnFolder() ? 1u : 0u)) {
        for (const QString &path : gameFonts(dir, folders))
            places.push_back(
                {QDir(dir).relativeFilePath(QFileInfo(path).absoluteFilePath()), path, {}});
        if (places.empty())
            throw TToolError{CannotOpen,
                             QStringLiteral("no fontN.aaf or fontN.fon in %1, %1/text/%2 "
                                            "or %1/fonts/%2")
                                 .arg(dir, folders.value(0, QStringLiteral("LANGUAGE")))};
        return places;
    }
    for (const QString &note : install.Notes())
        warn(shownName(note));
    result.Engine = EngineName(install.Engine());
    result.EngineWhy = install.EngineReason();
    places = installFonts(install, folders.isEmpty() ? QStringList{install.Language()} : folders,
                          result.Warnings);
    if (places.empty())
        throw TToolError{
            CannotOpen,
            QStringLiteral("the %1 engine finds no fontN.aaf or fontN.fon in %2 "
                           "(language %3)")
                .arg(result.Engine, dir,
                     folders.isEmpty() ? install.Language() : folders.join(QLatin1Char(',')))};
    return places;
}

// Reads the fonts of the game folder (only which glyphs are blank or foreign
// is kept of each) and lays out the table.
TGameCoverage computeGameCoverage(const QCommandLineParser &parser, const TCoverageRequest &request)
{
    TGameCoverage result;
    result.Warnings = request.Warnings;
    const QString dir = parser.value(QStringLiteral("game"));
    result.Dir = dir;
    if (!QFileInfo(dir).isDir())
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1: not a folder").arg(dir)};
    QStringList folders;
    for (const QString &language : request.Languages)
        if (const QString folder = languageFolder(language);
            !folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    TGameInstall install;
    const std::vector<TGameFontPlace> places = gameFontPlaces(parser, folders, install, result);
    // Of each font only which glyphs are blank or foreign is kept, read one at a time; a
    // file that is not a regular one or not a readable font is skipped with a
    // warning, before anything opens it (a pipe would never end).
    std::vector<std::bitset<256>> blanks, foreign;
    std::vector<uint8_t> bytes;
    for (const TGameFontPlace &place : places) {
        const QString &name = place.Name;
        QString why;
        if (!place.Path.isEmpty() && !IsRegularFile(place.Path, &why)) {
            result.Warnings << QStringLiteral("%1 skipped: %2").arg(name, why);
            continue;
        }
        std::unique_ptr<TAafFont> font;
        try {
            if (!place.Copy) {
                font = loadAnyFontOrFail(place.Path).Font;
            } else {
                if (!install.Read(*place.Copy, bytes, why))
                    throw TToolError{BadFormat, why};
                font =
                    fontFromBytesOrFail(install.Describe(*place.Copy), bytes.data(), bytes.size())
                        .Font;
            }
        } catch (const TToolError &e) {
            result.Warnings << QStringLiteral("%1 skipped: %2").arg(name, e.Message);
            continue;
        }
        std::bitset<256> blank;
        for (int code = 0; code < 256; ++code)
            blank[std::size_t(code)] = GlyphIsBlank(*font, uint8_t(code));
        blanks.push_back(blank);
        foreign.push_back(foreignCodesOf(*font, request.EncodingName));
        result.Names << name;
        if (blank[BulletCode])
            result.Warnings << blankBulletWarning(name);
    }
    if (result.Names.isEmpty()) {
        for (const QString &w : result.Warnings)
            warn(w);
        throw TToolError{CannotOpen, QStringLiteral("no readable font in %1").arg(dir)};
    }
    for (const std::vector<char32_t> &letters : request.Letters) {
        std::vector<TLetterRow> rows;
        for (const char32_t ch : letters) {
            TLetterRow row{ch, false, 0, {}};
            row.InCodePage = request.Encoding.Encode(ch, row.Code);
            for (std::size_t f = 0; f < blanks.size(); ++f)
                row.States += !row.InCodePage        ? 'x'
                              : blanks[f][row.Code]  ? '.'
                              : foreign[f][row.Code] ? 'f'
                                                     : '+';
            rows.push_back(row);
        }
        result.Rows.push_back(rows);
    }
    return result;
}

QString gameCoverageText(const TCoverageRequest &request, const TGameCoverage &result)
{
    QString text = result.Engine.isEmpty()
                       ? QStringLiteral("fonts in %1:\n").arg(result.Dir)
                       : QStringLiteral("fonts in %1, as the %2 engine loads them%3:\n")
                             .arg(result.Dir, result.Engine,
                                  result.EngineWhy.isEmpty()
                                      ? QString()
                                      : QStringLiteral(" (guessed: %1)").arg(result.EngineWhy));
    for (qsizetype f = 0; f < result.Names.size(); ++f)
        text += QStringLiteral("  %1 %2\n").arg(f + 1, 2).arg(result.Names[f]);
    for (qsizetype i = 0; i < request.Languages.size(); ++i) {
        text += QStringLiteral(
                    "%1 in %2 (+ present, . empty, f foreign, x not in the code page):\n      ")
                    .arg(request.Languages[i], request.EncodingName);
        for (qsizetype f = 0; f < result.Names.size(); ++f)
            text += QStringLiteral("%1").arg(f + 1, 3);
        text += QLatin1Char('\n');
        for (const TLetterRow &row : result.Rows[std::size_t(i)]) {
            text += QStringLiteral("  %1 %2")
                        .arg(letterText(row.Letter))
                        .arg(row.InCodePage ? QString::number(row.Code) : QStringLiteral("-"), 3);
            for (const char state : row.States)
                text += QStringLiteral("  %1").arg(QLatin1Char(state));
            text += QLatin1Char('\n');
        }
    }
    for (const QString &w : result.Warnings)
        text += QStringLiteral("warning: %1\n").arg(w);
    return text;
}

QString gameCoverageJson(const TCoverageRequest &request, const TGameCoverage &result)
{
    QJsonArray jsonLanguages;
    for (qsizetype i = 0; i < request.Languages.size(); ++i) {
        QJsonArray jsonLetters;
        for (const TLetterRow &row : result.Rows[std::size_t(i)]) {
            QJsonArray states;
            for (const char state : row.States)
                states.append(state == 'x'   ? QStringLiteral("not_in_code_page")
                              : state == '.' ? QStringLiteral("empty")
                              : state == 'f' ? QStringLiteral("foreign")
                                             : QStringLiteral("present"));
            QJsonObject letter{{QStringLiteral("letter"), letterText(row.Letter)},
                               {QStringLiteral("fonts"), states}};
            if (row.InCodePage)
                letter[QStringLiteral("code")] = row.Code;
            jsonLetters.append(letter);
        }
        jsonLanguages.append(QJsonObject{{QStringLiteral("language"), request.Languages[i]},
                                         {QStringLiteral("letters"), jsonLetters}});
    }
    QJsonObject root{{QStringLiteral("game"), result.Dir},
                     {QStringLiteral("encoding"), request.EncodingName},
                     {QStringLiteral("fonts"), QJsonArray::fromStringList(result.Names)},
                     {QStringLiteral("languages"), jsonLanguages},
                     {QStringLiteral("warnings"), QJsonArray::fromStringList(result.Warnings)}};
    if (!result.Engine.isEmpty())
        root[QStringLiteral("engine")] = result.Engine;
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

TFontCoverage computeFontCoverage(const QString &fontPath, const TCoverageRequest &request)
{
    TFontCoverage result{fontPath, {}, request.Warnings};
    auto font = loadAnyFontOrFail(fontPath).Font;
    if (GlyphIsBlank(*font, BulletCode))
        result.Warnings << blankBulletWarning(fontPath);
    const std::bitset<256> foreign = ForeignCodes(identifyForCounting(*font, request.EncodingName));
    for (const std::vector<char32_t> &letters : request.Letters)
        result.Languages.push_back(SplitLetters(letters, request.Encoding, *font, foreign));
    return result;
}

QString fontCoverageText(const TCoverageRequest &request, const TFontCoverage &result)
{
    QString text;
    for (qsizetype i = 0; i < request.Languages.size(); ++i) {
        const TLetterCoverage &coverage = result.Languages[std::size_t(i)];
        text += QStringLiteral("%1 in %2: %3 characters\n")
                    .arg(request.Languages[i], request.EncodingName)
                    .arg(request.Letters[std::size_t(i)].size());
        text += letterLine("not in the code page", coverage.NotInCodePage);
        text += letterLine("blank in the font", coverage.Empty);
        text += letterLine("foreign in the font", coverage.Foreign);
        text += letterLine("present", coverage.Present);
    }
    for (const QString &w : result.Warnings)
        text += QStringLiteral("warning: %1\n").arg(w);
    return text;
}

QString fontCoverageJson(const TCoverageRequest &request, const TFontCoverage &result)
{
    QJsonArray entries;
    for (qsizetype i = 0; i < request.Languages.size(); ++i) {
        const TLetterCoverage &coverage = result.Languages[std::size_t(i)];
        entries.append(QJsonObject{
            {QStringLiteral("language"), request.Languages[i]},
            {QStringLiteral("not_in_code_page"), letterArray(coverage.NotInCodePage)},
            {QStringLiteral("empty"), letterArray(coverage.Empty)},
            {QStringLiteral("foreign"), letterArray(coverage.Foreign)},
            {QStringLiteral("present"), letterArray(coverage.Present)},
        });
    }
    return QString::fromUtf8(
        QJsonDocument(
            QJsonObject{{QStringLiteral("font"), result.Font},
                        {QStringLiteral("encoding"), request.EncodingName},
                        {QStringLiteral("languages"), entries},
                        {QStringLiteral("warnings"), QJsonArray::fromStringList(result.Warnings)}})
            .toJson(QJsonDocument::Indented));
}

// The language code of a game's language folder name, as `aaftool game`
// takes it (russian: ru); empty for a name that is no language's.
QString languageOfFolder(const QString &folder)
{
    for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l)
        if (QLocale::languageToString(QLocale::Language(l)).compare(folder, Qt::CaseInsensitive) ==
            0)
            return QLocale::languageToCode(QLocale::Language(l));
    return {};
}

// The languages, their letters and the code page the options ask for; every
// language is checked before a font is read: a wrong name is a usage error.
void readCoverageRequest(const QCommandLineParser &parser, TCoverageRequest &request)
{
    QStringList &languages = request.Languages;
    std::vector<char32_t> known;
    for (const QString &value : parser.values(QStringLiteral("language")))
        for (const QString &item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QString l = item.trimmed();
            // A game's folder name (russian) stands for its language (ru).
            if (const QString code = languageOfFolder(l);
                !code.isEmpty() && !LanguageLetters(l, known))
                l = code;
            if (!l.isEmpty() && !languages.contains(l))
                languages << l;
        }
    if (languages.isEmpty())
        throw TToolError{Usage, QStringLiteral("coverage needs --language LANG[,LANG...]")};
    request.Encoding = encodingOption(parser);
    request.EncodingName = parser.isSet(QStringLiteral("encoding"))
                               ? parser.value(QStringLiteral("encoding"))
                               : QStringLiteral("latin1");

    std::vector<char32_t> extra;
    // Spaces are left out: the game draws them by the space width, not a glyph.
    for (const uint ch : parser.value(QStringLiteral("extra")).toUcs4())
        if (!QChar::isSpace(ch) &&
            std::find(extra.begin(), extra.end(), char32_t(ch)) == extra.end())
            extra.push_back(char32_t(ch));

    std::vector<std::vector<char32_t>> &letters = request.Letters;
    letters.resize(std::size_t(languages.size()));
    for (qsizetype i = 0; i < languages.size(); ++i) {
        if (!LanguageLetters(languages[i], letters[std::size_t(i)]))
            throw TToolError{Usage, QStringLiteral("unknown language '%1'").arg(languages[i])};
        for (const char32_t ch : extra)
            if (std::find(letters[std::size_t(i)].begin(), letters[std::size_t(i)].end(), ch) ==
                letters[std::size_t(i)].end())
                letters[std::size_t(i)].push_back(ch);
    }
    request.Warnings = bulletWarnings({languages.begin(), languages.end()}, letters,
                                      request.Encoding, request.EncodingName);
    request.Json = parser.isSet(QStringLiteral("json"));
}

} // namespace

int cmdCoverage(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"),
                                 QStringLiteral("the AAF or FON file (none with --game)"));
    parser.addOptions({
        encodingOptionDefinition(),
        {QStringLiteral("language"),
         QStringLiteral("Languages by their ICU names, separated by commas (ru,uk,pl,pt_BR ...); "
                        "may be repeated. With --game, also the game's languages whose fonts are "
                        "read (uk: ukrainian)."),
         QStringLiteral("LANG[,LANG...]")},
        {QStringLiteral("extra"),
         QStringLiteral("More characters every language needs, such as \"«»—№\"."),
         QStringLiteral("CHARS")},
        {QStringLiteral("game"),
         QStringLiteral("A game folder, as a table of letters x fonts. An install (archives, a "
                        "patch folder or mods): the copy of each font0.aaf-font15.aaf and "
                        "font0.fon-font9.fon the engine loads for the languages, through its "
                        "archives and folders in load order, ARCHIVE:NAME for one inside an "
                        "archive. A folder of loose files: every fontN.aaf and fontN.fon in DIR, "
                        "DIR/text/FOLDER and DIR/fonts/FOLDER, names in any letter case. FOLDER "
                        "is the language's English name: ukrainian, polish ..."),
         QStringLiteral("DIR")},
        {QStringLiteral("engine"),
         QStringLiteral("With --game: the engine whose load order applies (vanilla, sfall, ce or "
                        "fo1), even for a folder of loose files. Default: guessed from the folder "
                        "(ddraw.ini means sfall)."),
         QStringLiteral("E")},
        {QStringLiteral("json"), QStringLiteral("Print one JSON object.")},
    });
    const bool game = args.contains(QStringLiteral("--game")) ||
                      std::any_of(args.begin(), args.end(), [](const QString &a) {
                          return a.startsWith(QStringLiteral("--game="));
                      });
    parseCommand(parser, args,
                 QStringLiteral("For each language, its letters (both cases, from ICU's locale "
                                "data) split into those the code page cannot hold, those whose "
                                "glyph is blank in the font, those whose glyph is foreign (it "
                                "depicts another character, as identify finds), and those "
                                "present. Warns when a "
                                "letter sits at code 149 or the glyph there is empty: the game "
                                "draws its list bullet with it. Exit status 0 whatever the "
                                "coverage."),
                 game ? 0 : 1);
    if (!game && parser.isSet(QStringLiteral("engine")))
        throw TToolError{Usage, QStringLiteral("--engine goes with --game DIR")};
    TCoverageRequest request;
    readCoverageRequest(parser, request);
    if (game) {
        const TGameCoverage result = computeGameCoverage(parser, request);
        out(request.Json ? gameCoverageJson(request, result) : gameCoverageText(request, result));
        return Success;
    }
    const TFontCoverage result = computeFontCoverage(parser.positionalArguments()[0], request);
    out(request.Json ? fontCoverageJson(request, result) : fontCoverageText(request, result));
    return Success;
}
