#pragma once

// A font completed for a language's letters from what it and other fonts
// already hold: letters of the same shape copied within the font, the
// missing letters taken from donor fonts, the rest composed from their parts.

#include "font/model/AafFont.h"
#include "font/glyphs/Compose.h"
#include "font/text/Encoding.h"
#include "font/glyphs/GlyphMerge.h"
#include "font/glyphs/Twins.h"

#include <vector>

#include <QString>

// A donor's glyphs in the code page of the font being completed, already at
// the font's size; `Dy` moves them down (negative: up) onto its bottom line.
struct TLetterDonor
{
    QString Name;
    const TAafFont *Font = nullptr;
    int Dy = 0;
};

struct TDonatedLetter
{
    char32_t Letter = 0;
    uint8_t Code = 0;
    int Donor = 0; // index into the donors given
};

struct TLetterCompletion
{
    std::vector<TTwinCopy> Twins;         // taken over from a letter of the same shape
    std::vector<TDonatedLetter> Merged;   // copied from a donor
    std::vector<TComposeResult> Composed; // built from a base letter and a mark
    std::vector<char32_t> Missing;        // still blank at the end
    std::vector<char32_t> NotInCodePage;  // letters the code page has no code for
    std::vector<uint8_t> Clipped;         // donated glyphs that lost ink to the move or to 32 rows
    // Donated glyphs drawn in intensities the font does not use, which took
    // the nearest of Levels (see MergeGlyphs).
    std::vector<uint8_t> Relevelled;
    TLevelSet Levels; // the intensities other than 0 the font used before the donors
};

// Completes `font`, whose codes follow `encoding`, for `letters`: each letter
// whose glyph is blank takes, in this order, a twin's glyph from the font
// itself or from `before` (the font before a recode, in `beforeEncoding`;
// null when there was none), the glyph of the first donor that draws it (in
// the font's intensities, as MergeGlyphs takes it), or a composition of its
// base letter and mark. Letters already drawn stay. The letters may be any
// characters: signs too, which have no twins and no parts.
TLetterCompletion CompleteLetters(TAafFont &font, const TEncoding &encoding,
                                  const std::vector<char32_t> &letters,
                                  const std::vector<TLetterDonor> &donors,
                                  const TAafFont *before = nullptr,
                                  const TEncoding *beforeEncoding = nullptr);
