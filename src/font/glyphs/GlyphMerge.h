#pragma once

#include "font/model/AafFont.h"
#include "font/glyphs/GlyphTools.h"

#include <bitset>
#include <cstdint>
#include <vector>

// Glyphs of one font carried into another: the code set, and what happened to each code.

using TCodeSet = std::bitset<256>;

// A set of intensities, by value.
using TLevelSet = std::bitset<256>;

struct TMergeReport
{
    std::vector<uint8_t> Copied;       // codes whose glyph now comes from the donor
    std::vector<uint8_t> EmptyInDonor; // codes the donor has blank; the base keeps its glyph
    std::vector<uint8_t> Clipped;      // copied codes that lost ink to the move or to 32 rows
    // Copied codes drawn in intensities the base does not use: each such
    // pixel took the nearest of Levels.
    std::vector<uint8_t> Relevelled;
    TLevelSet Levels;     // the intensities other than 0 the base's glyphs used before the merge
    int OldMaxHeight = 0; // the base's maximum height before the merge
};

// Copies each listed code's glyph from `donor` into `base`, moved `dy` rows down
// (negative: up) on the bottom line every glyph stands on (see MoveOnBottomLine).
// A code the donor has blank is not copied. A base drawn in some intensities
// only (0 and 7, a font of one bit) keeps to them: a copied pixel of another
// intensity takes the nearest the base uses, 0 among them (the lower on a tie);
// a base with no ink takes the donor's as they are. The base keeps its spacing
// values; its maximum height follows the glyphs.
TMergeReport MergeGlyphs(TAafFont &base, const TAafFont &donor, const TCodeSet &codes, int dy = 0);

// The intensities other than 0 that the glyphs of a font use (their visible pixels).
TLevelSet LevelsUsed(const TAafFont &font);

// Of 0 and `levels`, the intensity nearest to `level`, the lower on a tie;
// `level` itself when `levels` is empty.
uint8_t NearestLevel(uint8_t level, const TLevelSet &levels);

// The rows from a glyph's bottom edge up to the lowest row of its ink (0 when it
// has none): where its baseline sits in the glyph, for a capital letter.
int RowsBelowInk(const TGlyphClip &glyph);
