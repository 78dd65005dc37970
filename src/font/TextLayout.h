#pragma once

#include "AafFont.h"

#include <cstddef>
#include <cstdint>

// How the game lays out text with a font.

// How far the pen moves after a code: the space width for code 32, the glyph's
// width otherwise, plus the horizontal gap. Negative when the stored values are.
int64_t GlyphAdvance(const TAafFont &font, uint8_t code);

// A line's width in pixels as the game measures it: the sum of its codes' advances.
int64_t LineWidth(const TAafFont &font, const uint8_t *codes, std::size_t count);
