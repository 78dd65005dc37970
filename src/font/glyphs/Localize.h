#pragma once

// A font completed for a language's letters from what it and other fonts
// already hold: letters of the same shape copied within the font, the
// missing letters taken from donor fonts, the rest composed from their parts;
// and a font taken to a language in one step: its code page found, its
// glyphs recoded, completed, and identified again.

#include "font/model/AafFont.h"
#include "font/glyphs/Compose.h"
#include "font/text/Encoding.h"
#include "font/glyphs/GlyphIdentity.h"
#include "font/glyphs/GlyphMerge.h"
#include "font/glyphs/Recode.h"
#include "font/glyphs/Twins.h"

#include <bitset>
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

// Where a localization takes its donors from: the fonts (outline fonts
// rendered at the font's size, bitmap fonts as they are) the caller opened.
class TLocalizeDonors
{
public:
    virtual ~TLocalizeDonors();
    // The donors for `font` (its codes now following `encoding`), asked for
    // `codes`: those of the letters and signs blank after the recode, before
    // the twins fill some; `identity` is the font's identification before the
    // recode. A donor's font must live until the localization returns.
    virtual std::vector<TLetterDonor> DonorsFor(const TAafFont &font, const TFontIdentity &identity,
                                                const TEncoding &encoding,
                                                const std::bitset<256> &codes) = 0;
};

// What a localization is asked for.
struct TLocalizeRequest
{
    QString To;                    // the code page the font is taken to (a name TEncoding knows)
    QString Was;                   // the one it follows now; empty: the one identification finds
    std::vector<char32_t> Letters; // the characters the font must draw (the language's, and more)
};

// How the code page the font followed was found.
enum class TCodePageFound {
    Given,      // TLocalizeRequest::Was
    Identified, // by identification (with Identity.Margin)
    CannotTell, // the identification could not tell one: taken as the target's
    NoUpperHalf // no glyph above 127 to judge: taken as the target's
};

struct TLocalization
{
    TFontIdentity Identity; // the font as it was given
    QString WasCodePage;    // the code page the font was taken to follow
    TCodePageFound Found = TCodePageFound::Given;
    bool Recoded = false; // whether WasCodePage differs from the target
    TRecodeReport Recode;
    TLetterCompletion Done; // of the letters and the code page's signs
    // Of the letters: the verdicts of the identification of the result
    // against the target, and those still blank; of the code page's
    // typographic signs not among the letters, those still blank.
    std::vector<char32_t> Native, Unsure, Foreign;
    std::vector<char32_t> MissingLetters, MissingSigns;
};

// Takes `font` to the request's code page and letters: identifies it against
// `faces` (its code page, unless given), recodes it when that differs from the
// target, completes the letters and the target's typographic signs
// (CompleteLetters, with the twins of the font before the recode and the
// donors `donors` gives for what is still blank), and identifies the result
// against the target.
TLocalization LocalizeFont(TAafFont &font, const TLocalizeRequest &request, TReferenceFaces &faces,
                           TLocalizeDonors &donors);
