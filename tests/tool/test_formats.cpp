// aaftool's conversions to and from other formats, run as a user would: FON
// fonts, picture sheets and the bitmap fonts FreeType reads.
#include "../core/Fixtures.h"
#include "FonFile.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct TRun
{
    int Status;
    QString Out;
    QString Err;
};

TRun RunTool(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(AAFTOOL_PATH), args);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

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
        font->Widths[code] = uint8_t(code % 11);
        font->Heights[code] = 9;
        for (int x = 0; x < font->Widths[code]; ++x)
            for (int y = 0; y < 9; ++y)
                font->Pixels[code][x][y] = (x * 3 + y + code) % 4 == 0 ? uint8_t(level) : 0;
    }
    font->SpaceWidth = font->Widths[32];
    return font;
}

} // namespace

TEST_F(Formats, FonRoundTripsThroughAaf)
{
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
        RecomputeOffsets(*font);
        EXPECT_EQ(std::memcmp(back.get(), font.get(), sizeof(TAafFont)), 0);

        run =
            RunTool({QStringLiteral("to-fon"), path("a.aaf"), QStringLiteral("-o"), path("b.fon")});
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Err, QString()) << "a one-level font loses nothing";
        EXPECT_EQ(ReadFile(path("b.fon")), ReadFile(path("a.fon")));
    }
}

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
    EXPECT_FALSE(fon.Ink(65, 0, 1));
    EXPECT_TRUE(fon.Ink(65, 1, 2));

    for (const QStringList &args :
         {QStringList{QStringLiteral("--threshold"), QStringLiteral("0")},
          QStringList{QStringLiteral("--threshold"), QStringLiteral("x")}}) {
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
    // Under another name it is simply not a font.
    WriteFile(path("cut.bin"), bytes);
    EXPECT_EQ(RunTool({QStringLiteral("info"), path("cut.bin")}).Status, 4);
}
