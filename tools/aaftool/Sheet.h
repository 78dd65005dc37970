#pragma once

#include "font/model/AafFont.h"

#include <QImage>
#include <QString>
#include <QStringList>

// The picture sheet that `aaftool sheet` writes and `aaftool from-sheet` reads:
// 16 x 16 cells of 32 x 32 pixels in code order, row by row, with grid lines
// one pixel wide around them, every pixel enlarged to scale x scale. Inside a
// glyph's rectangle (at the cell's top left) each pixel is its intensity's grey;
// the rest of the cell is marked in SheetOutside. The PNG's text fields carry
// what the picture cannot show: the spacing values and the sizes of glyphs with
// no area or larger than a cell. The maximum height is the tallest glyph's.

constexpr int SheetCell = 32;
constexpr int SheetPitch = SheetCell + 1;      // a cell and the grid line before it
constexpr int SheetSide = 16 * SheetPitch + 1; // 529 pixels at scale 1
constexpr QRgb SheetGrid = 0xFF606060;
constexpr QRgb SheetOutside = 0xFF282840;

// The text fields' keys.
extern const char *const SheetHGapKey;
extern const char *const SheetSpaceWidthKey;
extern const char *const SheetVGapKey;
extern const char *const SheetSizesKey; // "CODE:WxH" separated by spaces

// The text fields of a font's sheet, set on the picture.
void SetSheetText(QImage &picture, const TAafFont &font);

// What a spacing value of the sheet's text fields holds: the value, or -1 when
// the field is missing or not a whole number 0..65535.
int SheetTextValue(const QImage &picture, const char *key);

// Reads a sheet (possibly edited in a paint program) into font: each glyph's
// size from its cell's unmarked rectangle (the sizes field for what a cell
// cannot show), each pixel's intensity from the nearest of the ten greys (a
// colour by the mean of its channels), sampled at the middle of its scaled
// block; the spacing values and the maximum height are left to the caller. False,
// with a message saying what was expected, for a picture that is not a sheet.
bool ReadSheet(const QImage &picture, TAafFont &font, QString &error);
