#pragma once

#include "font/model/AafFont.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// How the game lays out and draws text with a font: the one drawing rule that
// aaftool's render, the editor's preview and the tests share.

// How far the pen moves after a code: the space width for code 32, the glyph's
// width otherwise, plus the horizontal gap (both as the game reads them).
// Negative when the gap is.
int64_t GlyphAdvance(const TAafFont &font, uint8_t code);

// A line's width in pixels as the game measures it: the sum of its codes' advances.
int64_t LineWidth(const TAafFont &font, const uint8_t *codes, std::size_t count);

// How far one line lies below the one before it: the maximum height plus the
// vertical gap, as the game reads them; upwards when negative.
int64_t LineStep(const TAafFont &font);

// Colours are 0xAARRGGBB; the alpha of a drawn colour is always 0xFF.
constexpr uint32_t OpaqueBlack = 0xFF000000u;

// The game's colour for intensity v of a glyph drawn in `color` over `under`:
// 0 leaves `under`, 1..7 go from `under` toward the colour by v/7, 8..13 from
// the colour toward white by (v - 8)/7, above 13 the colour.
uint32_t BlendIntensity(int v, uint32_t color, uint32_t under);

// Lines of codes, one vector per line; the codes of a line as the game gets them.
using TTextLines = std::vector<std::vector<uint8_t>>;

struct TTextStyle
{
    uint32_t Color = 0xFFFFFFFFu;
    uint32_t Background = OpaqueBlack;
    // The game's shadow: each line's text in black one pixel right and one
    // pixel down, drawn just before that line's text, so the text lies over
    // it and a later line's shadow over an earlier line's text.
    bool Shadow = false;
};

// A rectangle [Left, Right) x [Top, Bottom); empty when either side is not positive.
struct TTextRect
{
    int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int64_t Width() const { return Right > Left ? Right - Left : 0; }
    int64_t Height() const { return Bottom > Top ? Bottom - Top : 0; }
    bool IsEmpty() const { return Width() == 0 || Height() == 0; }
    // Width x height; INT64_MAX when that does not fit.
    int64_t Area() const
    {
        const int64_t w = Width(), h = Height();
        return w != 0 && h > INT64_MAX / w ? INT64_MAX : w * h;
    }
};

// The largest picture, in pixels, that the layout draws (and aaftool writes).
constexpr int64_t MaxPicturePixels = 64'000'000;

// The area, in layout coordinates (the first line's top left is (0, 0)), that a
// text covers: every line's band up to the widest line, every character's cell
// (advance x line step) and every inked pixel, the shadow's included; when
// anything is covered, also the pen's start (0, 0) and the bottom of the last
// line's band. Empty when nothing is. Cheap: nothing is drawn, so a caller can
// refuse a huge picture before drawing it.
TTextRect MeasureText(const TAafFont &font, const TTextLines &lines, bool shadow);

// Where one character of the text landed, in picture coordinates at scale 1.
struct TPlacedCode
{
    int Line;  // index of the line
    int Index; // index of the code in its line
    uint8_t Code;
    // The pen position: the left of the character's cell and the top of its
    // line (outside the picture when nothing of the character is drawn).
    int64_t X, Y;
    // What a click may hit: the cell and the glyph's inked rectangle together;
    // empty for a character with neither (zero advance, no ink).
    int Left, Top, Right, Bottom;
};

// A drawn text at scale 1.
struct TTextPicture
{
    int Width = 0, Height = 0;
    // Width * Height colours, row after row.
    std::vector<uint32_t> Pixels;
    // Where the layout's (0, 0) lies in the picture; not (0, 0) only when a
    // glyph reaches left of the pen's start or above the first line (negative
    // gaps, glyphs taller than the maximum height).
    int OriginX = 0, OriginY = 0;
    // Each line's width as the game measures it (LineWidth).
    std::vector<int64_t> LineWidths;
    // Every character in order, line by line.
    std::vector<TPlacedCode> Places;

    uint32_t Pixel(int x, int y) const { return Pixels[std::size_t(y) * std::size_t(Width) + x]; }
};

enum class TLayoutResult {
    Drawn,
    Empty,   // the text covers no pixel (no lines, or only empty ones)
    TooLarge // above MaxPicturePixels; nothing is allocated
};

// Draws the text as the game does into `picture`, replacing what it held (its
// buffers keep their room, so redrawing into the same picture allocates
// nothing once it has been large enough):
// the background fills MeasureText's area; each code's glyph (at most its
// 32 x 32 block) is drawn with its bottom on the line's bottom (its top
// GameValue(MaxHeight) - height below the line's top), blending each nonzero
// intensity over what is already there (background, shadow or an overlapping
// glyph); the pen advances by GlyphAdvance; each line starts LineStep below the last.
TLayoutResult LayOutText(const TAafFont &font, const TTextLines &lines, const TTextStyle &style,
                         TTextPicture &picture);

// The index in picture.Places of the character under the point (x, y) of the
// picture at scale 1, the one drawn last where boxes overlap; -1 for none.
int HitTest(const TTextPicture &picture, int x, int y);
