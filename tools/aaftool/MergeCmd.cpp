// aaftool merge: glyphs of another font (AAF, FON, outline or bitmap) carried into a font.
#include "font/text/Coverage.h"
#include "FontFiles.h"
#include "DonorFont.h"
#include "font/glyphs/GlyphMerge.h"
#include "ManyFonts.h"
#include "Tool.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A donor made ready for one base; readDonor fills it and mergeFont takes the glyphs from it. Size
// and Dy stay 0 for an AAF or FON donor, which is neither rendered nor matched.
struct TDonor
{
    std::unique_ptr<TAafFont> Font;
    QString Kind; // "AAF", "FON", or what FreeType read
    int Size = 0; // the size rendered at, for a font FreeType reads
    int Dy = 0;   // the rows --match-height moves the glyphs down to meet the base's baseline
};

// The donor's glyphs for one base: an AAF or FON font as it is, or the listed
// codes rendered from a font FreeType reads, the way from-ttf renders them. The
// donor is opened once whatever the bases and the sizes tried.
TDonor readDonor(const QString &path, TDonorFont &opened, const TAafFont &base,
                 TFontFormat baseFormat, const TCodeSet &codes, const TEncoding &encoding, int size,
                 bool matchHeight)
{
    if (opened.IsBitmap() && matchHeight)
        throw TToolError{Usage, QStringLiteral("--match-height needs an outline or bitmap "
                                               "font to render; an AAF or FON font has one "
                                               "size (move its glyphs with --dy)")};
    donorOpenOrFail(path, opened);
    if (opened.IsBitmap())
        for (const QString &w : opened.Read.Warnings)
            warn(QStringLiteral("%1: %2").arg(path, w));
    else if (size == 0 && !matchHeight)
        throw TToolError{
            Usage, QStringLiteral("%1 is rendered: give --size PX or --match-height").arg(path)};
    // The glyphs take the base's look: one bit for a FON font, else its highest level.
    TReadyDonor ready = PrepareDonor(opened, base, baseFormat == TFontFormat::Fon, encoding, codes,
                                     matchHeight ? 0 : size);
    if (!ready.Font) {
        switch (ready.Match.Outcome) {
        case TSizeMatch::Matched:
            break;
        case TSizeMatch::NoCapital:
            throw TToolError{Usage, QStringLiteral("--match-height: the base has none of the "
                                                   "capitals H E I T L F N M to measure")};
        case TSizeMatch::NoGlyph:
            // No glyph to measure at any size.
            throw TToolError{BadFormat, QStringLiteral("%1 has no glyph for '%2' to match the "
                                                       "height by")
                                            .arg(path, QChar(ready.Match.Reference))};
        case TSizeMatch::RenderFailed:
            throw TToolError{NotAFont, QStringLiteral("%1: %2").arg(path, ready.Summary.Error)};
        }
    }
    for (const QString &w : ready.Summary.Warnings)
        warn(QStringLiteral("%1: %2").arg(path, w));
    TDonor donor;
    donor.Font = std::move(ready.Font);
    donor.Kind = !opened.IsBitmap()                   ? ready.How
                 : *opened.Format == TFontFormat::Aaf ? QStringLiteral("AAF")
                                                      : QStringLiteral("FON");
    donor.Size = ready.Size;
    donor.Dy = ready.Dy;
    return donor;
}

// What merge did to one base.
struct TMergedFont
{
    QString Input, Output;
    QString DonorKind;
    int DonorSize = 0;
    int Dy = 0; // the rows the glyphs were moved down, --dy and --match-height's together
    TMergeReport Report;
    // The base's values after the merge, for every code, so the report can look up a copied code
    // directly.
    int Widths[256], Heights[256];
    int MaxHeight = 0;
    // With --missing, the foreign glyphs among the codes: what each looked like.
    std::map<uint8_t, TLooksLike> Foreign;
};

// What merge --missing asks for: the letters of a language, each merged where
// the base's glyph is blank or foreign to the code page.
struct TMissingLetters
{
    std::vector<char32_t> Letters;
    QString Encoding; // the code page's name, for the identification
};

// Copies the codes from the donor (prepared for this base) into one base; what
// the copy cost is said once the font is written.
TMergedFont mergeFont(TFontJob &job, const QString &donorPath, TDonorFont &donorFont,
                      TCodeSet codes, const TEncoding &encoding, int size, bool matchHeight, int dy,
                      const TMissingLetters *missing)
{
    TAafFont &font = job.Font();
    std::map<uint8_t, TLooksLike> looksLike;
    if (missing) {
        const std::bitset<256> foreign = foreignGlyphs(font, missing->Encoding, looksLike);
        const TLetterCoverage coverage = SplitLetters(missing->Letters, encoding, font, foreign);
        for (const auto *list : {&coverage.Empty, &coverage.Foreign})
            for (const char32_t ch : *list) {
                uint8_t code = 0;
                if (encoding.Encode(ch, code))
                    codes.set(code);
            }
        for (auto it = looksLike.begin(); it != looksLike.end();)
            it = codes[it->first] ? std::next(it) : looksLike.erase(it);
    }
    const TDonor donor =
        readDonor(donorPath, donorFont, font, job.Read.Format, codes, encoding, size, matchHeight);
    TMergedFont result;
    result.Input = job.Input;
    result.Output = job.Output;
    result.DonorKind = donor.Kind;
    result.DonorSize = donor.Size;
    result.Dy = dy + donor.Dy;
    result.Foreign = std::move(looksLike);
    result.Report = MergeGlyphs(font, *donor.Font, codes, result.Dy);
    for (int c = 0; c < 256; ++c) {
        result.Widths[c] = font.Widths[c];
        result.Heights[c] = font.Heights[c];
    }
    result.MaxHeight = font.MaxHeight;
    if (!result.Report.Clipped.empty())
        job.AfterWrite << QStringLiteral("%1 lost ink below the bottom line or above 32 rows")
                              .arg(counted(qint64(result.Report.Clipped.size()), "glyph"));
    if (!result.Report.Relevelled.empty())
        job.AfterWrite << levelsWarning(result.Report.Relevelled.size(), result.Report.Levels);
    if (font.MaxHeight > result.Report.OldMaxHeight)
        job.AfterWrite << QStringLiteral("the maximum height grows from %1 to %2, and the game's "
                                         "line height with it")
                              .arg(result.Report.OldMaxHeight)
                              .arg(font.MaxHeight);
    return result;
}

QJsonObject mergeJson(const TMergedFont &f, const QString &donorPath, const TEncoding &encoding)
{
    QJsonArray copied, empty, clipped;
    // A foreign glyph's entry says what it looked like: replaced when copied, kept when not.
    const auto withForeign = [&f](uint8_t code, QJsonObject o) {
        if (f.Foreign.count(code))
            o[QStringLiteral("foreign")] = f.Foreign.at(code).Json();
        return o;
    };
    for (const uint8_t code : f.Report.Copied)
        copied.append(withForeign(code, {{QStringLiteral("code"), code},
                                         {QStringLiteral("char"), charText(encoding.Decode(code))},
                                         {QStringLiteral("width"), f.Widths[code]},
                                         {QStringLiteral("height"), f.Heights[code]}}));
    for (const uint8_t code : f.Report.EmptyInDonor)
        empty.append(
            withForeign(code, {{QStringLiteral("code"), code},
                               {QStringLiteral("char"), charText(encoding.Decode(code))}}));
    for (const uint8_t code : f.Report.Clipped)
        clipped.append(code);
    QJsonArray relevelled;
    for (const uint8_t code : f.Report.Relevelled)
        relevelled.append(code);
    QJsonObject o{
        {QStringLiteral("base"), f.Input},          {QStringLiteral("donor"), donorPath},
        {QStringLiteral("output"), f.Output},       {QStringLiteral("dy"), f.Dy},
        {QStringLiteral("copied"), copied},         {QStringLiteral("empty_in_donor"), empty},
        {QStringLiteral("clipped"), clipped},       {QStringLiteral("relevelled"), relevelled},
        {QStringLiteral("max_height"), f.MaxHeight}};
    if (f.DonorSize > 0)
        o[QStringLiteral("size")] = f.DonorSize;
    return o;
}

// One base: its object, as merge of one font always printed it; several: {"fonts": [...]}.
QString mergeJson(const std::vector<TMergedFont> &fonts, const QString &donorPath,
                  const TEncoding &encoding)
{
    // A script that reads the report of a single base finds the object at the top level, and must
    // look under "fonts" from two bases on.
    if (fonts.size() == 1)
        return QString::fromUtf8(QJsonDocument(mergeJson(fonts.front(), donorPath, encoding))
                                     .toJson(QJsonDocument::Indented));
    QJsonArray jsonFonts;
    for (const TMergedFont &f : fonts)
        jsonFonts.append(mergeJson(f, donorPath, encoding));
    return fontsJson(jsonFonts);
}

// What was copied into each base; with several bases each block starts with
// BASE -> OUT.
QString mergeText(const std::vector<TMergedFont> &fonts, const QString &donorPath,
                  const TEncoding &encoding)
{
    // A character below 0x20 could break the line, so only its number is printed: code 10 gives
    // "10", while a letter at 200 gives "200", a space and the letter.
    const auto codeName = [&](uint8_t code) {
        const QString ch = charText(encoding.Decode(code));
        return ch.isEmpty() || encoding.Decode(code) < 0x20
                   ? QString::number(code)
                   : QStringLiteral("%1 %2").arg(code).arg(ch);
    };
    QString text;
    for (const TMergedFont &f : fonts) {
        if (fonts.size() > 1)
            text += QStringLiteral("%1 -> %2: ").arg(f.Input, f.Output);
        text += QStringLiteral("%1 copied from %2 (%3)")
                    .arg(counted(qint64(f.Report.Copied.size()), "glyph"),
                         QFileInfo(donorPath).fileName(), f.DonorKind);
        // The sign becomes the word: -2 gives 2 rows up, 3 gives 3 rows down, and 0 adds nothing.
        if (f.Dy != 0)
            text += QStringLiteral(", moved %1 %2")
                        .arg(counted(std::abs(f.Dy), "row"))
                        .arg(f.Dy > 0 ? QStringLiteral("down") : QStringLiteral("up"));
        text += QLatin1Char('\n');
        // The size is the width and height after the merge. With --missing, a replaced foreign
        // glyph is named too; Foreign is empty otherwise.
        for (const uint8_t code : f.Report.Copied)
            text += QStringLiteral("  %1: %2x%3%4\n")
                        .arg(codeName(code))
                        .arg(f.Widths[code])
                        .arg(f.Heights[code])
                        .arg(f.Foreign.count(code)
                                 ? QStringLiteral(", replacing %1").arg(f.Foreign.at(code).Text())
                                 : QString());
        // A foreign glyph the donor could not replace stays in the base, so it is listed with what
        // it looks like.
        if (!f.Report.EmptyInDonor.empty()) {
            QStringList empty;
            for (const uint8_t code : f.Report.EmptyInDonor)
                empty << (f.Foreign.count(code)
                              ? QStringLiteral("%1 (foreign, looks like %2)")
                                    .arg(codeName(code), f.Foreign.at(code).Text())
                              : codeName(code));
            text += QStringLiteral("empty in the donor, not copied (%1): %2\n")
                        .arg(f.Report.EmptyInDonor.size())
                        .arg(empty.join(QStringLiteral(", ")));
        }
    }
    return text;
}

} // namespace

int cmdMerge(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("BASE"),
                                 QStringLiteral("AAF or FON fonts; each is written to its own "
                                                "output"),
                                 QStringLiteral("BASE..."));
    parser.addOptions({
        outputOption(QStringLiteral("The font to write (FON for a name ending in .fon, AAF for "
                                    ".aaf, else BASE's format), or with several bases the folder "
                                    "where each goes under its own name."),
                     QStringLiteral("OUT|DIR")),
        {QStringLiteral("from"),
         QStringLiteral("The font the glyphs come from: AAF, FON, TrueType/OpenType, or a "
                        "bitmap font that from-font reads."),
         QStringLiteral("DONOR")},
        {QStringLiteral("codes"),
         QStringLiteral("Codes, ranges and characters: 168,184,192-255,Ё."),
         QStringLiteral("LIST")},
        {QStringLiteral("chars"), QStringLiteral("Characters, as \"ЁёЇїІіЄєҐґ\"."),
         QStringLiteral("CHARS")},
        {QStringLiteral("missing"),
         QStringLiteral("Also every letter of a language (an ICU name: uk, pl, cs ...) whose "
                        "glyph in BASE is blank or foreign (it depicts another character, as "
                        "identify finds); a foreign glyph is replaced."),
         QStringLiteral("LANG")},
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
                 QStringLiteral("Copies the glyphs of the listed codes from DONOR into each BASE, "
                                "on its bottom line; a BASE keeps its spacing values. Reports what "
                                "was copied (and the foreign glyphs it replaced) and which codes "
                                "DONOR has empty. DONOR is read once; "
                                "an outline or bitmap donor is rendered for each base (its look, "
                                "and with --match-height its capital height)."),
                 -1);
    const QString usage = QStringLiteral("merge needs --from DONOR, --codes LIST, --chars CHARS "
                                         "or --missing LANG, and -o OUT|DIR");
    const QString output = requiredOutput(parser, usage);
    const bool missing = parser.isSet(QStringLiteral("missing"));
    if (!parser.isSet(QStringLiteral("from")) ||
        (!parser.isSet(QStringLiteral("codes")) && !parser.isSet(QStringLiteral("chars")) &&
         !missing))
        throw TToolError{Usage, usage};
    const TEncoding encoding = encodingOption(parser);
    const TCodeSet codes =
        parseCodeList(parser.value(QStringLiteral("codes")), encoding, QStringLiteral("--codes")) |
        parseCharList(parser.value(QStringLiteral("chars")), encoding, QStringLiteral("--chars"));
    if (codes.none() && !missing)
        throw TToolError{Usage, QStringLiteral("the list of codes is empty")};
    TMissingLetters missingLetters;
    if (missing) {
        if (!LanguageLetters(parser.value(QStringLiteral("missing")), missingLetters.Letters))
            throw TToolError{Usage, QStringLiteral("unknown language '%1'")
                                        .arg(parser.value(QStringLiteral("missing")))};
        missingLetters.Encoding = parser.isSet(QStringLiteral("encoding"))
                                      ? parser.value(QStringLiteral("encoding"))
                                      : QStringLiteral("latin1");
    }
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

    std::vector<TFontJob> jobs = readFontJobs(parser.positionalArguments(), output);
    const QString donorPath = parser.value(QStringLiteral("from"));
    const QByteArray donorBytes = readDonorBytes(donorPath);
    // Opened with the first base, once, whatever the bases.
    std::optional<TDonorFont> donor;
    const bool json = parser.isSet(QStringLiteral("json"));
    return runOnEveryFont(
        jobs, output,
        [&](TFontJob &job) {
            if (!donor)
                donor = OpenDonor(donorBytes);
            return mergeFont(job, donorPath, *donor, codes, encoding, size, matchHeight, dy,
                             missing ? &missingLetters : nullptr);
        },
        [&](const std::vector<TMergedFont> &fonts) {
            return json ? mergeJson(fonts, donorPath, encoding)
                        : mergeText(fonts, donorPath, encoding);
        });
}
