#include "font/glyphs/Twins.h"

#include "font/text/Coverage.h"
#include "font/glyphs/GlyphTools.h"

namespace {

// Groups of letters with the same shape: Latin, Cyrillic, Greek (0 where a
// script has none; Latin Ð and Đ share a group of their own). Only shapes that ordinary type draws
// alike are listed: Cyrillic к and Latin k differ, and so do т and t.
constexpr char32_t TwinGroups[][3] = {
    {U'A', U'А', U'Α'}, {U'B', U'В', U'Β'}, {U'C', U'С', 0},    {U'E', U'Е', U'Ε'},
    {U'H', U'Н', U'Η'}, {U'I', U'І', U'Ι'}, {U'J', U'Ј', 0},    {U'K', U'К', U'Κ'},
    {U'M', U'М', U'Μ'}, {U'N', 0, U'Ν'},    {U'O', U'О', U'Ο'}, {U'P', U'Р', U'Ρ'},
    {U'S', U'Ѕ', 0},    {U'T', U'Т', U'Τ'}, {U'X', U'Х', U'Χ'}, {U'Y', U'Ү', U'Υ'},
    {U'Z', 0, U'Ζ'},    {U'a', U'а', 0},    {U'c', U'с', 0},    {U'e', U'е', 0},
    {U'h', U'һ', 0},    {U'i', U'і', 0},    {U'j', U'ј', 0},    {U'o', U'о', U'ο'},
    {U'p', U'р', 0},    {U's', U'ѕ', 0},    {U'x', U'х', 0},    {U'y', U'у', 0},
    {U'Ä', U'Ӓ', 0},    {U'Ë', U'Ё', 0},    {U'Ï', U'Ї', U'Ϊ'}, {U'Ö', U'Ӧ', 0},
    {U'ä', U'ӓ', 0},    {U'ë', U'ё', 0},    {U'ï', U'ї', U'ϊ'}, {U'ö', U'ӧ', 0},
    {U'ÿ', U'ӱ', 0},    {U'Ÿ', 0, U'Ϋ'},    {U'Ð', U'Đ', 0},
};

} // namespace

std::vector<char32_t> TwinsOf(char32_t letter)
{
    std::vector<char32_t> twins;
    for (const auto &group : TwinGroups) {
        bool inGroup = false;
        for (char32_t ch : group)
            inGroup = inGroup || (ch != 0 && ch == letter);
        if (!inGroup)
            continue;
        for (char32_t ch : group)
            if (ch != 0 && ch != letter)
                twins.push_back(ch);
    }
    return twins;
}

std::vector<TTwinCopy> CopyTwins(TAafFont &font, const TEncoding &encoding,
                                 const std::vector<char32_t> &letters, const TAafFont &source,
                                 const TEncoding &sourceEncoding)
{
    std::vector<TTwinCopy> copies;
    for (char32_t letter : letters) {
        uint8_t code = 0;
        if (!encoding.Encode(letter, code) || !GlyphIsBlank(font, code))
            continue;
        for (char32_t twin : TwinsOf(letter)) {
            uint8_t twinCode = 0;
            if (!sourceEncoding.Encode(twin, twinCode) || GlyphIsBlank(source, twinCode))
                continue;
            SetGlyph(font, code, GlyphOf(source, twinCode));
            copies.push_back({letter, code, twin, twinCode});
            break;
        }
    }
    return copies;
}

std::vector<TTwinCopy> CopyTwins(TAafFont &font, const TEncoding &encoding,
                                 const std::vector<char32_t> &letters)
{
    return CopyTwins(font, encoding, letters, font, encoding);
}
