#pragma once

// Moving a font's glyphs from one code page to another.

#include "font/model/AafFont.h"
#include "font/text/Encoding.h"

#include <vector>

struct TRecodedGlyph
{
    uint8_t Code = 0; // in the code page it is named by
    char32_t Char = 0;
};

struct TRecodeReport
{
    int Moved = 0; // non-empty glyphs now at another code
    int Kept = 0;  // non-empty glyphs at the same code in both
    std::vector<TRecodedGlyph>
        Dropped;                       // non-empty glyphs the target has no code for (source codes)
    std::vector<TRecodedGlyph> Needed; // target codes of drawn characters whose glyph is now blank
};

// Puts every glyph (size and pixels) of `font` at the code `to` gives the
// character `from` puts at its code; a glyph whose character `to` lacks, or
// whose code `from` leaves undefined, is dropped. The font-wide values stay.
TRecodeReport RecodeFont(TAafFont &font, const TEncoding &from, const TEncoding &to);
