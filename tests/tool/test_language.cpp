// A language across a game's fonts through aaftool, run as a user would: merge,
// compose, edit, diff, coverage of a game folder, and FON fonts wherever a
// command reads a font. The fonts are drawn here.
#include "../core/Fixtures.h"
#include "../core/GlyphFixtures.h"
#include "font/text/Coverage.h"
#include "font/model/FonFile.h"
#include "font/glyphs/GlyphMerge.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ToolRun.h"

namespace {

// Passed to --encoding wherever a case needs Cyrillic, because the default code page, latin1, has
// no such letters. The codes quoted below belong to this page: Ё is 168, ё 184, Е 197, Ж 198, Й
// 201.
const QString Cp1251 = QStringLiteral("cp1251");

// Each test draws its fonts in memory, saves them under dir, runs the tool on those paths and then
// checks the exit status, the two output streams and the files written, loaded back. GoogleTest
// builds a new fixture for each test, so names such as out.aaf never clash between tests. Within
// one test the cases of a loop do share the folder, so a file left by one case is still there for
// the next.
class Language : public ::testing::Test
{
protected:
    // The folder and everything the tool wrote into it go when the fixture is destroyed.
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    // Returns the full path so that a test can hand it straight to the tool. It uses EXPECT
    // because the fatal ASSERT macros of GoogleTest compile only in functions that return void; a
    // failed save marks the test as failed and the test runs on.
    QString save(const QString &name, TAafFont &font) const
    {
        EXPECT_TRUE(SaveFont(path(name), font));
        return path(name);
    }
    // Hands back the font even when loading failed. The failure is recorded under the file's name,
    // and the checks that follow then look at whatever the font holds.
    std::unique_ptr<TAafFont> load(const QString &name) const
    {
        auto font = NewFont();
        EXPECT_EQ(LoadFont(path(name), *font), TLoadResult::Loaded) << name.toStdString();
        return font;
    }
    // Looks up the code of a character, so tests can name glyphs by letter. A character the page
    // lacks fails the test, but the caller still receives a value and carries on. The default page
    // is cp1251; text in another page needs the second argument.
    static uint8_t code(char32_t ch, const QString &encoding = Cp1251)
    {
        uint8_t c = 0;
        EXPECT_TRUE(TEncoding(encoding).Encode(ch, c));
        return c;
    }
};

// The address space coverage --game may take, whatever the count of fonts.
constexpr rlim_t CoverageLimitMiB = 400;

// Output that is not a JSON object gives an empty object here, not an error. Lookups in it then
// yield 0, false, an empty string or an empty array, so a test should check at least one value
// that differs from those.
QJsonObject Json(const TRun &run)
{
    return QJsonDocument::fromJson(run.Out.toUtf8()).object();
}

// A donor with Ё and Ж drawn, and its spacing values apart from the base's.
std::unique_ptr<TAafFont> DonorFont()
{
    // Only two glyphs are drawn. All other codes, Й and З among them, stay empty, and the merge
    // tests use that to see how empty donor glyphs are treated.
    auto font = NewFont();
    // The base fonts have a gap of 1 and a space 3 wide. With 4 and 9 here, a merge that took over
    // the donor's spacing would show at once.
    font->HGap = 4;
    font->SpaceWidth = 9;
    const TEncoding encoding(Cp1251);
    // At 7 rows Ё is the tallest glyph of the donor and sets the line height when it is saved as
    // FON. Ж, with 3 rows, then gets 4 empty rows above it.
    Draw(*font, encoding, U'Ё', {"#.#", "...", "###", "#..", "##.", "#..", "###"});
    Draw(*font, encoding, U'Ж', {"#.#.#", ".###.", "#.#.#"});
    return font;
}

} // namespace

TEST_F(Language, MergeFromAafFonAndOutlineFonts)
{
    const TEncoding encoding(Cp1251);
    auto base = LetterFont(encoding);
    const QString basePath = save(QStringLiteral("base.aaf"), *base);
    auto donor = DonorFont();
    save(QStringLiteral("donor.aaf"), *donor);
    ASSERT_TRUE(SaveFon(path(QStringLiteral("donor.fon")), *donor, 1));
    const QString dejavu = QStringLiteral(DEJAVU_PATH);

    const struct
    {
        const char *name;
        QStringList args;
        std::vector<char32_t> copied;
        const char *zhe; // the rows of Ж after the merge
    } cases[] = {
        {"codes from AAF",
         {QStringLiteral("--from"), path(QStringLiteral("donor.aaf")), QStringLiteral("--codes"),
          QStringLiteral("168, 198-199")},
         {U'Ё', U'Ж'},
         "#.#.#|.###.|#.#.#|"},
        {"characters and a code",
         {QStringLiteral("--from"), path(QStringLiteral("donor.aaf")), QStringLiteral("--chars"),
          QStringLiteral("Ж"), QStringLiteral("--codes"), QStringLiteral("Ё"),
          QStringLiteral("--encoding"), Cp1251},
         {U'Ё', U'Ж'},
         "#.#.#|.###.|#.#.#|"},
        // A FON glyph is the line high: Ж stands on the bottom line under empty
        // rows, its ink (read at the FON's plain colour) in the base's one level.
        {"FON",
         {QStringLiteral("--from"), path(QStringLiteral("donor.fon")), QStringLiteral("--chars"),
          QStringLiteral("Ж"), QStringLiteral("--encoding"), Cp1251},
         {U'Ж'},
         ".....|.....|.....|.....|#.#.#|.###.|#.#.#|"},
        {"--dy up",
         {QStringLiteral("--from"), path(QStringLiteral("donor.aaf")), QStringLiteral("--chars"),
          QStringLiteral("Ж"), QStringLiteral("--encoding"), Cp1251, QStringLiteral("--dy"),
          QStringLiteral("-1")},
         {U'Ж'},
         "#.#.#|.###.|#.#.#|.....|"},
        {"--dy down",
         {QStringLiteral("--from"), path(QStringLiteral("donor.aaf")), QStringLiteral("--chars"),
          QStringLiteral("Ж"), QStringLiteral("--encoding"), Cp1251, QStringLiteral("--dy"),
          QStringLiteral("1")},
         {U'Ж'},
         "#.#.#|.###.|"},
        {"TrueType",
         {QStringLiteral("--from"), dejavu, QStringLiteral("--chars"), QStringLiteral("Ж"),
          QStringLiteral("--encoding"), Cp1251, QStringLiteral("--size"), QStringLiteral("12")},
         {U'Ж'},
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TRun run = RunTool(QStringList{QStringLiteral("merge"), basePath, QStringLiteral("-o"),
                                       path(QStringLiteral("out.aaf")), QStringLiteral("--json")} +
                           c.args);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        const QJsonArray copied = Json(run)[QStringLiteral("copied")].toArray();
        ASSERT_EQ(copied.size(), qsizetype(c.copied.size())) << run.Out.toStdString();
        for (std::size_t i = 0; i < c.copied.size(); ++i)
            EXPECT_EQ(copied[qsizetype(i)][QStringLiteral("code")].toInt(), code(c.copied[i]));
        auto out = load(QStringLiteral("out.aaf"));
        if (c.zhe)
            EXPECT_EQ(Rows(*out, code(U'Ж')), c.zhe);
        // The base keeps its spacing and every glyph not listed.
        EXPECT_EQ(out->HGap, 1);
        EXPECT_EQ(out->SpaceWidth, 3);
        EXPECT_EQ(Rows(*out, code(U'И')), Rows(*base, code(U'И')));
    }

    // From TrueType the glyph is the one from-ttf renders at that size, in the
    // base's look: one bit at its one level.
    ASSERT_EQ(RunTool({QStringLiteral("from-ttf"), dejavu, QStringLiteral("-o"),
                       path(QStringLiteral("ttf.aaf")), QStringLiteral("--size"),
                       QStringLiteral("12"), QStringLiteral("--encoding"), Cp1251,
                       QStringLiteral("--levels"), QStringLiteral("9"), QStringLiteral("--mono")})
                  .Status,
              0);
    auto rendered = load(QStringLiteral("ttf.aaf"));
    auto merged = load(QStringLiteral("out.aaf"));
    EXPECT_EQ(Rows(*merged, code(U'Ж')), Rows(*rendered, code(U'Ж')));
}

// The first half merges into a FON base and asks for one glyph the donor has and one it lacks. The
// second half goes through command lines that must be refused, each with its own status and hint
// and with no output file.
TEST_F(Language, MergeReportsEmptyDonorGlyphsAndKeepsFon)
{
    const TEncoding encoding(Cp1251);
    auto base = LetterFont(encoding);
    ASSERT_TRUE(SaveFon(path(QStringLiteral("base.fon")), *base, 1));
    auto donor = DonorFont();
    save(QStringLiteral("donor.aaf"), *donor);
    TRun run = RunTool(
        {QStringLiteral("merge"), path(QStringLiteral("base.fon")), QStringLiteral("--from"),
         path(QStringLiteral("donor.aaf")), QStringLiteral("--chars"), QStringLiteral("ЖЙ"),
         QStringLiteral("--encoding"), Cp1251, QStringLiteral("-o"), path(QStringLiteral("out"))});
    // An empty donor glyph is reported but is not an error: Ж is copied, Й is named with its code
    // 201, and the status stays 0.
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("empty in the donor, not copied (1): 201 Й")))
        << run.Out.toStdString();
    // A FON base is written back as FON.
    auto out = NewFont();
    // The output name has no extension, so the format can only have come from the base. LoadFon
    // reads FON alone, so an AAF written here would fail the check.
    EXPECT_EQ(LoadFon(path(QStringLiteral("out")), *out, 9), TLoadResult::Loaded);
    EXPECT_FALSE(GlyphIsBlank(*out, code(U'Ж')));

    // The second case leaves out --encoding, so Ж is looked up in the default page, which lacks
    // it, and the message points to the missing option. In the last case the range runs backwards
    // and is refused, not swapped or taken as empty.
    const struct
    {
        const char *name;
        QStringList args;
        // Wrong usage gives 2 and a file that is not a font gives 4. Elsewhere in these tests 1
        // means that diff found differences, 3 that an input is not there and 6 that an output
        // cannot be written.
        int status;
        const char *message;
    } errors[] = {
        {"no size for an outline font",
         {QStringLiteral("--from"), QStringLiteral(DEJAVU_PATH), QStringLiteral("--chars"),
          QStringLiteral("Ж"), QStringLiteral("--encoding"), Cp1251},
         2,
         "give --size PX or --match-height"},
        {"a character the code page lacks",
         {QStringLiteral("--from"), path(QStringLiteral("donor.aaf")), QStringLiteral("--chars"),
          QStringLiteral("Ж")},
         2,
         "give --encoding"},
        {"a donor that is no font",
         {QStringLiteral("--from"), path(QStringLiteral("text.txt")), QStringLiteral("--codes"),
          QStringLiteral("65")},
         4,
         "is neither an AAF nor a FON font"},
        {"--match-height with an AAF donor",
         {QStringLiteral("--from"), path(QStringLiteral("donor.aaf")), QStringLiteral("--codes"),
          QStringLiteral("65"), QStringLiteral("--match-height")},
         2,
         "--match-height needs an outline"},
        {"a bad range",
         {QStringLiteral("--from"), path(QStringLiteral("donor.aaf")), QStringLiteral("--codes"),
          QStringLiteral("200-100")},
         2,
         "not a range"},
    };
    // The table above holds only the path of this file. It has to be written before the loop runs,
    // or the third case would meet a missing file in place of one that is no font.
    QFile text(path(QStringLiteral("text.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello, this is no font at all\n");
    text.close();
    for (const auto &e : errors) {
        SCOPED_TRACE(e.name);
        run = RunTool(QStringList{QStringLiteral("merge"), path(QStringLiteral("base.fon")),
                                  QStringLiteral("-o"), path(QStringLiteral("bad.aaf"))} +
                      e.args);
        EXPECT_EQ(run.Status, e.status);
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(e.message))) << run.Err.toStdString();
        // All cases aim at the same name, which no case may create. A file left by one of them
        // would also fail those after it.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("bad.aaf"))));
    }
}

// Checks --match-height on a base whose only glyph is H. The tool has to find the size at which
// the outline's capitals are as high as that H, and then place the new glyphs on the same
// baseline. E is not in the base, so its position can only come from H.
TEST_F(Language, MergeMatchesTheCapitalHeightAndBaseline)
{
    // A capital H 9 rows high, standing 3 rows above the bottom line.
    auto base = NewFont();
    // Nine inked rows and three empty ones, 12 in all. The empty rows put the baseline above the
    // bottom line, as in a font that leaves space for descenders.
    Draw(*base, 'H',
         {"#...#", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "#...#", ".....",
          ".....", "....."});
    save(QStringLiteral("base.aaf"), *base);
    TRun run =
        RunTool({QStringLiteral("merge"), path(QStringLiteral("base.aaf")),
                 QStringLiteral("--from"), QStringLiteral(DEJAVU_PATH), QStringLiteral("--chars"),
                 QStringLiteral("HE"), QStringLiteral("--match-height"), QStringLiteral("-o"),
                 path(QStringLiteral("out.aaf")), QStringLiteral("--json")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    auto out = load(QStringLiteral("out.aaf"));
    for (const char ch : {'H', 'E'}) {
        const TInkBox ink = InkBox(GlyphOf(*out, uint8_t(ch)));
        // One row of tolerance, because an outline drawn in whole pixels may come out a row higher
        // or lower than asked. The baseline check below has none: exactly 3 rows must stay free.
        EXPECT_NEAR(ink.Height(), 9, 1) << ch;
        EXPECT_EQ(RowsBelowInk(GlyphOf(*out, uint8_t(ch))), 3) << ch;
    }
    // The pixel size of an outline font covers more than its capitals, so capitals 9 rows high
    // need a size above 9. A report of 9 or less would mean that the capital height had been used
    // as the size.
    EXPECT_GE(Json(run)[QStringLiteral("size")].toInt(), 10);
}

// Composes accented letters in an AAF and a FON in one run, with the diaeresis taken from a third
// font, and then fills in the missing letters of a language in a single font. The outcomes are
// compared letter by letter, as some of them cannot be composed and must say why.
TEST_F(Language, ComposeSeveralFontsIntoAFolder)
{
    const TEncoding encoding(Cp1251);
    auto first = LetterFont(encoding);
    save(QStringLiteral("font1.aaf"), *first);
    auto second = LetterFont(encoding);
    // The second font has no ё to take a diaeresis from.
    SetGlyph(*second, code(U'ё'), TGlyphClip{});
    ASSERT_TRUE(SaveFon(path(QStringLiteral("font2.fon")), *second, 1));
    // A diaeresis alone, in a font of marks.
    auto marks = NewFont();
    // The glyph at code 1 has an empty row above its two dots. That row does not reach the
    // composed letter, whose top row is the dots themselves.
    Draw(*marks, 1, {"....", "#..#"});
    save(QStringLiteral("marks.aaf"), *marks);
    // The value of --mark-from reads as the mark, an equals sign, the font's path, a colon and the
    // glyph's code in that font, here 1. The out folder is not made by the test, so the tool has
    // to create it.
    TRun run =
        RunTool({QStringLiteral("compose"), path(QStringLiteral("font1.aaf")),
                 path(QStringLiteral("font2.fon")), QStringLiteral("--encoding"), Cp1251,
                 QStringLiteral("--chars"), QStringLiteral("ЁЇЙłЎ"), QStringLiteral("--mark-from"),
                 QStringLiteral("¨=") + path(QStringLiteral("marks.aaf")) + QStringLiteral(":1"),
                 QStringLiteral("-o"), path(QStringLiteral("out")), QStringLiteral("--json")});
    // Letters that cannot be composed do not make the run fail: ł and Ў are reported as such and
    // the status is still 0.
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // Е is 6 rows high, and the mark with an empty row under it adds 2. The 8 rows of Ё are more
    // than the fonts had before, so the line height grows, and this is said on standard error to
    // keep the JSON on standard output whole.
    EXPECT_TRUE(run.Err.contains(QStringLiteral("the maximum height grows")))
        << run.Err.toStdString();
    const QJsonArray fonts = Json(run)[QStringLiteral("fonts")].toArray();
    ASSERT_EQ(fonts.size(), 2);
    // Both fonts must give the same outcomes although the second has no ё: the mark from marks.aaf
    // serves both. The letters come in the order of --chars.
    for (const QJsonValue &f : fonts) {
        QStringList outcomes;
        for (const QJsonValue &l : f[QStringLiteral("letters")].toArray())
            outcomes << l[QStringLiteral("letter")].toString() + QLatin1Char(':') +
                            l[QStringLiteral("outcome")].toString();
        // The two failures differ. ł is absent from cp1251, so there is no code to put it at,
        // while Ў has a code but the letter under its breve is not drawn in these fonts.
        EXPECT_EQ(outcomes.join(QLatin1Char(' ')),
                  QStringLiteral("Ё:composed Ї:composed Й:composed ł:not_in_code_page "
                                 "Ў:base_missing"));
    }
    // In a folder each output takes the file name of its input.
    auto composed = load(QStringLiteral("out/font1.aaf"));
    // The first row is the mark, the second the gap, and the last 6 are Е as drawn. The mark is 4
    // columns wide like Е, so the glyph keeps its width.
    EXPECT_EQ(Rows(*composed, code(U'Ё')), "#..#|....|####|#...|###.|#...|#...|####|");
    auto fromFon = NewFont();
    ASSERT_EQ(LoadFon(path(QStringLiteral("out/font2.fon")), *fromFon, 9), TLoadResult::Loaded);
    EXPECT_FALSE(GlyphIsBlank(*fromFon, code(U'Ё')));

    // --missing takes a language's letters; a letter with no decomposition is to draw by hand.
    auto polish = LetterFont(TEncoding(QStringLiteral("cp1250")));
    save(QStringLiteral("pl-in.aaf"), *polish);
    run = RunTool({QStringLiteral("compose"), path(QStringLiteral("pl-in.aaf")),
                   QStringLiteral("--encoding"), QStringLiteral("cp1250"),
                   QStringLiteral("--missing"), QStringLiteral("pl"), QStringLiteral("-o"),
                   path(QStringLiteral("pl.aaf"))});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // Unicode gives ł no decomposition into a letter and a combining mark, as its stroke is part
    // of the letter. ś does decompose, into s and an acute, and is composed in the same run.
    EXPECT_TRUE(run.Out.contains(QStringLiteral("ł (179): no decomposition: draw by hand")))
        << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("ś (156): composed"))) << run.Out.toStdString();
    // Two inputs with a font file after -o are refused as wrong usage, since both results would go
    // to one name.
    run = RunTool({QStringLiteral("compose"), path(QStringLiteral("font1.aaf")),
                   path(QStringLiteral("font2.fon")), QStringLiteral("--chars"),
                   QStringLiteral("Ё"), QStringLiteral("-o"), path(QStringLiteral("one.aaf"))});
    EXPECT_EQ(run.Status, 2);
}

// Merges one donor into two bases at a time. First an AAF donor is copied as it is, then an
// outline is fitted to each base on its own, and last come the destinations that cannot hold
// several fonts. The first two runs write to the same folder, so the second replaces the files of
// the first.
TEST_F(Language, MergeSeveralBasesIntoAFolder)
{
    const TEncoding encoding(Cp1251);
    // Two bases whose capitals differ in height: 9 and 6 rows, both on the bottom line.
    auto tall = LetterFont(encoding);
    // H replaces the letter that --match-height measures, so the two bases ask for different sizes
    // of the same outline.
    Draw(*tall, 'H',
         {"#...#", "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "#...#"});
    save(QStringLiteral("tall.aaf"), *tall);
    auto small = LetterFont(encoding);
    Draw(*small, 'H', {"#..#", "#..#", "####", "#..#", "#..#", "#..#"});
    ASSERT_TRUE(SaveFon(path(QStringLiteral("small.fon")), *small, 1));
    auto donor = DonorFont();
    save(QStringLiteral("donor.aaf"), *donor);
    const QStringList bases{path(QStringLiteral("tall.aaf")), path(QStringLiteral("small.fon"))};
    const QString out = path(QStringLiteral("out"));
    const QString tallOut = QDir(out).filePath(QStringLiteral("tall.aaf"));
    const QString smallOut = QDir(out).filePath(QStringLiteral("small.fon"));

    // Text and JSON: one block (one object) per base, in the order given.
    TRun run =
        RunTool(QStringList{QStringLiteral("merge")} + bases +
                QStringList{QStringLiteral("--from"), path(QStringLiteral("donor.aaf")),
                            QStringLiteral("--chars"), QStringLiteral("ЖЙ"),
                            QStringLiteral("--encoding"), Cp1251, QStringLiteral("-o"), out});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // The whole text is compared, so order, wording and line ends all count. Each block repeats
    // the empty glyphs, as they are reported for each base. The size is 5x3 for small.fon too: it
    // is that of the glyph copied, although a FON stores it line high. The four-argument form of
    // arg fills all places in one pass, so a percent sign in a path does no harm.
    EXPECT_EQ(run.Out, QStringLiteral("%1 -> %2: 1 glyph copied from donor.aaf (AAF)\n"
                                      "  198 Ж: 5x3\n"
                                      "empty in the donor, not copied (1): 201 Й\n"
                                      "%3 -> %4: 1 glyph copied from donor.aaf (AAF)\n"
                                      "  198 Ж: 5x3\n"
                                      "empty in the donor, not copied (1): 201 Й\n")
                           .arg(bases[0], tallOut, bases[1], smallOut));
    auto tallMerged = load(QStringLiteral("out/tall.aaf"));
    // The donor's Ж arrives unscaled and with no rows added, as an AAF can hold glyphs of
    // different heights.
    EXPECT_EQ(Rows(*tallMerged, code(U'Ж')), "#.#.#|.###.|#.#.#|");
    // Each base keeps its format.
    auto smallMerged = NewFont();
    ASSERT_EQ(LoadFon(smallOut, *smallMerged, 9), TLoadResult::Loaded);
    EXPECT_FALSE(GlyphIsBlank(*smallMerged, code(U'Ж')));

    // An outline donor is rendered for each base: its capital height, from one
    // read of a pipe.
    run = RunTool(QStringList{QStringLiteral("merge")} + bases +
                      QStringList{QStringLiteral("--from"), QStringLiteral("/dev/stdin"),
                                  QStringLiteral("--chars"), QStringLiteral("E"),
                                  QStringLiteral("--match-height"), QStringLiteral("-o"), out,
                                  QStringLiteral("--json")},
                  {}, [](QProcess &p) {
                      QFile face(QStringLiteral(DEJAVU_PATH));
                      ASSERT_TRUE(face.open(QIODevice::ReadOnly));
                      p.write(face.readAll());
                      // Closing the channel is what gives the tool the end of its input. Without
                      // it a read to the end of standard input would go on waiting.
                      p.closeWriteChannel();
                  });
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QJsonArray fonts = Json(run)[QStringLiteral("fonts")].toArray();
    ASSERT_EQ(fonts.size(), 2) << run.Out.toStdString();
    EXPECT_EQ(fonts[0][QStringLiteral("base")].toString(), bases[0]);
    EXPECT_EQ(fonts[0][QStringLiteral("output")].toString(), tallOut);
    EXPECT_EQ(fonts[1][QStringLiteral("output")].toString(), smallOut);
    // The capitals are 9 and 6 rows high, so the first base needs the larger size. Equal sizes
    // would mean that one rendering had served both.
    EXPECT_GT(fonts[0][QStringLiteral("size")].toInt(), fonts[1][QStringLiteral("size")].toInt());
    tallMerged = load(QStringLiteral("out/tall.aaf"));
    // Only the ink is measured, so the empty rows around a FON's line-high glyph do not affect the
    // comparison below.
    EXPECT_NEAR(InkBox(GlyphOf(*tallMerged, 'E')).Height(), 9, 1);
    ASSERT_EQ(LoadFon(smallOut, *smallMerged, 9), TLoadResult::Loaded);
    EXPECT_NEAR(InkBox(GlyphOf(*smallMerged, 'E')).Height(), 6, 1);

    // Where several bases cannot go; nothing is written.
    QDir(out).removeRecursively();
    // The third case names one input twice. Both results would be out/tall.aaf, and the second
    // would overwrite the first, so the tool refuses before it writes either.
    const struct
    {
        const char *name;
        QStringList args;
        const char *said;
    } errors[] = {
        {"a font file", bases + QStringList{QStringLiteral("-o"), path(QStringLiteral("x.aaf"))},
         "several fonts need -o DIR: %1 is not a folder"},
        {"standard output", bases + QStringList{QStringLiteral("-o"), QStringLiteral("-")},
         "several fonts need -o DIR, not standard output"},
        {"one name twice", QStringList{bases[0], bases[0], QStringLiteral("-o"), out},
         "two inputs are named tall.aaf"},
    };
    for (const auto &e : errors) {
        SCOPED_TRACE(e.name);
        run = RunTool(QStringList{QStringLiteral("merge"), QStringLiteral("--from"),
                                  path(QStringLiteral("donor.aaf")), QStringLiteral("--codes"),
                                  QStringLiteral("65")} +
                      e.args);
        EXPECT_EQ(run.Status, 2);
        // Only the first message has a place for the path; for the others arg returns the text
        // unchanged.
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(e.said).arg(path(QStringLiteral("x.aaf")))))
            << run.Err.toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.aaf"))));
        EXPECT_FALSE(QFile::exists(QDir(out).filePath(QStringLiteral("tall.aaf"))));
    }
}

// Operations on one glyph are applied from left to right, and the cases pair them so that another
// order would give other rows. A shift keeps the glyph's size and loses what it pushes over the
// edge.
TEST_F(Language, EditAppliesOperationsInTheirOrder)
{
    auto font = NewFont();
    font->HGap = 2;
    // No row or column of this glyph is like another, and it has two levels of ink: the plus sign
    // is 5 and the hash 9. Any flip, shift or change of levels therefore shows in the rows.
    Draw(*font, 65, {"#..", "+#.", "..."});
    Draw(*font, 66, {"##"});
    save(QStringLiteral("in.aaf"), *font);
    // A shift without a number moves by 1. Shift and then flip turns the middle row from +#. into
    // .+# and then #+. with no ink lost; flip and then shift turns it into .#+ and then ..# and
    // loses the 5. Clearing keeps the size of 3x3, while trimming cuts it to the ink, 2x2. A
    // question mark in the rows stands for a level that has no sign of its own, such as 7.
    const struct
    {
        QStringList operations;
        const char *a; // the rows of 65 after them
        // --codes selects 65 alone, so 66 changes only as the target of a --copy. The target need
        // not be among the selected codes.
        const char *b; // of 66
    } cases[] = {
        {{QStringLiteral("--shift"), QStringLiteral("right:2")}, "..#|..+|...|", "##|"},
        {{QStringLiteral("--shift"), QStringLiteral("right"), QStringLiteral("--flip"),
          QStringLiteral("h")},
         ".#.|#+.|...|",
         "##|"},
        {{QStringLiteral("--flip"), QStringLiteral("h"), QStringLiteral("--shift"),
          QStringLiteral("right")},
         "...|..#|...|",
         "##|"},
        {{QStringLiteral("--flip"), QStringLiteral("v"), QStringLiteral("--trim")},
         "+#|#.|",
         "##|"},
        {{QStringLiteral("--clear")}, "...|...|...|", "##|"},
        {{QStringLiteral("--grow-top"), QStringLiteral("2")}, "...|...|#..|+#.|...|", "##|"},
        {{QStringLiteral("--shrink-top"), QStringLiteral("1")}, "+#.|...|", "##|"},
        {{QStringLiteral("--levels"), QStringLiteral("9=7,5=9")}, "?..|#?.|...|", "##|"},
        // A level mapped to 0 is erased.
        {{QStringLiteral("--levels"), QStringLiteral("9=0")}, "...|+..|...|", "##|"},
        // A copy takes the glyph as the operations before it left it.
        {{QStringLiteral("--shift"), QStringLiteral("down"), QStringLiteral("--copy"),
          QStringLiteral("65:B")},
         "...|#..|+#.|",
         "...|#..|+#.|"},
        {{QStringLiteral("--copy"), QStringLiteral("66:65"), QStringLiteral("--shift"),
          QStringLiteral("up")},
         "..|",
         "##|"},
    };
    // Each case starts again from in.aaf, so no result builds on the one before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.operations.join(QLatin1Char(' ')).toStdString());
        TRun run = RunTool(QStringList{QStringLiteral("edit"), path(QStringLiteral("in.aaf")),
                                       QStringLiteral("--codes"), QStringLiteral("65"),
                                       QStringLiteral("-o"), path(QStringLiteral("out.aaf"))} +
                           c.operations);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        auto out = load(QStringLiteral("out.aaf"));
        EXPECT_EQ(Rows(*out, 65), c.a);
        EXPECT_EQ(Rows(*out, 66), c.b);
        EXPECT_EQ(out->HGap, 2);
    }
    // In turn: an unknown direction, an unknown axis, a level with nothing to map it to, a
    // negative count, and no operation at all. The last must fail too, as an edit that changes
    // nothing is taken as a mistake.
    for (const QStringList &bad :
         {QStringList{QStringLiteral("--shift"), QStringLiteral("sideways")},
          QStringList{QStringLiteral("--flip"), QStringLiteral("x")},
          QStringList{QStringLiteral("--levels"), QStringLiteral("9")},
          QStringList{QStringLiteral("--grow-top"), QStringLiteral("-1")}, QStringList{}}) {
        SCOPED_TRACE(bad.join(QLatin1Char(' ')).toStdString());
        TRun run = RunTool(QStringList{QStringLiteral("edit"), path(QStringLiteral("in.aaf")),
                                       QStringLiteral("--codes"), QStringLiteral("65"),
                                       QStringLiteral("-o"), path(QStringLiteral("bad.aaf"))} +
                           bad);
        EXPECT_EQ(run.Status, 2);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("bad.aaf"))));
    }
}

// The status follows the usual one for comparing files: 0 for equal, 1 for different and a higher
// number for trouble. That lets a script tell a difference from a failed run.
TEST_F(Language, DiffStatusReportAndPicture)
{
    auto a = ExampleFont();
    save(QStringLiteral("a.aaf"), *a);
    // The same font as FON and back is equal in content only where levels agree.
    TRun run = RunTool(
        {QStringLiteral("diff"), path(QStringLiteral("a.aaf")), path(QStringLiteral("a.aaf"))});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, QStringLiteral("the fonts are equal\n"));
    auto b = ExampleFont();
    // Three changes, each of another kind: a spacing value, a pixel erased from a glyph both fonts
    // have, and a glyph that only the second font has. Pixels are indexed by code, column and row,
    // with row 0 at the top.
    b->VGap = 4;
    b->Pixels[65][1][2] = 0;
    Draw(*b, 66, {"#"});
    save(QStringLiteral("b.aaf"), *b);
    run = RunTool({QStringLiteral("diff"), path(QStringLiteral("a.aaf")),
                   path(QStringLiteral("b.aaf")), QStringLiteral("-o"),
                   path(QStringLiteral("d.png"))});
    EXPECT_EQ(run.Status, 1);
    // The counts of pixels follow from the changes: A loses one, and B goes from nothing to a
    // single pixel, so its size is 0x0 on the left.
    EXPECT_EQ(run.Out, QStringLiteral("vgap: 2 -> 4\n"
                                      "code 65 A: 2x3 -> 2x3, 1 pixel differ\n"
                                      "code 66 B: 0x0 -> 1x1, 1 pixel differ\n"
                                      "1 spacing value and 2 glyphs differ\n"));
    const QImage picture(path(QStringLiteral("d.png")));
    ASSERT_FALSE(picture.isNull());
    // There are 3 cells across and one row of cells for each of the 2 glyphs that differ. A cell
    // is 32 pixels and a border of 1 on each side, 34, drawn at the default scale of 4, which
    // makes 408 x 272.
    EXPECT_EQ(picture.size(), QSize(3 * 34 * 4, 2 * 34 * 4));
    // The differing pixel of A (column 1, bottom row) is red in A's cell.
    const QRgb marked = picture.pixel((1 + 1) * 4 + 1, (1 + 31) * 4 + 1);
    EXPECT_EQ(qRed(marked), 255);
    // White has a red part of 255 as well. The limit on green is what tells the mark from a light
    // background.
    EXPECT_LT(qGreen(marked), 200);

    run = RunTool({QStringLiteral("diff"), path(QStringLiteral("a.aaf")),
                   path(QStringLiteral("b.aaf")), QStringLiteral("--json")});
    EXPECT_EQ(run.Status, 1);
    // A report without this field would also read as false. The count of glyphs checked next shows
    // that the report was really there.
    EXPECT_FALSE(Json(run)[QStringLiteral("equal")].toBool());
    EXPECT_EQ(Json(run)[QStringLiteral("glyphs")].toArray().size(), 2);
    run = RunTool(
        {QStringLiteral("diff"), path(QStringLiteral("a.aaf")), path(QStringLiteral("none.aaf"))});
    EXPECT_EQ(run.Status, 3);
}

// Builds three game folders that keep their fonts in different places and asks each time which
// fonts were found, in which order, and which letters each one has. Upper and lower case are mixed
// in the names, as the tool has to find them on a file system that tells the two apart.
TEST_F(Language, CoverageOfAGameFolderLaidOutThreeWays)
{
    const TEncoding encoding(Cp1251);
    auto latin = NewFont();
    Draw(*latin, 'A', {"#"});
    auto cyrillic = LetterFont(encoding);
    // Code 149 is where the game takes its list bullet from. Drawing it here and not in the Latin
    // font leaves exactly one font to warn about.
    Draw(*cyrillic, 149, {"#"});
    const struct
    {
        const char *name;
        // The third layout has one file more than is expected back. x.aaf holds a proper font, but
        // its name is not the word font with a number, so it must not be listed.
        std::vector<const char *> files; // relative paths, in the order listed
    } layouts[] = {
        {"the game folder", {"FONT0.AAF", "font1.FON"}},
        {"text/language", {"Font0.aaf", "TEXT/Ukrainian/font1.aaf"}},
        {"fonts/language", {"font0.aaf", "Fonts/UKRAINIAN/FONT3.FON", "Fonts/UKRAINIAN/x.aaf"}},
    };
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.name);
        QTemporaryDir game;
        for (const char *file : layout.files) {
            const QString name = game.filePath(QString::fromUtf8(file));
            QDir().mkpath(QFileInfo(name).path());
            const bool fon = name.endsWith(QStringLiteral("FON"), Qt::CaseInsensitive);
            // A 0 in the path picks the Latin font, and all others get the Cyrillic one. A new
            // file in a layout needs its name chosen with this in mind, as a folder name with a 0
            // counts too.
            TAafFont &font = std::string(file).find('0') != std::string::npos ? *latin : *cyrillic;
            ASSERT_TRUE(fon ? SaveFon(name, font, 1) : SaveFont(name, font));
        }
        TRun run = RunTool({QStringLiteral("coverage"), QStringLiteral("--game"), game.path(),
                            QStringLiteral("--language"), QStringLiteral("uk"),
                            QStringLiteral("--language"), QStringLiteral("ru"),
                            QStringLiteral("--encoding"), Cp1251, QStringLiteral("--json")});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        const QJsonObject o = Json(run);
        QStringList fonts;
        for (const QJsonValue &f : o[QStringLiteral("fonts")].toArray())
            fonts << f.toString();
        QStringList expected;
        // Takes the first two files of each layout, which leaves out x.aaf in the third.
        for (std::size_t i = 0; i < 2; ++i)
            expected << QString::fromUtf8(layout.files[i]);
        EXPECT_EQ(fonts, expected);
        const QJsonArray languages = o[QStringLiteral("languages")].toArray();
        ASSERT_EQ(languages.size(), 2);
        // Languages are reported in the order of the --language options, so uk is at 0 and ru at
        // 1.
        EXPECT_EQ(languages[1][QStringLiteral("language")].toString(), QStringLiteral("ru"));
        // Е is present in the Cyrillic font only; Ё in neither.
        QMap<QString, QStringList> states;
        for (const QJsonValue &l : languages[0][QStringLiteral("letters")].toArray()) {
            QStringList s;
            for (const QJsonValue &v : l[QStringLiteral("fonts")].toArray())
                s << v.toString();
            // The states stand in the order of the fonts, so the first belongs to the Latin font
            // and the second to the Cyrillic one.
            states[l[QStringLiteral("letter")].toString()] = s;
        }
        EXPECT_EQ(states[QStringLiteral("Е")],
                  QStringList({QStringLiteral("empty"), QStringLiteral("present")}));
        // ґ belongs to the Ukrainian alphabet and has a code in cp1251, but neither font has it
        // drawn. It must be listed as empty in both and not be left out.
        EXPECT_EQ(states[QStringLiteral("ґ")],
                  QStringList({QStringLiteral("empty"), QStringLiteral("empty")}));
        // The Latin font has no bullet at 149; the Cyrillic one has.
        const QJsonArray warnings = o[QStringLiteral("warnings")].toArray();
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].toString().contains(QStringLiteral("code 149")));
    }

    // cp866 puts Х at 149, where the game draws its bullet.
    save(QStringLiteral("one.aaf"), *cyrillic);
    TRun run = RunTool({QStringLiteral("coverage"), path(QStringLiteral("one.aaf")),
                        QStringLiteral("--language"), QStringLiteral("ru"),
                        QStringLiteral("--encoding"), QStringLiteral("cp866")});
    // A letter on the bullet's code is a warning and not an error, so the status stays 0.
    EXPECT_EQ(run.Status, 0);
    EXPECT_TRUE(
        run.Out.contains(QStringLiteral("warning: ru: the letter Х sits at code 149 in cp866")))
        << run.Out.toStdString();
    // This folder was never created, so the run must fail as for a missing file, not report a game
    // without fonts.
    run = RunTool({QStringLiteral("coverage"), QStringLiteral("--game"),
                   path(QStringLiteral("empty")), QStringLiteral("--language"),
                   QStringLiteral("uk")});
    EXPECT_EQ(run.Status, 3);
}

// Checks the wording itself: messages that name the command just once, and counts of one that take
// the singular.
TEST_F(Language, MessagesNameTheCommandOnceAndCountInWords)
{
    auto a = ExampleFont();
    save(QStringLiteral("a.aaf"), *a);
    auto b = ExampleFont();
    // One spacing value and one pixel, so that both counts in the last line of the diff are 1.
    b->HGap = 3;
    b->Pixels[65][0][0] = 4;
    save(QStringLiteral("b.aaf"), *b);
    const QString out = path(QStringLiteral("out.aaf"));
    const struct
    {
        const char *name;
        QStringList args;
        int status;
        // Refusals are said on standard error and results on standard output. A message sent to
        // the wrong stream fails the case.
        bool onErr;
        // The options of edit in the third case bring values with them, 65 and the output path,
        // and these must not be counted as its missing argument.
        const char *said; // a line said in full
    } cases[] = {
        {"one argument missing",
         {QStringLiteral("merge")},
         2,
         true,
         "aaftool: merge needs at least 1 argument; see --help"},
        {"two arguments",
         {QStringLiteral("diff"), path(QStringLiteral("a.aaf"))},
         2,
         true,
         "aaftool: diff needs 2 arguments; see --help"},
        {"at least one",
         {QStringLiteral("edit"), QStringLiteral("--codes"), QStringLiteral("65"),
          QStringLiteral("--clear"), QStringLiteral("-o"), out},
         2,
         true,
         "aaftool: edit needs at least 1 argument; see --help"},
        {"one glyph changed",
         {QStringLiteral("edit"), path(QStringLiteral("a.aaf")), QStringLiteral("--codes"),
          QStringLiteral("65"), QStringLiteral("--clear"), QStringLiteral("-o"), out},
         0,
         false,
         "1 glyph changed: 65"},
        {"one glyph copied",
         {QStringLiteral("merge"), path(QStringLiteral("a.aaf")), QStringLiteral("--from"),
          path(QStringLiteral("b.aaf")), QStringLiteral("--codes"), QStringLiteral("65"),
          QStringLiteral("-o"), out},
         0,
         false,
         "1 glyph copied from b.aaf (AAF)"},
        {"one of each differs",
         {QStringLiteral("diff"), path(QStringLiteral("a.aaf")), path(QStringLiteral("b.aaf"))},
         1,
         false,
         "1 spacing value and 1 glyph differ"},
        {"one pixel differs",
         {QStringLiteral("diff"), path(QStringLiteral("a.aaf")), path(QStringLiteral("b.aaf"))},
         1,
         false,
         "code 65 A: 2x3 -> 2x3, 1 pixel differ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = RunTool(c.args);
        EXPECT_EQ(run.Status, c.status) << run.Err.toStdString();
        const QString said = c.onErr ? run.Err : run.Out;
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
    }
}

// Runs the same compose twice. Three of the four letters are drawn already, and without --verbose
// they shrink to one line with their count. With it they are listed one by one in the order of
// --chars, and the count is gone.
TEST_F(Language, ComposeCountsTheLettersPresentUnlessVerbose)
{
    auto font = LetterFont(TEncoding(Cp1251));
    save(QStringLiteral("in.aaf"), *font);
    const struct
    {
        bool verbose;
        // Ё is said to be 2 rows higher than Е: one for the dots taken from ё and one for the gap
        // beneath them.
        QStringList lines; // every line of the report after the first
    } cases[] = {
        {false,
         {QStringLiteral("  Ё (168): composed: Е + U+0308 (the mark from ё), 2 rows higher than Е"),
          QStringLiteral("  3 letters present already (--verbose lists them)")}},
        {true,
         {QStringLiteral("  Е (197): present already"),
          QStringLiteral("  е (229): present already"),
          QStringLiteral("  Ё (168): composed: Е + U+0308 (the mark from ё), 2 rows higher than Е"),
          QStringLiteral("  ё (184): present already")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.verbose);
        QStringList args{QStringLiteral("compose"),    path(QStringLiteral("in.aaf")),
                         QStringLiteral("--encoding"), Cp1251,
                         QStringLiteral("--chars"),    QStringLiteral("ЕеЁё"),
                         QStringLiteral("-o"),         path(QStringLiteral("out.aaf"))};
        if (c.verbose)
            args << QStringLiteral("--verbose");
        const TRun run = RunTool(args);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        QStringList lines = run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        // The first line holds paths in the temporary folder, so only its end is compared. Taking
        // it out here leaves the list that must match the expected lines exactly.
        EXPECT_TRUE(lines.takeFirst().endsWith(QStringLiteral(": 1 composed")));
        EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(),
                  c.lines.join(QLatin1Char('\n')).toStdString());
    }
}

// Changes a single byte of a saved font outside the part that a loaded font keeps in memory. A
// diff that compared only loaded glyphs would call the two files equal.
TEST_F(Language, DiffComparesEveryRowAndColumnTheFilesHold)
{
    // A glyph 3 wide and 40 high, and one 40 wide and 2 high: the file holds
    // rows and columns beyond the 32 x 32 block the model keeps.
    auto font = NewFont();
    // Sizes and pixels are set by hand, as Draw would need every row written out. The maximum
    // height is then worked out anew, so that the saved header agrees with a glyph of 40 rows.
    font->Widths[65] = 3;
    font->Heights[65] = 40;
    // One pixel of ink in each glyph, at column 0 of row 20 and at column 3 of row 1. Neither lies
    // where a case changes the file, so each case adds exactly one pixel.
    font->Pixels[65][0][20] = 9;
    font->Widths[66] = 40;
    font->Heights[66] = 2;
    font->Pixels[66][3][1] = 9;
    RecomputeMaxHeight(*font);
    const QString a = save(QStringLiteral("a.aaf"), *font);
    const std::vector<uint8_t> bytes = ReadFile(a);
    // The file holds the pixels after the header, glyph by glyph and row by row from the top, one
    // byte each. All codes below 65 are empty and take no bytes, so glyph 65 starts right after
    // the header and 66 follows its 3 * 40 = 120 bytes.
    const std::size_t glyph65 = AafHeaderSize, glyph66 = AafHeaderSize + 3 * 40;
    const struct
    {
        const char *name;
        // Start of the glyph plus row times width plus column. The second case is row 36, column 2
        // of a glyph 3 wide, so byte 36 * 3 + 2 = 110 of glyph 65.
        std::size_t at; // the byte of the file that b has inked
        const char *line;
        // Width and height are set apart: 3 x 40 gives 32 + 2 by 40 + 2, and 40 x 2 gives 40 + 2
        // by 32 + 2.
        QSize cell; // the glyph's larger side sets the cells' size, 32 at least, and a border
        // Two cell widths lead to the third cell, 1 more passes its border, and then comes the
        // pixel's own column. Glyphs stand on the bottom line, so the two rows of glyph 66 are
        // rows 30 and 31 of its cell, and its row 1 lies at 1 + 30 + 1 = 32.
        QPoint red; // the differing pixel in the picture's third cell, at scale 1
    } cases[] = {
        {"the top row of a tall glyph", glyph65 + 0 * 3 + 1,
         "code 65 A: 3x40 -> 3x40, 1 pixel differ", QSize(34, 42), QPoint(2 * 34 + 1 + 1, 1 + 0)},
        {"a row below the block", glyph65 + 36 * 3 + 2, "code 65 A: 3x40 -> 3x40, 1 pixel differ",
         QSize(34, 42), QPoint(2 * 34 + 1 + 2, 1 + 36)},
        {"a column right of the block", glyph66 + 1 * 40 + 35,
         "code 66 B: 40x2 -> 40x2, 1 pixel differ", QSize(42, 34),
         QPoint(2 * 42 + 1 + 35, 1 + 30 + 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> changed = bytes;
        changed[c.at] = 9;
        WriteFile(path(QStringLiteral("b.aaf")), changed);
        const TRun run = RunTool({QStringLiteral("diff"), a, path(QStringLiteral("b.aaf")),
                                  QStringLiteral("-o"), path(QStringLiteral("d.png")),
                                  QStringLiteral("--scale"), QStringLiteral("1")});
        EXPECT_EQ(run.Status, 1) << run.Out.toStdString();
        EXPECT_TRUE(run.Out.split(QLatin1Char('\n')).contains(QString::fromUtf8(c.line)))
            << run.Out.toStdString();
        // The picture shows the glyphs whole.
        const QImage picture(path(QStringLiteral("d.png")));
        // One row of cells, since only one glyph differs.
        ASSERT_EQ(picture.size(), QSize(3 * c.cell.width(), c.cell.height()));
        EXPECT_EQ(picture.pixel(c.red), qRgb(255, 0, 0));
        int red = 0;
        // Counts over the whole third cell. Together with the check above, this shows that the one
        // changed pixel is marked and nothing else is.
        for (int x = 2 * c.cell.width(); x < 3 * c.cell.width(); ++x)
            for (int y = 0; y < c.cell.height(); ++y)
                red += picture.pixel(x, y) == qRgb(255, 0, 0);
        EXPECT_EQ(red, 1);
    }
    const TRun same = RunTool({QStringLiteral("diff"), a, a});
    EXPECT_EQ(same.Status, 0);
    EXPECT_EQ(same.Out, QStringLiteral("the fonts are equal\n"));
}

// The size of the picture is worked out and checked before it is drawn, so a scale that is too
// large ends in a message and no file.
TEST_F(Language, DiffRefusesAPictureTooLarge)
{
    // Every glyph differs: 256 rows of 34-pixel cells.
    auto a = NewFont();
    auto b = NewFont();
    // The loop variable hides the fixture's code function here. All 256 glyphs have to differ, as
    // each adds a row of cells to the picture.
    for (int code = 0; code < 256; ++code)
        Draw(*b, uint8_t(code), {"#"});
    save(QStringLiteral("a.aaf"), *a);
    save(QStringLiteral("b.aaf"), *b);
    const struct
    {
        const char *scale;
        int status;
        // At scale 64 the sides are 3 * 34 * 64 = 6528 and 256 * 34 * 64 = 557056, over 3600
        // million pixels. At scale 2 they are 204 and 17408, about 3.6 million, and the picture is
        // drawn. Null marks the case that succeeds; its status is 1 because the fonts differ.
        const char *message;
    } cases[] = {
        {"64", 2,
         "the picture would be 6528 x 557056 pixels, more than the limit of 64000000 pixels"},
        {"2", 1, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        // Removed before each case, so that the file's presence tells about this run alone.
        QFile::remove(path(QStringLiteral("d.png")));
        const TRun run = RunTool({QStringLiteral("diff"), path(QStringLiteral("a.aaf")),
                                  path(QStringLiteral("b.aaf")), QStringLiteral("-o"),
                                  path(QStringLiteral("d.png")), QStringLiteral("--scale"),
                                  QString::fromLatin1(c.scale)});
        EXPECT_EQ(run.Status, c.status) << run.Err.toStdString();
        EXPECT_EQ(QFile::exists(path(QStringLiteral("d.png"))), c.message == nullptr);
        if (c.message)
            EXPECT_EQ(run.Err, QStringLiteral("aaftool: ") + QString::fromUtf8(c.message) +
                                   QLatin1Char('\n'));
        else
            EXPECT_EQ(QImage(path(QStringLiteral("d.png"))).size(),
                      QSize(2 * 3 * 34, 2 * 256 * 34));
    }
    // The help has to agree with the scale that diff uses when none is given; the test of the diff
    // picture counts on 4 as well.
    const TRun help = RunTool({QStringLiteral("diff"), QStringLiteral("--help")});
    EXPECT_TRUE(help.Out.contains(QStringLiteral("Default 4."))) << help.Out.toStdString();
}

// --grow-top never loses ink and so may do less than asked, while --shrink-top does what is asked
// and may lose some. Both must say so, name the glyphs and still succeed.
TEST_F(Language, EditSaysWhatGrowingAndShrinkingTheTopCost)
{
    // Glyph 65 is 2 x 40 as a file may hold it, inked in its top row; 66 is 31
    // rows high; 67 has ink in its top row.
    auto font = NewFont();
    font->Widths[65] = 2;
    font->Heights[65] = 40;
    font->Pixels[65][0][0] = 9;
    // Row 31 is the last of the 32 rows a loaded glyph keeps. Moving this glyph down by a row
    // would push this pixel out, which is why it may not grow.
    font->Pixels[65][1][31] = 9;
    font->Widths[66] = 1;
    font->Heights[66] = 31;
    font->Pixels[66][0][30] = 9;
    Draw(*font, 67, {"#.", ".#"});
    RecomputeMaxHeight(*font);
    save(QStringLiteral("in.aaf"), *font);
    // Glyph 65 has more than 32 rows already and stays at 40: the limit holds back growth and does
    // not cut. Glyph 66 has 31 rows and is asked for 3 more, so it gets 1. Glyph 67 has 2 rows
    // with a pixel in each: shrinking by 1 loses one pixel, shrinking by 2 loses both and leaves a
    // height of 0.
    const struct
    {
        const char *operation;
        const char *value;
        int code;
        int height;
        const char *rows;    // of the glyph after, when short enough to give
        // Looked at for glyph 65 only; the other cases hold false here without its being checked.
        bool topInk;         // whether the top row's ink is still there
        const char *warning; // said on standard error, in full after "warning: OUT: "
    } cases[] = {
        {"grow-top", "1", 65, 40, nullptr, true,
         "--grow-top 1: a glyph grows to 32 rows at most, so 1 glyph grew less or not at all (no "
         "row is lost): 65"},
        {"grow-top", "3", 66, 32, nullptr, false,
         "--grow-top 3: a glyph grows to 32 rows at most, so 1 glyph grew less or not at all (no "
         "row is lost): 66"},
        {"shrink-top", "1", 65, 39, nullptr, false,
         "--shrink-top 1 lost 1 inked pixel, in glyph: 65"},
        {"shrink-top", "1", 67, 1, ".#|", false, "--shrink-top 1 lost 1 inked pixel, in glyph: 67"},
        {"shrink-top", "2", 67, 0, "", false, "--shrink-top 2 lost 2 inked pixels, in glyph: 67"},
        {"grow-top", "1", 67, 3, "..|#.|.#|", false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.value + " on " + std::to_string(c.code));
        const QString out = path(QStringLiteral("out.aaf"));
        const TRun run = RunTool({QStringLiteral("edit"), path(QStringLiteral("in.aaf")),
                                  QStringLiteral("--codes"), QString::number(c.code),
                                  QStringLiteral("--") + QString::fromLatin1(c.operation),
                                  QString::fromLatin1(c.value), QStringLiteral("-o"), out});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        // Keeps only the lines that name the option, so other notes, such as one about the line
        // height, do not disturb the comparison.
        const QStringList warnings =
            run.Err.split(QLatin1Char('\n'))
                .filter(QStringLiteral("--") + QString::fromLatin1(c.operation));
        if (c.warning)
            EXPECT_EQ(
                warnings,
                QStringList{
                    QStringLiteral("warning: %1: %2").arg(out, QString::fromUtf8(c.warning))});
        else
            EXPECT_TRUE(warnings.isEmpty()) << run.Err.toStdString();
        auto written = load(QStringLiteral("out.aaf"));
        EXPECT_EQ(written->Heights[c.code], c.height);
        if (c.rows)
            EXPECT_EQ(Rows(*written, uint8_t(c.code)), c.rows);
        // Row 0 is inked in the input. After a refused growth it still is; after shrinking by 1
        // the old row 1, which is empty there, has taken its place.
        if (c.code == 65)
            EXPECT_EQ(written->Pixels[65][0][0] == 9, c.topInk);
    }
}

// Runs four commands against three kinds of output that cannot be written, 12 runs in all. In the
// first two kinds a.aaf could be written and comes first, so finding it in the output folder would
// show that a command wrote before it had checked them all.
TEST_F(Language, SeveralFontsAreAllCheckedBeforeAnyIsWritten)
{
    auto font = LetterFont(TEncoding(Cp1251));
    save(QStringLiteral("a.aaf"), *font);
    save(QStringLiteral("b.aaf"), *font);
    const QStringList commands[] = {
        {QStringLiteral("edit"), QStringLiteral("--codes"), QStringLiteral("65"),
         QStringLiteral("--shift"), QStringLiteral("up")},
        {QStringLiteral("compose"), QStringLiteral("--chars"), QStringLiteral("Ё"),
         QStringLiteral("--encoding"), Cp1251},
        {QStringLiteral("merge"), QStringLiteral("--from"), path(QStringLiteral("a.aaf")),
         QStringLiteral("--codes"), QStringLiteral("65")},
        {QStringLiteral("recode"), QStringLiteral("--from"), Cp1251, QStringLiteral("--to"),
         QStringLiteral("cp866")},
    };
    const struct
    {
        const char *name;
        // Left empty in the last case, where the loop changes the path of the output and not what
        // stands there.
        std::function<void(const QString &)> spoil; // makes out/b.aaf unwritable
        // Either reason is accepted, as which one appears depends on the user the tests run as.
        QStringList reasons; // the superuser is refused by the file's marks, others by the system
    } targets[] = {
        {"a folder",
         [](const QString &b) { QDir().mkpath(b); },
         {QStringLiteral("Is a directory")}},
        {"a read-only file",
         [](const QString &b) {
             QFile file(b);
             file.open(QIODevice::WriteOnly);
             file.write("old");
             file.close();
             // No one keeps the right to write. The old content is read back later to show that
             // the file was neither replaced nor emptied.
             file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
         },
         {QStringLiteral("the file is read-only"), QStringLiteral("Permission denied")}},
        {"a missing folder's file", {}, {QStringLiteral("No such file or directory")}},
    };
    for (const QStringList &command : commands)
        for (const auto &t : targets) {
            SCOPED_TRACE(command[0].toStdString() + ", " + t.name);
            // A fresh folder for each run, so that nothing written or spoiled by one command
            // reaches the next.
            QTemporaryDir outDir;
            QString out = outDir.path();
            QString b = QDir(out).filePath(QStringLiteral("b.aaf"));
            QStringList inputs{path(QStringLiteral("a.aaf")), path(QStringLiteral("b.aaf"))};
            if (t.spoil) {
                t.spoil(b);
            } else {
                // One input's name leads into a folder that is not there.
                inputs = QStringList{path(QStringLiteral("a.aaf"))};
                // With one input -o names the output file itself. Its folder is not there, and the
                // tool must report that and not create it.
                out = QDir(out).filePath(QStringLiteral("none/b.aaf"));
                b = out;
            }
            // The inputs go between the command's name and its options, which is why the name is
            // split from the rest of the list.
            const TRun run = RunTool(QStringList{command[0]} + inputs + command.mid(1) +
                                     QStringList{QStringLiteral("-o"), out});
            EXPECT_EQ(run.Status, 6) << run.Err.toStdString();
            QStringList said;
            for (const QString &reason : t.reasons)
                said << QStringLiteral("aaftool: cannot write %1: %2 (nothing was written)\n")
                            .arg(b, reason);
            // The whole of standard error must equal one of the expected lines, so a second
            // message or an extra note fails the case too.
            EXPECT_TRUE(said.contains(run.Err)) << run.Err.toStdString();
            if (t.name == std::string("a read-only file")) {
                QFile old(b);
                ASSERT_TRUE(old.open(QIODevice::ReadOnly));
                EXPECT_EQ(old.readAll(), QByteArray("old"));
            }
            EXPECT_FALSE(QFile::exists(QDir(outDir.path()).filePath(QStringLiteral("a.aaf"))));
            // A report of changed glyphs here would claim work that was not saved.
            EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
        }
}

// The tool has to tell the format from the bytes, as a pipe has no telling name, and then read the
// font from those same bytes. A second opening of the pipe would find it drained.
TEST_F(Language, MergeReadsADonorFromAPipeOnce)
{
    auto base = LetterFont(TEncoding(Cp1251));
    const QString basePath = save(QStringLiteral("base.aaf"), *base);
    auto donor = DonorFont();
    save(QStringLiteral("donor.aaf"), *donor);
    ASSERT_TRUE(SaveFon(path(QStringLiteral("donor.fon")), *donor, 1));
    const struct
    {
        const char *name;
        QString donor; // the file sent down a pipe to standard input
        QStringList args;
    } cases[] = {
        {"AAF", path(QStringLiteral("donor.aaf")), {}},
        {"FON", path(QStringLiteral("donor.fon")), {}},
        {"TrueType", QStringLiteral(DEJAVU_PATH), {QStringLiteral("--size"), QStringLiteral("12")}},
        {"TrueType matched", QStringLiteral(DEJAVU_PATH), {QStringLiteral("--match-height")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run =
            RunTool(QStringList{QStringLiteral("merge"), basePath, QStringLiteral("--from"),
                                QStringLiteral("/dev/stdin"), QStringLiteral("--chars"),
                                QStringLiteral("Ж"), QStringLiteral("--encoding"), Cp1251,
                                QStringLiteral("-o"), path(QStringLiteral("out.aaf")),
                                QStringLiteral("--json")} +
                        c.args,
                    {}, [&](QProcess &p) {
                        QFile donorFile(c.donor);
                        ASSERT_TRUE(donorFile.open(QIODevice::ReadOnly));
                        p.write(donorFile.readAll());
                        // Marks the end of the font, so that the tool can stop reading and begin.
                        p.closeWriteChannel();
                    });
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_EQ(Json(run)[QStringLiteral("copied")].toArray().size(), 1);
        auto out = load(QStringLiteral("out.aaf"));
        EXPECT_FALSE(GlyphIsBlank(*out, code(U'Ж')));
    }
}

// To get a grave, the tool takes i away from ì. It must first line the two up, as ì stands 3
// columns further right; taken away unmoved, i would miss its own dot and stem and leave them in
// the mark.
TEST_F(Language, ComposeTakesAMarkFromALetterDrawnAwayFromItsBase)
{
    // The dot of i at (0,0) over its stem; ì drawn three columns right of i,
    // its grave at (1,0) and (2,1) beside the place of i's dot at (3,0).
    auto font = NewFont();
    // The letters are drawn in latin1, the page the run below uses by default, since it gives no
    // --encoding.
    const TEncoding latin1(QStringLiteral("latin1"));
    Draw(*font, latin1, U'i', {"#", ".", "#", "#", "#", "#", "#"});
    Draw(*font, latin1, U'ì', {".#.#", "..#.", "...#", "...#", "...#", "...#", "...#"});
    // Two empty rows above 5 of ink. They give the mark some room, but not enough for 2 rows of
    // grave and a gap.
    Draw(*font, latin1, U'e', {"...", "...", ".#.", "#.#", "###", "#..", ".##"});
    save(QStringLiteral("in.aaf"), *font);
    const TRun run = RunTool({QStringLiteral("compose"), path(QStringLiteral("in.aaf")),
                              QStringLiteral("--chars"), QStringLiteral("è"), QStringLiteral("-o"),
                              path(QStringLiteral("out.aaf"))});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("è (232): composed: e + U+0300 (the mark from ì)")))
        << run.Out.toStdString();
    auto out = load(QStringLiteral("out.aaf"));
    // The grave alone, one empty row over e: nothing of the place of i's dot.
    EXPECT_EQ(Rows(*out, 232), "#..|.#.|...|.#.|#.#|###|#..|.##|");
}

// Puts things that only look like fonts next to two real ones. A game folder may hold such files,
// so each is passed over with its own warning, and the fonts that can be read are still reported.
TEST_F(Language, CoverageOfAGameFolderSkipsWhatIsNoFont)
{
    const TEncoding encoding(Cp1251);
    auto latin = NewFont();
    Draw(*latin, 'A', {"#"});
    auto cyrillic = LetterFont(encoding);
    Draw(*cyrillic, 149, {"#"});
    QTemporaryDir game;
    // Gives a name its place in the game folder, which is apart from the fixture's own.
    const auto at = [&](const char *name) { return game.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(SaveFont(at("font0.aaf"), *latin));
    ASSERT_TRUE(SaveFon(at("font1.fon"), *cyrillic, 1));
    // A pipe behind a font's name, a stray file named like a font, a link to nothing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(at("pipe"), at("font2.aaf")));
    QFile stray(at("font3.aaf"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("not a font\n");
    stray.close();
    ASSERT_TRUE(QFile::link(at("gone"), at("font4.fon")));

    // The time limit of the last argument turns a run stuck on the pipe into a failure.
    const TRun run = RunTool({QStringLiteral("coverage"), QStringLiteral("--game"), game.path(),
                              QStringLiteral("--language"), QStringLiteral("uk"),
                              QStringLiteral("--encoding"), Cp1251},
                             {}, {}, 30000);
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    QStringList lines = run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The skipped files take no number, so the list holds just the two fonts that were read.
    EXPECT_EQ(lines.mid(0, 3),
              QStringList({QStringLiteral("fonts in %1:").arg(game.path()),
                           QStringLiteral("   1 font0.aaf"), QStringLiteral("   2 font1.fon")}));
    // One column for each font in the numbered order: a dot where the letter is empty, a plus
    // where it is present.
    EXPECT_TRUE(lines.contains(QStringLiteral("  Е 197  .  +"))) << run.Out.toStdString();
    // Compared as a complete list in the order of the fonts, so a missing, repeated or added
    // warning fails the test. The first concerns a font that was read; the other three name files
    // that were not.
    const QStringList warnings = lines.filter(QRegularExpression(QStringLiteral("^warning: ")));
    EXPECT_EQ(
        warnings,
        QStringList({QStringLiteral("warning: font0.aaf: the glyph at code 149, the game's "
                                    "list bullet, is empty"),
                     QStringLiteral("warning: font2.aaf skipped: not a regular file (a pipe, "
                                    "a device or a socket)"),
                     QStringLiteral("warning: font3.aaf skipped: %1 is not a font file (no "
                                    "AAF signature, and not a FON font whose header, glyph "
                                    "table and pixel data agree)")
                         .arg(at("font3.aaf")),
                     QStringLiteral("warning: font4.fon skipped: No such file or directory")}))
        << run.Out.toStdString();
}

// The tool must read a font, note what it needs and let the font go before the next.
TEST_F(Language, CoverageOfAGameFolderKeepsNoFontInMemory)
{
    // 2,000 fonts, each 266 KB once read: kept whole they would pass the limit.
    QTemporaryDir game;
    auto font = LetterFont(TEncoding(Cp1251));
    ASSERT_TRUE(SaveFont(game.filePath(QStringLiteral("font0.aaf")), *font));
    // 2,000 times 266 KB is about 507 MiB, above the 400 MiB allowed. With fewer fonts or a higher
    // limit the test could pass even if all of them were kept.
    for (int i = 1; i < 2000; ++i)
        ASSERT_TRUE(QFile::copy(game.filePath(QStringLiteral("font0.aaf")),
                                game.filePath(QStringLiteral("font%1.aaf").arg(i))));
    const TRun run = RunTool({QStringLiteral("coverage"), QStringLiteral("--game"), game.path(),
                              QStringLiteral("--language"), QStringLiteral("uk"),
                              QStringLiteral("--encoding"), Cp1251, QStringLiteral("--json")},
                             AddressSpace(CoverageLimitMiB));
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // All fonts must be in the report, so the limit was not kept by leaving some out.
    EXPECT_EQ(Json(run)[QStringLiteral("fonts")].toArray().size(), 2000);
}

// One FON goes through each command that only reads fonts, and only the exit status is checked.
// The dump afterwards shows that the glyphs were read as well.
TEST_F(Language, EveryReadingCommandTakesFon)
{
    auto font = LetterFont(TEncoding(Cp1251));
    ASSERT_TRUE(SaveFon(path(QStringLiteral("font.fon")), *font, 1));
    QDir().mkpath(path(QStringLiteral("text")));
    QFile msg(path(QStringLiteral("text/a.msg")));
    ASSERT_TRUE(msg.open(QIODevice::WriteOnly));
    // scan needs a folder of game text to compare with the font, so one message file with a single
    // entry is enough.
    msg.write("{100}{}{Text}\n");
    msg.close();
    const QString fon = path(QStringLiteral("font.fon"));
    const QStringList commands[] = {
        {QStringLiteral("render"), fon, QStringLiteral("ёе"), QStringLiteral("--encoding"), Cp1251,
         QStringLiteral("-o"), path(QStringLiteral("r.png"))},
        {QStringLiteral("sheet"), fon, QStringLiteral("-o"), path(QStringLiteral("s.png"))},
        {QStringLiteral("dump"), fon},
        {QStringLiteral("scan"), fon, path(QStringLiteral("text"))},
        {QStringLiteral("coverage"), fon, QStringLiteral("--language"), QStringLiteral("uk")},
        {QStringLiteral("diff"), fon, fon},
    };
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
        const TRun run = RunTool(command);
        EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    }
    const TRun dump = RunTool({QStringLiteral("dump"), fon});
    // ё is 4 columns wide and 7 rows high, the size it was drawn at.
    EXPECT_TRUE(dump.Out.contains(QStringLiteral("glyph 184 4x7"))) << dump.Out.toStdString();
    // A file that is neither AAF nor FON is named so.
    QFile junk(path(QStringLiteral("junk.aaf")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The name ends in .aaf, so only the content can give the file away, and the refusal has to
    // come from reading it.
    junk.write(QByteArray(100, 'x'));
    junk.close();
    const TRun refused =
        RunTool({QStringLiteral("render"), path(QStringLiteral("junk.aaf")), QStringLiteral("x"),
                 QStringLiteral("-o"), path(QStringLiteral("j.png"))});
    EXPECT_EQ(refused.Status, 4);
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("not a font file")))
        << refused.Err.toStdString();
}

// A letter outside the code page is refused both times, but the hint differs. A user who gave no
// --encoding is told which default was used; one who chose cp1250 must not be told about a
// default.
TEST_F(Language, RenderNamesTheDefaultCodePage)
{
    auto font = ExampleFont();
    save(QStringLiteral("a.aaf"), *font);
    TRun run = RunTool({QStringLiteral("render"), path(QStringLiteral("a.aaf")),
                        QStringLiteral("Ж"), QStringLiteral("-o"), path(QStringLiteral("r.png"))});
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("latin1 is the default: give --encoding")))
        << run.Err.toStdString();
    // cp1250 has no Cyrillic letters either, so the run fails for the same reason with the page
    // named by the user.
    run = RunTool({QStringLiteral("render"), path(QStringLiteral("a.aaf")), QStringLiteral("Ж"),
                   QStringLiteral("--encoding"), QStringLiteral("cp1250"), QStringLiteral("-o"),
                   path(QStringLiteral("r.png"))});
    EXPECT_EQ(run.Status, 2);
    EXPECT_FALSE(run.Err.contains(QStringLiteral("default"))) << run.Err.toStdString();
}

TEST_F(Language, FromTtfNamesTheGlyphsItClipped)
{
    // DejaVu Sans at 12 pixels reaches left of J's pen: --clip cuts that ink off and says so.
    const TRun run =
        RunTool({QStringLiteral("from-ttf"), QStringLiteral(DEJAVU_PATH), QStringLiteral("-o"),
                 path(QStringLiteral("d.aaf")), QStringLiteral("--size"), QStringLiteral("12"),
                 QStringLiteral("--clip")});
    ASSERT_EQ(run.Status, 0);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("74 J (U+004A): 1"))) << run.Err.toStdString();
}

namespace {

// The intensities other than 0 that a font's glyphs use, as digits: "7", "37".
std::string InkLevels(const TAafFont &font)
{
    bool used[256] = {};
    for (int c = 0; c < 256; ++c)
        for (int x = 0; x < std::min<int>(font.Widths[c], 32); ++x)
            for (int y = 0; y < std::min<int>(font.Heights[c], 32); ++y)
                used[font.Pixels[c][x][y]] = true;
    std::string levels;
    for (int l = 1; l < 256; ++l)
        if (used[l])
            levels += std::to_string(l);
    return levels;
}

// Whether identify still calls a letter foreign in localize's report; its
// status is then 1, and 0 when every letter is drawn and none is foreign.
bool ForeignLeft(const TRun &run)
{
    return run.Out.contains(QRegularExpression(QStringLiteral("\\d+ foreign \\(")));
}

} // namespace

// A font drawn in some intensities only (a font of one bit: 0 and 7) gets its
// added glyphs in those intensities, the nearest, whatever the donor: an
// outline font is rendered in one bit for it, and a donor drawn in greys has
// each pixel taken to the nearest of the font's, which a warning says.
TEST_F(Language, AddedGlyphsTakeTheLevelsTheFontUses)
{
    const QString dejavu = QStringLiteral(DEJAVU_PATH);
    const auto render = [&](const QString &name, QStringList more) {
        const TRun run =
            RunTool(QStringList{QStringLiteral("from-ttf"), dejavu, QStringLiteral("-o"),
                                path(name), QStringLiteral("--size"), QStringLiteral("12"),
                                QStringLiteral("--encoding"), Cp1251} +
                    more);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    };
    render(QStringLiteral("grey.aaf"), {});
    render(QStringLiteral("mono.aaf"), {QStringLiteral("--mono")});
    // Latin letters only: the Cyrillic half blank.
    auto mono = load(QStringLiteral("mono.aaf"));
    for (int c = 128; c < 256; ++c)
        std::memset(mono->Pixels[c], 0, sizeof mono->Pixels[c]);
    save(QStringLiteral("mono.aaf"), *mono);
    ASSERT_EQ(InkLevels(*load(QStringLiteral("mono.aaf"))), "7");
    ASSERT_NE(InkLevels(*load(QStringLiteral("grey.aaf"))), "7");
    // Two intensities, 3 for the small letters and 7 for the rest.
    auto two = load(QStringLiteral("mono.aaf"));
    for (int c = 'a'; c <= 'z'; ++c)
        for (auto &column : two->Pixels[c])
            for (uint8_t &v : column)
                v = v == 0 ? 0 : 3;
    save(QStringLiteral("two.aaf"), *two);

    const QString grey = path(QStringLiteral("grey.aaf"));
    const QStringList mergeArgs{QStringLiteral("--encoding"), Cp1251, QStringLiteral("--chars"),
                                QStringLiteral("ЖЩЮжщю")};
    const QStringList localizeArgs{QStringLiteral("--language"), QStringLiteral("uk"),
                                   QStringLiteral("--encoding"), Cp1251,
                                   QStringLiteral("--was"),      Cp1251};
    const struct
    {
        const char *name;
        const char *base;
        QStringList args;
        const char *levels; // the output's intensities
        bool warned;        // whether a warning says the donor's intensities were changed
    } cases[] = {
        {"merge, outline donor", "mono.aaf",
         QStringList{QStringLiteral("merge"), QStringLiteral("--from"), dejavu,
                     QStringLiteral("--match-height")} +
             mergeArgs,
         "7", false},
        {"merge, outline donor at a size", "mono.aaf",
         QStringList{QStringLiteral("merge"), QStringLiteral("--from"), dejavu,
                     QStringLiteral("--size"), QStringLiteral("14")} +
             mergeArgs,
         "7", false},
        {"merge, AAF donor in greys", "mono.aaf",
         QStringList{QStringLiteral("merge"), QStringLiteral("--from"), grey} + mergeArgs, "7",
         true},
        {"merge into two intensities", "two.aaf",
         QStringList{QStringLiteral("merge"), QStringLiteral("--from"), dejavu,
                     QStringLiteral("--match-height")} +
             mergeArgs,
         "37", true},
        {"localize, outline donor", "mono.aaf",
         QStringList{QStringLiteral("localize"), QStringLiteral("--from"), dejavu} + localizeArgs,
         "7", false},
        {"localize, the reference faces", "mono.aaf",
         QStringList{QStringLiteral("localize")} + localizeArgs, "7", false},
        {"localize, AAF donor in greys", "mono.aaf",
         QStringList{QStringLiteral("localize"), QStringLiteral("--from"), grey} + localizeArgs,
         "7", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path(QStringLiteral("out.aaf"));
        QFile::remove(out);
        const TRun run = RunTool(
            QStringList{c.args[0], path(QString::fromLatin1(c.base)), QStringLiteral("-o"), out} +
            c.args.mid(1));
        ASSERT_EQ(run.Status, c.args[0] == QLatin1String("localize") && ForeignLeft(run) ? 1 : 0)
            << run.Err.toStdString();
        const auto font = load(QStringLiteral("out.aaf"));
        EXPECT_EQ(InkLevels(*font), c.levels);
        for (const char32_t ch : {U'Ж', U'ю'})
            EXPECT_FALSE(GlyphIsBlank(*font, code(ch)));
        EXPECT_EQ(run.Err.contains(QStringLiteral("in intensities the font does not use: each "
                                                  "such pixel took the nearest of the font's own "
                                                  "(0, %1)")
                                       .arg(c.levels == std::string("37") ? QStringLiteral("3, 7")
                                                                          : QStringLiteral("7"))),
                  c.warned)
            << run.Err.toStdString();
    }
}

// Without --from, localize takes the reference faces (the nearest to the
// font's own letters) at the font's capital height, as --from would; a letter
// still blank or foreign at the end gives status 1, naming it, with the fonts
// written all the same.
TEST_F(Language, LocalizeWithoutDonorsTakesTheReferenceFaces)
{
    const TRun made =
        RunTool({QStringLiteral("from-ttf"), QStringLiteral(DEJAVU_PATH), QStringLiteral("-o"),
                 path(QStringLiteral("latin.aaf")), QStringLiteral("--size"), QStringLiteral("14"),
                 QStringLiteral("--encoding"), QStringLiteral("cp1252")});
    ASSERT_EQ(made.Status, 0) << made.Err.toStdString();
    auto donor = DonorFont();
    save(QStringLiteral("donor.aaf"), *donor);
    std::vector<char32_t> letters;
    ASSERT_TRUE(LanguageLetters(QStringLiteral("uk"), letters));
    const QString out = path(QStringLiteral("uk.aaf"));
    const QStringList args{QStringLiteral("localize"),   path(QStringLiteral("latin.aaf")),
                           QStringLiteral("--language"), QStringLiteral("uk"),
                           QStringLiteral("--encoding"), Cp1251,
                           QStringLiteral("-o"),         out};

    const TRun bare = RunTool(args);
    ASSERT_EQ(bare.Status, ForeignLeft(bare) ? 1 : 0) << bare.Err.toStdString();
    EXPECT_TRUE(bare.Out.contains(
        QStringLiteral("  merged from DejaVuSans.ttf (reference face, rendered at 14 px) (")))
        << bare.Out.toStdString();
    EXPECT_FALSE(bare.Out.contains(QStringLiteral("still missing"))) << bare.Out.toStdString();
    EXPECT_TRUE(
        SplitLetters(letters, TEncoding(Cp1251), *load(QStringLiteral("uk.aaf"))).Empty.empty());
    QFile::remove(out);

    // A donor given is the only one: what it lacks stays blank, and is named.
    const TRun short_ =
        RunTool(args + QStringList{QStringLiteral("--from"), path(QStringLiteral("donor.aaf"))});
    EXPECT_EQ(short_.Status, 1) << short_.Err.toStdString();
    EXPECT_FALSE(short_.Out.contains(QStringLiteral("DejaVuSans.ttf"))) << short_.Out.toStdString();
    const QRegularExpression blank(
        QStringLiteral(
            "(?:^|\\n)aaftool: not every letter is drawn: %1: (\\d+) letters still blank "
            "\\(([^)]*)\\)[^\\n]*\\n$")
            .arg(QRegularExpression::escape(out)));
    const QRegularExpressionMatch said = blank.match(short_.Err);
    ASSERT_TRUE(said.hasMatch()) << short_.Err.toStdString();
    EXPECT_TRUE(said.captured(2).startsWith(QStringLiteral("бБвгГґҐ"))) << short_.Err.toStdString();
    EXPECT_TRUE(short_.Out.contains(
        QStringLiteral("  still missing (%1): %2\n").arg(said.captured(1), said.captured(2))))
        << short_.Out.toStdString();
    EXPECT_FALSE(GlyphIsBlank(*load(QStringLiteral("uk.aaf")), code(U'Ж')));
}

// localize completes the code page's typographic signs (quotes, dashes, the
// ellipsis, the bullet, №) from the same donors as the letters, naming those
// left blank without failing; --extra adds characters that count as letters.
TEST_F(Language, LocalizeCompletesTheCodePagesSigns)
{
    const QString dejavu = QStringLiteral(DEJAVU_PATH);
    for (const auto &[name, encoding] :
         {std::pair{"latin.aaf", "cp1252"}, {"full.aaf", "cp1251"}}) {
        const TRun made = RunTool({QStringLiteral("from-ttf"), dejavu, QStringLiteral("-o"),
                                   path(QString::fromLatin1(name)), QStringLiteral("--size"),
                                   QStringLiteral("14"), QStringLiteral("--encoding"),
                                   QString::fromLatin1(encoding)});
        ASSERT_EQ(made.Status, 0) << made.Err.toStdString();
    }
    // A Latin font without ’ — … and the bullet; a donor without №.
    auto latin = load(QStringLiteral("latin.aaf"));
    for (const char32_t ch : {U'’', U'—', U'…', U'•'})
        std::memset(latin->Pixels[code(ch, QStringLiteral("cp1252"))], 0, sizeof latin->Pixels[0]);
    save(QStringLiteral("latin.aaf"), *latin);
    auto full = load(QStringLiteral("full.aaf"));
    std::memset(full->Pixels[code(U'№')], 0, sizeof full->Pixels[0]);
    save(QStringLiteral("full.aaf"), *full);

    const QString out = path(QStringLiteral("uk.aaf"));
    const QStringList args{QStringLiteral("localize"),   path(QStringLiteral("latin.aaf")),
                           QStringLiteral("--language"), QStringLiteral("uk"),
                           QStringLiteral("--encoding"), Cp1251,
                           QStringLiteral("-o"),         out};
    const QStringList fromFull{QStringLiteral("--from"), path(QStringLiteral("full.aaf"))};
    const struct
    {
        const char *name;
        QStringList more;
        std::u32string drawn; // drawn in the output
        std::u32string blank; // still blank in the output
        const char *line;     // a line of the report, when one is expected
        const char *failure;  // what the failure names, for status 1
    } cases[] = {
        {"the reference faces", {}, U"’—…•№", U"", nullptr, nullptr},
        {"a donor without №", fromFull, U"’—…•", U"№", "  signs still missing (1): №\n", nullptr},
        {"--extra counts as letters",
         fromFull + QStringList{QStringLiteral("--extra"), QStringLiteral("№ Ўў")}, U"’—…•Ўў", U"№",
         "  still missing (1): №\n", "1 letter still blank (№)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(out);
        const TRun run = RunTool(args + c.more);
        if (c.failure) {
            EXPECT_EQ(run.Status, 1);
            EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.failure))) << run.Err.toStdString();
        } else {
            EXPECT_EQ(run.Status, ForeignLeft(run) ? 1 : 0) << run.Err.toStdString();
        }
        const auto font = load(QStringLiteral("uk.aaf"));
        for (const char32_t ch : c.drawn)
            EXPECT_FALSE(GlyphIsBlank(*font, code(ch))) << QString::fromUcs4(&ch, 1).toStdString();
        for (const char32_t ch : c.blank)
            EXPECT_TRUE(GlyphIsBlank(*font, code(ch))) << QString::fromUcs4(&ch, 1).toStdString();
        if (c.line)
            EXPECT_TRUE(run.Out.contains(QString::fromUtf8(c.line))) << run.Out.toStdString();
        EXPECT_EQ(run.Out.contains(QStringLiteral("signs still missing")),
                  c.line && std::string(c.line).find("signs") != std::string::npos)
            << run.Out.toStdString();
    }
}

// What the commands say of where a donor's size came from and where an output
// goes: the strike a bitmap donor gave for the font's capital height (not "the
// nearest to 4", the first size tried), a name ending in a slash taken for a
// folder, and no warning that the bullet sits at the bullet's code.
TEST_F(Language, MessagesSayWhichSizeMatchedAndWhereOutputsGo)
{
    const TRun made =
        RunTool({QStringLiteral("from-ttf"), QStringLiteral(DEJAVU_PATH), QStringLiteral("-o"),
                 path(QStringLiteral("latin.aaf")), QStringLiteral("--size"), QStringLiteral("14"),
                 QStringLiteral("--encoding"), QStringLiteral("cp1252")});
    ASSERT_EQ(made.Status, 0) << made.Err.toStdString();
    const QString font = path(QStringLiteral("latin.aaf"));
    QDir().mkpath(path(QStringLiteral("there")));
    const QString pcf = QStringLiteral(XFONTS_PCF_PATH);
    // The 6x13 font's H is 9 pixels high; DejaVu Sans's at 14 pixels, 10.
    const QString strike = QStringLiteral("(bitmap font: the 13-pixel strike, its H 9 pixels "
                                          "high, the nearest to the font's 10 (strikes: 13))");
    const QStringList merge{QStringLiteral("merge"),      font,
                            QStringLiteral("--encoding"), Cp1251,
                            QStringLiteral("--chars"),    QStringLiteral("Ж")};
    const QStringList localize{QStringLiteral("localize"),   font,
                               QStringLiteral("--language"), QStringLiteral("uk"),
                               QStringLiteral("--encoding"), Cp1251};
    const QStringList recode{QStringLiteral("recode"), font,
                             QStringLiteral("--from"), QStringLiteral("cp1252"),
                             QStringLiteral("--to"),   Cp1251};
    const struct
    {
        const char *name;
        QStringList args;
        QString said;    // said in full on standard error with a status of 2 or more, else
                         // a part of standard output
        QString written; // the file written, when one is
    } cases[] = {
        {"merge matches a bitmap donor's strike",
         merge + QStringList{QStringLiteral("--from"), pcf, QStringLiteral("--match-height"),
                             QStringLiteral("-o"), path(QStringLiteral("m.aaf"))},
         QStringLiteral("1 glyph copied from 6x13.pcf.gz %1").arg(strike),
         path(QStringLiteral("m.aaf"))},
        {"merge at a size asked for",
         merge + QStringList{QStringLiteral("--from"), pcf, QStringLiteral("--size"),
                             QStringLiteral("12"), QStringLiteral("-o"),
                             path(QStringLiteral("m.aaf"))},
         QStringLiteral("(bitmap font: the 13-pixel strike, the nearest to 12 (strikes: 13))"),
         path(QStringLiteral("m.aaf"))},
        {"localize matches a bitmap donor's strike",
         localize + QStringList{QStringLiteral("--from"), pcf, QStringLiteral("-o"),
                                path(QStringLiteral("l.aaf"))},
         QStringLiteral("  merged from 6x13.pcf.gz %1 (").arg(strike),
         path(QStringLiteral("l.aaf"))},
        {"one font into a folder named with a slash",
         recode + QStringList{QStringLiteral("-o"), path(QStringLiteral("there/"))},
         QStringLiteral(" -> %1: cp1252 to cp1251: ").arg(path(QStringLiteral("there/latin.aaf"))),
         path(QStringLiteral("there/latin.aaf"))},
        {"recode into a missing folder",
         recode + QStringList{QStringLiteral("-o"), path(QStringLiteral("uk/"))},
         QStringLiteral("aaftool: cannot write into %1: no such folder (nothing was written)\n")
             .arg(path(QStringLiteral("uk/"))),
         {}},
        {"localize into a missing folder",
         localize + QStringList{QStringLiteral("-o"), path(QStringLiteral("uk/"))},
         QStringLiteral("aaftool: cannot write into %1: no such folder (nothing was written)\n")
             .arg(path(QStringLiteral("uk/"))),
         {}},
        {"merge into a file named as a folder",
         merge + QStringList{QStringLiteral("--from"), font, QStringLiteral("-o"),
                             font + QLatin1Char('/')},
         QStringLiteral("aaftool: cannot write into %1/: not a folder (nothing was written)\n")
             .arg(font),
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun run = RunTool(c.args);
        if (c.written.isEmpty()) {
            EXPECT_GE(run.Status, 2);
            EXPECT_EQ(run.Err, c.said);
            EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("uk"))));
        } else {
            EXPECT_LE(run.Status, 1) << run.Err.toStdString();
            EXPECT_TRUE(run.Out.contains(c.said)) << run.Out.toStdString();
            EXPECT_FALSE(run.Out.contains(QStringLiteral("nearest to 4")));
            EXPECT_TRUE(QFileInfo(c.written).isFile());
        }
    }

    // The bullet asked for at the bullet's code is no letter in the bullet's place.
    for (const char *encoding : {"cp1251", "cp1252"}) {
        SCOPED_TRACE(encoding);
        const TRun run = RunTool({QStringLiteral("coverage"), font, QStringLiteral("--language"),
                                  QStringLiteral("uk"), QStringLiteral("--encoding"),
                                  QString::fromLatin1(encoding), QStringLiteral("--extra"),
                                  QStringLiteral("•")});
        EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_FALSE(run.Out.contains(QStringLiteral("sits at code 149"))) << run.Out.toStdString();
        EXPECT_FALSE(run.Err.contains(QStringLiteral("sits at code 149"))) << run.Err.toStdString();
    }
}

// recode and localize drop what the code page lacks: an output that is one of
// their inputs (by its name, another name, a link or its folder) is refused
// with nothing written, unless --in-place asks for it, and then the report says so.
TEST_F(Language, AnInputIsReplacedOnlyInPlace)
{
    QDir().mkpath(path(QStringLiteral("in")));
    const QString a = path(QStringLiteral("in/a.aaf")), b = path(QStringLiteral("in/b.aaf"));
    const QString symbolic = path(QStringLiteral("link.aaf")),
                  hard = path(QStringLiteral("hard.aaf"));
    const TRun made =
        RunTool({QStringLiteral("from-ttf"), QStringLiteral(DEJAVU_PATH), QStringLiteral("-o"), a,
                 QStringLiteral("--size"), QStringLiteral("12"), QStringLiteral("--encoding"),
                 QStringLiteral("cp1252")});
    ASSERT_EQ(made.Status, 0) << made.Err.toStdString();
    const QByteArray original = [&] {
        QFile file(a);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    const auto bytesOf = [](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    const QStringList recode{QStringLiteral("recode"), QStringLiteral("--from"),
                             QStringLiteral("cp1252"), QStringLiteral("--to"),
                             QStringLiteral("cp866")};
    const QStringList localize{QStringLiteral("localize"), QStringLiteral("--language"),
                               QStringLiteral("uk"), QStringLiteral("--encoding"), Cp1251};
    const QStringList inPlace{QStringLiteral("--in-place")};
    const auto to = [](const QString &out) { return QStringList{QStringLiteral("-o"), out}; };
    const QString elsewhere = path(QStringLiteral("in/../in/a.aaf"));
    const struct
    {
        const char *name;
        QStringList command;
        QStringList inputs;
        QStringList more;
        QString refused;  // the output named in the refusal, and the input it would replace
        QString replaces; // (or none: the inputs are replaced in place)
    } cases[] = {
        {"recode onto its input", recode, {a}, to(a), a, a},
        {"recode onto its input by another name", recode, {a}, to(elsewhere), elsewhere, a},
        {"recode onto a symbolic link to its input", recode, {a}, to(symbolic), symbolic, a},
        {"recode onto a hard link to its input", recode, {a}, to(hard), hard, a},
        {"recode into its inputs' folder",
         recode,
         {a, b},
         to(path(QStringLiteral("in"))),
         QDir(path(QStringLiteral("in"))).filePath(QStringLiteral("a.aaf")),
         a},
        {"localize onto its input", localize, {a}, to(a), a, a},
        {"localize into its inputs' folder",
         localize,
         {a, b},
         to(path(QStringLiteral("in/"))),
         QDir(path(QStringLiteral("in/"))).filePath(QStringLiteral("a.aaf")),
         a},
        {"recode in place", recode, {a}, inPlace, {}, {}},
        {"recode onto its input in place", recode, {a}, to(a) + inPlace, {}, {}},
        {"localize in place", localize, {a, b}, inPlace, {}, {}},
        {"localize into its inputs' folder in place",
         localize,
         {a, b},
         to(path(QStringLiteral("in"))) + inPlace,
         {},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : {a, b, symbolic, hard})
            QFile::remove(name);
        for (const QString &name : {a, b}) {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(original);
        }
        ASSERT_TRUE(QFile::link(a, symbolic));
        ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(hard).constData()), 0);

        const TRun run = RunTool(c.command.mid(0, 1) + c.inputs + c.command.mid(1) + c.more);
        if (!c.refused.isEmpty()) {
            EXPECT_EQ(run.Status, 2) << run.Err.toStdString();
            EXPECT_EQ(run.Err, QStringLiteral("aaftool: %1 would write %2 over the input %3; give "
                                              "--in-place to replace an input (nothing was "
                                              "written)\n")
                                   .arg(c.command[0], c.refused, c.replaces));
            EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
            for (const QString &input : c.inputs)
                EXPECT_EQ(bytesOf(input), original) << input.toStdString();
            continue;
        }
        EXPECT_EQ(run.Status, c.command[0] == QLatin1String("localize") && ForeignLeft(run) ? 1 : 0)
            << run.Err.toStdString();
        for (const QString &input : c.inputs) {
            EXPECT_NE(bytesOf(input), original) << input.toStdString();
            EXPECT_TRUE(run.Out.contains(
                QStringLiteral("%1 (replaced in place): ").arg(QFileInfo(input).fileName())))
                << run.Out.toStdString();
        }
    }
}
