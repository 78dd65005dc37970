// The game's text layout for a 2,000-character text of 40 lines, with and
// without the shadow, against a raw fill of the same picture size (the least
// any drawing of that picture costs).
#include "BenchUtil.h"
#include "font/text/TextLayout.h"

#include <algorithm>
#include <cstring>
#include <memory>

int main()
{
    // Glyphs of 8 x 12 with about half their pixels inked, levels 1..9.
    auto font = std::make_unique<TAafFont>();
    std::memset(font.get(), 0, sizeof(TAafFont));
    font->MaxHeight = 12;
    font->HGap = 1;
    font->SpaceWidth = 4;
    font->VGap = 2;
    for (int c = 33; c < 256; ++c) {
        font->Widths[c] = 8;
        font->Heights[c] = uint8_t(8 + c % 5);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < font->Heights[c]; ++y)
                font->Pixels[c][x][y] = uint8_t((x + y + c) % 2 == 0 ? 1 + (x * y + c) % 9 : 0);
    }
    TTextLines lines(40);
    const char *words = "The quick brown fox jumps over the lazy dog 0123456789 ";
    for (int i = 0; i < 2000; ++i)
        lines[std::size_t(i / 50)].push_back(uint8_t(words[(i * 7) % std::strlen(words)]));

    TTextPicture picture;
    TTextStyle style{0xFF30C030u, OpaqueBlack, false};
    if (LayOutText(*font, lines, style, picture) != TLayoutResult::Drawn)
        return 1;
    const std::size_t pixels = picture.Pixels.size();

    const int reps = 300;
    // Both fill a buffer that already has its room, as a preview redrawing
    // into the same picture does.
    std::vector<uint32_t> raw(pixels);
    uint32_t shade = OpaqueBlack;
    const double fill = MedianMicros(
        [&] {
            std::fill(raw.begin(), raw.end(), ++shade);
            volatile uint32_t sink = raw[pixels / 2];
            (void)sink;
        },
        reps);
    const double layout = MedianMicros([&] { LayOutText(*font, lines, style, picture); }, reps);
    style.Shadow = true;
    const double shadow = MedianMicros([&] { LayOutText(*font, lines, style, picture); }, reps);

    std::printf("2000 characters in 40 lines: %d x %d pixels, median of %d runs\n", picture.Width,
                picture.Height, reps);
    Report("raw fill of the same picture", fill, "raw fill", fill);
    Report("LayOutText", layout, "raw fill", fill);
    Report("LayOutText with the shadow", shadow, "raw fill", fill);
    return 0;
}
