#pragma once

#include "font/model/AafFont.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What differs between two fonts.

struct TGlyphDiff
{
    uint8_t Code = 0;
    bool SizeDiffers = false;
    int Pixels = 0; // pixels of the larger rectangle that differ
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

// Every glyph's whole rectangle as a file stores it, rows beyond the 32 x 32
// block included (a file's glyph may be up to 255 x 255).
struct TStoredGlyphs
{
    int Widths[256] = {};
    int Heights[256] = {};
    std::size_t Starts[256] = {};
    std::vector<uint8_t> Pixels; // each glyph row by row, glyph after glyph

    // The pixel of glyph `code` at (x, y) from its top left; 0 outside its rectangle.
    int At(int code, int x, int y) const
    {
        if (x < 0 || y < 0 || x >= Widths[code] || y >= Heights[code])
            return 0;
        return Pixels[Starts[code] + std::size_t(y) * std::size_t(Widths[code]) + std::size_t(x)];
    }
};

// The glyphs of a font as held: each rectangle, its pixels beyond the block 0.
TStoredGlyphs StoredGlyphs(const TAafFont &font);
// The glyphs of an AAF file from its bytes, which ParseFont loaded: each
// rectangle (sizes by their low byte, as the reader takes them) whole.
TStoredGlyphs StoredGlyphs(const uint8_t *data, std::size_t size);

// Compares the four font-wide values and each code's size and pixels, both
// glyphs standing on the bottom line (rows compared from the bottom). A pixel
// outside a glyph's rectangle counts as 0, so the editor's leftovers in the
// block beyond the rectangle never count.
TFontDiff DiffFonts(const TAafFont &a, const TAafFont &b);
// The same with the glyphs as stored: rows and columns beyond 32 are compared too.
TFontDiff DiffFonts(const TAafFont &a, const TStoredGlyphs &glyphsA, const TAafFont &b,
                    const TStoredGlyphs &glyphsB);

// Whether the pixel at (x, row) of the box `height` rows high that holds both
// glyphs of `code` on its bottom line differs between them.
bool PixelDiffers(const TStoredGlyphs &a, const TStoredGlyphs &b, int code, int x, int row,
                  int height);

// The pixel of a glyph at (x, y): 0 outside its rectangle or the 32 x 32 block.
int VisiblePixel(const TAafFont &font, uint8_t code, int x, int y);
