// aaftool scan: the codes the game's texts use that a font leaves blank, and
// the texts too wide for a place.
#include "Coverage.h"
#include "MessageScan.h"
#include "Tool.h"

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
    });
    parseCommand(
        parser, args,
        QStringLiteral("Reads the game's message files (.msg, in any letter case) in the given "
                       "files and folders and lists every code a text uses whose glyph is blank "
                       "in FONT, with how many times and where it occurs first. A malformed "
                       "file is listed and skipped; the exit status is then 5."),
        -2);
    const QStringList positionals = parser.positionalArguments();
    const TEncoding encoding = encodingOption(parser);
    const int64_t width =
        parser.isSet(QStringLiteral("width")) ? countOption(parser, QStringLiteral("width")) : -1;
    auto font = loadOrFail(positionals[0]);

    const TMessageScan scan = ScanMessages(positionals.mid(1), *font, width);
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
        out(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("missing"), missing},
                                                        {QStringLiteral("too_wide"), tooWide},
                                                        {QStringLiteral("skipped"), skipped}})
                                  .toJson(QJsonDocument::Indented)));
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
    return scan.SkippedFiles.empty() ? Success : BadFormat;
}
