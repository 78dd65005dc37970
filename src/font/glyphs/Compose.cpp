#include "font/glyphs/Compose.h"

#include "font/text/Coverage.h"

#include <algorithm>
#include <cstring>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>

namespace {

// The one-step decomposition of `ch` by a normalizer, as code points.
std::vector<char32_t> RawDecomposition(const UNormalizer2 *normalizer, char32_t ch)
{
    std::vector<char32_t> result;
    if (!normalizer)
        return result;
    UChar buffer[32];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unorm2_getRawDecomposition(normalizer, UChar32(ch), buffer, 32, &status);
    if (U_FAILURE(status) || length <= 0)
        return result;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(buffer, i, length, c);
        result.push_back(char32_t(c));
    }
    return result;
}

enum class TPlace { None, Above, Below };

// Where a combining mark goes by its combining class, and whether it touches
// its base (a cedilla, an ogonek, a horn) or keeps one empty row away.
TPlace PlaceOf(char32_t mark, bool &attached)
{
    const uint8_t cc = u_getCombiningClass(UChar32(mark));
    attached = cc == 202 || cc == 214 || cc == 216;
    if (cc == 214 || cc == 216 || (cc >= 228 && cc <= 232) || cc == 234)
        return TPlace::Above;
    if (cc == 202 || cc == 218 || cc == 220 || cc == 222 || cc == 233)
        return TPlace::Below;
    return TPlace::None;
}

int Ink(const TGlyphClip &g, int x, int y)
{
    if (x < 0 || y < 0 || x >= std::min<int>(g.Width, 32) || y >= std::min<int>(g.Height, 32))
        return 0;
    return g.Pixels[x][y];
}

// The glyph cut to its ink.
TGlyphClip CropToInk(const TGlyphClip &g)
{
    const TInkBox box = InkBox(g);
    TGlyphClip result{};
    if (box.Empty())
        return result;
    result.Width = uint8_t(box.Width());
    result.Height = uint8_t(box.Height());
    for (int x = 0; x < box.Width(); ++x)
        for (int y = 0; y < box.Height(); ++y)
            result.Pixels[x][y] = g.Pixels[box.Left + x][box.Top + y];
    return result;
}

// The top row of the largest connected part of the glyph's ink (eight
// neighbours): the letter's body, below a separate dot or mark; -1 when blank.
int BodyTop(const TGlyphClip &g)
{
    int label[32][32] = {};
    int best = 0, bestTop = -1, next = 0;
    for (int x0 = 0; x0 < 32; ++x0)
        for (int y0 = 0; y0 < 32; ++y0) {
            if (Ink(g, x0, y0) == 0 || label[x0][y0] != 0)
                continue;
            ++next;
            int size = 0, top = y0;
            std::vector<std::pair<int, int>> stack{{x0, y0}};
            label[x0][y0] = next;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++size;
                top = std::min(top, y);
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy) {
                        const int nx = x + dx, ny = y + dy;
                        if (Ink(g, nx, ny) != 0 && label[nx][ny] == 0) {
                            label[nx][ny] = next;
                            stack.push_back({nx, ny});
                        }
                    }
            }
            if (size > best) {
                best = size;
                bestTop = top;
            }
        }
    return bestTop;
}

// The glyph without the ink above its body (the dot of i, і, j before a mark
// takes its place).
TGlyphClip WithoutDot(const TGlyphClip &g)
{
    TGlyphClip result = g;
    const int top = BodyTop(g);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < std::max(top, 0); ++y)
            result.Pixels[x][y] = 0;
    return result;
}

// The ink `letter` has beyond `base` on the side the mark goes, cut to itself;
// both glyphs stand on the bottom line, and the base is matched at the column
// offset where their ink agrees best. Empty when there is none.
TGlyphClip MarkFromLetter(const TGlyphClip &letter, const TGlyphClip &base, TPlace place)
{
    const int down = int(letter.Height) - int(base.Height); // base row y is letter row y + down
    int bestDx = 0, bestScore = -1 << 30;
    for (int dx = -3; dx <= 3; ++dx) {
        int score = 0;
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y)
                if (Ink(base, x, y) != 0)
                    score += Ink(letter, x + dx, y + down) != 0 ? 1 : -1;
        if (score > bestScore || (score == bestScore && std::abs(dx) < std::abs(bestDx))) {
            bestScore = score;
            bestDx = dx;
        }
    }
    const TInkBox baseInk = InkBox(base);
    if (baseInk.Empty())
        return {};
    // Above: only rows over the base's body (its dot, if any, is what the mark replaces).
    const int bodyTop = BodyTop(base) + down;
    const int baseBottom = baseInk.Bottom + down;
    TGlyphClip diff{};
    diff.Width = letter.Width;
    diff.Height = letter.Height;
    for (int x = 0; x < std::min<int>(letter.Width, 32); ++x)
        for (int y = 0; y < std::min<int>(letter.Height, 32); ++y) {
            const bool side = place == TPlace::Above ? y < bodyTop : y > baseBottom;
            if (side && Ink(letter, x, y) != 0 && Ink(base, x - bestDx, y - down) == 0)
                diff.Pixels[x][y] = letter.Pixels[x][y];
        }
    return CropToInk(diff);
}

// The base with the mark centred over (under) its ink, `gap` empty rows
// between; false when the result would not fit 32 x 32 or, below, the base's
// box.
bool PlaceMark(const TGlyphClip &base, const TGlyphClip &mark, TPlace place, int gap,
               TGlyphClip &result)
{
    const TInkBox ink = InkBox(base);
    int markTop;
    int grow = 0;
    if (place == TPlace::Above) {
        markTop = ink.Top - gap - mark.Height;
        grow = std::max(0, -markTop);
    } else {
        markTop = ink.Bottom + 1 + gap;
        if (markTop + mark.Height > base.Height)
            markTop = ink.Bottom + 1; // touching, rather than not at all
        if (markTop + mark.Height > base.Height)
            return false;
    }
    const int markLeft = ink.Left + (ink.Width() - int(mark.Width)) / 2;
    const int shift = std::max(0, -markLeft);
    const int width = std::max(int(base.Width) + shift, markLeft + shift + int(mark.Width));
    const int height = int(base.Height) + grow;
    if (width > 32 || height > 32)
        return false;
    result = TGlyphClip{};
    result.Width = uint8_t(width);
    result.Height = uint8_t(height);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            if (const int v = Ink(base, x, y))
                result.Pixels[x + shift][y + grow] = uint8_t(v);
    for (int x = 0; x < mark.Width; ++x)
        for (int y = 0; y < mark.Height; ++y) {
            uint8_t &p = result.Pixels[markLeft + shift + x][markTop + grow + y];
            p = std::max(p, mark.Pixels[x][y]);
        }
    return true;
}

bool IsUpper(char32_t ch)
{
    return u_isupper(UChar32(ch));
}

} // namespace

bool DecomposeLetter(char32_t letter, char32_t &base, char32_t &mark)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::vector<char32_t> parts = RawDecomposition(unorm2_getNFDInstance(&status), letter);
    if (parts.size() != 2 || u_getCombiningClass(UChar32(parts[1])) == 0)
        return false;
    base = parts[0];
    mark = parts[1];
    return true;
}

char32_t CombiningMarkOf(char32_t spacing)
{
    // Most spacing marks are a space and their combining mark in compatibility form.
    UErrorCode status = U_ZERO_ERROR;
    const std::vector<char32_t> parts = RawDecomposition(unorm2_getNFKDInstance(&status), spacing);
    if (parts.size() == 2 && parts[0] == U' ' && u_getCombiningClass(UChar32(parts[1])) != 0)
        return parts[1];
    // These few have no compatibility form in Unicode.
    switch (spacing) {
    case U'`':
        return U'\u0300';
    case U'^':
    case U'\u02C6':
        return U'\u0302';
    case U'\u02C7':
        return U'\u030C';
    case U'\u00B0':
        return U'\u030A';
    default:
        return 0;
    }
}

std::vector<TComposeResult> ComposeLetters(TAafFont &font, const TEncoding &encoding,
                                           const std::vector<char32_t> &letters,
                                           const std::vector<TGivenMark> &given,
                                           std::bitset<256> foreign)
{
    // A glyph counts as missing when it is blank or depicts another character;
    // a letter composed over a foreign glyph is one of the font's own after.
    const auto missing = [&](uint8_t code) { return foreign[code] || GlyphIsBlank(font, code); };
    // What each code's character is made of, looked up once for every letter.
    struct TCodeParts
    {
        char32_t Char = 0, Base = 0, Mark = 0,
                 Spacing = 0; // Spacing: the mark a spacing mark stands for
    };
    TCodeParts parts[256];
    for (int code = 0; code < 256; ++code) {
        TCodeParts &p = parts[code];
        p.Char = encoding.Decode(uint8_t(code));
        if (p.Char == 0)
            continue;
        if (!DecomposeLetter(p.Char, p.Base, p.Mark))
            p.Base = p.Mark = 0;
        p.Spacing = CombiningMarkOf(p.Char);
    }

    std::vector<TComposeResult> results;
    for (const char32_t letter : letters) {
        TComposeResult r;
        r.Letter = letter;
        results.push_back(r);
        TComposeResult &result = results.back();
        if (!encoding.Encode(letter, result.Code)) {
            result.Outcome = TComposeOutcome::NotInCodePage;
            continue;
        }
        result.Foreign = foreign[result.Code];
        if (!missing(result.Code)) {
            result.Outcome = TComposeOutcome::Present;
            continue;
        }
        bool attached = false;
        TPlace place = TPlace::None;
        if (DecomposeLetter(letter, result.Base, result.Mark))
            place = PlaceOf(result.Mark, attached);
        if (place == TPlace::None) {
            result.Outcome = TComposeOutcome::NoDecomposition;
            continue;
        }
        uint8_t baseCode = 0;
        if (!encoding.Encode(result.Base, baseCode) || missing(baseCode)) {
            result.Outcome = TComposeOutcome::BaseMissing;
            continue;
        }

        // The mark: given, the font's spacing mark, or a letter that carries it.
        TGlyphClip mark{};
        for (const char32_t wanted : {result.Mark, char32_t(0)})
            for (const TGivenMark &g : given)
                if (result.Source == TMarkSource::None && g.Mark == wanted &&
                    !InkBox(g.Glyph).Empty()) {
                    mark = CropToInk(g.Glyph);
                    result.Source = TMarkSource::Given;
                }
        for (int code = 0; code < 256 && result.Source == TMarkSource::None; ++code)
            if (parts[code].Spacing == result.Mark && !missing(uint8_t(code))) {
                mark = CropToInk(GlyphOf(font, uint8_t(code)));
                result.Source = TMarkSource::SpacingMark;
                result.SourceLetter = parts[code].Char;
            }
        // Letters of the letter's own case first: a capital's mark is often flatter.
        for (const bool sameCase : {true, false})
            for (int code = 0; code < 256 && result.Source == TMarkSource::None; ++code) {
                const char32_t ch = parts[code].Char;
                uint8_t otherBaseCode = 0;
                if (parts[code].Mark != result.Mark || ch == letter ||
                    (IsUpper(ch) == IsUpper(letter)) != sameCase || missing(uint8_t(code)) ||
                    !encoding.Encode(parts[code].Base, otherBaseCode) || missing(otherBaseCode))
                    continue;
                mark = MarkFromLetter(GlyphOf(font, uint8_t(code)), GlyphOf(font, otherBaseCode),
                                      place);
                if (!InkBox(mark).Empty()) {
                    result.Source = TMarkSource::Letter;
                    result.SourceLetter = ch;
                }
            }
        if (result.Source == TMarkSource::None) {
            result.Outcome = TComposeOutcome::MarkMissing;
            continue;
        }

        TGlyphClip base = GlyphOf(font, baseCode);
        // A soft-dotted base (i, j, і) loses its dot under a mark above.
        if (place == TPlace::Above && u_hasBinaryProperty(UChar32(result.Base), UCHAR_SOFT_DOTTED))
            base = WithoutDot(base);
        TGlyphClip composed;
        if (!PlaceMark(base, mark, place, attached ? 0 : 1, composed)) {
            result.Outcome = TComposeOutcome::NoRoom;
            continue;
        }
        result.GrewRows = int(composed.Height) - int(base.Height);
        SetGlyph(font, result.Code, composed);
        foreign.reset(result.Code);
        result.Outcome = TComposeOutcome::Composed;
    }
    RecomputeMaxHeight(font);
    return results;
}
