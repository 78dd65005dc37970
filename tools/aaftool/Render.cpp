#include "Render.h"

#include "Sheet.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies `width` colours of each of `height` rows, `stride` apart, into a new
// picture with every pixel enlarged to scale x scale.
QImage EnlargeRows(const uint32_t *pixels, int width, int height, std::size_t stride, int scale)
{
    QImage picture(width * scale, height * scale, QImage::Format_RGB32);
    const std::size_t rowBytes = std::size_t(width) * std::size_t(scale) * sizeof(uint32_t);
    for (int y = 0; y < height; ++y) {
        const uint32_t *from = pixels + std::size_t(y) * stride;
        auto *first = reinterpret_cast<uint32_t *>(picture.scanLine(y * scale));
        if (scale == 1)
            std::memcpy(first, from, rowBytes);
        else
            for (int x = 0; x < width; ++x)
                std::fill_n(first + std::size_t(x) * std::size_t(scale), scale, from[x]);
        for (int dy = 1; dy < scale; ++dy)
            std::memcpy(picture.scanLine(y * scale + dy), first, rowBytes);
    }
    return picture;
}

} // namespace

QImage Enlarge(const TTextPicture &picture, int scale)
{
    return EnlargeRows(picture.Pixels.data(), picture.Width, picture.Height,
                       std::size_t(picture.Width), scale);
}

QImage RenderSheet(const TAafFont &font, int scale)
{
    std::vector<uint32_t> pixels(std::size_t(SheetSide) * SheetSide, SheetGrid);
    for (int code = 0; code < 256; ++code) {
        const int left = 1 + SheetPitch * (code % 16), top = 1 + SheetPitch * (code / 16);
        for (int x = 0; x < SheetCell; ++x)
            for (int y = 0; y < SheetCell; ++y) {
                const bool inside = x < font.Widths[code] && y < font.Heights[code];
                const TColor c = IntensityColor(font.Pixels[code][x][y]);
                pixels[std::size_t(top + y) * SheetSide + std::size_t(left + x)] =
                    inside ? ColorToArgb(c) : SheetOutside;
            }
    }
    QImage picture = EnlargeRows(pixels.data(), SheetSide, SheetSide, SheetSide, scale);
    SetSheetText(picture, font);
    return picture;
}
