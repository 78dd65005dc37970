// aaftool scan: the codes the game's texts use that a font leaves blank, and
// the texts too wide for a place.
#include "font/text/Coverage.h"
#include "font/messages/MessageCheck.h"
#include "font/messages/MessageFile.h"
#include "font/messages/MessageScan.h"
#include "FontFiles.h"
#include "Tool.h"
#include "WrapOptions.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryFile>

namespace {

// Goes through UCS-4, so a character above U+FFFF becomes a surrogate pair instead of being cut to
// 16 bits.
QString letterText(char32_t ch)
{
    return QString::fromUcs4(&ch, 1);
}

// Usage error for an option that takes a whole number 0 or more.
int64_t countOption(const QCommandLineParser &parser, const QString &name)
{
    // toLongLong returns 0 for text that is empty, not a number or out of range, and 0 is a valid
    // count here. The flag is what tells the two apart.
    bool ok = false;
    const qlonglong value = parser.value(name).toLongLong(&ok);
    if (!ok || value < 0)
        throw TToolError{Usage, QStringLiteral("--%1 takes a whole number 0 or more").arg(name)};
    return value;
}

// JSON text, indented as the rest of the report, nested one level deeper.
QByteArray nested(const QJsonArray &array)
{
    // toJson ends its text with a newline, which trimmed() removes so that the caller can put a
    // comma right after the closing bracket.
    QByteArray text = QJsonDocument(array).toJson(QJsonDocument::Indented).trimmed();
    // Line breaks inside JSON strings are already written as an escape, so this touches the layout
    // alone. An element that Qt indents by 4 spaces ends up at 8, and the closing bracket at 4,
    // the same columns that TSpool uses.
    text.replace("\n", "\n    ");
    return text;
}

// A list of the report (the texts too wide, the ones that do not fit, the
// paged ones) written to a temporary file as the scan finds it and copied to
// standard output at the end: a scan of millions of them holds none in
// memory. Without a temporary file, the list is kept in memory.
class TSpool
{
public:
    // Opening the file creates it, and the result decides for the spool's whole life whether
    // entries go to the file or to FMemory.
    TSpool() : FOnFile(FFile.open()) {}
    // Does not report a failed write: it is remembered in FFailed and raised by CopyOut. The entry
    // is counted either way, so Count() is the number of entries added, not of those stored.
    void Add(const QByteArray &entry)
    {
        ++FCount;
        if (!FOnFile)
            FMemory += entry;
        else if (FFile.write(entry) != entry.size())
            FFailed = true;
    }
    // One object of a JSON array, indented as the report's arrays.
    void AddJson(const QJsonObject &object)
    {
        // The separator goes before an entry, not after it, so the array has no trailing comma.
        // FCount is still the number of earlier entries here because Add raises it: the first
        // object gets the indent alone, the second ",\n" and the indent.
        Add((FCount ? ",\n        " : "        ") +
            QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    int64_t Count() const { return FCount; }
    // Copies what was spooled to standard output; CannotWrite when the
    // temporary file failed on the way.
    void CopyOut()
    {
        // With no file there was no write that could fail, so the whole list goes out at once.
        if (!FOnFile) {
            outBytes(FMemory);
            return;
        }
        // The flush pushes buffered entries to the file and brings out a write error that Add
        // could not see yet. The seek is needed because writing left the position at the end,
        // where a read would return nothing.
        if (FFailed || !FFile.flush() || !FFile.seek(0))
            throw TToolError{CannotWrite, QStringLiteral("cannot write the report's temporary "
                                                         "file: %1")
                                              .arg(FFile.errorString())};
        // Copies in pieces of 1 << 20 bytes (1 MiB), so memory use does not grow with the length
        // of the list.
        for (;;) {
            const QByteArray piece = FFile.read(1 << 20);
            if (piece.isEmpty())
                break;
            outBytes(piece);
        }
    }
    // The objects added with AddJson as a JSON array.
    void CopyOutJson()
    {
        // An empty list comes out as "[]" on one line. Otherwise the brackets stand on lines of
        // their own, around entries that AddJson has already indented and separated.
        outBytes(FCount ? "[\n" : "[");
        CopyOut();
        outBytes(FCount ? "\n    ]" : "]");
    }

private:
    // Must stay declared before FOnFile: members are initialized in declaration order, and
    // FOnFile's initializer opens this file.
    QTemporaryFile FFile;
    bool FOnFile;
    // Used when the temporary file could not be opened; otherwise it stays empty.
    QByteArray FMemory;
    // Counts entries, not bytes. AddJson and CopyOutJson also use it to tell whether the list is
    // still empty.
    int64_t FCount = 0;
    // Once set it stays set, so one short write makes CopyOut refuse the whole list instead of
    // printing it with a gap.
    bool FFailed = false;
};
// A text in the code page as UTF-8, its control codes as \xNN.
QString textOf(const TEncoding &encoding, const uint8_t *codes, std::size_t count)
{
    // Decodes one byte at a time. A code that decodes to 0, as undefined ones do, is escaped along
    // with the control codes.
    QString text;
    for (std::size_t i = 0; i < count; ++i) {
        // The test is on the decoded character, but the escape shows the original byte, so a
        // reader can find it in the message file.
        const char32_t ch = encoding.Decode(codes[i]);
        if (ch >= 32 && ch != 0x7F)
            text += QString::fromUcs4(&ch, 1);
        else
            text += QStringLiteral("\\x%1").arg(uint(codes[i]), 2, 16, QLatin1Char('0'));
    }
    return text;
}

// "7 lines, 2 pages of 4", "9 lines of 8", "3 lines".
QString linesText(const TMessageScan::Overflow &o)
{
    // The plural "s" depends on the number of lines alone: 1 gives "1 line", 0 or 3 give "0 lines"
    // or "3 lines".
    QString text = QStringLiteral("%1 line%2")
                       .arg(o.Lines)
                       .arg(o.Lines == 1 ? QString() : QStringLiteral("s"));
    // Paging takes precedence over the plain comparison with the box: 7 lines on 2 pages of 4 read
    // "7 lines, 2 pages of 4", while 9 lines on one page of 8 read "9 lines of 8". Without a line
    // limit (BoxLines 0) nothing is added.
    if (o.Pages > 1)
        text += QStringLiteral(", %1 pages of %2").arg(o.Pages).arg(o.BoxLines);
    else if (o.BoxLines > 0)
        text += QStringLiteral(" of %1").arg(o.BoxLines);
    return text;
}

// The order is tied to the found array in scanStatus, which is matched to this one by index. The
// static_assert there compares the lengths only, so two swapped names would still compile and give
// the wrong exit status. A new class also needs adding to the message in failOnOption and to the
// option's help.
const char *const FailClasses[] = {"missing", "too-wide", "overflow", "paged", "encoding",
                                   "skipped", "lint",     "lossy",    "extra", "missing-messages"};

// The classes --fail-on names; wrong usage for any other.
QStringList failOnOption(const QCommandLineParser &parser)
{
    // The option may be repeated and each value may be a comma-separated list, so "--fail-on
    // missing,lint --fail-on paged" gives three names. Empty parts are dropped, and a name given
    // twice stays twice, which does no harm to a contains() test.
    QStringList classes;
    for (const QString &value : parser.values(QStringLiteral("fail-on")))
        for (const QString &name : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Spaces around a name are ignored in the comparison, but letter case is not: " lint"
            // is accepted and "Lint" is refused.
            bool known = false;
            for (const char *c : FailClasses)
                known = known || name.trimmed() == QLatin1String(c);
            if (!known)
                throw TToolError{Usage,
                                 QStringLiteral("--fail-on takes missing, too-wide, "
                                                "overflow, paged, encoding, skipped, lint, "
                                                "lossy, extra and missing-messages, not '%1'")
                                     .arg(name)};
            // Stored trimmed because scanStatus looks for the exact class name.
            classes << name.trimmed();
        }
    // Reached when the option was given with nothing between its commas, such as "," or an empty
    // value. An empty list would otherwise mean that --fail-on was not given, and scanStatus would
    // use its other rule.
    if (classes.isEmpty())
        throw TToolError{Usage, QStringLiteral("--fail-on needs at least one class")};
    return classes;
}

// The check's findings as JSON arrays and as the plain report's lines.
QJsonArray lintJson(const TMessageCheck &check, const TEncoding &encoding)
{
    // Names and texts go in without shownName, since the JSON writer does its own escaping. A
    // finding with no message number gets null, which a consumer can tell from message 0.
    QJsonArray lint;
    for (const auto &l : check.Lint)
        lint.append(QJsonObject{
            {QStringLiteral("file"), l.File},
            {QStringLiteral("line"), double(l.Finding.Line)},
            {QStringLiteral("message"),
             l.Finding.HasNumber ? QJsonValue(double(l.Finding.Message)) : QJsonValue()},
            {QStringLiteral("kind"), QString::fromLatin1(LintKindName(l.Finding.Kind))},
            {QStringLiteral("what"), LintFindingText(l.Finding, encoding)},
        });
    return lint;
}

// Serves both the missing and the extra messages. The line belongs to a different file in each: to
// the reference for a missing message, and to the translation's own file for an extra one.
QJsonArray differencesJson(const std::vector<TMessageCheck::TDifference> &list)
{
    QJsonArray array;
    for (const auto &d : list)
        array.append(QJsonObject{
            {QStringLiteral("file"), d.File},
            {QStringLiteral("reference"), d.Reference},
            {QStringLiteral("message"), double(d.Message.Number)},
            {QStringLiteral("line"), double(d.Message.Line)},
        });
    return array;
}

// Builds the sections in a fixed order, each when its option asked for it. The main counts are
// printed even when they are 0, so that a clean result can be told from a check that did not run.
QString checkText(const TMessageCheck &check, const TCheckOptions &options,
                  const TEncoding &encoding, bool converts)
{
    QString text;
    if (options.Lint) {
        text += QStringLiteral("defects the game's reader trips on: %1\n").arg(check.Lint.size());
        for (const auto &l : check.Lint) {
            const TLintFinding &f = l.Finding;
            // Both formats end in %4 because the last arg() is shared. Qt fills the
            // lowest-numbered marker left, so in the shorter format, which has no %3, the
            // finding's text still lands on %4.
            text += (f.HasNumber
                         ? QStringLiteral("  %1 line %2, message %3: %4\n")
                               .arg(shownName(l.File))
                               .arg(f.Line)
                               .arg(f.Message)
                         : QStringLiteral("  %1 line %2: %4\n").arg(shownName(l.File)).arg(f.Line))
                        .arg(shownName(LintFindingText(f, encoding)));
        }
    }
    if (!options.Against.isEmpty()) {
        // The number comes first and the line is given with the reference's name, since the
        // message has no line in the translation.
        text += QStringLiteral("messages the translation lacks: %1\n").arg(check.Missing.size());
        for (const auto &d : check.Missing)
            text += QStringLiteral("  %1: message %2 (%3 line %4)\n")
                        .arg(shownName(d.File))
                        .arg(d.Message.Number)
                        .arg(shownName(d.Reference))
                        .arg(d.Message.Line);
        text += QStringLiteral("messages the reference lacks: %1\n").arg(check.Extra.size());
        for (const auto &d : check.Extra)
            text += QStringLiteral("  %1 line %2: message %3 (not in %4)\n")
                        .arg(shownName(d.File))
                        .arg(d.Message.Line)
                        .arg(d.Message.Number)
                        .arg(shownName(d.Reference));
        // Whole files that are missing on one side are listed apart from single messages, and the
        // heading is left out when there are none.
        if (!check.FilesMissing.isEmpty()) {
            text += QStringLiteral("reference files the translation lacks: %1\n")
                        .arg(check.FilesMissing.size());
            for (const QString &file : check.FilesMissing)
                text += QStringLiteral("  %1\n").arg(shownName(file));
        }
        if (!check.FilesExtra.isEmpty()) {
            text += QStringLiteral("files the reference lacks: %1\n").arg(check.FilesExtra.size());
            for (const QString &file : check.FilesExtra)
                text += QStringLiteral("  %1\n").arg(shownName(file));
        }
    }
    // Also true for --fail-on lossy without a mapping, so the mapped characters are an optional
    // part while the count of lost ones is printed even at 0.
    if (converts) {
        if (!check.Mapped.Mapped.empty()) {
            text += QStringLiteral("characters mapped: %1\n").arg(check.Mapped.Mapped.size());
            for (const auto &[ch, entry] : check.Mapped.Mapped)
                text += QStringLiteral("  %1 (%2) to \"%3\": %4 time%5\n")
                            .arg(shownName(letterText(ch)), CodePointName(ch), shownName(entry.To))
                            .arg(entry.Count)
                            .arg(entry.Count == 1 ? QString() : QStringLiteral("s"));
        }
        text += QStringLiteral("characters the conversion loses: %1\n").arg(check.Lossy.size());
        for (const auto &l : check.Lossy)
            text += QStringLiteral("  %1 line %2: %3\n")
                        .arg(shownName(l.File))
                        .arg(l.Line)
                        .arg(shownName(l.Reason));
    }
    if (!options.WriteMsg.isEmpty()) {
        text += QStringLiteral("message files written: %1\n").arg(check.Written.size());
        for (const QString &file : check.Written)
            text += QStringLiteral("  %1\n").arg(shownName(file));
    }
    return text;
}

// Scans every .msg of the language's text folder that the engine loads from
// the install --game names: the winning copy of each name, read through the
// archives, named ARCHIVE:NAME where it comes from one.
void scanInstallTexts(const QCommandLineParser &parser, const TAafFont &font,
                      const TScanOptions &options, TMessageScan &scan)
{
    TGameInstall install;
    openInstallOrFail(parser, parser.value(QStringLiteral("game")), install);
    // One scanner serves all the files, and the byte buffer below is reused from one file to the
    // next. The results add up in scan.
    const TMessageScanner scanner(font, options);
    std::vector<uint8_t> bytes;
    for (const std::string &name : install.Texts()) {
        const TGameFile file = install.Resolve(name, true);
        // A name that resolves to no winning copy has nothing to read, so it is passed over
        // without an entry among the skipped files.
        if (!file.Winner)
            continue;
        // The same description names the file in the scan's findings and in the skipped list.
        const QString described = install.Describe(*file.Winner);
        QString error;
        if (!install.Read(*file.Winner, bytes, error)) {
            scan.SkippedFiles.push_back({described, 0, error});
            continue;
        }
        scanner.ScanBytes(bytes.data(), bytes.size(), described, scan);
    }
}

// What scan is asked for: the font, the texts, what to look for and how to report it.
struct TScanRequest
{
    QStringList Positionals; // FONT, then the paths
    TEncoding Encoding{QStringLiteral("latin1")};
    // Kept beside Encoding because the scan, the check and the search for foreign glyphs are also
    // given the name.
    QString EncodingName;
    bool EncodingGiven = false; // the texts' code page is known: foreign glyphs are looked for
    // -1 means that --width was not given. 0 is a real limit, so tests must compare with >= 0.
    int64_t Width = -1;
    // The scan gives an overflow's box as an index into this list, so the order must not change
    // once the request is read.
    std::vector<TWrapChoice> Fits;
    bool FromInstall = false;
    // Empty when --fail-on was not given; scanStatus relies on that.
    QStringList FailOn;
    std::unique_ptr<TAafFont> Font;
    // Holds pointers to Encoding and Map of this same object once readScanRequest has run. Moving
    // the request after that would leave them pointing into the old one.
    TCheckOptions Check; // what the check of the message files beyond the font is asked for
    // Set by --map and by --write-msg, which converts with the typographic substitutions even when
    // no pairs are given.
    bool Mapping = false;
    // Filled with the typographic substitutions in any case, but handed to the scan and the check
    // only when Mapping is set.
    TTextMap Map;
    // Converts asks for the lossy and mapped lists. Checks is the wider one: it is set when lint,
    // a comparison or a conversion needs CheckMessages to run.
    bool Converts = false, Checks = false;
    bool Json = false;
};

// Reads the request from the parsed options, refusing what does not go
// together, and reads the font.
void readScanRequest(const QCommandLineParser &parser, TScanRequest &request)
{
    // Most refusals are made here, before a text is read, so a wrong combination of options does
    // not cost a long scan first.
    request.Positionals = parser.positionalArguments();
    const QStringList &positionals = request.Positionals;
    request.Encoding = encodingOption(parser);
    request.Width =
        parser.isSet(QStringLiteral("width")) ? countOption(parser, QStringLiteral("width")) : -1;
    request.Fits = wrapChoices(parser);
    request.FromInstall = installGiven(parser);
    // FONT alone may be given with --game. Without it, the next test wants FONT and at least one
    // path, so two arguments or more.
    if (request.FromInstall && positionals.size() > 1)
        throw TToolError{Usage,
                         QStringLiteral("with --game, the texts are the install's: give no PATH")};
    if (!request.FromInstall && positionals.size() < 2)
        throw TToolError{Usage,
                         QStringLiteral("scan needs message files or folders, or --game DIR")};
    request.FailOn = parser.isSet(QStringLiteral("fail-on")) ? failOnOption(parser) : QStringList();
    request.Font = loadFontArgumentOrFail(parser, positionals[0]).Font;

    // What the check of the message files beyond the font is asked for.
    request.Check.Lint = parser.isSet(QStringLiteral("lint"));
    // An option that was not given has an empty value, and the code below takes an empty Against
    // or WriteMsg as "not asked for".
    request.Check.Against = parser.value(QStringLiteral("against"));
    request.Check.WriteMsg = parser.value(QStringLiteral("write-msg"));
    request.Mapping = parser.isSet(QStringLiteral("map")) || !request.Check.WriteMsg.isEmpty();
    request.Map = TTextMap::Typographic();
    // --map may be repeated. Its pairs are added to the typographic ones already in the map, and
    // the first list that cannot be read ends the command with a usage error.
    for (const QString &pairs : parser.values(QStringLiteral("map"))) {
        QString error;
        if (!request.Map.AddPairs(pairs, error))
            throw TToolError{Usage, QStringLiteral("--map: %1").arg(error)};
    }
    // Tested up front so that a mistyped folder ends the command, instead of showing up as a
    // comparison with nothing.
    if (!request.Check.Against.isEmpty() && !QFileInfo(request.Check.Against).isDir())
        throw TToolError{
            CannotOpen,
            QStringLiteral("cannot read the reference folder %1").arg(request.Check.Against)};
    // --fail-on lossy needs the list of lost characters, so it turns the conversion check on even
    // without --map or --write-msg.
    request.Converts = request.Mapping || request.FailOn.contains(QStringLiteral("lossy"));
    request.Checks = request.Check.Lint || !request.Check.Against.isEmpty() || request.Converts;
    // CheckMessages works from the paths on the command line, and with --game there are none.
    // "--fail-on lossy" is refused too, as it sets Converts.
    if (request.FromInstall && request.Checks)
        throw TToolError{Usage, QStringLiteral("--lint, --against, --map, --write-msg and "
                                               "--fail-on lossy read files, not --game")};

    // Not the same as comparing the name with the default: "--encoding latin1" turns on the search
    // for foreign glyphs, while latin1 by default does not.
    request.EncodingGiven = parser.isSet(QStringLiteral("encoding"));
    request.EncodingName = parser.isSet(QStringLiteral("encoding"))
                               ? parser.value(QStringLiteral("encoding"))
                               : QStringLiteral("latin1");
    // These pointers lead into the request itself, so it has to stay where it is, and alive, until
    // the check is done.
    request.Check.Encoding = &request.Encoding;
    request.Check.EncodingName = request.EncodingName;
    // Null when no mapping was asked for, which keeps the default typographic map from being used
    // by --fail-on lossy alone.
    request.Check.Map = request.Mapping ? &request.Map : nullptr;
    request.Json = parser.isSet(QStringLiteral("json"));
}

// What scan found. The lists that may be long (the texts too wide, the ones
// that do not fit, the paged ones) are spooled as they are found, already in
// the report's form, so that none is held in memory.
struct TScanResult
{
    TMessageScan Scan;
    // Stays empty when no check was asked for, so the reports and scanStatus can read its lists
    // without testing for that first.
    TMessageCheck Check;
    // Filled once the scan is over, by computeScan.
    std::vector<uint8_t> Blanks; // the blank codes the texts use, the foreign ones among them
    // The font's foreign glyphs: what each looks like.
    std::map<uint8_t, TLooksLike> Foreign;
    // These make the struct impossible to copy, as a QTemporaryFile cannot be copied.
    TSpool TooWide, Overflow, Paged;
};

// Spools each long list's entries, as the report (text or JSON) shows them.
void spoolLongLists(const TScanRequest &request, TScanResult &result)
{
    // Must run before computeScan, since the scan hands its findings to these functions as it
    // goes. They capture request and result by reference and are stored inside result itself, so
    // both objects must stay at their address until the scan ends.
    result.Scan.TooWideSink = [&request, &result](const TMessageScan &s,
                                                  const TMessageScan::TooWide &w) {
        // The format is chosen while spooling because the entries are not kept in any other form:
        // the report can later only copy them out. Names are escaped with shownName for the plain
        // text and left as they are for JSON.
        if (request.Json)
            result.TooWide.AddJson(QJsonObject{
                {QStringLiteral("file"), s.Files[w.Place.File]},
                {QStringLiteral("line"), double(w.Place.Line)},
                {QStringLiteral("message"), double(w.Place.Message)},
                {QStringLiteral("width"), double(w.Width)},
            });
        else
            result.TooWide.Add(QStringLiteral("  %1 line %2, message %3: %4 pixels\n")
                                   .arg(shownName(s.Files[w.Place.File]))
                                   .arg(w.Place.Line)
                                   .arg(w.Place.Message)
                                   .arg(w.Width)
                                   .toUtf8());
    };
    result.Scan.OverflowSink = [&request, &result](const TMessageScan &s,
                                                   const TMessageScan::Overflow &o,
                                                   const TWrapResult &wrap) {
        // One sink feeds two spools. A text that the game pages or scrolls goes to Paged, and one
        // that really does not fit goes to Overflow, which keeps the two classes of --fail-on
        // apart.
        TSpool &to = TMessageScan::IsPaged(o) ? result.Paged : result.Overflow;
        // Fit is an index into the list of boxes. It is valid here because computeScan passes
        // request.Fits to the scan in the same order.
        const TWrapChoice &choice = request.Fits[std::size_t(o.Fit)];
        const QString text = textOf(request.Encoding, o.Text, o.TextLength);
        if (request.Json) {
            QJsonArray wrapped;
            // The wrapped lines are start and length pairs into one buffer, wrap.Codes, and each
            // is decoded by itself into a string of the array.
            for (const TWrapLine &line : wrap.Lines)
                wrapped.append(
                    textOf(request.Encoding, wrap.Codes.data() + line.Start, line.Length));
            to.AddJson(QJsonObject{
                {QStringLiteral("file"), s.Files[o.Place.File]},
                {QStringLiteral("line"), double(o.Place.Line)},
                {QStringLiteral("message"), double(o.Place.Message)},
                {QStringLiteral("box"), wrapChoiceName(choice)},
                {QStringLiteral("lines"), o.Lines},
                {QStringLiteral("box_lines"), o.BoxLines},
                {QStringLiteral("pages"), o.Pages},
                {QStringLiteral("end"), QString::fromLatin1(WrapEndName(o.End))},
                {QStringLiteral("what"), wrapEndText(choice, o.End)},
                {QStringLiteral("truncated"), o.Truncated},
                {QStringLiteral("text"), text},
                {QStringLiteral("wrapped"), wrapped},
            });
            return;
        }
        // Each entry takes two lines: the place, the box and what happens there, then the text
        // indented below. textOf has already escaped the control codes, and shownName adds the
        // direction marks and line separators that a code page may hold.
        to.Add(QStringLiteral("  %1 line %2, message %3, %4: %5: %6%7\n    %8\n")
                   .arg(shownName(s.Files[o.Place.File]))
                   .arg(o.Place.Line)
                   .arg(o.Place.Message)
                   .arg(wrapChoiceName(choice), linesText(o), wrapEndText(choice, o.End),
                        o.Truncated ? QStringLiteral(" (cut to the game's buffer)") : QString(),
                        shownName(text))
                   .toUtf8());
    };
}

// Scans the texts (the files given, or the install's) and checks them as asked.
void computeScan(const QCommandLineParser &parser, const TScanRequest &request, TScanResult &result)
{
    // An output that would replace a text read, or take two, is refused
    // before anything is read or written.
    if (!request.Check.WriteMsg.isEmpty()) {
        std::vector<TConvertedFile> planned;
        QString error;
        if (!PlanConvertedFiles(request.Positionals.mid(1), request.Check, planned, error))
            throw TToolError{Usage, error};
    }
    TScanOptions options;
    options.MaxWidth = request.Width;
    options.Fits = request.Fits;
    options.Encoding = &request.Encoding;
    options.EncodingName = request.EncodingName;
    if (request.Mapping)
        options.Map = &request.Map;
    // A glyph that depicts another character than the code page puts at its
    // code is missing too: the text shows the wrong letter.
    if (request.EncodingGiven)
        options.Foreign = foreignGlyphs(*request.Font, request.EncodingName, result.Foreign);
    TMessageScan &scan = result.Scan;
    if (request.FromInstall)
        scanInstallTexts(parser, *request.Font, options, scan);
    else
        ScanMessages(request.Positionals.mid(1), *request.Font, options, scan);
    if (request.Checks)
        result.Check = CheckMessages(request.Positionals.mid(1), request.Check);
    // The check reads the scan's files again, and the reference's and writes
    // its own: what only it could not read or write is listed with the rest.
    QSet<QString> skippedFiles;
    for (const auto &s : scan.SkippedFiles)
        skippedFiles.insert(s.File);
    for (const auto &s : result.Check.Skipped)
        if (!skippedFiles.contains(s.File))
            scan.SkippedFiles.push_back({s.File, s.Line, s.Reason});
    result.Blanks = BlankCodesUsed(scan);
}

// scan's arguments, options and help, parsed.
void parseScanCommand(QCommandLineParser &parser, const QStringList &args)
{
    parser.addPositionalArgument(QStringLiteral("FONT"),
                                 QStringLiteral("the AAF or FON file; with --game, its name in the "
                                                "game (font3.aaf)"));
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("message files and folders; none with --game"),
                                 QStringLiteral("[PATH...]"));
    parser.addOptions({
        encodingOptionDefinition(),
        {QStringLiteral("width"),
         QStringLiteral("Also list every text wider than N pixels as the game measures it."),
         QStringLiteral("N")},
        {QStringLiteral("json"), QStringLiteral("Print one JSON object.")},
        {QStringLiteral("fail-on"),
         QStringLiteral("Exit with 1 when anything of the listed classes is found, 0 otherwise: "
                        "missing, too-wide, overflow, paged, encoding, skipped, lint, lossy, "
                        "extra, missing-messages (comma-separated)."),
         QStringLiteral("CLASSES")},
        {QStringLiteral("lint"),
         QStringLiteral("Also list what the game's message reader trips on: numbers given "
                        "twice, braces that open or close nothing, messages of other than three "
                        "fields, text outside the braces that is not a comment (#), numbers that "
                        "are not numbers, numbers out of the game's range and signs without "
                        "digits, fields over 1023 bytes, texts over the 899 bytes a "
                        "reply or an option keeps, carriage returns and zero bytes in a text.")},
        {QStringLiteral("against"),
         QStringLiteral("Compare each file's messages with the file of the same path under DIR "
                        "(a text/english tree): the messages the translation lacks and those "
                        "the reference does not have; dialog_female/ and cuts_female/ files are "
                        "compared with their male files instead."),
         QStringLiteral("DIR")},
        {QStringLiteral("map"),
         QStringLiteral("Characters to replace when .po and UTF-8 .msg texts are converted to "
                        "--encoding: FROM=TO pairs, comma-separated (FROM one character or "
                        "U+XXXX; 'comma' and 'equals' name those characters). The usual "
                        "typographic substitutions (the no-break space, dashes, quotes, the "
                        "ellipsis where the code page lacks them; the no-break hyphen always) "
                        "come with it."),
         QStringLiteral("PAIRS")},
        {QStringLiteral("write-msg"),
         QStringLiteral("Write each .po and UTF-8 .msg file converted to --encoding (through "
                        "the typographic substitutions and --map) as a .msg file under DIR, at "
                        "its path; what was mapped and what is lost are listed. Refused when an "
                        "output would replace a file the scan reads or two inputs would go to "
                        "one output."),
         QStringLiteral("DIR")},
    });
    parser.addOptions(wrapOptionDefinitions(true));
    parser.addOptions(installOptionDefinitions(true));
    parseCommand(
        parser, args,
        QStringLiteral("Reads the game's message files (.msg, in any letter case) in the given "
                       "files and folders and lists every code a text uses whose glyph is blank "
                       "in FONT, or with --encoding foreign to it (the glyph depicts another "
                       "character, as identify finds), with how many times and where it occurs "
                       "first. A malformed "
                       "file is listed and skipped; the exit status is then 5. With --box or "
                       "--wrap, every text is wrapped as the game wraps it there, and the ones "
                       "that do not fit are listed with what the game does with them, once for "
                       "each box they do not fit, the box named on each line. A message file "
                       "does not say which of its messages are replies and which are options, "
                       "so every text is checked against every box given. A text the game "
                       "shows a page at a time (a reply) or scrolls (the monitor) is listed "
                       "apart as paged: it is not under overflow, and fails --fail-on only when "
                       "paged is named. A .msg file that reads as UTF-8 is listed once under "
                       "encoding. Folders give their .po files too: each translated text "
                       "(msgstr) is converted from the file's charset to --encoding and "
                       "scanned as a message; characters the code page lacks are listed under "
                       "encoding. With --game DIR (and --engine, --language), the texts are "
                       "the .msg files of text/LANGUAGE/ that the engine loads from that "
                       "install, the winning copy of each, named ARCHIVE:NAME where it comes "
                       "from an archive, and FONT is a font's name there. In the plain report, "
                       "control characters in names and texts "
                       "are shown escaped."),
        -1);
}

// The report as one JSON object, its keys in order.
void printScanJson(const TScanRequest &request, TScanResult &result)
{
    // Writes the outer object by hand, so that the long lists can be copied from their spools
    // without building one document in memory. "encoding" and "missing" are written in any case,
    // which lets each later section start with a comma.
    const TMessageScan &scan = result.Scan;
    const TMessageCheck &check = result.Check;
    const std::vector<uint8_t> &blanks = result.Blanks;
    const TEncoding &encoding = request.Encoding;
    QJsonArray missing, skipped;
    for (const uint8_t code : blanks) {
        // First and Counts are indexed by the code itself.
        const TTextPlace &first = scan.First[code];
        const char32_t ch = encoding.Decode(code);
        // A letter of null means that the code page has no character there: Decode gave 0 for a
        // code other than 0. Code 0 also decodes to 0 but is a real character, so it keeps its
        // letter.
        QJsonObject entry{
            {QStringLiteral("code"), code},
            {QStringLiteral("letter"),
             ch || code == 0 ? QJsonValue(letterText(ch)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("count"), double(scan.Counts[code])},
            {QStringLiteral("file"), scan.Files[first.File]},
            {QStringLiteral("line"), double(first.Line)},
            {QStringLiteral("message"), double(first.Message)},
        };
        // The key is present just for foreign glyphs. A code without it is blank in the font.
        if (result.Foreign.count(code))
            entry[QStringLiteral("foreign")] = result.Foreign.at(code).Json();
        missing.append(entry);
    }
    for (const auto &s : scan.SkippedFiles)
        skipped.append(QJsonObject{
            {QStringLiteral("file"), s.File},
            {QStringLiteral("line"), double(s.Line)},
            {QStringLiteral("reason"), s.Reason},
        });
    QJsonArray encodingIssues;
    for (const auto &e : scan.EncodingIssues)
        encodingIssues.append(QJsonObject{
            {QStringLiteral("file"), e.File},
            {QStringLiteral("line"), double(e.Line)},
            {QStringLiteral("reason"), e.Reason},
        });
    // One object, its keys in order; the lists that may be long are
    // copied from where the scan wrote them.
    outBytes("{\n    \"encoding\": " + nested(encodingIssues) +
             ",\n    \"missing\": " + nested(missing));
    // The two keys are left out when no box was given, so an empty array means that boxes were
    // checked and nothing was found.
    if (!request.Fits.empty()) {
        outBytes(",\n    \"overflow\": ");
        result.Overflow.CopyOutJson();
        outBytes(",\n    \"paged\": ");
        result.Paged.CopyOutJson();
    }
    if (request.Check.Lint)
        outBytes(",\n    \"lint\": " + nested(lintJson(check, encoding)));
    if (!request.Check.Against.isEmpty()) {
        QJsonArray filesMissing, filesExtra;
        for (const QString &file : check.FilesMissing)
            filesMissing.append(file);
        for (const QString &file : check.FilesExtra)
            filesExtra.append(file);
        // This object is nested by hand because nested() takes arrays only; the trimming and the
        // indent are the same.
        outBytes(",\n    \"against\": " +
                 QJsonDocument(QJsonObject{
                                   {QStringLiteral("reference"), request.Check.Against},
                                   {QStringLiteral("missing"), differencesJson(check.Missing)},
                                   {QStringLiteral("extra"), differencesJson(check.Extra)},
                                   {QStringLiteral("files_missing"), filesMissing},
                                   {QStringLiteral("files_extra"), filesExtra},
                               })
                     .toJson(QJsonDocument::Indented)
                     .trimmed()
                     .replace("\n", "\n    "));
    }
    // Both keys appear together, so with --fail-on lossy alone "mapped" is still there.
    if (request.Converts) {
        QJsonArray lossy, mapped;
        for (const auto &l : check.Lossy)
            lossy.append(QJsonObject{
                {QStringLiteral("file"), l.File},
                {QStringLiteral("line"), double(l.Line)},
                {QStringLiteral("reason"), l.Reason},
            });
        for (const auto &[ch, entry] : check.Mapped.Mapped)
            mapped.append(QJsonObject{
                {QStringLiteral("char"), letterText(ch)},
                {QStringLiteral("to"), entry.To},
                {QStringLiteral("count"), double(entry.Count)},
            });
        outBytes(",\n    \"lossy\": " + nested(lossy) + ",\n    \"mapped\": " + nested(mapped));
    }
    if (!request.Check.WriteMsg.isEmpty()) {
        QJsonArray written;
        for (const QString &file : check.Written)
            written.append(file);
        outBytes(",\n    \"written\": " + nested(written));
    }
    // "too_wide" is written even without --width, as an empty array, unlike the box lists. It
    // comes last, so the closing brace follows directly.
    outBytes(",\n    \"skipped\": " + nested(skipped) + ",\n    \"too_wide\": ");
    result.TooWide.CopyOutJson();
    outBytes("\n}\n");
}

// The plain report.
void printScanText(const TScanRequest &request, TScanResult &result)
{
    const TMessageScan &scan = result.Scan;
    const TMessageCheck &check = result.Check;
    const std::vector<uint8_t> &blanks = result.Blanks;
    const TEncoding &encoding = request.Encoding;
    QString text = QStringLiteral("files scanned: %1, messages: %2\n")
                       .arg(scan.Files.size())
                       .arg(scan.Messages);
    const bool anyForeign = std::any_of(blanks.begin(), blanks.end(),
                                        [&](uint8_t code) { return result.Foreign.count(code); });
    text += QStringLiteral("%1 glyphs the texts use: %2\n")
                .arg(anyForeign ? QStringLiteral("blank or foreign") : QStringLiteral("blank"))
                .arg(blanks.size());
    const int noBreak = NoBreakSpaceCode(&encoding);
    for (const uint8_t code : blanks) {
        const TTextPlace &first = scan.First[code];
        const char32_t ch = encoding.Decode(code);
        const QString shown = ch > 32 && ch != 0x7F && !(ch >= 0x80 && ch <= 0xA0)
                                  ? letterText(ch)
                                  : CodePointName(ch);
        QString note;
        if (result.Foreign.count(code))
            note = QStringLiteral(" (foreign: looks like %1)").arg(result.Foreign.at(code).Text());
        else if (code == noBreak)
            note = QStringLiteral(" (the no-break space has no width: the game draws nothing "
                                  "there)");
        text += QStringLiteral("  code %1 %2%3: %4 time%5, first in %6 line %7, message %8\n")
                    .arg(code)
                    .arg(ch || code == 0 ? shownName(shown) : QStringLiteral("(undefined)"))
                    .arg(note)
                    .arg(scan.Counts[code])
                    .arg(scan.Counts[code] == 1 ? QString() : QStringLiteral("s"))
                    .arg(shownName(scan.Files[first.File]))
                    .arg(first.Line)
                    .arg(first.Message);
    }
    if (request.Width >= 0) {
        text += QStringLiteral("texts wider than %1 pixels: %2\n")
                    .arg(request.Width)
                    .arg(scan.TooWideCount);
        out(text);
        text.clear();
        result.TooWide.CopyOut();
    }
    if (!request.Fits.empty()) {
        out(text + QStringLiteral("texts that do not fit: %1\n").arg(scan.OverflowCount));
        text.clear();
        result.Overflow.CopyOut();
        out(QStringLiteral("texts paged or scrolled: %1\n").arg(scan.PagedCount));
        result.Paged.CopyOut();
    }
    if (!scan.EncodingIssues.empty()) {
        text += QStringLiteral("encoding: %1\n").arg(scan.EncodingIssues.size());
        for (const auto &e : scan.EncodingIssues)
            text += QStringLiteral("  %1 line %2: %3\n")
                        .arg(shownName(e.File))
                        .arg(e.Line)
                        .arg(shownName(e.Reason));
    }
    if (request.Checks)
        text += checkText(check, request.Check, encoding, request.Converts);
    if (!scan.SkippedFiles.empty()) {
        text += QStringLiteral("skipped files: %1\n").arg(scan.SkippedFiles.size());
        for (const auto &s : scan.SkippedFiles)
            text += s.Line > 0
                        ? QStringLiteral("  %1 line %2: %3\n")
                              .arg(shownName(s.File))
                              .arg(s.Line)
                              .arg(shownName(s.Reason))
                        : QStringLiteral("  %1: %2\n").arg(shownName(s.File), shownName(s.Reason));
    }
    out(text);
}

// The exit status: with --fail-on, 1 when anything of the classes named was
// found; otherwise 5 when a file was skipped.
int scanStatus(const TScanRequest &request, const TScanResult &result)
{
    const TMessageScan &scan = result.Scan;
    const TMessageCheck &check = result.Check;
    // --fail-on replaces the usual rule entirely. With "--fail-on missing", a run that skipped
    // files but found no missing glyph still returns Success; "skipped" must be named to make it
    // fail.
    if (!request.FailOn.isEmpty()) {
        // In the order of FailClasses, as the loop below pairs the two by index. Whole files count
        // as well as single messages for the last two classes.
        const bool found[] = {!result.Blanks.empty(),
                              scan.TooWideCount > 0,
                              scan.OverflowCount > 0,
                              scan.PagedCount > 0,
                              !scan.EncodingIssues.empty(),
                              !scan.SkippedFiles.empty(),
                              !check.Lint.empty(),
                              !check.Lossy.empty(),
                              !check.Extra.empty() || !check.FilesExtra.isEmpty(),
                              !check.Missing.empty() || !check.FilesMissing.isEmpty()};
        // Catches a class added to one list but not to the other.
        static_assert(std::size(found) == std::size(FailClasses));
        for (std::size_t i = 0; i < std::size(found); ++i)
            if (found[i] && request.FailOn.contains(QLatin1String(FailClasses[i])))
                return 1;
        return Success;
    }
    return scan.SkippedFiles.empty() ? Success : BadFormat;
}

} // namespace

// Runs the command in a fixed order: parse, check the request and load the font, set up the
// spools, scan, report, and derive the exit status. The request and the result are created here
// and outlive all the steps, because the scan options and the sinks point into them.
int cmdScan(const QStringList &args)
{
    QCommandLineParser parser;
    parseScanCommand(parser, args);
    TScanRequest request;
    readScanRequest(parser, request);
    // On the heap, so the result has one address from the moment the sinks capture it until the
    // report is printed.
    auto result = std::make_unique<TScanResult>();
    // Has to come before the scan: entries found without a sink would be missing from the spools
    // that the reports copy.
    spoolLongLists(request, *result);
    computeScan(parser, request, *result);
    if (request.Json)
        printScanJson(request, *result);
    else
        printScanText(request, *result);
    // Goes to standard error so that standard output holds nothing but the report, which matters
    // when it is parsed as JSON.
    if (!result->Scan.SkippedFiles.empty())
        std::fprintf(stderr, "aaftool: %zu file(s) skipped\n", result->Scan.SkippedFiles.size());
    return scanStatus(request, *result);
}
