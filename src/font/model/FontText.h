#pragma once

#include "font/model/AafFont.h"

#include <string>
#include <string_view>

// A plain-text form of a whole font, for reading, diffing and editing:
//
//   # comment lines and blank lines are ignored
//   hgap 1
//   space-width 5
//   vgap 2
//   glyph 65 2x3
//   90
//   55
//   09
//
// Each glyph that has a size gives its code, width x height, then one line per
// row of exactly `width` intensities: the digits 0..9, or {N} for any value
// 0..13 (above 13 the game has no colour, and the reader refuses it). The maximum height is the
// largest glyph height, as the editor keeps it.

// The text of a font: what saving it writes, in words (columns and rows beyond
// a glyph's 32 x 32 block written as 0).
std::string DumpFontText(const TAafFont &font);

// Reads a text into font (cleared first); a UTF-8 byte order mark at the start
// is skipped. On a malformed text returns false with error set to
// "line N: what is wrong" (a word quoted from the text is cut to a few dozen
// characters, a NUL byte shown as \0). Needs no memory beyond the font and a
// few words' worth, whatever the text's length.
bool ParseFontText(std::string_view text, TAafFont &font, std::string &error);
