#include "font/model/FontDiff.h"

#include "font/model/AafFile.h"

#include <algorithm>

int VisiblePixel(const TAafFont &font, uint8_t code, int x, int y)
{
    if (x < 0 || y < 0 || x >= std::min<int>(font.Widths[code], 32) ||
        y >= std::min<int>(font.Heights[code], 32))
        return 0;
    return font.Pixels[code][x][y];
}

TStoredGlyphs StoredGlyphs(const TAafFont &font)
{
    TStoredGlyphs glyphs;
    std::size_t total = 0;
    for (int code = 0; code < 256; ++code) {
        glyphs.Widths[code] = font.Widths[code];
        glyphs.Heights[code] = font.Heights[code];
        glyphs.Starts[code] = total;
        total += std::size_t(font.Widths[code]) * std::size_t(font.Heights[code]);
    }
    glyphs.Pixels.assign(total, 0);
    for (int code = 0; code < 256; ++code)
        for (int y = 0; y < VisibleHeight(font, code); ++y)
            for (int x = 0; x < VisibleWidth(font, code); ++x)
                glyphs.Pixels[glyphs.Starts[code] + std::size_t(y) * font.Widths[code] +
                              std::size_t(x)] = font.Pixels[code][x][y];
    return glyphs;
}

TStoredGlyphs StoredGlyphs(const uint8_t *data, std::size_t size)
{
    TStoredGlyphs glyphs;
    std::size_t total = 0;
    for (int code = 0; code < 256; ++code) {
        TGlyphDescriptor d;
        DecodeDescriptor(data, size, code, d);
        glyphs.Widths[code] = d.Width % 256;
        glyphs.Heights[code] = d.Height % 256;
        glyphs.Starts[code] = total;
        total += std::size_t(glyphs.Widths[code]) * std::size_t(glyphs.Heights[code]);
    }
    // The pixel data follow the descriptors, glyph after glyph; bytes a file
    // cut short lacks read as 0.
    glyphs.Pixels.assign(total, 0);
    if (size > AafHeaderSize)
        std::copy_n(data + AafHeaderSize, std::min(total, size - AafHeaderSize),
                    glyphs.Pixels.begin());
    return glyphs;
}

bool PixelDiffers(const TStoredGlyphs &a, const TStoredGlyphs &b, int code, int x, int row,
                  int height)
{
    return a.At(code, x, a.Heights[code] - height + row) !=
           b.At(code, x, b.Heights[code] - height + row);
}

TFontDiff DiffFonts(const TAafFont &a, const TStoredGlyphs &glyphsA, const TAafFont &b,
                    const TStoredGlyphs &glyphsB)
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
        g.SizeDiffers = glyphsA.Widths[code] != glyphsB.Widths[code] ||
                        glyphsA.Heights[code] != glyphsB.Heights[code];
        const int width = std::max(glyphsA.Widths[code], glyphsB.Widths[code]);
        const int height = std::max(glyphsA.Heights[code], glyphsB.Heights[code]);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                g.Pixels += PixelDiffers(glyphsA, glyphsB, code, x, y, height);
        if (g.SizeDiffers || g.Pixels > 0)
            diff.Glyphs.push_back(g);
    }
    return diff;
}

TFontDiff DiffFonts(const TAafFont &a, const TAafFont &b)
{
    return DiffFonts(a, StoredGlyphs(a), b, StoredGlyphs(b));
}
