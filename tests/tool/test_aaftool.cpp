// Runs aaftool as a user would, on small fixture fonts, and checks its exit
// statuses, its output and the files it writes.
#include "../core/Fixtures.h"
#include "font/model/FontText.h"
#include "ProgramRun.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <set>

#if defined(__unix__) || defined(__APPLE__)
// The tests that use device files and process limits stand between `#ifdef AAF_POSIX` and its
// `#endif`, so a build for another platform leaves them out and needs none of the headers below.
#define AAF_POSIX 1
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

namespace {

// What standard error may hold when a command succeeds, as a regular
// expression for the whole of it: by default nothing at all.
struct TErr
{
    // A regular expression that has to match standard error from start to end. The empty pattern
    // of a default TErr therefore matches empty output and nothing longer, which makes silence the
    // rule unless a test asks for something else.
    QString Pattern;
};
// The one thing that may be said: the warning(s) that are the case's point.
TErr Exactly(const QString &text)
{
    return {QRegularExpression::escape(text)};
}
void ExpectErr(const QString &err, const TErr &allowed, const QStringList &args)
{
    const QRegularExpression whole(QRegularExpression::anchoredPattern(allowed.Pattern));
    EXPECT_TRUE(whole.match(err).hasMatch())
        << args.join(QLatin1Char(' ')).toStdString() << "\nstandard error: " << err.toStdString();
}

// Runs aaftool; setup, when given, prepares the process (its standard output,
// its limits). A successful run prints nothing on standard error but what the
// caller allows.
TRun RunTool(const QStringList &args, const std::function<void(QProcess &)> &setup = {},
             const TErr &allowed = {})
{
    // The default time limit of RunProgram applies. A program that crashes or overruns it comes
    // back with status -1, which equals none of the statuses the tests expect.
    const TRun run = RunProgram(QStringLiteral(AAFTOOL_PATH), args, setup);
    // A failed command is expected to explain itself on standard error, so the allowance is not
    // applied to it. Tests of failures look at Err themselves.
    if (run.Status == 0)
        ExpectErr(run.Err, allowed, args);
    return run;
}

// Lets a test name what it allows without giving a setup. The call inside has three arguments, so
// it picks the longer overload and does not come back here.
TRun RunTool(const QStringList &args, const TErr &allowed)
{
    return RunTool(args, {}, allowed);
}

// The bytes a successful aaftool writes to standard output.
QByteArray RunToolBytes(const QStringList &args, const TErr &allowed = {})
{
    // Goes straight to RunProgram, since success is required here and standard error is checked
    // whatever the status is.
    const TRun run = RunProgram(QStringLiteral(AAFTOOL_PATH), args);
    EXPECT_EQ(run.Status, 0) << args.join(QLatin1Char(' ')).toStdString();
    ExpectErr(run.Err, allowed, args);
    // The raw bytes, not Out: a PNG or a font file is not UTF-8 text, and decoding it would
    // replace invalid sequences and spoil a comparison byte for byte.
    return run.Bytes;
}

// The arguments as one line, for failure messages. Nothing is quoted, so an argument with a space
// in it looks like two.
QString Text(const QStringList &args)
{
    return args.join(QLatin1Char(' '));
}

// GoogleTest makes a new object of this class for each test, so a test starts with an empty folder
// of its own and the same file names can be used again in another test without a clash.
class AafTool : public ::testing::Test
{
protected:
    // The folder and what the tests put in it are removed when the fixture is destroyed, at the
    // end of the test.
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Stores the bytes as given, with no check that they form a valid font, which is what the
    // damaged fixtures need. It returns the full path, so a call can stand directly in a list of
    // arguments.
    QString write(const char *name, const std::vector<uint8_t> &bytes)
    {
        WriteFile(path(name), bytes);
        return path(name);
    }
    // Stores a font through the project's own SaveFont, for tests that set up glyphs by field and
    // not by byte. A failed save is recorded here, but the path is still returned and the test
    // goes on.
    QString save(const char *name, TAafFont &font)
    {
        EXPECT_TRUE(SaveFont(path(name), font));
        return path(name);
    }
};

// The path comes from a macro that the build has to define, as it does for AAFTOOL_PATH.
const QString Dejavu = QStringLiteral(DEJAVU_PATH);

} // namespace

// Fixes the meaning of the statuses: 0 success, 2 a wrong command line, 3 an input that cannot be
// opened, 4 an input that is not of the expected kind, 5 one of the right kind with bad contents,
// 6 an output that cannot be written. Scripts can depend on these numbers, so a change here
// changes what users see.
TEST_F(AafTool, ExitStatuses)
{
    const QString good = write("good.aaf", ExampleBytes());
    const QString text = path("text.aaf");
    QFile t(text);
    t.open(QIODevice::WriteOnly);
    t.write("hello, not a font");
    t.close();
    auto cut = ExampleBytes();
    // 100 bytes end inside the table of descriptors, which runs from byte 12 to byte 2060. The
    // start is still that of a font, so the status wanted is 5 (damaged) and not 4 (no font at
    // all), which text.aaf gets.
    cut.resize(100);
    const QString cutPath = write("cut.aaf", cut);
    // Most rows differ from a working command in one point, so the status can be put down to that
    // point. The paths are built when the table is, after the fixture files have been written.
    const struct
    {
        QStringList args;
        int status;
    } cases[] = {
        {{}, 2},
        {{QStringLiteral("frobnicate")}, 2},
        {{QStringLiteral("--help")}, 0},
        {{QStringLiteral("info"), QStringLiteral("--help")}, 0},
        {{QStringLiteral("render"), QStringLiteral("--help")}, 0},
        {{QStringLiteral("info")}, 2},
        {{QStringLiteral("info"), good, QStringLiteral("--bogus")}, 2},
        {{QStringLiteral("info"), good}, 0},
        {{QStringLiteral("info"), path("missing.aaf")}, 3},
        {{QStringLiteral("info"), dir.path()}, 3},
        {{QStringLiteral("info"), text}, 4},
        {{QStringLiteral("info"), cutPath}, 5},
        {{QStringLiteral("dump"), cutPath}, 5},
        {{QStringLiteral("resave"), good, path("no/such/dir/out.aaf")}, 6},
        {{QStringLiteral("resave"), text, path("x.aaf")}, 4},
        {{QStringLiteral("render"), good, QStringLiteral("A"), QStringLiteral("-o"), path("a.png"),
          QStringLiteral("--encoding"), QStringLiteral("klingon")},
         2},
        {{QStringLiteral("render"), good, QStringLiteral("A"), QStringLiteral("-o"), path("a.png"),
          QStringLiteral("--scale"), QStringLiteral("0")},
         2},
        {{QStringLiteral("render"), good, QStringLiteral("A"), QStringLiteral("-o"), path("a.png"),
          QStringLiteral("--color"), QStringLiteral("red")},
         2},
        {{QStringLiteral("render"), good, QStringLiteral("A")}, 2},
        {{QStringLiteral("sheet"), path("missing.aaf"), QStringLiteral("-o"), path("s.png")}, 3},
        {{QStringLiteral("build"), path("missing.txt"), QStringLiteral("-o"), path("b.aaf")}, 3},
    };
    for (const auto &c : cases) {
        // For the rows with status 0 RunTool also checks that standard error is empty, so a help
        // text has to go to standard output.
        const TRun run = RunTool(c.args);
        EXPECT_EQ(run.Status, c.status) << c.args.join(QLatin1Char(' ')).toStdString() << "\n"
                                        << run.Err.toStdString();
        // A status of 2 or more without a word of explanation is a failure too.
        if (c.status >= 2 && !c.args.contains(QStringLiteral("--help")))
            EXPECT_FALSE(run.Err.isEmpty()) << c.args.join(QLatin1Char(' ')).toStdString();
    }
    // The render rows that name a.png are refused for their options, so no picture may be left
    // behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(path("a.png")));
    EXPECT_TRUE(RunTool({QStringLiteral("info"), QStringLiteral("--help")})
                    .Out.contains(QStringLiteral("--json")));
}

// The changes work on the stored bytes, with numbers high byte first. The header has the maximum
// height in bytes 4 and 5, the horizontal gap in 6 and 7, the space width in 8 and 9 and the
// vertical gap in 10 and 11. The descriptor of code c starts at 12 + 8 * c with two bytes of
// width, two of height and four of offset; for 65 that is 532. The pixels start at 12 + 8 * 256 =
// 2060.
TEST_F(AafTool, InfoWarnsOfWhatTheEditorAndTheGameWouldDoDifferently)
{
    // The numbers in the messages follow from one changed byte. Setting byte 6 to 0x80 above a low
    // byte of 1 gives 0x8001 = 32769, and as a signed 16-bit number 32769 - 65536 = -32767. A
    // space width of 0xFF05 = 65285 becomes -251 in the same way. A stored height of 7 against a
    // largest height of 3 moves the glyphs by 7 - 3 = 4 rows, and one of 2 moves them 1 row the
    // other way.
    const struct
    {
        const char *name;
        // Changes a fresh copy of the example font in place, so no case sees the damage done by
        // another.
        std::function<void(std::vector<uint8_t> &)> change;
        QString warning; // empty: no warning at all
    } cases[] = {
        {"clean", [](std::vector<uint8_t> &) {}, QString()},
        {"size above 32", [](std::vector<uint8_t> &b) { b[532] = 1; },
         QStringLiteral("sizes above 32 in glyphs 65")},
        {"offsets", [](std::vector<uint8_t> &b) { b[12 + 8 * 65 + 7] = 1; },
         QStringLiteral("offsets that are not the running sums in glyphs 65: the game reads "
                        "these glyphs from other glyphs' pixels or from outside the pixel data")},
        {"max height", [](std::vector<uint8_t> &b) { b[5] = 7; },
         QStringLiteral("maximum height 7 is not the largest height 3: saving in the editor (or "
                        "aaftool resave) stores 3, which changes the line height the game uses "
                        "and moves every glyph 4 rows up")},
        {"max height below", [](std::vector<uint8_t> &b) { b[5] = 2; },
         QStringLiteral("stores 3, which changes the line height the game uses and moves every "
                        "glyph 1 row down")},
        {"hgap", [](std::vector<uint8_t> &b) { b[6] = 0x80; },
         QStringLiteral("horizontal gap 32769 is above 32767: the game reads it as -32767, so "
                        "glyphs overlap")},
        {"space", [](std::vector<uint8_t> &b) { b[8] = 0xFF; },
         QStringLiteral("space width 65285 is above 32767: the game reads it as -251, so a space "
                        "moves the text backwards")},
        {"vgap", [](std::vector<uint8_t> &b) { b[10] = 0xFF, b[11] = 0xFF; },
         QStringLiteral("vertical gap 65535 is above 32767: the game reads it as -1, so lines go "
                        "upwards")},
        {"above 9", [](std::vector<uint8_t> &b) { b[2060] = 12; },
         QStringLiteral("above 9 in glyphs 65")},
        {"above 13", [](std::vector<uint8_t> &b) { b[2061] = 200; },
         QStringLiteral("above 13 in glyphs 65")},
        {"trailing",
         [](std::vector<uint8_t> &b) {
             // The pixel data is complete before these bytes, so the file still loads and they are
             // reported as surplus.
             b.insert(b.end(), {1, 2, 3});
         },
         QStringLiteral("3 bytes after the pixel data")},
        {"no pixel data",
         [](std::vector<uint8_t> &b) {
             // Cut right after the descriptors. For such a file to load, no glyph may call for
             // pixels, so the height of glyph 65 and the maximum height are set to 0 with it.
             b.resize(2060);
             b[535] = 0;
             b[5] = 0;
             // The glyphs after 65 are empty, but their offsets still count its pixels. With glyph
             // 65 empty the running sum stays 0, and without this loop the old offsets would be
             // reported as well.
             for (int c = 66; c < 256; ++c)
                 b[12 + 8 * c + 7] = 0;
         },
         QStringLiteral("no pixel data at all")},
        {"no pixel data but trailing bytes",
         [](std::vector<uint8_t> &b) {
             // Two bytes stay behind the descriptors, and no glyph claims them. The outcome for
             // the game differs from the case above: it refuses a file that ends at byte 2060 but
             // loads this one and draws nothing.
             b.resize(2062);
             b[535] = 0;
             b[5] = 0;
             for (int c = 66; c < 256; ++c)
                 b[12 + 8 * c + 7] = 0;
         },
         QStringLiteral("no pixel data, only 2 bytes after the descriptors: the game loads the "
                        "file and draws no glyph")},
    };
    for (const auto &c : cases) {
        auto bytes = ExampleBytes();
        c.change(bytes);
        const QString file = write("w.aaf", bytes);
        // A warning of info is part of its report: it is looked for on standard output, while
        // RunTool checks that standard error stays empty. The status stays 0, as a font with
        // oddities is still a readable font.
        const TRun run = RunTool({QStringLiteral("info"), file});
        EXPECT_EQ(run.Status, 0) << c.name;
        if (c.warning.isEmpty())
            EXPECT_FALSE(run.Out.contains(QStringLiteral("warning")))
                << c.name << run.Out.toStdString();
        else
            EXPECT_TRUE(run.Out.contains(c.warning)) << c.name << "\n" << run.Out.toStdString();

        // The same file again in the form meant for programs. Both forms have to agree on whether
        // there is something to warn of.
        const TRun json = RunTool({QStringLiteral("info"), file, QStringLiteral("--json")});
        const QJsonObject o = QJsonDocument::fromJson(json.Out.toUtf8()).object();
        EXPECT_EQ(o[QStringLiteral("outcome")].toString(), QStringLiteral("loaded")) << c.name;
        const QJsonArray glyphs = o[QStringLiteral("glyphs")].toArray();
        // One entry for each code, empty glyphs included. This check ends the test on failure,
        // because glyph 65 is read by its index next.
        ASSERT_EQ(glyphs.size(), 256) << c.name;
        // The height is worked out from the changed bytes, high byte first, so the expectation
        // follows the case: 0 * 256 + 3 = 3 for the plain example, and 0 where the case has
        // emptied the glyph.
        EXPECT_EQ(glyphs[65].toObject()[QStringLiteral("height")].toInt(),
                  bytes[534] * 256 + bytes[535]);
        const QJsonArray warnings = o[QStringLiteral("warnings")].toArray();
        EXPECT_EQ(warnings.isEmpty(), c.warning.isEmpty()) << c.name;
        // One change can lead to more than one warning, so the wanted one may stand second in the
        // list.
        if (!c.warning.isEmpty())
            EXPECT_TRUE(warnings[0].toString().contains(c.warning) ||
                        (warnings.size() > 1 && warnings[1].toString().contains(c.warning)))
                << c.name;
    }
    // An offset that differs only for an empty glyph is a note, not a warning.
    {
        auto bytes = ExampleBytes();
        // Glyph 70 is empty and its low offset byte no longer equals the running sum. No pixel is
        // ever fetched through it, which is why the report must avoid the word "warning" here.
        bytes[12 + 8 * 70 + 7] = 9;
        const QString file = write("n.aaf", bytes);
        const TRun run = RunTool({QStringLiteral("info"), file});
        EXPECT_TRUE(run.Out.contains(
            QStringLiteral("note: stored offsets that are not the running sums in glyphs 70, all "
                           "empty: the game never reads them")))
            << run.Out.toStdString();
        EXPECT_FALSE(run.Out.contains(QStringLiteral("warning"))) << run.Out.toStdString();
        // In JSON the two kinds have lists of their own, so a program can act on warnings without
        // having to tell notes apart by their wording.
        const QJsonObject o =
            QJsonDocument::fromJson(
                RunTool({QStringLiteral("info"), file, QStringLiteral("--json")}).Out.toUtf8())
                .object();
        EXPECT_TRUE(o[QStringLiteral("warnings")].toArray().isEmpty());
        ASSERT_EQ(o[QStringLiteral("notes")].toArray().size(), 1);
        EXPECT_TRUE(o[QStringLiteral("notes")][0].toString().contains(QStringLiteral("glyphs 70")));
    }
    // Pixels in glyph 32.
    auto font = NewFont();
    font->Widths[32] = 1;
    font->Heights[32] = 1;
    font->Pixels[32][0][0] = 3;
    // Saving leaves MaxHeight as it stands. Brought to 1 here, it agrees with the one glyph that
    // has a size, and the pixel in glyph 32 is the oddity under test.
    RecomputeMaxHeight(*font);
    EXPECT_TRUE(RunTool({QStringLiteral("info"), save("space.aaf", *font)})
                    .Out.contains(QStringLiteral("glyph 32 has pixels")));
}

// Four defects go in at once and the clean example has to come out, byte for byte: a rewrite keeps
// the low byte of a size, works out the offsets and the maximum height anew and drops what follows
// the pixels.
TEST_F(AafTool, ResaveDoesWhatOpeningAndSavingInTheEditorDoes)
{
    auto bytes = ExampleBytes();
    // The width becomes 256 more than it was. Since the low byte is untouched, keeping just that
    // byte gives back the old width.
    bytes[532] = 0x01;   // high byte of the width
    bytes[532 + 7] = 42; // wrong offset
    bytes[5] = 30;       // stored MaxHeight
    bytes.push_back(7);  // trailing byte
    const QString in = write("odd.aaf", bytes);
    // Three lines are expected for the four defects: the size, the offset and the maximum height
    // each give one, as the next test shows for each alone. The bytes of the result are compared
    // below, so this pattern leaves the wording open.
    ASSERT_EQ(RunTool({QStringLiteral("resave"), in, path("out.aaf")},
                      TErr{QStringLiteral("(warning: [^\n]*\n){3}")})
                  .Status,
              0);
    EXPECT_EQ(ReadFile(path("out.aaf")), ExampleBytes());

    // A failed run leaves an existing OUT as it was.
    const QString keep = write("keep.aaf", ExampleBytes());
    auto cut = ExampleBytes();
    // Header and descriptors are whole, but two bytes are fewer than glyph 65 needs. The output
    // here is an existing file, which must survive because the input is refused.
    cut.resize(2062);
    EXPECT_EQ(RunTool({QStringLiteral("resave"), write("cut.aaf", cut), keep}).Status, 5);
    EXPECT_EQ(ReadFile(keep), ExampleBytes());
}

// Each case has one difference between the file read and the file written, and resave has to name
// it and nothing else. The same input then goes through to-fon, where some of these differences
// are reported and others are not.
TEST_F(AafTool, RewritesSayWhereTheGameWouldDrawTheWrittenFileDifferently)
{
    const struct
    {
        const char *name;
        std::function<void(std::vector<uint8_t> &)> change;
        QString resave; // the whole of resave's standard error
        QString toFon;  // what to-fon says besides what it always says
    } cases[] = {
        {"size above 255", [](std::vector<uint8_t> &b) { b[532] = 0x01; },
         QStringLiteral("warning: sizes above 255 in glyphs 65: the game uses all 16 bits, the "
                        "written file keeps the low byte\n"),
         QStringLiteral("sizes above 255 in glyphs 65")},
        {"offset", [](std::vector<uint8_t> &b) { b[532 + 7] = 42; },
         QStringLiteral("warning: stored offsets that are not the running sums in glyphs 65: the "
                        "game drew these glyphs from other pixels, the written file has their "
                        "own\n"),
         QStringLiteral("stored offsets that are not the running sums in glyphs 65")},
        {"max height", [](std::vector<uint8_t> &b) { b[5] = 5; },
         QStringLiteral("warning: stored maximum height 5 is not the largest height 3: the "
                        "written file stores the latter, so the game draws every glyph 2 rows "
                        "higher and its lines closer together\n"),
         QString()},
        {"level above 13", [](std::vector<uint8_t> &b) { b[2061] = 14; },
         QStringLiteral("warning: intensities above 13 in glyphs 65: the game has no colour for "
                        "them (14 and 15 read colour rows never filled, 16 and above read past "
                        "its tables and may crash it)\n"),
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = ExampleBytes();
        c.change(bytes);
        const QString in = write("in.aaf", bytes);
        // The expected text is given both as the whole that is allowed and in the comparison
        // below. The comparison shows the two texts side by side when they differ, which the
        // pattern match cannot do.
        const TRun run =
            RunTool({QStringLiteral("resave"), in, path("out.aaf")}, Exactly(c.resave));
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Err, c.resave);
        // The pattern lets through whatever to-fon says, line breaks included, which a plain dot
        // would not match. The parts that matter are checked one by one below.
        const TRun fon =
            RunTool({QStringLiteral("to-fon"), in, QStringLiteral("-o"), path("out.fon")},
                    TErr{QStringLiteral("[\\s\\S]*")});
        EXPECT_EQ(fon.Status, 0);
        if (!c.toFon.isEmpty())
            EXPECT_TRUE(fon.Err.contains(c.toFon)) << fon.Err.toStdString();
        // A stored maximum height that differs is a matter of the rewritten AAF file, so to-fon
        // must stay silent about it, in the case with that defect as well as in the others.
        EXPECT_FALSE(fon.Err.contains(QStringLiteral("maximum height")));
    }
}

TEST_F(AafTool, DumpAndBuildAreLossless)
{
    // Values above 9 (up to 13, the most the game draws), a glyph wider than 32,
    // glyphs with one size 0, large header values.
    auto bytes = HeaderBytes(9, 100, 7, 65535);
    // The offsets are the running sums, so they add no warning: glyph 0 takes 1 pixel, glyph 65
    // takes 40 * 3 = 120 and ends at 121, glyphs 66 and 67 take none as one of their sizes is 0,
    // and glyph 255 takes the last 3 * 9 = 27. The stored maximum height 9 is that of glyph 255.
    SetDescriptor(bytes, 0, 1, 1, 0);
    SetDescriptor(bytes, 65, 40, 3, 1);
    SetDescriptor(bytes, 66, 5, 0, 121);
    SetDescriptor(bytes, 67, 0, 4, 121);
    SetDescriptor(bytes, 255, 3, 9, 121);
    // The pixels follow in the order of the codes: one value for glyph 0, then 120 for glyph 65
    // and 27 for glyph 255. Their number has to equal the sum of the sizes, or the file would
    // count as cut short or as having trailing bytes.
    bytes.push_back(13);
    for (int i = 0; i < 120; ++i)
        bytes.push_back(uint8_t(i % 3 == 0 ? 12 : i % 10));
    for (int i = 0; i < 27; ++i)
        bytes.push_back(uint8_t(i % 14));
    const QString font = write("rich.aaf", bytes);
    const QString vgapWarning = QStringLiteral("warning: vertical gap 65535 is above 32767: the "
                                               "game reads it as -1, so lines go upwards\n");
    // The reference for the comparison at the end is this rewritten file and not rich.aaf: glyph
    // 65 is 40 wide, and what lies beyond 32 columns is lost as soon as the font is read. dump
    // reads it in the same way, so both paths start from the same loss.
    ASSERT_EQ(RunTool({QStringLiteral("resave"), font, path("resaved.aaf")},
                      Exactly(QStringLiteral("warning: glyphs wider or higher than 32: 65; their "
                                             "parts beyond 32 x 32 are dropped\n") +
                              vgapWarning))
                  .Status,
              0);
    // No allowance is given, so dump has to stay silent on standard error even for this font;
    // resave and build are the commands that warn.
    const TRun dump = RunTool({QStringLiteral("dump"), font});
    ASSERT_EQ(dump.Status, 0);
    // A value above 9 does not fit the one digit a pixel normally takes, so it is written in
    // braces. An empty glyph keeps its sizes in the text, or 5x0 would come back as 0x0 and the
    // files would differ.
    EXPECT_TRUE(dump.Out.contains(QStringLiteral("{12}")));
    EXPECT_TRUE(dump.Out.contains(QStringLiteral("glyph 66 5x0")));
    QFile text(path("rich.txt"));
    text.open(QIODevice::WriteOnly);
    text.write(dump.Out.toUtf8());
    text.close();
    // Glyphs 0, 65 and 255 are named because they hold values from 10 to 13: 13 in glyph 0, 12 in
    // every third place of glyph 65, and 10 to 13 in glyph 255, whose values count from 0 to 13
    // and start again.
    ASSERT_EQ(RunTool({QStringLiteral("build"), path("rich.txt"), QStringLiteral("-o"),
                       path("built.aaf")},
                      Exactly(QStringLiteral("warning: intensities 10 to 13 in glyphs 0, 65, 255: "
                                             "the editor cannot paint them, and the game draws "
                                             "them from the colour toward white\n") +
                              vgapWarning))
                  .Status,
              0);
    EXPECT_EQ(ReadFile(path("built.aaf")), ReadFile(path("resaved.aaf")));
}

TEST_F(AafTool, BuildRejectsAMalformedTextWithItsLine)
{
    // Two limits apply to a value in braces. {256} does not fit a byte and is refused as an
    // escape, while {14} and {255} are readable but exceed 13, the highest intensity a font may be
    // built with.
    const struct
    {
        const char *text;
        const char *error;
    } cases[] = {
        {"hgap 1\nglyph 65 2x2\n12\n3\n", "line 4: a row has 1 values"},
        {"hgap 1\nglyph 65 2x2\n12\n", "line 4: glyph 65 needs 2 rows"},
        {"hgap x\n", "line 1: hgap needs one number"},
        {"\n\nfoo 3\n", "line 3: expected hgap"},
        {"glyph 300 1x1\n1\n", "line 1: a code is from 0 to 255"},
        {"glyph 65 1x1\n{256}\n", "line 2: an escape"},
        {"hgap 1\nglyph 65 2x1\n{13}{14}\n", "line 3: intensity 14 is above 13"},
        {"glyph 65 1x1\n{255}\n", "line 2: intensity 255 is above 13"},
        {"glyph 65 1x1\na\n", "line 2: unexpected character 'a'"},
        {"glyph 65 1x1\n1\nglyph 65 1x1\n1\n", "line 3: glyph 65 is given twice"},
    };
    const QString keep = write("keep.aaf", ExampleBytes());
    for (const auto &c : cases) {
        QFile f(path("bad.txt"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(c.text);
        f.close();
        // The output is a font that exists already. Comparing it after each case shows that the
        // text is judged before anything is written.
        const TRun run =
            RunTool({QStringLiteral("build"), path("bad.txt"), QStringLiteral("-o"), keep});
        EXPECT_EQ(run.Status, 5) << c.text;
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.error))) << run.Err.toStdString();
        EXPECT_EQ(ReadFile(keep), ExampleBytes());
    }
}

namespace {

// A straight mix of two colours, channel by channel: t = 0 gives the first, t = 1 the second. From
// (0, 0, 50) to (200, 100, 0) at 5/7 the red is 142.86, the green 71.43 and the blue 14.29.
QRgb Blend(QRgb from, QRgb to, double t)
{
    // Rounded to the nearest whole number, not cut off: the red of 142.86 becomes 143. A renderer
    // that rounds in another way would miss the expected colour by one.
    auto ch = [&](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return qRgb(ch(qRed(from), qRed(to)), ch(qGreen(from), qGreen(to)), ch(qBlue(from), qBlue(to)));
}

} // namespace

// The positions checked come from the layout rule: glyphs stand side by side, each followed by the
// horizontal gap, and their bottoms share one row. With MaxHeight 4 and a vertical gap of 2, a
// line is 6 rows high and its glyphs end at row 3.
TEST_F(AafTool, RenderDrawsAsTheGameDoes)
{
    auto font = RenderFont();
    // Saving recomputes nothing but the offsets: the stored MaxHeight 4 stays.
    const QString file = save("r.aaf", *font);
    // The three colours differ clearly from each other, so a blend toward the wrong one shows. The
    // options below give the same values in hexadecimal: C86400 is 200, 100, 0 and 000032 is 0, 0,
    // 50.
    const QRgb color = qRgb(200, 100, 0), bg = qRgb(0, 0, 50), white = qRgb(255, 255, 255);
    const QStringList colours = {QStringLiteral("--color"), QStringLiteral("C86400"),
                                 QStringLiteral("--background"), QStringLiteral("000032")};
    ASSERT_EQ(RunTool(QStringList{QStringLiteral("render"), file, QStringLiteral("A AB"),
                                  QStringLiteral("-o"), path("a.png")} +
                      colours)
                  .Status,
              0);
    QImage image(path("a.png"));
    // Advances: A 2+1, space 5+1, A 2+1, B 1+1; one line of MaxHeight + VGap.
    ASSERT_EQ(image.size(), QSize(3 + 6 + 3 + 2, 6));
    // A's top stands MaxHeight - 3 = 1 below the line's top.
    EXPECT_EQ(image.pixel(0, 0) | 0xFF000000, bg | 0xFF000000);
    // In these checks both sides get full alpha, so that the comparison is about red, green and
    // blue and not about how the picture stores opacity.
    EXPECT_EQ(image.pixel(0, 1) | 0xFF000000, color | 0xFF000000); // 7: the colour
    EXPECT_EQ(image.pixel(0, 2) | 0xFF000000, Blend(bg, color, 5 / 7.0) | 0xFF000000);    // 5
    EXPECT_EQ(image.pixel(1, 3) | 0xFF000000, Blend(color, white, 2 / 7.0) | 0xFF000000); // 10
    EXPECT_EQ(image.pixel(1, 1) | 0xFF000000, bg | 0xFF000000);     // 0: background
    // The second A starts at 9: 3 columns for the first A and 6 for the space. B follows 3 columns
    // later, at 12.
    EXPECT_EQ(image.pixel(9, 1) | 0xFF000000, color | 0xFF000000);  // second A after the space
    EXPECT_EQ(image.pixel(12, 3) | 0xFF000000, color | 0xFF000000); // B: 14 gives the colour
    EXPECT_EQ(image.pixel(12, 2) | 0xFF000000, bg | 0xFF000000);

    // A new line moves down by MaxHeight + VGap; scale enlarges every pixel.
    ASSERT_EQ(RunTool(QStringList{QStringLiteral("render"), file, QStringLiteral("A\nB"),
                                  QStringLiteral("-o"), path("b.png"), QStringLiteral("--scale"),
                                  QStringLiteral("3")} +
                      colours)
                  .Status,
              0);
    QImage lines(path("b.png"));
    // The wider of the two lines decides the width: A takes 3 columns and B 2. Two lines of 6 rows
    // make 12, and both sizes are then multiplied by the scale of 3.
    ASSERT_EQ(lines.size(), QSize(3 * 3, 12 * 3));
    for (int dx = 0; dx < 3; ++dx)
        for (int dy = 0; dy < 3; ++dy) {
            // One font pixel has to fill a block of 3 x 3, so each of its nine image pixels is
            // checked. The top pixel of A is in row 1 and so starts at image row 3.
            EXPECT_EQ(lines.pixel(0 + dx, 3 + dy) | 0xFF000000, color | 0xFF000000);
            // The pixel of B lies in row 3 of the second line, which starts at row 6: (6 + 3) * 3
            // = 27.
            EXPECT_EQ(lines.pixel(0 + dx, (6 + 3) * 3 + dy) | 0xFF000000, color | 0xFF000000);
        }

    // With --escapes, the two characters \n start a new line as a line feed does.
    ASSERT_EQ(RunTool(QStringList{QStringLiteral("render"), file, QStringLiteral("A\\nB"),
                                  QStringLiteral("-o"), path("e.png"), QStringLiteral("--scale"),
                                  QStringLiteral("3"), QStringLiteral("--escapes")} +
                      colours)
                  .Status,
              0);
    // The whole picture is compared with the one made from a real line feed, so any difference in
    // layout or colour would show.
    EXPECT_EQ(QImage(path("e.png")), lines);

    // A character the encoding lacks is named; an empty text is refused.
    const TRun missing = RunTool({QStringLiteral("render"), file, QStringLiteral("AЖ"),
                                  QStringLiteral("-o"), path("c.png")});
    // Status 2, as for a wrong option: the text is part of the command line. The character has to
    // be quoted, since in a long text the user could not tell which one is meant.
    EXPECT_EQ(missing.Status, 2);
    EXPECT_TRUE(missing.Err.contains(QStringLiteral("Ж")));
    EXPECT_EQ(
        RunTool({QStringLiteral("render"), file, QString(), QStringLiteral("-o"), path("c.png")})
            .Status,
        2);
    EXPECT_FALSE(QFile::exists(path("c.png")));
    // Cyrillic through cp1251: 0xC0 is "А".
    font->Widths[0xC0] = 4;
    font->Heights[0xC0] = 1;
    const QString cyr = save("cyr.aaf", *font);
    ASSERT_EQ(RunTool({QStringLiteral("render"), cyr, QStringLiteral("А"), QStringLiteral("-o"),
                       path("d.png"), QStringLiteral("--encoding"), QStringLiteral("cp1251")})
                  .Status,
              0);
    EXPECT_EQ(QImage(path("d.png")).width(), 5);
}

// The sheet has 16 columns and 16 rows of cells, each 32 pixels wide and high with a grid line of
// one pixel before it, and one more line to close it: 16 * 33 + 1 = 529.
TEST_F(AafTool, SheetShowsEveryGlyphInItsCell)
{
    auto font = RenderFont();
    const QString file = save("s.aaf", *font);
    ASSERT_EQ(RunTool({QStringLiteral("sheet"), file, QStringLiteral("-o"), path("s.png")}).Status,
              0);
    QImage sheet(path("s.png"));
    ASSERT_EQ(sheet.size(), QSize(529, 529));
    // Glyph 65 is in column 65 % 16 = 1 and row 65 / 16 = 4, which puts its first pixel at x = 1 +
    // 33 = 34 and y = 1 + 132 = 133.
    const int left = 1 + 33 * (65 % 16), top = 1 + 33 * (65 / 16);
    // The grey values rise evenly with the intensity: 7 * 28 = 196 here and 5 * 28 = 140 in the
    // next check.
    EXPECT_EQ(sheet.pixel(left, top) | 0xFF000000, qRgb(196, 196, 196));         // intensity 7
    EXPECT_EQ(sheet.pixel(left + 1, top + 1) | 0xFF000000, qRgb(140, 140, 140)); // 5
    // The glyph is 2 wide, so the third column belongs to the cell but not to the glyph. It must
    // look different from an inked pixel, or the size of a glyph could not be read from the sheet.
    EXPECT_NE(sheet.pixel(left + 2, top),
              sheet.pixel(left + 1, top));                    // outside the 2 x 3 rectangle
    EXPECT_EQ(sheet.pixel(left - 1, top), sheet.pixel(0, 0)); // grid line
    ASSERT_EQ(RunTool({QStringLiteral("sheet"), file, QStringLiteral("-o"), path("s2.png"),
                       QStringLiteral("--scale"), QStringLiteral("2")})
                  .Status,
              0);
    // The scale applies to the grid lines as well: 529 * 2 = 1058.
    EXPECT_EQ(QImage(path("s2.png")).size(), QSize(1058, 1058));
}

namespace {

// Reads a font back through the project's loader, so the tests can check fields and not byte
// positions. The caller owns the result. A failed load is recorded, but the font is still
// returned, so it is never null on that account.
std::unique_ptr<TAafFont> Load(const QString &file)
{
    auto font = NewFont();
    EXPECT_EQ(LoadFont(file, *font), TLoadResult::Loaded);
    return font;
}

// Rows between a glyph's lowest inked row and its bottom.
int BottomGap(const TAafFont &font, int code)
{
    // Goes from the bottom row up and stops at the first row with ink. A glyph 14 rows high whose
    // lowest ink is in row 10 gives 14 - 1 - 10 = 3. Pixels are indexed by code, then x, then y.
    for (int y = font.Heights[code] - 1; y >= 0; --y)
        for (int x = 0; x < font.Widths[code]; ++x)
            if (font.Pixels[code][x][y] > 0)
                return font.Heights[code] - 1 - y;
    // No ink at all, which no real gap can be mistaken for, as those are 0 or more.
    return -1;
}

// The highest intensity inside the glyphs' own sizes, 0 for a font without pixels. When a set is
// given, each value met is added to it, background zeros included; what the set held before stays.
int MaxValue(const TAafFont &font, QSet<int> *values = nullptr)
{
    int top = 0;
    for (int c = 0; c < 256; ++c)
        for (int x = 0; x < font.Widths[c]; ++x)
            for (int y = 0; y < font.Heights[c]; ++y) {
                top = std::max<int>(top, font.Pixels[c][x][y]);
                if (values)
                    values->insert(font.Pixels[c][x][y]);
            }
    return top;
}

} // namespace

TEST_F(AafTool, FromTtfMakesAGameFont)
{
    const TRun run = RunTool({QStringLiteral("from-ttf"), Dejavu, QStringLiteral("-o"),
                              path("dv.aaf"), QStringLiteral("--size"), QStringLiteral("12"),
                              QStringLiteral("--encoding"), QStringLiteral("cp1251")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("glyphs made")));
    auto font = Load(path("dv.aaf"));
    for (int code : {int('A'), int('a'), int('g'), 0xC0, 0xC6, 0xFF, 0xA8 /* Ё */})
        EXPECT_GT(font->Widths[code] * font->Heights[code], 0) << code;
    EXPECT_EQ(font->Widths[32], 0);
    EXPECT_GT(font->SpaceWidth, 0);
    EXPECT_EQ(font->Widths[10], 0); // control characters stay empty
    // One baseline: flat-bottomed letters end at the same row; "g" reaches below.
    EXPECT_EQ(BottomGap(*font, 'n'), BottomGap(*font, 'x'));
    EXPECT_EQ(BottomGap(*font, 'n'), BottomGap(*font, 'A'));
    EXPECT_LT(BottomGap(*font, 'g'), BottomGap(*font, 'n'));
    for (int c = 0; c < 256; ++c)
        EXPECT_LE(font->Heights[c], font->MaxHeight);
    EXPECT_EQ(MaxValue(*font), 7);

    ASSERT_EQ(RunTool({QStringLiteral("from-ttf"), Dejavu, QStringLiteral("-o"), path("dv9.aaf"),
                       QStringLiteral("--size"), QStringLiteral("12"), QStringLiteral("--levels"),
                       QStringLiteral("9")},
                      TErr{})
                  .Status,
              0);
    EXPECT_EQ(MaxValue(*Load(path("dv9.aaf"))), 9);

    ASSERT_EQ(RunTool({QStringLiteral("from-ttf"), Dejavu, QStringLiteral("-o"), path("mono.aaf"),
                       QStringLiteral("--size"), QStringLiteral("10"), QStringLiteral("--mono"),
                       QStringLiteral("--hgap"), QStringLiteral("2"), QStringLiteral("--vgap"),
                       QStringLiteral("3")})
                  .Status,
              0);
    QSet<int> values;
    auto mono = Load(path("mono.aaf"));
    MaxValue(*mono, &values);
    EXPECT_EQ(values, (QSet<int>{0, 7}));
    EXPECT_EQ(mono->HGap, 2);
    EXPECT_EQ(mono->VGap, 3);
}

namespace {

int Ink(const TAafFont &font, int code)
{
    int n = 0;
    for (int x = 0; x < font.Widths[code]; ++x)
        for (int y = 0; y < font.Heights[code]; ++y)
            n += font.Pixels[code][x][y] > 0;
    return n;
}

bool ColumnInked(const TAafFont &font, int code, int x)
{
    for (int y = 0; y < font.Heights[code]; ++y)
        if (font.Pixels[code][x][y] > 0)
            return true;
    return false;
}

struct TWidened
{
    int Advance, Width, Moved;
};

// The glyphs from-ttf's summary names as widened: "74 J (U+004A): 5 -> 8, moved 2 right".
std::map<int, TWidened> WidenedGlyphs(const QString &summary)
{
    std::map<int, TWidened> glyphs;
    static const QRegularExpression entry(
        QStringLiteral("(?:: |; )(\\d+) \\S+ \\(U\\+[0-9A-F]{4,}\\): (\\d+) -> (\\d+)"
                       "(?:, moved (\\d+) right)?"));
    const qsizetype at = summary.indexOf(QStringLiteral("widened to keep their ink"));
    if (at < 0)
        return glyphs;
    const QString line = summary.mid(at, summary.indexOf(QLatin1Char('\n'), at) - at);
    for (const auto &m : entry.globalMatch(line))
        glyphs[m.captured(1).toInt()] = {m.captured(2).toInt(), m.captured(3).toInt(),
                                         m.captured(4).toInt()};
    return glyphs;
}

// The pixels per glyph the clipping warning names: "74 J (U+004A): 6".
std::map<int, int> ClippedPixels(const QString &err)
{
    std::map<int, int> glyphs;
    static const QRegularExpression entry(
        QStringLiteral("(\\d+) \\S+ \\(U\\+[0-9A-F]{4,}\\): (\\d+)(?=, |\\n|$)"));
    const qsizetype at = err.indexOf(QStringLiteral("outside their glyph's box were clipped"));
    if (at < 0)
        return glyphs;
    const QString line = err.mid(at, err.indexOf(QLatin1Char('\n'), at) - at);
    for (const auto &m : entry.globalMatch(line))
        glyphs[m.captured(1).toInt()] = m.captured(2).toInt();
    return glyphs;
}

} // namespace

// Faces whose letters reach left of the pen or past the advance (italics, serifs):
// by default every glyph keeps all its ink, its box widened to it and the glyph
// moved right by the ink left of the pen; --clip cuts the same ink off.
TEST_F(AafTool, FromTtfKeepsTheInkOutsideTheAdvance)
{
    const struct
    {
        const char *command;
        const char *face;
        QStringList options;
    } cases[] = {
        {"from-ttf",
         DEJAVU_DIR "/DejaVuSerif-Italic.ttf",
         {QStringLiteral("--size"), QStringLiteral("16")}},
        {"from-font",
         LIBERATION_DIR "/LiberationSerif-Italic.ttf",
         {QStringLiteral("--size"), QStringLiteral("12")}},
        {"from-ttf",
         FREEFONT_DIR "/FreeSerifItalic.ttf",
         {QStringLiteral("--size"), QStringLiteral("13"), QStringLiteral("--mono")}},
        {"from-ttf",
         DEJAVU_PATH,
         {QStringLiteral("--size"), QStringLiteral("12"), QStringLiteral("--levels"),
          QStringLiteral("9")}},
    };
    const QStringList cp1252 = {QStringLiteral("--encoding"), QStringLiteral("cp1252")};
    for (const auto &c : cases) {
        const QStringList args =
            QStringList{QString::fromLatin1(c.command), QString::fromLatin1(c.face)} + c.options +
            cp1252;
        SCOPED_TRACE(Text(args).toStdString());
        const TRun clipping = RunTool(
            args + QStringList{QStringLiteral("-o"), path("clip.aaf"), QStringLiteral("--clip")},
            TErr{QStringLiteral("warning: [^\\n]+ were clipped[^\\n]+\\n")});
        ASSERT_EQ(clipping.Status, 0) << clipping.Err.toStdString();
        EXPECT_TRUE(WidenedGlyphs(clipping.Out).empty()) << clipping.Out.toStdString();
        const TRun keeping = RunTool(args + QStringList{QStringLiteral("-o"), path("keep.aaf")});
        ASSERT_EQ(keeping.Status, 0) << keeping.Err.toStdString();
        const std::map<int, int> clipped = ClippedPixels(clipping.Err);
        const std::map<int, TWidened> widened = WidenedGlyphs(keeping.Out);
        ASSERT_FALSE(clipped.empty()) << clipping.Err.toStdString();
        EXPECT_TRUE(std::any_of(widened.begin(), widened.end(),
                                [](const auto &w) { return w.second.Moved > 0; }));
        auto clip = Load(path("clip.aaf"));
        auto keep = Load(path("keep.aaf"));
        EXPECT_EQ(keep->MaxHeight, clip->MaxHeight);
        for (int code = 0; code < 256; ++code) {
            SCOPED_TRACE(code);
            const auto w = widened.find(code);
            // A glyph is widened exactly when --clip cuts ink off it.
            ASSERT_EQ(w != widened.end(), clipped.count(code) == 1);
            const TWidened change = w != widened.end()
                                        ? w->second
                                        : TWidened{clip->Widths[code], clip->Widths[code], 0};
            EXPECT_EQ(clip->Widths[code], change.Advance);
            EXPECT_EQ(keep->Widths[code], change.Width);
            EXPECT_EQ(keep->Heights[code], clip->Heights[code]);
            EXPECT_EQ(Ink(*keep, code),
                      Ink(*clip, code) + (w != widened.end() ? clipped.at(code) : 0));
            // The clipped glyph lies in the kept one as it was, moved right.
            for (int x = 0; x < clip->Widths[code]; ++x)
                for (int y = 0; y < clip->Heights[code]; ++y)
                    ASSERT_EQ(keep->Pixels[code][x + change.Moved][y], clip->Pixels[code][x][y])
                        << x << "," << y;
            // The box reaches the ink and no further.
            if (change.Moved > 0)
                EXPECT_TRUE(ColumnInked(*keep, code, 0));
            if (change.Width > change.Advance + change.Moved)
                EXPECT_TRUE(ColumnInked(*keep, code, change.Width - 1));
        }
    }
}

// Widened glyphs still fit the 32 x 32 a glyph may have: what would pass it is
// cut at 32 and named.
TEST_F(AafTool, FromTtfWidensNoGlyphPast32)
{
    const TRun run = RunTool(
        {QStringLiteral("from-ttf"), QStringLiteral(DEJAVU_DIR "/DejaVuSerif-BoldItalic.ttf"),
         QStringLiteral("--size"), QStringLiteral("28"), QStringLiteral("--encoding"),
         QStringLiteral("cp1252"), QStringLiteral("-o"), path("big.aaf")},
        TErr{QStringLiteral("warning: glyphs wider or higher than 32, clipped to 32: [^\\n]+\\n"
                            "warning: [^\\n]+ were clipped[^\\n]+\\n")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    auto font = Load(path("big.aaf"));
    std::set<int> tooLarge;
    static const QRegularExpression named(QStringLiteral("(\\d+) \\S+ \\(U\\+[0-9A-F]{4,}\\)"));
    for (const auto &m : named.globalMatch(run.Err.section(QLatin1Char('\n'), 0, 0)))
        tooLarge.insert(m.captured(1).toInt());
    // Ink is lost to the limit only.
    for (const auto &[code, pixels] : ClippedPixels(run.Err))
        EXPECT_EQ(tooLarge.count(code), 1u) << code;
    int cut = 0; // glyphs the widening alone took past 32
    for (const auto &[code, w] : WidenedGlyphs(run.Out)) {
        EXPECT_EQ(font->Widths[code], w.Width) << code;
        if (w.Advance < 32 && tooLarge.count(code) == 1 && font->Heights[code] < 32) {
            ++cut;
            EXPECT_EQ(w.Width, 32) << code;
        }
    }
    EXPECT_GT(cut, 0) << run.Out.toStdString();
    for (int code = 0; code < 256; ++code)
        EXPECT_LE(font->Widths[code], 32);
}

// Each refusal has its own status: options that make no sense give 2, a missing input 3, a file
// that is no outline font 4 and an output that cannot be created 6. A size of 12 is used where the
// size is not the point, as sizes 3 and 40 are refused themselves.
TEST_F(AafTool, FromTtfRefusesWhatItCannotUse)
{
    QFile t(path("not.ttf"));
    t.open(QIODevice::WriteOnly);
    t.write("this is no font");
    t.close();
    const QString keep = write("keep.aaf", ExampleBytes());
    const struct
    {
        QStringList args;
        int status;
    } cases[] = {
        {{Dejavu, QStringLiteral("-o"), keep, QStringLiteral("--size"), QStringLiteral("40")}, 2},
        {{Dejavu, QStringLiteral("-o"), keep, QStringLiteral("--size"), QStringLiteral("3")}, 2},
        {{Dejavu, QStringLiteral("-o"), keep, QStringLiteral("--size"), QStringLiteral("12"),
          QStringLiteral("--encoding"), QStringLiteral("nope")},
         2},
        {{Dejavu, QStringLiteral("-o"), keep, QStringLiteral("--size"), QStringLiteral("12"),
          QStringLiteral("--levels"), QStringLiteral("8")},
         2},
        {{path("missing.ttf"), QStringLiteral("-o"), keep, QStringLiteral("--size"),
          QStringLiteral("12")},
         3},
        {{path("not.ttf"), QStringLiteral("-o"), keep, QStringLiteral("--size"),
          QStringLiteral("12")},
         4},
        {{Dejavu, QStringLiteral("-o"), path("no/dir/x.aaf"), QStringLiteral("--size"),
          QStringLiteral("12")},
         6},
    };
    for (const auto &c : cases) {
        const TRun run = RunTool(QStringList{QStringLiteral("from-ttf")} + c.args);
        EXPECT_EQ(run.Status, c.status) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(run.Err.isEmpty());
        // The existing font must still be intact after each case, so a refused conversion may not
        // have emptied or replaced its output first.
        EXPECT_EQ(ReadFile(keep), ExampleBytes());
    }
}

TEST_F(AafTool, OutputDashIsStandardOutput)
{
    const QString font = write("f.aaf", ExampleBytes());
    QFile t(path("f.txt"));
    t.open(QIODevice::WriteOnly);
    t.write("hgap 1\nglyph 65 1x1\n5\n");
    t.close();
    const QStringList size = {QStringLiteral("--size"), QStringLiteral("10")};
    // Each command once with a file and once with "-": the same bytes.
    const struct
    {
        QStringList args; // the output comes last
    } cases[] = {
        {{QStringLiteral("resave"), font}},
        {{QStringLiteral("build"), path("f.txt"), QStringLiteral("-o")}},
        {{QStringLiteral("render"), font, QStringLiteral("A"), QStringLiteral("-o")}},
        {{QStringLiteral("sheet"), font, QStringLiteral("-o")}},
        {QStringList{QStringLiteral("from-ttf"), Dejavu} + size +
         QStringList{QStringLiteral("-o")}},
    };
    // from-ttf's summary goes to standard error when the font takes standard output.
    const TErr summary = {
        QStringLiteral("\\d+ glyphs made, 0 characters missing from the font, max height \\d+\\n"
                       "(\\d+ glyphs? widened to keep their ink \\(code character: advance -> "
                       "width\\): [^\\n]+\\n)?")};
    for (const auto &c : cases) {
        const bool ttf = c.args[0] == QStringLiteral("from-ttf");
        const TRun toFile = RunTool(c.args + QStringList{path("out")});
        ASSERT_EQ(toFile.Status, 0) << Text(c.args).toStdString() << toFile.Err.toStdString();
        const QByteArray bytes =
            RunToolBytes(c.args + QStringList{QStringLiteral("-")}, ttf ? summary : TErr{});
        const auto want = ReadFile(path("out"));
        EXPECT_EQ(bytes,
                  QByteArray(reinterpret_cast<const char *>(want.data()), qsizetype(want.size())))
            << Text(c.args).toStdString();
        // /dev/stdout is a pipe here: written into, as any device or FIFO (from-ttf
        // adds its summary after the font).
        EXPECT_TRUE(
            RunToolBytes(c.args + QStringList{QStringLiteral("/dev/stdout")}).startsWith(bytes))
            << Text(c.args).toStdString();
    }
}

#ifdef AAF_POSIX
TEST_F(AafTool, DevicesAreWrittenIntoNotReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making device nodes needs the superuser";
    const QString null = path("null"), full = path("full");
    ASSERT_EQ(::mknod(null.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(full.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
    const QString font = write("f.aaf", ExampleBytes());
    auto isCharDevice = [](const QString &name) {
        struct stat st;
        return ::stat(name.toLocal8Bit().constData(), &st) == 0 && S_ISCHR(st.st_mode);
    };
    const QStringList outputs[] = {
        {QStringLiteral("resave"), font},
        {QStringLiteral("sheet"), font, QStringLiteral("-o")},
    };
    for (const QStringList &args : outputs) {
        const TRun ok = RunTool(args + QStringList{null});
        EXPECT_EQ(ok.Status, 0) << Text(args).toStdString() << ok.Err.toStdString();
        EXPECT_TRUE(ok.Err.isEmpty()) << ok.Err.toStdString();
        EXPECT_TRUE(isCharDevice(null));
        const TRun failed = RunTool(args + QStringList{full});
        EXPECT_EQ(failed.Status, 6) << Text(args).toStdString();
        EXPECT_TRUE(failed.Err.contains(QStringLiteral("No space left on device")))
            << failed.Err.toStdString();
        EXPECT_TRUE(isCharDevice(full));
    }
}

// Covers what goes to standard output in different ways: reports, JSON, help and version texts, a
// picture sent to "-", and the summary of from-ttf, whose font itself goes to a file. A full disk
// behind a redirection must not look like success in any of these.
TEST_F(AafTool, AFailedWriteToStandardOutputIsStatus6)
{
    const QString font = write("f.aaf", ExampleBytes());
    const QStringList cases[] = {
        {QStringLiteral("dump"), font},
        {QStringLiteral("info"), font},
        {QStringLiteral("info"), font, QStringLiteral("--json")},
        {QStringLiteral("--help")},
        {QStringLiteral("--version")},
        {QStringLiteral("build"), QStringLiteral("--help")},
        {QStringLiteral("render"), font, QStringLiteral("A"), QStringLiteral("-o"),
         QStringLiteral("-")},
        {QStringLiteral("from-ttf"), Dejavu, QStringLiteral("--size"), QStringLiteral("10"),
         QStringLiteral("-o"), path("x.aaf")},
    };
    for (const QStringList &args : cases) {
        // The child's standard output goes to the full device, so Out is empty in these runs and
        // the message can be looked for on standard error alone.
        const TRun run = RunTool(
            args, [](QProcess &p) { p.setStandardOutputFile(QStringLiteral("/dev/full")); });
        EXPECT_EQ(run.Status, 6) << Text(args).toStdString();
        EXPECT_TRUE(
            run.Err.contains(QStringLiteral("cannot write to standard output: No space left")))
            << Text(args).toStdString() << ": " << run.Err.toStdString();
    }
}

// /dev/zero can be opened and read for ever, and it reports no useful size in advance. A reader
// therefore has to count what it has read and stop at its limit; one that read to the end would
// never return.
TEST_F(AafTool, HostileInputsAreReadOnlyUpToTheirLimit)
{
    // Devices that never end are refused by their size, not by running out of memory.
    const TRun text = RunTool({QStringLiteral("build"), QStringLiteral("/dev/zero"),
                               QStringLiteral("-o"), path("x.aaf")});
    // The statuses differ by the kind of input: for build the text has bad contents (5), for
    // from-ttf the input is no outline font (4).
    EXPECT_EQ(text.Status, 5);
    EXPECT_TRUE(text.Err.contains(QStringLiteral("too large for a font text")))
        << text.Err.toStdString();
    const TRun outline =
        RunTool({QStringLiteral("from-ttf"), QStringLiteral("/dev/zero"), QStringLiteral("--size"),
                 QStringLiteral("10"), QStringLiteral("-o"), path("x.aaf")});
    EXPECT_EQ(outline.Status, 4);
    EXPECT_TRUE(outline.Err.contains(QStringLiteral("too large for an outline font")))
        << outline.Err.toStdString();
    EXPECT_FALSE(QFile::exists(path("x.aaf")));

    // 16 MiB of empty lines build within a few times that in memory (the
    // program itself takes under 96 MiB of address space).
    QFile lines(path("lines.txt"));
    lines.open(QIODevice::WriteOnly);
    // 16 << 20 is 16,777,216 bytes, each of them a line of its own. This is the hard case for a
    // reader that keeps an object for each line, as that can take many times the size of the text.
    lines.write(QByteArray(16 << 20, '\n'));
    lines.close();
    const TRun run = RunTool(
        {QStringLiteral("build"), path("lines.txt"), QStringLiteral("-o"), path("e.aaf")},
        [](QProcess &p) {
            // The function runs in the child after the fork and before the program starts, so the
            // limit holds for aaftool and leaves the test process alone. As it runs between fork
            // and exec, it should do no more than such plain system calls.
            p.setChildProcessModifier([] {
                // 96 MiB for the program and four times the 16 MiB of text: 160 MiB, or
                // 167,772,160 bytes.
                const rlim_t limit = (96u + 4u * 16u) << 20;
                // Soft and hard limit are the same, so the program cannot raise its own limit
                // again. An allocation beyond it fails, and the run would then not end with status
                // 0.
                struct rlimit rl = {limit, limit};
                ::setrlimit(RLIMIT_AS, &rl);
            });
        },
        Exactly(QStringLiteral(
            "warning: no pixel data at all: the game refuses to load such a file\n")));
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    // The header and 256 descriptors, 12 + 8 * 256 = 2060 bytes, with no pixel after them.
    EXPECT_EQ(ReadFile(path("e.aaf")).size(), 2060u);
}
#endif

// A status tells a script what happened, while the user needs the file and the reason. Each case
// checks both in the message, with the reason in the words of the system where it comes from
// there.
TEST_F(AafTool, MessagesSayWhy)
{
    const QString font = write("f.aaf", ExampleBytes());
    const QString readOnly = write("ro.aaf", ExampleBytes());
    // Takes away the right to write from a file that exists, so this case differs from a missing
    // folder and has a message of its own.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    const struct
    {
        QStringList args;
        int status;
        const char *message;
    } cases[] = {
        {{QStringLiteral("info"), path("missing.aaf")},
         3,
         "cannot open %1: No such file or directory"},
        {{QStringLiteral("dump"), dir.path()}, 3, "cannot open %1: "},
        {{QStringLiteral("build"), path("missing.txt"), QStringLiteral("-o"), path("x.aaf")},
         3,
         "cannot open %1: No such file or directory"},
        {{QStringLiteral("from-ttf"), path("missing.ttf"), QStringLiteral("--size"),
          QStringLiteral("10"), QStringLiteral("-o"), path("x.aaf")},
         3,
         "cannot open %1: No such file or directory"},
        {{QStringLiteral("resave"), font, path("no/dir/x.aaf")},
         6,
         "cannot write %1: No such file or directory"},
        {{QStringLiteral("resave"), font, readOnly}, 6, "cannot write %1: the file is read-only"},
        {{QStringLiteral("sheet"), font, QStringLiteral("-o"), dir.path()},
         6,
         "cannot write %1: Is a directory"},
    };
    for (const auto &c : cases) {
        const TRun run = RunTool(c.args);
        EXPECT_EQ(run.Status, c.status) << Text(c.args).toStdString();
        // %1 is the file the message is about: the first file that does not exist, else the last.
        QString named = c.args.last();
        // The first missing path is the one the tool stumbles over. In the build case both
        // missing.txt and x.aaf are absent, and the input comes first. The check for the temporary
        // folder keeps words such as the command and the options from being taken for missing
        // files.
        for (const QString &a : c.args)
            if (a.startsWith(dir.path()) && !QFileInfo::exists(a)) {
                named = a;
                break;
            }
        if (c.args[0] == QStringLiteral("dump"))
            named = dir.path();
        // The message in the table is a template, as the temporary folder has another name in each
        // run.
        const QString want = QString::fromUtf8(c.message).arg(named);
        EXPECT_TRUE(run.Err.contains(want)) << want.toStdString() << "\n" << run.Err.toStdString();
        // The line ends with a reason, not with the colon.
        EXPECT_FALSE(run.Err.trimmed().endsWith(QLatin1Char(':'))) << run.Err.toStdString();
    }
}

// A user who asks for the help of one command has to see that command in the usage line, with its
// own arguments in their order.
TEST_F(AafTool, EveryCommandsHelpNamesTheCommand)
{
    const struct
    {
        const char *command;
        const char *usage;
    } cases[] = {
        {"info", "Usage: aaftool info [options] FONT"},
        {"resave", "Usage: aaftool resave [options] IN OUT"},
        {"dump", "Usage: aaftool dump [options] FONT"},
        {"build", "Usage: aaftool build [options] TEXT"},
        {"render", "Usage: aaftool render [options] FONT TEXT"},
        {"sheet", "Usage: aaftool sheet [options] FONT"},
        {"from-ttf", "Usage: aaftool from-ttf [options] FONT"},
        {"from-font", "Usage: aaftool from-font [options] FONT"},
        {"from-sheet", "Usage: aaftool from-sheet [options] SHEET"},
        {"from-fon", "Usage: aaftool from-fon [options] FON"},
        {"to-fon", "Usage: aaftool to-fon [options] FONT"},
        {"coverage", "Usage: aaftool coverage [options] FONT"},
        {"scan", "Usage: aaftool scan [options] FONT [PATH...]"},
    };
    for (const auto &c : cases) {
        const TRun run = RunTool({QString::fromUtf8(c.command), QStringLiteral("--help")});
        EXPECT_EQ(run.Status, 0) << c.command;
        // The line feed is part of the comparison, so the usage line has to end there; an argument
        // added to a command fails this test until the table is changed too.
        EXPECT_TRUE(run.Out.startsWith(QString::fromUtf8(c.usage) + QLatin1Char('\n')))
            << run.Out.left(80).toStdString();
        EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    }
}

TEST_F(AafTool, BuildMessagesQuoteTheTextSafely)
{
    // A byte order mark is skipped.
    QFile bom(path("bom.txt"));
    bom.open(QIODevice::WriteOnly);
    // The three bytes are the UTF-8 form of the byte order mark. The escape \xBF ends before the
    // h, as h is no hexadecimal digit; a letter from a to f in its place would be taken into the
    // escape.
    bom.write("\xEF\xBB\xBFhgap 3\nglyph 65 1x1\n1\n");
    bom.close();
    const TRun built =
        RunTool({QStringLiteral("build"), path("bom.txt"), QStringLiteral("-o"), path("bom.aaf")});
    ASSERT_EQ(built.Status, 0) << built.Err.toStdString();
    EXPECT_TRUE(built.Err.isEmpty()) << built.Err.toStdString();
    EXPECT_EQ(Load(path("bom.aaf"))->HGap, 3);

    // The messages quote what the user wrote, so odd contents must not spoil them: a zero byte is
    // shown as \0, and a long word is cut to 40 bytes with an ellipsis after the closing quote. In
    // the last case a two-byte character starts at byte 40 and would be cut in half, so it is left
    // out and 39 letters remain.
    const struct
    {
        // A std::string with its length given, because a C string would end at the zero byte:
        // "fo\0o 3\n" has 7 bytes, and the row text after it has 15.
        std::string text;
        QString error; // the whole message line after "aaftool: FILE: "
    } cases[] = {
        {std::string("fo\0o 3\n", 7),
         QStringLiteral("line 1: expected hgap, space-width, vgap or glyph, found 'fo\\0o'")},
        {std::string("glyph 65 1x1\n\0\n", 15),
         QStringLiteral("line 2: unexpected character '\\0' in a row")},
        {"glyph 65 1x1\nЖ\n", QStringLiteral("line 2: unexpected character 'Ж' in a row")},
        {std::string(10'000'000, 'w') + "\n",
         QStringLiteral("line 1: expected hgap, space-width, vgap or glyph, found '") +
             QString(40, QLatin1Char('w')) + QStringLiteral("'…")},
        {"hgap 1\n" + std::string(39, 'w') + "Ж\n",
         QStringLiteral("line 2: expected hgap, space-width, vgap or glyph, found '") +
             QString(39, QLatin1Char('w')) + QStringLiteral("'…")},
    };
    for (const auto &c : cases) {
        QFile f(path("bad.txt"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Written with the length for the same reason: the overload for a C string would stop at
        // the first zero byte.
        f.write(c.text.data(), qint64(c.text.size()));
        f.close();
        const TRun run = RunTool(
            {QStringLiteral("build"), path("bad.txt"), QStringLiteral("-o"), path("x.aaf")});
        EXPECT_EQ(run.Status, 5);
        // The whole of standard error is compared, so a second line would fail. Both values are
        // filled in by one call to arg, which leaves a percent sign inside the first value
        // untouched.
        EXPECT_EQ(run.Err, QStringLiteral("aaftool: %1: %2\n").arg(path("bad.txt"), c.error));
    }
}

TEST_F(AafTool, EncodingsAreSingleByteAndColoursSixHexDigits)
{
    const QString font = write("f.aaf", ExampleBytes());
    const QStringList render = {QStringLiteral("render"), font, QStringLiteral("A"),
                                QStringLiteral("-o"), path("a.png")};
    const QStringList fromTtf = {QStringLiteral("from-ttf"), Dejavu,
                                 QStringLiteral("--size"),   QStringLiteral("10"),
                                 QStringLiteral("-o"),       path("t.aaf")};
    const struct
    {
        QStringList args;
        const char *message; // empty: accepted
    } cases[] = {
        {render + QStringList{QStringLiteral("--encoding"), QStringLiteral("koi8-r")}, ""},
        {fromTtf + QStringList{QStringLiteral("--encoding"), QStringLiteral("cp1251")}, ""},
        {fromTtf + QStringList{QStringLiteral("--encoding"), QStringLiteral("utf-16")},
         "'utf-16' is not a single-byte encoding"},
        {fromTtf + QStringList{QStringLiteral("--encoding"), QStringLiteral("utf-8")},
         "'utf-8' is not a single-byte encoding"},
        {render + QStringList{QStringLiteral("--encoding"), QStringLiteral("utf-32")},
         "'utf-32' is not a single-byte encoding"},
        {render + QStringList{QStringLiteral("--encoding"), QStringLiteral("shift_jis")},
         "'shift_jis' is not a single-byte encoding"},
        {render + QStringList{QStringLiteral("--color"), QStringLiteral("30C030")}, ""},
        {render + QStringList{QStringLiteral("--color"), QStringLiteral("#30c030")}, ""},
        {render + QStringList{QStringLiteral("--background"), QStringLiteral("aBcDeF")}, ""},
    };
    for (const auto &c : cases) {
        const TRun run = RunTool(c.args);
        if (*c.message == 0) {
            EXPECT_EQ(run.Status, 0) << Text(c.args).toStdString() << run.Err.toStdString();
        } else {
            EXPECT_EQ(run.Status, 2) << Text(c.args).toStdString();
            EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.message))) << run.Err.toStdString();
        }
    }
    for (const char *colour : {"0xFFFF", "+FFFFF", " FFFFF", "FFFFF ", "FFFFF", "1234567", "#12345",
                               "##123456", "GGGGGG", "١٢٣٤٥٦", "-00001"}) {
        for (const char *option : {"--color", "--background"}) {
            const TRun run =
                RunTool(render + QStringList{QString::fromUtf8(option), QString::fromUtf8(colour)});
            EXPECT_EQ(run.Status, 2) << option << " '" << colour << "'";
            EXPECT_TRUE(run.Err.contains(QStringLiteral("takes RRGGBB"))) << run.Err.toStdString();
        }
    }
}

namespace {

// High byte first, as TrueType stores its numbers. Just the low 16 bits are kept, so a negative
// value comes out in two's complement: -4 is written as FF FC.
void Put16(QByteArray &b, int v)
{
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
}

// The high half goes first, so the four bytes keep the same order as in Put16.
void Put32(QByteArray &b, uint32_t v)
{
    Put16(b, int(v >> 16));
    Put16(b, int(v & 0xFFFF));
}

// A TrueType font of 16 units per em with three outline-free glyphs: .notdef,
// the space (advance spaceAdvance) and "A" (advance 8). At --size 32 a unit is
// two pixels.
QByteArray TinyTrueType(int spaceAdvance)
{
    QByteArray head;
    Put32(head, 0x00010000);
    Put32(head, 0);
    Put32(head, 0);
    Put32(head, 0x5F0F3CF5);
    Put16(head, 0);                             // flags
    Put16(head, 16);                            // units per em
    head.append(16, '\0');                      // created, modified
    // The style, the direction and the formats are as plain as the format allows. The second last
    // value selects short offsets in loca, which the 8 bytes of that table below depend on.
    for (int v : {0, -4, 8, 12, 0, 8, 2, 0, 0}) // box, style, smallest size, direction, loca, glyf
        Put16(head, v);
    QByteArray hhea;
    Put32(hhea, 0x00010000);
    // The last value is the number of advances in hmtx. It has to agree with the three pairs
    // written there, or a reader would take the wrong advance or refuse the font.
    for (int v : {12, -4, 2, std::min(spaceAdvance, 65535), 0, 0, 8, 1, 0, 0, 0, 0, 0, 0, 0, 3})
        Put16(hhea, v);
    QByteArray maxp;
    Put32(maxp, 0x00010000);
    Put16(maxp, 3);
    for (int i = 0; i < 13; ++i)
        Put16(maxp, i == 4 ? 2 : 0);
    QByteArray hmtx;
    // One pair of advance and left side bearing for each glyph, in glyph order: .notdef, the
    // space, "A". The advance has 16 bits without a sign, so 40960 still fits.
    for (int advance : {8, spaceAdvance, 8}) {
        Put16(hmtx, advance);
        Put16(hmtx, 0);
    }
    // Three glyphs need four offsets, one more than there are glyphs, at two bytes each. A glyph's
    // length is the difference to the next offset, so with all of them 0 no glyph has an outline,
    // and the glyf table can stay empty.
    QByteArray loca(8, '\0');
    QByteArray cmap;
    Put16(cmap, 0);
    Put16(cmap, 1);
    Put16(cmap, 3);
    Put16(cmap, 1);
    Put32(cmap, 12);
    // Format 4: U+0020 -> 1, U+0041 -> 2, and the closing 0xFFFF segment.
    for (int v : {4, 16 + 4 * 2 * 3, 0,    6,      4,        1,        2, 0x20, 0x41, 0xFFFF,
                  0, 0x20,           0x41, 0xFFFF, 1 - 0x20, 2 - 0x41, 1, 0,    0,    0})
        Put16(cmap, v);
    // In alphabetical order of the tags, which the table directory requires because readers may
    // search it by halves.
    const std::pair<const char *, QByteArray> tables[] = {
        {"cmap", cmap}, {"glyf", QByteArray()}, {"head", head}, {"hhea", hhea},
        {"hmtx", hmtx}, {"loca", loca},         {"maxp", maxp}};
    QByteArray font;
    Put32(font, 0x00010000);
    // The number of tables and three values derived from it for that search: 4 is the largest
    // power of two within 7, so 4 * 16 = 64, its exponent is 2, and 7 * 16 - 64 = 48.
    for (int v : {7, 64, 2, 48})
        Put16(font, v);
    QByteArray body;
    // The data follows the header of 12 bytes and seven directory entries of 16, at 124. Adding or
    // removing a table changes this number and the search values above.
    const int start = 12 + 16 * 7;
    for (const auto &[tag, data] : tables) {
        font.append(tag, 4);
        Put32(font, 0);
        // The offset is taken before the data is appended, so it points at the table's own start.
        // The length in the next line is that without padding.
        Put32(font, uint32_t(start + body.size()));
        Put32(font, uint32_t(data.size()));
        body.append(data);
        // Tables start at multiples of four. 124 is one itself, so padding the body alone is
        // enough.
        while (body.size() % 4)
            body.append('\0');
    }
    return font + body;
}

} // namespace

// The warnings have to come from the commands that write a font, not just from info, since that is
// the moment when the user can still change the options or the text.
TEST_F(AafTool, WrittenFontsWarnOfWhatTheGameDoesWithThem)
{
    auto writeText = [&](const char *name, const QByteArray &text) {
        // The file is closed when the function returns, so its contents are complete before the
        // path is used in a command.
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path(name);
    };
    auto writeTtf = [&](const char *name, int spaceAdvance) {
        return writeText(name, TinyTrueType(spaceAdvance));
    };
    // A file that is sound but for its gap: one glyph of 1 x 1 with its one pixel, and a stored
    // maximum height of 1. The gap 40000 is read by the game as 40000 - 65536 = -25536.
    const QString big = write("big.aaf", [] {
        auto b = HeaderBytes(1, 40000, 5, 2);
        SetDescriptor(b, 65, 1, 1);
        b.push_back(4);
        return b;
    }());
    // At size 32 the space advances of 4, 20000 and 40960 units become 8, 40000 and 81920 pixels.
    // The first is an ordinary width, the second fits 16 bits but not a signed number, and the
    // third fits neither.
    const QStringList ttf32 = {QStringLiteral("--size"), QStringLiteral("32"), QStringLiteral("-o"),
                               path("t.aaf")};
    // Fonts made from TinyTrueType have advances but no outlines, so this line ends the output of
    // each of those conversions.
    const QString noPixels =
        QStringLiteral("warning: no pixel data at all: the game refuses to load such a file\n");
    const struct
    {
        QStringList args;
        QString err; // the whole of standard error
    } cases[] = {
        {{QStringLiteral("build"), writeText("hgap.txt", "hgap 40000\nglyph 65 1x1\n1\n"),
          QStringLiteral("-o"), path("b.aaf")},
         QStringLiteral("warning: horizontal gap 40000 is above 32767: the game reads it as "
                        "-25536, so glyphs overlap\n")},
        {{QStringLiteral("build"), writeText("empty.txt", "vgap 32768\nglyph 65 0x9\n"),
          QStringLiteral("-o"), path("b.aaf")},
         QStringLiteral("warning: vertical gap 32768 is above 32767: the game reads it as -32768, "
                        "so lines go upwards\n") +
             noPixels},
        {{QStringLiteral("resave"), big, path("r.aaf")},
         QStringLiteral("warning: horizontal gap 40000 is above 32767: the game reads it as "
                        "-25536, so glyphs overlap\n")},
        {{QStringLiteral("resave"), write("empty.aaf", HeaderBytes(0, 1, 2, 3)), path("r.aaf")},
         noPixels},
        {QStringList{QStringLiteral("from-ttf"), writeTtf("small.ttf", 4)} + ttf32, noPixels},
        {QStringList{QStringLiteral("from-ttf"), writeTtf("wide.ttf", 20000)} + ttf32,
         QStringLiteral("warning: space width 40000 is above 32767: the game reads it as -25536, "
                        "so a space moves the text backwards\n") +
             noPixels},
        {QStringList{QStringLiteral("from-ttf"), writeTtf("small.ttf", 4), QStringLiteral("--hgap"),
                     QStringLiteral("65535")} +
             ttf32,
         QStringLiteral("warning: horizontal gap 65535 is above 32767: the game reads it as -1, "
                        "so glyphs overlap\n") +
             noPixels},
    };
    for (const auto &c : cases) {
        const TRun run = RunTool(c.args, Exactly(c.err));
        EXPECT_EQ(run.Status, 0) << Text(c.args).toStdString() << run.Err.toStdString();
        EXPECT_EQ(run.Err, c.err) << Text(c.args).toStdString();
    }
    // The last row of the table was the last to write t.aaf, so this reads its gap. The warning
    // does not change the value: 65535 is stored as it was asked for.
    EXPECT_EQ(Load(path("t.aaf"))->HGap, 65535);

    // A spacing value beyond 16 bits is refused, and nothing is written.
    QFile::remove(path("t.aaf"));
    const TRun huge =
        RunTool(QStringList{QStringLiteral("from-ttf"), writeTtf("huge.ttf", 40960)} + ttf32);
    EXPECT_EQ(huge.Status, 5);
    EXPECT_TRUE(huge.Err.contains(QStringLiteral("the space's advance is 81920 pixels, more than "
                                                 "the 65535 a font file holds; give --space N")))
        << huge.Err.toStdString();
    EXPECT_FALSE(QFile::exists(path("t.aaf")));
    // Given --space, the same font converts.
    EXPECT_EQ(RunTool(QStringList{QStringLiteral("from-ttf"), path("huge.ttf"),
                                  QStringLiteral("--space"), QStringLiteral("9")} +
                          ttf32,
                      Exactly(noPixels))
                  .Status,
              0);
}

// The list of glyphs is cut to ten names. Twelve glyphs show the cut and the ellipsis, ten show
// that a list which just fits has none.
TEST_F(AafTool, ResaveNamesTheGlyphsItCuts)
{
    // Glyphs 60..71 alternately 33 x 1 and 1 x 40, but those made 1 x 1; the
    // stored maximum height and the offsets as a rewrite stores them.
    auto fontBytes = [](const std::vector<int> &small) {
        auto bytes = HeaderBytes(40, 1, 2, 3);
        uint32_t offset = 0;
        for (int c = 60; c < 72; ++c) {
            // Size 1 x 1 takes a glyph out of the warning while the layout around it stays the
            // same.
            const bool one = std::find(small.begin(), small.end(), c) != small.end();
            // Odd codes are too wide and even ones too high, by 1 column and by 8 rows, so either
            // size alone has to be enough to name a glyph.
            const int w = one ? 1 : c % 2 ? 33 : 1, h = one ? 1 : c % 2 ? 1 : 40;
            SetDescriptor(bytes, c, w, h, offset);
            offset += uint32_t(w * h);
        }
        SetDescriptor(bytes, 72, 32, 32, offset); // the largest size that keeps everything
        offset += 1024;
        // The glyphs that follow are empty, but their stored offsets have to be the running sum
        // too, or a rewrite would have more to say and the comparison of the whole output would
        // fail.
        for (int c = 73; c < 256; ++c)
            SetDescriptor(bytes, c, 0, 0, offset);
        // As many pixels as the sizes add up to, each with intensity 1, which calls for no
        // warning. The vector grows by the final offset, which is that sum.
        bytes.resize(bytes.size() + offset, 1);
        return bytes;
    };
    auto bytes = fontBytes({});
    const TRun run = RunTool({QStringLiteral("resave"), write("wide.aaf", bytes), path("out.aaf")},
                             TErr{QStringLiteral("[\\s\\S]*")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err,
              QStringLiteral("warning: glyphs wider or higher than 32: 60, 61, 62, 63, 64, "
                             "65, 66, 67, 68, 69, …; their parts beyond 32 x 32 are "
                             "dropped\n"));
    // Exactly ten: no ellipsis.
    bytes = fontBytes({65, 71});
    const TRun ten = RunTool({QStringLiteral("resave"), write("ten.aaf", bytes), path("out.aaf")},
                             TErr{QStringLiteral("[\\s\\S]*")});
    EXPECT_EQ(ten.Err,
              QStringLiteral("warning: glyphs wider or higher than 32: 60, 61, 62, 63, 64, "
                             "66, 67, 68, 69, 70; their parts beyond 32 x 32 are "
                             "dropped\n"));
}

TEST_F(AafTool, BuildTakesTheTextFormsBoundsAndEnds)
{
    // Writes the text and builds a font from it in one step. The text file is used again for each
    // call and emptied first, so a short text cannot keep the end of a longer one.
    auto build = [&](const std::string &text, const char *out, const TErr &allowed = {}) {
        QFile f(path("t.txt"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.data(), qint64(text.size()));
        f.close();
        return RunTool({QStringLiteral("build"), path("t.txt"), QStringLiteral("-o"), path(out)},
                       allowed);
    };
    const TErr noPixels = Exactly(
        QStringLiteral("warning: no pixel data at all: the game refuses to load such a file\n"));
    // 255 is the largest width and height; a glyph with a size of 0 has no rows.
    ASSERT_EQ(build("glyph 65 0x255\nglyph 66 255x0\n", "bounds.aaf", noPixels).Status, 0);
    auto font = Load(path("bounds.aaf"));
    EXPECT_EQ(font->Heights[65], 255);
    EXPECT_EQ(font->Widths[66], 255);
    // 256 is the first value that no longer fits the low byte a written file keeps; it would turn
    // into 0 there. It is refused for either size, also where the other one is 0.
    for (const char *text : {"glyph 65 256x0\n", "glyph 65 1x256\n", "glyph 65 256x256\n"}) {
        const TRun run = build(text, "refused.aaf");
        EXPECT_EQ(run.Status, 5) << text;
        EXPECT_TRUE(run.Err.contains(QStringLiteral("line 1: a width or height is from 0 to 255")))
            << text << run.Err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("refused.aaf")));

    // A last line without its line feed counts.
    ASSERT_EQ(build("hgap 12", "unended.aaf", noPixels).Status, 0);
    EXPECT_EQ(Load(path("unended.aaf"))->HGap, 12);
    // The row "97" ends with the file. Its digits go from left to right, so the second is the
    // pixel at x = 1, y = 0.
    ASSERT_EQ(build("glyph 65 2x1\n97", "row.aaf").Status, 0);
    EXPECT_EQ(Load(path("row.aaf"))->Pixels[65][1][0], 7);
    // An empty text is a font with nothing in it, as a text of comments alone.
    ASSERT_EQ(build("", "empty.aaf", noPixels).Status, 0);
    ASSERT_EQ(build("# nothing\n\n# at all\n", "comments.aaf", noPixels).Status, 0);
    // Equal files mean that comments and blank lines leave no trace in the font, and 2060 bytes
    // that both have the header and the descriptors and nothing else.
    EXPECT_EQ(ReadFile(path("empty.aaf")), ReadFile(path("comments.aaf")));
    EXPECT_EQ(ReadFile(path("empty.aaf")).size(), 2060u);
}
