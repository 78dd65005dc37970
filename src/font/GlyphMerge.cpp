/*
 * Carries chosen glyphs from one font to another, passing each through a copy, a vertical move and
 * a store, and measures the gap under a glyph's ink.
 */
#include "GlyphMerge.h"

#include "Coverage.h"

#include <algorithm>

TMergeReport MergeGlyphs(TAafFont &base, const TAafFont &donor, const TCodeSet &codes, int dy)
{
    TMergeReport report;
    report.OldMaxHeight = base.MaxHeight;
    for (int code = 0; code < 256; ++code) {
        if (!codes.test(std::size_t(code)))
            continue;
        if (GlyphIsBlank(donor, uint8_t(code))) {
            report.EmptyInDonor.push_back(uint8_t(code));
            continue;
        }
        int dropped = 0;
        SetGlyph(base, uint8_t(code),
                 MoveOnBottomLine(GlyphOf(donor, uint8_t(code)), dy, &dropped));
        report.Copied.push_back(uint8_t(code));
        if (dropped > 0)
            report.Clipped.push_back(uint8_t(code));
    }
    // Runs once after the loop, because a copied glyph may be shorter than the one it replaced.
    RecomputeMaxHeight(base);
    return report;
}

int RowsBelowInk(const TGlyphClip &glyph)
{
    const TInkBox ink = InkBox(glyph);
    // Height 12 with ink down to row 9 gives 12 - 1 - 9 = 2.
    return ink.Empty() ? 0 : std::max(0, int(glyph.Height) - 1 - ink.Bottom);
}
