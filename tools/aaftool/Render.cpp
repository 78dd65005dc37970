#include "Render.h"

#include "TextLayout.h"

#include <algorithm>
#include <cmath>

QRgb BlendIntensity(int v, QRgb color, QRgb background)
{
    auto mix = [](QRgb from, QRgb to, double t) {
        auto ch = [&](int a, int b) { return int(std::lround(a + (b - a) * t)); };
        return qRgb(ch(qRed(from), qRed(to)), ch(qGreen(from), qGreen(to)),
                    ch(qBlue(from), qBlue(to)));
    };
    if (v <= 0)
        return background;
    if (v <= 7)
        return mix(background, color, v / 7.0);
    if (v <= 13)
        return mix(color, qRgb(255, 255, 255), (v - 8) / 7.0);
    return color;
}

namespace {

void plot(QImage &picture, int x, int y, int scale, QRgb color)
{
    for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
            const int px = x * scale + dx, py = y * scale + dy;
            if (px >= 0 && py >= 0 && px < picture.width() && py < picture.height())
                picture.setPixel(px, py, color);
        }
}

} // namespace

QImage RenderText(const TAafFont &font, const QList<QList<uint8_t>> &lines, QRgb color,
                  QRgb background, int scale)
{
    int64_t width = 0;
    for (const auto &line : lines) {
        width = std::max(width, LineWidth(font, line.constData(), std::size_t(line.size())));
    }
    const int64_t lineStep = int64_t(font.MaxHeight) + font.VGap;
    const int64_t height = lineStep * lines.size();
    if (width <= 0 || height <= 0 || width * scale > 32767 || height * scale > 32767)
        return QImage();
    QImage picture(int(width * scale), int(height * scale), QImage::Format_RGB32);
    picture.fill(background);
    for (qsizetype row = 0; row < lines.size(); ++row) {
        int64_t pen = 0;
        const int64_t top = row * lineStep;
        for (uint8_t code : lines[row]) {
            const int w = std::min<int>(font.Widths[code], 32),
                      h = std::min<int>(font.Heights[code], 32);
            const int64_t glyphTop = top + font.MaxHeight - font.Heights[code];
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < h; ++y) {
                    const int v = font.Pixels[code][x][y];
                    if (v != 0)
                        plot(picture, int(pen + x), int(glyphTop + y), scale,
                             BlendIntensity(v, color, background));
                }
            pen += GlyphAdvance(font, code);
        }
    }
    return picture;
}

QImage RenderSheet(const TAafFont &font, int scale)
{
    const int size = 16 * 33 + 1;
    QImage picture(size * scale, size * scale, QImage::Format_RGB32);
    const QRgb grid = qRgb(96, 96, 96), outside = qRgb(40, 40, 64);
    picture.fill(grid);
    for (int code = 0; code < 256; ++code) {
        const int left = 1 + 33 * (code % 16), top = 1 + 33 * (code / 16);
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y) {
                const bool inside = x < font.Widths[code] && y < font.Heights[code];
                const int v = font.Pixels[code][x][y];
                plot(picture, left + x, top + y, scale,
                     inside ? ColorToArgb(IntensityColor(v)) : outside);
            }
    }
    return picture;
}
