#pragma once

#include "font/model/AafFont.h"
#include "font/text/Encoding.h"
#include "font/glyphs/GlyphTools.h"

#include <bitset>
#include <cstdint>
#include <vector>

// Letters built from parts a font already holds, by their canonical
// decomposition in Unicode (ICU's normalizer): Ё is Е with a diaeresis, ś is s
// with an acute. A letter with no such decomposition (ł, ß, æ) is left to be
// drawn by hand.

enum class TComposeOutcome {
    Composed,
    Present,         // the letter's glyph already has ink; left as it is
    NotInCodePage,   // the code page has no code for the letter
    NoDecomposition, // not a base letter and one mark: draw by hand
    BaseMissing,     // the base letter has no code or a blank glyph
    MarkMissing,     // no source of the mark
    NoRoom,          // the composed glyph would be larger than 32 x 32
};

// Where a composed letter's mark came from.
enum class TMarkSource {
    None,
    Given,       // a glyph the caller gave (a code of this font or of another)
    SpacingMark, // the font's own spacing mark (¨ ´ ` ^ ˜ ¸ ˘ ˇ ˛ ˝ ˙ °)
    Letter,      // the ink a letter carrying the same mark has beyond its base
};

// A glyph holding just a mark, for the letters whose mark is `Mark` (a
// combining mark, U+0300...) or for every letter when `Mark` is 0.
struct TGivenMark
{
    char32_t Mark = 0;
    TGlyphClip Glyph{};
};

struct TComposeResult
{
    char32_t Letter = 0;
    uint8_t Code = 0;
    TComposeOutcome Outcome = TComposeOutcome::NoDecomposition;
    char32_t Base = 0; // the base letter and the combining mark, when the letter has them
    char32_t Mark = 0;
    TMarkSource Source = TMarkSource::None;
    char32_t SourceLetter = 0; // the spacing mark or the letter the mark came from
    int GrewRows = 0;          // rows the glyph has above its base letter's height
    // The letter's code held a glyph of another character (one of the codes
    // `foreign`): counted missing, and replaced when Composed.
    bool Foreign = false;
};

// The base letter and combining mark of a letter's canonical decomposition
// (one step: ǖ gives ü and a macron); false when it has none of that form.
bool DecomposeLetter(char32_t letter, char32_t &base, char32_t &mark);

// The combining mark that a spacing mark stands for (¨ gives U+0308, ˇ U+030C);
// 0 for any other character.
char32_t CombiningMarkOf(char32_t spacing);

// Composes each letter of `letters` in the font whose codes are in `encoding`,
// in order (a letter composed earlier may serve as a later one's base). The mark
// comes from `given`, else from the font's spacing mark, else from a letter of
// the font with the same mark over (or under) its base; it is centred over (or
// under) the base letter's ink with one empty row between (none for a mark that
// attaches, as a cedilla does), both on the base's bottom line. Where there is
// no room above, the glyph grows upward; the font's maximum height follows.
// The glyphs of the codes in `foreign` depict other characters than the code
// page puts there (see ForeignCodes): they count as blank, so such a letter is
// composed over its glyph, and none serves as a base or a mark.
std::vector<TComposeResult> ComposeLetters(TAafFont &font, const TEncoding &encoding,
                                           const std::vector<char32_t> &letters,
                                           const std::vector<TGivenMark> &given = {},
                                           std::bitset<256> foreign = {});
