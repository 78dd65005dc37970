#include "font/glyphs/GlyphDraw.h"

#include <algorithm>
#include <cstdlib>

namespace {

int rectWidth(const TGlyphClip &glyph)
{
    return std::min<int>(glyph.Width, 32);
}

int rectHeight(const TGlyphClip &glyph)
{
    return std::min<int>(glyph.Height, 32);
}

bool inside(const TGlyphClip &glyph, TCell c)
{
    return c.X >= 0 && c.Y >= 0 && c.X < rectWidth(glyph) && c.Y < rectHeight(glyph);
}

} // namespace

std::vector<TCell> LineCells(TCell from, TCell to)
{
    std::vector<TCell> cells;
    const int dx = std::abs(to.X - from.X), dy = -std::abs(to.Y - from.Y);
    const int sx = from.X < to.X ? 1 : -1, sy = from.Y < to.Y ? 1 : -1;
    int error = dx + dy;
    TCell c = from;
    for (;;) {
        cells.push_back(c);
        if (c == to)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            c.X += sx;
        }
        if (twice <= dx) {
            error += dx;
            c.Y += sy;
        }
    }
    return cells;
}

TCell ConstrainedEnd(TCell from, TCell to)
{
    const int dx = to.X - from.X, dy = to.Y - from.Y;
    const int ax = std::abs(dx), ay = std::abs(dy);
    // Within half of 45° of an axis: along the axis; otherwise on the diagonal.
    if (2 * ay <= ax)
        return {to.X, from.Y};
    if (2 * ax <= ay)
        return {from.X, to.Y};
    const int d = std::max(ax, ay);
    return {from.X + (dx < 0 ? -d : d), from.Y + (dy < 0 ? -d : d)};
}

std::vector<TCell> RectangleCells(TCell a, TCell b, bool filled)
{
    const int left = std::min(a.X, b.X), right = std::max(a.X, b.X);
    const int top = std::min(a.Y, b.Y), bottom = std::max(a.Y, b.Y);
    std::vector<TCell> cells;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (filled || y == top || y == bottom || x == left || x == right)
                cells.push_back({x, y});
    return cells;
}

bool PaintCells(TGlyphClip &glyph, const std::vector<TCell> &cells, uint8_t value)
{
    bool changed = false;
    for (const TCell &c : cells)
        if (inside(glyph, c) && glyph.Pixels[c.X][c.Y] != value) {
            glyph.Pixels[c.X][c.Y] = value;
            changed = true;
        }
    return changed;
}

bool FillArea(TGlyphClip &glyph, TCell at, uint8_t value)
{
    if (!inside(glyph, at))
        return false;
    const uint8_t old = glyph.Pixels[at.X][at.Y];
    if (old == value)
        return false;
    // At most 32 x 32 cells: a stack of cells to visit, each pushed once
    // it has been filled.
    std::vector<TCell> stack{at};
    glyph.Pixels[at.X][at.Y] = value;
    while (!stack.empty()) {
        const TCell c = stack.back();
        stack.pop_back();
        for (const TCell n :
             {TCell{c.X - 1, c.Y}, TCell{c.X + 1, c.Y}, TCell{c.X, c.Y - 1}, TCell{c.X, c.Y + 1}})
            if (inside(glyph, n) && glyph.Pixels[n.X][n.Y] == old) {
                glyph.Pixels[n.X][n.Y] = value;
                stack.push_back(n);
            }
    }
    return true;
}

TCellRect SelectionRect(const TGlyphClip &glyph, TCell a, TCell b)
{
    TCellRect r{std::max(std::min(a.X, b.X), 0), std::max(std::min(a.Y, b.Y), 0),
                std::min(std::max(a.X, b.X), rectWidth(glyph) - 1),
                std::min(std::max(a.Y, b.Y), rectHeight(glyph) - 1)};
    return r;
}

TGlyphClip MoveCells(const TGlyphClip &glyph, const TCellRect &rect, int dx, int dy)
{
    TGlyphClip result = glyph;
    if (rect.Empty())
        return result;
    for (int x = rect.Left; x <= rect.Right; ++x)
        for (int y = rect.Top; y <= rect.Bottom; ++y)
            if (inside(glyph, {x, y}))
                result.Pixels[x][y] = 0;
    for (int x = rect.Left; x <= rect.Right; ++x)
        for (int y = rect.Top; y <= rect.Bottom; ++y) {
            const TCell to{x + dx, y + dy};
            if (inside(glyph, {x, y}) && inside(glyph, to))
                result.Pixels[to.X][to.Y] = glyph.Pixels[x][y];
        }
    return result;
}
