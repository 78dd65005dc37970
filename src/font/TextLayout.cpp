#include "TextLayout.h"

#include <algorithm>
#include <cmath>

int GameValue(int32_t stored)
{
    return int16_t(uint16_t(uint32_t(stored) & 0xFFFFu));
}

int64_t GlyphAdvance(const TAafFont &font, uint8_t code)
{
    return int64_t(code == 32 ? GameValue(font.SpaceWidth) : font.Widths[code]) +
           GameValue(font.HGap);
}

int64_t LineWidth(const TAafFont &font, const uint8_t *codes, std::size_t count)
{
    int64_t width = 0;
    for (std::size_t i = 0; i < count; ++i)
        width += GlyphAdvance(font, codes[i]);
    return width;
}

int64_t LineStep(const TAafFont &font)
{
    return int64_t(GameValue(font.MaxHeight)) + GameValue(font.VGap);
}

uint32_t BlendIntensity(int v, uint32_t color, uint32_t under)
{
    auto mix = [](uint32_t from, uint32_t to, double t) {
        uint32_t result = OpaqueBlack;
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = int((from >> shift) & 0xFF), b = int((to >> shift) & 0xFF);
            result |= uint32_t(std::lround(a + (b - a) * t)) << shift;
        }
        return result;
    };
    if (v <= 0)
        return under;
    if (v <= 7)
        return mix(under, color, v / 7.0);
    if (v <= 13)
        return mix(color, 0xFFFFFFFFu, (v - 8) / 7.0);
    return color | OpaqueBlack;
}

namespace {

// The inked part of a glyph's drawn block, [X0, X1) x [Y0, Y1) in block
// coordinates; found once per code and call.
struct TInk
{
    bool Known = false;
    bool Empty = true;
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

class TInkBoxes
{
public:
    explicit TInkBoxes(const TAafFont &font) : FFont(font) {}

    const TInk &of(uint8_t code)
    {
        TInk &ink = FBoxes[code];
        if (ink.Known)
            return ink;
        ink.Known = true;
        const int w = std::min<int>(FFont.Widths[code], 32),
                  h = std::min<int>(FFont.Heights[code], 32);
        ink.X0 = ink.Y0 = 32;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if (FFont.Pixels[code][x][y] != 0) {
                    ink.Empty = false;
                    ink.X0 = std::min(ink.X0, x);
                    ink.X1 = std::max(ink.X1, x + 1);
                    ink.Y0 = std::min(ink.Y0, y);
                    ink.Y1 = std::max(ink.Y1, y + 1);
                }
        return ink;
    }

private:
    const TAafFont &FFont;
    TInk FBoxes[256];
};

void Unite(TTextRect &into, const TTextRect &r)
{
    if (r.IsEmpty())
        return;
    if (into.IsEmpty()) {
        into = r;
        return;
    }
    into.Left = std::min(into.Left, r.Left);
    into.Top = std::min(into.Top, r.Top);
    into.Right = std::max(into.Right, r.Right);
    into.Bottom = std::max(into.Bottom, r.Bottom);
}

// Calls visit(line, index, code, pen, lineTop) for every code in order.
template <class F> void ForEachCode(const TAafFont &font, const TTextLines &lines, F &&visit)
{
    const int64_t step = LineStep(font);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        int64_t pen = 0;
        const int64_t top = int64_t(line) * step;
        for (std::size_t i = 0; i < lines[line].size(); ++i) {
            const uint8_t code = lines[line][i];
            visit(int(line), int(i), code, pen, top);
            pen += GlyphAdvance(font, code);
        }
    }
}

// A character's cell: its advance wide, one line step high.
TTextRect Cell(const TAafFont &font, uint8_t code, int64_t pen, int64_t top)
{
    return {pen, top, pen + GlyphAdvance(font, code), top + LineStep(font)};
}

TTextRect InkRect(const TAafFont &font, const TInk &ink, uint8_t code, int64_t pen, int64_t top)
{
    if (ink.Empty)
        return {};
    const int64_t glyphTop = top + GameValue(font.MaxHeight) - font.Heights[code];
    return {pen + ink.X0, glyphTop + ink.Y0, pen + ink.X1, glyphTop + ink.Y1};
}

} // namespace

TTextRect MeasureText(const TAafFont &font, const TTextLines &lines, bool shadow)
{
    TTextRect area;
    int64_t widest = 0;
    for (const auto &line : lines)
        widest = std::max(widest, LineWidth(font, line.data(), line.size()));
    Unite(area, {0, 0, widest, LineStep(font) * int64_t(lines.size())});
    TInkBoxes inks(font);
    ForEachCode(font, lines, [&](int, int, uint8_t code, int64_t pen, int64_t top) {
        Unite(area, Cell(font, code, pen, top));
        const TTextRect ink = InkRect(font, inks.of(code), code, pen, top);
        Unite(area, ink);
        if (shadow)
            Unite(area, {ink.Left + 1, ink.Top + 1, ink.Right + 1, ink.Bottom + 1});
    });
    // Whatever is drawn, the picture keeps the pen's start and every line's band.
    if (!area.IsEmpty()) {
        area.Left = std::min<int64_t>(area.Left, 0);
        area.Top = std::min<int64_t>(area.Top, 0);
        area.Bottom = std::max(area.Bottom, LineStep(font) * int64_t(lines.size()));
    }
    return area;
}

TLayoutResult LayOutText(const TAafFont &font, const TTextLines &lines, const TTextStyle &style,
                         TTextPicture &picture)
{
    picture = TTextPicture();
    const TTextRect area = MeasureText(font, lines, style.Shadow);
    if (area.IsEmpty())
        return TLayoutResult::Empty;
    if (area.Area() > MaxPicturePixels)
        return TLayoutResult::TooLarge;

    const int width = int(area.Width());
    picture.Width = width;
    picture.Height = int(area.Height());
    picture.OriginX = int(-area.Left);
    picture.OriginY = int(-area.Top);
    const uint32_t background = style.Background | OpaqueBlack;
    picture.Pixels.assign(std::size_t(area.Area()), background);
    for (const auto &line : lines)
        picture.LineWidths.push_back(LineWidth(font, line.data(), line.size()));

    // Levels from 8 up ignore what lies under them, so the blend over the
    // background, computed once per level, serves everywhere but for levels
    // 1..7 over a pixel already drawn.
    struct TPen
    {
        uint32_t Color;
        uint32_t OverBackground[256];
    };
    auto makePen = [&](uint32_t color) {
        TPen pen{color, {}};
        for (int v = 0; v < 256; ++v)
            pen.OverBackground[v] = BlendIntensity(v, color, background);
        return pen;
    };
    TInkBoxes inks(font);
    const int maxHeight = GameValue(font.MaxHeight);
    auto draw = [&](const TPen &ink, int dx, int dy) {
        ForEachCode(font, lines, [&](int, int, uint8_t code, int64_t pen, int64_t top) {
            const TInk &box = inks.of(code);
            if (box.Empty)
                return;
            const int64_t left = picture.OriginX + pen + dx,
                          glyphTop = picture.OriginY + top + maxHeight - font.Heights[code] + dy;
            const auto &block = font.Pixels[code];
            for (int x = box.X0; x < box.X1; ++x) {
                uint32_t *dst = picture.Pixels.data() + (glyphTop + box.Y0) * width + left + x;
                for (int y = box.Y0; y < box.Y1; ++y, dst += width) {
                    const int v = block[x][y];
                    if (v == 0)
                        continue;
                    *dst = v >= 8 || *dst == background ? ink.OverBackground[v]
                                                        : BlendIntensity(v, ink.Color, *dst);
                }
            }
        });
    };
    if (style.Shadow)
        draw(makePen(OpaqueBlack), 1, 1);
    draw(makePen(style.Color), 0, 0);

    ForEachCode(font, lines, [&](int line, int index, uint8_t code, int64_t pen, int64_t top) {
        TTextRect box = Cell(font, code, pen, top);
        Unite(box, InkRect(font, inks.of(code), code, pen, top));
        TPlacedCode placed{line, index, code, pen + picture.OriginX, top + picture.OriginY, 0,
                           0,    0,     0};
        if (!box.IsEmpty()) {
            placed.Left = int(box.Left + picture.OriginX);
            placed.Top = int(box.Top + picture.OriginY);
            placed.Right = int(box.Right + picture.OriginX);
            placed.Bottom = int(box.Bottom + picture.OriginY);
        }
        picture.Places.push_back(placed);
    });
    return TLayoutResult::Drawn;
}

int HitTest(const TTextPicture &picture, int x, int y)
{
    for (std::size_t i = picture.Places.size(); i-- > 0;) {
        const TPlacedCode &p = picture.Places[i];
        if (x >= p.Left && x < p.Right && y >= p.Top && y < p.Bottom)
            return int(i);
    }
    return -1;
}
