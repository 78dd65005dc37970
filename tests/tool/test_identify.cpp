// Which character a glyph depicts: aaftool identify and recode run as a user
// would, and the identification measured on fonts that aaftool makes from
// faces other than the reference ones (Liberation, FreeFont).
#include "../core/Fixtures.h"
#include "../core/GlyphFixtures.h"
#include "font/text/Coverage.h"
#include "font/text/Encoding.h"
#include "font/glyphs/GlyphIdentity.h"
#include "DonorFont.h"
#include "ReferenceFaces.h"
#include "font/glyphs/GlyphTools.h"
#include "font/glyphs/Localize.h"
#include "font/model/AafFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include <QChar>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "ToolRun.h"

namespace {

// Fonts are built in a temporary directory by running aaftool as a child process, and its exit
// status, text, JSON and output files are checked. The first test differs: it calls IdentifyFont
// and JudgeAgainst directly, so that it can count verdicts over many fonts. The others go through
// RunTool and read the reports with JsonFont and JsonGlyph, or load the written fonts and compare
// their pixels. The outline faces come from directories set at build time. Within a test the order
// of commands matters, because later runs take as input the files that earlier ones wrote.
const QString Liberation = QStringLiteral(LIBERATION_DIR);
const QString FreeFont = QStringLiteral(FREEFONT_DIR);

QString face(const QString &dir, const char *file)
{
    return QDir(dir).filePath(QString::fromLatin1(file));
}

QString Cp1251()
{
    return QStringLiteral("cp1251");
}

// The explicit length of 1 is needed because a lone character has no terminating zero for fromUcs4
// to stop at. A character above U+FFFF would come back as two UTF-16 units.
QString ch(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

class Identify : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

    // A font made by aaftool from an outline font (from-ttf, or from-font,
    // the same command under its other name).
    // With `mono`, rendered in one bit, as a pixel font is drawn.
    QString make(const QString &outline, int size, const QString &encoding,
                 const char *command = "from-ttf", bool mono = false)
    {
        const QString name = QStringLiteral("%1-%2-%3%4.aaf")
                                 .arg(QFileInfo(outline).baseName())
                                 .arg(size)
                                 .arg(encoding, mono ? QStringLiteral("-mono") : QString());
        QStringList args{QString::fromLatin1(command), outline,
                         QStringLiteral("-o"),         path(name),
                         QStringLiteral("--size"),     QString::number(size),
                         QStringLiteral("--encoding"), encoding};
        if (mono)
            args << QStringLiteral("--mono");
        const TRun run = RunTool(args);
        EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
        return path(name);
    }
    std::unique_ptr<TAafFont> load(const QString &file) const
    {
        auto font = NewFont();
        EXPECT_EQ(LoadFont(file, *font), TLoadResult::Loaded) << file.toStdString();
        return font;
    }
};

// Parses the whole report anew on each call and picks one entry of its "fonts" array, which stands
// in the order of the files on the command line. The index must be within that array, so the
// callers first assert that the run ended with status 0.
QJsonObject JsonFont(const TRun &run, int index = 0)
{
    return QJsonDocument::fromJson(run.Out.toUtf8())
        .object()[QStringLiteral("fonts")]
        .toArray()[index]
        .toObject();
}

// A linear search by the "code" field, since a glyph's position in the array need not be its code.
// When no entry has the code the result is an empty object, whose fields read as empty strings or
// 0, so the caller's comparison fails with a plain message.
QJsonObject JsonGlyph(const QJsonObject &font, int code)
{
    for (const QJsonValue &g : font[QStringLiteral("glyphs")].toArray())
        if (g.toObject()[QStringLiteral("code")].toInt() == code)
            return g.toObject();
    return {};
}

} // namespace

// The measures: fonts of eight faces that are not the references, at 9 to 20
// pixels, in four code pages. Every font's code page is named right; for the
// letters where the font's code page and another differ, the verdict against
// the font's own page is native and against the other foreign (looking like
// the font's letter), each for at least 95 % of the letters.
TEST_F(Identify, MeasuresOnFontsFromOtherFaces)
{
    const QString faces[] = {
        face(Liberation, "LiberationSans-Regular.ttf"),
        face(Liberation, "LiberationSerif-Regular.ttf"),
        face(Liberation, "LiberationMono-Regular.ttf"),
        face(Liberation, "LiberationSans-Bold.ttf"),
        face(FreeFont, "FreeSans.ttf"),
        face(FreeFont, "FreeSerif.ttf"),
        face(FreeFont, "FreeMono.ttf"),
        face(FreeFont, "FreeSerifBold.ttf"),
    };
    // With eight faces and four pairs of code pages, seven sizes make 8 * 7 * 4 = 224 fonts, each
    // made by its own run of aaftool.
    const int sizes[] = {9, 10, 12, 14, 16, 18, 20};
    // The font's code page and the one its letters are checked against.
    const std::pair<const char *, const char *> pages[] = {
        {"cp1250", "cp1252"}, {"cp1251", "cp1252"}, {"cp1252", "cp1251"}, {"cp866", "cp1251"}};
    // Letters the references draw alike: no shape tells them apart.
    const std::pair<char32_t, char32_t> alike[] = {{U'Đ', U'Ð'}};

    // Set up once outside the loops and handed to each identification, since the references are
    // the same for every font measured. Without them no verdict means anything, so a failure here
    // ends the test.
    TDejaVuFaces references;
    ASSERT_TRUE(references.IsValid()) << references.Error().toStdString();
    int fonts = 0, pagesRight = 0;
    long native = 0, nativeRight = 0, foreign = 0, foreignRight = 0;
    for (const auto &[own, other] : pages) {
        long pageNative = 0, pageNativeRight = 0, pageForeign = 0, pageForeignRight = 0;
        const TEncoding a(QString::fromLatin1(own)), b(QString::fromLatin1(other));
        for (const QString &outline : faces)
            for (const int size : sizes) {
                // Liberation faces go through from-ttf and FreeFont faces through from-font, which
                // puts both names of the command under the same measurement.
                const bool freeFont = outline.startsWith(FreeFont);
                const QString file = make(outline, size, QString::fromLatin1(own),
                                          freeFont ? "from-font" : "from-ttf");
                const auto font = load(file);
                // Not const, because JudgeAgainst below writes its verdicts into this same object.
                // The glyphs are identified once and then judged twice, against two code pages.
                TFontIdentity identity = IdentifyFont(*font, references);
                ++fonts;
                if (identity.CodePage == QLatin1String(own))
                    ++pagesRight;
                else
                    ADD_FAILURE() << file.toStdString() << " read as "
                                  << identity.CodePage.toStdString();
                // Calls count for the glyphs that can tell the two code pages apart: the
                // characters at the code differ, the font's own is a letter, and the two are not a
                // pair drawn alike. In a cp1251 font checked against cp1252, code 175 counts,
                // being Ї against ¯; in a cp1252 font checked against cp1251 it does not, since ¯
                // is no letter. At code 208 cp1250 has Đ and cp1252 has Ð, which the alike table
                // leaves out. The lambda holds the identity by reference, so it sees the verdicts
                // of the latest JudgeAgainst.
                const auto letters = [&](const auto &count) {
                    for (const TGlyphIdentity &g : identity.Glyphs) {
                        const char32_t ca = a.Decode(g.Code), cb = b.Decode(g.Code);
                        if (ca == cb || !QChar::isLetter(uint(ca)) ||
                            std::any_of(std::begin(alike), std::end(alike), [&](const auto &p) {
                                return (p.first == ca && p.second == cb) ||
                                       (p.first == cb && p.second == ca);
                            }))
                            continue;
                        count(g, ca);
                    }
                };
                // The verdicts against the font's own page have to be counted before the next
                // JudgeAgainst, which replaces them with those against the other page.
                JudgeAgainst(identity, QString::fromLatin1(own));
                letters([&](const TGlyphIdentity &g, char32_t) {
                    ++pageNative;
                    pageNativeRight += g.Verdict == TGlyphVerdict::Native;
                });
                JudgeAgainst(identity, QString::fromLatin1(other));
                letters([&](const TGlyphIdentity &g, char32_t ca) {
                    ++pageForeign;
                    // The verdict alone is not enough here: the glyph must also be recognised as
                    // the character that the font's own page has at that code. A letter called
                    // foreign but taken for some third character counts as a miss.
                    pageForeignRight += g.Verdict == TGlyphVerdict::Foreign && g.LooksLike == ca;
                });
            }
        // These figures for one pair of pages are printed to show where a loss comes from; no
        // threshold is applied to them.
        std::printf("%-7s fonts checked against %-7s: native %ld/%ld (%.1f %%), foreign %ld/%ld "
                    "(%.1f %%)\n",
                    own, other, pageNativeRight, pageNative, 100.0 * pageNativeRight / pageNative,
                    pageForeignRight, pageForeign, 100.0 * pageForeignRight / pageForeign);
        native += pageNative;
        nativeRight += pageNativeRight;
        foreign += pageForeign;
        foreignRight += pageForeignRight;
    }
    std::printf("code page named right for %d of %d fonts; letters native %.1f %%, foreign "
                "%.1f %%\n",
                pagesRight, fonts, 100.0 * nativeRight / native, 100.0 * foreignRight / foreign);
    // The code page has to be right for every font, while the letters are held to 95 % over all
    // pairs of pages together. A weaker pair can thus be balanced by the others, and the lines
    // printed above are where that shows.
    EXPECT_EQ(pagesRight, fonts);
    EXPECT_GE(double(nativeRight) / native, 0.95);
    EXPECT_GE(double(foreignRight) / foreign, 0.95);
}

// Single glyphs through aaftool identify: a Western font taken for cp1251
// (the macron at the code of Ї, ¿ at the code of ї), a cp866 font taken for
// cp1251, and the same glyphs judged against their own code page.
TEST_F(Identify, VerdictsOfSingleGlyphs)
{
    const struct
    {
        const char *name;
        QString outline;
        int size;
        // The page the font is made in, which identify has to find from the shapes; the next field
        // is the page named by --encoding, which the glyphs are judged against. Where the two are
        // equal the glyph has to come out native.
        const char *fontPage;
        const char *against;
        // The byte in decimal, as the reports print it: 175 is 0xAF, which is ¯ in cp1252 and Ї in
        // cp1251, and 128 is 0x80, which is А in cp866 and Ђ in cp1251.
        int code;
        const char *verdict;
        char32_t looksLike;
        const char *line; // in the text report; empty for a native glyph
    } cases[] = {
        {"macron at Ї", face(Liberation, "LiberationSans-Regular.ttf"), 12, "cp1252", "cp1251", 175,
         "foreign", U'¯', "175: looks like ¯ (cp1252), not Ї (cp1251)"},
        {"¿ at ї", face(Liberation, "LiberationSans-Regular.ttf"), 12, "cp1252", "cp1251", 191,
         "foreign", U'¿', "191: looks like ¿ (cp1252), not ї (cp1251)"},
        // koi8-r puts ∙ there, the same sign smaller.
        {"bullet", face(Liberation, "LiberationSans-Regular.ttf"), 12, "cp1252", "cp1251", 149,
         "native", U'•', ""},
        {"macron against its own page", face(Liberation, "LiberationSans-Regular.ttf"), 12,
         "cp1252", "cp1252", 175, "native", U'¯', ""},
        {"cp866 А at Ђ", face(FreeFont, "FreeSerif.ttf"), 14, "cp866", "cp1251", 128, "foreign",
         U'А', "128: looks like А (cp866), not Ђ (cp1251)"},
        {"cp866 я at п", face(FreeFont, "FreeSerif.ttf"), 14, "cp866", "cp1251", 239, "foreign",
         U'я', "239: looks like я (cp866), not п (cp1251)"},
        {"cp866 А against cp866", face(FreeFont, "FreeSerif.ttf"), 14, "cp866", "cp866", 128,
         "native", U'А', ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = make(c.outline, c.size, QString::fromLatin1(c.fontPage));
        const QStringList args{QStringLiteral("identify"), file, QStringLiteral("--encoding"),
                               QString::fromLatin1(c.against)};
        // The same arguments are run twice, here with --json and below without, so that both
        // reports are held to one expected verdict.
        const TRun json = RunTool(args + QStringList{QStringLiteral("--json")});
        ASSERT_EQ(json.Status, 0) << json.Err.toStdString();
        const QJsonObject font = JsonFont(json);
        // "codepage" is what the shapes say and "encoding" what the glyphs were judged against. A
        // cp1252 font checked with --encoding cp1251 has to report both names, so the option must
        // not sway the detection.
        EXPECT_EQ(font[QStringLiteral("codepage")].toString(), QLatin1String(c.fontPage));
        EXPECT_EQ(font[QStringLiteral("encoding")].toString(), QLatin1String(c.against));
        const QJsonObject glyph = JsonGlyph(font, c.code);
        EXPECT_EQ(glyph[QStringLiteral("verdict")].toString(), QLatin1String(c.verdict));
        const QJsonObject looks = glyph[QStringLiteral("looks_like")].toObject();
        EXPECT_EQ(looks[QStringLiteral("char")].toString(), ch(c.looksLike));
        const TRun text = RunTool(args);
        ASSERT_EQ(text.Status, 0) << text.Err.toStdString();
        EXPECT_TRUE(text.Out.startsWith(
            QStringLiteral("%1: %2 (margin ").arg(file, QLatin1String(c.fontPage))))
            << text.Out.toStdString();
        // The line breaks on both sides make the match cover a whole line with its indent of two
        // spaces, so extra words at its end would fail the test as well.
        const QString line = QStringLiteral("\n  %1\n").arg(QString::fromUtf8(c.line));
        // For a native glyph the text report must have no line at all, so the search is for the
        // start of one, such as a line break, two spaces and "149:", whatever might follow. The
        // gtest macros are built to stand in an if and else without braces.
        if (*c.line)
            EXPECT_TRUE(text.Out.contains(line)) << text.Out.toStdString();
        else
            EXPECT_FALSE(text.Out.contains(QStringLiteral("\n  %1:").arg(c.code)))
                << text.Out.toStdString();
    }
}

// Fonts whose upper half is one code page's throughout: that page is named,
// with a margin over the next (koi8-r and koi8-u differ at 8 codes only), and
// hardly any glyph above 127 is foreign to it (a few small letters of one
// style look more like another letter in the references' style).
TEST_F(Identify, CodePageOfAWholeUpperHalf)
{
    const struct
    {
        QString outline;
        int size;
        const char *page;
    } cases[] = {
        {face(FreeFont, "FreeSans.ttf"), 13, "cp1251"},
        {face(FreeFont, "FreeSans.ttf"), 13, "cp1252"},
        {face(Liberation, "LiberationSerif-Regular.ttf"), 15, "cp1250"},
        {face(Liberation, "LiberationSerif-Regular.ttf"), 15, "cp866"},
        {face(Liberation, "LiberationSans-Regular.ttf"), 11, "koi8-r"},
        {face(Liberation, "LiberationSans-Regular.ttf"), 11, "koi8-u"},
        {face(Liberation, "LiberationMono-Regular.ttf"), 16, "mac-cyrillic"},
        {face(Liberation, "LiberationMono-Regular.ttf"), 16, "iso8859-5"},
        {face(FreeFont, "FreeSerif.ttf"), 17, "iso8859-2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        const QString file = make(c.outline, c.size, QString::fromLatin1(c.page));
        // No --encoding is given, so the glyphs are judged against the page identify found itself;
        // that is why "codepage" and "encoding" are both expected to be the page the font was made
        // in.
        const TRun run = RunTool({QStringLiteral("identify"), file, QStringLiteral("--json")});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        const QJsonObject font = JsonFont(run);
        EXPECT_EQ(font[QStringLiteral("codepage")].toString(), QLatin1String(c.page));
        EXPECT_EQ(font[QStringLiteral("encoding")].toString(), QLatin1String(c.page));
        EXPECT_GE(font[QStringLiteral("margin")].toDouble(), 0.05);
        // More than 60 judged glyphs show that the page was told from a good part of the upper
        // half's 128 codes and not from a handful of shapes.
        EXPECT_GT(font[QStringLiteral("judged")].toInt(), 60);
        // The codes are collected instead of merely counted, so that a failure names the glyphs to
        // look at.
        QStringList foreign;
        for (const QJsonValue &g : font[QStringLiteral("glyphs")].toArray())
            if (g.toObject()[QStringLiteral("code")].toInt() >= 128 &&
                g.toObject()[QStringLiteral("verdict")].toString() == QLatin1String("foreign"))
                foreign << QString::number(g.toObject()[QStringLiteral("code")].toInt());
        // The share allowed is 3 % in whole numbers, rounded down: with 128 judged glyphs 384 /
        // 100 gives 3, with 70 it is 210 / 100, so 2, and below 34 it would be none.
        EXPECT_LE(foreign.size(), font[QStringLiteral("judged")].toInt() * 3 / 100)
            << foreign.join(QLatin1Char(' ')).toStdString();
    }
}

// A font with nothing above 127: no code page can be told and nothing is foreign.
TEST_F(Identify, LatinOnlyFont)
{
    const QString made =
        make(face(Liberation, "LiberationSans-Regular.ttf"), 12, QStringLiteral("cp1252"));
    auto font = load(made);
    // Width, height and pixels are all cleared, which leaves the codes from 128 up as empty slots
    // while ASCII stays as it was drawn.
    for (int code = 128; code < 256; ++code) {
        font->Widths[code] = font->Heights[code] = 0;
        std::memset(font->Pixels[code], 0, sizeof font->Pixels[code]);
    }
    // The heights were changed by hand, and the tallest glyph may have been one of those removed,
    // such as an accented capital, so MaxHeight is worked out again before the font is saved.
    RecomputeMaxHeight(*font);
    const QString file = path(QStringLiteral("latin.aaf"));
    ASSERT_TRUE(SaveFont(file, *font));
    // The empty string stands for a run without --encoding. Naming a code page must not change the
    // answer: the glyphs left are ASCII, where cp1251 has the same characters as cp1252, so none
    // can be foreign.
    for (const char *encoding : {"", "cp1251"}) {
        SCOPED_TRACE(encoding);
        QStringList args{QStringLiteral("identify"), file};
        if (*encoding)
            args << QStringLiteral("--encoding") << QString::fromLatin1(encoding);
        const TRun json = RunTool(args + QStringList{QStringLiteral("--json")});
        ASSERT_EQ(json.Status, 0) << json.Err.toStdString();
        const QJsonObject entry = JsonFont(json);
        // The key must be there with the value null. A missing key would read as undefined, for
        // which isNull is false, so this also checks that the report leaves nothing out.
        EXPECT_TRUE(entry[QStringLiteral("codepage")].isNull());
        EXPECT_EQ(entry[QStringLiteral("judged")].toInt(), 0);
        // The ASCII glyphs are still listed, though "judged" is 0: that number concerns the
        // evidence for a code page, not the length of the list. Printable ASCII has 95 characters,
        // so more than 80 entries are to be expected.
        EXPECT_GT(entry[QStringLiteral("glyphs")].toArray().size(), 80);
        for (const QJsonValue &g : entry[QStringLiteral("glyphs")].toArray())
            EXPECT_NE(g.toObject()[QStringLiteral("verdict")].toString(), QLatin1String("foreign"))
                << g.toObject()[QStringLiteral("code")].toInt();
        const TRun text = RunTool(args);
        EXPECT_TRUE(text.Out.startsWith(
            QStringLiteral("%1: code page unknown: no glyph above 127 to judge\n").arg(file)))
            << text.Out.toStdString();
        EXPECT_TRUE(text.Out.contains(QStringLiteral(" 0 foreign, ")));
    }
}

// The commands that count letters take a foreign glyph for a missing one: the
// font of the recipe in docs/aaftool.md (an English font with the Cyrillic
// letters merged in and І, і copied from I, i, still holding ¯ at the code of
// Ї and ¿ at that of ї), where coverage said present and compose "present
// already", and a Latin-only font, whose upper half is empty: nothing foreign
// there.
TEST_F(Identify, CountingCommandsTakeForeignGlyphsForMissing)
{
    const QString english =
        make(face(Liberation, "LiberationSans-Regular.ttf"), 12, QStringLiteral("cp1252"));
    const QString recipe = path(QStringLiteral("recipe.aaf"));
    const QString dejaVu = QStringLiteral(DEJAVU_PATH);
    // The Ukrainian letters without І, і, Ї and ї, plus the Russian Ё and ё. The edit step
    // supplies І and і, and since nothing supplies Ї and ї, the Western glyphs at 175 and 191
    // survive for the checks below.
    const QString cyrillic =
        QString::fromUtf8("АБВГҐДЕЄЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЮЯабвгґдеєжзийклмнопрстуфхцчшщьюяЁё");
    // The order matters: merge creates the recipe font, then edit reads it and writes it back
    // under the same name. In the --copy values the two sides look alike but are different
    // characters, the Latin source before the colon and the Cyrillic target after it.
    for (const QStringList &args :
         {QStringList{QStringLiteral("merge"), english, QStringLiteral("--from"), dejaVu,
                      QStringLiteral("--match-height"), QStringLiteral("--encoding"), Cp1251(),
                      QStringLiteral("--chars"), cyrillic, QStringLiteral("-o"), recipe},
          QStringList{QStringLiteral("edit"), recipe, QStringLiteral("--encoding"), Cp1251(),
                      QStringLiteral("--copy"), QString::fromUtf8("I:І"), QStringLiteral("--copy"),
                      QString::fromUtf8("i:і"), QStringLiteral("-o"), recipe}}) {
        const TRun run = RunTool(args);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    }
    // The second font comes from the same English one, so the two cases differ in what their upper
    // halves hold and not in face or size.
    auto font = load(english);
    for (int code = 128; code < 256; ++code) {
        font->Widths[code] = font->Heights[code] = 0;
        std::memset(font->Pixels[code], 0, sizeof font->Pixels[code]);
    }
    RecomputeMaxHeight(*font);
    const QString latin = path(QStringLiteral("latin.aaf"));
    ASSERT_TRUE(SaveFont(latin, *font));

    // "Їжак" in cp1251, for scan.
    QDir().mkpath(path(QStringLiteral("text")));
    QFile msg(path(QStringLiteral("text/hedgehog.msg")));
    ASSERT_TRUE(msg.open(QIODevice::WriteOnly));
    // The bytes are Ї 175, ж 230, а 224 and к 234, written as escapes because this source is UTF-8
    // and the file must hold cp1251. The closing brace is no hexadecimal digit, so it ends the
    // last escape.
    msg.write("{100}{}{\xaf\xe6\xe0\xea}\n");
    // Closed before any command runs, so that the buffered bytes are on disk when the scan process
    // opens the file.
    msg.close();

    const struct
    {
        const char *name;
        QString font;
        // Compared as one string, so the order counts too: the small letter stands before the
        // capital, although ї is 191 and Ї is 175.
        const char *foreign; // the letters of uk whose glyph is foreign, as coverage lists them
        std::vector<std::pair<int, const char *>> replaced; // code, what its glyph looked like
        // In ascending order of code, not in the order of the word, which would be 175, 230, 224,
        // 234. In the recipe's font ж, а and к were merged in, so Ї is the one letter of the word
        // that is missing there.
        std::vector<int> scanned; // the codes of "Їжак" scan lists as missing
    } cases[] = {
        {"the recipe's font", recipe, "їЇ", {{175, "¯"}, {191, "¿"}}, {175}},
        {"a Latin-only font", latin, "", {}, {175, 224, 230, 234}},
    };
    // Joins a JSON array of letters into one string, which can be compared with a literal and
    // prints readably when it differs.
    const auto letters = [](const QJsonValue &array) {
        QString text;
        for (const QJsonValue &v : array.toArray())
            text += v.toString();
        return text;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString foreign = QString::fromUtf8(c.foreign);
        const QStringList inCp1251{QStringLiteral("--encoding"), Cp1251()};

        // coverage of the font: its own list, and none of them present.
        TRun run =
            RunTool(QStringList{QStringLiteral("coverage"), c.font, QStringLiteral("--language"),
                                QStringLiteral("uk"), QStringLiteral("--json")} +
                    inCp1251);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        const QJsonObject uk = QJsonDocument::fromJson(run.Out.toUtf8())
                                   .object()[QStringLiteral("languages")]
                                   .toArray()[0]
                                   .toObject();
        EXPECT_EQ(letters(uk[QStringLiteral("foreign")]), foreign);
        // Going by QChar is enough here, as these Cyrillic letters take one UTF-16 unit each. A
        // foreign letter must not be counted as present at the same time. For the Latin-only font
        // the string is empty and the loop does nothing.
        for (const QChar letter : foreign)
            EXPECT_FALSE(letters(uk[QStringLiteral("present")]).contains(letter));
        run = RunTool(QStringList{QStringLiteral("coverage"), c.font, QStringLiteral("--language"),
                                  QStringLiteral("uk")} +
                      inCp1251);
        // The line is expected even when nothing is foreign: "(2)" for the recipe's font and "(0)"
        // for the Latin-only one.
        EXPECT_TRUE(
            run.Out.contains(QStringLiteral("  foreign in the font (%1):").arg(foreign.size())))
            << run.Out.toStdString();

        // coverage of a game folder: the mark f, "foreign" in the JSON.
        QTemporaryDir game;
        // QFile::copy does not overwrite, so each case needs a new game folder for the fixed name
        // font1.aaf. The font is the folder's one font, which is why the checks below read a
        // single mark per letter and index 0 of "fonts".
        ASSERT_TRUE(QFile::copy(c.font, game.filePath(QStringLiteral("font1.aaf"))));
        run = RunTool(QStringList{QStringLiteral("coverage"), QStringLiteral("--game"), game.path(),
                                  QStringLiteral("--language"), QStringLiteral("uk")} +
                      inCp1251);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.contains(QStringLiteral("(+ present, . empty, f foreign, x not in")));
        // Ї is the letter to look at because it sets the two fonts apart: its code 175 holds ¯ in
        // the recipe's font, marked f, and nothing in the Latin-only one, marked with a dot.
        EXPECT_TRUE(run.Out.contains(QString::fromUtf8("\n  Ї 175  %1\n")
                                         .arg(*c.foreign ? QLatin1Char('f') : QLatin1Char('.'))))
            << run.Out.toStdString();
        run = RunTool(QStringList{QStringLiteral("coverage"), QStringLiteral("--game"), game.path(),
                                  QStringLiteral("--language"), QStringLiteral("uk"),
                                  QStringLiteral("--json")} +
                      inCp1251);
        QString marked;
        for (const QJsonValue &l : QJsonDocument::fromJson(run.Out.toUtf8())
                                       .object()[QStringLiteral("languages")]
                                       .toArray()[0][QStringLiteral("letters")]
                                       .toArray())
            if (l[QStringLiteral("fonts")][0].toString() == QLatin1String("foreign"))
                marked += l[QStringLiteral("letter")].toString();
        EXPECT_EQ(marked, foreign);

        // compose --missing composes over the foreign glyphs, and says what they were.
        run = RunTool(QStringList{QStringLiteral("compose"), c.font, QStringLiteral("--missing"),
                                  QStringLiteral("uk"), QStringLiteral("-o"),
                                  path(QStringLiteral("composed.aaf")), QStringLiteral("--json")} +
                      inCp1251);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        std::vector<std::pair<int, QString>> replaced;
        // An entry has an object under "foreign" when the composition went over a glyph of another
        // character. Such an entry must be both composed and marked as replaced; composing into an
        // empty code leaves it out of this list.
        for (const QJsonValue &l : JsonFont(run)[QStringLiteral("letters")].toArray())
            if (l[QStringLiteral("foreign")].isObject()) {
                EXPECT_EQ(l[QStringLiteral("outcome")].toString(), QLatin1String("composed"));
                EXPECT_TRUE(l[QStringLiteral("replaced")].toBool());
                replaced.push_back(
                    {l[QStringLiteral("code")].toInt(),
                     l[QStringLiteral("foreign")][QStringLiteral("char")].toString()});
            }
        // Sorted by code to match the expected list, whose order is 175, 191, so the test does not
        // depend on the order in which compose reports its letters.
        std::sort(replaced.begin(), replaced.end());
        std::vector<std::pair<int, QString>> expected;
        for (const auto &[code, looks] : c.replaced)
            expected.push_back({code, QString::fromUtf8(looks)});
        EXPECT_EQ(replaced, expected);
        // The composed font is read back through coverage: the new Ї and ї must now pass as the
        // letters themselves, not merely have been written.
        run = RunTool(QStringList{QStringLiteral("coverage"), path(QStringLiteral("composed.aaf")),
                                  QStringLiteral("--language"), QStringLiteral("uk"),
                                  QStringLiteral("--json")} +
                      inCp1251);
        EXPECT_TRUE(QJsonDocument::fromJson(run.Out.toUtf8())
                        .object()[QStringLiteral("languages")]
                        .toArray()[0][QStringLiteral("foreign")]
                        .toArray()
                        .isEmpty());
        // Reads the untouched source font once more and writes over composed.aaf, so the foreign
        // glyphs are there to be replaced again and the text report can be checked like the JSON
        // one.
        run = RunTool(QStringList{QStringLiteral("compose"), c.font, QStringLiteral("--missing"),
                                  QStringLiteral("uk"), QStringLiteral("-o"),
                                  path(QStringLiteral("composed.aaf"))} +
                      inCp1251);
        for (const auto &[code, looks] : c.replaced)
            EXPECT_TRUE(run.Out.contains(
                QStringLiteral(", replacing %1 (cp1252)\n").arg(QString::fromUtf8(looks))))
                << run.Out.toStdString();

        // merge --missing copies the blank and the foreign letters, and says what it replaced.
        run = RunTool(QStringList{QStringLiteral("merge"), c.font, QStringLiteral("--from"), dejaVu,
                                  QStringLiteral("--match-height"), QStringLiteral("--missing"),
                                  QStringLiteral("uk"), QStringLiteral("-o"),
                                  path(QStringLiteral("merged.aaf")), QStringLiteral("--json")} +
                      inCp1251);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        const QJsonArray copied =
            QJsonDocument::fromJson(run.Out.toUtf8()).object()[QStringLiteral("copied")].toArray();
        // For the recipe's font two letters are copied, Ї and ї, as the rest are already there.
        // For the Latin-only font it is the whole Ukrainian alphabet, 33 letters in two cases,
        // which makes 66.
        EXPECT_EQ(copied.size(), *c.foreign ? qsizetype(c.replaced.size()) : 66);
        replaced.clear();
        for (const QJsonValue &g : copied)
            if (g[QStringLiteral("foreign")].isObject())
                replaced.push_back(
                    {g[QStringLiteral("code")].toInt(),
                     g[QStringLiteral("foreign")][QStringLiteral("char")].toString()});
        // Not sorted this time, unlike the list from compose, so the replaced glyphs have to come
        // in ascending order of code.
        EXPECT_EQ(replaced, expected);

        // scan lists a text that uses a foreign glyph as one that uses a blank one.
        run = RunTool(QStringList{QStringLiteral("scan"), c.font, path(QStringLiteral("text")),
                                  QStringLiteral("--json")} +
                      inCp1251);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        std::vector<int> scanned;
        for (const QJsonValue &m : QJsonDocument::fromJson(run.Out.toUtf8())
                                       .object()[QStringLiteral("missing")]
                                       .toArray()) {
            scanned.push_back(m[QStringLiteral("code")].toInt());
            // Both kinds of missing glyph share one list, and the "foreign" object tells them
            // apart. It must be there for 175 in the recipe's font and absent from all four
            // entries of the Latin-only font, whose glyphs are blank.
            EXPECT_EQ(m[QStringLiteral("foreign")].isObject(),
                      std::any_of(c.replaced.begin(), c.replaced.end(), [&](const auto &r) {
                          return r.first == m[QStringLiteral("code")].toInt();
                      }));
        }
        EXPECT_EQ(scanned, c.scanned);
        run = RunTool(QStringList{QStringLiteral("scan"), c.font, path(QStringLiteral("text")),
                                  QStringLiteral("--fail-on"), QStringLiteral("missing")} +
                      inCp1251);
        // The plain scan above ended with status 0 on the same font and text; --fail-on missing
        // turns the same finding into status 1, for a foreign glyph just as for a blank one.
        EXPECT_EQ(run.Status, 1) << run.Out.toStdString();
    }
    // Without --encoding the texts' code page is unknown: scan judges no glyph.
    const TRun run = RunTool({QStringLiteral("scan"), recipe, path(QStringLiteral("text"))});
    EXPECT_TRUE(run.Out.contains(QStringLiteral("blank glyphs the texts use: 0\n")))
        << run.Out.toStdString();
}

// Several fonts in one run, each with its own answer.
TEST_F(Identify, SeveralFonts)
{
    // The two fonts share face and size and differ in code page alone, so an answer carried over
    // from the first font to the second would show. The entries must also keep the order of the
    // arguments and name the files as they were given.
    const QString a = make(face(FreeFont, "FreeSans.ttf"), 12, QStringLiteral("cp1251"));
    const QString b = make(face(FreeFont, "FreeSans.ttf"), 12, QStringLiteral("cp866"));
    const TRun run = RunTool({QStringLiteral("identify"), a, b, QStringLiteral("--json")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(JsonFont(run, 0)[QStringLiteral("file")].toString(), a);
    EXPECT_EQ(JsonFont(run, 0)[QStringLiteral("codepage")].toString(), QStringLiteral("cp1251"));
    EXPECT_EQ(JsonFont(run, 1)[QStringLiteral("file")].toString(), b);
    EXPECT_EQ(JsonFont(run, 1)[QStringLiteral("codepage")].toString(), QStringLiteral("cp866"));
}

// recode there and back between cp1251, cp866 and koi8-r gives back every
// glyph whose character both code pages hold, at its code.
TEST_F(Identify, RecodeThereAndBack)
{
    // Each of the three pages is recoded to each of the two others, six ordered pairs in all,
    // because a character lost in one direction need not be lost in the other.
    const char *pairs[][2] = {{"cp1251", "cp866"},  {"cp866", "cp1251"}, {"cp1251", "koi8-r"},
                              {"koi8-r", "cp1251"}, {"cp866", "koi8-r"}, {"koi8-r", "cp866"}};
    for (const auto &pair : pairs) {
        const QString from = QString::fromLatin1(pair[0]), to = QString::fromLatin1(pair[1]);
        SCOPED_TRACE((from + QStringLiteral(" -> ") + to).toStdString());
        const QString original = make(face(Liberation, "LiberationSans-Regular.ttf"), 13, from);
        // Later pairs write over these names again, since a page is the target, or the source, of
        // two pairs. That does no harm because the three fonts are loaded and compared before the
        // next pair starts.
        const QString there = path(QStringLiteral("there-%1.aaf").arg(to));
        const QString back = path(QStringLiteral("back-%1.aaf").arg(from));
        const TRun go = RunTool({QStringLiteral("recode"), original, QStringLiteral("--from"), from,
                                 QStringLiteral("--to"), to, QStringLiteral("-o"), there});
        ASSERT_EQ(go.Status, 0) << go.Err.toStdString();
        const TRun ret = RunTool({QStringLiteral("recode"), there, QStringLiteral("--from"), to,
                                  QStringLiteral("--to"), from, QStringLiteral("-o"), back});
        ASSERT_EQ(ret.Status, 0) << ret.Err.toStdString();
        // In order: the original, the font in the middle of the trip, and the font that came back.
        const auto a = load(original), m = load(there), b = load(back);
        const TEncoding ea(from), eb(to);
        int shared = 0;
        for (int code = 0; code < 256; ++code) {
            const char32_t c = ea.Decode(uint8_t(code));
            uint8_t other = 0;
            // Decode gives 0 for a code without a character, but at code 0 that value is the real
            // character NUL, so this one code is let through. For the others a 0 means there is
            // nothing to look up in the second page. Encode puts the code in the second page into
            // other, which is read below only when both is true.
            const bool both = (c != 0 || code == 0) && eb.Encode(c, other);
            if (!both) {
                // A character the second page lacks is dropped on the way out, so its code must
                // come back empty and not filled by some other glyph. Ђ, at 128 in cp1251, is such
                // a character for cp866.
                EXPECT_TRUE(GlyphIsBlank(*b, uint8_t(code))) << code;
                continue;
            }
            ++shared;
            // The same glyph is looked for at two places: at its old code in the font that came
            // back, and at the second page's code in the middle one. For cp1251 to cp866, А is at
            // 192 in the first and at 128 in the second. Checking the middle font as well keeps
            // two recodings that do nothing from passing as a perfect round trip.
            for (const TAafFont *f : {b.get(), m.get()}) {
                const int at = f == b.get() ? code : other;
                EXPECT_EQ(f->Widths[at], a->Widths[code]) << code;
                EXPECT_EQ(f->Heights[at], a->Heights[code]) << code;
                EXPECT_EQ(std::memcmp(f->Pixels[at], a->Pixels[code], sizeof a->Pixels[code]), 0)
                    << code;
            }
        }
        // All of ASCII and the 66 letters of Russian at least.
        EXPECT_GE(shared, 128 + 66);
        // The measures that belong to the font as a whole must survive both recodings, even though
        // glyphs were dropped between them.
        EXPECT_EQ(b->HGap, a->HGap);
        EXPECT_EQ(b->SpaceWidth, a->SpaceWidth);
        EXPECT_EQ(b->VGap, a->VGap);
        EXPECT_EQ(b->MaxHeight, a->MaxHeight);
    }
}

// What recode says: the glyphs it dropped, the codes left empty, and the code
// page --from auto found.
TEST_F(Identify, RecodeReport)
{
    const QString font =
        make(face(Liberation, "LiberationSerif-Regular.ttf"), 14, QStringLiteral("cp1251"));
    const struct
    {
        const char *from;
        const char *to;
        // Pieces of the report and not whole lines, so that the test does not fix the counts and
        // the margin. At 176, cp866 has ░, which a font in cp1251 has no glyph for, so that code
        // is expected among the empty ones.
        QStringList has;
    } cases[] = {
        {"cp1251",
         "cp866",
         {QStringLiteral(": cp1251 to cp866: "),
          QStringLiteral("  dropped, cp866 has no code for them ("), QStringLiteral("128 Ђ, "),
          QStringLiteral("  empty, cp866 puts a character there ("), QStringLiteral("176 ░, ")}},
        {"auto",
         "koi8-u",
         {QStringLiteral(": cp1251 (found by identify, margin "), QStringLiteral(") to koi8-u: ")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        // Named by the target page, so the two cases write different files; the comparison after
        // the loop opens the koi8-u one by this name.
        const QString out = path(QStringLiteral("recoded-%1.aaf").arg(QLatin1String(c.to)));
        const TRun run = RunTool({QStringLiteral("recode"), font, QStringLiteral("--from"),
                                  QString::fromLatin1(c.from), QStringLiteral("--to"),
                                  QString::fromLatin1(c.to), QStringLiteral("-o"), out});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.startsWith(QStringLiteral("%1 -> %2: ").arg(font, out)))
            << run.Out.toStdString();
        for (const QString &part : c.has)
            EXPECT_TRUE(run.Out.contains(part)) << part.toStdString() << "\n"
                                                << run.Out.toStdString();
        EXPECT_EQ(load(out)->MaxHeight, load(font)->MaxHeight);
    }
    // Ї (cp1251 175) is at 183 in koi8-u.
    const auto a = load(font), b = load(path(QStringLiteral("recoded-koi8-u.aaf")));
    EXPECT_EQ(std::memcmp(a->Pixels[175], b->Pixels[183], sizeof a->Pixels[175]), 0);
    // Two empty slots would also compare equal, so the pixels matching is not enough: the glyph
    // must be seen to have been drawn.
    EXPECT_FALSE(GlyphIsBlank(*b, 183));
}

// Wrong usage and missing files: a clear message and the status of the kind.
TEST_F(Identify, Errors)
{
    const QString font =
        make(face(Liberation, "LiberationSans-Regular.ttf"), 10, QStringLiteral("cp1252"));
    auto latin = load(font);
    // Here the pixels alone are cleared, while widths and heights stay. The case with --from auto
    // still expects "no glyph above 127 to judge", so a glyph that has a size but no ink must
    // count as nothing to judge.
    for (int code = 128; code < 256; ++code)
        std::memset(latin->Pixels[code], 0, sizeof latin->Pixels[code]);
    const QString latinFile = path(QStringLiteral("latin.aaf"));
    ASSERT_TRUE(SaveFont(latinFile, *latin));
    const QString out = path(QStringLiteral("out.aaf"));
    // An existing directory without any font. Given as the place of the reference faces, it makes
    // identify fail on the missing DejaVu Sans, although the font it is asked about is fine.
    const QString empty = path(QStringLiteral("no-faces"));
    QDir().mkpath(empty);
    const struct
    {
        const char *name;
        QStringList args;
        // 2 stands for wrong usage, such as a missing option or an encoding that cannot be used,
        // and 3 for a file that cannot be opened or found, the reference faces included.
        int status;
        const char *message;
        QString references; // AAF_REFERENCE_FONTS, when set
    } cases[] = {
        {"no font", {QStringLiteral("identify")}, 2, "at least 1 argument", {}},
        {"unknown code page",
         {QStringLiteral("identify"), font, QStringLiteral("--encoding"), QStringLiteral("cp9999")},
         2,
         "unknown encoding 'cp9999'",
         {}},
        {"multi-byte code page",
         {QStringLiteral("identify"), font, QStringLiteral("--encoding"), QStringLiteral("utf-8")},
         2,
         "not a single-byte encoding",
         {}},
        {"missing font",
         {QStringLiteral("identify"), path(QStringLiteral("none.aaf"))},
         3,
         "cannot open",
         {}},
        {"no reference faces",
         {QStringLiteral("identify"), font},
         3,
         "the reference font DejaVu Sans (DejaVuSans.ttf) is in none of",
         empty},
        {"recode without --to",
         {QStringLiteral("recode"), font, QStringLiteral("--from"), QStringLiteral("cp1252"),
          QStringLiteral("-o"), out},
         2,
         "recode needs --from CP|auto, --to CP and -o OUT|DIR",
         {}},
        {"recode without -o",
         {QStringLiteral("recode"), font, QStringLiteral("--from"), QStringLiteral("cp1252"),
          QStringLiteral("--to"), QStringLiteral("cp1251")},
         2,
         "recode needs",
         {}},
        {"recode to an unknown page",
         {QStringLiteral("recode"), font, QStringLiteral("--from"), QStringLiteral("cp1252"),
          QStringLiteral("--to"), QStringLiteral("nowhere"), QStringLiteral("-o"), out},
         2,
         "--to: unknown encoding 'nowhere'",
         {}},
        {"recode from a multi-byte page",
         {QStringLiteral("recode"), font, QStringLiteral("--from"), QStringLiteral("utf-16"),
          QStringLiteral("--to"), QStringLiteral("cp1251"), QStringLiteral("-o"), out},
         2,
         "--from: 'utf-16' is not a single-byte encoding",
         {}},
        {"auto with nothing above 127",
         {QStringLiteral("recode"), latinFile, QStringLiteral("--from"), QStringLiteral("auto"),
          QStringLiteral("--to"), QStringLiteral("cp1251"), QStringLiteral("-o"), out},
         2,
         "--from auto cannot tell the code page: no glyph above 127 to judge; give --from CP",
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = RunTool(c.args, [&](QProcess &process) {
            if (c.references.isEmpty())
                return;
            // The environment set on a process replaces the inherited one altogether, so it starts
            // as a copy of the system's with the one variable added. Cases without a directory of
            // their own return before this and keep the inherited environment.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("AAF_REFERENCE_FONTS"), c.references);
            process.setProcessEnvironment(env);
        });
        EXPECT_EQ(run.Status, c.status) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.message))) << run.Err.toStdString();
        // A command that fails must not leave an output file behind. The cases share one output
        // path, so a file written by one of them would fail those after it too; the first trace to
        // report it names the culprit.
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

// A translator's whole job in one command: two English fonts (their upper
// half Western) taken to Ukrainian in cp1251, one with a donor of its own.
TEST_F(Identify, LocalizeTakesFontsToALanguage)
{
    const QString sans =
        make(face(Liberation, "LiberationSans-Regular.ttf"), 14, QStringLiteral("cp1252"));
    const QString serif =
        make(face(Liberation, "LiberationSerif-Regular.ttf"), 12, QStringLiteral("cp1252"));
    const QString out = path(QStringLiteral("uk"));
    const TRun run =
        RunTool({QStringLiteral("localize"), sans, serif, QStringLiteral("--language"),
                 QStringLiteral("uk"), QStringLiteral("--encoding"), Cp1251(),
                 QStringLiteral("--from"), face(FreeFont, "FreeSans.ttf"), QStringLiteral("--from"),
                 QFileInfo(serif).fileName() + QLatin1Char('=') + face(FreeFont, "FreeSerif.ttf"),
                 QStringLiteral("-o"), out});
    // Written either way; status 1 when identify still calls a letter foreign.
    const bool foreign = run.Out.contains(QRegularExpression(QStringLiteral("\\d+ foreign \\(")));
    ASSERT_EQ(run.Status, foreign ? 1 : 0) << run.Err.toStdString();

    const TEncoding cp1251(Cp1251()), cp1252(QStringLiteral("cp1252"));
    std::vector<char32_t> letters;
    ASSERT_TRUE(LanguageLetters(QStringLiteral("uk"), letters));
    for (const QString &input : {sans, serif}) {
        SCOPED_TRACE(input.toStdString());
        const auto before = load(input);
        const auto after = load(QDir(out).filePath(QFileInfo(input).fileName()));
        // Every letter of the language that cp1251 holds is drawn.
        EXPECT_TRUE(SplitLetters(letters, cp1251, *after).Empty.empty());
        // І and Ї are the font's own I and Ï, moved; ¯ and ¿ left 175 and 191.
        const struct
        {
            char32_t letter, twin;
        } twins[] = {{U'І', U'I'}, {U'і', U'i'}, {U'Ї', U'Ï'}, {U'А', U'A'}, {U'о', U'o'}};
        for (const auto &t : twins) {
            uint8_t to = 0, from = 0;
            ASSERT_TRUE(cp1251.Encode(t.letter, to));
            ASSERT_TRUE(cp1252.Encode(t.twin, from));
            EXPECT_EQ(after->Widths[to], before->Widths[from]);
            EXPECT_EQ(
                std::memcmp(after->Pixels[to], before->Pixels[from], sizeof after->Pixels[to]), 0)
                << ch(t.letter).toStdString();
        }
        EXPECT_EQ(after->MaxHeight, before->MaxHeight);
    }
    // One table first, then per font what it got and identify's verdict.
    const QStringList lines = run.Out.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("font"))) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("cp1252 (found by identify, margin")));
    EXPECT_TRUE(run.Out.contains(QStringLiteral("taken over (22): ")));
    EXPECT_TRUE(run.Out.contains(QStringLiteral("merged from FreeSans.ttf (rendered at")));
    EXPECT_TRUE(run.Out.contains(QStringLiteral("merged from FreeSerif.ttf (rendered at")));
    EXPECT_EQ(run.Out.count(QStringLiteral("merged from FreeSans.ttf")), 1) << "own donor only";
    // identify sees nearly every letter of the language as the letter it should be.
    const QRegularExpression verdict(QStringLiteral("\\n  identify: (\\d+) native"));
    int fonts = 0;
    for (auto it = verdict.globalMatch(run.Out); it.hasNext(); ++fonts)
        EXPECT_GE(it.next().captured(1).toInt(), 60) << run.Out.toStdString();
    EXPECT_EQ(fonts, 2);
    EXPECT_FALSE(run.Out.contains(QStringLiteral("still missing")));
}

TEST_F(Identify, LocalizeWithoutDonorsAndItsErrors)
{
    const QString font =
        make(face(Liberation, "LiberationSans-Regular.ttf"), 12, QStringLiteral("cp1252"));
    const QString out = path(QStringLiteral("out.aaf"));
    // No donor: the twins, then the reference faces at the font's height.
    const TRun bare =
        RunTool({QStringLiteral("localize"), font, QStringLiteral("--language"),
                 QStringLiteral("uk"), QStringLiteral("--encoding"), Cp1251(),
                 QStringLiteral("--was"), QStringLiteral("cp1252"), QStringLiteral("-o"), out});
    const bool foreign = bare.Out.contains(QRegularExpression(QStringLiteral("\\d+ foreign \\(")));
    ASSERT_EQ(bare.Status, foreign ? 1 : 0) << bare.Err.toStdString();
    EXPECT_TRUE(bare.Out.contains(QStringLiteral("-> %1: cp1252, recoded to cp1251").arg(out)))
        << bare.Out.toStdString();
    // Whichever reference face is nearest to the font, at its capital height.
    EXPECT_TRUE(bare.Out.contains(
        QRegularExpression(QStringLiteral("\n  merged from [^ ]+ \\(reference face, rendered "
                                          "at 12 px\\) \\(45\\): ҐЄґ№єБГДЖЗИЙ"))))
        << bare.Out.toStdString();
    EXPECT_FALSE(bare.Out.contains(QStringLiteral("still missing"))) << bare.Out.toStdString();
    QFile::remove(out);

    const struct
    {
        const char *name;
        QStringList args;
        int status;
        const char *message;
    } cases[] = {
        {"no language",
         {QStringLiteral("localize"), font, QStringLiteral("--encoding"), Cp1251(),
          QStringLiteral("-o"), out},
         2,
         "localize needs --language L, --encoding CP and -o"},
        {"unknown language",
         {QStringLiteral("localize"), font, QStringLiteral("--language"),
          QStringLiteral("xx_nowhere"), QStringLiteral("--encoding"), Cp1251(),
          QStringLiteral("-o"), out},
         2,
         "unknown language 'xx_nowhere'"},
        {"bad --was",
         {QStringLiteral("localize"), font, QStringLiteral("--language"), QStringLiteral("uk"),
          QStringLiteral("--encoding"), Cp1251(), QStringLiteral("--was"), QStringLiteral("utf-8"),
          QStringLiteral("-o"), out},
         2,
         "--was: 'utf-8'"},
        {"missing donor",
         {QStringLiteral("localize"), font, QStringLiteral("--language"), QStringLiteral("uk"),
          QStringLiteral("--encoding"), Cp1251(), QStringLiteral("--from"),
          path(QStringLiteral("none.ttf")), QStringLiteral("-o"), out},
         3,
         "cannot open"},
        {"donor no font",
         {QStringLiteral("localize"), font, QStringLiteral("--language"), QStringLiteral("uk"),
          QStringLiteral("--encoding"), Cp1251(), QStringLiteral("--from"),
          QStringLiteral(AAFTOOL_PATH), QStringLiteral("-o"), out},
         4,
         "is neither an AAF nor a FON font"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = RunTool(c.args);
        EXPECT_EQ(run.Status, c.status) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.message))) << run.Err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

// The donor sequence merge, localize and the editor's import share: the kind
// told by content whatever the name, the font opened once, made ready for a
// base as it is or rendered at the base's capital height, and named.
TEST_F(Identify, DonorsAreToldByContentAndMadeReady)
{
    const QString sansFile = face(Liberation, "LiberationSans-Regular.ttf");
    const auto base = load(make(sansFile, 14, QStringLiteral("cp1252")));
    const std::vector<uint8_t> aaf = SerializeFont(*base);
    const std::vector<uint8_t> fon = SerializeFon(AafToFon(*base, 1));
    QFile ttf(sansFile);
    ASSERT_TRUE(ttf.open(QIODevice::ReadOnly));
    const QByteArray outline = ttf.readAll();
    const auto bytes = [](const std::vector<uint8_t> &b, std::size_t size) {
        return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(size));
    };
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool bitmap, open;
        TLoadResult read;
    } cases[] = {
        {"AAF", bytes(aaf, aaf.size()), true, true, TLoadResult::Loaded},
        {"FON", bytes(fon, fon.size()), true, true, TLoadResult::Loaded},
        // A cut AAF font is a damaged AAF font, never handed to FreeType.
        {"cut AAF", bytes(aaf, 40), true, false, TLoadResult::BadFormat},
        {"outline", outline, false, true, TLoadResult::NotAFont},
        {"neither", QByteArray("not a font at all"), false, false, TLoadResult::NotAFont},
    };
    const TEncoding cp1252(QStringLiteral("cp1252"));
    TCodeSet codes;
    codes.set('A');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TDonorFont donor = OpenDonor(c.bytes);
        EXPECT_EQ(donor.IsBitmap(), c.bitmap);
        EXPECT_EQ(donor.IsOpen(), c.open);
        if (c.bitmap)
            EXPECT_EQ(donor.Read.Result, c.read);
        else
            EXPECT_EQ(!donor.Reason.isEmpty(), !c.open);
        if (!c.open)
            continue;
        const TReadyDonor ready = PrepareDonor(donor, *base, false, cp1252, codes);
        ASSERT_TRUE(ready.Font);
        if (c.bitmap) {
            // Taken as it is: every glyph, no size, nothing to name.
            EXPECT_EQ(ready.Size, 0);
            EXPECT_TRUE(ready.How.isEmpty());
            EXPECT_EQ(ready.Font->Widths[uint8_t('Z')], base->Widths[uint8_t('Z')]);
        } else {
            // The face the base was made from, at the size whose capital is the base's.
            EXPECT_EQ(InkBox(GlyphOf(*ready.Font, 'A')).Height(),
                      InkBox(GlyphOf(*base, 'A')).Height());
            EXPECT_EQ(ready.Dy, 0);
            EXPECT_EQ(ready.How, QStringLiteral("rendered at %1 px").arg(ready.Size));
            EXPECT_EQ(ready.Font->Widths[uint8_t('Z')], 0) << "only the codes asked for";
            const TReadyDonor sized = PrepareDonor(donor, *base, false, cp1252, codes, 20);
            EXPECT_EQ(sized.Size, 20);
            EXPECT_EQ(sized.How, QStringLiteral("rendered at 20 px"));
            EXPECT_EQ(sized.Dy, 0);
        }
    }
    // A base without a capital to measure leaves an outline donor unready.
    auto blank = NewFont();
    TDonorFont donor = OpenDonor(outline);
    const TReadyDonor unready = PrepareDonor(donor, *blank, false, cp1252, codes);
    EXPECT_FALSE(unready.Font);
    EXPECT_EQ(unready.Match.Outcome, TSizeMatch::NoCapital);
}

// The localization in one step gives the font localize writes, and says what
// it found on the way.
TEST_F(Identify, LocalizeFontGivesWhatLocalizeWrites)
{
    const QString input =
        make(face(Liberation, "LiberationSans-Regular.ttf"), 13, QStringLiteral("cp1252"));
    const QString donorFile = face(FreeFont, "FreeSans.ttf");
    const QString out = path(QStringLiteral("uk.aaf"));
    const TRun run = RunTool({QStringLiteral("localize"), input, QStringLiteral("--language"),
                              QStringLiteral("uk"), QStringLiteral("--encoding"), Cp1251(),
                              QStringLiteral("--from"), donorFile, QStringLiteral("-o"), out});
    ASSERT_TRUE(run.Status == 0 || run.Status == 1) << run.Err.toStdString();

    struct TOneDonor : TLocalizeDonors
    {
        TDonorFont Donor;
        std::unique_ptr<TAafFont> Ready;
        std::vector<TLetterDonor> DonorsFor(const TAafFont &font, const TFontIdentity &,
                                            const TEncoding &encoding,
                                            const std::bitset<256> &codes) override
        {
            TReadyDonor ready = PrepareDonor(Donor, font, false, encoding, codes);
            Ready = std::move(ready.Font);
            return {{QStringLiteral("FreeSans"), Ready.get(), ready.Dy}};
        }
    } donors;
    QFile file(donorFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    donors.Donor = OpenDonor(file.readAll());
    TDejaVuFaces faces;
    ASSERT_TRUE(faces.IsValid()) << faces.Error().toStdString();
    TLocalizeRequest request;
    request.To = Cp1251();
    ASSERT_TRUE(LanguageLetters(QStringLiteral("uk"), request.Letters));
    const auto font = load(input);
    const TLocalization done = LocalizeFont(*font, request, faces, donors);

    EXPECT_EQ(done.Found, TCodePageFound::Identified);
    EXPECT_EQ(done.WasCodePage, QStringLiteral("cp1252"));
    EXPECT_TRUE(done.Recoded);
    EXPECT_GT(done.Recode.Moved, 0);
    EXPECT_FALSE(done.Done.Twins.empty());
    EXPECT_FALSE(done.Done.Merged.empty());
    EXPECT_TRUE(done.MissingLetters.empty());
    EXPECT_GE(done.Native.size(), 60u);
    // The font the command writes.
    const auto written = load(out);
    EXPECT_EQ(font->MaxHeight, written->MaxHeight);
    EXPECT_EQ(font->HGap, written->HGap);
    EXPECT_EQ(font->SpaceWidth, written->SpaceWidth);
    EXPECT_EQ(font->VGap, written->VGap);
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(font->Widths[code], written->Widths[code]);
        EXPECT_EQ(font->Heights[code], written->Heights[code]);
        EXPECT_EQ(std::memcmp(font->Pixels[code], written->Pixels[code], sizeof font->Pixels[code]),
                  0);
    }
    // The verdicts are of the letters alone; the signs come with the code page.
    for (const std::vector<char32_t> *list : {&done.Native, &done.Unsure, &done.Foreign})
        for (char32_t letter : *list)
            EXPECT_NE(std::find(request.Letters.begin(), request.Letters.end(), letter),
                      request.Letters.end());
}

// Fonts that carry no letters: every code a solid block, or noise. No code
// page can be told from them (the best fits under half of the glyphs above
// 127); identify says so and calls no glyph foreign, and recode --from auto
// refuses them, writing nothing.
TEST_F(Identify, FontsWithoutLettersCannotBeTold)
{
    const auto blocks = [](TAafFont &font, int code) {
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y)
                font.Pixels[code][x][y] = 7;
    };
    uint32_t seed = 12345;
    const auto noise = [&seed](TAafFont &font, int code) {
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y) {
                seed = seed * 1103515245u + 12345u; // the same numbers on every machine
                font.Pixels[code][x][y] = uint8_t((seed >> 16) % 8);
            }
    };
    const struct
    {
        const char *name;
        std::function<void(TAafFont &, int)> draw;
    } cases[] = {{"blocks", blocks}, {"noise", noise}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto font = NewFont();
        for (int code = 33; code < 256; ++code) {
            font->Widths[code] = font->Heights[code] = 32;
            c.draw(*font, code);
        }
        RecomputeMaxHeight(*font);
        const QString file = path(QString::fromLatin1(c.name) + QStringLiteral(".aaf"));
        ASSERT_TRUE(SaveFont(file, *font));

        const TRun text = RunTool({QStringLiteral("identify"), file});
        EXPECT_EQ(text.Status, 0) << text.Err.toStdString();
        EXPECT_TRUE(text.Out.startsWith(
            QStringLiteral("%1: code page cannot be told: of the 128 glyphs above 127, at most ")
                .arg(file)))
            << text.Out.toStdString();
        EXPECT_TRUE(text.Out.contains(QStringLiteral("and 50 % are needed")));
        EXPECT_TRUE(text.Out.contains(QStringLiteral(" 0 foreign, ")));
        const TRun json = RunTool({QStringLiteral("identify"), file, QStringLiteral("--json")});
        const QJsonObject entry = JsonFont(json);
        EXPECT_TRUE(entry[QStringLiteral("codepage")].isNull());
        EXPECT_TRUE(entry[QStringLiteral("cannot_tell")].toBool());
        EXPECT_EQ(entry[QStringLiteral("judged")].toInt(), 128);
        for (const QJsonValue &g : entry[QStringLiteral("glyphs")].toArray())
            EXPECT_NE(g.toObject()[QStringLiteral("verdict")].toString(), QLatin1String("foreign"))
                << g.toObject()[QStringLiteral("code")].toInt();

        const QString out = path(QStringLiteral("recoded.aaf"));
        const TRun recode = RunTool({QStringLiteral("recode"), file, QStringLiteral("--from"),
                                     QStringLiteral("auto"), QStringLiteral("--to"), Cp1251(),
                                     QStringLiteral("-o"), out});
        EXPECT_EQ(recode.Status, 2) << recode.Out.toStdString();
        EXPECT_TRUE(recode.Err.contains(
            QStringLiteral("%1: --from auto cannot tell the code page: of the 128 glyphs")
                .arg(file)))
            << recode.Err.toStdString();
        EXPECT_TRUE(recode.Err.contains(QStringLiteral("give --from CP")));
        EXPECT_FALSE(QFileInfo::exists(out));
        // localize takes such a font as already in the target code page, and
        // says why: no glyph is moved by a guess.
        const QString localized = path(QStringLiteral("localized.aaf"));
        const TRun localize =
            RunTool({QStringLiteral("localize"), file, QStringLiteral("--language"),
                     QStringLiteral("uk"), QStringLiteral("--encoding"), QStringLiteral("cp1251"),
                     QStringLiteral("-o"), localized});
        EXPECT_TRUE(
            localize.Out.contains(QStringLiteral("(code page cannot be told: of the 128 glyphs")))
            << localize.Out.toStdString() << localize.Err.toStdString();
        EXPECT_TRUE(localize.Out.contains(QStringLiteral("taken as cp1251)")))
            << localize.Out.toStdString();
    }
}

// The reference faces as FreeType measures them: each face's capital height
// and x-height (in ems, from the outlines of H and x), and its family and
// weight, by which a font is matched to them.
TEST_F(Identify, ReferenceFaces)
{
    const struct
    {
        const char *name;
        double cap, x;
        TFaceFamily family;
        bool bold;
    } cases[] = {
        {"DejaVu Sans", 0.729, 0.547, TFaceFamily::Sans, false},
        {"DejaVu Sans Bold", 0.729, 0.547, TFaceFamily::Sans, true},
        {"DejaVu Serif", 0.729, 0.519, TFaceFamily::Serif, false},
        {"DejaVu Serif Bold", 0.729, 0.519, TFaceFamily::Serif, true},
        {"DejaVu Sans Mono", 0.729, 0.547, TFaceFamily::Mono, false},
        {"DejaVu Sans Mono Bold", 0.729, 0.547, TFaceFamily::Mono, true},
    };
    TDejaVuFaces references;
    ASSERT_TRUE(references.IsValid()) << references.Error().toStdString();
    ASSERT_EQ(references.Count(), int(std::size(cases)));
    for (int face = 0; face < references.Count(); ++face) {
        const auto &c = cases[face];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(references.Name(face), QLatin1String(c.name));
        EXPECT_NEAR(references.CapHeight(face), c.cap, 0.0005);
        EXPECT_NEAR(references.XHeight(face), c.x, 0.0005);
        EXPECT_EQ(references.Family(face), c.family);
        EXPECT_EQ(references.Bold(face), c.bold);
    }
}

// Fonts of faces the measures above do not use, serif, sans and mono, bold,
// smooth and in one bit: each is compared with the reference family of its
// design in its weight, and its Cyrillic letters are all native to cp1251,
// its own page. Judged against koi8-r, which puts the other case of the same
// letters at these codes (small letters where cp1251 has capitals), every
// one of them is foreign and looks like its own letter: the heights of
// capitals and small letters tell them apart. The letters are those of
// Ukrainian and Russian. The same for English fonts of those faces taken to
// cp1251 with the Cyrillic letters merged from a DejaVu face, as a translator
// does: their small letters stand higher than the Latin ones.
TEST_F(Identify, LettersOfFontsFromFacesOfOtherDesigns)
{
    const QString dejaVu = QFileInfo(QStringLiteral(DEJAVU_PATH)).absolutePath();
    const struct
    {
        QString outline;
        int size;
        bool mono;
        const char *faces;
        const char *donor = nullptr; // the DejaVu face the letters are merged from
    } cases[] = {
        {face(Liberation, "LiberationSerif-Bold.ttf"), 12, false,
         "DejaVu Serif Bold, DejaVu Serif"},
        {face(Liberation, "LiberationSerif-Bold.ttf"), 14, false,
         "DejaVu Serif Bold, DejaVu Serif"},
        {face(Liberation, "LiberationSerif-Bold.ttf"), 12, true, "DejaVu Serif Bold, DejaVu Serif"},
        {face(Liberation, "LiberationSerif-Bold.ttf"), 16, true, "DejaVu Serif Bold, DejaVu Serif"},
        {face(FreeFont, "FreeSansBold.ttf"), 14, false, "DejaVu Sans Bold, DejaVu Sans"},
        {face(FreeFont, "FreeSansBold.ttf"), 18, false, "DejaVu Sans Bold, DejaVu Sans"},
        {face(FreeFont, "FreeSansBold.ttf"), 16, true, "DejaVu Sans Bold, DejaVu Sans"},
        {face(Liberation, "LiberationMono-Bold.ttf"), 14, true,
         "DejaVu Sans Mono Bold, DejaVu Sans Mono"},
        {face(Liberation, "LiberationMono-Bold.ttf"), 16, true,
         "DejaVu Sans Mono Bold, DejaVu Sans Mono"},
        {face(Liberation, "LiberationSerif-Bold.ttf"), 12, false, "DejaVu Serif Bold, DejaVu Serif",
         "DejaVuSerif-Bold.ttf"},
        {face(Liberation, "LiberationSerif-Italic.ttf"), 14, false,
         "DejaVu Serif, DejaVu Serif Bold", "DejaVuSerif.ttf"},
        {face(FreeFont, "FreeSansBold.ttf"), 14, false, "DejaVu Sans Bold, DejaVu Sans",
         "DejaVuSans-Bold.ttf"},
        {face(FreeFont, "FreeMonoBold.ttf"), 12, false, "DejaVu Sans Mono Bold, DejaVu Sans Mono",
         "DejaVuSansMono-Bold.ttf"},
        {face(FreeFont, "FreeMonoBold.ttf"), 14, false, "DejaVu Sans Mono Bold, DejaVu Sans Mono",
         "DejaVuSansMono-Bold.ttf"},
    };
    const TEncoding cp1251(Cp1251());
    const QString alphabet = QString::fromUtf8("ЁёЄєІіЇїҐґ");
    QString russian;
    for (char32_t c = U'А'; c <= U'я'; ++c)
        russian += ch(c);
    for (const auto &c : cases) {
        QString file = make(c.outline, c.size, c.donor ? QStringLiteral("cp1252") : Cp1251(),
                            "from-ttf", c.mono);
        if (c.donor) {
            const QString recoded = path(QFileInfo(file).baseName() + QStringLiteral("-1251.aaf"));
            const QString merged = path(QFileInfo(file).baseName() + QStringLiteral("-uk.aaf"));
            for (const QStringList &args :
                 {QStringList{QStringLiteral("recode"), file, QStringLiteral("--from"),
                              QStringLiteral("cp1252"), QStringLiteral("--to"), Cp1251(),
                              QStringLiteral("-o"), recoded},
                  QStringList{QStringLiteral("merge"), recoded, QStringLiteral("--from"),
                              QDir(dejaVu).filePath(QString::fromLatin1(c.donor)),
                              QStringLiteral("--match-height"), QStringLiteral("--encoding"),
                              Cp1251(), QStringLiteral("--chars"), alphabet + russian,
                              QStringLiteral("-o"), merged}}) {
                const TRun run = RunTool(args);
                ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
            }
            file = merged;
        }
        SCOPED_TRACE(file.toStdString());
        QStringList wrong;
        for (const char *against : {"cp1251", "koi8-r"}) {
            const TRun run =
                RunTool({QStringLiteral("identify"), file, QStringLiteral("--encoding"),
                         QString::fromLatin1(against), QStringLiteral("--json")});
            ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
            const QJsonObject font = JsonFont(run);
            EXPECT_EQ(
                font[QStringLiteral("faces")].toVariant().toStringList().join(QStringLiteral(", ")),
                QLatin1String(c.faces));
            for (int code = 128; code < 256; ++code) {
                const char32_t letter = cp1251.Decode(uint8_t(code));
                if (code < 192 && (*against == 'k' || !alphabet.contains(ch(letter))))
                    continue;
                const QJsonObject g = JsonGlyph(font, code);
                const QString verdict = g[QStringLiteral("verdict")].toString();
                const QString looks =
                    g[QStringLiteral("looks_like")].toObject()[QStringLiteral("char")].toString();
                if (*against == 'c' ? verdict != QLatin1String("native")
                                    : verdict != QLatin1String("foreign") || looks != ch(letter))
                    wrong << QStringLiteral("%1 %2 against %3: %4 like %5")
                                 .arg(code)
                                 .arg(ch(letter), QLatin1String(against), verdict, looks);
            }
        }
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("; ")).toStdString();
    }
}

// A pixel font drawn here, as terminal fonts are: capitals 9 pixels high,
// small letters 6, the small Cyrillic letters in the form of their capitals
// at the x-height, and й as compose draws it, a breve apart over an и. Each
// letter is native to cp1251, not the capital koi8-r puts at its code (nor
// cp866's black square, nor cp1252's Þ at the code of Ю): a glyph as tall as
// the x-height is no capital, and one with a mark apart from its body no И.
// Against koi8-r they are foreign.
TEST_F(Identify, LettersOfAPixelFont)
{
    auto font = NewFont();
    const TEncoding cp1251(Cp1251());
    // Rows above the baseline, padded to the capital height, and one row below it.
    const auto letter = [&](char32_t ch, std::vector<const char *> rows, const char *below) {
        const int width = int(std::strlen(rows.front()));
        static const std::string blanks(16, '.');
        std::vector<std::string> all;
        for (std::size_t i = rows.size(); i < 9; ++i)
            all.push_back(blanks.substr(0, std::size_t(width)));
        for (const char *r : rows)
            all.emplace_back(r);
        all.emplace_back(below ? std::string(below) : blanks.substr(0, std::size_t(width)));
        uint8_t code = 0;
        ASSERT_TRUE(cp1251.Encode(ch, code));
        font->Widths[code] = uint8_t(width);
        font->Heights[code] = uint8_t(all.size());
        for (std::size_t y = 0; y < all.size(); ++y)
            for (int x = 0; x < width; ++x)
                font->Pixels[code][x][y] = all[y][std::size_t(x)] == '#' ? 7 : 0;
    };
    const char *stems[] = {"#...#", "#...#", "#...#", "#...#", "#####",
                           "#...#", "#...#", "#...#", "#...#"};
    letter(U'H', {std::begin(stems), std::end(stems)}, nullptr);
    letter(U'E', {"#####", "#....", "#....", "#....", "####.", "#....", "#....", "#....", "#####"},
           nullptr);
    letter(U'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}, nullptr);
    letter(U'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#....", "#....", "#####"},
           nullptr);
    letter(U'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},
           nullptr);
    letter(U'h', {"#....", "#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#", "#...#"},
           nullptr);
    letter(U'x', {"#...#", ".#.#.", "..#..", "..#..", ".#.#.", "#...#"}, nullptr);
    letter(U'z', {"#####", "...#.", "..#..", ".#...", "#....", "#####"}, nullptr);
    letter(U'n', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#"}, nullptr);
    letter(U'm', {"####.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}, nullptr);
    letter(U'u', {"#...#", "#...#", "#...#", "#...#", "#...#", ".####"}, nullptr);
    letter(U'r', {"#.##.", "##..#", "#....", "#....", "#....", "#...."}, nullptr);
    letter(U'д', {".###.", ".#.#.", ".#.#.", ".#.#.", ".#.#.", "#####"}, "#...#");
    letter(U'ж', {"#.#.#", "#.#.#", ".###.", ".###.", "#.#.#", "#.#.#"}, nullptr);
    letter(U'ш', {"#.#.#", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "#####"}, nullptr);
    letter(U'щ', {"#.#.#.", "#.#.#.", "#.#.#.", "#.#.#.", "#.#.#.", "######"}, ".....#");
    letter(U'ю', {"#..##.", "#.#..#", "###..#", "#.#..#", "#.#..#", "#..##."}, nullptr);
    letter(U'и', {"#...#", "#..##", "#.#.#", "#.#.#", "##..#", "#...#"}, nullptr);
    letter(U'й', {"#...#", ".###.", ".....", "#...#", "#..##", "#.#.#", "#.#.#", "##..#", "#...#"},
           nullptr);
    letter(
        U'Ю',
        {"#..##.", "#.#..#", "#.#..#", "#.#..#", "###..#", "#.#..#", "#.#..#", "#.#..#", "#..##."},
        nullptr);
    RecomputeMaxHeight(*font);
    const QString file = path(QStringLiteral("pixel.aaf"));
    ASSERT_TRUE(SaveFont(file, *font));
    for (const char *against : {"cp1251", "koi8-r"}) {
        SCOPED_TRACE(against);
        const TRun run = RunTool({QStringLiteral("identify"), file, QStringLiteral("--encoding"),
                                  QString::fromLatin1(against), QStringLiteral("--json")});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        const QJsonObject json = JsonFont(run);
        for (const char32_t small : {U'д', U'ж', U'ш', U'щ', U'ю', U'й', U'Ю'}) {
            uint8_t code = 0;
            cp1251.Encode(small, code);
            const QJsonObject g = JsonGlyph(json, code);
            SCOPED_TRACE(code);
            EXPECT_EQ(g[QStringLiteral("verdict")].toString(),
                      QLatin1String(*against == 'c' ? "native" : "foreign"));
            EXPECT_EQ(g[QStringLiteral("looks_like")].toObject()[QStringLiteral("char")].toString(),
                      ch(small));
        }
    }
}
