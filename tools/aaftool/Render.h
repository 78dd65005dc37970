#pragma once

#include "AafFont.h"

#include <QImage>
#include <QList>
#include <QString>

// Text and pictures as the game shows them.

// The game's colour for intensity v of a glyph drawn in `color` over `background`:
// 0 the background, 1..7 from the background toward the colour by v/7, 8..13
// from the colour toward white by (v - 8)/7, above 13 the colour.
QRgb BlendIntensity(int v, QRgb color, QRgb background);

// Draws lines of codes (one list per line) as the game does; an empty picture
// when the text gives none.
QImage RenderText(const TAafFont &font, const QList<QList<uint8_t>> &lines, QRgb color,
                  QRgb background, int scale);

// All 256 glyphs in a 16 x 16 table of 32 x 32 cells with grid lines between them;
// cells outside a glyph's rectangle are marked.
QImage RenderSheet(const TAafFont &font, int scale);
