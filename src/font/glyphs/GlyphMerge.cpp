#include "font/glyphs/GlyphMerge.h"

#include "font/text/Coverage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

TLevelSet LevelsUsed(const TAafFont &font)
{
    TLevelSet levels;
    for (int c = 0; c < 256; ++c)
        for (int x = 0; x < VisibleWidth(font, c); ++x)
            for (int y = 0; y < VisibleHeight(font, c); ++y)
                levels.set(font.Pixels[c][x][y]);
    levels.reset(0);
    return levels;
}

uint8_t NearestLevel(uint8_t level, const TLevelSet &levels)
{
    if (levels.none() || level == 0 || levels.test(level))
        return level;
    int best = 0;
    for (int l = 1; l < 256; ++l)
        if (levels.test(std::size_t(l)) && std::abs(l - level) < std::abs(best - level))
            best = l;
    return uint8_t(best);
}

TMergeReport MergeGlyphs(TAafFont &base, const TAafFont &donor, const TCodeSet &codes, int dy)
{
    TMergeReport report;
    report.OldMaxHeight = base.MaxHeight;
    report.Levels = LevelsUsed(base);
    uint8_t nearest[256];
    for (int l = 0; l < 256; ++l)
        nearest[l] = NearestLevel(uint8_t(l), report.Levels);
    for (int code = 0; code < 256; ++code) {
        if (!codes.test(std::size_t(code)))
            continue;
        if (GlyphIsBlank(donor, uint8_t(code))) {
            report.EmptyInDonor.push_back(uint8_t(code));
            continue;
        }
        int dropped = 0;
        const TGlyphClip moved = MoveOnBottomLine(GlyphOf(donor, uint8_t(code)), dy, &dropped);
        const TGlyphClip kept = MapLevels(moved, nearest);
        SetGlyph(base, uint8_t(code), kept);
        report.Copied.push_back(uint8_t(code));
        if (dropped > 0)
            report.Clipped.push_back(uint8_t(code));
        if (std::memcmp(kept.Pixels, moved.Pixels, sizeof kept.Pixels) != 0)
            report.Relevelled.push_back(uint8_t(code));
    }
    RecomputeMaxHeight(base);
    return report;
}

int RowsBelowInk(const TGlyphClip &glyph)
{
    const TInkBox ink = InkBox(glyph);
    return ink.Empty() ? 0 : std::max(0, int(glyph.Height) - 1 - ink.Bottom);
}
