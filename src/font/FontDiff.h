#pragma once

#include "AafFont.h"

#include <cstdint>
#include <vector>

// What differs between two fonts.

struct TGlyphDiff
{
    uint8_t Code = 0;
    bool SizeDiffers = false;
    int Pixels = 0; // pixels of the larger rectangle (within 32 x 32) that differ
};

struct TFontDiff
{
    // The names of the spacing values that differ ("max height", "hgap",
    // "space width", "vgap"), with the value in each font.
    struct TValue
    {
        const char *Name;
        int32_t A, B;
    };
    std::vector<TValue> Values;
    std::vector<TGlyphDiff> Glyphs; // in code order
    bool Equal() const { return Values.empty() && Glyphs.empty(); }
};

// Compares the four font-wide values and each code's size and pixels. A pixel
// outside a glyph's rectangle counts as 0, so the editor's leftovers in the
// block beyond the rectangle never count.
TFontDiff DiffFonts(const TAafFont &a, const TAafFont &b);

// The pixel of a glyph at (x, y): 0 outside its rectangle or the 32 x 32 block.
int VisiblePixel(const TAafFont &font, uint8_t code, int x, int y);
