#include "font/glyphs/Localize.h"

#include "font/text/Coverage.h"
#include "font/glyphs/GlyphMerge.h"

#include <algorithm>
#include <memory>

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

TLocalizeDonors::~TLocalizeDonors() = default;

TLocalization LocalizeFont(TAafFont &font, const TLocalizeRequest &request, TReferenceFaces &faces,
                           TLocalizeDonors &donors)
{
    TLocalization result;
    const TEncoding to(request.To);
    const auto isLetter = [&request](char32_t ch) {
        return std::find(request.Letters.begin(), request.Letters.end(), ch) !=
               request.Letters.end();
    };
    // The code page's signs that are not among the letters: completed as they
    // are, named when still blank.
    std::vector<char32_t> wanted = request.Letters;
    for (const char32_t ch : TypographicSigns(to))
        if (!isLetter(ch))
            wanted.push_back(ch);

    // The font as it is: its code page, and the faces nearest to its letters.
    result.Identity = IdentifyFont(font, faces);
    result.WasCodePage = request.Was;
    if (request.Was.isEmpty()) {
        if (result.Identity.CannotTell) {
            result.WasCodePage = request.To;
            result.Found = TCodePageFound::CannotTell;
        } else if (result.Identity.CodePage.isEmpty()) {
            result.WasCodePage = request.To;
            result.Found = TCodePageFound::NoUpperHalf;
        } else {
            result.WasCodePage = result.Identity.CodePage;
            result.Found = TCodePageFound::Identified;
        }
    }
    const TEncoding was(result.WasCodePage);
    std::unique_ptr<TAafFont> before;
    if (result.WasCodePage != request.To) {
        before = std::make_unique<TAafFont>(font);
        result.Recode = RecodeFont(font, was, to);
        result.Recoded = true;
    }

    // The codes still blank after the twins are what the donors are asked for.
    std::bitset<256> blank;
    for (char32_t letter : blankLetters(font, to, wanted)) {
        uint8_t code = 0;
        if (to.Encode(letter, code))
            blank.set(code);
    }
    const std::vector<TLetterDonor> given = donors.DonorsFor(font, result.Identity, to, blank);
    result.Done = CompleteLetters(font, to, wanted, given, before.get(), &was);
    for (const char32_t ch : result.Done.Missing)
        (isLetter(ch) ? result.MissingLetters : result.MissingSigns).push_back(ch);

    const TFontIdentity after = IdentifyFont(font, faces, request.To);
    for (char32_t letter : request.Letters) {
        uint8_t code = 0;
        if (!to.Encode(letter, code))
            continue;
        const TGlyphIdentity *glyph = GlyphIdentityOf(after, code);
        if (!glyph)
            continue;
        (glyph->Verdict == TGlyphVerdict::Native    ? result.Native
         : glyph->Verdict == TGlyphVerdict::Foreign ? result.Foreign
                                                    : result.Unsure)
            .push_back(letter);
    }
    return result;
}
