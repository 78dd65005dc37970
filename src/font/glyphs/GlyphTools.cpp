#include "font/glyphs/GlyphTools.h"

#include <algorithm>
#include <cstring>

namespace {

// The glyph's pixel at (x, y) of its rectangle: 0 outside the rectangle and
// beyond the 32 x 32 block.
int At(const TGlyphClip &g, int x, int y)
{
    if (x < 0 || y < 0 || x >= g.Width || y >= g.Height || x >= 32 || y >= 32)
        return 0;
    return g.Pixels[x][y];
}

// Each pixel (x, y) of the rectangle, within the block, takes the glyph's
// pixel at the position that source(x, y) moves (x, y) to; the rest of the
// block is unchanged.
template <class F> TGlyphClip Remap(const TGlyphClip &g, F &&source)
{
    TGlyphClip result = g;
    for (int x = 0; x < VisibleWidth(g); ++x)
        for (int y = 0; y < VisibleHeight(g); ++y) {
            int sx = x, sy = y;
            source(sx, sy);
            result.Pixels[x][y] = uint8_t(At(g, sx, sy));
        }
    return result;
}

TGlyphClip Trim(const TGlyphClip &g)
{
    int right = -1, top = 32;
    for (int x = 0; x < VisibleWidth(g); ++x)
        for (int y = 0; y < VisibleHeight(g); ++y)
            if (g.Pixels[x][y] != 0) {
                right = std::max(right, x);
                top = std::min(top, y);
            }
    if (right < 0) {
        TGlyphClip result = g;
        result.Width = result.Height = 0;
        return result;
    }
    // Rows move up by `top` inside the old rectangle; what they leave is 0.
    TGlyphClip result = Remap(g, [&](int &, int &y) { y += top; });
    result.Width = uint8_t(right + 1);
    result.Height = uint8_t(g.Height - top);
    return result;
}

} // namespace

TGlyphClip GlyphOf(const TAafFont &font, uint8_t code)
{
    TGlyphClip glyph;
    glyph.Width = font.Widths[code];
    glyph.Height = font.Heights[code];
    std::memcpy(glyph.Pixels, font.Pixels[code], sizeof glyph.Pixels);
    return glyph;
}

void SetGlyph(TAafFont &font, uint8_t code, const TGlyphClip &glyph)
{
    font.Widths[code] = glyph.Width;
    font.Heights[code] = glyph.Height;
    std::memcpy(font.Pixels[code], glyph.Pixels, sizeof glyph.Pixels);
}

TGlyphClip ApplyGlyphTool(const TGlyphClip &g, TGlyphTool tool)
{
    switch (tool) {
    case TGlyphTool::ShiftLeft:
        return Remap(g, [](int &x, int &) { ++x; });
    case TGlyphTool::ShiftRight:
        return Remap(g, [](int &x, int &) { --x; });
    case TGlyphTool::ShiftUp:
        return Remap(g, [](int &, int &y) { ++y; });
    case TGlyphTool::ShiftDown:
        return Remap(g, [](int &, int &y) { --y; });
    case TGlyphTool::FlipHorizontal:
        return Remap(g, [&](int &x, int &) { x = g.Width - 1 - x; });
    case TGlyphTool::FlipVertical:
        return Remap(g, [&](int &, int &y) { y = g.Height - 1 - y; });
    case TGlyphTool::Trim:
        return Trim(g);
    case TGlyphTool::Clear: {
        TGlyphClip result = g;
        std::memset(result.Pixels, 0, sizeof result.Pixels);
        return result;
    }
    }
    return g;
}

TGlyphClip PasteOver(const TGlyphClip &glyph, const TGlyphClip &over)
{
    TGlyphClip result = glyph;
    result.Width = std::max(glyph.Width, over.Width);
    result.Height = std::max(glyph.Height, over.Height);
    // Rows counted from the result's top: each glyph starts as far down as it
    // is shorter than the result.
    const int glyphTop = result.Height - glyph.Height, overTop = result.Height - over.Height;
    for (int x = 0; x < VisibleWidth(result); ++x)
        for (int y = 0; y < VisibleHeight(result); ++y)
            result.Pixels[x][y] =
                uint8_t(std::max(At(glyph, x, y - glyphTop), At(over, x, y - overTop)));
    return result;
}

void ApplyGlyphTool(TAafFont &font, uint8_t code, TGlyphTool tool)
{
    SetGlyph(font, code, ApplyGlyphTool(GlyphOf(font, code), tool));
}

void PasteOver(TAafFont &font, uint8_t code, const TGlyphClip &over)
{
    SetGlyph(font, code, PasteOver(GlyphOf(font, code), over));
}

TGlyphClip GrowTop(const TGlyphClip &g, int rows, int *dropped)
{
    const int height = rows >= 0 ? std::max<int>(g.Height, std::min(int(g.Height) + rows, 32))
                                 : std::max(0, int(g.Height) + rows);
    const int moved = height - g.Height; // rows actually added (negative: removed)
    int lost = 0;
    for (int x = 0; x < VisibleWidth(g); ++x)
        for (int y = 0; y < -moved; ++y)
            lost += At(g, x, y) != 0;
    if (dropped)
        *dropped = lost;
    TGlyphClip result = g;
    std::memset(result.Pixels, 0, sizeof result.Pixels);
    result.Height = uint8_t(height);
    for (int x = 0; x < VisibleWidth(g); ++x)
        for (int y = 0; y < std::min(height, 32); ++y)
            result.Pixels[x][y] = uint8_t(At(g, x, y - moved));
    return result;
}

TGlyphClip MapLevels(const TGlyphClip &g, const uint8_t (&map)[256])
{
    TGlyphClip result = g;
    for (int x = 0; x < VisibleWidth(g); ++x)
        for (int y = 0; y < VisibleHeight(g); ++y)
            result.Pixels[x][y] = map[g.Pixels[x][y]];
    return result;
}

TGlyphClip MoveOnBottomLine(const TGlyphClip &g, int rows, int *dropped)
{
    const int height = std::clamp(int(g.Height) - rows, 0, 32);
    // Row y of the result shows row y + top of the glyph.
    const int top = rows > 0 ? 0 : int(g.Height) - rows - height;
    TGlyphClip result = g;
    std::memset(result.Pixels, 0, sizeof result.Pixels);
    result.Height = uint8_t(height);
    int lost = 0;
    for (int x = 0; x < VisibleWidth(g); ++x)
        for (int y = 0; y < VisibleHeight(g); ++y) {
            const int to = y - top;
            if (to >= 0 && to < height)
                result.Pixels[x][to] = g.Pixels[x][y];
            else
                lost += g.Pixels[x][y] != 0;
        }
    if (dropped)
        *dropped = lost;
    return result;
}

TInkBox InkBox(const TGlyphClip &g)
{
    TInkBox box{32, 32, -1, -1};
    for (int x = 0; x < VisibleWidth(g); ++x)
        for (int y = 0; y < VisibleHeight(g); ++y)
            if (g.Pixels[x][y] != 0) {
                box.Left = std::min(box.Left, x);
                box.Right = std::max(box.Right, x);
                box.Top = std::min(box.Top, y);
                box.Bottom = std::max(box.Bottom, y);
            }
    if (box.Right < 0)
        return TInkBox{};
    return box;
}
