#pragma once

#include "font/model/AafFont.h"
#include "Sheet.h"
#include "font/text/TextLayout.h"

#include <QImage>

// Pictures as aaftool writes them; the text itself is drawn by the core's LayOutText.

// A picture at scale 1 enlarged once, every pixel to scale x scale; the caller
// has checked that the result is not too large.
QImage Enlarge(const TTextPicture &picture, int scale);

// All 256 glyphs in a 16 x 16 table of 32 x 32 cells with grid lines between them;
// cells outside a glyph's rectangle are marked; the PNG's text fields carry the
// spacing values (see Sheet.h).
QImage RenderSheet(const TAafFont &font, int scale);
