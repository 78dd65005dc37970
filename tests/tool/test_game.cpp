// aaftool game over synthetic installs that the tests build: which copy of a
// font or text each engine loads and which it hides, extraction of the
// winners, installing fonts, and archives made to hurt the readers.
#include "../core/ArchiveFixtures.h"
#include "../core/Fixtures.h"
#include "../core/GlyphFixtures.h"
#include "font/game/GameArchive.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <ostream>

#include <map>

#include <QCoreApplication>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

enum class TFixture { Main, ZipPatch, Fo1, Fo1ModFirst, CeZip, CeNoOrder };

// Callers name files in folders that do not exist yet, such as data/Text/Russian/game, and rely on
// PutFile to make those folders.
void writeText(const QString &path, const char *text)
{
    PutFile(path, Bytes(text));
}

// A Fallout 2 install with sfall's ddraw.ini, patch archives (patch001.dat
// missing), mods and fonts in several sources, in mixed letter case.
void buildMain(const QString &dir)
{
    const auto at = [&](const char *name) { return QDir(dir).filePath(QString::fromUtf8(name)); };
    writeText(at("fallout2.cfg"),
              "[system]\r\nlanguage=russian\r\nmaster_dat=master.dat\r\n"
              "master_patches=data\r\ncritter_dat=critter.dat\r\ncritter_patches=data\r\n");
    writeText(at("ddraw.ini"), "[Main]\nX=1\n[ExtraPatches]\nAutoSearchPath=1\n"
                               "PatchFile1=extra1\nPatchFile2=extra2.dat\n");
    PutFile(at("master.dat"), Dat2Bytes({{"font0.aaf", Bytes("m0")},
                                         {"Font1.aaf", Bytes("m1")},
                                         {"font3.aaf", Bytes("m3")},
                                         {"fonts\\russian\\font3.aaf", Bytes("m-ru3")},
                                         {"text\\russian\\font3.aaf", Bytes("m-ce3")},
                                         {"text\\russian\\game\\misc.msg", Bytes("m-misc")},
                                         {"text\\russian\\dialog\\a.msg", Bytes("m-a")},
                                         {"text\\english\\game\\misc.msg", Bytes("m-en")},
                                         {"text\\english\\dialog\\b.msg", Bytes("m-en-b")}}));
    PutFile(at("critter.dat"), Dat2Bytes({{"font1.aaf", Bytes("c1"), 0}}));
    PutFile(at("patch000.dat"), Dat2Bytes({{"FONT0.AAF", Bytes("p0")}}));
    PutFile(at("patch002.dat"), Dat2Bytes({{"font12.aaf", Bytes("p12")}}));
    writeText(at("data/FONT1.AAF"), "d1");
    PutFile(at("data/font5.aaf"), GzipPack(Bytes("d5 unpacked")));
    writeText(at("data/Text/Russian/game/MISC.MSG"), "d-misc");
    // Opened top line first, each in front of those before it: mod_b (at its
    // last line) is searched first, then mod_c, then mod_a.
    writeText(at("mods/mods_order.txt"), "; off.dat\r\nmod_b.dat\r\n# a comment\r\n\r\n"
                                         "mod_a.dat\r\nmod_c.dat\r\nmod_b.dat\r\n");
    PutFile(at("mods/mod_a.dat"),
            Dat2Bytes({{"font2.aaf", Bytes("a2")}, {"font11.aaf", Bytes("a11")}}));
    PutFile(at("mods/mod_b.dat"), Dat2Bytes({{"font2.aaf", Bytes("b2")}}));
    writeText(at("mods/mod_c.dat/font11.aaf"), "c11");
    PutFile(at("mods/off.dat"),
            Dat2Bytes({{"font2.aaf", Bytes("off2")}, {"font9.aaf", Bytes("off9")}}));
    writeText(at("extra1/font4.aaf"), "e1-4");
    PutFile(at("extra2.dat"), Dat2Bytes({{"font4.aaf", Bytes("e2-4")}}));
}

// The LZSS-packed entries of the Fallout 1 install.
const TBytes &fo1Text()
{
    static const TBytes t = RepetitiveBytes(20000, 11);
    return t;
}

// fo1Text() in chunks of 16 KiB, as the game reads them.
const TBytes &fo1TextChunks()
{
    static const TBytes c = LzssChunks(fo1Text(), 0x4000);
    return c;
}

const TBytes &fo1Font()
{
    static const TBytes f = RepetitiveBytes(4000, 12);
    return f;
}

// A Fallout 1 install: fallout.cfg alone, a DAT1 master.dat with LZSS
// entries (one in chunks that the game splits otherwise), a patch folder, and
// fonts where the engine does not look for them: critter.dat, the critter
// patches folder, the game's own folder.
void buildFo1(const QString &dir)
{
    const auto at = [&](const char *name) { return QDir(dir).filePath(QString::fromUtf8(name)); };
    writeText(at("fallout.cfg"), "[system]\nlanguage=english\ncritter_patches=critter\n");
    PutFile(at("master.dat"),
            Dat1Bytes({{"FONT7.AAF", fo1Font(), 0x10},
                       {"TEXT\\ENGLISH\\GAME\\MISC.MSG", fo1Text(), 0x40, -1, 0, &fo1TextChunks()},
                       {"TEXT\\ENGLISH\\GAME\\ODD.MSG", RepetitiveBytes(4000, 13), 0x40},
                       {"FONT8.AAF", Bytes("m8"), 0x20}}));
    writeText(at("data/font8.aaf"), "d8");
    PutFile(at("critter.dat"), Dat1Bytes({{"FONT9.AAF", Bytes("c9"), 0x20}}));
    writeText(at("critter/font10.aaf"), "cp10");
    writeText(at("font11.aaf"), "g11");
}

// A Fallout 2 CE install whose language font comes from a ZIP mod.
void buildCeZip(const QString &dir)
{
    const auto at = [&](const char *name) { return QDir(dir).filePath(QString::fromUtf8(name)); };
    writeText(at("fallout2.cfg"), "[system]\nlanguage=russian\n");
    // An archive without entries is enough: the file's presence makes the tool guess ce, and it
    // still takes a place among the sources.
    PutFile(at("ce.dat"), Dat2Bytes({}));
    // The archive's text\russian copy is named with backslashes, and the ce engine looks for it
    // with forward slashes. It is therefore reported as not used, and the font6.aaf at the top of
    // the archive is what the ZIP mod hides.
    PutFile(at("master.dat"), Dat2Bytes({{"text\\russian\\font6.aaf", Bytes("m6")},
                                         {"font6.aaf", Bytes("m-plain6")}}));
    writeText(at("mods/mods_order.txt"), "lang.zip\n");
    // ZIP entries are named with forward slashes, so here the language font is found and wins.
    PutFile(at("mods/lang.zip"), ZipBytes({{"text/russian/font6.aaf", Bytes("z6"), 8}}));
}

// A Fallout 2 CE install with mods but no mods_order.txt.
void buildCeNoOrder(const QString &dir)
{
    const auto at = [&](const char *name) { return QDir(dir).filePath(QString::fromUtf8(name)); };
    writeText(at("fallout2.cfg"), "[system]\nlanguage=english\n");
    PutFile(at("ce.dat"), Dat2Bytes({}));
    PutFile(at("critter.dat"), Dat2Bytes({}));
    PutFile(at("master.dat"), Dat2Bytes({{"font2.aaf", Bytes("m2")}}));
    PutFile(at("mods/x.dat"), Dat2Bytes({{"font2.aaf", Bytes("x2")}}));
    PutFile(at("mods/y.dat"), Dat2Bytes({{"font2.aaf", Bytes("y2")}}));
    PutFile(at("mods/z.zip"), ZipBytes({{"font2.aaf", Bytes("z2"), 8}}));
}

void build(TFixture fixture, const QString &dir)
{
    switch (fixture) {
    case TFixture::Main:
        buildMain(dir);
        break;
    case TFixture::ZipPatch:
        buildMain(dir);
        PutFile(QDir(dir).filePath(QStringLiteral("patch000.dat")),
                ZipBytes({{"FONT0.AAF", Bytes("z0"), 8}}));
        break;
    case TFixture::Fo1:
        buildFo1(dir);
        break;
    case TFixture::Fo1ModFirst:
        // The root list's first folder is !MOD, which sorts before the root.
        buildFo1(dir);
        PutFile(QDir(dir).filePath(QStringLiteral("master.dat")),
                Dat1Bytes({{"FONT3.AAF", Bytes("root3"), 0x20},
                           {"!MOD\\FONT4.AAF", Bytes("mod4"), 0x20}}));
        break;
    case TFixture::CeZip:
        buildCeZip(dir);
        break;
    case TFixture::CeNoOrder:
        buildCeNoOrder(dir);
        break;
    }
}

// Runs the tool and parses its standard output; the caller adds --json itself. ASSERT macros
// cannot be used in a function that returns a value, so a failed run is recorded by EXPECT and the
// caller goes on with whatever object came out, an empty one when the output is not JSON.
QJsonObject runJson(const QStringList &args)
{
    const TRun run = RunTool(args);
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.Out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.Out.toStdString();
    return doc.object();
}

// A copy as "SOURCE:STORED", SOURCE relative to the game folder ("." for itself).
QString copyText(const QJsonValue &copy, const QStringList &sources)
{
    // A name without a winner has null here and becomes a single dash, the form the tables use for
    // a font that is not found.
    if (copy.isNull())
        return QStringLiteral("-");
    // value() gives an empty string for an index outside the list, so a wrong source number shows
    // up as a failed comparison and not as a crash.
    return sources.value(copy[QStringLiteral("source")].toInt()) + QLatin1Char(':') +
           copy[QStringLiteral("stored")].toString();
}

struct TListing
{
    QString Engine;
    QStringList Sources; // "kind path"
    std::map<QString, QString> Winners;
    std::map<QString, QStringList> Hidden;
    std::map<QString, QStringList> Warnings;
    QStringList Notes; // the install's warnings, paths below the game folder relative
};

TListing listing(const QString &dir, const QStringList &extra)
{
    const QStringList args =
        QStringList{QStringLiteral("game"), dir, QStringLiteral("--json")} + extra;
    const TRun run = RunTool(args);
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(run.Out.toUtf8()).object();
    TListing l;
    for (QString line : run.Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QStringLiteral("warning: ")))
            l.Notes << line.mid(9).replace(dir + QLatin1Char('/'), QString());
    l.Engine = root[QStringLiteral("engine")].toString();
    QStringList paths;
    for (const QJsonValue &s : root[QStringLiteral("sources")].toArray()) {
        paths << QDir(dir).relativeFilePath(s[QStringLiteral("path")].toString());
        l.Sources << s[QStringLiteral("kind")].toString() + QLatin1Char(' ') + paths.last();
    }
    for (const QJsonValue &f : root[QStringLiteral("files")].toArray()) {
        const QString name = f[QStringLiteral("name")].toString();
        l.Winners[name] = copyText(f[QStringLiteral("winner")], paths);
        for (const QJsonValue &h : f[QStringLiteral("hidden")].toArray())
            l.Hidden[name] << copyText(h, paths);
        for (const QJsonValue &w : f[QStringLiteral("warnings")].toArray())
            l.Warnings[name] << w.toString();
    }
    return l;
}

struct TResolveCase
{
    const char *Label;
    TFixture Fixture;
    QStringList Args;
    const char *Engine;
    QStringList Sources;
    // name, winner, hidden (joined by " | "), a warning's words or "".
    std::vector<std::array<const char *, 4>> Files;
    // What is said of the install as a whole (paths below the game folder relative).
    QStringList Notes = {};
};

// GoogleTest finds this overload through the argument's type and prints the label in its messages
// in place of the raw bytes of the struct.
void PrintTo(const TResolveCase &c, std::ostream *os)
{
    *os << c.Label;
}

class GameResolve : public ::testing::TestWithParam<TResolveCase>
{
};

TEST_P(GameResolve, WinnerHiddenCopiesAndWarnings)
{
    const TResolveCase &c = GetParam();
    QTemporaryDir dir;
    build(c.Fixture, dir.path());
    const TListing l = listing(dir.path(), c.Args);
    EXPECT_EQ(l.Engine, QString::fromUtf8(c.Engine));
    EXPECT_EQ(l.Sources.join(QLatin1Char('\n')).toStdString(),
              c.Sources.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(l.Notes.join(QLatin1Char('\n')).toStdString(),
              c.Notes.join(QLatin1Char('\n')).toStdString());
    for (const auto &[name, winner, hidden, warning] : c.Files) {
        const QString n = QString::fromUtf8(name);
        SCOPED_TRACE(name);
        ASSERT_TRUE(l.Winners.count(n));
        EXPECT_EQ(l.Winners.at(n).toStdString(), winner);
        EXPECT_EQ(l.Hidden.count(n) ? l.Hidden.at(n).join(QStringLiteral(" | ")).toStdString()
                                    : std::string(),
                  hidden);
        const QStringList warnings = l.Warnings.count(n) ? l.Warnings.at(n) : QStringList();
        if (*warning)
            EXPECT_TRUE(warnings.join(QLatin1Char('\n')).contains(QString::fromUtf8(warning)))
                << warnings.join(QLatin1Char('\n')).toStdString();
        else
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    }
}

const QStringList vanillaSources = {
    QStringLiteral("dat2 patch002.dat"), QStringLiteral("dat2 patch000.dat"),
    QStringLiteral("folder data"),       QStringLiteral("dat2 critter.dat"),
    QStringLiteral("dat2 master.dat"),   QStringLiteral("folder .")};
const QStringList sfallSources = {QStringLiteral("folder data"),
                                  QStringLiteral("dat2 mods/mod_b.dat"),
                                  QStringLiteral("folder mods/mod_c.dat"),
                                  QStringLiteral("dat2 mods/mod_a.dat"),
                                  QStringLiteral("dat2 extra2.dat"),
                                  QStringLiteral("folder extra1"),
                                  QStringLiteral("dat2 patch002.dat"),
                                  QStringLiteral("dat2 patch000.dat"),
                                  QStringLiteral("dat2 critter.dat"),
                                  QStringLiteral("dat2 master.dat"),
                                  QStringLiteral("folder .")};
// Without patch002.dat: this engine stops at the missing patch001.dat.
const QStringList ceSources = {
    QStringLiteral("folder data"),           QStringLiteral("dat2 mods/mod_b.dat"),
    QStringLiteral("folder mods/mod_c.dat"), QStringLiteral("dat2 mods/mod_a.dat"),
    QStringLiteral("dat2 patch000.dat"),     QStringLiteral("dat2 critter.dat"),
    QStringLiteral("dat2 master.dat"),       QStringLiteral("folder .")};
const QString ceSkipsPatch002 = QStringLiteral(
    "patch002.dat is not read: this engine stops at the first patch number missing, patch001.dat");

INSTANTIATE_TEST_SUITE_P(
    Engines, GameResolve,
    ::testing::Values(
        TResolveCase{
            "Vanilla",
            TFixture::Main,
            {QStringLiteral("--engine"), QStringLiteral("vanilla")},
            "vanilla",
            vanillaSources,
            {{{"font0.aaf", "patch000.dat:FONT0.AAF", "master.dat:font0.aaf", ""},
              {"font1.aaf", "data:FONT1.AAF", "critter.dat:font1.aaf | master.dat:Font1.aaf",
               "letter case differs from the engine's font1.aaf"},
              {"font2.aaf", "-", "", ""},
              {"font3.aaf", "master.dat:font3.aaf", "", ""},
              {"font4.aaf", "-", "", ""},
              {"font5.aaf", "data:font5.aaf", "", ""},
              {"font12.aaf", "patch002.dat:font12.aaf", "", ""}}}},
        // Guessed from ddraw.ini, whose AutoSearchPath names no patch; the
        // language from fallout2.cfg.
        TResolveCase{
            "Sfall",
            TFixture::Main,
            {},
            "sfall",
            sfallSources,
            {{{"font0.aaf", "patch000.dat:FONT0.AAF", "master.dat:font0.aaf", ""},
              {"font1.aaf", "data:FONT1.AAF", "critter.dat:font1.aaf | master.dat:Font1.aaf",
               "letter case differs"},
              {"font2.aaf", "mods/mod_b.dat:font2.aaf", "mods/mod_a.dat:font2.aaf", ""},
              {"font3.aaf", "master.dat:fonts\\russian\\font3.aaf", "master.dat:font3.aaf", ""},
              {"font4.aaf", "extra2.dat:font4.aaf", "extra1:font4.aaf", ""},
              {"font9.aaf", "-", "", ""},
              {"font11.aaf", "mods/mod_c.dat:font11.aaf", "mods/mod_a.dat:font11.aaf", ""},
              {"font12.aaf", "patch002.dat:font12.aaf", "", ""}}}},
        TResolveCase{"SfallEnglish",
                     TFixture::Main,
                     {QStringLiteral("--language"), QStringLiteral("english")},
                     "sfall",
                     sfallSources,
                     {{{"font3.aaf", "master.dat:font3.aaf", "", ""}}}},
        // A text the language lacks is shown in English.
        TResolveCase{
            "Ce",
            TFixture::Main,
            {QStringLiteral("--engine"), QStringLiteral("ce"), QStringLiteral("--texts")},
            "ce",
            ceSources,
            {{{"font2.aaf", "mods/mod_b.dat:font2.aaf", "mods/mod_a.dat:font2.aaf", ""},
              {"font3.aaf", "master.dat:font3.aaf", "",
               "master.dat:text\\russian\\font3.aaf is not used: this engine looks for "
               "text/russian/font3.aaf"},
              {"font4.aaf", "-", "", ""},
              {"font11.aaf", "mods/mod_c.dat:font11.aaf", "mods/mod_a.dat:font11.aaf", ""},
              {"font12.aaf", "-", "", ""},
              {"text\\russian\\dialog\\a.msg", "master.dat:text\\russian\\dialog\\a.msg", "", ""},
              {"text\\russian\\dialog\\b.msg", "master.dat:text\\english\\dialog\\b.msg", "",
               "no russian copy: this engine shows the English "},
              {"text\\russian\\game\\misc.msg", "data:Text/Russian/game/MISC.MSG",
               "master.dat:text\\russian\\game\\misc.msg | "
               "master.dat:text\\english\\game\\misc.msg",
               "letter case differs"}}},
            {ceSkipsPatch002}},
        TResolveCase{"VanillaLeavesAZipOut",
                     TFixture::ZipPatch,
                     {QStringLiteral("--engine"), QStringLiteral("vanilla")},
                     "vanilla",
                     {QStringLiteral("dat2 patch002.dat"), QStringLiteral("folder data"),
                      QStringLiteral("dat2 critter.dat"), QStringLiteral("dat2 master.dat"),
                      QStringLiteral("folder .")},
                     {{{"font0.aaf", "master.dat:font0.aaf", "", ""}}},
                     {QStringLiteral("patch000.dat is a ZIP archive, which only Fallout 2 CE "
                                     "reads: this engine does not")}},
        TResolveCase{"CeReadsAZipPatch",
                     TFixture::ZipPatch,
                     {QStringLiteral("--engine"), QStringLiteral("ce")},
                     "ce",
                     {QStringLiteral("folder data"), QStringLiteral("dat2 mods/mod_b.dat"),
                      QStringLiteral("folder mods/mod_c.dat"),
                      QStringLiteral("dat2 mods/mod_a.dat"), QStringLiteral("zip patch000.dat"),
                      QStringLiteral("dat2 critter.dat"), QStringLiteral("dat2 master.dat"),
                      QStringLiteral("folder .")},
                     {{{"font0.aaf", "patch000.dat:FONT0.AAF", "master.dat:font0.aaf", ""}}},
                     {ceSkipsPatch002}},
        // Fonts come through the master database alone: not critter.dat, not
        // the critter patches, not the game's own folder.
        TResolveCase{"Fo1OnTheSameFolder",
                     TFixture::Main,
                     {QStringLiteral("--engine"), QStringLiteral("fo1")},
                     "fo1",
                     {QStringLiteral("folder data"), QStringLiteral("dat2 master.dat")},
                     {{{"font0.aaf", "master.dat:font0.aaf", "", ""},
                       {"font1.aaf", "data:FONT1.AAF", "master.dat:Font1.aaf", "letter case"}}}},
        TResolveCase{
            "Fo1Guessed",
            TFixture::Fo1,
            {QStringLiteral("--texts")},
            "fo1",
            {QStringLiteral("folder data"), QStringLiteral("dat1 master.dat")},
            {{{"font7.aaf", "master.dat:FONT7.AAF", "", ""},
              {"font8.aaf", "data:font8.aaf", "master.dat:FONT8.AAF", ""},
              {"font9.aaf", "-", "", ""},
              {"font10.aaf", "-", "", ""},
              {"font11.aaf", "-", "", ""},
              {"text\\english\\game\\misc.msg", "master.dat:TEXT\\ENGLISH\\GAME\\MISC.MSG", "", ""},
              {"text\\english\\game\\odd.msg", "master.dat:TEXT\\ENGLISH\\GAME\\ODD.MSG", "",
               "master.dat:TEXT\\ENGLISH\\GAME\\ODD.MSG: its chunk 1 of 3 unpacks to 1500 bytes; "
               "the game reads this entry 16384 bytes at a time"}}}},
        TResolveCase{"Fo1FirstFolderNotTheRoot",
                     TFixture::Fo1ModFirst,
                     {},
                     "fo1",
                     {QStringLiteral("folder data"), QStringLiteral("dat1 master.dat")},
                     {{{"font3.aaf", "-", "",
                        "master.dat:FONT3.AAF is not used: the engine looks a name without a "
                        "folder up in the archive's first folder, !MOD, not in its root"},
                       {"font4.aaf", "master.dat:!MOD\\FONT4.AAF", "", ""},
                       {"font8.aaf", "data:font8.aaf", "", ""}}}},
        // A language font in a ZIP is missed: the ZIP's names are turned to
        // '\', the name looked for keeps its '/'.
        TResolveCase{"CeZipMod",
                     TFixture::CeZip,
                     {},
                     "ce",
                     {QStringLiteral("zip mods/lang.zip"), QStringLiteral("dat2 ce.dat"),
                      QStringLiteral("dat2 master.dat"), QStringLiteral("folder .")},
                     {{{"font6.aaf", "master.dat:font6.aaf", "",
                        "mods/lang.zip:text/russian/font6.aaf is not used: this engine looks for "
                        "text/russian/font6.aaf, and its ZIP reader"}}},
                     {QStringLiteral("critter.dat is missing")}},
        // Without mods_order.txt the engine writes one of the .dat files, by
        // name, and reads it as it reads its own: the bottom line first.
        TResolveCase{"CeModsWithoutOrder",
                     TFixture::CeNoOrder,
                     {},
                     "ce",
                     {QStringLiteral("dat2 mods/y.dat"), QStringLiteral("dat2 mods/x.dat"),
                      QStringLiteral("dat2 ce.dat"), QStringLiteral("dat2 critter.dat"),
                      QStringLiteral("dat2 master.dat"), QStringLiteral("folder .")},
                     {{{"font2.aaf", "mods/y.dat:font2.aaf",
                        "mods/x.dat:font2.aaf | master.dat:font2.aaf", ""}}},
                     {QStringLiteral("mods/z.zip is not loaded: without mods_order.txt this "
                                     "engine loads the mods folder's .dat files only")}}),
    [](const auto &info) { return std::string(info.param.Label); });

TEST(GameList, TextNamesTheGuessedEngineAndWhatEachCopyHides)
{
    QTemporaryDir dir;
    buildMain(dir.path());
    const TRun run = RunTool({QStringLiteral("game"), dir.path()});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.startsWith(
        QStringLiteral("engine: sfall (guessed: ddraw.ini is present)\nlanguage: russian\n")))
        << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains(
        QStringLiteral("font0.aaf: %1/patch000.dat:FONT0.AAF\n  hides %1/master.dat:font0.aaf\n")
            .arg(dir.path())))
        << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("font9.aaf: not found\n")));
    EXPECT_TRUE(run.Out.contains(QStringLiteral("font9.fon: not found\n")));
}

TEST(GameList, TheGuessNamesItsReason)
{
    const struct
    {
        const char *File;
        const char *FirstLine;
    } cases[] = {
        {"fallout.cfg", "engine: fo1 (guessed: fallout.cfg without fallout2.cfg)"},
        {"ce.dat", "engine: ce (guessed: ce.dat is present)"},
        {"fallout2.cfg", "engine: vanilla (guessed: no ddraw.ini, ce.dat or fallout.cfg)"},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        PutFile(dir.filePath(QString::fromUtf8(c.File)),
                QByteArray(c.File).endsWith(".dat") ? Dat2Bytes({}) : Bytes("[system]\n"));
        const TRun run = RunTool({QStringLiteral("game"), dir.path()});
        EXPECT_EQ(run.Status, 0) << c.File << run.Err.toStdString();
        EXPECT_EQ(run.Out.section(QLatin1Char('\n'), 0, 0).toStdString(), c.FirstLine);
    }
}

TEST(GameList, ARelativeFolderReadsTheSame)
{
    QTemporaryDir dir;
    buildMain(dir.filePath(QStringLiteral("game")));
    // The tool starts with the temporary folder as its working directory, since game would
    // otherwise be looked for below the folder the tests run in. The paths in the report must stay
    // relative, as the folder was given.
    const TRun run = RunTool({QStringLiteral("game"), QStringLiteral("game")},
                             [&](QProcess &p) { p.setWorkingDirectory(dir.path()); });
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
    // Sources are numbered from 0 and data comes first, so mod_b.dat is number 1. A loose file is
    // printed as a plain path, a copy in an archive as the archive, a colon and the stored name.
    for (const char *line :
         {"  1 dat2   game/mods/mod_b.dat\n", "font1.aaf: game/data/FONT1.AAF\n",
          "font2.aaf: game/mods/mod_b.dat:font2.aaf\n  hides game/mods/mod_a.dat:font2.aaf\n"})
        EXPECT_TRUE(run.Out.contains(QString::fromUtf8(line))) << line << run.Out.toStdString();
}

TEST(GameList, TextsOfTheLanguage)
{
    QTemporaryDir dir;
    buildMain(dir.path());
    const TListing l = listing(dir.path(), {QStringLiteral("--texts")});
    // The key is the lower-case name with backslashes, whatever the copies are called; the winner
    // keeps its own spelling and slashes. The loose file in data beats the archive's text.
    EXPECT_EQ(l.Winners.at(QStringLiteral("text\\russian\\game\\misc.msg")),
              QStringLiteral("data:Text/Russian/game/MISC.MSG"));
    EXPECT_EQ(l.Hidden.at(QStringLiteral("text\\russian\\game\\misc.msg")),
              QStringList{QStringLiteral("master.dat:text\\russian\\game\\misc.msg")});
    EXPECT_EQ(l.Winners.at(QStringLiteral("text\\russian\\dialog\\a.msg")),
              QStringLiteral("master.dat:text\\russian\\dialog\\a.msg"));
    EXPECT_EQ(l.Winners.count(QStringLiteral("text\\english\\game\\misc.msg")), 0u);
    // 16 AAF and 10 FON names, and the two texts.
    EXPECT_EQ(l.Winners.size(), 28u);
}

TEST(GameList, AWinnerThatUnpacksToAnotherSizeIsNamed)
{
    QTemporaryDir dir;
    buildMain(dir.path());
    TTestEntry shortOne{"font0.aaf", Bytes("p0"), 1};
    shortOne.ClaimedSize = 10;
    PutFile(dir.filePath(QStringLiteral("patch000.dat")), Dat2Bytes({shortOne}));
    const TListing l = listing(dir.path(), {});
    EXPECT_EQ(l.Winners.at(QStringLiteral("font0.aaf")), QStringLiteral("patch000.dat:font0.aaf"));
    ASSERT_EQ(l.Warnings.count(QStringLiteral("font0.aaf")), 1u);
    EXPECT_EQ(l.Warnings.at(QStringLiteral("font0.aaf")),
              QStringList{dir.filePath(QStringLiteral("patch000.dat")) +
                          QStringLiteral(":font0.aaf: unpacks to 2 bytes, not the 10 it claims; "
                                         "the engine's read of it fails")});
}

TEST(GameList, ArchivesAreSearchedAsTheEngineSearchesThem)
{
    QTemporaryDir dir;
    const QString game = dir.path();
    // Two names alike: the engine's bisection takes the second.
    PutFile(game + QStringLiteral("/patch000.dat"), Dat2Bytes({{"FONT3.AAF", Bytes("upper")},
                                                               {"font3.aaf", Bytes("lower")},
                                                               {"font1.aaf", Bytes("p1")},
                                                               {"font9.aaf", Bytes("p9")}}));
    // A copy whose directory says 3 bytes, whose data make 9: the engine reads 3.
    TTestEntry lying{"font1.aaf", Bytes("c1c1c1c1c"), 1};
    lying.ClaimedSize = 3;
    PutFile(game + QStringLiteral("/critter.dat"), Dat2Bytes({lying}));
    // Unsorted: the bisection never meets font0.aaf.
    PutFile(game + QStringLiteral("/master.dat"), Dat2Bytes({{"font9.aaf", Bytes("m9")},
                                                             {"font1.aaf", Bytes("m1")},
                                                             {"font5.aaf", Bytes("m5")},
                                                             {"font0.aaf", Bytes("m0")}},
                                                            false));
    const TRun run = RunTool(
        {QStringLiteral("game"), game, QStringLiteral("--engine"), QStringLiteral("vanilla")});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    const QString patch = game + QStringLiteral("/patch000.dat"),
                  critter = game + QStringLiteral("/critter.dat"),
                  master = game + QStringLiteral("/master.dat");
    for (const QString &line :
         {QStringLiteral("    warning: %1: its directory holds FONT3.AAF more than once: the "
                         "engine reads entry 2 (font3.aaf)\n")
              .arg(patch),
          QStringLiteral("    warning: %1: its directory is not sorted by name (font9.aaf comes "
                         "before font1.aaf): the engine's binary search misses names in it\n")
              .arg(master),
          QStringLiteral("font3.aaf: %1:font3.aaf\n  warning: %1:FONT3.AAF is not used: the "
                         "archive holds the name more than once, and the engine's binary "
                         "search finds %1:font3.aaf\n")
              .arg(patch),
          QStringLiteral("font0.aaf: not found\n  warning: %1:font0.aaf is not used: the "
                         "engine's binary search of the archive's unsorted directory does not "
                         "reach it\n")
              .arg(master),
          QStringLiteral("font5.aaf: %1:font5.aaf\n").arg(master),
          // Every copy, hidden ones too, with what the engine does with it.
          QStringLiteral("  warning: %1:font1.aaf: unpacks to more than the 3 bytes it claims; "
                         "the engine reads its first 3 bytes\n")
              .arg(critter)})
        EXPECT_TRUE(run.Out.contains(line)) << line.toStdString() << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains(
        QStringLiteral("font1.aaf: %1:font1.aaf\n  hides %2:font1.aaf\n").arg(patch, critter)))
        << run.Out.toStdString();
    // The copy the engine finds is the one extracted.
    const QString out = dir.filePath(QStringLiteral("out"));
    const TRun extract = RunTool({QStringLiteral("game"), game, QStringLiteral("--engine"),
                                  QStringLiteral("vanilla"), QStringLiteral("--extract"),
                                  QStringLiteral("FONT3.AAF"), QStringLiteral("-o"), out});
    ASSERT_EQ(extract.Status, 0) << extract.Err.toStdString();
    EXPECT_EQ(GetFile(out + QStringLiteral("/font3.aaf")), Bytes("lower"));
}

TEST(GameList, ZipMethodsNotReadAndTheEmptyZip)
{
    QTemporaryDir dir;
    buildCeZip(dir.path());
    const TBytes data = RepetitiveBytes(300, 14);
    TTestEntry deflate64{"font8.aaf", data, 9};
    deflate64.Packed = &data;
    TTestEntry other{"font7.aaf", data, 93};
    other.Packed = &data;
    PutFile(dir.filePath(QStringLiteral("mods/lang.zip")), ZipBytes({deflate64, other}));
    // The end record alone.
    TBytes empty = {'P', 'K', 5, 6};
    empty.resize(22, 0);
    PutFile(dir.filePath(QStringLiteral("mods/empty.zip")), empty);
    writeText(dir.filePath(QStringLiteral("mods/mods_order.txt")), "lang.zip\nempty.zip\n");
    TListing l = listing(dir.path(), {});
    EXPECT_TRUE(l.Sources.contains(QStringLiteral("zip mods/empty.zip")))
        << l.Sources.join(QLatin1Char(',')).toStdString();
    const QString zip = dir.filePath(QStringLiteral("mods/lang.zip"));
    EXPECT_TRUE(l.Warnings[QStringLiteral("font8.aaf")].contains(
        zip + QStringLiteral(":font8.aaf: packing method 9 is not read (only stored and deflate)")))
        << l.Warnings[QStringLiteral("font8.aaf")].join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(l.Warnings[QStringLiteral("font7.aaf")].contains(
        zip +
        QStringLiteral(":font7.aaf: packing method 93 is not read (only stored and deflate)")))
        << l.Warnings[QStringLiteral("font7.aaf")].join(QLatin1Char('\n')).toStdString();
}

TEST(GameList, BadEngineAndMissingFolder)
{
    QTemporaryDir dir;
    // The folder exists here, so status 2 can only come from the engine name. The second run has a
    // valid command and a folder that was never made, which gives 3.
    EXPECT_EQ(RunTool({QStringLiteral("game"), dir.path(), QStringLiteral("--engine"),
                       QStringLiteral("x")})
                  .Status,
              2);
    const TRun missing = RunTool({QStringLiteral("game"), dir.filePath(QStringLiteral("none"))});
    EXPECT_EQ(missing.Status, 3);
    EXPECT_TRUE(missing.Err.contains(QStringLiteral("not a folder")));
}

TEST(GameExtract, WritesTheWinnersBytes)
{
    QTemporaryDir dir;
    buildMain(dir.path());
    const QString out = dir.filePath(QStringLiteral("out"));
    // Some names asked for differ from the stored ones in case or slashes. The files are written
    // under the stored names, so font0.aaf arrives as FONT0.AAF and FONT5.aaf as font5.aaf.
    const TRun run =
        RunTool({QStringLiteral("game"), dir.path(), QStringLiteral("--extract"),
                 QStringLiteral("font0.aaf"), QStringLiteral("FONT5.aaf"),
                 QStringLiteral("font1.aaf"), QStringLiteral("font3.aaf"),
                 QStringLiteral("text/russian/dialog/A.msg"), QStringLiteral("-o"), out});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(GetFile(out + QStringLiteral("/FONT0.AAF")), Bytes("p0"));
    EXPECT_EQ(GetFile(out + QStringLiteral("/font5.aaf")), Bytes("d5 unpacked"));
    EXPECT_EQ(GetFile(out + QStringLiteral("/FONT1.AAF")), Bytes("d1"));
    // sfall is guessed, so the winner is the language font, and its folders inside the archive
    // become folders under out.
    EXPECT_EQ(GetFile(out + QStringLiteral("/fonts/russian/font3.aaf")), Bytes("m-ru3"));
    EXPECT_EQ(GetFile(out + QStringLiteral("/text/russian/dialog/a.msg")), Bytes("m-a"));
    EXPECT_TRUE(run.Out.contains(QStringLiteral("from %1/patch000.dat:FONT0.AAF").arg(dir.path())));

    const TRun missing = RunTool({QStringLiteral("game"), dir.path(), QStringLiteral("--extract"),
                                  QStringLiteral("font9.aaf"), QStringLiteral("-o"), out});
    EXPECT_EQ(missing.Status, 3);
    EXPECT_TRUE(missing.Err.contains(QStringLiteral("font9.aaf: not found in the install")));

    const TRun dry = RunTool({QStringLiteral("game"), dir.path(), QStringLiteral("--extract"),
                              QStringLiteral("font2.aaf"), QStringLiteral("--dry-run"),
                              QStringLiteral("-o"), dir.filePath(QStringLiteral("dry"))});
    EXPECT_EQ(dry.Status, 0);
    EXPECT_TRUE(dry.Out.contains(QStringLiteral("would write")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("dry"))));
}

TEST(GameExtract, AllWinnersOfADatOneInstall)
{
    QTemporaryDir dir;
    buildFo1(dir.path());
    const QString out = dir.filePath(QStringLiteral("out"));
    const TRun run = RunTool(
        {QStringLiteral("game"), dir.path(), QStringLiteral("--all"), QStringLiteral("-o"), out});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(GetFile(out + QStringLiteral("/FONT7.AAF")), fo1Font());
    EXPECT_EQ(GetFile(out + QStringLiteral("/font8.aaf")), Bytes("d8"));
    EXPECT_EQ(GetFile(out + QStringLiteral("/TEXT/ENGLISH/GAME/MISC.MSG")), fo1Text());
    EXPECT_EQ(GetFile(out + QStringLiteral("/TEXT/ENGLISH/GAME/ODD.MSG")),
              RepetitiveBytes(4000, 13));
    // Neither critter.dat's font nor the game folder's: the engine does not look there.
    EXPECT_EQ(run.Out.count(QStringLiteral("wrote ")), 4) << run.Out.toStdString();
    // The hidden copy in the archive, named directly, is not the winner: the folder's is.
    const TRun one = RunTool({QStringLiteral("game"), dir.path(), QStringLiteral("--extract"),
                              QStringLiteral("font8.aaf"), QStringLiteral("-o"),
                              dir.filePath(QStringLiteral("one"))});
    EXPECT_EQ(one.Status, 0);
    EXPECT_EQ(GetFile(dir.filePath(QStringLiteral("one/font8.aaf"))), Bytes("d8"));
}

TEST(GameExtract, DatOneLzssEntriesComeBackWhole)
{
    QTemporaryDir dir;
    buildFo1(dir.path());
    const QString out = dir.filePath(QStringLiteral("out"));
    const TRun run = RunTool({QStringLiteral("game"), dir.path(), QStringLiteral("--extract"),
                              QStringLiteral("font7.aaf"), QStringLiteral("-o"), out});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(GetFile(out + QStringLiteral("/FONT7.AAF")), fo1Font());
}

TEST(GameExtract, ADatOneEntryReadingTheRingsUnwrittenEndIsNamed)
{
    QTemporaryDir dir;
    writeText(dir.filePath(QStringLiteral("fallout.cfg")), "[system]\nlanguage=english\n");
    // A reference to 4078 first thing: three bytes the stream never wrote.
    static const TBytes packed = {0x00, 0xEE, 0xF0};
    TTestEntry font{"FONT2.AAF", {}, 0x10, 3};
    font.Packed = &packed;
    PutFile(dir.filePath(QStringLiteral("master.dat")),
            Dat1Bytes({font, {"FONT4.AAF", fo1Font(), 0x10}}));
    const QString out = dir.filePath(QStringLiteral("out"));
    const TRun run = RunTool({QStringLiteral("game"), dir.path(), QStringLiteral("--extract"),
                              QStringLiteral("font2.aaf"), QStringLiteral("font4.aaf"),
                              QStringLiteral("-o"), out});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // As the engine's first unpacking has them: zeros.
    EXPECT_EQ(GetFile(out + QStringLiteral("/FONT2.AAF")), TBytes(3, 0));
    EXPECT_EQ(GetFile(out + QStringLiteral("/FONT4.AAF")), fo1Font());
    const QString note = dir.filePath(QStringLiteral("master.dat")) +
                         QStringLiteral(":FONT2.AAF: reads the last 18 bytes of the LZSS ring "
                                        "before it writes them");
    EXPECT_EQ(run.Err.count(note), 1) << run.Err.toStdString();
    EXPECT_EQ(run.Err.count(QStringLiteral("LZSS ring")), 1) << run.Err.toStdString();
    // The listing says it of the copy too.
    TListing l = listing(dir.path(), {});
    ASSERT_EQ(l.Warnings[QStringLiteral("font2.aaf")].size(), 1);
    EXPECT_TRUE(l.Warnings[QStringLiteral("font2.aaf")][0].startsWith(note));
}

TEST(GameExtract, NamesLeadingOutsideTheFolderAreRefused)
{
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game"));
    buildFo1(game);
    // The process id keeps this name in the root folder apart from other runs of the tests. The
    // suffixes 1 and 2 separate the entry that starts with a backslash from the one that starts
    // with a slash.
    const std::string absolute =
        "/aaftool-game-test-" + std::to_string(QCoreApplication::applicationPid()) + ".txt";
    // The names cover leading dots, dots after a folder, both kinds of leading slash, a drive
    // letter and a link on disk. The last entry is ordinary and must still be written.
    PutFile(game + QStringLiteral("/patch.dat"),
            Dat2Bytes({{"..\\evil.txt", Bytes("x")},
                       {"a\\..\\..\\evil2.txt", Bytes("x")},
                       {"\\" + absolute.substr(1) + "1", Bytes("x")},
                       {absolute + "2", Bytes("x")},
                       {"C:\\drive.txt", Bytes("x")},
                       {"link\\evil3.txt", Bytes("x")},
                       {"ok\\good.txt", Bytes("good")}}));
    // Overwrites the fallout.cfg of buildFo1, so it has to come after it. master_patches then
    // points at patch.dat and makes its entries winners that --all extracts.
    writeText(game + QStringLiteral("/fallout.cfg"), "[system]\nmaster_patches=patch.dat\n");
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // The link leads from out back to its parent, so link\evil3.txt holds neither dots nor a
    // leading slash and still points outside. It needs out to exist, hence the mkpath before it.
    QFile::link(dir.path(), out + QStringLiteral("/link"));
    const TRun run =
        RunTool({QStringLiteral("game"), game, QStringLiteral("--all"), QStringLiteral("-o"), out});
    // Refused names make the run end with 5, yet it goes on to the other entries: good.txt is
    // written all the same.
    EXPECT_EQ(run.Status, 5) << run.Err.toStdString();
    for (const char *refused : {"patch.dat:..\\evil.txt: refused, it holds '..'",
                                "patch.dat:a\\..\\..\\evil2.txt: refused, it holds '..'",
                                "refused, it starts with a slash or backslash",
                                "patch.dat:C:\\drive.txt: refused, it starts with a drive letter",
                                "patch.dat:link\\evil3.txt: refused"})
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(refused))) << refused << "\n"
                                                                  << run.Err.toStdString();
    EXPECT_EQ(run.Err.count(QStringLiteral("slash or backslash")), 2);
    EXPECT_EQ(GetFile(out + QStringLiteral("/ok/good.txt")), Bytes("good"));
    // These are the places the refused names lead to. out lies directly below the temporary
    // folder, so ..\evil.txt and a\..\..\evil2.txt both point there, as does the name that goes
    // through the link.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil2.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil3.txt"))));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(absolute + "1")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(absolute + "2")));
}

// The files below `root`, relative to it, with their links as "NAME -> TARGET".
QStringList filesBelow(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        files << QDir(root).relativeFilePath(f) +
                     (it.fileInfo().isSymLink()
                          ? QStringLiteral(" -> ") + it.fileInfo().symLinkTarget()
                          : QString());
    }
    files.sort();
    return files;
}

// However the game folder is named (relative, "./", "..", through a link),
// each command reads and writes the same install: --install puts the font in
// the patch folder and nowhere else, coverage names copies from the game
// folder, --extract writes below -o.
TEST(GamePaths, EverySpellingOfTheFolderIsTheSameInstall)
{
    const struct
    {
        const char *Label;
        const char *WorkingFolder; // below the test's folder
        const char *Dir;           // the game folder as given
    } cases[] = {
        {"relative", "", "game"},
        {"dot slash", "", "./game/"},
        {"dot dot", "game/sub", ".."},
        {"through a link", "", "link"},
        {"a link to its parent", "game/sub", "up"},
        {"absolute", "", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        const QString game = dir.filePath(QStringLiteral("game"));
        writeText(game + QStringLiteral("/fallout2.cfg"), "[system]\nlanguage=ukrainian\n");
        writeText(game + QStringLiteral("/ddraw.ini"), "[Main]\n");
        PutFile(game + QStringLiteral("/master.dat"), Dat2Bytes({{"font0.aaf", ExampleBytes()}}));
        QDir().mkpath(game + QStringLiteral("/sub"));
        QFile::link(game, dir.filePath(QStringLiteral("link")));
        QFile::link(game, game + QStringLiteral("/sub/up"));
        const QString font = dir.filePath(QStringLiteral("font1.aaf"));
        PutFile(font, ExampleBytes());
        const QStringList before = filesBelow(dir.path());
        const QString at = dir.filePath(QString::fromUtf8(c.WorkingFolder));
        const QString gameArg = c.Dir ? QString::fromUtf8(c.Dir) : game;
        const auto inFolder = [&](QProcess &p) { p.setWorkingDirectory(at); };

        const TRun install =
            RunTool({QStringLiteral("game"), gameArg, QStringLiteral("--install"), font}, inFolder);
        EXPECT_EQ(install.Status, 0) << install.Err.toStdString();
        QStringList expected = before;
        expected << QStringLiteral("game/data/fonts/ukrainian/font1.aaf");
        expected.sort();
        EXPECT_EQ(filesBelow(dir.path()), expected);
        EXPECT_EQ(GetFile(game + QStringLiteral("/data/fonts/ukrainian/font1.aaf")),
                  ExampleBytes());

        const TRun coverage =
            RunTool({QStringLiteral("coverage"), QStringLiteral("--game"), gameArg,
                     QStringLiteral("--language"), QStringLiteral("uk"), QStringLiteral("--json")},
                    inFolder);
        EXPECT_EQ(coverage.Status, 0) << coverage.Err.toStdString();
        QStringList fonts;
        for (const QJsonValue f : QJsonDocument::fromJson(coverage.Bytes)
                                      .object()
                                      .value(QStringLiteral("fonts"))
                                      .toArray())
            fonts << f.toString();
        EXPECT_EQ(fonts, (QStringList{QStringLiteral("master.dat:font0.aaf"),
                                      QStringLiteral("data/fonts/ukrainian/font1.aaf")}));

        const TRun extract =
            RunTool({QStringLiteral("game"), gameArg, QStringLiteral("--extract"),
                     QStringLiteral("font1.aaf"), QStringLiteral("-o"), QStringLiteral("out")},
                    inFolder);
        EXPECT_EQ(extract.Status, 0) << extract.Err.toStdString();
        EXPECT_EQ(GetFile(at + QStringLiteral("/out/fonts/ukrainian/font1.aaf")), ExampleBytes());
    }
}

// -o - puts one winner's bytes on standard output, the report on standard
// error; several names or --all with it are a usage error.
TEST(GameExtract, OneNameToStandardOutput)
{
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game"));
    buildMain(game);
    const auto inFolder = [&](QProcess &p) { p.setWorkingDirectory(dir.path()); };
    const TRun run =
        RunTool({QStringLiteral("game"), game, QStringLiteral("--extract"),
                 QStringLiteral("font5.aaf"), QStringLiteral("-o"), QStringLiteral("-")},
                inFolder);
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Bytes, QByteArray("d5 unpacked"));
    EXPECT_TRUE(run.Err.contains(
        QStringLiteral("wrote standard output (11 bytes) from %1/data/font5.aaf").arg(game)))
        << run.Err.toStdString();
    for (const QStringList &more :
         {QStringList{QStringLiteral("--extract"), QStringLiteral("font5.aaf"),
                      QStringLiteral("font0.aaf")},
          QStringList{QStringLiteral("--all")}}) {
        const TRun bad = RunTool(QStringList{QStringLiteral("game"), game} + more +
                                     QStringList{QStringLiteral("-o"), QStringLiteral("-")},
                                 inFolder);
        EXPECT_EQ(bad.Status, 2) << bad.Err.toStdString();
        EXPECT_TRUE(bad.Bytes.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("-"))));
}

// --all goes on past an entry it cannot or may not write: each is named,
// every other entry is written, the status is 5; nothing a name holds
// reaches the terminal raw, in the listing, the texts or the extraction.
TEST(GameExtract, AllNamesEachEntryNotWrittenAndGoesOn)
{
    const std::string longName(300, 'n');
    const std::string title = "text\\english\\game\\\x1b]0;owned\x07.msg";
    const struct
    {
        const char *Label;
        std::vector<TTestEntry> Entries;     // beside ok\good.txt and zz\last.txt
        std::map<QString, QByteArray> There; // files in -o before the run
        bool Force;
        bool Link; // data\leak.txt, a link to a file outside the install
        int Status;
        QString Message;                     // on standard error (or standard output with status 0)
        std::map<QString, QByteArray> After; // files in -o after it
    } cases[] = {
        {"a file there already",
         {},
         {{QStringLiteral("ok/good.txt"), "mine"}},
         false,
         false,
         5,
         QStringLiteral("master.dat:ok\\good.txt: refused, OUT/ok/good.txt is there already "
                        "(--force replaces it)"),
         {{QStringLiteral("ok/good.txt"), "mine"}}},
        {"replaced with --force",
         {},
         {{QStringLiteral("ok/good.txt"), "mine"}},
         true,
         false,
         0,
         QStringLiteral("replaced OUT/ok/good.txt (4 bytes) from"),
         {{QStringLiteral("ok/good.txt"), "good"}}},
        {"a name the system refuses",
         {{"m\\" + longName, Bytes("x")}},
         {},
         false,
         false,
         5,
         QStringLiteral("cannot write OUT/m/%1").arg(QString::fromStdString(longName)),
         {}},
        {"a name with a NUL",
         {{std::string("ok\\good.txt\0x", 13), Bytes("bad")}},
         {},
         false,
         false,
         5,
         QStringLiteral("refused, it holds a NUL character"),
         {}},
        {"a link leading outside",
         {},
         {},
         false,
         true,
         5,
         QStringLiteral("data/leak.txt: a link leading outside"),
         {}},
        {"terminal sequences",
         {{"\x1b[2J\rfiles scanned: 99\n.txt", Bytes("x")}, {title, Bytes("{1}{}{a}\n")}},
         {},
         false,
         false,
         0,
         QStringLiteral("wrote OUT/\\x1b[2J\\rfiles scanned: 99\\n.txt (1 bytes)"),
         {{QStringLiteral("\x1b[2J\rfiles scanned: 99\n.txt"), "x"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        const QString game = dir.filePath(QStringLiteral("game")),
                      out = dir.filePath(QStringLiteral("out"));
        std::vector<TTestEntry> entries = c.Entries;
        entries.push_back({"ok\\good.txt", Bytes("good")});
        entries.push_back({"zz\\last.txt", Bytes("last")});
        writeText(game + QStringLiteral("/fallout2.cfg"), "[system]\nlanguage=english\n");
        PutFile(game + QStringLiteral("/master.dat"), Dat2Bytes(entries));
        if (c.Link) {
            PutFile(dir.filePath(QStringLiteral("secret.txt")), Bytes("secret"));
            QDir().mkpath(game + QStringLiteral("/data"));
            QFile::link(dir.filePath(QStringLiteral("secret.txt")),
                        game + QStringLiteral("/data/leak.txt"));
        }
        for (const auto &[name, bytes] : c.There)
            PutFile(QDir(out).filePath(name), TBytes(bytes.begin(), bytes.end()));
        QStringList args{QStringLiteral("game"), game, QStringLiteral("--all"),
                         QStringLiteral("-o"), out};
        if (c.Force)
            args << QStringLiteral("--force");
        const TRun run = RunTool(args);
        EXPECT_EQ(run.Status, c.Status) << run.Err.toStdString();
        QString message = c.Message;
        message.replace(QStringLiteral("OUT"), out);
        EXPECT_TRUE((c.Status == 0 ? run.Out : run.Err).contains(message))
            << message.toStdString() << "\n"
            << run.Out.toStdString() << run.Err.toStdString();
        std::map<QString, QByteArray> after{{QStringLiteral("ok/good.txt"), "good"},
                                            {QStringLiteral("zz/last.txt"), "last"}};
        for (const auto &[name, bytes] : c.After)
            after[name] = bytes;
        for (const auto &[name, bytes] : after) {
            const TBytes got = GetFile(QDir(out).filePath(name));
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(got.data()), qsizetype(got.size())),
                      bytes)
                << name.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/leak.txt")));
        // The listing with the texts and the extraction: lines of their own only.
        const TRun list = RunTool({QStringLiteral("game"), game, QStringLiteral("--texts")});
        EXPECT_EQ(list.Status, 0) << list.Err.toStdString();
        for (const QString &said : {run.Out, run.Err, list.Out, list.Err})
            for (const QChar ch : said)
                EXPECT_TRUE(ch == QLatin1Char('\n') || ch.unicode() >= 0x20)
                    << "a raw control character " << int(ch.unicode()) << " in:\n"
                    << said.toStdString();
    }
}

struct THostileInstallCase
{
    const char *Label;
    // A function and not the bytes, so a case builds its archive only when it runs; one of them
    // packs 200 MiB of zeros.
    std::function<TBytes()> Patch; // patch000.dat of a vanilla install
    // Damage to the directory shows when the archive is opened and needs no extraction. Damage to
    // an entry is met when the entry is read, so those cases ask for font0.aaf.
    bool Extract;
    int Status;
    const char *Message; // after the archive's path
};

void PrintTo(const THostileInstallCase &c, std::ostream *os)
{
    *os << c.Label;
}

class GameHostile : public ::testing::TestWithParam<THostileInstallCase>
{
};

TEST_P(GameHostile, RefusedNamingTheArchiveAndEntryWithinBoundedMemory)
{
    const THostileInstallCase &c = GetParam();
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game"));
    buildMain(game);
    // Replaces the good patch000.dat. Under vanilla this archive ranks first, so its font0.aaf is
    // the copy that extraction goes for.
    PutFile(game + QStringLiteral("/patch000.dat"), c.Patch());
    const QString out = dir.filePath(QStringLiteral("out"));
    QStringList args{QStringLiteral("game"), game, QStringLiteral("--engine"),
                     QStringLiteral("vanilla")};
    if (c.Extract)
        args << QStringLiteral("--extract") << QStringLiteral("font0.aaf") << QStringLiteral("-o")
             << out;
    // The tool runs under a memory bound. Making room for a huge claimed size, or unpacking a
    // whole entry before checking it, could then fail in another way than with the refusal
    // expected here.
    const TRun run = RunTool(args, AddressSpace(512));
    EXPECT_EQ(run.Status, c.Status) << run.Err.toStdString();
    EXPECT_TRUE(
        run.Err.contains(game + QStringLiteral("/patch000.dat") + QString::fromUtf8(c.Message)))
        << run.Err.toStdString();
    // The output would take the case of the stored name, and the cases store it both ways, so both
    // spellings must be missing.
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/font0.aaf")));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/FONT0.AAF")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameHostile,
    ::testing::Values(
        THostileInstallCase{"CutShort",
                            [] {
                                TBytes b = Dat2Bytes({{"font0.aaf", RepetitiveBytes(5000, 1)}});
                                // The cut takes the end of the archive, where the directory and
                                // the closing 8 bytes lie, so the entries cannot be listed.
                                b.resize(b.size() - 20);
                                return b;
                            },
                            false, 5, ": "},
        THostileInstallCase{"CountOf2To31",
                            [] {
                                TBytes b = Dat2Bytes({{"font0.aaf", Bytes("abc"), 0}});
                                // The archive closes with 8 bytes, and before them come 30: a
                                // 4-byte count and one entry of 26, that is 4 for the name length,
                                // 9 for font0.aaf and 13 for its other fields. Setting the count's
                                // highest byte to 0x80 and its lowest to 0 turns 1 into
                                // 0x80000000, or 2147483648.
                                b[b.size() - 8 - 30 + 3] = 0x80;
                                b[b.size() - 8 - 30] = 0;
                                return b;
                            },
                            false, 5, ": the directory claims 2147483648 entries"},
        THostileInstallCase{"EntryPastTheEnd",
                            [] {
                                TTestEntry e{"font0.aaf", Bytes("abcdef"), 0};
                                // 1 << 20 is 1048576, the offset in the message. The archive is
                                // far shorter, so the entry's 6 bytes lie past its end.
                                e.OffsetShift = 1 << 20;
                                return Dat2Bytes({e});
                            },
                            true, 5, ":font0.aaf: its 6 bytes at offset 1048576 lie past the end"},
        THostileInstallCase{"ZlibBomb",
                            [] {
                                // 200 << 20 is 209715200 zero bytes, which pack into far less,
                                // while the entry claims 2066. Unpacking has to stop once the
                                // claim is passed. The entry holds a pointer to the packed bytes;
                                // being static, they outlive it and are made once.
                                static const TBytes packed = ZlibPack(TBytes(200 << 20, 0));
                                TTestEntry e{"font0.aaf", {}, 1};
                                e.ClaimedSize = 2066;
                                e.Packed = &packed;
                                return Dat2Bytes({e});
                            },
                            true, 5, ":font0.aaf: unpacks to more than the 2066 bytes it claims"},
        THostileInstallCase{"LzssClaims4GiB",
                            [] {
                                static const TBytes packed = LzssPack(RepetitiveBytes(3000, 2));
                                TTestEntry e{"FONT0.AAF", {}, 0x10};
                                // 0xFFFFFFFF is 4294967295. The entry is refused by its claim,
                                // against a limit of 256 MiB, although the packed data stands for
                                // just 3000 bytes.
                                e.ClaimedSize = 0xFFFFFFFF;
                                e.Packed = &packed;
                                return Dat1Bytes({e});
                            },
                            true, 5, ":FONT0.AAF: claims 4294967295 bytes, more than the 256 MiB"}),
    [](const auto &info) { return std::string(info.param.Label); });

// One --install run: the options, the font and where it must land. Hides is the first copy named
// after the word hides, and the row checks only the start of that line.
struct TInstallCase
{
    const char *Label;
    QStringList Args;
    const char *FontName;
    // Must start with data/, because the test cuts off those five characters to get the name
    // within that source.
    const char *Installed; // below the game folder
    const char *Hides;
    const char *StillFirst; // "" when the installed copy wins
};

void PrintTo(const TInstallCase &c, std::ostream *os)
{
    *os << c.Label;
}

class GameInstall : public ::testing::TestWithParam<TInstallCase>
{
};

TEST_P(GameInstall, PutsTheFontWhereTheEngineLoadsIt)
{
    const TInstallCase &c = GetParam();
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game"));
    buildMain(game);
    // The font is offered in capitals, as in FONT3.AAF, and must arrive under the engine's
    // lower-case name. It lies outside the game folder, so it is not itself a copy the engine
    // could find.
    const QString font =
        dir.filePath(QStringLiteral("new/") + QString::fromUtf8(c.FontName).toUpper());
    PutFile(font, ExampleBytes());
    const TBytes master = GetFile(game + QStringLiteral("/master.dat"));

    // The dry run comes first, on the untouched install. If it wrote the font, the check on the
    // missing file below would fail and the real run would start from a changed install.
    const TRun dry = RunTool(QStringList{QStringLiteral("game"), game, QStringLiteral("--install"),
                                         font, QStringLiteral("--dry-run")} +
                             c.Args);
    ASSERT_EQ(dry.Status, 0) << dry.Err.toStdString();
    EXPECT_TRUE(dry.Out.contains(QStringLiteral("would install"))) << dry.Out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(game + QLatin1Char('/') + QString::fromUtf8(c.Installed)));

    const TRun run = RunTool(
        QStringList{QStringLiteral("game"), game, QStringLiteral("--install"), font} + c.Args);
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_EQ(GetFile(game + QLatin1Char('/') + QString::fromUtf8(c.Installed)), ExampleBytes());
    EXPECT_TRUE(run.Out.contains(
        QStringLiteral("installed %1 as %2/%3\n").arg(font, game, QString::fromUtf8(c.Installed))))
        << run.Out.toStdString();
    EXPECT_TRUE(
        run.Out.contains(QStringLiteral("  hides %1/%2").arg(game, QString::fromUtf8(c.Hides))))
        << run.Out.toStdString();
    QString dryOut = dry.Out;
    // The dry run must foretell the real one exactly: with the one phrase replaced, the whole text
    // is equal, hidden copies and warnings included. dryOut is a copy because replace changes the
    // string in place.
    EXPECT_EQ(dryOut.replace(QStringLiteral("would install"), QStringLiteral("installed")),
              run.Out);
    EXPECT_EQ(GetFile(game + QStringLiteral("/master.dat")), master);

    const TListing l = listing(game, c.Args);
    const QString name = QString::fromUtf8(c.FontName);
    const QString installed = QString::fromUtf8(c.Installed).mid(5); // below data/
    // When another copy still ranks higher, the installed one must turn up among the hidden copies
    // and the report must warn; otherwise it must be the winner. The last row is such a case:
    // patch000.dat ranks above data under vanilla.
    if (*c.StillFirst) {
        EXPECT_TRUE(run.Out.contains(QStringLiteral("warning: %1/%2 is still found first")
                                         .arg(game, QString::fromUtf8(c.StillFirst))))
            << run.Out.toStdString();
        EXPECT_TRUE(l.Hidden.at(name).contains(QStringLiteral("data:") + installed));
    } else {
        EXPECT_EQ(l.Winners.at(name), QStringLiteral("data:") + installed);
    }
}

// Engine and language decide the folder: sfall with russian uses fonts/russian, ce with russian
// uses text/russian, and the vanilla and english rows go straight into data. For ce the hidden
// copy is the plain font3.aaf, as that engine does not use the archive's text\russian copy.
INSTANTIATE_TEST_SUITE_P(
    Engines, GameInstall,
    ::testing::Values(TInstallCase{"SfallRussian",
                                   {},
                                   "font3.aaf",
                                   "data/fonts/russian/font3.aaf",
                                   "master.dat:fonts\\russian\\font3.aaf",
                                   ""},
                      // The language folder exists in another case: it is used as it is.
                      TInstallCase{"CeRussian",
                                   {QStringLiteral("--engine"), QStringLiteral("ce")},
                                   "font3.aaf",
                                   "data/Text/Russian/font3.aaf",
                                   "master.dat:font3.aaf",
                                   ""},
                      TInstallCase{"Vanilla",
                                   {QStringLiteral("--engine"), QStringLiteral("vanilla")},
                                   "font3.aaf",
                                   "data/font3.aaf",
                                   "master.dat:font3.aaf",
                                   ""},
                      TInstallCase{"SfallEnglish",
                                   {QStringLiteral("--language"), QStringLiteral("english")},
                                   "font3.aaf",
                                   "data/font3.aaf",
                                   "master.dat:font3.aaf",
                                   ""},
                      TInstallCase{"VanillaBehindAPatchArchive",
                                   {QStringLiteral("--engine"), QStringLiteral("vanilla")},
                                   "font0.aaf",
                                   "data/font0.aaf",
                                   "master.dat:font0.aaf",
                                   "patch000.dat:FONT0.AAF"}),
    [](const auto &info) { return std::string(info.param.Label); });

TEST(GameInstallHides, NamesTheCopiesItHides)
{
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game"));
    buildMain(game);
    const QString font = dir.filePath(QStringLiteral("font3.aaf"));
    PutFile(font, ExampleBytes());
    const TRun run = RunTool({QStringLiteral("game"), game, QStringLiteral("--install"), font});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    // Both copies stand in order of rank, the language font before the plain one; the table above
    // checks only the first.
    EXPECT_TRUE(run.Out.contains(
        QStringLiteral("hides %1/master.dat:fonts\\russian\\font3.aaf, %1/master.dat:font3.aaf\n")
            .arg(game)))
        << run.Out.toStdString();
}

TEST(GameInstallDat, WritesASortedDatTwoThatReadsBack)
{
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game"));
    buildMain(game);
    const QString aaf = dir.filePath(QStringLiteral("font3.aaf"));
    const QString fon = dir.filePath(QStringLiteral("FONT1.FON"));
    PutFile(aaf, ExampleBytes());
    PutFile(fon, FonExampleBytes());
    const QString dat = dir.filePath(QStringLiteral("fonts.dat"));
    // font3.aaf is given first and FONT1.FON second, but the archive lists font1.fon first. The
    // stored names are lower-case and carry the language folder that sfall reads.
    const TRun run = RunTool({QStringLiteral("game"), game, QStringLiteral("--install"), aaf, fon,
                              QStringLiteral("--dat"), dat});
    ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
    QString error;
    auto source = OpenGameSource(dat, error);
    ASSERT_TRUE(source) << error.toStdString();
    ASSERT_EQ(source->Kind(), TSourceKind::Dat2);
    ASSERT_EQ(source->Entries().size(), 2u);
    EXPECT_EQ(source->Entries()[0].Name, "fonts\\russian\\font1.fon");
    EXPECT_EQ(source->Entries()[1].Name, "fonts\\russian\\font3.aaf");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(source->Read(0, bytes, error));
    EXPECT_EQ(bytes, FonExampleBytes());
    ASSERT_TRUE(source->Read(1, bytes, error));
    EXPECT_EQ(bytes, ExampleBytes());
    EXPECT_EQ(source->Entries()[1].Flags, 1u);
    EXPECT_FALSE(QFileInfo::exists(game + QStringLiteral("/data/fonts")));

    // Never into an archive of the install.
    const TBytes master = GetFile(game + QStringLiteral("/master.dat"));
    // The target is an archive the install already uses. That is refused with status 6, and the
    // bytes are compared to show that the file was not changed before the refusal.
    const TRun into = RunTool({QStringLiteral("game"), game, QStringLiteral("--install"), aaf,
                               QStringLiteral("--dat"), game + QStringLiteral("/master.dat")});
    EXPECT_EQ(into.Status, 6);
    EXPECT_TRUE(into.Err.contains(QStringLiteral("nothing is written into an archive")));
    EXPECT_EQ(GetFile(game + QStringLiteral("/master.dat")), master);
}

// A file already where --install or --dat writes is refused, named, and
// kept, with nothing written; --force replaces it and says so.
TEST(GameInstallReplacing, RefusedWithoutForceNamedWithIt)
{
    const struct
    {
        const char *Label;
        QStringList Args;
        const char *Target; // below the test's folder
        const char *Named;  // what the report says is written, after the target
    } cases[] = {
        {"patch folder",
         {QStringLiteral("--engine"), QStringLiteral("vanilla")},
         "game/data/font3.aaf",
         ""},
        {"language folder", {}, "game/data/fonts/russian/font3.aaf", ""},
        {"archive",
         {QStringLiteral("--dat"), QStringLiteral("DIR/fonts.dat")},
         "fonts.dat",
         ":fonts\\russian\\font3.aaf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        const QString game = dir.filePath(QStringLiteral("game"));
        buildMain(game);
        const QString font = dir.filePath(QStringLiteral("in/font3.aaf")),
                      other = dir.filePath(QStringLiteral("in/font4.aaf")),
                      target = dir.filePath(QString::fromUtf8(c.Target));
        PutFile(font, ExampleBytes());
        PutFile(other, ExampleBytes());
        PutFile(target, Bytes("the user's own"));
        QStringList args{QStringLiteral("game"), game, QStringLiteral("--install"), other, font};
        args += c.Args;
        args.replaceInStrings(QStringLiteral("DIR"), dir.path());
        for (const bool dry : {true, false}) {
            const TRun refused =
                RunTool(dry ? args + QStringList{QStringLiteral("--dry-run")} : args);
            EXPECT_EQ(refused.Status, 6) << refused.Out.toStdString();
            EXPECT_TRUE(refused.Err.contains(
                QStringLiteral("%1 is there already; --force replaces it (nothing was written)")
                    .arg(target)))
                << refused.Err.toStdString();
        }
        EXPECT_EQ(GetFile(target), Bytes("the user's own"));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(target).path() + QStringLiteral("/font4.aaf")));
        const TRun forced = RunTool(args + QStringList{QStringLiteral("--force")});
        ASSERT_EQ(forced.Status, 0) << forced.Err.toStdString();
        EXPECT_TRUE(forced.Out.contains(QStringLiteral("%1%2 (replacing the file there)\n")
                                            .arg(target, QString::fromUtf8(c.Named))))
            << forced.Out.toStdString();
        EXPECT_NE(GetFile(target), Bytes("the user's own"));
    }
}

TEST(GameInstallRefusals, WrongNamesAndContents)
{
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game"));
    buildMain(game);
    // Wrong names are usage errors, status 2, and wrong contents give 4. font16.aaf looks right,
    // but the 16 AAF names end at font15.aaf. The third row has a valid font whose name says
    // another format, the fourth no font at all.
    const struct
    {
        const char *File;
        TBytes Content;
        int Status;
        const char *Message;
    } cases[] = {
        {"myfont.aaf", ExampleBytes(), 2, "must be named as the game names it"},
        {"font16.aaf", ExampleBytes(), 2, "must be named as the game names it"},
        {"font2.aaf", FonExampleBytes(), 4, "holds a FON font, not what its name says"},
        {"font2.fon", Bytes("nonsense"), 4, "is not a font file"},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("in/") + QString::fromUtf8(c.File));
        PutFile(path, c.Content);
        const TRun run = RunTool({QStringLiteral("game"), game, QStringLiteral("--install"), path});
        EXPECT_EQ(run.Status, c.Status) << c.File << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Message)))
            << c.File << run.Err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(game + QStringLiteral("/data/fonts")));
}

// The reading commands over an install of real fonts: the example font
// with a space width that tells each copy.
TBytes spacedFont(int space)
{
    // The space width works as a tag: info prints it, so it shows which of several otherwise equal
    // copies was read.
    auto font = ExampleFont();
    font->SpaceWidth = int16_t(space);
    return SerializeFont(*font);
}

// Fallout 2 without sfall: a patch archive over master.dat, a gzip-packed
// loose font in the patch folder, a language font, a cut-short font inside
// the archive; and a Fallout 1 install whose font is LZSS-packed in a DAT1.
void buildReading(const QString &dir)
{
    const auto at = [&](const char *name) { return QDir(dir).filePath(QString::fromUtf8(name)); };
    writeText(at("fallout2.cfg"), "[system]\r\nlanguage=english\r\nmaster_dat=master.dat\r\n"
                                  "master_patches=data\r\n");
    // font6.aaf breaks off after five bytes. The other AAF copies each have their own space width:
    // 11 here and 12 in the patch archive for font3.aaf, 14 and 16 for the two copies of
    // font4.aaf.
    PutFile(at("master.dat"), Dat2Bytes({{"font3.aaf", spacedFont(11)},
                                         {"font4.aaf", spacedFont(14)},
                                         {"fonts\\russian\\font4.aaf", spacedFont(16)},
                                         {"font6.aaf", Bytes("AAFF\x01")},
                                         {"font0.fon", FonExampleBytes()}}));
    PutFile(at("patch000.dat"), Dat2Bytes({{"FONT3.AAF", spacedFont(12)}}));
    PutFile(at("data/font5.aaf"), GzipPack(spacedFont(13)));
}

void buildReadingFo1(const QString &dir)
{
    const auto at = [&](const char *name) { return QDir(dir).filePath(QString::fromUtf8(name)); };
    writeText(at("fallout.cfg"), "[system]\nlanguage=english\n");
    PutFile(at("master.dat"), Dat1Bytes({{"FONT7.AAF", spacedFont(15), 0x10}}));
}

// info --game DIR NAME reads the copy the engine loads and names it
// ARCHIVE:NAME; each engine and language finds its own.
TEST(GameReading, InfoReadsTheWinningCopy)
{
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game")),
                  fo1 = dir.filePath(QStringLiteral("fo1"));
    buildReading(game);
    buildReadingFo1(fo1);
    // A font named with a folder is a file, even with --game.
    const QString mine = dir.filePath(QStringLiteral("font3.aaf"));
    PutFile(mine, spacedFont(17));
    const struct
    {
        QString Game;
        QStringList Options;
        QString Name;
        QString Described;
        // The width that spacedFont gave the expected copy. Reading the hidden font3.aaf of
        // master.dat would give 11 here instead of 12.
        int Space;
    } cases[] = {
        {game,
         {},
         QStringLiteral("font3.aaf"),
         game + QStringLiteral("/patch000.dat:FONT3.AAF"),
         12},
        {game,
         {},
         QStringLiteral("FONT3.AAF"),
         game + QStringLiteral("/patch000.dat:FONT3.AAF"),
         12},
        {game, {}, QStringLiteral("font4.aaf"), game + QStringLiteral("/master.dat:font4.aaf"), 14},
        {game,
         {QStringLiteral("--engine"), QStringLiteral("sfall"), QStringLiteral("--language"),
          QStringLiteral("russian")},
         QStringLiteral("font4.aaf"),
         game + QStringLiteral("/master.dat:fonts\\russian\\font4.aaf"),
         16},
        {game, {}, QStringLiteral("font5.aaf"), game + QStringLiteral("/data/font5.aaf"), 13},
        {fo1, {}, QStringLiteral("font7.aaf"), fo1 + QStringLiteral("/master.dat:FONT7.AAF"), 15},
        {game, {}, mine, mine, 17},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Described.toStdString());
        const TRun run =
            RunTool(QStringList{QStringLiteral("info"), QStringLiteral("--game"), c.Game, c.Name} +
                    c.Options);
        ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.startsWith(c.Described + QStringLiteral(": loaded\n")))
            << run.Out.toStdString();
        EXPECT_TRUE(run.Out.contains(QStringLiteral("space width %1,").arg(c.Space)))
            << run.Out.toStdString();
        const QJsonObject o = runJson(QStringList{QStringLiteral("info"), QStringLiteral("--json"),
                                                  QStringLiteral("--game"), c.Game, c.Name} +
                                      c.Options);
        EXPECT_EQ(o.value(QStringLiteral("file")).toString(), c.Described);
        EXPECT_EQ(o.value(QStringLiteral("spaceWidth")).toInt(), c.Space);
        // The reader must hand over exactly the font's bytes; a packed copy that came out with
        // extra bytes at its end would show up here.
        EXPECT_EQ(o.value(QStringLiteral("trailingBytes")).toInt(), 0);
    }
    // A FON font inside an archive is described as one.
    const TRun fon = RunTool(
        {QStringLiteral("info"), QStringLiteral("--game"), game, QStringLiteral("font0.fon")});
    ASSERT_EQ(fon.Status, 0) << fon.Err.toStdString();
    EXPECT_TRUE(fon.Out.startsWith(game + QStringLiteral("/master.dat:font0.fon: FON font")))
        << fon.Out.toStdString();
}

// render, sheet and dump draw and print the winning copy exactly as they do
// the same font read from a file.
TEST(GameReading, RenderSheetAndDumpReadTheWinner)
{
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game"));
    buildReading(game);
    const QString file = dir.filePath(QStringLiteral("font3.aaf"));
    // The same bytes as the winner in patch000.dat. master.dat's copy has a space of 11, and the
    // texts drawn contain spaces, so taking the wrong copy would shift the letters after them.
    PutFile(file, spacedFont(12));
    const struct
    {
        QStringList Args; // FONT stands for the font
        bool Png;         // the output is -o OUT.png, else standard output
    } cases[] = {
        {{QStringLiteral("render"), QStringLiteral("FONT"), QStringLiteral("A A")}, true},
        {{QStringLiteral("render"), QStringLiteral("FONT"), QStringLiteral("A A A"),
          QStringLiteral("--fallout"), QStringLiteral("1"), QStringLiteral("--box"),
          QStringLiteral("reply")},
         true},
        {{QStringLiteral("sheet"), QStringLiteral("FONT")}, true},
        {{QStringLiteral("dump"), QStringLiteral("FONT")}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Args.join(QLatin1Char(' ')).toStdString());
        QStringList fromFile = c.Args, fromGame = c.Args;
        // The placeholder becomes a path in one list and a bare font name in the other; --game
        // then sends the bare name through the engine's search.
        fromFile.replaceInStrings(QStringLiteral("FONT"), file);
        fromGame.replaceInStrings(QStringLiteral("FONT"), QStringLiteral("font3.aaf"));
        fromGame << QStringLiteral("--game") << game;
        const QString a = dir.filePath(QStringLiteral("a.png")),
                      b = dir.filePath(QStringLiteral("b.png"));
        if (c.Png) {
            fromFile << QStringLiteral("-o") << a;
            fromGame << QStringLiteral("-o") << b;
        }
        const TRun one = RunTool(fromFile), two = RunTool(fromGame);
        ASSERT_EQ(one.Status, 0) << one.Err.toStdString();
        ASSERT_EQ(two.Status, 0) << two.Err.toStdString();
        // The runs differ in font argument and output name, so equal text also shows that neither
        // is printed.
        EXPECT_EQ(two.Out, one.Out);
        if (c.Png) {
            // Compared as decoded images and not as file bytes. The null check matters because two
            // images that both failed to load would count as equal.
            const QImage expected(a), got(b);
            ASSERT_FALSE(expected.isNull());
            EXPECT_EQ(got, expected);
            // Removed so that a later case that writes no picture cannot pass on these files.
            QFile::remove(a);
            QFile::remove(b);
        }
    }
}

// A name the engine does not find, a cut-short copy in an archive, a game
// folder that is not there and options without --game: each refused with
// its status and a message naming the copy.
TEST(GameReading, Refusals)
{
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game"));
    buildReading(game);
    const QString file = dir.filePath(QStringLiteral("font3.aaf"));
    // A valid font, so the last row can fail only because --language comes without --game.
    PutFile(file, spacedFont(12));
    const QString none = dir.filePath(QStringLiteral("none"));
    // The missing folder gives 3 for sheet but 2 for render, where --game also has an older
    // meaning with 1 or 2, so a word that is neither of these nor a folder is a bad option value.
    // The first row's message names the vanilla engine because the install has no file that points
    // to another.
    const struct
    {
        QStringList Args;
        int Status;
        QString Message;
    } cases[] = {
        {{QStringLiteral("info"), QStringLiteral("--game"), game, QStringLiteral("font9.aaf")},
         3,
         QStringLiteral("cannot open font9.aaf: the vanilla engine finds no copy of it in %1 "
                        "(language english)")
             .arg(game)},
        {{QStringLiteral("dump"), QStringLiteral("--game"), game, QStringLiteral("font6.aaf")},
         5,
         game + QStringLiteral("/master.dat:font6.aaf: bad format")},
        {{QStringLiteral("info"), QStringLiteral("--game"), game, QStringLiteral("font6.aaf")},
         5,
         game + QStringLiteral("/master.dat:font6.aaf: bad format")},
        {{QStringLiteral("sheet"), QStringLiteral("--game"), none, QStringLiteral("font3.aaf"),
          QStringLiteral("-o"), dir.filePath(QStringLiteral("out.png"))},
         3,
         QStringLiteral("cannot open %1: not a folder").arg(none)},
        {{QStringLiteral("render"), QStringLiteral("--game"), none, QStringLiteral("font3.aaf"),
          QStringLiteral("A"), QStringLiteral("-o"), dir.filePath(QStringLiteral("out.png"))},
         2,
         QStringLiteral("--game takes 1 or 2 (the old spelling of --fallout 1|2) or a game "
                        "folder; %1 is neither")
             .arg(none)},
        {{QStringLiteral("info"), QStringLiteral("--game"), game, QStringLiteral("--engine"),
          QStringLiteral("dos"), QStringLiteral("font3.aaf")},
         2,
         QStringLiteral("--engine takes vanilla, sfall, ce or fo1")},
        {{QStringLiteral("info"), QStringLiteral("--language"), QStringLiteral("russian"), file},
         2,
         QStringLiteral("--engine and --language go with --game DIR")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Args.join(QLatin1Char(' ')).toStdString());
        const TRun run = RunTool(c.Args);
        EXPECT_EQ(run.Status, c.Status) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(c.Message)) << run.Err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out.png"))));
}

// An install whose texts are spread over archives and a patch folder: the
// winners of text\russian\ hide older copies, English texts stand apart, one
// entry cannot be unpacked.
void buildTexts(const QString &dir)
{
    const auto at = [&](const char *name) { return QDir(dir).filePath(QString::fromUtf8(name)); };
    writeText(at("fallout2.cfg"), "[system]\r\nlanguage=russian\r\nmaster_dat=master.dat\r\n"
                                  "master_patches=data\r\n");
    QStringList words; // with spaces 40 pixels wide, many lines of 100 pixels
    for (int i = 0; i < 75; ++i)
        words << QString(10, QLatin1Char('A'));
    const std::string longText =
        "{1}{}{A}\n{2}{}{" + words.join(QLatin1Char(' ')).toStdString() + "}\n";
    static const TBytes cut = ZlibPack(Bytes("{1}{}{A}\n"));
    // The entry holds one short message but claims 500 bytes, so it does not unpack to what it
    // promises and scan must list it as skipped.
    TTestEntry bad{"text\\russian\\game\\bad.msg", Bytes("{1}{}{A}\n")};
    bad.ClaimedSize = 500;
    // The codes 0xBC and 0xBA occur only in the copies that patch000.dat and data hide. They must
    // not turn up as missing; if one does, a hidden text was read.
    PutFile(at("master.dat"),
            Dat2Bytes({{"font3.aaf", spacedFont(40)},
                       {"text\\russian\\game\\misc.msg", Bytes("{100}{}{A\xBC}\n")},
                       {"text\\russian\\dialog\\a.msg", Bytes("{1}{}{A\xBA}\n")},
                       bad,
                       {"text\\english\\game\\misc.msg", Bytes(longText + "{3}{}{\xBB}\n")}}));
    PutFile(at("patch000.dat"),
            Dat2Bytes({{"TEXT\\RUSSIAN\\GAME\\MISC.MSG", Bytes("{100}{}{A\xB3\xB3}\n")}}));
    writeText(at("data/text/russian/dialog/A.MSG"), "{1}{}{A\xB9}\n");
}

// scan --game DIR reads the language's .msg files through the chain, the
// winners only, each named where it comes from; --box and --fail-on as for files.
TEST(GameReading, ScanReadsTheLanguagesTexts)
{
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game"));
    buildTexts(game);
    const QString master = game + QStringLiteral("/master.dat:"),
                  patch = game + QStringLiteral("/patch000.dat:");
    // The status depends on --fail-on. Without it the russian run ends with 5 for the skipped
    // file; with overflow it ends with 0, as no text overflows, though the same file is skipped.
    // In english a missing code gives 0 by default, and 1 once --fail-on asks for missing.
    const struct
    {
        QStringList Options;
        int Status;
        std::map<int, QString> Missing; // code: the file it is first found in
        QStringList Skipped;
        QStringList Overflow; // files with a text that does not fit
    } cases[] = {
        {{},
         5,
         {{0xB3, patch + QStringLiteral("TEXT\\RUSSIAN\\GAME\\MISC.MSG")},
          {0xB9, game + QStringLiteral("/data/text/russian/dialog/A.MSG")}},
         {master + QStringLiteral("text\\russian\\game\\bad.msg")},
         {}},
        {{QStringLiteral("--fail-on"), QStringLiteral("overflow")},
         0,
         {{0xB3, patch + QStringLiteral("TEXT\\RUSSIAN\\GAME\\MISC.MSG")},
          {0xB9, game + QStringLiteral("/data/text/russian/dialog/A.MSG")}},
         {master + QStringLiteral("text\\russian\\game\\bad.msg")},
         {}},
        {{QStringLiteral("--language"), QStringLiteral("english")},
         0,
         {{0xBB, master + QStringLiteral("text\\english\\game\\misc.msg")}},
         {},
         {}},
        {{QStringLiteral("--language"), QStringLiteral("english"), QStringLiteral("--wrap"),
          QStringLiteral("100"), QStringLiteral("--lines"), QStringLiteral("2"),
          QStringLiteral("--fail-on"), QStringLiteral("overflow")},
         1,
         {{0xBB, master + QStringLiteral("text\\english\\game\\misc.msg")}},
         {},
         {master + QStringLiteral("text\\english\\game\\misc.msg")}},
        {{QStringLiteral("--language"), QStringLiteral("english"), QStringLiteral("--wrap"),
          QStringLiteral("100"), QStringLiteral("--lines"), QStringLiteral("2"),
          QStringLiteral("--fallout"), QStringLiteral("1"), QStringLiteral("--fail-on"),
          QStringLiteral("missing")},
         1,
         {{0xBB, master + QStringLiteral("text\\english\\game\\misc.msg")}},
         {},
         {master + QStringLiteral("text\\english\\game\\misc.msg")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Options.join(QLatin1Char(' ')).toStdString());
        const TRun run =
            RunTool(QStringList{QStringLiteral("scan"), QStringLiteral("--json"),
                                QStringLiteral("--encoding"), QStringLiteral("cp1251"),
                                QStringLiteral("--game"), game, QStringLiteral("font3.aaf")} +
                    c.Options);
        EXPECT_EQ(run.Status, c.Status) << run.Err.toStdString();
        // Parsed here and not through runJson, which expects status 0, while some rows end with 1
        // or 5.
        const QJsonObject o = QJsonDocument::fromJson(run.Out.toUtf8()).object();
        std::map<int, QString> missing;
        for (const QJsonValue v : o.value(QStringLiteral("missing")).toArray())
            missing[v[QStringLiteral("code")].toInt()] = v[QStringLiteral("file")].toString();
        EXPECT_EQ(missing, c.Missing) << run.Out.toStdString();
        QStringList skipped, overflow;
        for (const QJsonValue v : o.value(QStringLiteral("skipped")).toArray())
            skipped << v[QStringLiteral("file")].toString();
        for (const QJsonValue v : o.value(QStringLiteral("overflow")).toArray())
            overflow << v[QStringLiteral("file")].toString();
        EXPECT_EQ(skipped, c.Skipped) << run.Out.toStdString();
        EXPECT_EQ(overflow, c.Overflow) << run.Out.toStdString();
    }
    // The plain report names the copy in the archive too.
    const TRun text = RunTool(
        {QStringLiteral("scan"), QStringLiteral("--game"), game, QStringLiteral("--language"),
         QStringLiteral("english"), QStringLiteral("--wrap"), QStringLiteral("100"),
         QStringLiteral("--lines"), QStringLiteral("2"), QStringLiteral("font3.aaf")});
    EXPECT_EQ(text.Status, 0) << text.Err.toStdString();
    EXPECT_TRUE(text.Out.contains(master + QStringLiteral("text\\english\\game\\misc.msg line 2, "
                                                          "message 2, wrap 100 general:")))
        << text.Out.toStdString();
    // Files, --lint and the rest of the file checks do not go with --game.
    for (const QStringList &more :
         {QStringList{dir.path()}, QStringList{QStringLiteral("--lint")}}) {
        const TRun bad = RunTool(QStringList{QStringLiteral("scan"), QStringLiteral("--game"), game,
                                             QStringLiteral("font3.aaf")} +
                                 more);
        EXPECT_EQ(bad.Status, 2) << bad.Err.toStdString();
    }
}

// A font whose only glyph is a dot at `letter`'s code.
TBytes letterFont(char letter)
{
    auto font = NewFont();
    // A single # draws one pixel, enough for coverage to count the letter as present.
    Draw(*font, uint8_t(letter), {"#"});
    return SerializeFont(*font);
}

// An install whose fonts lie in archives and the patch folder: each copy
// draws its own letter, so a column of coverage's table tells which was read.
void buildCoverage(const QString &dir)
{
    const auto at = [&](const char *name) { return QDir(dir).filePath(QString::fromUtf8(name)); };
    writeText(at("fallout2.cfg"), "[system]\r\nlanguage=english\r\nmaster_dat=master.dat\r\n"
                                  "master_patches=data\r\n");
    PutFile(at("master.dat"), Dat2Bytes({{"font0.aaf", letterFont('A')},
                                         {"font1.aaf", letterFont('B')},
                                         {"fonts\\ukrainian\\font2.aaf", letterFont('C')},
                                         {"text\\ukrainian\\font3.aaf", letterFont('C')},
                                         {"font4.aaf", Bytes("AAFF\x01")},
                                         {"font0.fon", FonExampleBytes()}}));
    PutFile(at("patch000.dat"), Dat2Bytes({{"FONT5.AAF", letterFont('E')}}));
    PutFile(at("data/Font1.aaf"), letterFont('D'));
    PutFile(at("data/fonts/ukrainian/font0.aaf"), GzipPack(letterFont('E')));
}

// coverage --game DIR reads the copy of each font the engine loads, through
// its archives and patch folder, for each language asked; a copy inside an
// archive is named ARCHIVE:NAME. A folder of loose files is read as one
// unless --engine is given.
TEST(GameReading, CoverageReadsTheFontsTheEngineLoads)
{
    QTemporaryDir dir;
    const QString game = dir.filePath(QStringLiteral("game")),
                  loose = dir.filePath(QStringLiteral("loose"));
    buildCoverage(game);
    PutFile(loose + QStringLiteral("/font0.aaf"), letterFont('A'));
    PutFile(loose + QStringLiteral("/text/ukrainian/font0.aaf"), letterFont('B'));
    // In the first row font0.aaf draws A, data/Font1.aaf hides B and draws D, FONT5.AAF draws E
    // and font0.fon draws A, giving ADEA. The cut-short font4.aaf gets no column, only a warning.
    // With sfall and uk the language fonts come in, E for font0.aaf and C for font2.aaf, giving
    // EDCEA.
    const struct
    {
        QString Game;
        QStringList Options;
        QString Engine;    // empty: read as a folder of loose files
        QStringList Fonts; // as named in the report
        QString Drawn;     // the letter each font read draws, '-' for none of A to E
        QString Warning;   // one of the warnings, when not empty
    } cases[] = {
        {game,
         {QStringLiteral("--language"), QStringLiteral("en")},
         QStringLiteral("vanilla"),
         {QStringLiteral("master.dat:font0.aaf"), QStringLiteral("data/Font1.aaf"),
          QStringLiteral("patch000.dat:FONT5.AAF"), QStringLiteral("master.dat:font0.fon")},
         QStringLiteral("ADEA"),
         QStringLiteral("master.dat:font4.aaf skipped: %1/master.dat:font4.aaf").arg(game)},
        {game,
         {QStringLiteral("--language"), QStringLiteral("uk"), QStringLiteral("--engine"),
          QStringLiteral("sfall")},
         QStringLiteral("sfall"),
         {QStringLiteral("data/fonts/ukrainian/font0.aaf"), QStringLiteral("data/Font1.aaf"),
          QStringLiteral("master.dat:fonts\\ukrainian\\font2.aaf"),
          QStringLiteral("patch000.dat:FONT5.AAF"), QStringLiteral("master.dat:font0.fon")},
         QStringLiteral("EDCEA"),
         QStringLiteral("%1/data/Font1.aaf: its letter case differs from the engine's font1.aaf")
             .arg(game)},
        // Two languages: the copies each loads, every copy once.
        {game,
         {QStringLiteral("--language"), QStringLiteral("uk,en"), QStringLiteral("--engine"),
          QStringLiteral("sfall")},
         QStringLiteral("sfall"),
         {QStringLiteral("data/fonts/ukrainian/font0.aaf"), QStringLiteral("master.dat:font0.aaf"),
          QStringLiteral("data/Font1.aaf"),
          QStringLiteral("master.dat:fonts\\ukrainian\\font2.aaf"),
          QStringLiteral("patch000.dat:FONT5.AAF"), QStringLiteral("master.dat:font0.fon")},
         QStringLiteral("EADCEA"),
         {}},
        {game,
         {QStringLiteral("--language"), QStringLiteral("uk"), QStringLiteral("--engine"),
          QStringLiteral("ce")},
         QStringLiteral("ce"),
         {QStringLiteral("master.dat:font0.aaf"), QStringLiteral("data/Font1.aaf"),
          QStringLiteral("patch000.dat:FONT5.AAF"), QStringLiteral("master.dat:font0.fon")},
         QStringLiteral("ADEA"),
         QStringLiteral("%1/master.dat:text\\ukrainian\\font3.aaf is not used: this engine looks "
                        "for text/ukrainian/font3.aaf")
             .arg(game)},
        {loose,
         {QStringLiteral("--language"), QStringLiteral("uk")},
         {},
         {QStringLiteral("font0.aaf"), QStringLiteral("text/ukrainian/font0.aaf")},
         QStringLiteral("AB"),
         {}},
        {loose,
         {QStringLiteral("--language"), QStringLiteral("uk"), QStringLiteral("--engine"),
          QStringLiteral("vanilla")},
         QStringLiteral("vanilla"),
         {QStringLiteral("font0.aaf")},
         QStringLiteral("A"),
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Options.join(QLatin1Char(' ')).toStdString());
        // --extra adds the five marker letters to the table, since the alphabet of a language such
        // as Ukrainian does not hold them.
        const QStringList args =
            QStringList{QStringLiteral("coverage"), QStringLiteral("--game"), c.Game,
                        QStringLiteral("--extra"), QStringLiteral("ABCDE")} +
            c.Options;
        const QJsonObject o = runJson(args + QStringList{QStringLiteral("--json")});
        EXPECT_EQ(o.value(QStringLiteral("engine")).toString(), c.Engine);
        QStringList fonts;
        for (const QJsonValue f : o.value(QStringLiteral("fonts")).toArray())
            fonts << f.toString();
        EXPECT_EQ(fonts, c.Fonts);
        // Starts with one dash for each font; a dash that remains means that the font draws none
        // of the five letters.
        QString drawn(fonts.size(), QLatin1Char('-'));
        // Only the first language's letters are read, also in the row that asks for two.
        for (const QJsonValue l : o.value(QStringLiteral("languages"))
                                      .toArray()[0][QStringLiteral("letters")]
                                      .toArray()) {
            const QString letter = l[QStringLiteral("letter")].toString();
            // Letters of the language itself are passed over; only the markers tell the copies
            // apart.
            if (!QStringLiteral("ABCDE").contains(letter))
                continue;
            const QJsonArray states = l[QStringLiteral("fonts")].toArray();
            // The second bound keeps a report with more states than fonts from writing past the
            // string.
            for (qsizetype i = 0; i < states.size() && i < drawn.size(); ++i)
                if (states[i].toString() == QStringLiteral("present"))
                    drawn[i] = letter[0];
        }
        EXPECT_EQ(drawn, c.Drawn);
        if (!c.Warning.isEmpty()) {
            QStringList warnings;
            for (const QJsonValue w : o.value(QStringLiteral("warnings")).toArray())
                warnings << w.toString();
            EXPECT_FALSE(warnings.filter(c.Warning).isEmpty())
                << warnings.join(QLatin1Char('\n')).toStdString();
        }
        // The plain report names the copies the same way.
        const TRun text = RunTool(args);
        ASSERT_EQ(text.Status, 0) << text.Err.toStdString();
        const QStringList lines = text.Out.split(QLatin1Char('\n'));
        // The install has neither ddraw.ini, ce.dat nor fallout.cfg: a guess says vanilla.
        const QString guessed = c.Options.contains(QStringLiteral("--engine"))
                                    ? QString()
                                    : QStringLiteral(" (guessed: no ddraw.ini, ce.dat or "
                                                     "fallout.cfg)");
        // A folder read as loose files has no engine to name, so its line is shorter. The reason
        // for the guess is expected only when an engine is named and --engine was left out.
        EXPECT_EQ(lines.value(0), c.Engine.isEmpty()
                                      ? QStringLiteral("fonts in %1:").arg(c.Game)
                                      : QStringLiteral("fonts in %1, as the %2 engine loads "
                                                       "them%3:")
                                            .arg(c.Game, c.Engine, guessed));
        for (qsizetype i = 0; i < c.Fonts.size(); ++i)
            EXPECT_EQ(lines.value(i + 1), QStringLiteral("  %1 %2").arg(i + 1, 2).arg(c.Fonts[i]));
    }
    // A font the engine finds nowhere, and --engine without --game.
    const TRun none =
        RunTool({QStringLiteral("coverage"), QStringLiteral("--game"),
                 dir.filePath(QStringLiteral("empty")), QStringLiteral("--engine"),
                 QStringLiteral("fo1"), QStringLiteral("--language"), QStringLiteral("en")});
    // The folder does not exist yet. It is made just below, and the second run gets the same
    // status 3 for a folder without fonts. Only that run's message is checked, as it names engine,
    // folder and language.
    EXPECT_EQ(none.Status, 3) << none.Err.toStdString();
    QDir().mkpath(dir.filePath(QStringLiteral("empty")));
    const TRun nothing =
        RunTool({QStringLiteral("coverage"), QStringLiteral("--game"),
                 dir.filePath(QStringLiteral("empty")), QStringLiteral("--engine"),
                 QStringLiteral("fo1"), QStringLiteral("--language"), QStringLiteral("en")});
    EXPECT_EQ(nothing.Status, 3);
    EXPECT_TRUE(nothing.Err.contains(QStringLiteral("the fo1 engine finds no fontN.aaf or "
                                                    "fontN.fon in %1 (language english)")
                                         .arg(dir.filePath(QStringLiteral("empty")))))
        << nothing.Err.toStdString();
    const TRun stray = RunTool({QStringLiteral("coverage"), QStringLiteral("--engine"),
                                QStringLiteral("ce"), QStringLiteral("--language"),
                                QStringLiteral("en"), loose + QStringLiteral("/font0.aaf")});
    // --engine is refused when a font file is named directly, since there is no game folder for it
    // to act on.
    EXPECT_EQ(stray.Status, 2);
    EXPECT_TRUE(stray.Err.contains(QStringLiteral("--engine goes with --game DIR")))
        << stray.Err.toStdString();
}

} // namespace
