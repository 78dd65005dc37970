#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The side of the block each glyph keeps: 32 x 32 intensities.
constexpr int GlyphBlock = 32;

// The one font of the editor: four font-wide values, the size tables, the
// offsets a file stores, and a fixed 32 x 32 block of intensities per code.
// Pixels[code][x][y]: x is the column, y the row; one glyph is one contiguous
// block of 1024 bytes, column after column.
struct TAafFont
{
    int32_t MaxHeight;
    int32_t HGap;
    int32_t SpaceWidth;
    int32_t VGap;
    uint8_t Widths[256];
    uint8_t Heights[256];
    int32_t Offsets[256];
    uint8_t Pixels[256][32][32];
};

// The code of the space: the game advances it by the space width, not by its glyph's width.
constexpr int SpaceCode = 32;

// The highest intensity the editor paints (its palette's last swatch).
constexpr int TopIntensity = 9;

// The intensity FON ink becomes: the game draws a FON font's ink in its plain
// colour, which is what this level gives.
constexpr int FonInkLevel = 7;

// The highest intensity the game's colour tables hold a row for; above it the
// game reads rows never filled (14, 15) or past the tables (16 and above).
constexpr int GameTopLevel = 13;

// The editor's own one-glyph clipboard, the same layout as one glyph's block.
struct TGlyphClip
{
    uint8_t Width;
    uint8_t Height;
    uint8_t Pixels[32][32];
};

// A colour in the form 0x00BBGGRR: red in the lowest byte.
using TColor = int32_t;

// The one conversion between TColor and the 0xAARRGGBB form of Qt's QRgb
// (opaque). The form has no bits for anything but the three channels.
constexpr uint32_t ColorToArgb(TColor color)
{
    const uint32_t c = uint32_t(color);
    return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}
constexpr TColor ArgbToColor(uint32_t argb)
{
    return TColor((argb >> 16 & 0xFFu) | (argb & 0xFF00u) | (argb & 0xFFu) << 16);
}

// The colour in which intensities above the editing range (only a file brings
// them) are shown: magenta, no grey, so they stand out.
constexpr TColor OverRangeColor = 0xFF00FF;

// The value the game reads from one of the header's four fields: the low 16
// bits as a signed number, so that 65535 is -1. Negative values stay negative.
constexpr int GameValue(int32_t stored)
{
    return int16_t(uint16_t(uint32_t(stored) & 0xFFFFu));
}

// The part of a glyph's rectangle that its block holds: the width and height,
// at most GlyphBlock.
inline int VisibleWidth(const TAafFont &font, int code)
{
    return font.Widths[code] < GlyphBlock ? font.Widths[code] : GlyphBlock;
}
inline int VisibleHeight(const TAafFont &font, int code)
{
    return font.Heights[code] < GlyphBlock ? font.Heights[code] : GlyphBlock;
}
inline int VisibleWidth(const TGlyphClip &glyph)
{
    return glyph.Width < GlyphBlock ? glyph.Width : GlyphBlock;
}
inline int VisibleHeight(const TGlyphClip &glyph)
{
    return glyph.Height < GlyphBlock ? glyph.Height : GlyphBlock;
}

// Zeroes the four font-wide values, every size and offset and every pixel.
void ClearFont(TAafFont &font);

// MaxHeight := the largest of the 256 heights (widths play no part).
void RecomputeMaxHeight(TAafFont &font);

// Offsets[k] := sum of Widths[j] * Heights[j] over all j < k.
void RecomputeOffsets(TAafFont &font);

// The bytes of pixel data a file of this font holds: the sum of Widths[k] * Heights[k].
std::size_t PixelDataSize(const TAafFont &font);

// The codes of the glyphs wider or higher than the 32 x 32 block, in code order.
std::vector<int> OversizedGlyphs(const TAafFont &font);

// v * 0x1C1C1C for 0..9, a grey with 28 * v on every channel; OverRangeColor above 9.
TColor IntensityColor(int v);

// The intensity of a picture's colour 0x00BBGGRR: the mean of its three bytes
// divided by 28, at most 9. An invalid colour (-1) gives 0.
uint8_t ColorToIntensity(int32_t color);
