// aaftool scan: the codes the game's texts use that a font leaves blank, and
// the texts too wide for a place.
#include "Coverage.h"
#include "MessageScan.h"
#include "Tool.h"
#include "WrapOptions.h"

#include <cstdio>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
    parser.addPositionalArgument(QStringLiteral("FONT"), QStringLiteral("the AAF file"));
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
    auto font = loadOrFail(positionals[0]);

    TScanOptions options;
    options.MaxWidth = width;
    options.Fits = fits;
    options.Encoding = &encoding;
    options.EncodingName = parser.isSet(QStringLiteral("encoding"))
                               ? parser.value(QStringLiteral("encoding"))
                               : QStringLiteral("latin1");
    const TMessageScan scan = ScanMessages(positionals.mid(1), *font, options);
    const TGameMetrics metrics = GameMetrics(*font);
    TWrapResult wrap;
    const std::vector<uint8_t> blanks = BlankCodesUsed(scan);

    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray missing, tooWide, skipped;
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
        for (const auto &w : scan.TooWideTexts)
            tooWide.append(QJsonObject{
                {QStringLiteral("file"), scan.Files[w.Place.File]},
                {QStringLiteral("line"), double(w.Place.Line)},
                {QStringLiteral("message"), double(w.Place.Message)},
                {QStringLiteral("width"), double(w.Width)},
            });
        for (const auto &s : scan.SkippedFiles)
            skipped.append(QJsonObject{
                {QStringLiteral("file"), s.File},
                {QStringLiteral("line"), double(s.Line)},
                {QStringLiteral("reason"), s.Reason},
            });
        QJsonObject report{{QStringLiteral("missing"), missing},
                           {QStringLiteral("too_wide"), tooWide},
                           {QStringLiteral("skipped"), skipped}};
        if (!fits.empty()) {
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
            report.insert(QStringLiteral("overflow"), overflow);
        }
        QJsonArray encodingIssues;
        for (const auto &e : scan.EncodingIssues)
            encodingIssues.append(QJsonObject{
                {QStringLiteral("file"), e.File},
                {QStringLiteral("line"), double(e.Line)},
                {QStringLiteral("reason"), e.Reason},
            });
        report.insert(QStringLiteral("encoding"), encodingIssues);
        out(QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented)));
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
                    : QStringLiteral("U+%1").arg(uint(ch), 4, 16, QLatin1Char('0'));
            text += QStringLiteral("  code %1 %2: %3 time%4, first in %5 line %6, message %7\n")
                        .arg(code)
                        .arg(ch || code == 0 ? shown : QStringLiteral("(undefined)"))
                        .arg(scan.Counts[code])
                        .arg(scan.Counts[code] == 1 ? QString() : QStringLiteral("s"))
                        .arg(scan.Files[first.File])
                        .arg(first.Line)
                        .arg(first.Message);
        }
        if (width >= 0) {
            text += QStringLiteral("texts wider than %1 pixels: %2\n")
                        .arg(width)
                        .arg(scan.TooWideTexts.size());
            for (const auto &w : scan.TooWideTexts)
                text += QStringLiteral("  %1 line %2, message %3: %4 pixels\n")
                            .arg(scan.Files[w.Place.File])
                            .arg(w.Place.Line)
                            .arg(w.Place.Message)
                            .arg(w.Width);
        }
        if (!fits.empty()) {
            text += QStringLiteral("texts that do not fit: %1\n").arg(scan.Overflows.size());
            for (const auto &o : scan.Overflows) {
                const TWrapChoice &choice = fits[std::size_t(o.Fit)];
                text += QStringLiteral("  %1 line %2, message %3, %4: %5: %6%7\n    %8\n")
                            .arg(scan.Files[o.Place.File])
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
                text += QStringLiteral("  %1 line %2: %3\n").arg(e.File).arg(e.Line).arg(e.Reason);
        }
        if (!scan.SkippedFiles.empty()) {
            text += QStringLiteral("skipped files: %1\n").arg(scan.SkippedFiles.size());
            for (const auto &s : scan.SkippedFiles)
                text +=
                    s.Line > 0
                        ? QStringLiteral("  %1 line %2: %3\n").arg(s.File).arg(s.Line).arg(s.Reason)
                        : QStringLiteral("  %1: %2\n").arg(s.File, s.Reason);
        }
        out(text);
    }
    if (!scan.SkippedFiles.empty())
        std::fprintf(stderr, "aaftool: %zu file(s) skipped\n", scan.SkippedFiles.size());
    if (!failOn.isEmpty()) {
        const bool found[] = {!blanks.empty(), !scan.TooWideTexts.empty(), !scan.Overflows.empty(),
                              !scan.EncodingIssues.empty(), !scan.SkippedFiles.empty()};
        for (std::size_t i = 0; i < std::size(found); ++i)
            if (found[i] && failOn.contains(QLatin1String(FailClasses[i])))
                return 1;
        return Success;
    }
    return scan.SkippedFiles.empty() ? Success : BadFormat;
}
