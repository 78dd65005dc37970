#pragma once

// Small fonts drawn in the test: glyphs given as rows of '#' (9), '+' (5) and '.' (0).

#include "font/model/AafFont.h"
#include "font/text/Encoding.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

inline void Draw(TAafFont &font, uint8_t code, std::initializer_list<const char *> rows)
{
    // Clears the whole glyph first, so that a smaller drawing over a larger one leaves no old ink
    // outside its box.
    std::memset(font.Pixels[code], 0, sizeof font.Pixels[code]);
    font.Heights[code] = uint8_t(rows.size());
    // The width comes from the first row alone, so the other rows must be as long as it; no rows
    // at all give a glyph of 0 x 0.
    font.Widths[code] = rows.size() ? uint8_t(std::strlen(*rows.begin())) : 0;
    int y = 0;
    for (const char *row : rows) {
        for (int x = 0; row[x]; ++x)
            font.Pixels[code][x][y] = row[x] == '#' ? 9 : row[x] == '+' ? 5 : 0;
        ++y;
    }
    RecomputeMaxHeight(font);
}

// A character the encoding lacks is skipped without a word, which lets LetterFont list letters of
// several alphabets.
inline void Draw(TAafFont &font, const TEncoding &encoding, char32_t ch,
                 std::initializer_list<const char *> rows)
{
    uint8_t code = 0;
    if (encoding.Encode(ch, code))
        Draw(font, code, rows);
}

// The rows of a glyph in the same form.
inline std::string Rows(const TAafFont &font, uint8_t code)
{
    std::string text;
    // Reads at most 32 rows and columns, whatever size the font claims. A drawing of "#." over
    // ".+" comes back as "#.|.+|".
    for (int y = 0; y < std::min<int>(font.Heights[code], 32); ++y) {
        for (int x = 0; x < std::min<int>(font.Widths[code], 32); ++x) {
            const int v = font.Pixels[code][x][y];
            text += v == 0 ? '.' : v == 9 ? '#' : v == 5 ? '+' : '?';
        }
        text += '|';
    }
    return text;
}

// A glyph of the given size whose pixels follow a pattern, (7x + 3y + seed)
// modulo `levels`: a glyph moved, mirrored or put in the wrong code shows.
inline TGlyphClip PatternGlyph(int width, int height, int seed, int levels = 10)
{
    TGlyphClip glyph{};
    glyph.Width = uint8_t(width);
    glyph.Height = uint8_t(height);
    for (int x = 0; x < std::min(width, 32); ++x)
        for (int y = 0; y < std::min(height, 32); ++y)
            glyph.Pixels[x][y] = uint8_t((x * 7 + y * 3 + seed) % levels);
    return glyph;
}

// Letters for composing, in whatever of them the encoding holds: capitals six
// rows high with no room above, small letters seven rows high with three empty
// rows above, the same box for every small letter.
inline std::unique_ptr<TAafFont> LetterFont(const TEncoding &encoding)
{
    auto font = std::make_unique<TAafFont>();
    std::memset(font.get(), 0, sizeof(TAafFont));
    font->HGap = 1;
    font->SpaceWidth = 3;
    font->VGap = 2;
    Draw(*font, encoding, U'Е', {"####", "#...", "###.", "#...", "#...", "####"});
    Draw(*font, encoding, U'е', {"....", "....", ".##.", "####", "#...", ".###", "...."});
    Draw(*font, encoding, U'ё', {"#..#", "....", ".##.", "####", "#...", ".###", "...."});
    Draw(*font, encoding, U'І', {"#", "#", "#", "#", "#", "#"});
    Draw(*font, encoding, U'і', {"#", ".", "#", "#", "#", "#", "."});
    Draw(*font, encoding, U'И', {"#..#", "#..#", "#.##", "##.#", "#..#", "#..#"});
    Draw(*font, encoding, U'и', {"....", "....", "....", "#..#", "#.##", "##.#", "...."});
    Draw(*font, encoding, U'й', {"#..#", ".##.", "....", "#..#", "#.##", "##.#", "...."});
    Draw(*font, encoding, U's', {"...", "...", "...", ".##", ".#.", "##.", "..."});
    Draw(*font, encoding, U'z', {"...", "...", "...", "###", ".#.", "###", "..."});
    Draw(*font, encoding, U'c', {"...", "...", "...", ".##", "#..", ".##", "..."});
    Draw(*font, encoding, U'n', {"...", "...", "...", "##.", "#.#", "#.#", "..."});
    Draw(*font, encoding, U'u', {"...", "...", "...", "#.#", "#.#", ".##", "..."});
    Draw(*font, encoding, U'N', {"#..#", "##.#", "#.##", "#..#", "#..#", "#..#"});
    // The rows of N unchanged under two more, eight in all; the mark is in '+', so it can be told
    // from the letter's '#'.
    Draw(*font, encoding, U'Ñ', {".++.", "....", "#..#", "##.#", "#.##", "#..#", "#..#", "#..#"});
    Draw(*font, encoding, U'\u00B4', {".#", "#.", "..", "..", "..", "..", ".."});        // ´
    Draw(*font, encoding, U'\u02D9', {"#", ".", ".", ".", ".", ".", "."});               // ˙
    Draw(*font, encoding, U'\u02C7', {"#.#", ".#.", "...", "...", "...", "...", "..."}); // ˇ
    Draw(*font, encoding, U'\u00A8', {"#.#", "...", "...", "...", "...", "...", "..."}); // ¨
    Draw(*font, encoding, U'l', {"#", "#", "#", "#", "#", "#", "."});
    return font;
}
