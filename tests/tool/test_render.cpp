// aaftool render and sheet, run as a user would: the pictures are the core's
// layout enlarged, new lines come from line feeds (or escapes when asked), and
// sizes and scales beyond the limits are refused with a message.
#include "../core/Fixtures.h"
#include "font/text/TextLayout.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include "ToolRun.h"

namespace {

// Glyph 65 "A": 2 x 3, rows (7, 0), (5, 5), (0, 10); 66 "B": 1 x 1 of 14;
// 92 "\": 3 x 1 of (9, 0, 9); 110 "n": 2 x 2 of 4; 45 "-": 2 x 1 of 8.
// MaxHeight 4, HGap 1, SpaceWidth 5, VGap 2.
std::unique_ptr<TAafFont> ToolFont()
{
    auto font = ExampleFont();
    font->Pixels[65][0][0] = 7;
    font->Pixels[65][1][2] = 10;
    font->MaxHeight = 4;
    const struct
    {
        uint8_t code, width, height, value;
    } glyphs[] = {{66, 1, 1, 14}, {92, 3, 1, 9}, {110, 2, 2, 4}, {45, 2, 1, 8}};
    for (const auto &g : glyphs) {
        font->Widths[g.code] = g.width;
        font->Heights[g.code] = g.height;
        for (int x = 0; x < g.width; ++x)
            for (int y = 0; y < g.height; ++y)
                font->Pixels[g.code][x][y] = g.value;
    }
    font->Pixels[92][1][0] = 0;
    return font;
}

class Render : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<TAafFont> font = ToolFont();
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    QString saveFont(const char *name = "r.aaf")
    {
        EXPECT_TRUE(SaveFont(path(name), *font));
        return path(name);
    }

    // Checks that the PNG is the core's picture of the lines enlarged by scale.
    void expectCorePicture(const QString &png, const TTextLines &lines, const TTextStyle &style,
                           int scale)
    {
        TTextPicture expected;
        ASSERT_EQ(LayOutText(*font, lines, style, expected), TLayoutResult::Drawn);
        const QImage image(png);
        ASSERT_EQ(image.width(), expected.Width * scale);
        ASSERT_EQ(image.height(), expected.Height * scale);
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                wrong += (image.pixel(x, y) | 0xFF000000u) != expected.Pixel(x / scale, y / scale);
        EXPECT_EQ(wrong, 0);
    }
};

const QString RenderCmd = QStringLiteral("render"), SheetCmd = QStringLiteral("sheet");

} // namespace

TEST_F(Render, DrawsTheCoreLayoutEnlarged)
{
    const QString file = saveFont();
    const struct
    {
        QStringList options;
        QString text;
        TTextLines lines;
        TTextStyle style;
        int scale;
    } cases[] = {
        {{}, QStringLiteral("A AB"), Lines({"A AB"}), {}, 1},
        {{QStringLiteral("--shadow")},
         QStringLiteral("A AB"),
         Lines({"A AB"}),
         {0xFFFFFFFF, OpaqueBlack, true},
         1},
        {{QStringLiteral("--shadow"), QStringLiteral("--color"), QStringLiteral("C86400"),
          QStringLiteral("--background"), QStringLiteral("000032"), QStringLiteral("--scale"),
          QStringLiteral("3")},
         QStringLiteral("AB\nBA n"),
         Lines({"AB", "BA n"}),
         {0xFFC86400, 0xFF000032, true},
         3},
        {{QStringLiteral("--scale"), QStringLiteral("2")},
         QStringLiteral("\n\\A"),
         Lines({"", "\\A"}),
         {},
         2},
    };
    for (const auto &c : cases) {
        const TRun run =
            RunTool(QStringList{RenderCmd, file, c.text, QStringLiteral("-o"), path("out.png")} +
                    c.options);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        expectCorePicture(path("out.png"), c.lines, c.style, c.scale);
    }
}

TEST_F(Render, StartsNewLinesAtLineFeedsAndAtEscapesOnlyWhenAsked)
{
    const QString file = saveFont();
    const struct
    {
        const char *text;
        bool escapes;
        TTextLines lines;
    } cases[] = {
        {"A\\nB", false, Lines({"A\\nB"})}, // the game draws a backslash and an n
        {"A\\nB", true, Lines({"A", "B"})},
        {"A\nB", false, Lines({"A", "B"})},
        {"A\nB", true, Lines({"A", "B"})},
        {"A\\\\nB", true, Lines({"A\\nB"})}, // \\ is one backslash
        {"A\\\\nB", false, Lines({"A\\\\nB"})},
        {"A\\B\\", true, Lines({"A\\B\\"})}, // other backslashes stay
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.escapes ? " --escapes" : ""));
        QStringList args{RenderCmd, file, QString::fromUtf8(c.text), QStringLiteral("-o"),
                         path("out.png")};
        if (c.escapes)
            args << QStringLiteral("--escapes");
        const TRun run = RunTool(args);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        expectCorePicture(path("out.png"), c.lines, {}, 1);
    }
}

TEST_F(Render, HelpExplainsEscapesShadowAndTheDoubleDash)
{
    const QString file = saveFont();
    const TRun help = RunTool({RenderCmd, QStringLiteral("--help")});
    EXPECT_EQ(help.Status, 0);
    for (const char *needle : {"--escapes", "--shadow", "'--'", "64000000"})
        EXPECT_TRUE(help.Out.contains(QString::fromUtf8(needle))) << needle;

    // A TEXT beginning with '-' is an option unless '--' comes before it.
    const TRun bare =
        RunTool({RenderCmd, file, QStringLiteral("-A"), QStringLiteral("-o"), path("dash.png")});
    EXPECT_EQ(bare.Status, 2);
    const TRun dashed = RunTool({RenderCmd, file, QStringLiteral("-o"), path("dash.png"),
                                 QStringLiteral("--"), QStringLiteral("-A")});
    ASSERT_EQ(dashed.Status, 0) << dashed.Err.toStdString();
    expectCorePicture(path("dash.png"), Lines({"-A"}), {}, 1);
}

TEST_F(Render, RefusesPicturesAboveTheLimitGivingTheirSize)
{
    const QString plain = saveFont();
    font->HGap = 32735;
    font->VGap = 32735;
    const QString gaps = saveFont("gaps.aaf");
    const struct
    {
        QStringList args;
        const char *size;
    } cases[] = {
        // One "A" with both gaps at 32735: 1.07 billion pixels at scale 1.
        {{RenderCmd, gaps, QStringLiteral("A")}, "32737 x 32739"},
        // 500 spaces are 3000 x 6, fine at scale 1, too large at 64.
        {{RenderCmd, plain, QString(500, QLatin1Char(' ')), QStringLiteral("--scale"),
          QStringLiteral("64")},
         "192000 x 384"},
        {{SheetCmd, plain, QStringLiteral("--scale"), QStringLiteral("16")}, "8464 x 8464"},
    };
    for (const auto &c : cases) {
        const TRun run = RunTool(c.args + QStringList{QStringLiteral("-o"), path("big.png")});
        EXPECT_EQ(run.Status, 2) << c.size;
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.size))) << run.Err.toStdString();
        EXPECT_FALSE(QFile::exists(path("big.png")));
    }
}

TEST_F(Render, TakesScalesFrom1To64)
{
    const QString file = saveFont();
    const struct
    {
        QString command;
        int scale;
        int status;
        int side; // of the picture's first dimension, 0 when refused
    } cases[] = {
        {RenderCmd, 0, 2, 0},  {RenderCmd, 1, 0, 3}, {RenderCmd, 64, 0, 3 * 64},
        {RenderCmd, 65, 2, 0}, {SheetCmd, 0, 2, 0},  {SheetCmd, 1, 0, 529},
        {SheetCmd, 64, 2, 0}, // a valid scale, but the sheet would be 33856 x 33856
        {SheetCmd, 65, 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.toStdString() + " --scale " + std::to_string(c.scale));
        QStringList args{c.command,
                         file,
                         QStringLiteral("-o"),
                         path("scaled.png"),
                         QStringLiteral("--scale"),
                         QString::number(c.scale)};
        if (c.command == RenderCmd)
            args.insert(2, QStringLiteral("A"));
        QFile::remove(path("scaled.png"));
        const TRun run = RunTool(args);
        EXPECT_EQ(run.Status, c.status) << run.Err.toStdString();
        if (c.status == 0) {
            EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
            EXPECT_EQ(QImage(path("scaled.png")).width(), c.side);
        } else {
            EXPECT_FALSE(QFile::exists(path("scaled.png")));
            // The scale itself is named only when it is out of range.
            EXPECT_EQ(run.Err.contains(QStringLiteral("--scale")), c.scale != 64)
                << run.Err.toStdString();
        }
    }
}

// A reply of twenty lines of three words: three pages of eight lines (the
// line step is 6, the reply box 48 high), the first line at x 10, each page
// one line step below the last; every line as `render` draws it alone.
TEST_F(Render, ReplyBoxIsTheLinesDrawnOneByOne)
{
    font->Widths[65] = 8; // "A" advances 9: ten are 90 pixels, three words and their spaces 282
    const QString file = saveFont();
    const QString word = QStringLiteral("AAAAAAAAAA");
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << word;
    const QStringList lineWords = words.mid(0, 3);
    const QString line = lineWords.join(QLatin1Char(' '));
    const TRun run =
        RunTool({RenderCmd, file, words.join(QLatin1Char(' ')), QStringLiteral("--box"),
                 QStringLiteral("reply"), QStringLiteral("-o"), path("reply.png")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Err, QStringLiteral("reply: 20 line(s) of 8, 3 pages: paged\n"));
    ASSERT_EQ(RunTool({RenderCmd, file, line, QStringLiteral("-o"), path("line.png")}).Status, 0);
    const QImage reply(path("reply.png")), one(path("line.png"));
    ASSERT_EQ(one.width(), 282);
    ASSERT_EQ(reply.width(), 292);
    ASSERT_EQ(reply.height(), 2 * (48 + 6) + 4 * 6);
    QImage expected(reply.size(), QImage::Format_RGB32);
    expected.fill(Qt::black);
    for (int i = 0; i < 20; ++i) {
        const int page = i / 8, x = i == 0 ? 10 : 0, y = page * (48 + 6) + (i % 8) * 6;
        for (int dy = 0; dy < one.height(); ++dy)
            for (int dx = 0; dx < one.width(); ++dx)
                expected.setPixel(x + dx, y + dy, one.pixel(dx, dy));
    }
    int wrong = 0;
    for (int y = 0; y < reply.height(); ++y)
        for (int x = 0; x < reply.width(); ++x)
            wrong += (reply.pixel(x, y) | 0xFF000000u) != (expected.pixel(x, y) | 0xFF000000u);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Render, WrapOptions)
{
    const QString file = saveFont();
    // A general wrap 20 wide with an outline: "AAAA " | "BB", the box's
    // outline one pixel outside it, grey.
    const TRun run = RunTool({RenderCmd, file, QStringLiteral("AAAA BB"), QStringLiteral("--wrap"),
                              QStringLiteral("20"), QStringLiteral("--outline"),
                              QStringLiteral("-o"), path("w.png")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Err, QStringLiteral("wrap 20 general: 2 line(s): fits\n"));
    const QImage wrapped(path("w.png"));
    EXPECT_EQ(wrapped.width(), 22);
    EXPECT_EQ(wrapped.height(), 2 * 6 + 2);
    EXPECT_EQ(wrapped.pixel(0, 0) | 0xFF000000u, 0xFF808080u);
    EXPECT_EQ(wrapped.pixel(21, 13) | 0xFF000000u, 0xFF808080u);
    EXPECT_EQ(wrapped.pixel(1, 1) | 0xFF000000u, 0xFF000000u);

    const struct
    {
        QStringList options;
        const char *message;
    } refused[] = {
        {{QStringLiteral("--box"), QStringLiteral("dialog")}, "unknown box 'dialog'"},
        {{QStringLiteral("--box"), QStringLiteral("reply"), QStringLiteral("--wrap"),
          QStringLiteral("9")},
         "not both"},
        {{QStringLiteral("--wrap"), QStringLiteral("0")}, "--wrap takes a whole number"},
        {{QStringLiteral("--wrap"), QStringLiteral("30"), QStringLiteral("--rule"),
          QStringLiteral("script")},
         "--rule takes general or dialog"},
        {{QStringLiteral("--rule"), QStringLiteral("dialog")}, "go with --wrap"},
        {{QStringLiteral("--outline")}, "--outline goes with"},
        {{QStringLiteral("--box"), QStringLiteral("reply"), QStringLiteral("--game"),
          QStringLiteral("3")},
         "--game takes 1 or 2"},
        // The dialog routine draws nothing of a first word wider than the box.
        {{QStringLiteral("--wrap"), QStringLiteral("5"), QStringLiteral("--rule"),
          QStringLiteral("dialog")},
         "nothing is drawn: nothing drawn after a word too long"},
    };
    for (const auto &c : refused) {
        const TRun bad = RunTool(QStringList{RenderCmd, file, QStringLiteral("AAAA BB"),
                                             QStringLiteral("-o"), path("bad.png")} +
                                 c.options);
        EXPECT_EQ(bad.Status, 2) << c.message;
        EXPECT_TRUE(bad.Err.contains(QString::fromUtf8(c.message))) << bad.Err.toStdString();
        EXPECT_FALSE(QFile::exists(path("bad.png")));
    }
}

// What the game does with a text in a box, as render reports it on standard
// error, and how many lines high the picture is.
TEST_F(Render, BoxesEndAsTheGameEndsThem)
{
    const QString ten(10, QLatin1Char('A'));
    QStringList page; // eight lines of three words of ten "A" (each 9 wide): a reply's page
    for (int i = 0; i < 24; ++i)
        page << ten;
    std::string entry; // 819 bytes: 19 lines in the review box with the letters of 7
    for (int i = 0; i < 74; ++i)
        entry += "aaaaaaaaaa ";
    entry += "bbbbb";
    // "a" to "d" advance 7 and a space 5, as in the game's worked examples.
    const auto letters7 = [](TAafFont &f) {
        for (const char c : {'a', 'b', 'c', 'd'})
            f.Widths[uint8_t(c)] = 6;
        f.SpaceWidth = 4;
    };
    const struct
    {
        const char *name;
        std::function<void(TAafFont &)> change;
        QString text;
        QStringList options;
        const char *err;
        int height;
    } cases[] = {
        // A full page, then a word wider than the box: the reply ends there,
        // with no further page.
        {"reply",
         [](TAafFont &f) { f.Widths[65] = 8; },
         page.join(QLatin1Char(' ')) + QLatin1Char(' ') + QString(42, QLatin1Char('A')) +
             QStringLiteral(" AAA"),
         {QStringLiteral("--box"), QStringLiteral("reply")},
         "reply: 8 line(s) of 8: nothing drawn after a word too long\n",
         48},
        // One line of room, then a word too long: "word too long", not "cut".
        {"dialog rule",
         letters7,
         QStringLiteral("aaa bbb cccccccccccccccccccc dd"),
         {QStringLiteral("--wrap"), QStringLiteral("100"), QStringLiteral("--rule"),
          QStringLiteral("dialog"), QStringLiteral("--lines"), QStringLiteral("1")},
         "wrap 100 dialog: 1 line(s) of 1: nothing drawn after a word too long\n",
         6},
        // A line height of 20: the review window has room for 16 lines of an entry.
        {"review",
         [&](TAafFont &f) {
             letters7(f);
             f.MaxHeight = 18;
         },
         QString::fromStdString(entry),
         {QStringLiteral("--box"), QStringLiteral("review")},
         "review: 19 line(s) of 16: the lines past the box are not drawn\n",
         16 * 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        font = ToolFont();
        c.change(*font);
        const QString file = saveFont("box.aaf");
        QFile::remove(path("box.png"));
        const TRun run =
            RunTool(QStringList{RenderCmd, file, c.text, QStringLiteral("-o"), path("box.png")} +
                    c.options);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Err.toStdString(), c.err);
        EXPECT_EQ(QImage(path("box.png")).height(), c.height);
    }
}

// --fallout chooses between the games' dialog options; a bare 1 or 2 after
// --game is the old spelling, still taken, with a note on standard error.
TEST_F(Render, FalloutSwitchAndItsOldSpelling)
{
    font->Widths[65] = 8;
    const QString file = saveFont();
    QStringList words;
    for (int i = 0; i < 75; ++i)
        words << QString(10, QLatin1Char('A'));
    const QStringList common{RenderCmd, file, words.join(QLatin1Char(' ')), QStringLiteral("--box"),
                             QStringLiteral("option")};
    const char *const cut = ": the lines past the box are not drawn\n";
    const char *const leftOut = ": option left out: no text and no button\n";
    const struct
    {
        QStringList options;
        int status;
        const char *errEnd;  // how standard error ends
        bool note;           // whether it carries the note about the old spelling
        const char *picture; // the picture it must equal, when given
    } cases[] = {
        {{QStringLiteral("--fallout"), QStringLiteral("1")}, 0, cut, false, nullptr},
        {{QStringLiteral("--game"), QStringLiteral("1")}, 0, cut, true, "fallout1.png"},
        {{QStringLiteral("--fallout"), QStringLiteral("2")}, 0, leftOut, false, nullptr},
        {{QStringLiteral("--game"), QStringLiteral("2")}, 0, leftOut, true, "fallout2.png"},
        {{}, 0, leftOut, false, "fallout2.png"},
        {{QStringLiteral("--fallout"), QStringLiteral("3")},
         2,
         "--fallout takes 1 or 2\n",
         false,
         nullptr},
        {{QStringLiteral("--fallout"), QStringLiteral("1"), QStringLiteral("--game"),
          QStringLiteral("1")},
         2,
         "not both --fallout and --game\n",
         false,
         nullptr},
    };
    for (const auto &c : cases) {
        const QString options = c.options.join(QLatin1Char(' '));
        SCOPED_TRACE(options.toStdString());
        // The plain --fallout pictures are kept for the cases after them.
        const bool plain =
            c.status == 0 && c.options.size() == 2 && c.options[0] == QStringLiteral("--fallout");
        const QString named =
            c.status != 0 ? path("bad.png")
            : plain ? path(c.options[1] == QStringLiteral("1") ? "fallout1.png" : "fallout2.png")
                    : path("other.png");
        QFile::remove(named);
        const TRun run = RunTool(common + c.options + QStringList{QStringLiteral("-o"), named});
        EXPECT_EQ(run.Status, c.status) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.endsWith(QString::fromUtf8(c.errEnd))) << run.Err.toStdString();
        EXPECT_EQ(run.Err.contains(QStringLiteral("note: --game %1 now names a game folder; "
                                                  "Fallout %1's dialog options are --fallout %1")
                                       .arg(c.options.value(1))),
                  c.note)
            << run.Err.toStdString();
        EXPECT_EQ(QFile::exists(named), c.status == 0);
        if (c.picture && c.status == 0) {
            const QImage expected(path(c.picture)), got(named);
            ASSERT_FALSE(expected.isNull());
            EXPECT_EQ(got, expected);
        }
    }
}

// An option Fallout 2 leaves out is drawn where it would have gone (where
// Fallout 1 draws it), in the colour three eighths of the way from the
// background to the text's, with the outline when asked for; standard error
// still says that the game leaves it out.
TEST_F(Render, LeftOutOptionIsDrawnDimmed)
{
    font->Widths[65] = 8;
    const QString file = saveFont();
    QStringList words; // 75 words of ten "A": 7,201 pixels with the bullet, 19 estimated lines
    for (int i = 0; i < 75; ++i)
        words << QString(10, QLatin1Char('A'));
    const QString text = words.join(QLatin1Char(' '));
    for (const bool outline : {false, true}) {
        SCOPED_TRACE(outline ? "outline" : "no outline");
        QStringList common{RenderCmd, file, text, QStringLiteral("--box"),
                           QStringLiteral("option")};
        if (outline)
            common << QStringLiteral("--outline");
        const TRun left = RunTool(common + QStringList{QStringLiteral("-o"), path("left.png")});
        ASSERT_EQ(left.Status, 0) << left.Err.toStdString();
        EXPECT_TRUE(left.Err.endsWith(QStringLiteral(": option left out: no text and no button\n")))
            << left.Err.toStdString();
        const TRun drawn =
            RunTool(common + QStringList{QStringLiteral("--game"), QStringLiteral("1"),
                                         QStringLiteral("--color"), QStringLiteral("5F5F5F"),
                                         QStringLiteral("-o"), path("fo1.png")});
        ASSERT_EQ(drawn.Status, 0) << drawn.Err.toStdString();
        EXPECT_TRUE(drawn.Err.endsWith(QStringLiteral(": the lines past the box are not drawn\n")))
            << drawn.Err.toStdString();
        const QImage leftOut(path("left.png")), fallout1(path("fo1.png"));
        ASSERT_EQ(leftOut.size(), fallout1.size());
        int wrong = 0, dimmed = 0;
        for (int y = 0; y < leftOut.height(); ++y)
            for (int x = 0; x < leftOut.width(); ++x) {
                wrong +=
                    (leftOut.pixel(x, y) | 0xFF000000u) != (fallout1.pixel(x, y) | 0xFF000000u);
                dimmed += (leftOut.pixel(x, y) | 0xFF000000u) == 0xFF5F5F5Fu;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(dimmed, 0);
    }
}
