// aaftool's conversions to and from other formats, run as a user would: FON
// fonts, picture sheets and the bitmap fonts FreeType reads.
#include "../core/Fixtures.h"
#include "font/model/FonFile.h"

#include <functional>

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include "ToolRun.h"

namespace {

// Gives a test its own temporary folder, which goes away with the fixture, so tests can share
// short names such as a.aaf without seeing each other's files. The tests follow one path: build a
// font in memory, save it, run the tool on it as a separate process, then check the exit status,
// the output streams and the files left behind.
class Formats : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
};

// A one-level font as a FON file holds one: every glyph the line high, glyph
// 32 as wide as the space, no vertical gap.
std::unique_ptr<TAafFont> OneBitFont(int level)
{
    auto font = NewFont();
    font->MaxHeight = 9;
    font->HGap = 2;
    for (int code = 0; code < 256; ++code) {
        // Widths run 0..10 and repeat, so codes 0, 11, 22 and so on are glyphs without columns and
        // still take part in the round trip. Code 32 gives 32 % 11 = 10, the space width the tests
        // expect in the tool's output.
        font->Widths[code] = uint8_t(code % 11);
        font->Heights[code] = 9;
        // The pattern inks about one pixel in four and shifts with the code. For code 65 pixel (0,
        // 0) gives 65 % 4 = 1 and stays empty, while (1, 0) gives 68 % 4 = 0 and gets the level. A
        // pixel holds either 0 or the level, nothing between.
        for (int x = 0; x < font->Widths[code]; ++x)
            for (int y = 0; y < 9; ++y)
                font->Pixels[code][x][y] = (x * 3 + y + code) % 4 == 0 ? uint8_t(level) : 0;
    }
    // Taken from glyph 32 after the loop has set it. A FON font has one place for both numbers, so
    // if they differed the font could not come back byte for byte.
    font->SpaceWidth = font->Widths[32];
    return font;
}

} // namespace

TEST_F(Formats, FonRoundTripsThroughAaf)
{
    // Both levels are accepted by --level; 8 is refused, as the end of the next test shows.
    for (int level : {7, 9}) {
        SCOPED_TRACE(level);
        auto font = OneBitFont(level);
        ASSERT_TRUE(SaveFon(path("a.fon"), *font, 1));
        const QString level_ = QString::number(level);
        TRun run = RunTool({QStringLiteral("from-fon"), path("a.fon"), QStringLiteral("-o"),
                            path("a.aaf"), QStringLiteral("--level"), level_});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Out, QStringLiteral("line height 9, horizontal gap 2, space width 10\n"));
        auto back = NewFont();
        ASSERT_EQ(LoadFont(path("a.aaf"), *back), TLoadResult::Loaded);
        // memcmp covers the whole struct, offsets included. The loaded font has them filled in,
        // while OneBitFont sets none, so they are computed before the comparison, with the glyph
        // sizes already final.
        RecomputeOffsets(*font);
        EXPECT_EQ(std::memcmp(back.get(), font.get(), sizeof(TAafFont)), 0);

        run =
            RunTool({QStringLiteral("to-fon"), path("a.aaf"), QStringLiteral("-o"), path("b.fon")});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Err, QString()) << "a one-level font loses nothing";
        EXPECT_EQ(ReadFile(path("b.fon")), ReadFile(path("a.fon")));
    }
}

// Losses are warnings, not errors: the tool still exits with 0 and writes the file, and says on
// stderr what the FON font cannot hold. The second half checks option values that must be refused.
TEST_F(Formats, ToFonSaysWhatTheFormatDrops)
{
    auto font = ExampleFont(); // intensities 9 and 5, a vertical gap of 2
    ASSERT_TRUE(SaveFont(path("e.aaf"), *font));
    TRun run = RunTool({QStringLiteral("to-fon"), path("e.aaf"), QStringLiteral("-o"),
                        path("e.fon"), QStringLiteral("--threshold"), QStringLiteral("6")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("2 intensities"))) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("no vertical gap"))) << run.Err.toStdString();
    TFonFont fon;
    const std::vector<uint8_t> bytes = ReadFile(path("e.fon"));
    ASSERT_EQ(ParseFon(bytes.data(), bytes.size(), fon), TLoadResult::Loaded);
    EXPECT_EQ(fon.Glyphs.size(), 256u);
    EXPECT_EQ(fon.Glyphs[32].Width, 5);
    // Rows (9, 0), (5, 5), (0, 9): only the nines reach the threshold.
    EXPECT_TRUE(fon.Ink(65, 0, 0));
    // Ink takes glyph, column, row. Row 1 holds 5 and 5, and 5 is below the threshold 6, so the
    // pixel is dropped; (0, 0) and (1, 2) hold 9 and stay.
    EXPECT_FALSE(fon.Ink(65, 0, 1));
    EXPECT_TRUE(fon.Ink(65, 1, 2));

    for (const QStringList &args :
         {QStringList{QStringLiteral("--threshold"), QStringLiteral("0")},
          QStringList{QStringLiteral("--threshold"), QStringLiteral("x")}}) {
        // f.fon is a name no earlier run has used. With e.fon the check for a missing file would
        // fail on the output of the successful run above.
        run = RunTool(QStringList{QStringLiteral("to-fon"), path("e.aaf"), QStringLiteral("-o"),
                                  path("f.fon")} +
                      args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_TRUE(run.Err.contains(QStringLiteral("--threshold takes"))) << run.Err.toStdString();
        EXPECT_FALSE(QFile::exists(path("f.fon")));
    }
    run = RunTool({QStringLiteral("from-fon"), path("e.fon"), QStringLiteral("-o"), path("g.aaf"),
                   QStringLiteral("--level"), QStringLiteral("8")});
    EXPECT_EQ(run.Status, 2);
}

// Every command that writes a FON file says in the same words what the file
// could not keep: to-fon, and merge (as edit, compose and the others) with -o x.fon.
TEST_F(Formats, EveryFonWriterSaysTheSameLosses)
{
    auto font = ExampleFont(); // intensities 9 and 5, a vertical gap of 2
    font->HGap = 65535;        // read by the game as -1
    font->SpaceWidth = 300;    // above the widest FON glyph
    ASSERT_TRUE(SaveFont(path("e.aaf"), *font));
    const TRun toFon =
        RunTool({QStringLiteral("to-fon"), path("e.aaf"), QStringLiteral("-o"), path("t.fon")});
    ASSERT_EQ(toFon.Status, 0) << toFon.Err.toStdString();
    const TRun merge = RunTool({QStringLiteral("merge"), path("e.aaf"), QStringLiteral("--from"),
                                path("e.aaf"), QStringLiteral("--codes"), QStringLiteral("0"),
                                QStringLiteral("-o"), path("m.fon")});
    ASSERT_EQ(merge.Status, 0) << merge.Err.toStdString();
    const QStringList expected{
        QStringLiteral("warning: the horizontal gap 65535 is read by the game as -1; the letter "
                       "spacing is -1"),
        QStringLiteral("warning: the font holds 2 intensities; a FON file keeps ink (1 and "
                       "above) or none"),
        QStringLiteral("warning: a FON file has no vertical gap; 2 is dropped"),
        QStringLiteral("warning: the line height and glyph 32's width are held to 0..255"),
    };
    const std::string said = (expected.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString();
    EXPECT_EQ(toFon.Err.toStdString(), said);
    // merge may write several files: each line names the one it is about.
    EXPECT_EQ(QString(merge.Err).remove(path("m.fon") + QStringLiteral(": ")).toStdString(), said);
    EXPECT_EQ(ReadFile(path("m.fon")), ReadFile(path("t.fon")));
}

// One intact FON file is read through both forms of info, then the same file short of one byte
// shows how the commands treat damage. The exit status tells the kinds apart: 5 for a font with
// bad contents, 4 for a file the command does not take as a font.
TEST_F(Formats, InfoDescribesFonFiles)
{
    auto font = OneBitFont(7);
    ASSERT_TRUE(SaveFon(path("font3.fon"), *font, 1));
    TRun run = RunTool({QStringLiteral("info"), path("font3.fon")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("FON font, 256 glyphs"))) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("line height 9, letter spacing 2, space width 10")))
        << run.Out.toStdString();

    run = RunTool({QStringLiteral("info"), path("font3.fon"), QStringLiteral("--json")});
    ASSERT_EQ(run.Status, 0);
    const QJsonObject o = QJsonDocument::fromJson(run.Out.toUtf8()).object();
    EXPECT_EQ(o.value(QStringLiteral("format")).toString(), QStringLiteral("fon"));
    EXPECT_EQ(o.value(QStringLiteral("glyphCount")).toInt(), 256);
    EXPECT_EQ(o.value(QStringLiteral("lineHeight")).toInt(), 9);

    // A damaged FON file: bad format, for info and from-fon alike; nothing written.
    std::vector<uint8_t> bytes = ReadFile(path("font3.fon"));
    // The glyph data is the last part of the file, so the header and the table stay whole and only
    // the data comes up one byte short.
    bytes.resize(bytes.size() - 1);
    WriteFile(path("cut.fon"), bytes);
    run = RunTool({QStringLiteral("info"), path("cut.fon")});
    EXPECT_EQ(run.Status, 5);
    EXPECT_TRUE(run.Out.contains(QStringLiteral("FON font, bad format")));
    run = RunTool(
        {QStringLiteral("from-fon"), path("cut.fon"), QStringLiteral("-o"), path("cut.aaf")});
    EXPECT_EQ(run.Status, 5);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("bad format"))) << run.Err.toStdString();
    EXPECT_FALSE(QFile::exists(path("cut.aaf")));
    // from-font takes Windows .fon files, not the game's, and says so.
    run = RunTool({QStringLiteral("from-font"), path("font3.fon"), QStringLiteral("-o"),
                   path("x.aaf"), QStringLiteral("--size"), QStringLiteral("9")});
    EXPECT_EQ(run.Status, 4);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("use 'aaftool from-fon'")))
        << run.Err.toStdString();
    // Under another name it is simply not a font.
    WriteFile(path("cut.bin"), bytes);
    EXPECT_EQ(RunTool({QStringLiteral("info"), path("cut.bin")}).Status, 4);
}

namespace {

// Every intensity 0..9 and the sizes a cell cannot show: a glyph with no
// width, one with no height, one wider than a cell; a stored maximum height
// above the tallest glyph (resave recomputes it); three spacing values.
std::unique_ptr<TAafFont> SheetFont()
{
    auto font = NewFont();
    font->MaxHeight = 20;
    font->HGap = 3;
    font->SpaceWidth = 7;
    font->VGap = 4;
    // Only odd codes from 33 get a drawn glyph, 2 to 32 columns wide and 3 to 16 rows high: code
    // 63 gives 1 + 31 = 32 columns and code 255 gives 1 + 15 = 16 rows. The tallest glyph is thus
    // 16, below the stored 20.
    for (int code = 33; code < 256; code += 2) {
        font->Widths[code] = uint8_t(1 + code % 32);
        font->Heights[code] = uint8_t(1 + code / 16);
        for (int x = 0; x < font->Widths[code]; ++x)
            for (int y = 0; y < font->Heights[code]; ++y)
                font->Pixels[code][x][y] = uint8_t((x + 2 * y + code) % 10);
    }
    // These three have even codes, so the loop has not drawn them. Their sizes cannot be read off
    // a picture, since a cell has 32 columns and an empty rectangle shows neither its width nor
    // its height.
    font->Widths[40] = 0;
    font->Heights[40] = 5;
    font->Widths[42] = 6;
    font->Heights[42] = 0;
    font->Widths[44] = 40;
    font->Heights[44] = 3;
    font->Pixels[44][31][2] = 9;
    return font;
}

} // namespace

// The sheet must carry the whole font, even the sizes its cells cannot show. The reference is the
// resaved file and not f.aaf, since from-sheet stores the height of the tallest glyph, 16, where
// f.aaf still says 20.
TEST_F(Formats, SheetComesBackAsResaveWrites)
{
    auto font = SheetFont();
    ASSERT_TRUE(SaveFont(path("f.aaf"), *font));
    ASSERT_EQ(RunTool({QStringLiteral("resave"), path("f.aaf"), path("resaved.aaf")}).Status, 0);
    // from-sheet is not told the scale, so it has to find it from the picture; 1 and 3 must give
    // the same font.
    for (int scale : {1, 3}) {
        SCOPED_TRACE(scale);
        TRun run = RunTool({QStringLiteral("sheet"), path("f.aaf"), QStringLiteral("-o"),
                            path("s.png"), QStringLiteral("--scale"), QString::number(scale)});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        run = RunTool(
            {QStringLiteral("from-sheet"), path("s.png"), QStringLiteral("-o"), path("back.aaf")});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Err, QString());
        EXPECT_EQ(ReadFile(path("back.aaf")), ReadFile(path("resaved.aaf")));
    }
}

// A sheet changed in a paint program: one cell's pixel and another's width;
// a paint program that dropped the text fields; options over the fields.
TEST_F(Formats, EditedSheets)
{
    auto font = SheetFont();
    ASSERT_TRUE(SaveFont(path("f.aaf"), *font));
    ASSERT_EQ(RunTool({QStringLiteral("sheet"), path("f.aaf"), QStringLiteral("-o"), path("s.png"),
                       QStringLiteral("--scale"), QStringLiteral("2")})
                  .Status,
              0);
    QImage sheet(path("s.png"));
    ASSERT_FALSE(sheet.isNull());
    // Paints one font pixel as a block of 2 x 2 image pixels. A cell is 32 pixels and one grid
    // line, hence 33, and the leading 1 skips the first line. Glyph 65 stands in column 1, row 4,
    // so its pixel (1, 3) starts at (1 + 33 + 1) * 2 = 70 across and (1 + 132 + 3) * 2 = 272 down.
    // The 2 must match the --scale given above.
    auto paint = [&](int code, int x, int y, QRgb colour) {
        const int left = (1 + 33 * (code % 16) + x) * 2, top = (1 + 33 * (code / 16) + y) * 2;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                sheet.setPixel(left + dx, top + dy, colour);
    };
    // Glyph 65 (2 x 5): pixel (1, 3) becomes a slightly off grey of intensity 4.
    paint(65, 1, 3, qRgb(110, 115, 112));
    // Glyph 67 (4 x 5) grows a column: a red of mean 85 is intensity 3.
    for (int y = 0; y < font->Heights[67]; ++y)
        paint(67, 4, y, qRgb(255, 0, 0));
    ASSERT_TRUE(sheet.save(path("edited.png")));
    TRun run = RunTool(
        {QStringLiteral("from-sheet"), path("edited.png"), QStringLiteral("-o"), path("e.aaf")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    auto back = NewFont();
    ASSERT_EQ(LoadFont(path("e.aaf"), *back), TLoadResult::Loaded);
    // A fresh SheetFont with the same edits made directly. One step of intensity is 255 / 9, about
    // 28.3 of grey, so the mean 112.3 of the off grey lies nearest to 4, and 85 is exactly 3.
    auto expected = SheetFont();
    expected->Pixels[65][1][3] = 4;
    expected->Widths[67] = 5;
    for (int y = 0; y < expected->Heights[67]; ++y)
        expected->Pixels[67][4][y] = 3;
    // Both follow from the glyph sizes, so they are computed after glyph 67 has grown. The height
    // drops from the stored 20 to 16.
    RecomputeMaxHeight(*expected);
    RecomputeOffsets(*expected);
    EXPECT_EQ(SerializeFont(*back), SerializeFont(*expected));

    // The same picture without its text fields, then with options.
    QImage bare(sheet.size(), QImage::Format_RGB32);
    // Copied pixel by pixel into a new image, because copying the QImage itself would bring its
    // text fields along.
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x)
            bare.setPixel(x, y, sheet.pixel(x, y));
    ASSERT_TRUE(bare.text().isEmpty());
    ASSERT_TRUE(bare.save(path("bare.png")));
    run = RunTool({QStringLiteral("from-sheet"), path("bare.png"), QStringLiteral("-o"),
                   path("b.aaf"), QStringLiteral("--space"), QStringLiteral("9")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("no --hgap, --vgap"))) << run.Err.toStdString();
    ASSERT_EQ(LoadFont(path("b.aaf"), *back), TLoadResult::Loaded);
    EXPECT_EQ(back->HGap, 0);
    EXPECT_EQ(back->SpaceWidth, 9);
    EXPECT_EQ(back->VGap, 0);
    EXPECT_EQ(back->MaxHeight, 16);
    EXPECT_EQ(back->Widths[40], 0);
    EXPECT_EQ(back->Heights[40], 0) << "without the field, an empty cell is 0 x 0";
}

TEST_F(Formats, PicturesThatAreNotSheets)
{
    auto font = SheetFont();
    ASSERT_TRUE(SaveFont(path("f.aaf"), *font));
    ASSERT_EQ(RunTool({QStringLiteral("sheet"), path("f.aaf"), QStringLiteral("-o"), path("s.png")})
                  .Status,
              0);
    // The coordinates below take one image pixel per font pixel. Cell 99 is column 3, row 6; its
    // corner is (100, 199), so the pixel set is (103, 202), column 3 and row 3 of the glyph. That
    // cuts a notch into the right edge, and what remains is no longer a rectangle.
    QImage holed(path("s.png"));
    // Glyph 99 (4 x 7): a marked pixel inside its rectangle.
    holed.setPixel(1 + 33 * 3 + 2 + 1, 1 + 33 * 6 + 3, qRgb(40, 40, 64));
    ASSERT_TRUE(holed.save(path("holed.png")));
    QImage small(100, 80, QImage::Format_RGB32);
    small.fill(Qt::black);
    ASSERT_TRUE(small.save(path("small.png")));
    // A sheet at scale 1 is 1 + 16 * 33 = 529 pixels on a side. Twice that is a proper size for
    // scale 2, so this picture passes the size check that small.png fails, and the missing grid
    // stops it.
    QImage blank(529 * 2, 529 * 2, QImage::Format_RGB32);
    blank.fill(Qt::black);
    ASSERT_TRUE(blank.save(path("blank.png")));
    QFile text(path("text.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closing writes out the buffered text before the tool, a separate process, reads the file.
    text.close();

    const struct
    {
        const char *file;
        int status;
        const char *message;
    } cases[] = {
        {"small.png", 4, "the picture is 100 x 80 pixels; expected a sheet"},
        {"blank.png", 4, "no grid found (0 of"},
        {"holed.png", 4,
         "cell 99 (row 6, column 3): the unmarked pixels do not form one rectangle"},
        {"text.png", 4, "not a picture"},
        {"missing.png", 3, "cannot open"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const TRun run = RunTool(
            {QStringLiteral("from-sheet"), path(c.file), QStringLiteral("-o"), path("out.aaf")});
        EXPECT_EQ(run.Status, c.status);
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.message))) << run.Err.toStdString();
        EXPECT_FALSE(QFile::exists(path("out.aaf")));
    }
}

namespace {

// A BDF font of one 8-pixel strike: a space and an "A" 4 x 6 on the baseline,
// both advancing by 5; ascent 6, descent 2.
const char *const BdfFixture = R"(STARTFONT 2.1
FONT -fixture-test-medium-r-normal--8-80-75-75-c-50-iso10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 5 8 0 -2
STARTPROPERTIES 5
PIXEL_SIZE 8
FONT_ASCENT 6
FONT_DESCENT 2
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
ENDPROPERTIES
CHARS 2
STARTCHAR space
ENCODING 32
SWIDTH 625 0
DWIDTH 5 0
BBX 1 1 0 0
BITMAP
00
ENDCHAR
STARTCHAR A
ENCODING 65
SWIDTH 625 0
DWIDTH 5 0
BBX 4 6 0 0
BITMAP
60
90
90
F0
90
90
ENDCHAR
ENDFONT
)";

} // namespace

// The strike is 8 pixels high while 20 is asked for, so the tool takes the one size there is and
// says so. Both command names are expected to behave alike.
TEST_F(Formats, FromFontTakesBitmapFonts)
{
    QFile bdf(path("fixture.bdf"));
    ASSERT_TRUE(bdf.open(QIODevice::WriteOnly));
    bdf.write(BdfFixture);
    bdf.close();
    for (const char *command : {"from-font", "from-ttf"}) {
        SCOPED_TRACE(command);
        const TRun run =
            RunTool({QString::fromLatin1(command), path("fixture.bdf"), QStringLiteral("-o"),
                     path("bdf.aaf"), QStringLiteral("--size"), QStringLiteral("20")});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.contains(
            QStringLiteral("bitmap font: the 8-pixel strike, the nearest to 20 (strikes: 8)")))
            << run.Out.toStdString();
        auto font = NewFont();
        ASSERT_EQ(LoadFont(path("bdf.aaf"), *font), TLoadResult::Loaded);
        EXPECT_EQ(font->SpaceWidth, 5);
        EXPECT_EQ(font->MaxHeight, 8);
        EXPECT_EQ(font->Widths[65], 5);
        EXPECT_EQ(font->Heights[65], 8);
        // Each of the first six rows is a BITMAP byte read from its high bit: 60 is 0110, drawn as
        // .##., and 90 is 1001, drawn as #..#. The fifth column is the rest of the advance, and
        // the last two rows are the descent.
        const char *const rows[8] = {".##..", "#..#.", "#..#.", "####.",
                                     "#..#.", "#..#.", ".....", "....."};
        // The text is indexed by row and then column, Pixels by column and then row. Ink is 7
        // because no --levels is given; the next test asks for 9.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(font->Pixels[65][x][y], rows[y][x] == '#' ? 7 : 0) << x << "," << y;
    }
}

TEST_F(Formats, FromFontTakesCompressedPcf)
{
    // The path comes from the build as a macro. When the font is missing the test fails and names
    // the package to install instead of being skipped.
    const QString pcf = QStringLiteral(XFONTS_PCF_PATH);
    ASSERT_TRUE(QFile::exists(pcf)) << "install Debian's xfonts-base";
    const TRun run = RunTool({QStringLiteral("from-font"), pcf, QStringLiteral("-o"),
                              path("pcf.aaf"), QStringLiteral("--size"), QStringLiteral("12"),
                              QStringLiteral("--levels"), QStringLiteral("9")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("the 13-pixel strike, the nearest to 12")))
        << run.Out.toStdString();
    auto font = NewFont();
    ASSERT_EQ(LoadFont(path("pcf.aaf"), *font), TLoadResult::Loaded);
    EXPECT_EQ(font->MaxHeight, 13);
    EXPECT_EQ(font->SpaceWidth, 6);
    int ink = 0;
    for (int code = 33; code < 127; ++code) {
        EXPECT_EQ(font->Widths[code], 6) << code;
        // The loops cover 32 x 32 pixels, not just the glyph's 6 x 13, so a stray value outside
        // the glyph is caught too.
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y) {
                const int v = font->Pixels[code][x][y];
                EXPECT_TRUE(v == 0 || v == 9) << code;
                ink += v == 9;
            }
    }
    // More than 8 inked pixels a glyph on average, 752 over the 94 codes from 33 to 126, rules out
    // a font that loads with the right sizes but is nearly blank.
    EXPECT_GT(ink, 94 * 8);
}

namespace {

// A FON file of the font as AafToFon makes it, with the changes given.
void WriteFon(const QString &file, const std::function<void(TFonFont &)> &change)
{
    // Starting from a valid font, the callback can put in values such as a spacing of -40000 that
    // no AAF gap stands for, and the result goes to disk without passing through the tool.
    TFonFont fon = AafToFon(*OneBitFont(7), 1);
    change(fon);
    WriteFile(file, SerializeFon(fon));
}

} // namespace

TEST_F(Formats, LetterSpacingCrossesFormatsAsTheGameReadsIt)
{
    // to-fon: the gap the game reads, with a warning when it is negative.
    auto font = OneBitFont(7);
    // As a signed 16-bit number 65535 is 65535 - 65536 = -1, which is what the FON font's letter
    // spacing must say.
    font->HGap = 65535;
    ASSERT_TRUE(SaveFont(path("neg.aaf"), *font));
    TRun run =
        RunTool({QStringLiteral("to-fon"), path("neg.aaf"), QStringLiteral("-o"), path("neg.fon")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("the horizontal gap 65535 is read by the game as "
                                                "-1; the letter spacing is -1")))
        << run.Err.toStdString();
    TFonFont fon;
    std::vector<uint8_t> bytes = ReadFile(path("neg.fon"));
    ASSERT_EQ(ParseFon(bytes.data(), bytes.size(), fon), TLoadResult::Loaded);
    EXPECT_EQ(fon.LetterSpacing, -1);

    // from-fon: a negative spacing is stored as the gap the game reads back as
    // the same number; one that no 16-bit gap means is refused.
    const struct
    {
        int32_t spacing;
        int status;
        // Compared only when the status is 0, since a refused spacing leaves no font to read it
        // from. A spacing of -2 is stored as 65536 - 2 = 65534; 32768 is the first number above
        // the signed 16-bit range.
        int32_t gap;
        const char *err;
    } cases[] = {
        {-2, 0, 65534, "horizontal gap 65534 is above 32767: the game reads it as -2"},
        {3, 0, 3, nullptr},
        {32768, 5, 0, "the letter spacing is outside -32768..32767"},
        {-40000, 5, 0, "the letter spacing is outside -32768..32767"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.spacing);
        WriteFon(path("s.fon"), [&](TFonFont &f) { f.LetterSpacing = c.spacing; });
        // The first two rows leave an s.aaf behind. Without this removal the refused rows would
        // find it and fail the check that nothing was written.
        QFile::remove(path("s.aaf"));
        run = RunTool(
            {QStringLiteral("from-fon"), path("s.fon"), QStringLiteral("-o"), path("s.aaf")});
        EXPECT_EQ(run.Status, c.status) << run.Err.toStdString();
        if (c.err)
            EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.err))) << run.Err.toStdString();
        else
            EXPECT_EQ(run.Err, QString());
        if (c.status == 0) {
            auto back = NewFont();
            ASSERT_EQ(LoadFont(path("s.aaf"), *back), TLoadResult::Loaded);
            EXPECT_EQ(back->HGap, c.gap);
        } else {
            EXPECT_FALSE(QFile::exists(path("s.aaf")));
        }
    }
}

TEST_F(Formats, FonFilesTheGameRefusesOrMisdrawsAreNamed)
{
    // to-fon writes a font whose pixel data would be empty, as every writer
    // does, and says that the game refuses the file.
    const struct
    {
        const char *name;
        std::function<void(TAafFont &)> change;
    } empties[] = {
        {"all widths 0",
         [](TAafFont &f) {
             for (int c = 0; c < 256; ++c)
                 f.Widths[c] = 0;
             f.SpaceWidth = 0;
         }},
        {"maximum height 0", [](TAafFont &f) { f.MaxHeight = 0; }},
    };
    for (const auto &e : empties) {
        SCOPED_TRACE(e.name);
        auto font = OneBitFont(7);
        e.change(*font);
        ASSERT_TRUE(SaveFont(path("e.aaf"), *font));
        const TRun run =
            RunTool({QStringLiteral("to-fon"), path("e.aaf"), QStringLiteral("-o"), path("e.fon")});
        EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QStringLiteral("warning: no pixel data at all: the game "
                                                    "refuses to load such a file")))
            << run.Err.toStdString();
        TFonFont fon;
        const std::vector<uint8_t> bytes = ReadFile(path("e.fon"));
        ASSERT_EQ(ParseFon(bytes.data(), bytes.size(), fon), TLoadResult::Loaded);
        EXPECT_EQ(FonGameDataSize(fon), 0);
    }

    // info: a table whose last entry ends at 0, or before other glyphs' rows;
    // fewer than 256 glyphs, below and above 128.
    const struct
    {
        const char *name;
        std::function<void(TFonFont &)> change;
        const char *warning;
    } files[] = {
        {"last entry ends at 0",
         [](TFonFont &f) {
             f.Glyphs[255] = {0, 0};
         },
         "the last glyph's rows end at 0: the game takes the pixel data to be empty and refuses "
         "to load the file"},
        {"last entry ends early",
         [](TFonFont &f) {
             f.Glyphs[255] = {0, 9};
         },
         "rows beyond the end of the last glyph in glyphs 2, 3, 4"},
        {"100 glyphs", [](TFonFont &f) { f.Glyphs.resize(100); },
         "only 100 glyphs: the game skips codes 100 to 127 without moving on, and reads past the "
         "table for codes 128 and above"},
        {"200 glyphs", [](TFonFont &f) { f.Glyphs.resize(200); },
         "only 200 glyphs: the game reads past the table for codes from 200 on"},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        TFonFont fon = AafToFon(*OneBitFont(7), 1);
        f.change(fon);
        std::vector<uint8_t> bytes = SerializeFon(fon);
        if (fon.Glyphs.size() < 256) {
            // SerializeFon pads the table to 256 entries: the header's count
            // and a table of that many entries, then the data.
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 20 + 8 * fon.Glyphs.size());
            cut[0] = uint8_t(fon.Glyphs.size());
            cut[1] = 0;
            cut.insert(cut.end(), bytes.begin() + 20 + 8 * 256, bytes.end());
            bytes = cut;
        }
        WriteFile(path("w.fon"), bytes);
        const TRun run = RunTool({QStringLiteral("info"), path("w.fon")});
        EXPECT_EQ(run.Status, 0);
        EXPECT_TRUE(run.Out.contains(QStringLiteral("warning: ") + QString::fromUtf8(f.warning)))
            << run.Out.toStdString();
    }

    // from-fon says when the AAF font it writes has no pixel data.
    WriteFon(path("blank.fon"), [](TFonFont &f) {
        for (TFonGlyph &g : f.Glyphs)
            g = {0, 0};
        f.Data.clear();
    });
    const TRun run = RunTool(
        {QStringLiteral("from-fon"), path("blank.fon"), QStringLiteral("-o"), path("blank.aaf")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("warning: no pixel data at all")))
        << run.Err.toStdString();
}

// 255 is the last value held without loss; 300 and 256 lie above it and bring the warning. The
// height may exceed the 9 rows of the glyphs, as it is only the stored line height.
TEST_F(Formats, ToFonSaysWhenItHoldsTheLineHeightOrSpaceWidth)
{
    const struct
    {
        const char *name;
        int maxHeight, space;
        bool warned;
    } cases[] = {
        {"both fit", 255, 255, false},
        {"line height 300", 300, 5, true},
        {"space width 256", 9, 256, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto font = OneBitFont(7);
        font->MaxHeight = c.maxHeight;
        font->SpaceWidth = c.space;
        ASSERT_TRUE(SaveFont(path("h.aaf"), *font));
        const TRun run =
            RunTool({QStringLiteral("to-fon"), path("h.aaf"), QStringLiteral("-o"), path("h.fon")});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Err.contains(
                      QStringLiteral("the line height and glyph 32's width are held to 0..255")),
                  c.warned)
            << run.Err.toStdString();
    }
}

// Every command tells the format by the content, whatever the name: an AAF
// font named .fon and a FON font named .aaf.
TEST_F(Formats, TheContentTellsTheFormatWhateverTheName)
{
    auto font = OneBitFont(7);
    ASSERT_TRUE(SaveFon(path("fon.aaf"), *font, 1));
    ASSERT_TRUE(SaveFont(path("aaf.fon"), *font));
    const std::vector<uint8_t> fonBytes = ReadFile(path("fon.aaf"));
    const std::vector<uint8_t> aafBytes = ReadFile(path("aaf.fon"));

    // resave keeps the format it read, whatever either name says.
    TRun run = RunTool({QStringLiteral("resave"), path("fon.aaf"), path("fon2.aaf")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(ReadFile(path("fon2.aaf")), fonBytes);
    run = RunTool({QStringLiteral("resave"), path("aaf.fon"), path("aaf2.fon")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(ReadFile(path("aaf2.fon")), aafBytes);

    // info describes each as what it is.
    run = RunTool({QStringLiteral("info"), path("fon.aaf"), QStringLiteral("--json")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.Out.toUtf8()).object().value(QStringLiteral("format")),
              QStringLiteral("fon"));
    run = RunTool({QStringLiteral("info"), path("aaf.fon")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.startsWith(path("aaf.fon") + QStringLiteral(": ")))
        << run.Out.toStdString();

    // to-fon takes a FON font (written anew, the same bytes), from-fon an AAF font (as read).
    run = RunTool({QStringLiteral("to-fon"), path("fon.aaf"), QStringLiteral("-o"), path("t.fon")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(ReadFile(path("t.fon")), fonBytes);
    run = RunTool({QStringLiteral("to-fon"), path("aaf.fon"), QStringLiteral("-o"), path("u.fon")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // u.fon was converted from the AAF copy without --threshold and still matches the file saved
    // at the start, so the font's single level 7 counts as ink by default.
    EXPECT_EQ(ReadFile(path("u.fon")), fonBytes);
    run =
        RunTool({QStringLiteral("from-fon"), path("fon.aaf"), QStringLiteral("-o"), path("f.aaf")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // Matching bytes also pin the default of --level to 7, the level OneBitFont was given here.
    EXPECT_EQ(ReadFile(path("f.aaf")), aafBytes);
    run =
        RunTool({QStringLiteral("from-fon"), path("aaf.fon"), QStringLiteral("-o"), path("g.aaf")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("is an AAF font already")))
        << run.Err.toStdString();
    EXPECT_EQ(ReadFile(path("g.aaf")), aafBytes);

    // Neither: the message each command gave before.
    WriteFile(path("text.fon"), {'h', 'e', 'l', 'l', 'o', '\n'});
    EXPECT_EQ(RunTool({QStringLiteral("resave"), path("text.fon"), path("x.aaf")}).Status, 4);
    EXPECT_EQ(
        RunTool({QStringLiteral("from-fon"), path("text.fon"), QStringLiteral("-o"), path("x.aaf")})
            .Status,
        5);
    EXPECT_FALSE(QFile::exists(path("x.aaf")));
}
