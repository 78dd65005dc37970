// aaftool scan's checks of a translation as a user runs them: the defects the
// game's message reader trips on, the messages missing against a reference
// tree, and the .msg files written from .po files through the typographic map.
#include "../core/Fixtures.h"
#include "font/model/AafFile.h"
#include "ToolRun.h"

#include <string>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds small message trees in a temporary folder, runs the scan command on them and compares its
// exit status, plain report, JSON and written files with exact expectations. SetUp must save the
// font first, because scan puts its path into each command ahead of the encoding and the test's
// own arguments. Tests create their input with write, which returns the full path that the reports
// are expected to repeat, and json turns a run's Out into an object. GoogleTest makes a new
// fixture for each test, so no test sees another's files. The expected statuses are 0 for a
// completed run, 1 when a class named after --fail-on has findings, and 2 for wrong usage.
class CheckTool : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString font;
    void SetUp() override
    {
        font = dir.filePath(QStringLiteral("font.aaf"));
        // A fatal assertion here keeps the test body from running, so a font that can't be saved
        // shows up as itself and not as a row of failed scans.
        ASSERT_TRUE(SaveFont(font, *ExampleFont()));
    }
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    QString write(const char *name, const std::string &bytes)
    {
        const QString file = path(name);
        // Names such as "russian/DIALOG/abc.msg" carry folders that don't exist yet, so the parent
        // is created before the file is written.
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The bytes are copied by the string's length, not up to a terminator, so a zero byte
        // inside the content reaches the file.
        WriteFile(file, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return file;
    }
    TRun scan(const QStringList &more, const char *encoding = "cp1251")
    {
        return RunTool(QStringList{QStringLiteral("scan"), font, QStringLiteral("--encoding"),
                                   QString::fromLatin1(encoding)} +
                       more);
    }
    static QJsonObject json(const TRun &run)
    {
        // Output that isn't a JSON object gives an empty object here, and a key that is absent
        // then reads as an empty array. A check for size 0 therefore says less than one for a
        // positive size.
        return QJsonDocument::fromJson(run.Out.toUtf8()).object();
    }
};

// One row of the defect table. Kind serves twice, as the name of the file written and as the
// "kind" expected in the JSON; Line counts from 1.
struct TDefect
{
    const char *Kind;
    // A std::string and not a char pointer, since one row holds a zero byte and two are built by
    // repeating a letter.
    std::string File;
    int Line;
};

} // namespace

// One small file per defect, each seen in the plain report, in the JSON and
// by --fail-on lint; a clean file reports nothing and passes.
TEST_F(CheckTool, EachDefectInEveryReport)
{
    const TDefect defects[] = {
        {"duplicate", "{1}{}{a}\n{1}{}{b}\n", 2},
        {"stray-brace", "{1}{}{a}}\n", 1},
        {"brace-in-field", "{1}{}{a {b}\n", 1},
        {"unclosed", "{1}{}{a}\n{2}{}{b\n", 2},
        {"field-count", "{1}{}{a}\n{2}{b}\n", 2},
        {"outside-braces", "{1}{}{a}\nloose words\n", 2},
        {"not-a-number", "{1}{}{a}\n{x2}{}{b}\n", 2},
        {"out-of-range", "{1}{}{a}\n{" + std::string(100, '9') + "}{}{b}\n", 2},
        {"lone-sign", "{1}{}{a}\n{-}{}{b}\n", 2},
        {"field-too-long", "{1}{}{" + std::string(1030, 'a') + "}\n", 1},
        {"over-899", "{1}{}{" + std::string(950, 'a') + "}\n", 1},
        {"line-end", "{1}{}{a\rb}\n", 1},
        {"zero-byte", std::string("{1}{}{a\0b}\n", 11), 1},
    };
    for (const TDefect &d : defects) {
        const QString file = write((std::string("lint/") + d.Kind + ".msg").c_str(), d.File);
        const TRun plain = scan({QStringLiteral("--lint"), file});
        const QString where = QStringLiteral("%1 line %2").arg(file).arg(d.Line);
        EXPECT_TRUE(plain.Out.contains(QStringLiteral("defects the game's reader trips on: 1\n")))
            << d.Kind << ": " << plain.Out.toStdString();
        EXPECT_TRUE(plain.Out.contains(QStringLiteral("  ") + where)) << d.Kind;

        const TRun js = scan({QStringLiteral("--lint"), QStringLiteral("--json"), file});
        const QJsonArray lint = json(js).value(QStringLiteral("lint")).toArray();
        ASSERT_EQ(lint.size(), 1) << d.Kind << js.Out.toStdString();
        EXPECT_EQ(lint[0].toObject().value(QStringLiteral("kind")).toString(),
                  QString::fromLatin1(d.Kind));
        EXPECT_EQ(lint[0].toObject().value(QStringLiteral("line")).toInt(), d.Line) << d.Kind;

        EXPECT_EQ(scan({QStringLiteral("--lint"), QStringLiteral("--fail-on"),
                        QStringLiteral("lint"), file})
                      .Status,
                  1)
            << d.Kind;
    }
    // The game reads past a number out of range and a lone sign: so does the scan.
    for (const char *kind : {"out-of-range", "lone-sign"}) {
        const TRun run =
            scan({QStringLiteral("--lint"), path((std::string("lint/") + kind + ".msg").c_str())});
        EXPECT_EQ(run.Status, 0) << kind << ": " << run.Out.toStdString();
        EXPECT_TRUE(run.Out.startsWith(QStringLiteral("files scanned: 1, messages: 2\n"))) << kind;
        EXPECT_FALSE(run.Out.contains(QStringLiteral("skipped"))) << kind;
    }
    const QString clean = write("clean/ok.msg", "# comment\n{1}{}{One}\n{2}{s}{Two\nlines}\n");
    const TRun plain = scan({QStringLiteral("--lint"), clean});
    EXPECT_EQ(plain.Status, 0);
    EXPECT_TRUE(plain.Out.contains(QStringLiteral("defects the game's reader trips on: 0\n")));
    EXPECT_EQ(json(scan({QStringLiteral("--lint"), QStringLiteral("--json"), clean}))
                  .value(QStringLiteral("lint"))
                  .toArray()
                  .size(),
              0);
    EXPECT_EQ(
        scan({QStringLiteral("--lint"), QStringLiteral("--fail-on"), QStringLiteral("lint"), clean})
            .Status,
        0);
}

// A reference tree and a translation in other letter cases: each missing,
// extra and female-variant difference is listed once, and a file one side
// lacks is named.
TEST_F(CheckTool, TranslationAgainstReference)
{
    write("english/dialog/Abc.msg", "{100}{}{Hello.}\n{101}{}{Bye.}\n{102}{}{Third.}\n");
    write("english/game/misc.msg", "{1}{}{One}\n");
    write("english/game/gone.msg", "{1}{}{Gone}\n");
    // Against the reference's 100, 101 and 102 this file lacks 101 and adds 103. Both the folder
    // and the file name differ in case from "dialog/Abc.msg", so the two pair up only if case is
    // ignored.
    const QString abc = write("russian/DIALOG/abc.msg", "{100}{}{A}\n{102}{}{C}\n{103}{}{D}\n");
    write("russian/game/misc.msg", "{1}{}{Odin}\n");
    // The female file is measured against the translation's own dialog/abc.msg, not the reference.
    // That file has 100, 102 and 103, so 102 is missing here and 104 is extra. 101 and 103 are not
    // listed again for it, and the file itself isn't counted among those the reference lacks.
    const QString female =
        write("russian/dialog_female/abc.msg", "{100}{}{A}\n{103}{}{D}\n{104}{}{E}\n");
    const QString own = write("russian/game/own.msg", "{1}{}{Own}\n");

    const QStringList args{path("russian"), QStringLiteral("--against"), path("english")};
    const TRun plain = scan(args);
    // Differences alone leave the status at 0; the loop further down shows that --fail-on turns
    // them into 1.
    EXPECT_EQ(plain.Status, 0) << plain.Err.toStdString();
    EXPECT_TRUE(plain.Out.contains(
        QStringLiteral("messages the translation lacks: 2\n  %1: message 101 (%2 line 2)\n"
                       "  %3: message 102 (%1 line 2)\n")
            .arg(abc, path("english/dialog/Abc.msg"), female)))
        << plain.Out.toStdString();
    // Here the line belongs to the file with the surplus message, and the parentheses name the
    // file it was compared with.
    EXPECT_TRUE(plain.Out.contains(QStringLiteral("messages the reference lacks: 2\n"
                                                  "  %1 line 3: message 103 (not in %2)\n"
                                                  "  %3 line 3: message 104 (not in %1)\n")
                                       .arg(abc, path("english/dialog/Abc.msg"), female)))
        << plain.Out.toStdString();
    EXPECT_TRUE(
        plain.Out.contains(QStringLiteral("reference files the translation lacks: 1\n  %1\n")
                               .arg(path("english/game/gone.msg"))));
    EXPECT_TRUE(
        plain.Out.contains(QStringLiteral("files the reference lacks: 1\n  %1\n").arg(own)));

    const QJsonObject against = json(scan(args + QStringList{QStringLiteral("--json")}))
                                    .value(QStringLiteral("against"))
                                    .toObject();
    EXPECT_EQ(against.value(QStringLiteral("missing")).toArray().size(), 2);
    EXPECT_EQ(against.value(QStringLiteral("extra")).toArray().size(), 2);
    const QJsonObject first = against.value(QStringLiteral("missing")).toArray()[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("message")).toInt(), 101);
    EXPECT_EQ(first.value(QStringLiteral("file")).toString(), abc);
    EXPECT_EQ(against.value(QStringLiteral("files_missing")).toArray().size(), 1);
    EXPECT_EQ(against.value(QStringLiteral("files_extra")).toArray().size(), 1);

    // Each class is tried alone, so one of them can't hide that the other has no effect on the
    // status.
    for (const char *cls : {"missing-messages", "extra"})
        EXPECT_EQ(
            scan(args + QStringList{QStringLiteral("--fail-on"), QString::fromLatin1(cls)}).Status,
            1)
            << cls;
    // A complete translation passes.
    write("one/misc.msg", "{1}{}{One}\n");
    // A single file is scanned against a folder, and --fail-on takes several classes separated by
    // commas. Both sides have just message 1; that their texts differ, "Odin" and "One", counts as
    // neither missing nor extra.
    const QStringList complete{path("russian/game/misc.msg"), QStringLiteral("--against"),
                               path("one"), QStringLiteral("--fail-on"),
                               QStringLiteral("missing-messages,extra")};
    EXPECT_EQ(scan(complete).Status, 0);
}

// A .po with the usual typographic characters written as .msg files in
// cp1251 (which has dashes, quotes and the ellipsis) and cp866 (which has
// none), byte for byte; what neither has is listed, never a silent '?'.
TEST_F(CheckTool, PoWrittenThroughTheMap)
{
    write("po/dialog/abc.po",
          "msgid \"\"\n"
          "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
          "\n"
          "msgctxt \"100\"\n"
          "msgid \"Hello\"\n"
          "msgstr \"\xE2\x80\x9C\xD0\x94\xD0\xB0\xE2\x80\x9D \xE2\x80\x94 \xE2\x80\xA6\xC2\xA0!\"\n"
          "\n"
          "msgctxt \"101\"\n"
          "msgid \"Price\"\n"
          "msgstr \"5 \xE2\x82\xAC \xE2\x80\x91 \xE2\x84\x96\"\n");
    struct TCase
    {
        const char *Encoding;
        std::string Msg;
        int Lost;
    };
    const TCase cases[] = {
        {"cp1251",
         "\n\n\n\n\n{100}{}{\x93\xC4\xE0\x94 \x97 \x85\xA0!}\n\n\n\n{101}{}{5 \x88 - \xB9}", 0},
        {"cp866", "\n\n\n\n\n{100}{}{\"\x84\xA0\" - ...\xFF!}\n\n\n\n{101}{}{5 ? - \xFC}", 1},
    };
    for (const TCase &c : cases) {
        const QString out = path((std::string("out-") + c.Encoding).c_str());
        const TRun run =
            scan({path("po"), QStringLiteral("--write-msg"), out, QStringLiteral("--json"),
                  QStringLiteral("--fail-on"), QStringLiteral("lossy")},
                 c.Encoding);
        EXPECT_EQ(run.Status, c.Lost ? 1 : 0) << c.Encoding << run.Err.toStdString();
        const std::vector<uint8_t> written = ReadFile(out + QStringLiteral("/dialog/abc.msg"));
        EXPECT_EQ(std::string(written.begin(), written.end()), c.Msg) << c.Encoding;
        const QJsonObject o = json(run);
        const QJsonArray lossy = o.value(QStringLiteral("lossy")).toArray();
        ASSERT_EQ(lossy.size(), c.Lost) << c.Encoding;
        if (c.Lost)
            EXPECT_TRUE(lossy[0]
                            .toObject()
                            .value(QStringLiteral("reason"))
                            .toString()
                            .contains(QString::fromUtf8("€")));
        EXPECT_EQ(o.value(QStringLiteral("written")).toArray().size(), 1);
        EXPECT_FALSE(o.value(QStringLiteral("mapped")).toArray().isEmpty());
    }
    // A pair of the user's wins over the built-in table; a bad pair is wrong usage.
    const QString out = path("out-user");
    const TRun run = scan({path("po"), QStringLiteral("--write-msg"), out, QStringLiteral("--map"),
                           QString::fromUtf8("U+20AC=EUR,\xE2\x80\x94=--")},
                          "cp866");
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    const std::vector<uint8_t> written = ReadFile(out + QStringLiteral("/dialog/abc.msg"));
    EXPECT_NE(std::string(written.begin(), written.end()).find("{5 EUR - \xFC}"),
              std::string::npos);
    EXPECT_NE(std::string(written.begin(), written.end()).find("\" -- ..."), std::string::npos);
    EXPECT_TRUE(run.Out.contains(QStringLiteral("characters the conversion loses: 0\n")));
    EXPECT_EQ(scan({path("po"), QStringLiteral("--map"), QStringLiteral("ab=c")}).Status, 2);
}

// A .msg file written in UTF-8 is converted as a .po is: mapped, written, and
// each lost character named with its message.
TEST_F(CheckTool, Utf8MessageFileWrittenThroughTheMap)
{
    write("utf8/game/misc.msg", "{1}{}{Plain}\n{2}{}{\xE2\x80\x9C\xD0\x94\xD0\xB0\xE2\x80\x9D "
                                "\xE2\x82\xAC}\n");
    const QString out = path("out-utf8");
    // Nothing tells the tool that the input is UTF-8; cp866 is the encoding to write. Without
    // --fail-on the lost euro sign leaves the status at 0.
    const TRun run =
        scan({path("utf8"), QStringLiteral("--write-msg"), out, QStringLiteral("--json")}, "cp866");
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    const std::vector<uint8_t> written = ReadFile(out + QStringLiteral("/game/misc.msg"));
    // Message 1 has nothing to replace and comes through unchanged, and the line feeds stay where
    // they were.
    EXPECT_EQ(std::string(written.begin(), written.end()),
              std::string("{1}{}{Plain}\n{2}{}{\"\x84\xA0\" ?}\n"));
    const QJsonArray lossy = json(run).value(QStringLiteral("lossy")).toArray();
    ASSERT_EQ(lossy.size(), 1);
    EXPECT_EQ(lossy[0].toObject().value(QStringLiteral("line")).toInt(), 2);
    EXPECT_TRUE(lossy[0]
                    .toObject()
                    .value(QStringLiteral("reason"))
                    .toString()
                    .contains(QStringLiteral("first in message 2")));
}

// The no-break space stays one where the code page has one, and the report
// says when the font's glyph there has no width: the game would draw nothing.
TEST_F(CheckTool, NoBreakSpaceKeptAndItsGlyphJudged)
{
    write("nbsp/dialog/x.po", "msgctxt \"1\"\nmsgid \"x\"\nmsgstr \"A\xC2\xA0"
                              "A\"\n");
    const struct
    {
        const char *Encoding;
        int Code, Width;
        bool Listed;
    } cases[] = {
        {"cp1251", 160, 0, true},
        {"cp1251", 160, 3, false},
        {"cp866", 255, 0, true},
        {"cp866", 255, 3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Encoding) + " width " + std::to_string(c.Width));
        auto f = ExampleFont();
        f->Widths[c.Code] = uint8_t(c.Width);
        ASSERT_TRUE(SaveFont(font, *f));
        const QString out = path((std::string("nbsp-out-") + c.Encoding).c_str());
        const TRun run = scan({path("nbsp"), QStringLiteral("--write-msg"), out}, c.Encoding);
        EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
        const std::vector<uint8_t> written = ReadFile(out + QStringLiteral("/dialog/x.msg"));
        EXPECT_EQ(std::string(written.begin(), written.end()),
                  std::string("\n\n{1}{}{A") + char(c.Code) + "A}");
        EXPECT_FALSE(run.Out.contains(QStringLiteral("U+00A0) to"))) << run.Out.toStdString();
        const QString line = QStringLiteral("  code %1 U+00A0 (the no-break space has no width: "
                                            "the game draws nothing there): 1 time")
                                 .arg(c.Code);
        EXPECT_EQ(run.Out.contains(line), c.Listed) << run.Out.toStdString();
        EXPECT_EQ(run.Out.contains(QStringLiteral("  code %1 ").arg(c.Code)), c.Listed);
    }
}

// A translator's round trip over a .po file with a stray brace in one entry
// and one that is no text at all: every defect shows in one run. The brace
// leaves its entry out and the rest of the file is linted, compared and
// written; the unreadable file is named as such, not as one the translation
// lacks, and nothing of it is counted as mapped.
TEST_F(CheckTool, ADefectLeavesOutItsEntryNotTheFile)
{
    write("english/dialog/abc.msg", "{100}{}{Hello.}\n{101}{}{Bye.}\n{102}{}{Third.}\n");
    write("english/dialog/gone.msg", "{1}{}{Gone}\n");
    // U+2009 (a thin space, which cp1251 lacks) is mapped to a space.
    const QString abc = write("russian/dialog/abc.po", "msgctxt \"100\"\n"
                                                       "msgid \"Hello.\"\n"
                                                       "msgstr \"\xD0\x9F\xD1\x80}\xD0\xB8\"\n"
                                                       "\n"
                                                       "msgctxt \"101\"\n"
                                                       "msgid \"Bye.\"\n"
                                                       "msgstr \"\xD0\x9F\xE2\x80\x89\xD0\xB0\"\n"
                                                       "\n"
                                                       "msgctxt \"101\"\n"
                                                       "msgid \"Bye again.\"\n"
                                                       "msgstr \"\xD0\xA1\xD0\xBD\"\n");
    const QString gone =
        write("russian/dialog/gone.po", std::string("msgctxt \"1\"\nmsgid \"x\"\n"
                                                    "msgstr \"a\xE2\x80\x89\xE2\x80\x89z\"\n\n"
                                                    "msgid \"y\"\nmsgstr \"") +
                                            '\0' + "\"\n");
    const QString out = path("written");
    const QStringList args{
        path("russian"), QStringLiteral("--lint"),      QStringLiteral("--against"),
        path("english"), QStringLiteral("--write-msg"), out};
    const TRun run = scan(args + QStringList{QStringLiteral("--json")});
    EXPECT_EQ(run.Status, 5) << run.Err.toStdString();
    const QJsonObject o = json(run);

    const QJsonArray lint = o.value(QStringLiteral("lint")).toArray();
    ASSERT_EQ(lint.size(), 1) << run.Out.toStdString();
    EXPECT_EQ(lint[0].toObject().value(QStringLiteral("kind")).toString(),
              QStringLiteral("duplicate"));
    EXPECT_EQ(lint[0].toObject().value(QStringLiteral("line")).toInt(), 11);

    const QJsonObject against = o.value(QStringLiteral("against")).toObject();
    const QJsonArray missing = against.value(QStringLiteral("missing")).toArray();
    ASSERT_EQ(missing.size(), 2) << run.Out.toStdString();
    EXPECT_EQ(missing[0].toObject().value(QStringLiteral("message")).toInt(), 100);
    EXPECT_EQ(missing[1].toObject().value(QStringLiteral("message")).toInt(), 102);
    EXPECT_TRUE(against.value(QStringLiteral("files_missing")).toArray().isEmpty())
        << run.Out.toStdString();

    const QJsonArray skipped = o.value(QStringLiteral("skipped")).toArray();
    ASSERT_EQ(skipped.size(), 2) << run.Out.toStdString();
    EXPECT_EQ(skipped[0].toObject().value(QStringLiteral("file")).toString(), abc);
    EXPECT_EQ(skipped[0].toObject().value(QStringLiteral("line")).toInt(), 3);
    EXPECT_TRUE(skipped[0]
                    .toObject()
                    .value(QStringLiteral("reason"))
                    .toString()
                    .endsWith(QStringLiteral("closing brace '}' in a msgstr, which would end the "
                                             "text in a message file: the entry is left out")));
    EXPECT_EQ(skipped[1].toObject().value(QStringLiteral("file")).toString(), gone);
    EXPECT_TRUE(skipped[1]
                    .toObject()
                    .value(QStringLiteral("reason"))
                    .toString()
                    .contains(QStringLiteral("binary")));

    const QJsonArray mapped = o.value(QStringLiteral("mapped")).toArray();
    ASSERT_EQ(mapped.size(), 1) << run.Out.toStdString();
    EXPECT_EQ(mapped[0].toObject().value(QStringLiteral("count")).toInt(), 1);

    const QJsonArray written = o.value(QStringLiteral("written")).toArray();
    ASSERT_EQ(written.size(), 1);
    const std::vector<uint8_t> bytes = ReadFile(out + QStringLiteral("/dialog/abc.msg"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "\n\n\n\n\n\n{101}{}{\xCF \xE0}\n\n\n\n{101}{}{\xD1\xED}");
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/dialog/gone.msg")));

    // The scan reads the rest of the .po too.
    const TRun plain = scan(args);
    EXPECT_TRUE(plain.Out.startsWith(QStringLiteral("files scanned: 1, messages: 2\n")))
        << plain.Out.toStdString();
    EXPECT_FALSE(plain.Out.contains(QStringLiteral("reference files the translation lacks")));
}

// --write-msg refuses, before it reads or writes anything, an output that
// would replace a file the scan reads and two inputs that would go to one
// output; each file written is listed once.
TEST_F(CheckTool, WrittenFilesNeverReplaceInputsOrEachOther)
{
    const std::string utf8 = "{1}{}{\xD0\x94\xD0\xB0 \xE2\x82\xAC}\n"; // Да €
    const std::string cp1251 = "{1}{}{\xC4\xE0}\n";
    const std::string po = "msgctxt \"1\"\nmsgid \"x\"\nmsgstr \"\xD0\x94\"\n";
    write("same/game/misc.msg", utf8);
    write("side/dialog/x.po", po);
    write("side/dialog/x.msg", cp1251);
    write("a/dialog/x.msg", utf8);
    write("b/dialog/x.msg", utf8);
    write("c/dialog/x.po", po);
    write("d/DIALOG/X.PO", po);
    write("ru/dialog/abc.po", po);
    write("en/dialog/abc.msg", cp1251);
    write("plain/dialog/x.msg", cp1251);
    const struct
    {
        const char *Name;
        QStringList Args;
        QStringList Named; // in the refusal
    } refused[] = {
        {"onto the folder scanned",
         {path("same"), QStringLiteral("--write-msg"), path("same")},
         {path("same/game/misc.msg")}},
        {"a .po onto the .msg beside it",
         {path("side"), QStringLiteral("--write-msg"), path("side")},
         {path("side/dialog/x.msg")}},
        {"two folders to one output",
         {path("a"), path("b"), QStringLiteral("--write-msg"), path("out1")},
         {path("a/dialog/x.msg"), path("b/dialog/x.msg")}},
        {"names apart only in letter case",
         {path("c"), path("d"), QStringLiteral("--write-msg"), path("out2")},
         {path("c/dialog/x.po"), path("d/DIALOG/X.PO")}},
        {"onto the reference",
         {path("ru"), QStringLiteral("--against"), path("en"), QStringLiteral("--write-msg"),
          path("en")},
         {path("en/dialog/abc.msg")}},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.Name);
        const TRun run = scan(c.Args);
        EXPECT_EQ(run.Status, 2) << run.Out.toStdString();
        EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
        for (const QString &name : c.Named)
            EXPECT_TRUE(run.Err.contains(name)) << run.Err.toStdString();
    }
    // Nothing was written or replaced.
    const auto bytes = [this](const char *name) {
        const std::vector<uint8_t> b = ReadFile(path(name));
        return std::string(b.begin(), b.end());
    };
    EXPECT_EQ(bytes("same/game/misc.msg"), utf8);
    EXPECT_EQ(bytes("side/dialog/x.msg"), cp1251);
    EXPECT_EQ(bytes("en/dialog/abc.msg"), cp1251);
    EXPECT_FALSE(QFileInfo::exists(path("out1")));
    EXPECT_FALSE(QFileInfo::exists(path("out2")));

    // A .msg in the code page is not converted: beside a UTF-8 one of the same
    // path it takes no output, and the one written is listed once.
    const TRun run = scan({path("plain"), path("a"), QStringLiteral("--write-msg"), path("out3")});
    EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
    EXPECT_TRUE(
        run.Out.contains(QStringLiteral("message files written: 1\n  %1\n")
                             .arg(QDir(path("out3")).filePath(QStringLiteral("dialog/x.msg")))))
        << run.Out.toStdString();
    EXPECT_EQ(bytes("out3/dialog/x.msg"), "{1}{}{\xC4\xE0 \x88}\n");
}
