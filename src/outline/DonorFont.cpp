#include "DonorFont.h"

#include "font/glyphs/GlyphMerge.h"
#include "font/glyphs/GlyphTools.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

int ReferenceCapital(const TAafFont &font)
{
    for (const char ch : {'H', 'E', 'I', 'T', 'L', 'F', 'N', 'M'})
        if (!InkBox(GlyphOf(font, uint8_t(ch))).Empty())
            return ch;
    return -1;
}

TFromTtfOptions BaseLook(const TAafFont &base, bool mono)
{
    TFromTtfOptions options;
    const TLevelSet levels = LevelsUsed(base);
    int highest = 0;
    for (int l = 1; l < 256; ++l)
        if (levels.test(std::size_t(l)))
            highest = l;
    if (mono) {
        options.Mono = true;
        options.Levels = 9;
    } else if (levels.count() == 1 && highest <= 9) {
        // A font of one bit: the glyphs rendered in one bit too, in its level.
        options.Mono = true;
        options.Levels = highest;
    } else {
        options.Levels = highest >= 9 ? 9 : 7;
    }
    return options;
}

TSizeMatch MatchCapitalHeight(TOutlineFont &donor, const TEncoding &encoding, const TAafFont &base,
                              TFromTtfOptions look)
{
    TSizeMatch match;
    match.Reference = ReferenceCapital(base);
    if (match.Reference < 0)
        return match;
    const uint8_t reference = uint8_t(match.Reference);
    match.Outcome = TSizeMatch::NoGlyph;
    // A donor without the capital has nothing to measure at any size.
    if (!donor.HasCharacter(encoding.Decode(reference)))
        return match;
    const TGlyphClip capital = GlyphOf(base, reference);
    const int target = InkBox(capital).Height();
    match.Target = target;
    look.Codes.reset();
    look.Codes.set(reference);
    auto font = std::make_unique<TAafFont>();
    int bestDiff = 1 << 30;
    for (int s = 4; s <= 32; ++s) {
        look.Size = s;
        TFromTtfSummary summary;
        const TFromTtfResult result = donor.Render(encoding, look, *font, summary);
        // A spacing value too large is the donor's, which a merge does not take.
        if (result != TFromTtfResult::Made && result != TFromTtfResult::ValueTooLarge) {
            match.Outcome = TSizeMatch::RenderFailed;
            match.Summary = summary;
            return match;
        }
        const TGlyphClip glyph = GlyphOf(*font, reference);
        const TInkBox ink = InkBox(glyph);
        if (ink.Empty())
            continue;
        if (std::abs(ink.Height() - target) < bestDiff) {
            bestDiff = std::abs(ink.Height() - target);
            match.Outcome = TSizeMatch::Matched;
            match.Size = s;
            match.Dy = RowsBelowInk(glyph) - RowsBelowInk(capital);
            match.Height = ink.Height();
            match.Summary = summary;
        }
        if (ink.Height() > target)
            break;
    }
    return match;
}

QString SizeMatchText(const TSizeMatch &match)
{
    if (match.Summary.StrikeSize == 0)
        return QStringLiteral("rendered at %1 px").arg(match.Size);
    return QStringLiteral("bitmap font: the %1-pixel strike, its %2 %3 pixels high, the nearest "
                          "to the font's %4 (strikes: %5)")
        .arg(match.Summary.StrikeSize)
        .arg(QChar(match.Reference))
        .arg(match.Height)
        .arg(match.Target)
        .arg(match.Summary.Strikes);
}

TDonorFont OpenDonor(QByteArray bytes)
{
    TDonorFont donor;
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    const auto size = std::size_t(bytes.size());
    donor.Format = FontFormatOf(data, size);
    if (donor.Format) {
        auto font = std::make_unique<TAafFont>();
        donor.Read = ReadFontBytes(data, size, *font);
        if (donor.Read.Result == TLoadResult::Loaded)
            donor.Bitmap = std::move(font);
        return donor;
    }
    auto outline = std::make_unique<TOutlineFont>();
    if (outline->Open(std::move(bytes), donor.Reason) == TFromTtfResult::Made)
        donor.Outline = std::move(outline);
    return donor;
}

bool RenderDonor(TOutlineFont &outline, const TEncoding &encoding, const TAafFont &base,
                 bool baseFon, int size, const TCodeSet &codes, TAafFont &font,
                 TFromTtfSummary &summary)
{
    TFromTtfOptions options = BaseLook(base, baseFon);
    options.Size = size;
    options.Codes = codes;
    const TFromTtfResult result = outline.Render(encoding, options, font, summary);
    return result == TFromTtfResult::Made || result == TFromTtfResult::ValueTooLarge;
}

TReadyDonor PrepareDonor(TDonorFont &donor, const TAafFont &base, bool baseFon,
                         const TEncoding &encoding, const TCodeSet &codes, int size)
{
    TReadyDonor ready;
    if (donor.Bitmap) {
        ready.Font = std::make_unique<TAafFont>(*donor.Bitmap);
        return ready;
    }
    if (size == 0) {
        ready.Match = MatchCapitalHeight(*donor.Outline, encoding, base, BaseLook(base, baseFon));
        if (ready.Match.Outcome != TSizeMatch::Matched) {
            ready.Summary = ready.Match.Summary;
            return ready;
        }
        ready.Size = ready.Match.Size;
        ready.Dy = ready.Match.Dy;
    } else {
        ready.Size = size;
    }
    auto font = std::make_unique<TAafFont>();
    if (!RenderDonor(*donor.Outline, encoding, base, baseFon, ready.Size, codes, *font,
                     ready.Summary)) {
        ready.Match.Outcome = TSizeMatch::RenderFailed;
        return ready;
    }
    ready.Font = std::move(font);
    ready.How = size == 0                        ? SizeMatchText(ready.Match)
                : ready.Summary.Strike.isEmpty() ? QStringLiteral("rendered at %1 px").arg(size)
                                                 : ready.Summary.Strike;
    return ready;
}
