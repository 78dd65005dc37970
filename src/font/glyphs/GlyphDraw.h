#pragma once

// Drawing into one glyph beyond a cell at a time: straight lines, rectangles,
// the fill of an area, and a rectangle of cells moved. Pure: each works on a
// glyph's 32 x 32 block within its rectangle (its width x height, held to 32);
// cells outside it are left alone.

#include "font/model/AafFont.h"

#include <vector>

// A cell of the grid: column X from the left, row Y from the top.
struct TCell
{
    int X = 0;
    int Y = 0;
    friend bool operator==(const TCell &, const TCell &) = default;
};

// The cells of the straight line between two cells, both ends included, in
// order from `from` (Bresenham's: one cell per step along the longer axis).
std::vector<TCell> LineCells(TCell from, TCell to);

// `to` moved onto the nearest of the horizontal, the vertical and the two
// diagonals through `from` (a line drawn with Shift held).
TCell ConstrainedEnd(TCell from, TCell to);

// The cells of the rectangle with corners `a` and `b`: its outline, or every
// cell inside it when `filled`.
std::vector<TCell> RectangleCells(TCell a, TCell b, bool filled);

// Gives the cells that lie inside the glyph's rectangle the intensity;
// whether any cell changed.
bool PaintCells(TGlyphClip &glyph, const std::vector<TCell> &cells, uint8_t value);

// The 4-connected area of cells with the intensity of `at` (within the
// rectangle) takes `value`; whether any cell changed.
bool FillArea(TGlyphClip &glyph, TCell at, uint8_t value);

// A rectangle of cells, corners included.
struct TCellRect
{
    int Left = 0, Top = 0, Right = -1, Bottom = -1;
    bool Empty() const { return Right < Left || Bottom < Top; }
    bool Contains(TCell c) const
    {
        return c.X >= Left && c.X <= Right && c.Y >= Top && c.Y <= Bottom;
    }
    friend bool operator==(const TCellRect &, const TCellRect &) = default;
};

// The rectangle with corners `a` and `b`, cut to the glyph's rectangle.
TCellRect SelectionRect(const TGlyphClip &glyph, TCell a, TCell b);

// The pixels of `rect` moved by (dx, dy): where they leave the glyph's
// rectangle they are lost, what they uncover is 0, what they land on is
// replaced. The size stays.
TGlyphClip MoveCells(const TGlyphClip &glyph, const TCellRect &rect, int dx, int dy);
