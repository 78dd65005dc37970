#pragma once

#include "font/model/AafFont.h"
#include "font/text/Encoding.h"

#include <bitset>
#include <vector>

#include <QString>

// Which letters of a language a font can show in a code page.

// True when the glyph of a code lights no pixel: no size, or every intensity
// of its visible block 0. The game shows such a code as a blank.
bool GlyphIsBlank(const TAafFont &font, uint8_t code);

// The letters of a language (an ICU locale name: "pl", "pt_BR", "sr-Latn"),
// both cases, in the language's alphabetical order, from ICU's exemplar
// characters. Multi-letter sequences of the set ("ch") are left out: they are
// made of letters the set lists on their own. False for a language ICU does not
// know (ICU then answers with another locale's letters, or none).
bool LanguageLetters(const QString &language, std::vector<char32_t> &letters);

// The languages the editor offers to check a font against (ICU locale
// names), the Cyrillic ones first.
QStringList OfferedLanguages();

// Characters split by what a font in a code page does with them.
struct TLetterCoverage
{
    std::vector<char32_t> NotInCodePage; // no code of the code page holds them
    std::vector<char32_t> Empty;         // their code's glyph is blank
    // Their code's glyph depicts another character (one of `foreign`, the
    // codes identification finds foreign to the code page): as good as missing.
    std::vector<char32_t> Foreign;
    std::vector<char32_t> Present;
};

// Splits characters, keeping their order. `foreign` holds the codes whose
// glyph depicts another character than the code page puts there
// (ForeignCodes of the font identified against `encoding`).
TLetterCoverage SplitLetters(const std::vector<char32_t> &letters, const TEncoding &encoding,
                             const TAafFont &font, const std::bitset<256> &foreign = {});

// The typographic signs of a code page: the characters at its codes 33 to 255
// that Unicode counts as punctuation or symbols (quotes, dashes, the ellipsis,
// the bullet, №, §, €, and ASCII's signs), in the order of their codes; box
// drawing, blocks and geometric shapes are left out.
std::vector<char32_t> TypographicSigns(const TEncoding &encoding);
