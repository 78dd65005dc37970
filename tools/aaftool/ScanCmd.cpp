// aaftool scan: the codes the game's texts use that a font leaves blank, and
// the texts too wide for a place.
#include "Coverage.h"
#include "MessageScan.h"
#include "FontFiles.h"
#include "Tool.h"
#include "WrapOptions.h"

#include <cstdio>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

namespace {

QString letterText(char32_t ch)
{
    return QString::fromUcs4(&ch, 1);
}

// Usage error for an option that takes a whole number 0 or more.
int64_t countOption(const QCommandLineParser &parser, const QString &name)
{
    bool ok = false;
    const qlonglong value = parser.value(name).toLongLong(&ok);
    if (!ok || value < 0)
        throw TToolError{Usage, QStringLiteral("--%1 takes a whole number 0 or more").arg(name)};
    return value;
}

// A file name as the plain report shows it: control characters escaped, so
// that a name holding a line feed cannot make lines of its own.
QString shownName(const QString &name)
{
    QString shown;
    shown.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            shown += QStringLiteral("\\n");
        else if (u == u'\r')
            shown += QStringLiteral("\\r");
        else if (u == u'\t')
            shown += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            shown += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

// JSON text, indented as the rest of the report, nested one level deeper.
QByteArray nested(const QJsonArray &array)
{
    QByteArray text = QJsonDocument(array).toJson(QJsonDocument::Indented).trimmed();
    text.replace("\n", "\n    ");
    return text;
}

// The texts too wide, written to a temporary file as the scan finds them and
// copied to the report at its end: a scan of millions of them holds none in
// memory. Without a temporary file, they are kept in memory.
class TSpool
{
public:
    TSpool(TMessageScan &scan, bool json, const QString &tooWideLine) : FJson(json)
    {
        if (!FFile.open())
            return;
        scan.TooWideSink = [this, tooWideLine](const TMessageScan &s,
                                               const TMessageScan::TooWide &w) {
            QByteArray entry;
            if (FJson) {
                entry = (FCount ? ",\n        " : "        ") +
                        QJsonDocument(QJsonObject{
                                          {QStringLiteral("file"), s.Files[w.Place.File]},
                                          {QStringLiteral("line"), double(w.Place.Line)},
                                          {QStringLiteral("message"), double(w.Place.Message)},
                                          {QStringLiteral("width"), double(w.Width)},
                                      })
                            .toJson(QJsonDocument::Compact);
            } else {
                entry = tooWideLine.arg(shownName(s.Files[w.Place.File]))
                            .arg(w.Place.Line)
                            .arg(w.Place.Message)
                            .arg(w.Width)
                            .toUtf8();
            }
            ++FCount;
            if (FFile.write(entry) != entry.size())
                FFailed = true;
        };
    }
    // Copies what was spooled to standard output; CannotWrite when the
    // temporary file failed on the way.
    void CopyOut()
    {
        if (FFailed || !FFile.flush() || !FFile.seek(0))
            throw TToolError{CannotWrite, QStringLiteral("cannot write the report's temporary "
                                                         "file: %1")
                                              .arg(FFile.errorString())};
        for (;;) {
            const QByteArray piece = FFile.read(1 << 20);
            if (piece.isEmpty())
                break;
            outBytes(piece);
        }
    }
    bool Spooled() const { return FFile.isOpen(); }

private:
    QTemporaryFile FFile;
    bool FJson;
    int64_t FCount = 0;
    bool FFailed = false;
};
// A text in the code page as UTF-8, its control codes as \xNN.
QString textOf(const TEncoding &encoding, const uint8_t *codes, std::size_t count)
{
    QString text;
    for (std::size_t i = 0; i < count; ++i) {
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
    QString text = QStringLiteral("%1 line%2")
                       .arg(o.Lines)
                       .arg(o.Lines == 1 ? QString() : QStringLiteral("s"));
    if (o.Pages > 1)
        text += QStringLiteral(", %1 pages of %2").arg(o.Pages).arg(o.BoxLines);
    else if (o.BoxLines > 0)
        text += QStringLiteral(" of %1").arg(o.BoxLines);
    return text;
}

const char *const FailClasses[] = {"missing", "too-wide", "overflow", "encoding", "skipped"};

// The classes --fail-on names; wrong usage for any other.
QStringList failOnOption(const QCommandLineParser &parser)
{
    QStringList classes;
    for (const QString &value : parser.values(QStringLiteral("fail-on")))
        for (const QString &name : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool known = false;
            for (const char *c : FailClasses)
                known = known || name.trimmed() == QLatin1String(c);
            if (!known)
                throw TToolError{Usage, QStringLiteral("--fail-on takes missing, too-wide, "
                                                       "overflow, encoding and skipped, not '%1'")
                                            .arg(name)};
            classes << name.trimmed();
        }
    if (classes.isEmpty())
        throw TToolError{Usage, QStringLiteral("--fail-on needs at least one class")};
    return classes;
}

} // namespace

int cmdScan(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"), QStringLiteral("the AAF or FON file"));
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("message files and folders"),
                                 QStringLiteral("PATH..."));
    parser.addOptions({
        encodingOptionDefinition(),
        {QStringLiteral("width"),
         QStringLiteral("Also list every text wider than N pixels as the game measures it."),
         QStringLiteral("N")},
        {QStringLiteral("json"), QStringLiteral("Print one JSON object.")},
        {QStringLiteral("fail-on"),
         QStringLiteral("Exit with 1 when anything of the listed classes is found, 0 otherwise: "
                        "missing, too-wide, overflow, encoding, skipped (comma-separated)."),
         QStringLiteral("CLASSES")},
    });
    parser.addOptions(wrapOptionDefinitions(true));
    parseCommand(
        parser, args,
        QStringLiteral("Reads the game's message files (.msg, in any letter case) in the given "
                       "files and folders and lists every code a text uses whose glyph is blank "
                       "in FONT, with how many times and where it occurs first. A malformed "
                       "file is listed and skipped; the exit status is then 5. With --box or "
                       "--wrap, every text is wrapped as the game wraps it there, and the ones "
                       "that do not fit are listed with what the game does with them. A .msg "
                       "file that reads as UTF-8 is listed once under encoding. Folders give "
                       "their .po files too: each translated text (msgstr) is converted from the "
                       "file's charset to --encoding and scanned as a message; characters the "
                       "code page lacks are listed under encoding."),
        -2);
    const QStringList positionals = parser.positionalArguments();
    const TEncoding encoding = encodingOption(parser);
    const int64_t width =
        parser.isSet(QStringLiteral("width")) ? countOption(parser, QStringLiteral("width")) : -1;
    const std::vector<TWrapChoice> fits = wrapChoices(parser);
    const QStringList failOn =
        parser.isSet(QStringLiteral("fail-on")) ? failOnOption(parser) : QStringList();
    auto font = loadAnyFontOrFail(positionals[0]).Font;

    const bool json = parser.isSet(QStringLiteral("json"));
    const QString tooWideLine = QStringLiteral("  %1 line %2, message %3: %4 pixels\n");
    TMessageScan scan;
    TSpool spool(scan, json, tooWideLine);
    TScanOptions options;
    options.MaxWidth = width;
    options.Fits = fits;
    options.Encoding = &encoding;
    options.EncodingName = parser.isSet(QStringLiteral("encoding"))
                               ? parser.value(QStringLiteral("encoding"))
                               : QStringLiteral("latin1");
    ScanMessages(positionals.mid(1), *font, options, scan);
    const TGameMetrics metrics = GameMetrics(*font);
    TWrapResult wrap;
    const std::vector<uint8_t> blanks = BlankCodesUsed(scan);

    if (json) {
        QJsonArray missing, skipped;
        for (const uint8_t code : blanks) {
            const TTextPlace &first = scan.First[code];
            const char32_t ch = encoding.Decode(code);
            missing.append(QJsonObject{
                {QStringLiteral("code"), code},
                {QStringLiteral("letter"),
                 ch || code == 0 ? QJsonValue(letterText(ch)) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("count"), double(scan.Counts[code])},
                {QStringLiteral("file"), scan.Files[first.File]},
                {QStringLiteral("line"), double(first.Line)},
                {QStringLiteral("message"), double(first.Message)},
            });
        }
        for (const auto &s : scan.SkippedFiles)
            skipped.append(QJsonObject{
                {QStringLiteral("file"), s.File},
                {QStringLiteral("line"), double(s.Line)},
                {QStringLiteral("reason"), s.Reason},
            });
        QJsonArray overflow;
        for (const auto &o : scan.Overflows) {
            const TWrapChoice &choice = fits[std::size_t(o.Fit)];
            choice.Fit(metrics, o.Text, o.TextLength, wrap);
            QJsonArray wrapped;
            for (const TWrapLine &line : wrap.Lines)
                wrapped.append(textOf(encoding, wrap.Codes.data() + line.Start, line.Length));
            overflow.append(QJsonObject{
                {QStringLiteral("file"), scan.Files[o.Place.File]},
                {QStringLiteral("line"), double(o.Place.Line)},
                {QStringLiteral("message"), double(o.Place.Message)},
                {QStringLiteral("box"), wrapChoiceName(choice)},
                {QStringLiteral("lines"), o.Lines},
                {QStringLiteral("box_lines"), o.BoxLines},
                {QStringLiteral("pages"), o.Pages},
                {QStringLiteral("end"), QString::fromLatin1(WrapEndName(o.End))},
                {QStringLiteral("what"), wrapEndText(choice, o.End)},
                {QStringLiteral("truncated"), o.Truncated},
                {QStringLiteral("text"), textOf(encoding, o.Text, o.TextLength)},
                {QStringLiteral("wrapped"), wrapped},
            });
        }
        QJsonArray encodingIssues;
        for (const auto &e : scan.EncodingIssues)
            encodingIssues.append(QJsonObject{
                {QStringLiteral("file"), e.File},
                {QStringLiteral("line"), double(e.Line)},
                {QStringLiteral("reason"), e.Reason},
            });
        // One object, its keys in order; the texts too wide, which may be
        // millions, come last, copied from where the scan wrote them.
        QByteArray head = "{\n    \"encoding\": " + nested(encodingIssues) +
                          ",\n    \"missing\": " + nested(missing);
        if (!fits.empty())
            head += ",\n    \"overflow\": " + nested(overflow);
        head += ",\n    \"skipped\": " + nested(skipped) + ",\n    \"too_wide\": ";
        outBytes(head);
        if (spool.Spooled()) {
            outBytes(scan.TooWideCount ? "[\n" : "[");
            spool.CopyOut();
            outBytes(scan.TooWideCount ? "\n    ]\n}\n" : "]\n}\n");
        } else {
            QJsonArray tooWide;
            for (const auto &w : scan.TooWideTexts)
                tooWide.append(QJsonObject{
                    {QStringLiteral("file"), scan.Files[w.Place.File]},
                    {QStringLiteral("line"), double(w.Place.Line)},
                    {QStringLiteral("message"), double(w.Place.Message)},
                    {QStringLiteral("width"), double(w.Width)},
                });
            outBytes(nested(tooWide) + "\n}\n");
        }
    } else {
        QString text = QStringLiteral("files scanned: %1, messages: %2\n")
                           .arg(scan.Files.size())
                           .arg(scan.Messages);
        text += QStringLiteral("blank glyphs the texts use: %1\n").arg(blanks.size());
        for (const uint8_t code : blanks) {
            const TTextPlace &first = scan.First[code];
            const char32_t ch = encoding.Decode(code);
            const QString shown =
                ch > 32 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0)
                    ? letterText(ch)
                    : CodePointName(ch);
            text += QStringLiteral("  code %1 %2: %3 time%4, first in %5 line %6, message %7\n")
                        .arg(code)
                        .arg(ch || code == 0 ? shown : QStringLiteral("(undefined)"))
                        .arg(scan.Counts[code])
                        .arg(scan.Counts[code] == 1 ? QString() : QStringLiteral("s"))
                        .arg(shownName(scan.Files[first.File]))
                        .arg(first.Line)
                        .arg(first.Message);
        }
        if (width >= 0) {
            text += QStringLiteral("texts wider than %1 pixels: %2\n")
                        .arg(width)
                        .arg(scan.TooWideCount);
            out(text);
            text.clear();
            if (spool.Spooled())
                spool.CopyOut();
            for (const auto &w : scan.TooWideTexts)
                text += tooWideLine.arg(shownName(scan.Files[w.Place.File]))
                            .arg(w.Place.Line)
                            .arg(w.Place.Message)
                            .arg(w.Width);
        }
        if (!fits.empty()) {
            text += QStringLiteral("texts that do not fit: %1\n").arg(scan.Overflows.size());
            for (const auto &o : scan.Overflows) {
                const TWrapChoice &choice = fits[std::size_t(o.Fit)];
                text += QStringLiteral("  %1 line %2, message %3, %4: %5: %6%7\n    %8\n")
                            .arg(shownName(scan.Files[o.Place.File]))
                            .arg(o.Place.Line)
                            .arg(o.Place.Message)
                            .arg(wrapChoiceName(choice), linesText(o), wrapEndText(choice, o.End),
                                 o.Truncated ? QStringLiteral(" (cut to the game's buffer)")
                                             : QString(),
                                 textOf(encoding, o.Text, o.TextLength));
            }
        }
        if (!scan.EncodingIssues.empty()) {
            text += QStringLiteral("encoding: %1\n").arg(scan.EncodingIssues.size());
            for (const auto &e : scan.EncodingIssues)
                text += QStringLiteral("  %1 line %2: %3\n")
                            .arg(shownName(e.File))
                            .arg(e.Line)
                            .arg(e.Reason);
        }
        if (!scan.SkippedFiles.empty()) {
            text += QStringLiteral("skipped files: %1\n").arg(scan.SkippedFiles.size());
            for (const auto &s : scan.SkippedFiles)
                text += s.Line > 0 ? QStringLiteral("  %1 line %2: %3\n")
                                         .arg(shownName(s.File))
                                         .arg(s.Line)
                                         .arg(s.Reason)
                                   : QStringLiteral("  %1: %2\n").arg(shownName(s.File), s.Reason);
        }
        out(text);
    }
    if (!scan.SkippedFiles.empty())
        std::fprintf(stderr, "aaftool: %zu file(s) skipped\n", scan.SkippedFiles.size());
    if (!failOn.isEmpty()) {
        const bool found[] = {!blanks.empty(), scan.TooWideCount > 0, !scan.Overflows.empty(),
                              !scan.EncodingIssues.empty(), !scan.SkippedFiles.empty()};
        for (std::size_t i = 0; i < std::size(found); ++i)
            if (found[i] && failOn.contains(QLatin1String(FailClasses[i])))
                return 1;
        return Success;
    }
    return scan.SkippedFiles.empty() ? Success : BadFormat;
}
