#pragma once

// Letters that look the same in ordinary type although Unicode gives them
// different codes: Latin I and Cyrillic І, Latin A, Cyrillic А and Greek Α.
// A font holding one of a pair can lend its glyph to the other, in the font's
// own style and at its own size.

#include "font/model/AafFont.h"
#include "font/text/Encoding.h"

#include <vector>

// The letters drawn the same as `letter`, nearest first (Cyrillic А gives
// Latin A, then Greek Α); none for a letter without a twin.
std::vector<char32_t> TwinsOf(char32_t letter);

struct TTwinCopy
{
    char32_t Letter = 0;
    uint8_t Code = 0;
    char32_t Twin = 0; // the letter whose glyph was copied
    uint8_t TwinCode = 0;
};

// For each of `letters` whose code in `encoding` holds a blank glyph, copies
// the glyph of its first twin that the font draws (size and pixels). Letters
// the code page lacks, letters already drawn and letters without a drawn twin
// are left as they are. Returns the copies made, in the order of `letters`.
std::vector<TTwinCopy> CopyTwins(TAafFont &font, const TEncoding &encoding,
                                 const std::vector<char32_t> &letters);

// The same, with the twins taken from `source` in its own code page: the font
// as it was before a recode, which may have held a twin (Ë for Ё) that the
// new code page has no code for. TwinCode is then the code in `source`.
std::vector<TTwinCopy> CopyTwins(TAafFont &font, const TEncoding &encoding,
                                 const std::vector<char32_t> &letters, const TAafFont &source,
                                 const TEncoding &sourceEncoding);
