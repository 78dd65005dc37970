// Fuzz target for the font reader: any bytes end in one of the four outcomes,
// nothing is written outside a glyph's rectangle, and a font that loaded
// writes out and reads back to the same bytes.
#include "font/model/AafFile.h"

#include "FuzzCheck.h"

#include <algorithm>
#include <cstring>

namespace {

void fill(TAafFont &font)
{
    auto *bytes = reinterpret_cast<uint8_t *>(&font);
    for (std::size_t i = 0; i < sizeof font; ++i)
        bytes[i] = uint8_t(i * 13 + 5);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    static TAafFont *font = new TAafFont;
    static TAafFont *pattern = [] {
        auto *p = new TAafFont;
        fill(*p);
        return p;
    }();
    std::memcpy(font, pattern, sizeof *font);

    const TLoadResult result = ParseFont(data, size, *font);
    if (result == TLoadResult::NotAFont || size < 4) {
        check(std::memcmp(font, pattern, sizeof *font) == 0);
        return 0;
    }
    // Outside each glyph's rectangle the store keeps what it held.
    for (int code = 0; code < 256; ++code) {
        const int w = font->Widths[code], h = std::min<int>(font->Heights[code], 32);
        for (int x = 0; x < 32; ++x) {
            const int from = x < w ? h : 0;
            check(std::memcmp(&font->Pixels[code][x][from], &pattern->Pixels[code][x][from],
                              std::size_t(32 - from)) == 0);
        }
    }
    if (size >= AafHeaderSize) {
        const bool complete = size >= AafHeaderSize + PixelDataSize(data);
        check(complete == (result == TLoadResult::Loaded));
    } else {
        check(result == TLoadResult::BadFormat);
    }
    if (result == TLoadResult::Loaded) {
        const std::vector<uint8_t> first = SerializeFont(*font);
        static TAafFont *again = new TAafFont;
        std::memcpy(again, pattern, sizeof *again);
        check(ParseFont(first.data(), first.size(), *again) == TLoadResult::Loaded);
        check(SerializeFont(*again) == first);
    }
    return 0;
}
