// A language across a game's fonts through aaftool, run as a user would: merge,
// compose, edit, diff, coverage of a game folder, and FON fonts wherever a
// command reads a font. The fonts are drawn here.
#include "../core/Fixtures.h"
#include "../core/GlyphFixtures.h"
#include "Coverage.h"
#include "FonFile.h"
#include "GlyphMerge.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "ToolRun.h"

namespace {

const QString Cp1251 = QStringLiteral("cp1251");

class Language : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    QString save(const QString &name, TAafFont &font) const
    {
        EXPECT_TRUE(SaveFont(path(name), font));
        return path(name);
    }
    std::unique_ptr<TAafFont> load(const QString &name) const
    {
        auto font = NewFont();
        EXPECT_EQ(LoadFont(path(name), *font), TLoadResult::Loaded) << name.toStdString();
        return font;
    }
    static uint8_t code(char32_t ch, const QString &encoding = Cp1251)
    {
        uint8_t c = 0;
        EXPECT_TRUE(TEncoding(encoding).Encode(ch, c));
        return c;
    }
};

QJsonObject Json(const TRun &run)
{
    return QJsonDocument::fromJson(run.Out.toUtf8()).object();
}

// A donor with Ё and Ж drawn, and its spacing values apart from the base's.
std::unique_ptr<TAafFont> DonorFont()
{
    auto font = NewFont();
    font->HGap = 4;
    font->SpaceWidth = 9;
    const TEncoding encoding(Cp1251);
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
        // rows, its ink at the level the game draws a FON's plain colour in (?).
        {"FON",
         {QStringLiteral("--from"), path(QStringLiteral("donor.fon")), QStringLiteral("--chars"),
          QStringLiteral("Ж"), QStringLiteral("--encoding"), Cp1251},
         {U'Ж'},
         ".....|.....|.....|.....|?.?.?|.???.|?.?.?|"},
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

    // From TrueType the glyph is the one from-ttf renders at that size, at the
    // base's highest level.
    ASSERT_EQ(RunTool({QStringLiteral("from-ttf"), dejavu, QStringLiteral("-o"),
                       path(QStringLiteral("ttf.aaf")), QStringLiteral("--size"),
                       QStringLiteral("12"), QStringLiteral("--encoding"), Cp1251,
                       QStringLiteral("--levels"), QStringLiteral("9")})
                  .Status,
              0);
    auto rendered = load(QStringLiteral("ttf.aaf"));
    auto merged = load(QStringLiteral("out.aaf"));
    EXPECT_EQ(Rows(*merged, code(U'Ж')), Rows(*rendered, code(U'Ж')));
}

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
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("empty in the donor, not copied (1): 201 Й")))
        << run.Out.toStdString();
    // A FON base is written back as FON.
    auto out = NewFont();
    EXPECT_EQ(LoadFon(path(QStringLiteral("out")), *out, 9), TLoadResult::Loaded);
    EXPECT_FALSE(GlyphIsBlank(*out, code(U'Ж')));

    const struct
    {
        const char *name;
        QStringList args;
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
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("bad.aaf"))));
    }
}

TEST_F(Language, MergeMatchesTheCapitalHeightAndBaseline)
{
    // A capital H 9 rows high, standing 3 rows above the bottom line.
    auto base = NewFont();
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
        EXPECT_NEAR(ink.Height(), 9, 1) << ch;
        EXPECT_EQ(RowsBelowInk(GlyphOf(*out, uint8_t(ch))), 3) << ch;
    }
    EXPECT_GE(Json(run)[QStringLiteral("size")].toInt(), 10);
}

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
    Draw(*marks, 1, {"....", "#..#"});
    save(QStringLiteral("marks.aaf"), *marks);
    TRun run =
        RunTool({QStringLiteral("compose"), path(QStringLiteral("font1.aaf")),
                 path(QStringLiteral("font2.fon")), QStringLiteral("--encoding"), Cp1251,
                 QStringLiteral("--chars"), QStringLiteral("ЁЇЙłЎ"), QStringLiteral("--mark-from"),
                 QStringLiteral("¨=") + path(QStringLiteral("marks.aaf")) + QStringLiteral(":1"),
                 QStringLiteral("-o"), path(QStringLiteral("out")), QStringLiteral("--json")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("the maximum height grows")))
        << run.Err.toStdString();
    const QJsonArray fonts = Json(run)[QStringLiteral("fonts")].toArray();
    ASSERT_EQ(fonts.size(), 2);
    for (const QJsonValue &f : fonts) {
        QStringList outcomes;
        for (const QJsonValue &l : f[QStringLiteral("letters")].toArray())
            outcomes << l[QStringLiteral("letter")].toString() + QLatin1Char(':') +
                            l[QStringLiteral("outcome")].toString();
        EXPECT_EQ(outcomes.join(QLatin1Char(' ')),
                  QStringLiteral("Ё:composed Ї:composed Й:composed ł:not_in_code_page "
                                 "Ў:base_missing"));
    }
    auto composed = load(QStringLiteral("out/font1.aaf"));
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
    EXPECT_TRUE(run.Out.contains(QStringLiteral("ł (179): no decomposition: draw by hand")))
        << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("ś (156): composed"))) << run.Out.toStdString();
    run = RunTool({QStringLiteral("compose"), path(QStringLiteral("font1.aaf")),
                   path(QStringLiteral("font2.fon")), QStringLiteral("--chars"),
                   QStringLiteral("Ё"), QStringLiteral("-o"), path(QStringLiteral("one.aaf"))});
    EXPECT_EQ(run.Status, 2);
}

TEST_F(Language, EditAppliesOperationsInTheirOrder)
{
    auto font = NewFont();
    font->HGap = 2;
    Draw(*font, 65, {"#..", "+#.", "..."});
    Draw(*font, 66, {"##"});
    save(QStringLiteral("in.aaf"), *font);
    const struct
    {
        QStringList operations;
        const char *a; // the rows of 65 after them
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
    b->VGap = 4;
    b->Pixels[65][1][2] = 0;
    Draw(*b, 66, {"#"});
    save(QStringLiteral("b.aaf"), *b);
    run = RunTool({QStringLiteral("diff"), path(QStringLiteral("a.aaf")),
                   path(QStringLiteral("b.aaf")), QStringLiteral("-o"),
                   path(QStringLiteral("d.png"))});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, QStringLiteral("vgap: 2 -> 4\n"
                                      "code 65 A: 2x3 -> 2x3, 1 pixels differ\n"
                                      "code 66 B: 0x0 -> 1x1, 1 pixels differ\n"
                                      "1 spacing values and 2 glyphs differ\n"));
    const QImage picture(path(QStringLiteral("d.png")));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(3 * 34 * 4, 2 * 34 * 4));
    // The differing pixel of A (column 1, bottom row) is red in A's cell.
    const QRgb marked = picture.pixel((1 + 1) * 4 + 1, (1 + 31) * 4 + 1);
    EXPECT_EQ(qRed(marked), 255);
    EXPECT_LT(qGreen(marked), 200);

    run = RunTool({QStringLiteral("diff"), path(QStringLiteral("a.aaf")),
                   path(QStringLiteral("b.aaf")), QStringLiteral("--json")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_FALSE(Json(run)[QStringLiteral("equal")].toBool());
    EXPECT_EQ(Json(run)[QStringLiteral("glyphs")].toArray().size(), 2);
    run = RunTool(
        {QStringLiteral("diff"), path(QStringLiteral("a.aaf")), path(QStringLiteral("none.aaf"))});
    EXPECT_EQ(run.Status, 3);
}

TEST_F(Language, CoverageOfAGameFolderLaidOutThreeWays)
{
    const TEncoding encoding(Cp1251);
    auto latin = NewFont();
    Draw(*latin, 'A', {"#"});
    auto cyrillic = LetterFont(encoding);
    Draw(*cyrillic, 149, {"#"});
    const struct
    {
        const char *name;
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
        for (std::size_t i = 0; i < 2; ++i)
            expected << QString::fromUtf8(layout.files[i]);
        EXPECT_EQ(fonts, expected);
        const QJsonArray languages = o[QStringLiteral("languages")].toArray();
        ASSERT_EQ(languages.size(), 2);
        EXPECT_EQ(languages[1][QStringLiteral("language")].toString(), QStringLiteral("ru"));
        // Е is present in the Cyrillic font only; Ё in neither.
        QMap<QString, QStringList> states;
        for (const QJsonValue &l : languages[0][QStringLiteral("letters")].toArray()) {
            QStringList s;
            for (const QJsonValue &v : l[QStringLiteral("fonts")].toArray())
                s << v.toString();
            states[l[QStringLiteral("letter")].toString()] = s;
        }
        EXPECT_EQ(states[QStringLiteral("Е")],
                  QStringList({QStringLiteral("empty"), QStringLiteral("present")}));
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
    EXPECT_EQ(run.Status, 0);
    EXPECT_TRUE(
        run.Out.contains(QStringLiteral("warning: ru: the letter Х sits at code 149 in cp866")))
        << run.Out.toStdString();
    run = RunTool({QStringLiteral("coverage"), QStringLiteral("--game"),
                   path(QStringLiteral("empty")), QStringLiteral("--language"),
                   QStringLiteral("uk")});
    EXPECT_EQ(run.Status, 3);
}

TEST_F(Language, EveryReadingCommandTakesFon)
{
    auto font = LetterFont(TEncoding(Cp1251));
    ASSERT_TRUE(SaveFon(path(QStringLiteral("font.fon")), *font, 1));
    QDir().mkpath(path(QStringLiteral("text")));
    QFile msg(path(QStringLiteral("text/a.msg")));
    ASSERT_TRUE(msg.open(QIODevice::WriteOnly));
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
    EXPECT_TRUE(dump.Out.contains(QStringLiteral("glyph 184 4x7"))) << dump.Out.toStdString();
    // A file that is neither AAF nor FON is named so.
    QFile junk(path(QStringLiteral("junk.aaf")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(100, 'x'));
    junk.close();
    const TRun refused =
        RunTool({QStringLiteral("render"), path(QStringLiteral("junk.aaf")), QStringLiteral("x"),
                 QStringLiteral("-o"), path(QStringLiteral("j.png"))});
    EXPECT_EQ(refused.Status, 4);
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("not a font file")))
        << refused.Err.toStdString();
}

TEST_F(Language, RenderNamesTheDefaultCodePage)
{
    auto font = ExampleFont();
    save(QStringLiteral("a.aaf"), *font);
    TRun run = RunTool({QStringLiteral("render"), path(QStringLiteral("a.aaf")),
                        QStringLiteral("Ж"), QStringLiteral("-o"), path(QStringLiteral("r.png"))});
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("latin1 is the default: give --encoding")))
        << run.Err.toStdString();
    run = RunTool({QStringLiteral("render"), path(QStringLiteral("a.aaf")), QStringLiteral("Ж"),
                   QStringLiteral("--encoding"), QStringLiteral("cp1250"), QStringLiteral("-o"),
                   path(QStringLiteral("r.png"))});
    EXPECT_EQ(run.Status, 2);
    EXPECT_FALSE(run.Err.contains(QStringLiteral("default"))) << run.Err.toStdString();
}

TEST_F(Language, FromTtfNamesTheGlyphsItClipped)
{
    // DejaVu Sans at 12 pixels reaches left of J's box.
    const TRun run =
        RunTool({QStringLiteral("from-ttf"), QStringLiteral(DEJAVU_PATH), QStringLiteral("-o"),
                 path(QStringLiteral("d.aaf")), QStringLiteral("--size"), QStringLiteral("12")});
    ASSERT_EQ(run.Status, 0);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("74 (U+004A): 1"))) << run.Err.toStdString();
}
