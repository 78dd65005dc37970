#pragma once

// Glyphs and texts as pictures, for the editor's windows and aaftool alike:
// a glyph drawn in the game's colours, and a picture enlarged with every
// pixel a square. Qt Gui only, no widgets.

#include "font/model/AafFont.h"
#include "font/text/TextLayout.h"

#include <cstddef>
#include <cstdint>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

// The colour that marks a letter whose glyph is foreign (one drawn for another
// letter), in the overview's cells and the preview's list of letters alike.
constexpr QRgb ForeignLetterColor = 0xFF8A5A00;

// Draws the inked pixels (levels above 0) of the glyph's visible block (at
// most 32 x 32), each a scale x scale square, the block's top left corner at
// `origin`, in the colour of each intensity; pixels at 0 are left as they
// are, and whatever falls outside the picture is clipped.
void DrawGlyph(QImage &picture, const TAafFont &font, int code, QPoint origin, int scale);

// Copies the area of `height` rows of `width` colours (rows `stride` colours
// apart, at scale 1) enlarged `scale` times into `out` (Format_RGB32, already
// the size of the whole enlarged picture): each pixel a scale x scale square.
void EnlargePixels(const uint32_t *pixels, int width, int height, std::size_t stride, int scale,
                   QImage &out, QRect area);

// A laid-out text enlarged once; the caller has checked the size.
QImage Enlarged(const TTextPicture &picture, int scale);
// The same into `out`, which keeps its buffer when its size stays.
void EnlargeInto(const TTextPicture &picture, int scale, QImage &out);
// Only the area (at scale 1) of the text into `out`, already of the enlarged size.
void EnlargeArea(const TTextPicture &picture, int scale, QImage &out, QRect area);
// A picture at scale 1 (converted to Format_RGB32) enlarged once.
QImage Enlarged(const QImage &picture, int scale);
