// The letters of languages against code pages and fonts, and the scan of the
// game's message files: the core functions directly, and aaftool coverage and
// aaftool scan run as a user would.
#include "../core/Fixtures.h"
#include "font/text/Coverage.h"
#include "font/messages/MessageScan.h"
#include "font/text/TextLayout.h"
#include "ToolRun.h"
#include "font/model/WorkerThreads.h"

#include <array>
#include <map>
#include <random>
#include <set>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Parses the raw Bytes of the run; a parse error prints Out beside it. The check is an EXPECT, so
// the caller goes on after a parse error with an empty object, whose lookups give empty strings,
// zeros and empty arrays. A report whose top level is not an object comes back empty in the same
// way.
QJsonObject JsonOf(const TRun &run)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.Bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.Out.toStdString();
    return doc.object();
}

// Splits a UTF-8 literal into code points with toUcs4, not into bytes or UTF-16 units, so "ёЁ"
// gives two entries. An empty literal gives an empty list, which is how LitFont is told to blank
// nothing.
std::vector<char32_t> Chars(const char *utf8)
{
    std::vector<char32_t> chars;
    for (const uint ch : QString::fromUtf8(utf8).toUcs4())
        chars.push_back(char32_t(ch));
    return chars;
}

// Joins the letters back into one string so that a whole list is compared at once: the order and
// any repeated letter count, and a failure prints readable text. The overload for a JSON array
// does the same for the tool's reports.
QString Text(const std::vector<char32_t> &chars)
{
    return QString::fromUcs4(chars.data(), qsizetype(chars.size()));
}

// Joins the array without separators, so it cannot tell one string of two letters from two strings
// of one letter. ListsAndJson checks the length of each entry apart for that reason.
QString Text(const QJsonArray &letters)
{
    QString text;
    for (const auto &letter : letters)
        text += letter.toString();
    return text;
}

// Every code from 33 up lights a 3 x 2 glyph (codes 33..126 only when
// asciiOnly, as in an English game font), but the codes of `blank` in the code
// page. Horizontal gap 1 and space width 4: a letter advances 4, a space 5.
std::unique_ptr<TAafFont> LitFont(const TEncoding &encoding, const char *blank, bool asciiOnly)
{
    auto font = NewFont();
    font->MaxHeight = 2;
    font->HGap = 1;
    font->SpaceWidth = 4;
    for (int code = 33; code < (asciiOnly ? 127 : 256); ++code) {
        font->Widths[code] = 3;
        font->Heights[code] = 2;
        // The first index after the code is the column and the second the row: this pixel is at
        // column 1, row 1, inside a glyph of 3 columns and 2 rows. One nonzero pixel in view is
        // enough for a glyph to count as present.
        font->Pixels[code][1][1] = 7;
    }
    for (const char32_t ch : Chars(blank)) {
        uint8_t code = 0;
        // A letter of `blank` that the code page lacks would leave code at 0 and clear the wrong
        // glyph, so that mistake in a test table is reported here.
        EXPECT_TRUE(encoding.Encode(ch, code));
        font->Pixels[code][1][1] = 0;
    }
    RecomputeOffsets(*font);
    return font;
}

// Letters go in alphabetical order, each small letter followed by its capital. The tests compare
// whole strings with what LanguageLetters returns, so both the order and the pairs have to match;
// a regrouped string would fail even with the same letters in it.
const char *const Russian = "аАбБвВгГдДеЕёЁжЖзЗиИйЙкКлЛмМнНоОпПрРсСтТуУфФхХцЦчЧшШщЩъЪыЫьЬэЭюЮяЯ";
const char *const Ukrainian = "аАбБвВгГґҐдДеЕєЄжЖзЗиИіІїЇйЙкКлЛмМнНоОпПрРсСтТуУфФхХцЦчЧшШщЩьЬюЮяЯ";
const char *const Polish = "aAąĄbBcCćĆdDeEęĘfFgGhHiIjJkKlLłŁmMnNńŃoOóÓpPrRsSśŚtTuUwWyYzZźŹżŻ";
const char *const French =
    "aAàÀâÂæÆbBcCçÇdDeEéÉèÈêÊëËfFgGhHiIîÎïÏjJkKlLmMnNoOôÔœŒpPqQrRsStTuUùÙûÛüÜvVwWxXyYÿŸzZ";
const char *const Ascii = "aAbBcCdDeEfFgGhHiIjJkKlLmMnNoOpPqQrRsStTuUvVwWxXyYzZ";

} // namespace

// Each row splits one language's letters three ways: not in the code page, in it but with a blank
// glyph, and present. The code page is asked first, as the Polish row in cp1251 shows: ą has no
// code there and is listed as not in the code page, while a is encoded as 97 and found lit.
TEST(Coverage, LanguageAgainstCodePageAndFont)
{
    // notInCodePage, empty and present together hold each single letter of the language once, in
    // the language's order. For French in latin1, ÿ is present but its capital Ÿ is not in the
    // code page, so a pair can be split between two lists. An ASCII font moves the letters above
    // code 126 to empty: German loses äÄöÖßüÜ and keeps a to z.
    const struct
    {
        const char *language, *codePage;
        const char *blank; // the letters whose glyphs the font leaves blank
        bool asciiOnly;
        const char *notInCodePage, *empty, *present;
    } cases[] = {
        {"ru", "cp1251", "", true, "", Russian, ""},
        {"ru", "cp866", "ёЁ", false, "", "ёЁ",
         "аАбБвВгГдДеЕжЖзЗиИйЙкКлЛмМнНоОпПрРсСтТуУфФхХцЦчЧшШщЩъЪыЫьЬэЭюЮяЯ"},
        // The apostrophe U+02BC is one of the language's signs; cp1251 lacks it.
        {"uk", "cp1251", "", false, "ʼ", "", Ukrainian},
        {"uk", "cp1251", "ґҐїЇ", false, "ʼ", "ґҐїЇ",
         "аАбБвВгГдДеЕєЄжЖзЗиИіІйЙкКлЛмМнНоОпПрРсСтТуУфФхХцЦчЧшШщЩьЬюЮяЯ"},
        // Belarusian lists the sequences дж and дз too: no glyphs of their own.
        {"be", "cp1251", "ўЎ", false, "", "ўЎ",
         "аАбБвВгГдДеЕёЁжЖзЗіІйЙкКлЛмМнНоОпПрРсСтТуУфФхХцЦчЧшШыЫьЬэЭюЮяЯ"},
        {"pl", "cp1250", "", false, "", "", Polish},
        {"pl", "cp1250", "łŁ", false, "", "łŁ",
         "aAąĄbBcCćĆdDeEęĘfFgGhHiIjJkKlLmMnNńŃoOóÓpPrRsSśŚtTuUwWyYzZźŹżŻ"},
        {"pl", "cp1251", "", false, "ąĄćĆęĘłŁńŃóÓśŚźŹżŻ", "",
         "aAbBcCdDeEfFgGhHiIjJkKlLmMnNoOpPrRsStTuUwWyYzZ"},
        // Czech lists ch as well; it needs no glyph beyond c and h.
        {"cs", "cp1250", "řŘ", false, "", "řŘ",
         "aAáÁbBcCčČdDďĎeEéÉěĚfFgGhHiIíÍjJkKlLmMnNňŇoOóÓpPqQrRsSšŠtTťŤuUúÚůŮvVwWxXyYýÝzZžŽ"},
        {"de", "cp1252", "", true, "", "äÄöÖßüÜ", Ascii},
        {"fr", "cp1252", "", false, "", "", French},
        {"fr", "latin1", "", false, "œŒŸ", "",
         "aAàÀâÂæÆbBcCçÇdDeEéÉèÈêÊëËfFgGhHiIîÎïÏjJkKlLmMnNoOôÔpPqQrRsStTuUùÙûÛüÜvVwWxXyYÿzZ"},
        {"es", "cp1252", "ñÑ", false, "", "ñÑ",
         "aAáÁbBcCdDeEéÉfFgGhHiIíÍjJkKlLmMnNoOóÓpPqQrRsStTuUúÚüÜvVwWxXyYzZ"},
    };
    for (const auto &c : cases) {
        // Many rows share a language or a code page, so the label also names the blanked letters
        // and the font's kind to tell which row failed.
        const std::string row = std::string(c.language) + " in " + c.codePage + ", blank " +
                                c.blank + (c.asciiOnly ? ", ASCII font" : "");
        const TEncoding encoding(QString::fromUtf8(c.codePage));
        // An ASSERT, because LitFont and SplitLetters below both encode letters through this
        // object; going on with an unknown code page would give a string of misleading failures.
        ASSERT_TRUE(encoding.IsValid()) << row;
        const auto font = LitFont(encoding, c.blank, c.asciiOnly);
        std::vector<char32_t> letters;
        ASSERT_TRUE(LanguageLetters(QString::fromUtf8(c.language), letters)) << row;
        // Takes the font as well as the encoding: a letter is first turned into its code, and that
        // code's glyph is then tested for being blank. With "łŁ" blanked in cp1250, ł has a code
        // but no pixel, so it goes to Empty and not to NotInCodePage.
        const TLetterCoverage coverage = SplitLetters(letters, encoding, *font);
        EXPECT_EQ(Text(coverage.NotInCodePage), QString::fromUtf8(c.notInCodePage)) << row;
        EXPECT_EQ(Text(coverage.Empty), QString::fromUtf8(c.empty)) << row;
        EXPECT_EQ(Text(coverage.Present), QString::fromUtf8(c.present)) << row;
    }
}

// An unknown name must give false and not some other alphabet. A known language with a collation
// keyword, a name with a space in it and the empty name are refused too, so a user's typing
// mistake cannot end in a report about the wrong letters.
TEST(Coverage, LanguagesIcuDoesNotKnowAreRefused)
{
    std::vector<char32_t> letters;
    // ICU answers an unknown language with the default locale's letters and a
    // warning, and the root locale with no letters.
    for (const char *name : {"xx", "zz_ZZ", "root", "", "pl@collation=standard", "p l"})
        EXPECT_FALSE(LanguageLetters(QString::fromUtf8(name), letters)) << name;
    // A known language with a region falls back to the language, in either spelling.
    for (const char *name : {"pl_PL", "pl-PL", "PL"}) {
        // The same vector is handed to each call and must equal the Polish alphabet alone
        // afterwards, so LanguageLetters has to replace what the vector held and not add to it.
        ASSERT_TRUE(LanguageLetters(QString::fromUtf8(name), letters)) << name;
        EXPECT_EQ(Text(letters), QString::fromUtf8(Polish)) << name;
    }
}

// A glyph is blank when no nonzero pixel lies inside its width and height. Codes 0 to 5 go through
// the ways this comes out: no size at all, a width without a height, a full size without pixels, a
// lit pixel in view, a lit pixel out of view and a glyph bigger than its storage.
TEST(Coverage, BlankGlyphs)
{
    auto font = NewFont();
    font->Widths[1] = 2; // no height
    font->Widths[2] = 2;
    font->Heights[2] = 2; // all pixels 0
    font->Widths[3] = 2;
    font->Heights[3] = 2;
    font->Pixels[3][1][1] = 1;
    font->Widths[4] = 2;
    font->Heights[4] = 2;
    // The glyph has 2 rows, numbered 0 and 1, so row 2 is outside it. Pixels left beyond a glyph's
    // size must not make it count as drawn.
    font->Pixels[4][1][2] = 9; // below the glyph's height: not shown
    // The declared size of 40 runs past the stored pixels, so the test of a glyph must stop at the
    // end of the storage and still look at its last column and row, both 31 here. Stopping one
    // short would call this glyph blank.
    font->Widths[5] = 40;
    font->Heights[5] = 40;
    font->Pixels[5][31][31] = 9; // the corner of a glyph larger than its block
    // Indexed by code, in the order the glyphs are set up above; code 0 is the glyph as NewFont
    // leaves it.
    const bool blank[] = {true, true, true, false, true, false};
    for (int code = 0; code < 6; ++code)
        EXPECT_EQ(GlyphIsBlank(*font, uint8_t(code)), blank[code]) << code;
}

// Runs the coverage command on one saved font in both report forms, then goes through the argument
// and file errors. The font lacks just ё and Ё, so the Russian list must show them as empty and
// the Polish list must have no empty letter.
TEST(CoverageTool, ListsAndJson)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.aaf"));
    const TEncoding cp866(QStringLiteral("cp866"));
    auto font = LitFont(cp866, "ёЁ", false);
    ASSERT_TRUE(SaveFont(path, *font));

    // The extra characters join every language's lists (a space does not: the game
    // draws it by the space width); cp866 lacks « » and —.
    const TRun json =
        RunTool({QStringLiteral("coverage"), path, QStringLiteral("--encoding"),
                 QStringLiteral("cp866"), QStringLiteral("--language"), QStringLiteral("ru,pl"),
                 QStringLiteral("--extra"), QStringLiteral("«» —№"), QStringLiteral("--json")});
    ASSERT_EQ(json.Status, 0) << json.Err.toStdString();
    const QJsonObject o = JsonOf(json);
    EXPECT_EQ(o.value(QStringLiteral("font")).toString(), path);
    EXPECT_EQ(o.value(QStringLiteral("encoding")).toString(), QStringLiteral("cp866"));
    const QJsonArray languages = o.value(QStringLiteral("languages")).toArray();
    ASSERT_EQ(languages.size(), 2);
    const QJsonObject ru = languages[0].toObject();
    EXPECT_EQ(ru.value(QStringLiteral("language")).toString(), QStringLiteral("ru"));
    EXPECT_EQ(Text(ru.value(QStringLiteral("not_in_code_page")).toArray()),
              QString::fromUtf8("«»—"));
    EXPECT_EQ(Text(ru.value(QStringLiteral("empty")).toArray()), QString::fromUtf8("ёЁ"));
    EXPECT_EQ(
        Text(ru.value(QStringLiteral("present")).toArray()),
        QString::fromUtf8("аАбБвВгГдДеЕжЖзЗиИйЙкКлЛмМнНоОпПрРсСтТуУфФхХцЦчЧшШщЩъЪыЫьЬэЭюЮяЯ№"));
    const QJsonObject pl = languages[1].toObject();
    EXPECT_EQ(pl.value(QStringLiteral("language")).toString(), QStringLiteral("pl"));
    EXPECT_EQ(Text(pl.value(QStringLiteral("not_in_code_page")).toArray()),
              QString::fromUtf8("ąĄćĆęĘłŁńŃóÓśŚźŹżŻ«»—"));
    // Polish letters with marks have no code in cp866 and are counted above as not in the code
    // page; its plain letters are ASCII and lit. The blank ё and Ё are not Polish, so they must
    // not leak over from the Russian list.
    EXPECT_EQ(pl.value(QStringLiteral("empty")).toArray().size(), 0);
    // Each letter is one string.
    for (const auto &letter : pl.value(QStringLiteral("present")).toArray())
        EXPECT_EQ(letter.toString().toUcs4().size(), 1);

    const TRun text =
        RunTool({QStringLiteral("coverage"), path, QStringLiteral("--encoding"),
                 QStringLiteral("cp866"), QStringLiteral("--language"), QStringLiteral("ru")});
    EXPECT_EQ(text.Status, 0);
    // The plain report gives the count of the letters in brackets and then the letters, set apart
    // by spaces and ending with the line.
    EXPECT_TRUE(text.Out.contains(QString::fromUtf8("font (2): ё Ё\n"))) << text.Out.toStdString();

    // Status 2 stands for arguments that cannot be used: no language, an unknown one, a list with
    // no name in it, or an unknown encoding. One unknown name spoils the whole list, as
    // "ru,klingon" shows. Status 3 stands for a font that cannot be read.
    const struct
    {
        QStringList args;
        int status;
    } failures[] = {
        {{QStringLiteral("coverage"), path}, 2},
        {{QStringLiteral("coverage"), path, QStringLiteral("--language"), QStringLiteral("xx")}, 2},
        {{QStringLiteral("coverage"), path, QStringLiteral("--language"),
          QStringLiteral("ru,klingon")},
         2},
        {{QStringLiteral("coverage"), path, QStringLiteral("--language"), QStringLiteral(",")}, 2},
        {{QStringLiteral("coverage"), path, QStringLiteral("--language"), QStringLiteral("ru"),
          QStringLiteral("--encoding"), QStringLiteral("klingon")},
         2},
        {{QStringLiteral("coverage"), dir.filePath(QStringLiteral("none.aaf")),
          QStringLiteral("--language"), QStringLiteral("ru")},
         3},
    };
    // A failed run must say why on the error output and print nothing on the standard output, so
    // that a program reading the report does not take half of one for the whole.
    for (const auto &f : failures) {
        const TRun run = RunTool(f.args);
        EXPECT_EQ(run.Status, f.status) << f.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(run.Err.isEmpty()) << f.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.Out.isEmpty()) << f.args.join(QLatin1Char(' ')).toStdString();
    }
}

namespace {

// For a good file line stays 0 and reason empty, and neither is looked at. The bytes are a
// std::string and not a C string, so that a case can hold a zero byte.
struct TScanCase
{
    const char *name;
    std::string bytes;
    bool ok;
    int64_t line;       // of the fault, when not ok
    const char *reason; // part of the reason
};

// Scans bytes from memory under the name t.msg into a fresh scan, so nothing is carried from one
// call to the next. A maxWidth of -1 asks for no width check. The size is passed beside the
// pointer, which lets a zero byte reach the scanner; ok tells whether the file was taken or
// skipped.
TMessageScan ScanBytes(const std::string &bytes, const TAafFont &font, int64_t maxWidth, bool &ok)
{
    TMessageScan scan;
    ok = TMessageScanner(font, maxWidth)
             .ScanBytes(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                        QStringLiteral("t.msg"), scan);
    return scan;
}

} // namespace

// The two spellings may be mixed in one list, as in "Russian,uk". Each run with names has to print
// the same bytes as the run with codes.
TEST(CoverageTool, GameLanguageNamesStandForTheirLanguages)
{
    // As `aaftool game` names them: a game's language folder stands for its
    // language, in any letter case; a name that is no language's is refused.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.aaf"));
    const TEncoding cp1251(QStringLiteral("cp1251"));
    ASSERT_TRUE(SaveFont(path, *LitFont(cp1251, "ёЁ", false)));
    const auto run = [&](const QString &language) {
        return RunTool({QStringLiteral("coverage"), path, QStringLiteral("--encoding"),
                        QStringLiteral("cp1251"), QStringLiteral("--language"), language});
    };
    // The run with plain language codes is the measure for the others. It is asserted first,
    // because two runs that fail alike would also have equal output.
    const TRun code = run(QStringLiteral("ru,uk"));
    ASSERT_EQ(code.Status, 0) << code.Err.toStdString();
    for (const QString &names :
         {QStringLiteral("russian,ukrainian"), QStringLiteral("Russian,uk")}) {
        const TRun named = run(names);
        EXPECT_EQ(named.Status, 0) << names.toStdString() << ": " << named.Err.toStdString();
        // Equal output means the report heads its lists the same way whichever spelling was typed,
        // so a script that reads it need not know how the languages were named.
        EXPECT_EQ(named.Out, code.Out) << names.toStdString();
    }
    const TRun refused = run(QStringLiteral("klingonese"));
    EXPECT_NE(refused.Status, 0);
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("unknown language 'klingonese'")))
        << refused.Err.toStdString();
}

TEST(MessageScan, MalformedFilesAreSkippedWithTheirLine)
{
    const std::string field1023(1023, 'a');
    const TScanCase cases[] = {
        {"empty file", "", true, 0, ""},
        {"comments only", "# nothing here\n", true, 0, ""},
        {"one message", "{1}{}{a}", true, 0, ""},
        {"signed numbers", "{+1}{}{a}{-2}{}{b}", true, 0, ""},
        // The game reads these with atoi and shows their messages.
        {"a hundred digits", "{1}{}{a}\n{" + std::string(100, '9') + "}{}{a}", true, 0, ""},
        {"a lone sign", "{-}{}{a}\n{+}{}{b}", true, 0, ""},
        {"longest field", "\n{1}{}{" + field1023 + "}", true, 0, ""},
        {"longest field over lines", "{1}{}{\n" + field1023 + "\r\n}", true, 0, ""},
        {"field too long", "\n{1}{}{" + field1023 + "a}", false, 2, "longer than 1023"},
        {"unclosed brace", "{1}{}{a}\n{2}{}{b\nc\n", false, 2, "unclosed brace"},
        {"closing brace outside", "{1}{}{a}\n}", false, 2, "closing brace"},
        {"number not a number", "{1}{}{a}\n\n{x1}{}{a}", false, 3, "not a number"},
        {"empty number", "{}{}{a}", false, 1, "not a number"},
        {"text missing", "{1}{}{a}\n{2}{snd}\n", false, 2, "ends before its text"},
        {"zero byte", std::string("{1}{}{a}\n{2}{}{b\0}", 18), false, 2, "binary"},
    };
    const auto font = NewFont();
    for (const auto &c : cases) {
        bool ok = false;
        const TMessageScan scan = ScanBytes(c.bytes, *font, -1, ok);
        EXPECT_EQ(ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_TRUE(scan.SkippedFiles.empty()) << c.name;
            EXPECT_EQ(scan.Files, QStringList{QStringLiteral("t.msg")}) << c.name;
            continue;
        }
        ASSERT_EQ(scan.SkippedFiles.size(), 1u) << c.name;
        EXPECT_EQ(scan.SkippedFiles[0].File, QStringLiteral("t.msg")) << c.name;
        EXPECT_EQ(scan.SkippedFiles[0].Line, c.line) << c.name;
        EXPECT_TRUE(scan.SkippedFiles[0].Reason.contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << scan.SkippedFiles[0].Reason.toStdString();
        // Nothing of a skipped file is counted.
        EXPECT_TRUE(scan.Files.isEmpty()) << c.name;
        EXPECT_EQ(scan.Messages, 0) << c.name;
        EXPECT_EQ(scan.Counts[uint8_t('a')], 0) << c.name;
    }
}

// Builds files with known numbers of three blank codes, scans them in every ordered pair into one
// scan, and expects the sums. Any shortcut in the counting that depends on how dense the previous
// file was has to come out the same here.
TEST(MessageScan, CountsHoldHoweverDenseTheBlankCodes)
{
    // The counting changes its way after a file with many blank codes: files
    // of every density, each after one of every other density, count every
    // blank code, however many share a block of sixteen bytes.
    const TEncoding cp1251(QStringLiteral("cp1251"));
    const auto font = LitFont(cp1251, "і№Ё", false);
    // The cp1251 codes of і, № and Ё, in the order used by the counts array: index 0 of counts
    // belongs to 0xB3, 1 to 0xB9 and 2 to 0xA8.
    const uint8_t blank[] = {0xB3, 0xB9, 0xA8};
    // A fixed seed, and % instead of a distribution class: the standard fixes the output of
    // mt19937 but not that of the distributions, so the same files are made on each platform and a
    // failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::string> files;
    std::vector<std::array<int64_t, 3>> expected;
    for (const int density : {0, 1, 2, 4, 8, 16, 64, 100}) { // blank codes per 100 bytes
        std::string text;
        std::array<int64_t, 3> counts{};
        for (int message = 1; message <= 40; ++message) {
            text += "{" + std::to_string(message) + "}{}{";
            // The length runs from 0 to 89, so empty texts occur, as do texts that span several
            // blocks of sixteen bytes and end at any offset within one.
            for (int i = 0, length = int(random() % 90); i < length; ++i) {
                // The draw is from 0 to 99, so density 0 plants no blank code and density 100
                // plants nothing else.
                if (int(random() % 100) < density) {
                    const int which = int(random() % 3);
                    text += char(blank[which]);
                    ++counts[std::size_t(which)];
                } else {
                    text += char('a' + random() % 26);
                }
            }
            text += "}\n";
        }
        files.push_back(text);
        expected.push_back(counts);
    }
    const TMessageScanner scanner(*font, -1);
    // Eight files give 64 ordered pairs, a file followed by itself included. The scan is new for
    // each pair and is passed to both calls, so ScanBytes has to add to the counts it finds there.
    for (std::size_t before = 0; before < files.size(); ++before)
        for (std::size_t after = 0; after < files.size(); ++after) {
            TMessageScan scan;
            for (const std::size_t f : {before, after})
                ASSERT_TRUE(scanner.ScanBytes(reinterpret_cast<const uint8_t *>(files[f].data()),
                                              files[f].size(), QStringLiteral("t.msg"), scan));
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_EQ(scan.Counts[blank[k]], expected[before][k] + expected[after][k])
                    << before << " then " << after << ", code " << int(blank[k]);
        }
}

TEST(MessageScan, CountsAndFirstPlaces)
{
    const TEncoding cp1251(QStringLiteral("cp1251"));
    const auto font = LitFont(cp1251, "і№", false);
    // Windows line ends; a comment with a blank code and a brace-free text; a
    // text over three lines.
    const std::string bytes = "# і in a comment is not counted\r\n"
                              "{100}{}{Plain}\r\n"
                              "{101}{snd}{One\r\n"
                              "two \xB3\r\n"
                              "three \xB3\xB9}\r\n"
                              "{102}{}{\xB3}\r\n";
    bool ok = false;
    const TMessageScan scan = ScanBytes(bytes, *font, -1, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(scan.Messages, 3);
    EXPECT_EQ(BlankCodesUsed(scan), (std::vector<uint8_t>{0xB3, 0xB9}));
    EXPECT_EQ(scan.Counts[0xB3], 3);
    EXPECT_EQ(scan.First[0xB3].Line, 4);
    EXPECT_EQ(scan.First[0xB3].Message, 101);
    EXPECT_EQ(scan.First[0xB9].Line, 5);
    EXPECT_EQ(scan.First[0xB9].Message, 101);
    // Only the blank codes are counted: never a lit one, the space (drawn by
    // its width) or the line breaks, whose glyphs are blank here too.
    for (const char code : {'P', ' ', '\r', '\n'})
        EXPECT_EQ(scan.Counts[uint8_t(code)], 0) << int(code);
    EXPECT_TRUE(scan.TooWideTexts.empty()); // no width asked
}

// Tries one file against limits just below, at and above its widths. Each letter's gap is counted,
// the last one's too: five letters are 5 x (3 + 1) = 20, and "ab cd" is 4 x 4 + 5 = 21.
TEST(MessageScan, WidthAsTheGameMeasures)
{
    const TEncoding cp1251(QStringLiteral("cp1251"));
    const auto font = LitFont(cp1251, "", false);
    // A letter advances 4 and a space 5: "abcde" is 20 pixels, "ab cd" 21;
    // the game drops line breaks, so "abcde\nab" is one line of 28.
    const std::string bytes = "{1}{}{abcde}\n"
                              "{2}{}{ab cd}\n"
                              "\n"
                              "{3}{}{abcde\r\n"
                              "ab}\n";
    const uint8_t joined[] = {'a', 'b', 'c', 'd', 'e', 'a', 'b'};
    // Checks LineWidth alone on the text as it reads once its line break is dropped. If this
    // fails, the fault is in the measuring and not in the scanner.
    ASSERT_EQ(LineWidth(*font, joined, sizeof joined), 28);
    const struct
    {
        int64_t maxWidth;
        std::vector<std::array<int64_t, 3>> tooWide; // line, message, width
    } cases[] = {
        {19, {{1, 1, 20}, {2, 2, 21}, {4, 3, 28}}},
        {20, {{2, 2, 21}, {4, 3, 28}}},
        {21, {{4, 3, 28}}},
        {28, {}},
    };
    for (const auto &c : cases) {
        bool ok = false;
        const TMessageScan scan = ScanBytes(bytes, *font, c.maxWidth, ok);
        ASSERT_TRUE(ok);
        std::vector<std::array<int64_t, 3>> found;
        for (const auto &w : scan.TooWideTexts)
            found.push_back({w.Place.Line, w.Place.Message, w.Width});
        EXPECT_EQ(found, c.tooWide) << "width " << c.maxWidth;
    }
}

namespace {

// Gives each test its own temporary folder with a saved font and an empty tree text/sub, and
// helpers to add files and run the scan command. A test that needs another line height or other
// blank letters saves a new font over the same path before it scans.
class ScanTool : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString font;
    // A failed ASSERT here keeps the test body from running, so the bodies can count on the font
    // and the folders being there.
    void SetUp() override
    {
        const TEncoding cp1251(QStringLiteral("cp1251"));
        auto f = LitFont(cp1251, "і№", false);
        font = dir.filePath(QStringLiteral("font.aaf"));
        ASSERT_TRUE(SaveFont(font, *f));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("text/sub")));
    }
    // Takes a name relative to the temporary folder, and its parent folder must exist already. The
    // full path comes back because the reports name files by it and the tests compare with that.
    QString write(const char *name, const std::string &bytes)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        WriteFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return path;
    }
    // The given arguments go behind the common ones, so a test can pass another --encoding, and
    // the later one counts. Tests of a missing path or of another font call RunTool themselves.
    TRun scan(QStringList more)
    {
        return RunTool(QStringList{QStringLiteral("scan"), font, QStringLiteral("--encoding"),
                                   QStringLiteral("cp1251")} +
                       more);
    }
};

} // namespace

// One tree with two good files, two malformed ones and one that is no message file by its name.
// The counts must come from the good files alone: 0xB3 has one in message 101, two in message 102
// and one in B.MSG, 4 in all, without the two in the comment and the one in broken.msg.
TEST_F(ScanTool, TreeWithMalformedFiles)
{
    // \xB3 is і and \xB9 is №, both blank in the font.
    const QString a = write("text/a.msg", "# a comment: \xB3\xB3\n"
                                          "{100}{}{Plain}\n"
                                          "{101}{snd01}{First line\n"
                                          "second line with \xB3 here}\n"
                                          "{102}{}{\xB3\xB3}\n");
    // In a subfolder and with its ending in capitals: a folder is searched through all its levels,
    // and the ending is matched in any letter case.
    const QString b = write("text/sub/B.MSG", "{7}{}{\xB9 and \xB3}\n");
    const QString broken = write("text/sub/broken.msg", "{1}{}{\xB3 fine}\n"
                                                        "{2}{}{\xB9 never closed\n");
    const QString binary = write("text/sub/data.msg", std::string("{1}{}{ok}\n\x00\x01\xB9", 13));
    // Holds three blank codes, which would raise the count of 0xB9 from 1 to 4 if a folder scan
    // took files of any name.
    write("text/notes.txt", "{1}{}{\xB9\xB9\xB9}");

    const TRun run = scan({dir.filePath(QStringLiteral("text")), QStringLiteral("--json")});
    // Status 5 tells that files were skipped, but the report on the others is still printed in
    // full, so both outputs have content here.
    EXPECT_EQ(run.Status, 5) << run.Err.toStdString();
    EXPECT_FALSE(run.Err.isEmpty());
    const QJsonObject o = JsonOf(run);
    const QJsonArray missing = o.value(QStringLiteral("missing")).toArray();
    // The list goes by code, 179 before 185. An ASSERT guards the two elements read below.
    ASSERT_EQ(missing.size(), 2) << run.Out.toStdString();
    const QJsonObject i = missing[0].toObject();
    EXPECT_EQ(i.value(QStringLiteral("code")).toInt(), 179);
    EXPECT_EQ(i.value(QStringLiteral("letter")).toString(), QString::fromUtf8("і"));
    EXPECT_EQ(i.value(QStringLiteral("count")).toInt(), 4);
    // Both good files use this code; the first place is in a.msg, which comes before the subfolder
    // in the order of the scan.
    EXPECT_EQ(i.value(QStringLiteral("file")).toString(), a);
    EXPECT_EQ(i.value(QStringLiteral("line")).toInt(), 4);
    EXPECT_EQ(i.value(QStringLiteral("message")).toInt(), 101);
    const QJsonObject numero = missing[1].toObject();
    EXPECT_EQ(numero.value(QStringLiteral("code")).toInt(), 185);
    EXPECT_EQ(numero.value(QStringLiteral("letter")).toString(), QString::fromUtf8("№"));
    EXPECT_EQ(numero.value(QStringLiteral("count")).toInt(), 1);
    EXPECT_EQ(numero.value(QStringLiteral("file")).toString(), b);
    EXPECT_EQ(numero.value(QStringLiteral("line")).toInt(), 1);
    EXPECT_EQ(numero.value(QStringLiteral("message")).toInt(), 7);

    const QJsonArray skipped = o.value(QStringLiteral("skipped")).toArray();
    ASSERT_EQ(skipped.size(), 2);
    EXPECT_EQ(skipped[0].toObject().value(QStringLiteral("file")).toString(), broken);
    EXPECT_EQ(skipped[0].toObject().value(QStringLiteral("line")).toInt(), 2);
    EXPECT_TRUE(skipped[0]
                    .toObject()
                    .value(QStringLiteral("reason"))
                    .toString()
                    .contains(QStringLiteral("unclosed brace")));
    EXPECT_EQ(skipped[1].toObject().value(QStringLiteral("file")).toString(), binary);
    EXPECT_EQ(skipped[1].toObject().value(QStringLiteral("line")).toInt(), 2);
    EXPECT_TRUE(skipped[1]
                    .toObject()
                    .value(QStringLiteral("reason"))
                    .toString()
                    .contains(QStringLiteral("binary")));
    EXPECT_EQ(o.value(QStringLiteral("too_wide")).toArray().size(), 0);

    // The same in text; the good files alone give status 0; a file named on
    // its own is read whatever its name.
    const TRun text = scan({dir.filePath(QStringLiteral("text"))});
    EXPECT_EQ(text.Status, 5);
    EXPECT_TRUE(text.Out.contains(QString::fromUtf8("code 179 і: 4 times, first in %1 line 4, "
                                                    "message 101\n")
                                      .arg(a)))
        << text.Out.toStdString();
    EXPECT_TRUE(text.Out.contains(broken + QStringLiteral(" line 2: ")));
    // Missing letters alone do not change the status: these two files use blank codes and the run
    // still gives 0.
    const TRun good = scan({a, b, QStringLiteral("--json")});
    EXPECT_EQ(good.Status, 0) << good.Err.toStdString();
    EXPECT_EQ(JsonOf(good).value(QStringLiteral("skipped")).toArray().size(), 0);
    const TRun named =
        scan({dir.filePath(QStringLiteral("text/notes.txt")), QStringLiteral("--json")});
    EXPECT_EQ(named.Status, 0);
    EXPECT_EQ(JsonOf(named)
                  .value(QStringLiteral("missing"))
                  .toArray()[0]
                  .toObject()
                  .value(QStringLiteral("count"))
                  .toInt(),
              3);
    // A path that does not exist is skipped like a bad file.
    const TRun none = scan({dir.filePath(QStringLiteral("nothing.msg")), QStringLiteral("--json")});
    EXPECT_EQ(none.Status, 5);
    EXPECT_EQ(JsonOf(none).value(QStringLiteral("skipped")).toArray().size(), 1);
}

// The width check through the command line: the limit of 20 lists the text of 21 pixels and not
// the one of 20, and the limit of 21 lists nothing. Texts that are too wide leave the status at 0
// unless --fail-on asks otherwise.
TEST_F(ScanTool, WidthLimit)
{
    write("text/ui.msg", "{1}{}{abcde}\n{2}{}{ab cd}\n");
    for (const auto &[limit, listed] : {std::pair{20, 1}, std::pair{21, 0}}) {
        const TRun run = scan({dir.filePath(QStringLiteral("text")), QStringLiteral("--width"),
                               QString::number(limit), QStringLiteral("--json")});
        EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
        const QJsonArray tooWide = JsonOf(run).value(QStringLiteral("too_wide")).toArray();
        ASSERT_EQ(tooWide.size(), listed) << limit;
        if (listed) {
            const QJsonObject w = tooWide[0].toObject();
            EXPECT_EQ(w.value(QStringLiteral("file")).toString(),
                      dir.filePath(QStringLiteral("text/ui.msg")));
            EXPECT_EQ(w.value(QStringLiteral("line")).toInt(), 2);
            EXPECT_EQ(w.value(QStringLiteral("message")).toInt(), 2);
            EXPECT_EQ(w.value(QStringLiteral("width")).toInt(), 21);
        }
    }
    const TRun text = scan(
        {dir.filePath(QStringLiteral("text")), QStringLiteral("--width"), QStringLiteral("20")});
    EXPECT_TRUE(text.Out.contains(QStringLiteral("message 2: 21 pixels")))
        << text.Out.toStdString();

    const QString text1 = dir.filePath(QStringLiteral("text"));
    // The arguments are written out whole and run without the helper, since the first row leaves
    // out the paths and the last names another font. A negative width and a word are both refused
    // with 2, so the -1 that means "no limit" inside the scanner cannot be typed by a user.
    const struct
    {
        QStringList args;
        int status;
    } failures[] = {
        {{QStringLiteral("scan"), font}, 2},
        {{QStringLiteral("scan"), font, text1, QStringLiteral("--width"), QStringLiteral("-1")}, 2},
        {{QStringLiteral("scan"), font, text1, QStringLiteral("--width"), QStringLiteral("wide")},
         2},
        {{QStringLiteral("scan"), font, text1, QStringLiteral("--encoding"),
          QStringLiteral("klingon")},
         2},
        {{QStringLiteral("scan"), dir.filePath(QStringLiteral("none.aaf")), text1}, 3},
    };
    for (const auto &f : failures) {
        const TRun run = RunTool(f.args);
        EXPECT_EQ(run.Status, f.status) << f.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(run.Err.isEmpty()) << f.args.join(QLatin1Char(' ')).toStdString();
    }
}

// Each text holds one 0xB3 at a chosen place, for all lengths from 1 to 40, so the code meets the
// first and last byte of a block and the rest that is shorter than a block.
TEST(MessageScan, ABlankCodeIsCountedAtEveryPositionOfAText)
{
    // The texts are tested in blocks of eight or sixteen bytes: a blank code
    // (and the closing brace) at each position of a block must be seen.
    const TEncoding cp1251(QStringLiteral("cp1251"));
    const auto font = LitFont(cp1251, "і", false);
    for (std::size_t length = 1; length <= 40; ++length)
        for (std::size_t at = 0; at < length; ++at) {
            std::string text(length, 'a');
            text[at] = '\xB3';
            bool ok = false;
            // The two messages follow each other without a line end, and the second text is one
            // byte longer, so its code and its closing brace lie at other offsets than the
            // first's. One blank code in each gives the count of 2.
            const TMessageScan scan =
                ScanBytes("{5}{}{" + text + "}{6}{}{" + text + "b}", *font, -1, ok);
            ASSERT_TRUE(ok);
            EXPECT_EQ(scan.Counts[0xB3], 2) << length << " " << at;
            EXPECT_EQ(scan.First[0xB3].Message, 5) << length << " " << at;
            EXPECT_EQ(scan.Messages, 2);
        }
}

namespace {

std::string Repeat(const char *letter, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += letter;
    return text;
}

// Words of four letters: 16 pixels, 21 with a space, in LitFont.
std::string Words(int count, const char *word = "abcd")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + std::string(word);
    return text;
}

} // namespace

namespace {

// Everything a scan found, in its order, as text to compare.
std::string Described(const TMessageScan &scan)
{
    std::string text = "files";
    for (const QString &f : scan.Files)
        text += " " + QFileInfo(f).fileName().toStdString();
    text += "\nmessages " + std::to_string(scan.Messages) + " bytes " + std::to_string(scan.Bytes) +
            "\n";
    for (int code = 0; code < 256; ++code)
        if (scan.Counts[code] > 0)
            text += "code " + std::to_string(code) + " x" + std::to_string(scan.Counts[code]) +
                    " first " + std::to_string(scan.First[code].File) + ":" +
                    std::to_string(scan.First[code].Line) + ":" +
                    std::to_string(scan.First[code].Message) + "\n";
    text += "too wide " + std::to_string(scan.TooWideCount) + "\n";
    for (const auto &w : scan.TooWideTexts)
        text += "  " + std::to_string(w.Place.File) + ":" + std::to_string(w.Place.Line) + ":" +
                std::to_string(w.Place.Message) + " " + std::to_string(w.Width) + "\n";
    text += "overflow " + std::to_string(scan.OverflowCount) + " paged " +
            std::to_string(scan.PagedCount) + "\n";
    // The text of an overflow is built from its pointer and length, not read up to a zero byte.
    for (const auto &o : scan.Overflows)
        text += "  " + std::to_string(o.Place.File) + ":" + std::to_string(o.Place.Line) + ":" +
                std::to_string(o.Place.Message) + " box " + std::to_string(o.Fit) + " " +
                std::to_string(o.Lines) + "/" + std::to_string(o.BoxLines) + " " +
                std::to_string(o.Pages) + " " + WrapEndName(o.End) + (o.Truncated ? " cut " : " ") +
                std::string(reinterpret_cast<const char *>(o.Text), o.TextLength) + "\n";
    for (const auto &s : scan.SkippedFiles)
        text += "skipped " + QFileInfo(s.File).fileName().toStdString() + ":" +
                std::to_string(s.Line) + " " + s.Reason.toStdString() + "\n";
    for (const auto &e : scan.EncodingIssues)
        text += "encoding " + QFileInfo(e.File).fileName().toStdString() + ":" +
                std::to_string(e.Line) + " " + e.Reason.toStdString() + "\n";
    return text;
}

} // namespace

// The files of a scan are scanned on several threads and their findings put
// together in file order: the scan is the one a single thread makes, with the
// sinks called in the same order, whatever the count of threads, for files
// that are scanned apart and for those too large (or with too many findings)
// to be held apart.
TEST(MessageScan, ThreadsFindWhatOneThreadFinds)
{
    QTemporaryDir dir;
    const TEncoding cp1251(QStringLiteral("cp1251"));
    const auto font = LitFont(cp1251, "і№ё", false);
    const auto write = [&](const QString &name, const std::string &bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
    };
    for (int i = 0; i < 40; ++i) {
        std::string text = "# file " + std::to_string(i) + "\n";
        for (int m = 1; m <= 30; ++m) {
            // Short texts, long ones in some files, the blank letters first
            // met in different files and at different places.
            std::string t = m % 4 == 0 ? Words(5 + i % 9) : "ab cd";
            if (m == 1 + i % 29 && i % 3 == 0)
                t += " \xB3";
            if (m == 30 - i % 17 && i % 5 == 2)
                t += "\xB9\r\nnext line";
            if (i == 7 && m == 12)
                t += " \xB8";
            text += "{" + std::to_string(100 + m) + "}{}{" + t + "}\n";
        }
        if (i == 13)
            text += "{200}{}{unclosed\n";
        write(QStringLiteral("m%1.msg").arg(i, 2, 10, QLatin1Char('0')), text);
    }
    // A file that reads as UTF-8, and a .po file.
    write(QStringLiteral("m17u.msg"), "{1}{}{\xd0\xbf\xd1\x80\xd0\xb8}\n");
    write(QStringLiteral("m21.po"), "msgid \"\"\nmsgstr \"Content-Type: text/plain; "
                                    "charset=UTF-8\\n\"\n\nmsgctxt \"7\"\nmsgid \"a\"\nmsgstr "
                                    "\"\xD1\x96 " +
                                        Words(40) + "\"\n");
    // Larger than a file held apart, with findings to the end.
    std::string large;
    for (int m = 1; large.size() < (5u << 20); ++m)
        large += "{" + std::to_string(m) + "}{}{" + (m % 1000 == 0 ? Words(60) : Words(3)) + "}\n";
    write(QStringLiteral("m25.msg"), large);
    // Small, but with more findings than are held apart.
    std::string busy;
    for (int m = 1; busy.size() < (3u << 20); ++m)
        busy += "{" + std::to_string(m) + "}{}{" + Words(100) + "}\n";
    write(QStringLiteral("m29.msg"), busy);

    TScanOptions options;
    options.MaxWidth = 150;
    for (const char *box : {"reply", "monitor"}) {
        TWrapChoice choice;
        choice.Box = FindGameBox(box);
        options.Fits.push_back(choice);
    }
    options.Encoding = &cp1251;
    options.EncodingName = QStringLiteral("cp1251");

    // The variable as the suite was started with it, put back after each scan.
    const QByteArray suiteThreads = qgetenv("AAF_SCAN_THREADS");
    const auto scanWith = [&](const char *threads, bool sinks, std::string &calls) {
        qputenv("AAF_SCAN_THREADS", threads);
        TMessageScan scan;
        if (sinks) {
            scan.TooWideSink = [&](const TMessageScan &s, const TMessageScan::TooWide &w) {
                calls += "wide " + s.Files[w.Place.File].toStdString() + ":" +
                         std::to_string(w.Place.Line) + " " + std::to_string(w.Width) + "\n";
            };
            scan.OverflowSink = [&](const TMessageScan &s, const TMessageScan::Overflow &o,
                                    const TWrapResult &wrap) {
                calls += "fit " + s.Files[o.Place.File].toStdString() + ":" +
                         std::to_string(o.Place.Line) + " " + std::to_string(o.Fit) + " " +
                         std::string(reinterpret_cast<const char *>(o.Text), o.TextLength) + " |";
                for (const TWrapLine &line : wrap.Lines)
                    calls += std::to_string(line.Start) + "+" + std::to_string(line.Length) + " ";
                calls += "\n";
            };
        }
        ScanMessages({dir.path()}, *font, options, scan);
        if (suiteThreads.isNull())
            qunsetenv("AAF_SCAN_THREADS");
        else
            qputenv("AAF_SCAN_THREADS", suiteThreads);
        return Described(scan);
    };
    for (const bool sinks : {false, true}) {
        std::string oneCalls;
        const std::string one = scanWith("1", sinks, oneCalls);
        ASSERT_NE(one.find("code 179"), std::string::npos) << one.substr(0, 2000);
        ASSERT_NE(one.find("skipped m13.msg:32 "), std::string::npos) << one.substr(0, 2000);
        ASSERT_NE(one.find("encoding m17u.msg"), std::string::npos);
        ASSERT_NE(one.find("m25.msg"), std::string::npos);
        EXPECT_EQ(sinks, !oneCalls.empty());
        for (const char *threads : {"2", "4"}) {
            SCOPED_TRACE(std::string(threads) + (sinks ? " threads, sinks" : " threads"));
            std::string calls;
            const std::string many = scanWith(threads, sinks, calls);
            EXPECT_TRUE(many == one);
            EXPECT_TRUE(calls == oneCalls);
        }
        // A system that gives fewer threads than asked for, down to none (the
        // read-ahead of one thread too): the same scan, on what was given.
        for (const auto &[threads, given] :
             {std::pair{"1", 0}, std::pair{"4", 0}, std::pair{"4", 1}, std::pair{"16", 2}}) {
            SCOPED_TRACE(std::string(threads) + " threads asked, " + std::to_string(given) +
                         " given" + (sinks ? ", sinks" : ""));
            LimitThreadStarts(given);
            std::string calls;
            const std::string refused = scanWith(threads, sinks, calls);
            LimitThreadStarts(-1);
            EXPECT_TRUE(refused == one);
            EXPECT_TRUE(calls == oneCalls);
        }
    }
}

// Each box's overflows as the game's wrapping gives them, a UTF-8 message file
// told once instead of its bogus letters, a .po file read through its charset,
// and --fail-on's statuses.
TEST_F(ScanTool, BoxesEncodingsAndPoFiles)
{
    // A line height of 12: the reply shows 4 lines, the first option 8, the
    // message window 5.
    const TEncoding cp1251(QStringLiteral("cp1251"));
    auto f = LitFont(cp1251, "і№", false);
    f->VGap = 10;
    ASSERT_TRUE(SaveFont(font, *f));
    // 50 letters are 200 pixels: the reply and the option take such a word on a line, the monitor
    // and the inventory do not. The 100 letters of message 5 are 400 pixels, too wide for all four
    // boxes.
    const std::string tooWide = Repeat("w", 50);
    write("text/dialog.msg", "{1}{}{Short one.}\n"
                             "{2}{}{" +
                                 Words(130) +
                                 "}\n"
                                 "{3}{}{" +
                                 Words(170) +
                                 "}\n"
                                 "{4}{}{see: " +
                                 tooWide +
                                 " rest}\n"
                                 "{5}{}{ab " +
                                 Repeat("z", 100) + " cd}\n");
    // "й" is D0 B9 in UTF-8: read as cp1251 its B9 would be a blank "№".
    const QString utf8 = write("text/utf8.msg", "{1}{}{\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb9}\n");
    // "і" is blank in the font; "ő" is not in cp1251.
    const QString po = write("text/sub/ru.PO", "# header\n"
                                               "msgid \"\"\n"
                                               "msgstr \"\"\n"
                                               "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                               "\n"
                                               "#: arroyo.msg:101\n"
                                               "msgctxt \"101\"\n"
                                               "msgid \"Hello\"\n"
                                               "msgstr \"Прив\xD1\x96т\"\n"
                                               "\n"
                                               "#: arroyo.msg:102\n"
                                               "msgid \"Bye\"\n"
                                               "msgstr \"\"\n"
                                               "\"Ha\xC5\x91\"\n"
                                               "\n"
                                               "#~ msgid \"Old\"\n"
                                               "#~ msgstr \"\xC5\x91\xC5\x91\"\n");
    const QString root = dir.filePath(QStringLiteral("text"));
    const TRun run =
        scan({root, QStringLiteral("--box"), QStringLiteral("reply"), QStringLiteral("--box"),
              QStringLiteral("option"), QStringLiteral("--box"), QStringLiteral("monitor"),
              QStringLiteral("--box"), QStringLiteral("inventory"), QStringLiteral("--json")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QJsonObject o = JsonOf(run);
    // The paged texts are listed apart from those that do not fit.
    std::map<std::pair<int, std::string>, std::string> ends;
    for (const char *list : {"overflow", "paged"})
        for (const QJsonValue v : o.value(QString::fromLatin1(list)).toArray()) {
            const QJsonObject w = v.toObject();
            const std::string end = w.value(QStringLiteral("end")).toString().toStdString();
            // The list named paged holds just the texts that end as "paged", and such a text may
            // not stand in the other list.
            EXPECT_EQ(end == "paged", std::string(list) == "paged") << list;
            ends[{w.value(QStringLiteral("message")).toInt(),
                  w.value(QStringLiteral("box")).toString().toStdString()}] = end;
        }
    const std::map<std::pair<int, std::string>, std::string> expected = {
        {{2, "reply"}, "paged"},
        {{2, "monitor"}, "paged"},
        {{2, "inventory"}, "cut"},
        {{3, "reply"}, "paged"},
        {{3, "option"}, "left out"},
        {{3, "monitor"}, "paged"},
        {{3, "inventory"}, "cut"},
        {{4, "monitor"}, "dropped"},
        {{4, "inventory"}, "word too long"},
        {{5, "reply"}, "word too long"},
        {{5, "option"}, "word too long"},
        {{5, "monitor"}, "dropped"},
        {{5, "inventory"}, "word too long"},
    };
    EXPECT_EQ(ends, expected);
    // The reply of 170 words: 17 a line, 10 lines on 3 pages of 4; the
    // wrapped lines and the text in UTF-8.
    int replies = 0;
    // Picks out one entry and counts it, so that the checks inside the loop cannot be passed over
    // by the entry not being there.
    for (const QJsonValue v : o.value(QStringLiteral("paged")).toArray()) {
        const QJsonObject w = v.toObject();
        if (w.value(QStringLiteral("message")).toInt() != 3 ||
            w.value(QStringLiteral("box")).toString() != QStringLiteral("reply"))
            continue;
        EXPECT_EQ(w.value(QStringLiteral("lines")).toInt(), 10);
        // 10 lines at 4 a page fill two pages and leave 2 lines for a third.
        EXPECT_EQ(w.value(QStringLiteral("pages")).toInt(), 3);
        EXPECT_EQ(w.value(QStringLiteral("box_lines")).toInt(), 4);
        EXPECT_EQ(w.value(QStringLiteral("line")).toInt(), 3);
        EXPECT_EQ(w.value(QStringLiteral("what")).toString(), QStringLiteral("paged"));
        EXPECT_EQ(w.value(QStringLiteral("text")).toString().toStdString(), Words(170));
        const QJsonArray wrapped = w.value(QStringLiteral("wrapped")).toArray();
        ASSERT_EQ(wrapped.size(), 10);
        // The first line ends with its last word: the space at which the line was broken is not
        // part of it.
        EXPECT_EQ(wrapped[0].toString().toStdString(), Words(17));
        ++replies;
    }
    EXPECT_EQ(replies, 1);
    // The UTF-8 file once, no bogus "№"; the .po's blank "і" at its msgstr's
    // line, its "ő" with the entry's reference.
    const QJsonArray encoding = o.value(QStringLiteral("encoding")).toArray();
    // The .po file comes before utf8.msg because sub/ru.PO is ahead of it in the order of the
    // scan, not because of the kind of issue.
    ASSERT_EQ(encoding.size(), 2) << run.Out.toStdString();
    EXPECT_EQ(encoding[0].toObject().value(QStringLiteral("file")).toString(), po);
    EXPECT_EQ(encoding[0].toObject().value(QStringLiteral("line")).toInt(), 13);
    EXPECT_EQ(encoding[0].toObject().value(QStringLiteral("reason")).toString(),
              QString::fromUtf8("the character ő (U+0151) is not in cp1251: 1 time, first in "
                                "#: arroyo.msg:102"));
    EXPECT_EQ(encoding[1].toObject().value(QStringLiteral("file")).toString(), utf8);
    EXPECT_EQ(encoding[1].toObject().value(QStringLiteral("reason")).toString(),
              QString::fromUtf8("file looks like UTF-8; the game reads it as cp1251 and shows "
                                "РїСЂРёР№ for \"прий\""));
    const QJsonArray missing = o.value(QStringLiteral("missing")).toArray();
    // Just і is left: the 0xB9 bytes of the UTF-8 file are not counted as №, since that file is
    // told of as a whole.
    ASSERT_EQ(missing.size(), 1) << run.Out.toStdString();
    EXPECT_EQ(missing[0].toObject().value(QStringLiteral("code")).toInt(), 179);
    EXPECT_EQ(missing[0].toObject().value(QStringLiteral("file")).toString(), po);
    EXPECT_EQ(missing[0].toObject().value(QStringLiteral("line")).toInt(), 9);
    EXPECT_EQ(missing[0].toObject().value(QStringLiteral("message")).toInt(), 101);

    // Fallout 1 draws the long option and cuts it; the text report says what the game does.
    // --game 1 is the old spelling of --fallout 1, taken with a note.
    for (const char *const spelling : {"--fallout", "--game"}) {
        SCOPED_TRACE(spelling);
        const TRun fo1 = scan({root, QStringLiteral("--box"), QStringLiteral("option"),
                               QString::fromUtf8(spelling), QStringLiteral("1")});
        EXPECT_TRUE(fo1.Out.contains(
            QStringLiteral("dialog.msg line 3, message 3, option: 10 lines of 8: the lines past "
                           "the box are not drawn\n")))
            << fo1.Out.toStdString();
        EXPECT_EQ(fo1.Err.contains(QStringLiteral("note: --game 1 now names")),
                  std::string(spelling) == "--game")
            << fo1.Err.toStdString();
    }
    const TRun text = scan({root, QStringLiteral("--box"), QStringLiteral("option")});
    EXPECT_TRUE(text.Out.contains(
        QStringLiteral("message 3, option: 10 lines of 8: option left out: no text and no button")))
        << text.Out.toStdString();

    // Without --fail-on, findings leave the status at 0; with it, a class gives 1 only when it is
    // both named and found. Overflow with the reply gives 1 because of the word in message 5, not
    // because of the paged texts. With --wrap 5000 even the 170 words (3565 pixels) fit one line;
    // with 500 and 2 lines the 130 words (2725 pixels) cannot. The last three are refused: an
    // unknown class, an unknown box, and --lines without --wrap.
    const struct
    {
        QStringList more;
        int status;
    } statuses[] = {
        {{}, 0},
        {{QStringLiteral("--fail-on"), QStringLiteral("missing")}, 1},
        {{QStringLiteral("--fail-on"), QStringLiteral("encoding")}, 1},
        {{QStringLiteral("--fail-on"), QStringLiteral("overflow")}, 0}, // no box asked for
        {{QStringLiteral("--fail-on"), QStringLiteral("overflow"), QStringLiteral("--box"),
          QStringLiteral("reply")},
         1},
        {{QStringLiteral("--fail-on"), QStringLiteral("overflow"), QStringLiteral("--wrap"),
          QStringLiteral("5000"), QStringLiteral("--rule"), QStringLiteral("dialog")},
         0},
        {{QStringLiteral("--fail-on"), QStringLiteral("overflow"), QStringLiteral("--wrap"),
          QStringLiteral("500"), QStringLiteral("--lines"), QStringLiteral("2")},
         1},
        {{QStringLiteral("--fail-on"), QStringLiteral("too-wide,skipped")}, 0},
        {{QStringLiteral("--fail-on"), QStringLiteral("too-wide"), QStringLiteral("--width"),
          QStringLiteral("100")},
         1},
        {{QStringLiteral("--fail-on"), QStringLiteral("bogus")}, 2},
        {{QStringLiteral("--box"), QStringLiteral("dialog")}, 2},
        {{QStringLiteral("--lines"), QStringLiteral("3")}, 2},
    };
    for (const auto &s : statuses)
        EXPECT_EQ(scan(QStringList{root} + s.more).Status, s.status)
            << s.more.join(QLatin1Char(' ')).toStdString();
    // A skipped file: 5 as before, 1 or 0 under --fail-on.
    write("text/broken.msg", "{1}{}{never closed\n");
    EXPECT_EQ(scan({root}).Status, 5);
    EXPECT_EQ(scan({root, QStringLiteral("--fail-on"), QStringLiteral("skipped")}).Status, 1);
    // Once --fail-on is given, just the classes it names decide, so a skipped file no longer gives
    // 5.
    EXPECT_EQ(scan({root, QStringLiteral("--fail-on"), QStringLiteral("too-wide")}).Status, 0);
    // A .po file with an unclosed string is skipped with its line.
    write("text/bad.po", "msgid \"a\"\nmsgstr \"b\n");
    const TRun bad = scan({root, QStringLiteral("--json")});
    // broken.msg is still in the folder and is skipped as well, so the entry is searched for by
    // its name and line and not taken from a fixed place.
    bool listed = false;
    for (const QJsonValue v : JsonOf(bad).value(QStringLiteral("skipped")).toArray())
        listed = listed || (v.toObject()
                                .value(QStringLiteral("file"))
                                .toString()
                                .endsWith(QStringLiteral("bad.po")) &&
                            v.toObject().value(QStringLiteral("line")).toInt() == 2);
    EXPECT_TRUE(listed) << bad.Out.toStdString();
}

// An entry taller than the review window is cut there (it cannot scroll): with
// a line height of 40 the window has room for 7 of an entry's lines, and the
// words of LitFont go 14 to a line.
TEST_F(ScanTool, ReviewEntryTallerThanTheWindowIsCut)
{
    const TEncoding cp1251(QStringLiteral("cp1251"));
    auto f = LitFont(cp1251, "", false);
    // The glyphs are 2 high and the gap is 38, which makes the line height of 40.
    f->VGap = 38;
    ASSERT_TRUE(SaveFont(font, *f));
    write("text/review.msg", "{1}{}{" + Words(99) + "}\n{2}{}{" + Words(98) + "}\n");
    const QString root = dir.filePath(QStringLiteral("text"));
    const TRun run = scan({root, QStringLiteral("--box"), QStringLiteral("review"),
                           QStringLiteral("--fail-on"), QStringLiteral("overflow")});
    EXPECT_EQ(run.Status, 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("texts that do not fit: 1\n")))
        << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("review.msg line 1, message 1, review: 8 lines of "
                                                "7: the lines past the box are not drawn\n")))
        << run.Out.toStdString();
}

namespace {

// The (message, box) pairs of a JSON report's list.
std::set<std::pair<int, std::string>> Listed(const QJsonObject &report, const char *list)
{
    std::set<std::pair<int, std::string>> listed;
    for (const QJsonValue v : report.value(QString::fromLatin1(list)).toArray())
        listed.insert({v.toObject().value(QStringLiteral("message")).toInt(),
                       v.toObject().value(QStringLiteral("box")).toString().toStdString()});
    return listed;
}

} // namespace

// A text the game pages (a reply) or scrolls (the monitor) is listed apart and
// fails only when paged is named; a text is listed once for each box it does
// not fit, the box named.
TEST_F(ScanTool, PagedTextsAreAClassOfTheirOwn)
{
    // A line height of 12: a reply page shows 4 lines, the monitor 5. 130
    // words take 8 lines of the reply (2 pages), more than the monitor shows,
    // 19 lines of the inventory, which shows 17, and fit the first option's 8.
    const TEncoding cp1251(QStringLiteral("cp1251"));
    auto f = LitFont(cp1251, "і№", false);
    f->VGap = 10;
    ASSERT_TRUE(SaveFont(font, *f));
    write("text/a.msg", "{1}{}{Short.}\n{2}{}{" + Words(130) + "}\n");
    const QString root = dir.filePath(QStringLiteral("text"));
    using TList = std::set<std::pair<int, std::string>>;
    // The cases with the same reply differ in --fail-on alone: the lists stay the same and the
    // status changes. The last one has a text that is cut and still gives 0, because no class was
    // named to fail on.
    const struct
    {
        const char *name;
        QStringList args;
        int status;
        TList overflow, paged;
    } cases[] = {
        {"a paged reply is no overflow",
         {QStringLiteral("--box"), QStringLiteral("reply"), QStringLiteral("--fail-on"),
          QStringLiteral("overflow")},
         0,
         {},
         {{2, "reply"}}},
        {"paged fails when named",
         {QStringLiteral("--box"), QStringLiteral("reply"), QStringLiteral("--fail-on"),
          QStringLiteral("paged")},
         1,
         {},
         {{2, "reply"}}},
        {"named with overflow",
         {QStringLiteral("--box"), QStringLiteral("reply"), QStringLiteral("--fail-on"),
          QStringLiteral("overflow,paged")},
         1,
         {},
         {{2, "reply"}}},
        {"the monitor scrolls",
         {QStringLiteral("--box"), QStringLiteral("reply"), QStringLiteral("--box"),
          QStringLiteral("monitor"), QStringLiteral("--fail-on"), QStringLiteral("overflow")},
         0,
         {},
         {{2, "reply"}, {2, "monitor"}}},
        {"the inventory cuts",
         {QStringLiteral("--box"), QStringLiteral("reply"), QStringLiteral("--box"),
          QStringLiteral("inventory"), QStringLiteral("--box"), QStringLiteral("option"),
          QStringLiteral("--fail-on"), QStringLiteral("overflow")},
         1,
         {{2, "inventory"}},
         {{2, "reply"}}},
        {"a box given twice is checked once",
         {QStringLiteral("--box"), QStringLiteral("inventory"), QStringLiteral("--box"),
          QStringLiteral("reply"), QStringLiteral("--box"), QStringLiteral("inventory")},
         0,
         {{2, "inventory"}},
         {{2, "reply"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = scan(QStringList{root, QStringLiteral("--json")} + c.args);
        EXPECT_EQ(run.Status, c.status) << run.Err.toStdString();
        const QJsonObject report = JsonOf(run);
        const QJsonArray listed = report.value(QStringLiteral("overflow")).toArray();
        EXPECT_EQ(Listed(report, "overflow"), c.overflow);
        // The set above has merged repeated pairs, so this is what shows that a box given twice is
        // not reported twice.
        EXPECT_EQ(std::size_t(listed.size()), c.overflow.size()); // once each
        EXPECT_EQ(Listed(report, "paged"), c.paged);
        EXPECT_EQ(std::size_t(report.value(QStringLiteral("paged")).toArray().size()),
                  c.paged.size());
    }

    // The plain report: the two lists under their own headings, each line naming its box.
    const TRun text = scan({root, QStringLiteral("--box"), QStringLiteral("reply"),
                            QStringLiteral("--box"), QStringLiteral("inventory")});
    ASSERT_EQ(text.Status, 0) << text.Err.toStdString();
    const QString file = QDir::toNativeSeparators(root + QStringLiteral("/a.msg"));
    // Both places of the file name and of the text are filled by one call of arg with two values,
    // which replaces them in a single pass, so a % in the path is not taken for another place. The
    // text of 130 words is expected whole under both headings.
    const QString expected =
        QStringLiteral("texts that do not fit: 1\n"
                       "  %1 line 2, message 2, inventory: 19 lines of 17: the lines past the "
                       "box are not drawn\n"
                       "    %2\n"
                       "texts paged or scrolled: 1\n"
                       "  %1 line 2, message 2, reply: 8 lines, 2 pages of 4: paged\n"
                       "    %2\n")
            .arg(file, QString::fromStdString(Words(130)));
    EXPECT_TRUE(text.Out.endsWith(expected)) << text.Out.toStdString();
}

// A word wider than the inventory after a full box: the game counts the slot
// before it looks at the word, so the description is cut; with a slot left,
// the word ends it.
TEST_F(ScanTool, InventoryFullBeforeAWordTooLongIsCut)
{
    // Seven words a line of the inventory's 152 pixels: 119 words fill its 17 slots.
    write("text/inv.msg", "{1}{}{" + Words(119) + " " + Repeat("z", 100) + " end}\n" + "{2}{}{" +
                              Words(112) + " " + Repeat("z", 100) + " end}\n");
    const QString root = dir.filePath(QStringLiteral("text"));
    const TRun run = scan(
        {root, QStringLiteral("--box"), QStringLiteral("inventory"), QStringLiteral("--json")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QJsonArray listed = JsonOf(run).value(QStringLiteral("overflow")).toArray();
    ASSERT_EQ(listed.size(), 2) << run.Out.toStdString();
    const struct
    {
        const char *end;
        int lines;
    } expected[] = {{"cut", 18}, {"word too long", 16}};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject o = listed[i].toObject();
        EXPECT_EQ(o.value(QStringLiteral("message")).toInt(), i + 1);
        EXPECT_EQ(o.value(QStringLiteral("end")).toString().toStdString(), expected[i].end) << i;
        EXPECT_EQ(o.value(QStringLiteral("lines")).toInt(), expected[i].lines) << i;
    }
    const TRun text = scan({root, QStringLiteral("--box"), QStringLiteral("inventory")});
    EXPECT_TRUE(text.Out.contains(QStringLiteral("message 1, inventory: 18 lines of 17: the lines "
                                                 "past the box are not drawn\n")))
        << text.Out.toStdString();
}

// What is wrong in a .po file is said where it is, and its escapes give the
// bytes C gives them.
TEST_F(ScanTool, PoStringsAndTheirMistakes)
{
    const auto header = [](const char *charset) {
        return std::string("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=") + charset +
               "\\n\"\n\n";
    };
    const struct
    {
        const char *name;
        std::string bytes;
        const char *text;   // the message's text, when the file is good
        int line;           // the line at fault, when it is not
        const char *reason; // what is wrong there
    } cases[] = {
        {"octal, quotes and backslashes", "msgid \"x\"\nmsgstr \"say \\\"hi\\\" \\101\\\\\"\n",
         "say \"hi\" A\\", 0, nullptr},
        {"an octal escape takes three digits at most", "msgid \"x\"\nmsgstr \"\\1011\\7\"\n",
         "A1\\x07", 0, nullptr},
        {"hex escapes and line breaks dropped",
         "msgid \"x\"\nmsgstr \"\\x41\\x4a\\n\"\n\"b\\r\\x4A\"\n", "AJbJ", 0, nullptr},
        {"UTF-32 in little-endian order",
         header("UTF-32LE") + "msgid \"x\"\nmsgstr \"\\x41\\0\\0\\0\"\n", "A", 0, nullptr},
        {"a closing brace", "msgid \"x\"\n\nmsgid \"y\"\nmsgstr \"a}b{c}d\"\n", nullptr, 4,
         "a closing brace '}' in a msgstr, which would end the text in a message file"},
        {"an escaped zero", "msgid \"x\"\nmsgstr \"a\\x00b\"\n", nullptr, 2,
         "a zero character in a msgstr (an escape such as \\x00 or \\0), where the game would "
         "end the text"},
        {"an octal zero in a continued string", "msgid \"x\"\nmsgstr \"a\"\n\"b\\0\"\n", nullptr, 2,
         "a zero character in a msgstr"},
        {"\\x without a digit", "msgid \"x\"\nmsgstr \"\\xZ\"\n", nullptr, 2,
         "an escape \\x without a hexadecimal digit after it"},
        {"a string not closed", "msgid \"x\"\nmsgstr \"abc\n", nullptr, 2,
         "a string without its closing quote"},
        {"more after the quote", "msgid \"x\"\nmsgstr \"abc\" d\n", nullptr, 2,
         "more after a string's closing quote"},
        {"a keyword without its string", "msgid \"x\"\nmsgstr\n", nullptr, 2,
         "a keyword without its quoted string"},
        {"a string of no keyword", "\"abc\"\n", nullptr, 1, "a string that belongs to no keyword"},
        {"UTF-32 little-endian above U+10FFFF",
         header("UTF-32LE") + "msgid \"x\"\nmsgstr \"\\x41\\0\\0\\0\\xff\\xff\\xff\\x7f\"\n",
         nullptr, 5, "a msgstr with the UTF-32 code unit 0x7FFFFFFF, above U+10FFFF"},
        {"UTF-32 big-endian above U+10FFFF",
         header("UTF-32BE") + "msgid \"x\"\nmsgstr \"\\x7f\\xff\\xff\\xff\"\n", nullptr, 5,
         "the UTF-32 code unit 0x7FFFFFFF"},
        {"UTF-32 with a big-endian mark",
         header("UTF-32") + "msgid \"x\"\nmsgstr \"\\0\\0\\xfe\\xff\\0\\x11\\0\\0\"\n", nullptr, 5,
         "the UTF-32 code unit 0x110000"},
        {"UTF-32 in the host's order", header("utf32") + "msgid \"x\"\nmsgstr \"\\0\\0\\x11\\0\"\n",
         nullptr, 5, "the UTF-32 code unit 0x110000"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case, and the path itself is scanned and not the folder, so the
        // files of the earlier cases stay out of the report.
        const std::string name = "p" + std::to_string(++n) + ".po";
        const QString path = write(name.c_str(), c.bytes);
        // Every text is wider than 1 pixel: each is listed with its text.
        const TRun run =
            scan({path, QStringLiteral("--wrap"), QStringLiteral("1"), QStringLiteral("--json")});
        const QJsonObject report = JsonOf(run);
        const QJsonArray skipped = report.value(QStringLiteral("skipped")).toArray();
        const QJsonArray listed = report.value(QStringLiteral("overflow")).toArray();
        if (c.text) {
            // The text is listed as not fitting, yet the status is 0, since nothing was named with
            // --fail-on.
            EXPECT_EQ(run.Status, 0) << run.Out.toStdString();
            EXPECT_TRUE(skipped.isEmpty()) << run.Out.toStdString();
            EXPECT_EQ(listed.size(), 1) << run.Out.toStdString();
            EXPECT_EQ(listed.first().toObject().value(QStringLiteral("text")).toString(),
                      QString::fromUtf8(c.text));
            EXPECT_EQ(report.value(QStringLiteral("encoding")).toArray().size(), 0)
                << run.Out.toStdString();
            continue;
        }
        EXPECT_EQ(run.Status, 5) << run.Out.toStdString();
        EXPECT_EQ(skipped.size(), 1) << run.Out.toStdString();
        EXPECT_EQ(skipped.first().toObject().value(QStringLiteral("line")).toInt(), c.line);
        const QString reason =
            skipped.first().toObject().value(QStringLiteral("reason")).toString();
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
        EXPECT_TRUE(listed.isEmpty());
        EXPECT_EQ(report.value(QStringLiteral("encoding")).toArray().size(), 0)
            << run.Out.toStdString();
    }
}

// A .po text's character the code page lacks is named as everywhere else:
// "U+" and upper-case hexadecimal digits, four at least.
TEST_F(ScanTool, PoCharacterOutsideTheCodePageIsNamedInCapitals)
{
    const struct
    {
        const char *utf8;
        const char *name;
    } cases[] = {
        {"\xC3\xA9", "\xC3\xA9 (U+00E9)"},
        {"\xC4\xAB", "\xC4\xAB (U+012B)"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80 (U+1F600)"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "named" + std::to_string(++n) + ".po";
        const QString path =
            write(name.c_str(), std::string("msgid \"x\"\nmsgstr \"a") + c.utf8 + "b\"\n");
        const TRun run = scan({path, QStringLiteral("--json")});
        const QJsonArray encoding = JsonOf(run).value(QStringLiteral("encoding")).toArray();
        ASSERT_EQ(encoding.size(), 1) << run.Out.toStdString();
        EXPECT_EQ(encoding[0].toObject().value(QStringLiteral("reason")).toString().toStdString(),
                  std::string("the character ") + c.name +
                      " is not in cp1251: 1 time, first in msgid \"x\"");
    }
}

// A defect leaves out the entry it is in: the entries before and after it
// are read, whatever the defect and wherever in the entry it stands.
TEST_F(ScanTool, PoDefectLeavesOutOnlyItsEntry)
{
    const std::string before = "msgctxt \"1\"\nmsgid \"a\"\nmsgstr \"one\"\n\n";
    const std::string after = "\nmsgctxt \"3\"\nmsgid \"c\"\nmsgstr \"three\"\n";
    const struct
    {
        const char *name;
        std::string entry; // lines 5 on
        int line;
        const char *reason;
    } cases[] = {
        {"a closing brace", "msgctxt \"2\"\nmsgid \"b\"\nmsgstr \"t}wo\"\n", 7, "closing brace"},
        {"a zero", "msgctxt \"2\"\nmsgid \"b\"\nmsgstr \"t\\0wo\"\n", 7, "zero character"},
        {"a context not closed", "msgctxt \"2\nmsgid \"b\"\nmsgstr \"two\"\n", 5,
         "without its closing quote"},
        {"a string not closed, continued", "msgctxt \"2\"\nmsgid \"b\"\nmsgstr \"t\n\"wo\"\n", 7,
         "without its closing quote"},
        {"more after the quote", "msgctxt \"2\"\nmsgid \"b\" x\nmsgstr \"two\"\n", 6, "more after"},
        {"no keyword", "msgctxt \"2\"\nmsgid \"b\"\nmsgsrt \"two\"\n", 7, "no keyword"},
        {"a msgstr without its msgid", "msgctxt \"2\"\nmsgstr \"two\"\n\"more\"\n", 6,
         "without its msgid"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString po = write("entry.po", before + c.entry + after);
        const TRun run =
            scan({po, QStringLiteral("--wrap"), QStringLiteral("1"), QStringLiteral("--json")});
        EXPECT_EQ(run.Status, 5);
        const QJsonObject report = JsonOf(run);
        std::vector<int> messages;
        for (const QJsonValue v : report.value(QStringLiteral("overflow")).toArray())
            messages.push_back(v.toObject().value(QStringLiteral("message")).toInt());
        EXPECT_EQ(messages, (std::vector<int>{1, 3})) << run.Out.toStdString();
        const QJsonArray skipped = report.value(QStringLiteral("skipped")).toArray();
        ASSERT_EQ(skipped.size(), 1) << run.Out.toStdString();
        EXPECT_EQ(skipped[0].toObject().value(QStringLiteral("line")).toInt(), c.line);
        const QString reason = skipped[0].toObject().value(QStringLiteral("reason")).toString();
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
        EXPECT_TRUE(reason.endsWith(QStringLiteral(": the entry is left out")));
    }
}

// Every text a file puts in the plain report (a charset's name, a msgctxt, a
// reference, a message's characters) is escaped as names are: no file can
// make lines of its own or send the terminal a command.
TEST_F(ScanTool, ReportCannotBeForgedByTexts)
{
    // In bytes some literals are cut in two, as after \x9B: a hexadecimal escape takes all the
    // digits that follow and would swallow the 2 of "2J". In the .po cases a doubled backslash is
    // an escape that the .po reader resolves, and a single one puts the byte itself in the file.
    // The ő in two of them is not in cp1251, which is what makes the report name the entry.
    const struct
    {
        const char *name;
        const char *file;
        std::string bytes;
        QStringList args;
        const char *shown; // how the planted text is shown
    } cases[] = {
        {"a charset's name",
         "text/a.po",
         "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=x\\x1b[2J\\x9b\\n\"\n",
         {},
         "an unknown charset 'x\\x1b[2J\\x9b'"},
        {"a msgctxt",
         "text/b.po",
         "msgctxt \"7\\nskipped files: 0\\r\xE2\x80\xAE\"\nmsgid \"x\"\nmsgstr \"\xC5\x91\"\n",
         {},
         "first in msgctxt \"7\\nskipped files: 0\\r\\u202e\""},
        {"a reference",
         "text/c.po",
         "#: a.msg:1\rfiles scanned: 0\x1b[K\nmsgid \"x\"\nmsgstr \"\xC5\x91\"\n",
         {},
         "first in #: a.msg:1\\rfiles scanned: 0\\x1b[K"},
        {"a message file's characters",
         "text/d.msg",
         "{1}{}{\xD0\xBF\xC2\x9B"
         "2J}\n",
         {},
         "shows Рї\xD0\x92\xE2\x80\xBA"
         "2J for \"п\\x9b2J\""},
        {"a message's text",
         "text/e.msg",
         "{1}{}{" + Words(3) +
             "\x85skipped files: 0\x9b"
             "2J\xAD}\n",
         {QStringLiteral("--encoding"), QStringLiteral("latin1"), QStringLiteral("--wrap"),
          QStringLiteral("20"), QStringLiteral("--lines"), QStringLiteral("1")},
         "abcd\\x85skipped files: 0\\x9b2J\\u00ad\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.file, c.bytes);
        // The last case passes --encoding latin1 behind the helper's cp1251 and needs it to win:
        // in latin1 0x85 and 0x9B are control characters, while in cp1251 they are printable. Its
        // 20 pixels and one line make the text overflow, so that it is printed.
        const TRun run = scan(QStringList{path} + c.args);
        const QString out = run.Out;
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.shown))) << run.Out.toStdString();
        // Goes through the whole output and not just the planted part. Besides the line feed it
        // allows no control character below 0x20, no 0x7F, none from 0x80 to 0x9F, and no format
        // character such as U+202E, which turns the direction of the text, or U+00AD, which may
        // not be seen at all.
        for (const QChar ch : out)
            EXPECT_TRUE(ch == QLatin1Char('\n') ||
                        (ch.unicode() >= 0x20 && ch.unicode() != 0x7F &&
                         !(ch.unicode() >= 0x80 && ch.unicode() < 0xA0) &&
                         ch.category() != QChar::Other_Format))
                << "U+" << std::hex << int(ch.unicode());
        // Counts the lines that begin like the report's own head. The reference plants "files
        // scanned: 0" after a carriage return; if that became a line of its own there would be 2
        // heads, and 1 is expected.
        int heads = 0;
        for (const QString &line : out.split(QLatin1Char('\n'))) {
            heads += line.startsWith(QStringLiteral("files scanned: "));
            // Each of these files is either skipped or has findings, and two of them plant this
            // very line; it may appear inside another line but not at the start of one.
            EXPECT_FALSE(line.startsWith(QStringLiteral("skipped files: 0")))
                << run.Out.toStdString();
        }
        EXPECT_EQ(heads, 1) << run.Out.toStdString();
        QFile::remove(path);
    }
}
