#include "FontDiff.h"

#include <algorithm>

int VisiblePixel(const TAafFont &font, uint8_t code, int x, int y)
{
    if (x < 0 || y < 0 || x >= std::min<int>(font.Widths[code], 32) ||
        y >= std::min<int>(font.Heights[code], 32))
        return 0;
    return font.Pixels[code][x][y];
}

TFontDiff DiffFonts(const TAafFont &a, const TAafFont &b)
{
    TFontDiff diff;
    const TFontDiff::TValue values[] = {{"max height", a.MaxHeight, b.MaxHeight},
                                        {"hgap", a.HGap, b.HGap},
                                        {"space width", a.SpaceWidth, b.SpaceWidth},
                                        {"vgap", a.VGap, b.VGap}};
    for (const auto &v : values)
        if (v.A != v.B)
            diff.Values.push_back(v);
    for (int code = 0; code < 256; ++code) {
        TGlyphDiff g;
        g.Code = uint8_t(code);
        g.SizeDiffers = a.Widths[code] != b.Widths[code] || a.Heights[code] != b.Heights[code];
        // Both glyphs stand on the bottom line: rows are compared from the bottom.
        const int width = std::min(32, std::max<int>(a.Widths[code], b.Widths[code]));
        const int height = std::min(32, std::max<int>(a.Heights[code], b.Heights[code]));
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                g.Pixels += VisiblePixel(a, g.Code, x, a.Heights[code] - height + y) !=
                            VisiblePixel(b, g.Code, x, b.Heights[code] - height + y);
        if (g.SizeDiffers || g.Pixels > 0)
            diff.Glyphs.push_back(g);
    }
    return diff;
}
