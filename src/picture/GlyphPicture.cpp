/*
 * Paints glyphs as blocks of pixels and enlarges pictures by a whole factor without smoothing. The
 * enlarging functions all end in EnlargePixels and differ in where the source comes from and who
 * sizes the target: EnlargeInto reallocates it when needed, EnlargeArea relies on it being ready.
 */
#include "GlyphPicture.h"

#include <algorithm>
#include <cstring>

void DrawGlyph(QImage &picture, const TAafFont &font, int code, QPoint origin, int scale)
{
    const QRect bounds = picture.rect();
    for (int x = 0; x < VisibleWidth(font, code); ++x)
        for (int y = 0; y < VisibleHeight(font, code); ++y) {
            // Glyph pixels are indexed by column first, then row.
            const uint8_t level = font.Pixels[code][x][y];
            if (level == 0)
                continue;
            // With origin x = -3 and scale 4, the first square spans columns -3 to 0 and is cut to
            // column 0; one wholly outside becomes empty and the loops below do nothing.
            const QRect square =
                QRect(origin.x() + x * scale, origin.y() + y * scale, scale, scale) & bounds;
            const QRgb colour = ColorToArgb(IntensityColor(level)) | 0xFF000000u;
            for (int py = square.top(); py <= square.bottom(); ++py)
                for (int px = square.left(); px <= square.right(); ++px)
                    picture.setPixel(px, py, colour);
        }
}

void EnlargePixels(const uint32_t *pixels, int width, int height, std::size_t stride, int scale,
                   QImage &out, QRect area)
{
    // Keeps reads inside the source and writes inside the enlarged picture, whatever area is asked
    // for.
    area &= QRect(0, 0, width, height);
    if (area.isEmpty())
        return;
    const std::size_t rowBytes = std::size_t(area.width()) * std::size_t(scale) * sizeof(uint32_t);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uint32_t *from = pixels + std::size_t(y) * stride + area.left();
        // The area keeps its place in the target: at scale 3, source column 2 starts at column 6.
        auto *first = reinterpret_cast<uint32_t *>(out.scanLine(y * scale)) + area.left() * scale;
        if (scale == 1)
            std::memcpy(first, from, rowBytes);
        else
            for (int x = 0; x < area.width(); ++x)
                std::fill_n(first + std::size_t(x) * std::size_t(scale), scale, from[x]);
        // The first enlarged row is complete, so the other scale - 1 rows are plain copies of it.
        for (int k = 1; k < scale; ++k)
            std::memcpy(reinterpret_cast<uint32_t *>(out.scanLine(y * scale + k)) +
                            area.left() * scale,
                        first, rowBytes);
    }
}

QImage Enlarged(const TTextPicture &picture, int scale)
{
    QImage out;
    EnlargeInto(picture, scale, out);
    return out;
}

void EnlargeInto(const TTextPicture &picture, int scale, QImage &out)
{
    const QSize size(picture.Width * scale, picture.Height * scale);
    if (out.size() != size || out.format() != QImage::Format_RGB32)
        out = QImage(size, QImage::Format_RGB32);
    EnlargeArea(picture, scale, out, QRect(0, 0, picture.Width, picture.Height));
}

void EnlargeArea(const TTextPicture &picture, int scale, QImage &out, QRect area)
{
    EnlargePixels(picture.Pixels.data(), picture.Width, picture.Height, std::size_t(picture.Width),
                  scale, out, area);
}

QImage Enlarged(const QImage &picture, int scale)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QImage out(rgb.width() * scale, rgb.height() * scale, QImage::Format_RGB32);
    // EnlargePixels counts its stride in colours, so the row length in bytes is divided by the
    // size of one.
    EnlargePixels(reinterpret_cast<const uint32_t *>(rgb.constBits()), rgb.width(), rgb.height(),
                  std::size_t(rgb.bytesPerLine()) / sizeof(uint32_t), scale, out, rgb.rect());
    return out;
}
