/*
 * Measures a base font and fits a donor to it. ReferenceCapital picks one capital of the base, and
 * MatchCapitalHeight renders that code from the donor at growing sizes and compares ink heights.
 * BaseLook scans the base's visible pixels for its intensity range, and its result can serve as
 * the search's `look`. The donor must already be open, or the search ends as NoGlyph.
 */
#include "DonorFont.h"

#include "GlyphMerge.h"
#include "GlyphTools.h"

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
    options.Mono = mono;
    int highest = 0;
    for (int c = 0; c < 256; ++c)
        for (int x = 0; x < VisibleWidth(base, c); ++x)
            for (int y = 0; y < VisibleHeight(base, c); ++y)
                highest = std::max<int>(highest, base.Pixels[c][x][y]);
    options.Levels = highest >= 9 || mono ? 9 : 7;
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
    // Set before the loop, so it stands when every size renders without ink.
    match.Outcome = TSizeMatch::NoGlyph;
    // A donor without the capital has nothing to measure at any size.
    if (!donor.HasCharacter(encoding.Decode(reference)))
        return match;
    const TGlyphClip capital = GlyphOf(base, reference);
    const int target = InkBox(capital).Height();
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
        // Strictly less keeps the smaller size on a tie: with a target of 10, heights 9 and then
        // 11 both differ by 1, and the 9 stays.
        if (std::abs(ink.Height() - target) < bestDiff) {
            bestDiff = std::abs(ink.Height() - target);
            match.Outcome = TSizeMatch::Matched;
            match.Size = s;
            // With 3 rows below the donor's ink and 1 below the base's, Dy is 2.
            match.Dy = RowsBelowInk(glyph) - RowsBelowInk(capital);
        }
        if (ink.Height() > target)
            break;
    }
    return match;
}
