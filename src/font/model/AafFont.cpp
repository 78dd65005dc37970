#include "font/model/AafFont.h"

#include <cstring>

void ClearFont(TAafFont &font)
{
    font.MaxHeight = 0;
    font.HGap = 0;
    font.VGap = 0;
    font.SpaceWidth = 0;
    for (int code = 0; code < 256; ++code) {
        font.Widths[code] = 0;
        font.Heights[code] = 0;
        font.Offsets[code] = 0;
        std::memset(font.Pixels[code], 0, sizeof font.Pixels[code]);
    }
}

void RecomputeMaxHeight(TAafFont &font)
{
    font.MaxHeight = 0;
    for (int code = 0; code < 256; ++code) {
        if (font.Heights[code] > font.MaxHeight)
            font.MaxHeight = font.Heights[code];
    }
}

void RecomputeOffsets(TAafFont &font)
{
    int32_t sum = 0;
    for (int code = 0; code < 256; ++code) {
        font.Offsets[code] = sum;
        sum += int32_t(font.Widths[code]) * int32_t(font.Heights[code]);
    }
}

std::size_t PixelDataSize(const TAafFont &font)
{
    std::size_t size = 0;
    for (int code = 0; code < 256; ++code)
        size += std::size_t(font.Widths[code]) * font.Heights[code];
    return size;
}

std::vector<int> OversizedGlyphs(const TAafFont &font)
{
    std::vector<int> codes;
    for (int code = 0; code < 256; ++code)
        if (font.Widths[code] > GlyphBlock || font.Heights[code] > GlyphBlock)
            codes.push_back(code);
    return codes;
}

TColor IntensityColor(int v)
{
    if (v < 0 || v > TopIntensity)
        return OverRangeColor;
    return v * 0x1C1C1C;
}

uint8_t ColorToIntensity(int32_t color)
{
    // Division and remainder truncate toward zero, as the arithmetic requires.
    const int32_t b = color / 65536;
    const int32_t g = color / 256 - 256 * b;
    const int32_t r = color % 256;
    const int32_t mean = (r + g + b) / 3;
    int32_t intensity = mean / 28;
    if (intensity > TopIntensity)
        intensity = TopIntensity;
    return uint8_t(intensity);
}
