// Inputs made to hurt the readers, run through aaftool as an attacker would:
// bitmaps FreeType hands back without pixels or packed several to a byte,
// tables that announce gigabytes, pipes and devices behind links, reports of
// millions of lines, names that forge report lines, archives whose entries
// share one bomb or whose directory states gigabytes. Each must end in a clear
// message or a right result, within bounded memory, and write nothing when it fails.
#include "../core/ArchiveFixtures.h"
#include "../core/Deflate.h"
#include "../core/Fixtures.h"
#include "font/model/FonFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ToolRun.h"

namespace {

class Hostile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    QString write(const char *name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }
};

// A bitmap font of one glyph, code 65, `width` pixels wide and one row high,
// with `depth` bits a pixel and `hex` as its row.
QByteArray DepthBdf(int depth, int width, const char *hex)
{
    return QStringLiteral("STARTFONT 2.1\nFONT -x-d%1\nSIZE 16 75 75 %1\n"
                          "FONTBOUNDINGBOX %2 1 0 0\nSTARTPROPERTIES 3\n"
                          "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nFONT_DESCENT 0\n"
                          "ENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\n"
                          "DWIDTH %2 0\nBBX %2 1 0 0\nBITMAP\n%3\nENDCHAR\nENDFONT\n")
        .arg(depth)
        .arg(width)
        .arg(QString::fromLatin1(hex))
        .toUtf8();
}

} // namespace

TEST_F(Hostile, FromFontConvertsEveryPixelDepth)
{
    // One row of pixels: what each depth packs into its bytes, and the levels
    // (of 7) the glyph must hold.
    const struct
    {
        int depth, width;
        const char *hex;
        std::vector<int> levels;
    } cases[] = {
        {1, 4, "B0", {7, 0, 7, 7}},
        {2, 4, "1B", {0, 2, 5, 7}}, // 0, 1, 2, 3 of 3
        {2, 16, "FFFFFFFF", std::vector<int>(16, 7)},
        {4, 2, "F8", {7, 4}},   // 15 and 8 of 15
        {8, 2, "FF80", {7, 4}}, // 255 and 128 of 255
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depth);
        SCOPED_TRACE(c.hex);
        const QString bdf = write("depth.bdf", DepthBdf(c.depth, c.width, c.hex));
        const TRun run = RunTool({QStringLiteral("from-font"), bdf, QStringLiteral("--size"),
                                  QStringLiteral("16"), QStringLiteral("-o"), path("d.aaf")});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        auto font = NewFont();
        ASSERT_EQ(LoadFont(path("d.aaf"), *font), TLoadResult::Loaded);
        ASSERT_EQ(font->Widths[65], c.width);
        ASSERT_EQ(font->Heights[65], 1);
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(font->Pixels[65][x][0], c.levels[std::size_t(x)]) << "x " << x;
        // Nothing beyond the glyph: no bytes read past its row.
        for (int code = 0; code < 256; ++code)
            for (int x = 0; x < 32; ++x)
                for (int y = 0; y < 32; ++y)
                    if (code != 65 || x >= c.width || y > 0)
                        ASSERT_EQ(font->Pixels[code][x][y], 0) << code << " " << x << "," << y;
    }
}

TEST_F(Hostile, FromFontTakesAGlyphWithoutBitmapRowsAsEmpty)
{
    // A bounding box of 4 x 2 and no BITMAP rows: FreeType reports the rows
    // and columns with no pixels behind them.
    const QString bdf = write(
        "nb.bdf", QByteArray::fromBase64(
                      "U1RBUlRGT05UIDIuMQpGT05UIHQKU0laRSAxNiA3NSA3NQpGT05UQk9VTkRJTkdCT1ggNCAyIDAg"
                      "MApTVEFSVFBST1BFUlRJRVMgMgpDSEFSU0VUX1JFR0lTVFJZICJJU08xMDY0NiIKQ0hBUlNFVF9F"
                      "TkNPRElORyAiMSIKRU5EUFJPUEVSVElFUwpDSEFSUyAxClNUQVJUQ0hBUiBBCkVOQ09ESU5HIDY1"
                      "CkJCWCA0IDIgMCAwCkVORENIQVIKRU5ERk9OVAo="));
    const TRun run = RunTool({QStringLiteral("from-font"), bdf, QStringLiteral("--size"),
                              QStringLiteral("16"), QStringLiteral("-o"), path("x.aaf")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    auto font = NewFont();
    ASSERT_EQ(LoadFont(path("x.aaf"), *font), TLoadResult::Loaded);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            EXPECT_EQ(font->Pixels[65][x][y], 0);
}

TEST_F(Hostile, CompressedFontsAreUnpackedOnceWithinTheLimit)
{
    // Any gzip-compressed font is unpacked before FreeType sees it: a
    // compressed BDF, which FreeType alone does not read, converts.
    const QString packed = write("a.bdf.gz", Gzip(DepthBdf(1, 4, "B0"), 1));
    TRun run = RunTool({QStringLiteral("from-font"), packed, QStringLiteral("--size"),
                        QStringLiteral("16"), QStringLiteral("-o"), path("z.aaf")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    auto font = NewFont();
    ASSERT_EQ(LoadFont(path("z.aaf"), *font), TLoadResult::Loaded);
    EXPECT_EQ(font->Pixels[65][0][0], 7);
    EXPECT_EQ(font->Pixels[65][1][0], 0);

    // More than 256 MiB unpacked, or damaged data: refused by name, nothing
    // written. (zlib's fastest level, for the bomb's 256 MiB.)
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *message;
    } refused[] = {
        {"bomb.gz", Gzip(QByteArray((256 << 20) + 1, '\0'), 1), "unpacks to more than 256 MiB"},
        {"cut.gz", Gzip(DepthBdf(1, 4, "B0"), 1).left(40), "ends early"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        run =
            RunTool({QStringLiteral("from-font"), write(c.name, c.bytes), QStringLiteral("--size"),
                     QStringLiteral("16"), QStringLiteral("-o"), path("no.aaf")},
                    AddressSpace(1024));
        EXPECT_EQ(run.Status, 4) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromLatin1(c.message))) << run.Err.toStdString();
        EXPECT_FALSE(QFile::exists(path("no.aaf")));
    }
}

TEST_F(Hostile, FonTablesPointingBeyondAnyFontAreBadFormat)
{
    // One glyph 255 wide at offset 2^31 - 1, in a sparse 2 GB file: a FON of
    // 256 glyphs never needs data that far, so nothing of it is read.
    const QByteArray header = QByteArray::fromHex("01000000"
                                                  "ff000000"
                                                  "00000000"
                                                  "00000000"
                                                  "00000000"
                                                  "ff000000"
                                                  "ffffff7f");
    QFile big(path("big.fon"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(header);
    ASSERT_TRUE(big.resize(qint64(2) << 30));
    big.close();
    for (const char *command : {"info", "from-fon"}) {
        SCOPED_TRACE(command);
        QStringList args{QString::fromLatin1(command), path("big.fon")};
        if (QLatin1String(command) == QLatin1String("from-fon"))
            args << QStringLiteral("-o") << path("big.aaf");
        const TRun run = RunTool(args, AddressSpace(256));
        EXPECT_EQ(run.Status, 5) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QStringLiteral("bad format"))) << run.Err.toStdString();
    }
    // From a pipe the same table is refused as soon as it is read.
    const TRun piped = RunTool({QStringLiteral("info"), QStringLiteral("/dev/stdin")},
                               AddressSpace(256), [&](QProcess &p) {
                                   p.write(header);
                                   p.write(QByteArray(1 << 20, '\0'));
                                   p.closeWriteChannel();
                               });
    EXPECT_EQ(piped.Status, 4) << piped.Err.toStdString();
    EXPECT_FALSE(piped.Err.contains(QStringLiteral("bad_alloc")));
}

TEST_F(Hostile, InfoReadsItsInputOnce)
{
    // A FON font arriving through a pipe is told by its bytes, read once.
    auto font = ExampleFont();
    font->Heights[65] = 3;
    const std::vector<uint8_t> fon = SerializeFon(AafToFon(*font, 1));
    const QByteArray bytes(reinterpret_cast<const char *>(fon.data()), qsizetype(fon.size()));
    const auto feed = [&](QProcess &p) {
        p.write(bytes);
        p.closeWriteChannel();
    };
    const TRun run =
        RunTool({QStringLiteral("info"), QStringLiteral("/dev/stdin")}, {}, feed, 20000);
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("FON font, 256 glyphs"))) << run.Out.toStdString();

    // So is an AAF font, and a FON font through a named pipe.
    const std::vector<uint8_t> aaf = ExampleBytes();
    const TRun aafRun =
        RunTool({QStringLiteral("info"), QStringLiteral("/dev/stdin")}, {}, [&](QProcess &p) {
            p.write(reinterpret_cast<const char *>(aaf.data()), qint64(aaf.size()));
            p.closeWriteChannel();
        });
    EXPECT_EQ(aafRun.Status, 0) << aafRun.Err.toStdString();
    EXPECT_TRUE(aafRun.Out.contains(QStringLiteral("loaded"))) << aafRun.Out.toStdString();

    // And a FON font through a named pipe.
    const QString fifo = path("font.fon");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A writer that gives the font's bytes.
    QFile content(path("font.bin"));
    ASSERT_TRUE(content.open(QIODevice::WriteOnly));
    content.write(bytes);
    content.close();
    // The shell opens the pipe for writing in the child: opening it here would
    // wait for a reader.
    QProcess feeder;
    feeder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat \"$0\" > \"$1\""),
                                        path("font.bin"), fifo});
    const TRun viaFifo = RunTool({QStringLiteral("info"), fifo}, {}, {}, 20000);
    feeder.waitForFinished();
    EXPECT_EQ(viaFifo.Status, 0) << viaFifo.Err.toStdString();
    EXPECT_TRUE(viaFifo.Out.contains(QStringLiteral("FON font, 256 glyphs")))
        << viaFifo.Out.toStdString();
}

TEST_F(Hostile, ScanReadsOnlyRegularFiles)
{
    const QString tree = path("text");
    ASSERT_TRUE(QDir().mkpath(tree));
    write("text/good.msg", "{1}{}{A}\n");
    const QString fifo = tree + QStringLiteral("/pipe.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, tree + QStringLiteral("/a.msg")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), tree + QStringLiteral("/b.msg")));
    QFile fontFile(path("f.aaf"));
    const std::vector<uint8_t> aaf = ExampleBytes();
    ASSERT_TRUE(fontFile.open(QIODevice::WriteOnly));
    fontFile.write(reinterpret_cast<const char *>(aaf.data()), qint64(aaf.size()));
    fontFile.close();

    const TRun run =
        RunTool({QStringLiteral("scan"), path("f.aaf"), tree, QStringLiteral("--json")},
                AddressSpace(512), {}, 30000);
    ASSERT_EQ(run.Status, 5) << run.Err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(run.Out.toUtf8()).object();
    const QJsonArray skipped = report[QStringLiteral("skipped")].toArray();
    ASSERT_EQ(skipped.size(), 2) << run.Out.toStdString();
    for (const QJsonValue &s : skipped)
        EXPECT_TRUE(
            s[QStringLiteral("reason")].toString().contains(QStringLiteral("not a regular file")))
            << s[QStringLiteral("reason")].toString().toStdString();
    EXPECT_EQ(report[QStringLiteral("missing")].toArray().size(), 0);
}

// A game folder whose configuration points outside it (through '..', '/'
// or a link) or is a pipe: nothing outside is read or written, each such
// path is named, and no command waits for a pipe.
TEST_F(Hostile, GameConfigurationLeadsNowhereOutsideTheFolder)
{
    const struct
    {
        const char *Label;
        std::map<QString, const char *> Files; // below the game folder; "FIFO" makes a pipe
        const char *Link;                      // "data" a link to the folder outside, when set
        bool Install;                          // --install, else the listing
        QStringList Args;
        int Status;
        const char *Message;
    } cases[] = {
        {"a language leading out",
         {{QStringLiteral("fallout2.cfg"), "[system]\nlanguage=../../../elsewhere\n"}},
         nullptr,
         true,
         {QStringLiteral("--engine"), QStringLiteral("sfall")},
         5,
         "fallout2.cfg: the language '../../../elsewhere' is not a name"},
        {"--language leading out",
         {},
         nullptr,
         true,
         {QStringLiteral("--engine"), QStringLiteral("ce"), QStringLiteral("--language"),
          QStringLiteral("../../../elsewhere")},
         2,
         "--language takes a name"},
        {"a language with a backslash",
         {{QStringLiteral("fallout2.cfg"), "[system]\nlanguage=..\\..\\elsewhere\n"}},
         nullptr,
         false,
         {},
         5,
         "is not a name"},
        {"master_patches leading out",
         {{QStringLiteral("fallout2.cfg"), "[system]\nmaster_patches=../elsewhere\n"}},
         nullptr,
         true,
         {},
         6,
         "leads outside the game folder"},
        {"master_patches leading out, listed",
         {{QStringLiteral("fallout2.cfg"), "[system]\nmaster_patches=../elsewhere\n"}},
         nullptr,
         false,
         {},
         0,
         "../elsewhere leads outside the game folder"},
        {"master_patches at the root",
         {{QStringLiteral("fallout2.cfg"), "[system]\nmaster_patches=/\n"}},
         nullptr,
         false,
         {},
         0,
         "/ leads outside the game folder (to /)"},
        {"the patch folder a link out", {}, "data", true, {}, 6, "leads outside the game folder"},
        {"an extra patch leading out",
         {{QStringLiteral("ddraw.ini"), "[ExtraPatches]\nPatchFile1=../elsewhere\n"}},
         nullptr,
         false,
         {},
         0,
         "../elsewhere leads outside the game folder"},
        {"a mod leading out",
         {{QStringLiteral("ddraw.ini"), "[Main]\n"},
          {QStringLiteral("mods/mods_order.txt"), "../../elsewhere/mod.dat\n"}},
         nullptr,
         false,
         {},
         0,
         "elsewhere/mod.dat leads outside the game folder"},
        {"fallout2.cfg a pipe",
         {{QStringLiteral("fallout2.cfg"), "FIFO"}},
         nullptr,
         false,
         {},
         0,
         "fallout2.cfg: not read, not a regular file"},
        {"ddraw.ini a pipe",
         {{QStringLiteral("ddraw.ini"), "FIFO"}},
         nullptr,
         false,
         {},
         0,
         "ddraw.ini: not read, not a regular file"},
        {"mods_order.txt a pipe",
         {{QStringLiteral("ddraw.ini"), "[Main]\n"},
          {QStringLiteral("mods/mods_order.txt"), "FIFO"}},
         nullptr,
         false,
         {},
         0,
         "mods_order.txt: not read, not a regular file"},
        {"fallout2.cfg a pipe, installing",
         {{QStringLiteral("fallout2.cfg"), "FIFO"}},
         nullptr,
         true,
         {QStringLiteral("--engine"), QStringLiteral("vanilla")},
         0,
         "fallout2.cfg: not read, not a regular file"},
    };
    const auto listOf = [](const QString &root) {
        QStringList files;
        QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir scratch;
        const QString game = scratch.filePath(QStringLiteral("game")),
                      elsewhere = scratch.filePath(QStringLiteral("elsewhere"));
        PutFile(elsewhere + QStringLiteral("/font4.aaf"), ExampleBytes());
        PutFile(elsewhere + QStringLiteral("/mod.dat"), Dat2Bytes({{"font5.aaf", ExampleBytes()}}));
        PutFile(scratch.filePath(QStringLiteral("in/font3.aaf")), ExampleBytes());
        QDir().mkpath(game);
        for (const auto &[name, text] : c.Files) {
            const QString at = QDir(game).filePath(name);
            if (std::string(text) == "FIFO") {
                QDir().mkpath(QFileInfo(at).path());
                ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0600), 0);
            } else {
                PutFile(at, Bytes(text));
            }
        }
        if (c.Link)
            ASSERT_TRUE(QFile::link(elsewhere, QDir(game).filePath(QString::fromUtf8(c.Link))));
        const QStringList before = listOf(elsewhere);
        QStringList args{QStringLiteral("game"), game};
        if (c.Install)
            args << QStringLiteral("--install") << scratch.filePath(QStringLiteral("in/font3.aaf"));
        const TRun run = RunTool(args + c.Args, {}, {}, 60000);
        EXPECT_EQ(run.Status, c.Status) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Message))) << run.Err.toStdString();
        EXPECT_EQ(listOf(elsewhere), before);
        // Nothing of the folder outside is a source or a copy.
        EXPECT_FALSE(run.Out.contains(QStringLiteral("elsewhere"))) << run.Out.toStdString();
        EXPECT_FALSE(run.Out.contains(QStringLiteral("font4.aaf: /"))) << run.Out.toStdString();
    }
}

TEST_F(Hostile, ScanMemoryStaysBounded)
{
    const std::vector<uint8_t> aaf = ExampleBytes();
    write("f.aaf", QByteArray(reinterpret_cast<const char *>(aaf.data()), qsizetype(aaf.size())));

    // Ten sparse files of 300 MB: each is refused by its size, none read.
    ASSERT_TRUE(QDir().mkpath(path("big")));
    for (int i = 0; i < 10; ++i) {
        QFile f(path("big") + QStringLiteral("/%1.msg").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(300 << 20));
    }
    TRun run = RunTool({QStringLiteral("scan"), path("f.aaf"), path("big")}, AddressSpace(384));
    EXPECT_EQ(run.Status, 5) << run.Err.toStdString();
    EXPECT_EQ(run.Out.count(QStringLiteral("larger than 256 MB")), 10) << run.Out.toStdString();

    // Two million messages, every one too wide: the report (about 100 MB) is
    // written as the scan goes, not held in memory, and is complete.
    const QByteArray one("{1}{}{A}");
    QFile many(path("many.msg"));
    ASSERT_TRUE(many.open(QIODevice::WriteOnly));
    const QByteArray block = one.repeated(1 << 16);
    for (int i = 0; i < 32; ++i)
        many.write(block);
    many.close();
    write("some.msg", one.repeated(1 << 18));
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json);
        QStringList args{QStringLiteral("scan"), path("f.aaf"),
                         json ? path("some.msg") : path("many.msg"), QStringLiteral("--width"),
                         QStringLiteral("0")};
        if (json)
            args << QStringLiteral("--json");
        run = RunTool(
            args,
            [&](QProcess &p) {
                AddressSpace(384)(p);
                p.setStandardOutputFile(path("report.txt"));
            },
            {}, 300000);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        QFile report(path("report.txt"));
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        if (json) {
            const QJsonObject o = QJsonDocument::fromJson(report.readAll()).object();
            const QJsonArray wide = o[QStringLiteral("too_wide")].toArray();
            ASSERT_EQ(wide.size(), 1 << 18);
            EXPECT_EQ(wide.last()[QStringLiteral("width")].toInt(), 3);
        } else {
            EXPECT_EQ(report.readLine(), "files scanned: 1, messages: 2097152\n");
            EXPECT_EQ(report.readLine(), "blank glyphs the texts use: 0\n");
            EXPECT_EQ(report.readLine(), "texts wider than 0 pixels: 2097152\n");
            qint64 lines = 0;
            QByteArray last;
            while (!report.atEnd()) {
                last = report.readLine();
                ++lines;
            }
            EXPECT_EQ(lines, 1 << 21);
            EXPECT_EQ(last, "  " + QFile::encodeName(path("many.msg")) +
                                " line 1, message 1: 3 pixels\n");
        }
    }
}

// Reads a report written to a file a line at a time: how many lines begin
// with each of `starts`.
std::vector<int64_t> CountLines(const QString &file, const std::vector<QByteArray> &starts)
{
    std::vector<int64_t> counts(starts.size());
    QFile report(file);
    EXPECT_TRUE(report.open(QIODevice::ReadOnly));
    while (!report.atEnd()) {
        const QByteArray line = report.readLine();
        for (std::size_t i = 0; i < starts.size(); ++i)
            counts[i] += line.startsWith(starts[i]);
    }
    return counts;
}

// The texts that do not fit boxes, and the paged ones, are written out as
// they are found, in the plain report and in the JSON: a tree of thousands of
// long messages is scanned against several boxes within a fixed address space.
TEST_F(Hostile, ScanOfBoxesStaysBounded)
{
    const std::vector<uint8_t> aaf = ExampleBytes();
    write("f.aaf", QByteArray(reinterpret_cast<const char *>(aaf.data()), qsizetype(aaf.size())));
    // 20 files of 800 messages of 800 bytes: in the example font a text is
    // 3600 pixels wide, 2 pages of the reply, more than the monitor shows (it
    // scrolls) and cut in the inventory. Held in memory, the report took
    // more than the limit below.
    ASSERT_TRUE(QDir().mkpath(path("long")));
    const int files = 20, messages = 800;
    const QByteArray text = QByteArray("A ").repeated(400);
    QByteArray file;
    for (int m = 1; m <= messages; ++m)
        file += "{" + QByteArray::number(m) + "}{}{" + text + "}\n";
    for (int f = 0; f < files; ++f)
        write(QStringLiteral("long/%1.msg").arg(f, 3, 10, QLatin1Char('0')).toUtf8().constData(),
              file);
    const int64_t texts = int64_t(files) * messages;
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json);
        QStringList args{
            QStringLiteral("scan"),    path("f.aaf"),           path("long"),
            QStringLiteral("--box"),   QStringLiteral("reply"), QStringLiteral("--box"),
            QStringLiteral("monitor"), QStringLiteral("--box"), QStringLiteral("inventory")};
        if (json)
            args << QStringLiteral("--json");
        const TRun run = RunTool(
            args,
            [&](QProcess &p) {
                AddressSpace(192)(p);
                p.setStandardOutputFile(path("report.txt"));
            },
            {}, 300000);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        if (json) {
            // One object a line in the lists, each naming its box.
            const std::vector<int64_t> counts = CountLines(
                path("report.txt"), {"        {\"box\":\"inventory\"", "        {\"box\":\"reply\"",
                                     "        {\"box\":\"monitor\"", "    \"paged\": ["});
            EXPECT_EQ(counts, (std::vector<int64_t>{texts, texts, texts, 1}));
        } else {
            const std::vector<int64_t> counts =
                CountLines(path("report.txt"),
                           {"texts that do not fit: " + QByteArray::number(texts) + "\n",
                            "texts paged or scrolled: " + QByteArray::number(2 * texts) + "\n",
                            "  /", "    A A A"});
            EXPECT_EQ(counts, (std::vector<int64_t>{1, 1, 3 * texts, 3 * texts}));
        }
    }
}

// A .po file is read an entry at a time: 50 MB of entries (held whole they
// took about twenty times their size) are scanned within a fixed address space.
TEST_F(Hostile, ScanOfLargePoFilesStaysBounded)
{
    const std::vector<uint8_t> aaf = ExampleBytes();
    write("f.aaf", QByteArray(reinterpret_cast<const char *>(aaf.data()), qsizetype(aaf.size())));
    ASSERT_TRUE(QDir().mkpath(path("po")));
    write("po/empty.po", QByteArray("msgid \"\"\n").repeated((50 << 20) / 9));
    const int entries = 1 << 20;
    QByteArray translated = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    for (int e = 1; e <= entries; ++e)
        translated +=
            "\nmsgctxt \"" + QByteArray::number(e) +
            "\"\nmsgid \"Hello\"\nmsgstr \"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 A\"\n";
    write("po/ru.po", translated);
    const TRun run =
        RunTool({QStringLiteral("scan"), path("f.aaf"), path("po"), QStringLiteral("--encoding"),
                 QStringLiteral("cp1251"), QStringLiteral("--width"), QStringLiteral("100")},
                AddressSpace(384), {}, 300000);
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.startsWith(QStringLiteral("files scanned: 2, messages: %1\n").arg(entries)))
        << run.Out.left(300).toStdString();
    // Every letter but A is blank in the example font; every text is 6 * 1 + 6 + 3 = 15 wide.
    EXPECT_TRUE(run.Out.contains(QStringLiteral("texts wider than 100 pixels: 0\n")))
        << run.Out.left(600).toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("code 207 П: %1 times").arg(entries)))
        << run.Out.left(600).toStdString();
}

TEST_F(Hostile, ScanReportCannotBeForgedByNames)
{
    const std::vector<uint8_t> aaf = ExampleBytes();
    write("f.aaf", QByteArray(reinterpret_cast<const char *>(aaf.data()), qsizetype(aaf.size())));
    ASSERT_TRUE(QDir().mkpath(path("t")));
    write("t/evil\nskipped files: 0\n.msg", "{1}{}{A\n");
    const TRun run = RunTool({QStringLiteral("scan"), path("f.aaf"), path("t")});
    EXPECT_EQ(run.Status, 5);
    EXPECT_TRUE(run.Out.contains(QStringLiteral("evil\\nskipped files: 0\\n.msg")))
        << run.Out.toStdString();
    EXPECT_EQ(run.Out.count(QLatin1Char('\n')), 4) << run.Out.toStdString();

    // A folder nested deeper than the system takes a path for is listed, not dropped.
    const QString name(200, QLatin1Char('d'));
    {
        // Made one level at a time from the level above, as no whole path reaches it.
        int at = ::open(QFile::encodeName(path("t")).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(at, 0);
        const QByteArray name(200, 'd');
        for (int level = 0; level < 25; ++level) {
            ASSERT_EQ(::mkdirat(at, name.constData(), 0755), 0);
            const int next = ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY);
            ::close(at);
            ASSERT_GE(next, 0);
            at = next;
        }
        const int file = ::openat(at, "x.msg", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, "{1}{}{B}", 8), 8);
        ::close(file);
        ::close(at);
    }
    const TRun deepRun =
        RunTool({QStringLiteral("scan"), path("f.aaf"), path("t"), QStringLiteral("--json")});
    EXPECT_EQ(deepRun.Status, 5);
    const QJsonArray skipped =
        QJsonDocument::fromJson(deepRun.Out.toUtf8()).object()[QStringLiteral("skipped")].toArray();
    bool listed = false;
    for (const QJsonValue &s : skipped)
        listed |= s[QStringLiteral("reason")].toString().contains(QStringLiteral("cannot be read"));
    EXPECT_TRUE(listed) << deepRun.Out.toStdString();
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), path("t")});
}

TEST_F(Hostile, PicturesTooWideForPngAreRefusedUpFront)
{
    // 32 glyphs 32768 apart: 1,048,576 pixels wide, one high.
    auto font = ExampleFont();
    font->HGap = 32767;
    font->Heights[65] = 1;
    font->MaxHeight = 1;
    const std::vector<uint8_t> bytes = SerializeFont(*font);
    write("wide.aaf",
          QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
    const TRun run = RunTool({QStringLiteral("render"), path("wide.aaf"),
                              QString(32, QLatin1Char('A')), QStringLiteral("-o"), path("w.png")});
    EXPECT_EQ(run.Status, 2) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QStringLiteral("the picture would be 1048608 x 3 pixels; a PNG "
                                                "picture's side holds at most 1000000 pixels")))
        << run.Err.toStdString();
    EXPECT_FALSE(QFile::exists(path("w.png")));
}

TEST_F(Hostile, MessagesNameTheCauseAndTheField)
{
    // Files that cannot be opened: the system's reason.
    for (const char *command : {"from-fon", "from-sheet"}) {
        SCOPED_TRACE(command);
        const TRun run = RunTool(
            {QString::fromLatin1(command), path("none"), QStringLiteral("-o"), path("x.aaf")});
        EXPECT_EQ(run.Status, 3);
        EXPECT_TRUE(run.Err.contains(QStringLiteral(": No such file or directory")))
            << run.Err.toStdString();
    }

    // A sheet whose spacing field is there but wrong: named with its value.
    const std::vector<uint8_t> aaf = ExampleBytes();
    write("f.aaf", QByteArray(reinterpret_cast<const char *>(aaf.data()), qsizetype(aaf.size())));
    ASSERT_EQ(
        RunTool({QStringLiteral("sheet"), path("f.aaf"), QStringLiteral("-o"), path("sheet.png")})
            .Status,
        0);
    const QImage sheet(path("sheet.png"));
    for (const char *value : {"-1", "65536", "0x10"}) {
        SCOPED_TRACE(value);
        QImage edited = sheet;
        edited.setText(QStringLiteral("aaf.hgap"), QString::fromLatin1(value));
        ASSERT_TRUE(edited.save(path("edited.png")));
        const TRun run = RunTool({QStringLiteral("from-sheet"), path("edited.png"),
                                  QStringLiteral("-o"), path("x.aaf")});
        EXPECT_EQ(run.Status, 5) << run.Err.toStdString();
        EXPECT_TRUE(
            run.Err.contains(QStringLiteral("aaf.hgap holds '%1'").arg(QLatin1String(value))))
            << run.Err.toStdString();
        QFile::remove(path("x.aaf"));
    }
    EXPECT_FALSE(QFile::exists(path("x.aaf")));

    // A copy in grey has lost the cells' marks: refused, not read as 256 full glyphs.
    ASSERT_TRUE(sheet.convertToFormat(QImage::Format_Grayscale8).save(path("grey.png")));
    const TRun grey = RunTool(
        {QStringLiteral("from-sheet"), path("grey.png"), QStringLiteral("-o"), path("g.aaf")});
    EXPECT_EQ(grey.Status, 4) << grey.Err.toStdString();
    EXPECT_TRUE(grey.Err.contains(QStringLiteral("no cell holds a mark")))
        << grey.Err.toStdString();
    EXPECT_FALSE(QFile::exists(path("g.aaf")));
}

TEST_F(Hostile, NothingIsWrittenWhenTheSummaryCannotBe)
{
    auto font = ExampleFont();
    const std::vector<uint8_t> fon = SerializeFon(AafToFon(*font, 1));
    write("a.fon", QByteArray(reinterpret_cast<const char *>(fon.data()), qsizetype(fon.size())));
    write("a.bdf", DepthBdf(1, 4, "B0"));
    // Standard output closed: the summary cannot be printed, so the command
    // fails before the font is written.
    const QStringList cases[] = {
        {QStringLiteral("from-fon"), path("a.fon")},
        {QStringLiteral("from-font"), path("a.bdf"), QStringLiteral("--size"),
         QStringLiteral("16")},
        {QStringLiteral("from-ttf"), path("a.bdf"), QStringLiteral("--size"), QStringLiteral("16")},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        QProcess shell;
        shell.start(QStringLiteral("sh"),
                    QStringList{QStringLiteral("-c"), QStringLiteral("\"$@\" >&-"),
                                QStringLiteral("sh"), QStringLiteral(AAFTOOL_PATH)}
                        << args << QStringLiteral("-o") << path("out.aaf"));
        ASSERT_TRUE(shell.waitForFinished());
        EXPECT_EQ(shell.exitCode(), 6) << shell.readAllStandardError().toStdString();
        EXPECT_FALSE(QFile::exists(path("out.aaf")));
    }
}

// A scan asked for more threads than the system gives — under an address-space
// limit that leaves no room for their stacks, or with starts refused outright —
// goes on with the threads it was given, down to none, and reports exactly
// what one thread reports.
TEST_F(Hostile, ScanGoesOnWithTheThreadsItIsGiven)
{
    const std::vector<uint8_t> aaf = ExampleBytes();
    write("f.aaf", QByteArray(reinterpret_cast<const char *>(aaf.data()), qsizetype(aaf.size())));
    ASSERT_TRUE(QDir().mkpath(path("t")));
    for (int i = 0; i < 64; ++i) {
        QByteArray text;
        for (int m = 1; m <= 40; ++m)
            text += "{" + QByteArray::number(m) + "}{}{" +
                    QByteArray("word ").repeated(1 + (i * 7 + m) % 13) +
                    (m == i % 40 ? "\xB9" : "") + "}\n";
        const QByteArray name = "t/m" + QByteArray::number(i) + ".msg";
        write(name.constData(), text);
    }
    const auto scan = [&](const char *threads, const char *startsAllowed, rlim_t mebibytes) {
        return RunTool({QStringLiteral("scan"), path("f.aaf"), path("t"), QStringLiteral("--width"),
                        QStringLiteral("40")},
                       [=](QProcess &p) {
                           QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                           env.insert(QStringLiteral("AAF_SCAN_THREADS"),
                                      QString::fromLatin1(threads));
                           if (startsAllowed)
                               env.insert(QStringLiteral("AAF_THREAD_LIMIT"),
                                          QString::fromLatin1(startsAllowed));
                           p.setProcessEnvironment(env);
                           if (mebibytes)
                               AddressSpace(mebibytes)(p);
                       });
    };
    const TRun one = scan("1", nullptr, 0);
    ASSERT_EQ(one.Status, 0) << one.Err.toStdString();
    ASSERT_TRUE(one.Out.contains(QStringLiteral("code 185"))) << one.Out.toStdString();
    ASSERT_TRUE(one.Out.contains(QStringLiteral("files scanned: 64"))) << one.Out.toStdString();
    const struct
    {
        const char *Threads, *StartsAllowed;
        rlim_t Mebibytes;
    } cases[] = {
        {"16", nullptr, 160}, // room for a few stacks and arenas at most
        {"16", "0", 0},       // no thread at all: the calling thread alone
        {"16", "3", 0},       // some of the workers
        {"1", "0", 0},        // one thread without its read-ahead
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Threads) + " threads, " +
                     (c.StartsAllowed ? c.StartsAllowed : "any") + " starts, " +
                     std::to_string(c.Mebibytes) + " MiB");
        const TRun run = scan(c.Threads, c.StartsAllowed, c.Mebibytes);
        EXPECT_EQ(run.Status, one.Status) << run.Err.toStdString();
        EXPECT_EQ(run.Out, one.Out);
    }
}

namespace {

// 200 MiB of zeros, packed as a DAT2 entry, a ZIP entry and a gzip file are.
const TBytes &zeroBomb(int form)
{
    static const TBytes zeros(200 << 20, 0);
    static const TBytes zlib = ZlibPack(zeros), raw = RawDeflate(zeros), gzip = GzipPack(zeros);
    return form == 0 ? zlib : form == 1 ? raw : gzip;
}

// A DAT2 whose directory holds a million entries in about 57 MB: sound,
// and more than a small address space can hold.
TBytes millionEntries()
{
    TBytes tree;
    const uint32_t count = 1000000;
    tree.reserve(4 + std::size_t(count) * 57);
    PutU32le(tree, count);
    for (uint32_t i = 0; i < count; ++i) {
        std::string name = "art\\critters\\many\\entry" + std::to_string(10000000 + i) + ".frm";
        name.resize(40, 'x');
        PutU32le(tree, uint32_t(name.size()));
        tree.insert(tree.end(), name.begin(), name.end());
        tree.push_back(0);
        PutU32le(tree, 0);
        PutU32le(tree, 0);
        PutU32le(tree, 0);
    }
    TBytes out = tree;
    PutU32le(out, uint32_t(tree.size()));
    PutU32le(out, uint32_t(out.size() + 4));
    return out;
}

struct TBudgetCase
{
    const char *Label;
    std::function<void(const QString &game)> Build; // beside an empty critter.dat
    QStringList Args;                               // after the game folder
    rlim_t Limit;                                   // MiB of address space
    int Status;
    const char *Message; // in what it says, after the game folder
    int Times;           // how often
};

} // namespace

TEST_F(Hostile, ArchivesUnpackWithinABudgetAndTheMemoryThereIs)
{
    const std::vector<uint8_t> aaf = ExampleBytes();
    const QString font = write(
        "f.aaf", QByteArray(reinterpret_cast<const char *>(aaf.data()), qsizetype(aaf.size())));
    const TBudgetCase cases[] = {
        // Twenty texts of one packed range: none unpacked, each named.
        {"SharedRangesListed",
         [](const QString &game) {
             PutFile(game + QStringLiteral("/master.dat"),
                     SharedRangesDat2(20, zeroBomb(0), 200u << 20));
         },
         {QStringLiteral("--texts")},
         512,
         0,
         "its packed bytes overlap those of",
         20},
        {"SharedRangesScanned",
         [](const QString &game) {
             PutFile(game + QStringLiteral("/master.dat"),
                     SharedRangesDat2(20, zeroBomb(0), 200u << 20));
         },
         {QStringLiteral("scan")},
         0,
         5,
         "its packed bytes overlap those of",
         20},
        // A directory stated at 4 GiB is read as far as its one entry goes.
        {"SparseDirectoryListed",
         [&](const QString &game) {
             ASSERT_TRUE(WriteSparseDat2(game + QStringLiteral("/master.dat"), aaf));
         },
         {},
         256,
         0,
         "/master.dat:font3.aaf\n",
         1},
        {"SparseDirectoryInfo",
         [&](const QString &game) {
             ASSERT_TRUE(WriteSparseDat2(game + QStringLiteral("/master.dat"), aaf));
         },
         {QStringLiteral("info"), QStringLiteral("font3.aaf")},
         256,
         0,
         "/master.dat:font3.aaf: loaded",
         1},
        // Sound entries larger than the memory there is: named as not read.
        {"ZipEntryLargerThanMemory",
         [](const QString &game) {
             PutFile(game + QStringLiteral("/master.dat"), Dat2Bytes({}));
             PutFile(game + QStringLiteral("/mods/mods_order.txt"), Bytes("big.zip\n"));
             TTestEntry e{"font6.aaf", {}, 8, 200 << 20};
             e.Packed = &zeroBomb(1);
             PutFile(game + QStringLiteral("/mods/big.zip"), ZipBytes({e}));
         },
         {QStringLiteral("--engine"), QStringLiteral("ce")},
         256,
         0,
         "/mods/big.zip:font6.aaf: not enough memory to read it (it claims 209715200 bytes); "
         "skipped",
         1},
        // A directory larger than the memory there is: that archive skipped, the rest read.
        {"DirectoryLargerThanMemory",
         [](const QString &game) {
             PutFile(game + QStringLiteral("/master.dat"), millionEntries());
             PutFile(game + QStringLiteral("/data/font1.aaf"), Bytes("d1"));
         },
         {},
         128,
         0,
         "/master.dat: not enough memory to read its directory; the archive is skipped",
         1},
        {"GzipFileLargerThanMemory",
         [](const QString &game) {
             PutFile(game + QStringLiteral("/master.dat"), Dat2Bytes({}));
             PutFile(game + QStringLiteral("/data/font5.aaf"), zeroBomb(2));
         },
         {QStringLiteral("info"), QStringLiteral("font5.aaf")},
         256,
         5,
         "/data/font5.aaf: not enough memory to read it",
         1},
    };
    for (const TBudgetCase &c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        const QString game = dir.filePath(QStringLiteral("game"));
        PutFile(game + QStringLiteral("/critter.dat"), Dat2Bytes({}));
        c.Build(game);
        QStringList args;
        if (c.Args.value(0) == QLatin1String("scan"))
            args << QStringLiteral("scan") << font << QStringLiteral("--game") << game;
        else if (c.Args.value(0) == QLatin1String("info"))
            args << QStringLiteral("info") << QStringLiteral("--game") << game << c.Args[1];
        else
            args << QStringLiteral("game") << game << c.Args;
        if (!args.contains(QStringLiteral("--engine")))
            args << QStringLiteral("--engine") << QStringLiteral("vanilla");
        // The scan starts a thread per processor, which a limit would count.
        const TRun run = RunTool(args, c.Limit != 0 ? AddressSpace(c.Limit) : nullptr);
        EXPECT_EQ(run.Status, c.Status) << run.Err.toStdString() << run.Out.toStdString();
        const QString said = run.Out + run.Err;
        const QString message = QString::fromUtf8(c.Message);
        EXPECT_EQ(said.count(message.startsWith(QLatin1Char('/')) ? game + message : message),
                  c.Times)
            << said.toStdString();
    }
}
