#include "font/glyphs/Localize.h"

#include "font/text/Coverage.h"
#include "font/glyphs/GlyphMerge.h"

namespace {

// The letters of `letters` that the code page holds and the font draws blank.
std::vector<char32_t> blankLetters(const TAafFont &font, const TEncoding &encoding,
                                   const std::vector<char32_t> &letters)
{
    return SplitLetters(letters, encoding, font).Empty;
}

} // namespace

TLetterCompletion CompleteLetters(TAafFont &font, const TEncoding &encoding,
                                  const std::vector<char32_t> &letters,
                                  const std::vector<TLetterDonor> &donors, const TAafFont *before,
                                  const TEncoding *beforeEncoding)
{
    TLetterCompletion result;
    result.Levels = LevelsUsed(font);
    result.NotInCodePage = SplitLetters(letters, encoding, font).NotInCodePage;

    result.Twins = CopyTwins(font, encoding, blankLetters(font, encoding, letters));
    if (before && beforeEncoding) {
        const auto more = CopyTwins(font, encoding, blankLetters(font, encoding, letters), *before,
                                    *beforeEncoding);
        result.Twins.insert(result.Twins.end(), more.begin(), more.end());
    }

    for (std::size_t d = 0; d < donors.size(); ++d) {
        const std::vector<char32_t> blank = blankLetters(font, encoding, letters);
        if (blank.empty())
            break;
        TCodeSet codes;
        for (char32_t letter : blank) {
            uint8_t code = 0;
            if (encoding.Encode(letter, code))
                codes.set(code);
        }
        const TMergeReport merged = MergeGlyphs(font, *donors[d].Font, codes, donors[d].Dy);
        for (uint8_t code : merged.Copied)
            result.Merged.push_back({encoding.Decode(code), code, int(d)});
        result.Clipped.insert(result.Clipped.end(), merged.Clipped.begin(), merged.Clipped.end());
        result.Relevelled.insert(result.Relevelled.end(), merged.Relevelled.begin(),
                                 merged.Relevelled.end());
    }

    for (const TComposeResult &composed :
         ComposeLetters(font, encoding, blankLetters(font, encoding, letters)))
        if (composed.Outcome == TComposeOutcome::Composed)
            result.Composed.push_back(composed);

    result.Missing = blankLetters(font, encoding, letters);
    return result;
}
