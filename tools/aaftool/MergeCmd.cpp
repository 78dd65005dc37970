// aaftool merge: glyphs of another font (AAF, FON, outline or bitmap) carried into a font.
#include "FontFiles.h"
#include "DonorFont.h"
#include "FromTtf.h"
#include "GlyphMerge.h"
#include "Tool.h"

#include <cstdio>
#include <cstdlib>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct TDonor
{
    std::unique_ptr<TAafFont> Font;
    QString Kind; // "AAF", "FON", or what FreeType read
    int Size = 0; // the size rendered at, for a font FreeType reads
    int Dy = 0;   // the rows --match-height moves the glyphs down to meet the base's baseline
};

TFromTtfResult renderDonor(TOutlineFont &outline, const QString &path, const TEncoding &encoding,
                           const TFromTtfOptions &options, TAafFont &font,
                           TFromTtfSummary &summary)
{
    const TFromTtfResult result = outline.Render(encoding, options, font, summary);
    switch (result) {
    case TFromTtfResult::Made:
    case TFromTtfResult::ValueTooLarge: // the donor's spacing values are not used
        return result;
    case TFromTtfResult::CannotOpen:
    case TFromTtfResult::NotAFont:
        break;
    }
    throw TToolError{NotAFont, QStringLiteral("%1: %2").arg(path, summary.Error)};
}

// The donor's glyphs: an AAF or FON font as it is, or the listed codes rendered
// from a font FreeType reads, the way from-ttf renders them. The file is read
// once (a pipe works), and a font FreeType reads is opened once whatever the
// sizes tried.
TDonor readDonor(const QString &path, const TAafFont &base, TFontFormat baseFormat,
                 const TCodeSet &codes, const TEncoding &encoding, int size, bool matchHeight)
{
    QByteArray bytes;
    QString reason;
    if (!ReadFileAtMost(path, OutlineInputLimit, bytes, &reason))
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1: %2").arg(path, reason)};
    if (bytes.size() > OutlineInputLimit)
        throw TToolError{NotAFont, QStringLiteral("%1: more than 256 MiB, too large for a font")
                                       .arg(path)};
    TDonor donor;
    if (bytes.startsWith("AAFF") || isFonFont(bytes)) {
        if (matchHeight)
            throw TToolError{Usage, QStringLiteral("--match-height needs an outline or bitmap "
                                                   "font to render; an AAF or FON font has one "
                                                   "size (move its glyphs with --dy)")};
        TReadFont read =
            fontFromBytesOrFail(path, reinterpret_cast<const uint8_t *>(bytes.constData()),
                                std::size_t(bytes.size()));
        donor.Font = std::move(read.Font);
        donor.Kind =
            read.Format == TFontFormat::Aaf ? QStringLiteral("AAF") : QStringLiteral("FON");
        return donor;
    }
    TOutlineFont outline;
    if (outline.Open(std::move(bytes), reason) != TFromTtfResult::Made)
        throw TToolError{NotAFont,
                         QStringLiteral("%1 is neither an AAF nor a FON font, and %2").arg(path, reason)};
    if (size == 0 && !matchHeight)
        throw TToolError{
            Usage, QStringLiteral("%1 is rendered: give --size PX or --match-height").arg(path)};
    donor.Font = std::make_unique<TAafFont>();
    TFromTtfSummary summary;
    // The glyphs take the base's look: one bit for a FON font, else its highest level.
    TFromTtfOptions options = BaseLook(base, baseFormat == TFontFormat::Fon);
    if (matchHeight) {
        const TSizeMatch match = MatchCapitalHeight(outline, encoding, base, options);
        switch (match.Outcome) {
        case TSizeMatch::Matched:
            break;
        case TSizeMatch::NoCapital:
            throw TToolError{Usage, QStringLiteral("--match-height: the base has none of the "
                                                   "capitals H E I T L F N M to measure")};
        case TSizeMatch::NoGlyph:
            // No glyph to measure at any size.
            throw TToolError{BadFormat, QStringLiteral("%1 has no glyph for '%2' to match the "
                                                        "height by")
                                             .arg(path, QChar(match.Reference))};
        case TSizeMatch::RenderFailed:
            throw TToolError{NotAFont, QStringLiteral("%1: %2").arg(path, match.Summary.Error)};
        }
        options.Size = match.Size;
        donor.Dy = match.Dy;
    } else {
        options.Size = size;
    }
    options.Codes = codes;
    summary = {};
    renderDonor(outline, path, encoding, options, *donor.Font, summary);
    for (const QString &w : summary.Warnings)
        warn(QStringLiteral("%1: %2").arg(path, w));
    donor.Kind = summary.Strike.isEmpty() ? QStringLiteral("rendered at %1 px").arg(options.Size)
                                          : summary.Strike;
    donor.Size = options.Size;
    return donor;
}

} // namespace

int cmdMerge(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("BASE"), QStringLiteral("the AAF or FON font"));
    parser.addOptions({
        outputOption(QStringLiteral("The font to write: FON for a name ending in .fon, AAF for "
                                    ".aaf, else BASE's format."),
                     QStringLiteral("OUT")),
        {QStringLiteral("from"),
         QStringLiteral("The font the glyphs come from: AAF, FON, TrueType/OpenType, or a "
                        "bitmap font that from-font reads."),
         QStringLiteral("DONOR")},
        {QStringLiteral("codes"),
         QStringLiteral("Codes, ranges and characters: 168,184,192-255,Ё."),
         QStringLiteral("LIST")},
        {QStringLiteral("chars"), QStringLiteral("Characters, as \"ЁёЇїІіЄєҐґ\"."),
         QStringLiteral("CHARS")},
        encodingOptionDefinition(),
        {QStringLiteral("size"),
         QStringLiteral("For an outline or bitmap donor: pixels per em, 4 to 32."),
         QStringLiteral("PX")},
        {QStringLiteral("match-height"),
         QStringLiteral("For an outline or bitmap donor: the size whose capital height is "
                        "BASE's, the glyphs moved to BASE's baseline.")},
        {QStringLiteral("dy"),
         QStringLiteral("Move the copied glyphs N rows down (negative: up) on the bottom "
                        "line."),
         QStringLiteral("N")},
        {QStringLiteral("json"), QStringLiteral("Print the report as one JSON object.")},
    });
    parseCommand(parser, args,
                 QStringLiteral("Copies the glyphs of the listed codes from DONOR into BASE, on "
                                "BASE's bottom line; BASE keeps its spacing values. Reports what "
                                "was copied and which codes DONOR has empty."),
                 1);
    const QString usage =
        QStringLiteral("merge needs --from DONOR, --codes LIST or --chars CHARS, and -o OUT");
    const QString output = requiredOutput(parser, usage);
    if (!parser.isSet(QStringLiteral("from")) ||
        (!parser.isSet(QStringLiteral("codes")) && !parser.isSet(QStringLiteral("chars"))))
        throw TToolError{Usage, usage};
    const TEncoding encoding = encodingOption(parser);
    const TCodeSet codes =
        parseCodeList(parser.value(QStringLiteral("codes")), encoding, QStringLiteral("--codes")) |
        parseCharList(parser.value(QStringLiteral("chars")), encoding, QStringLiteral("--chars"));
    if (codes.none())
        throw TToolError{Usage, QStringLiteral("the list of codes is empty")};
    bool ok = true;
    int size = 0, dy = 0;
    if (parser.isSet(QStringLiteral("size"))) {
        size = parser.value(QStringLiteral("size")).toInt(&ok);
        if (!ok || size < 4 || size > 32)
            throw TToolError{Usage, QStringLiteral("--size takes a whole number from 4 to 32")};
    }
    const bool matchHeight = parser.isSet(QStringLiteral("match-height"));
    if (matchHeight && size != 0)
        throw TToolError{Usage, QStringLiteral("give --size or --match-height, not both")};
    if (parser.isSet(QStringLiteral("dy"))) {
        dy = parser.value(QStringLiteral("dy")).toInt(&ok);
        if (!ok || dy < -32 || dy > 32)
            throw TToolError{Usage, QStringLiteral("--dy takes a whole number from -32 to 32")};
    }

    const QString basePath = parser.positionalArguments()[0];
    const QString donorPath = parser.value(QStringLiteral("from"));
    TReadFont base = loadAnyFontOrFail(basePath);
    const TDonor donor =
        readDonor(donorPath, *base.Font, base.Format, codes, encoding, size, matchHeight);
    const TMergeReport report = MergeGlyphs(*base.Font, *donor.Font, codes, dy + donor.Dy);
    saveAnyFontOrFail(output, *base.Font, outputFormat(output, base.Format));

    if (!report.Clipped.empty())
        warn(QStringLiteral("%1 lost ink below the bottom line or above 32 rows")
                 .arg(counted(qint64(report.Clipped.size()), "glyph")));
    if (base.Font->MaxHeight > report.OldMaxHeight)
        warn(QStringLiteral("the maximum height grows from %1 to %2, and the game's line height "
                            "with it")
                 .arg(report.OldMaxHeight)
                 .arg(base.Font->MaxHeight));
    const auto codeName = [&](uint8_t code) {
        const QString ch = charText(encoding.Decode(code));
        return ch.isEmpty() || encoding.Decode(code) < 0x20
                   ? QString::number(code)
                   : QStringLiteral("%1 %2").arg(code).arg(ch);
    };
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray copied, empty, clipped;
        for (const uint8_t code : report.Copied)
            copied.append(QJsonObject{{QStringLiteral("code"), code},
                                      {QStringLiteral("char"), charText(encoding.Decode(code))},
                                      {QStringLiteral("width"), base.Font->Widths[code]},
                                      {QStringLiteral("height"), base.Font->Heights[code]}});
        for (const uint8_t code : report.EmptyInDonor)
            empty.append(QJsonObject{{QStringLiteral("code"), code},
                                     {QStringLiteral("char"), charText(encoding.Decode(code))}});
        for (const uint8_t code : report.Clipped)
            clipped.append(code);
        QJsonObject o{{QStringLiteral("base"), basePath},
                      {QStringLiteral("donor"), donorPath},
                      {QStringLiteral("output"), output},
                      {QStringLiteral("dy"), dy + donor.Dy},
                      {QStringLiteral("copied"), copied},
                      {QStringLiteral("empty_in_donor"), empty},
                      {QStringLiteral("clipped"), clipped},
                      {QStringLiteral("max_height"), base.Font->MaxHeight}};
        if (donor.Size > 0)
            o[QStringLiteral("size")] = donor.Size;
        const QByteArray json = QJsonDocument(o).toJson(QJsonDocument::Indented);
        if (isStandardOutput(output))
            std::fputs(json.constData(), stderr);
        else
            out(QString::fromUtf8(json));
        return Success;
    }
    QString text = QStringLiteral("%1 copied from %2 (%3)")
                       .arg(counted(qint64(report.Copied.size()), "glyph"),
                            QFileInfo(donorPath).fileName(), donor.Kind);
    if (dy + donor.Dy != 0)
        text += QStringLiteral(", moved %1 %2")
                    .arg(counted(std::abs(dy + donor.Dy), "row"))
                    .arg(dy + donor.Dy > 0 ? QStringLiteral("down") : QStringLiteral("up"));
    text += QLatin1Char('\n');
    for (const uint8_t code : report.Copied)
        text += QStringLiteral("  %1: %2x%3\n")
                    .arg(codeName(code))
                    .arg(base.Font->Widths[code])
                    .arg(base.Font->Heights[code]);
    if (!report.EmptyInDonor.empty()) {
        QStringList empty;
        for (const uint8_t code : report.EmptyInDonor)
            empty << codeName(code);
        text += QStringLiteral("empty in the donor, not copied (%1): %2\n")
                    .arg(report.EmptyInDonor.size())
                    .arg(empty.join(QStringLiteral(", ")));
    }
    if (isStandardOutput(output))
        std::fputs(text.toUtf8().constData(), stderr);
    else
        out(text);
    return Success;
}
