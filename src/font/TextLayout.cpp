#include "TextLayout.h"

int64_t GlyphAdvance(const TAafFont &font, uint8_t code)
{
    return int64_t(code == 32 ? font.SpaceWidth : font.Widths[code]) + font.HGap;
}

int64_t LineWidth(const TAafFont &font, const uint8_t *codes, std::size_t count)
{
    int64_t width = 0;
    for (std::size_t i = 0; i < count; ++i)
        width += GlyphAdvance(font, codes[i]);
    return width;
}
