#include "font/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>

int64_t GlyphAdvance(const TAafFont &font, uint8_t code)
{
    return int64_t(code == SpaceCode ? GameValue(font.SpaceWidth) : font.Widths[code]) +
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

// A glyph's inked part, [X0, X1) x [Y0, Y1) of its drawn block, with its
// levels row after row (Levels[(y - Y0) * width + x - X0]).
struct TSprite
{
    bool Empty = true;
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    std::size_t Start = 0; // of its levels in TSprites' pool
    int Width() const { return X1 - X0; }
    int Height() const { return Y1 - Y0; }
};

// The sprites of the codes a text uses, made once per call.
class TSprites
{
public:
    TSprites(const TAafFont &font, const TTextLines &lines)
    {
        for (const auto &line : lines)
            for (uint8_t code : line)
                FUsed[code] = true;
        for (int code = 0; code < 256; ++code)
            if (FUsed[code])
                make(font, uint8_t(code));
    }

    bool used(uint8_t code) const { return FUsed[code]; }
    const TSprite &of(uint8_t code) const { return FSprites[code]; }
    const uint8_t *levels(const TSprite &s) const { return FLevels.data() + s.Start; }

private:
    void make(const TAafFont &font, uint8_t code)
    {
        TSprite &s = FSprites[code];
        const int w = VisibleWidth(font, code), h = VisibleHeight(font, code);
        // Which columns and rows hold ink, without a branch per pixel.
        uint8_t columns[GlyphBlock] = {}, rows[GlyphBlock] = {};
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                columns[x] |= font.Pixels[code][x][y];
                rows[y] |= font.Pixels[code][x][y];
            }
        s.X0 = s.Y0 = 32;
        for (int i = 0; i < 32; ++i) {
            if (columns[i] != 0) {
                s.X0 = std::min(s.X0, i);
                s.X1 = i + 1;
            }
            if (rows[i] != 0) {
                s.Y0 = std::min(s.Y0, i);
                s.Y1 = i + 1;
            }
        }
        s.Empty = s.X1 == 0;
        if (s.Empty)
            return;
        s.Start = FLevels.size();
        FLevels.resize(s.Start + std::size_t(s.Width() * s.Height()));
        uint8_t *to = FLevels.data() + s.Start;
        for (int y = s.Y0; y < s.Y1; ++y)
            for (int x = s.X0; x < s.X1; ++x)
                *to++ = font.Pixels[code][x][y];
    }

    bool FUsed[256] = {};
    TSprite FSprites[256];
    std::vector<uint8_t> FLevels;
};

// Where a glyph's top lies below its line's top.
int64_t GlyphTop(const TAafFont &font, uint8_t code)
{
    return int64_t(GameValue(font.MaxHeight)) - font.Heights[code];
}

// A union of rectangles kept as bounds; empty while Left >= Right or Top >= Bottom.
struct TBounds
{
    int64_t Left = INT64_MAX, Top = INT64_MAX, Right = INT64_MIN, Bottom = INT64_MIN;
    void add(int64_t left, int64_t top, int64_t right, int64_t bottom)
    {
        Left = std::min(Left, left);
        Top = std::min(Top, top);
        Right = std::max(Right, right);
        Bottom = std::max(Bottom, bottom);
    }
    TTextRect rect() const
    {
        if (Left >= Right || Top >= Bottom)
            return {};
        return {Left, Top, Right, Bottom};
    }
};

// Where one character lies, in layout coordinates.
struct TCharAt
{
    int64_t Pen, Top;
    uint8_t Code;
    // What a click may hit: the cell and the inked rectangle together.
    int64_t Left, Right, BoxTop, Bottom;
};

// MeasureText's area; each character's position goes to `chars` when given.
TTextRect Measure(const TAafFont &font, const TTextLines &lines, bool shadow,
                  const TSprites &sprites, std::vector<TCharAt> *chars)
{
    TBounds area;
    const int64_t step = LineStep(font), maxHeight = GameValue(font.MaxHeight);
    int64_t widest = 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        int64_t pen = 0;
        const int64_t top = int64_t(line) * step;
        for (uint8_t code : lines[line]) {
            const int64_t advance = GlyphAdvance(font, code);
            TBounds box;
            if (advance > 0 && step > 0)
                box.add(pen, top, pen + advance, top + step);
            const TSprite &ink = sprites.of(code);
            if (!ink.Empty) {
                const int64_t glyphTop = top + maxHeight - font.Heights[code];
                box.add(pen + ink.X0, glyphTop + ink.Y0, pen + ink.X1, glyphTop + ink.Y1);
                area.add(pen + ink.X0 + shadow, glyphTop + ink.Y0 + shadow, pen + ink.X1 + shadow,
                         glyphTop + ink.Y1 + shadow);
            }
            area.add(box.Left, box.Top, box.Right, box.Bottom);
            if (chars) {
                TCharAt &at = chars->emplace_back();
                at.Pen = pen;
                at.Top = top;
                at.Code = code;
                at.Left = box.Left;
                at.Right = box.Right;
                at.BoxTop = box.Top;
                at.Bottom = box.Bottom;
            }
            pen += advance;
        }
        widest = std::max(widest, pen);
    }
    if (widest > 0 && step > 0)
        area.add(0, 0, widest, step * int64_t(lines.size()));
    TTextRect rect = area.rect();
    // Whatever is drawn, the picture keeps the pen's start and every line's band.
    if (!rect.IsEmpty()) {
        rect.Left = std::min<int64_t>(rect.Left, 0);
        rect.Top = std::min<int64_t>(rect.Top, 0);
        rect.Bottom = std::max(rect.Bottom, step * int64_t(lines.size()));
    }
    return rect;
}

// Whether no two glyphs' stamps (inked rectangles, `extra` wider and higher)
// can overlap: every advance is at least 0 and every stamp lies inside its
// cell (its line's band when there are several lines). Ordinary fonts are so
// (with a shadow, when both gaps are at least 1); negative gaps and glyphs
// taller than the maximum height are not.
bool InksApart(const TAafFont &font, const TTextLines &lines, const TSprites &sprites, int extra)
{
    const int64_t step = LineStep(font);
    for (int code = 0; code < 256; ++code) {
        if (!sprites.used(uint8_t(code)))
            continue;
        const int64_t advance = GlyphAdvance(font, uint8_t(code));
        if (advance < 0)
            return false;
        const TSprite &ink = sprites.of(uint8_t(code));
        if (ink.Empty)
            continue;
        const int64_t top = GlyphTop(font, uint8_t(code));
        if (ink.X1 + extra > advance || top + ink.Y0 < 0 ||
            (lines.size() > 1 && top + ink.Y1 + extra > step))
            return false;
    }
    return true;
}

// One colour's drawing: its blend over the background per level, and per
// used code a stamp: the glyph's inked rectangle already drawn over the
// background, or, for text with a shadow, the rectangle one pixel wider and
// higher holding the glyph drawn over its own shadow.
class TPen
{
public:
    TPen(uint32_t color, uint32_t background, const TSprites &sprites, bool shadowed)
        : FColor(color), FBackground(background), FExtra(shadowed ? 1 : 0)
    {
        // Levels above 13 all give the colour.
        for (int v = 0; v < 256; ++v)
            FOverBackground[v] =
                v <= 14 ? BlendIntensity(v, color, background) : FOverBackground[14];
        std::size_t size = 0;
        for (int code = 0; code < 256; ++code) {
            const TSprite &s = sprites.of(uint8_t(code));
            if (sprites.used(uint8_t(code)) && !s.Empty)
                size += std::size_t((s.Width() + FExtra) * (s.Height() + FExtra));
        }
        FColors.assign(size, background);
        uint32_t *to = FColors.data();
        const auto shadow =
            shadowed ? std::make_unique<TPen>(OpaqueBlack, background, sprites, false) : nullptr;
        for (int code = 0; code < 256; ++code) {
            const TSprite &s = sprites.of(uint8_t(code));
            if (!sprites.used(uint8_t(code)) || s.Empty)
                continue;
            FStart[code] = std::size_t(to - FColors.data());
            const int w = s.Width(), h = s.Height(), stride = w + FExtra;
            const uint8_t *levels = sprites.levels(s);
            if (shadow)
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (levels[y * w + x] != 0)
                            to[(y + 1) * stride + x + 1] =
                                shadow->FOverBackground[levels[y * w + x]];
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (levels[y * w + x] != 0)
                        to[y * stride + x] = over(levels[y * w + x], to[y * stride + x]);
            to += stride * (h + FExtra);
        }
    }

    // How much wider and higher than the inked rectangle a stamp is.
    int extra() const { return FExtra; }

    // The colour of level v (nonzero) drawn over `under`.
    uint32_t over(int v, uint32_t under)
    {
        // Levels from 8 up ignore what lies under them.
        if (v >= 8 || under == FBackground)
            return FOverBackground[v];
        // Over a pixel already drawn (a shadow, an overlapping glyph): few
        // distinct colours, so a small cache saves most blends.
        TCached &c = FCache[v][(under ^ (under >> 7) ^ (under >> 15)) & 63];
        if (!c.Valid || c.Under != under)
            c = {true, under, BlendIntensity(v, FColor, under)};
        return c.Result;
    }

    // A used code's stamp, row after row.
    const uint32_t *colors(uint8_t code) const { return FColors.data() + FStart[code]; }

private:
    struct TCached
    {
        bool Valid = false;
        uint32_t Under = 0, Result = 0;
    };
    uint32_t FColor, FBackground;
    int FExtra;
    uint32_t FOverBackground[256];
    TCached FCache[8][64];
    std::size_t FStart[256] = {};
    std::vector<uint32_t> FColors;
};

// Copies a glyph's row of a few colours; small enough to keep inline.
inline void CopyRow(uint32_t *dst, const uint32_t *src, int count)
{
    int x = 0;
    for (; x + 4 <= count; x += 4)
        std::memcpy(dst + x, src + x, 4 * sizeof(uint32_t));
    for (; x < count; ++x)
        dst[x] = src[x];
}

} // namespace

TTextRect MeasureText(const TAafFont &font, const TTextLines &lines, bool shadow)
{
    const TSprites sprites(font, lines);
    return Measure(font, lines, shadow, sprites, nullptr);
}

TLayoutResult LayOutText(const TAafFont &font, const TTextLines &lines, const TTextStyle &style,
                         TTextPicture &picture)
{
    // The picture's buffers keep their room, so that a redraw into the same
    // picture allocates nothing.
    picture.Width = picture.Height = picture.OriginX = picture.OriginY = 0;
    picture.Pixels.clear();
    picture.LineWidths.clear();
    picture.Places.clear();
    const TSprites sprites(font, lines);
    std::vector<TCharAt> chars;
    chars.reserve(std::accumulate(lines.begin(), lines.end(), std::size_t(0),
                                  [](std::size_t n, const auto &line) { return n + line.size(); }));
    const TTextRect area = Measure(font, lines, style.Shadow, sprites, &chars);
    if (area.IsEmpty())
        return TLayoutResult::Empty;
    if (area.Area() > MaxPicturePixels)
        return TLayoutResult::TooLarge;

    const std::size_t width = std::size_t(area.Width());
    picture.Width = int(width);
    picture.Height = int(area.Height());
    picture.OriginX = int(-area.Left);
    picture.OriginY = int(-area.Top);
    const uint32_t background = style.Background | OpaqueBlack;
    picture.Pixels.assign(std::size_t(area.Area()), background);
    picture.LineWidths.reserve(lines.size());
    for (const auto &line : lines)
        picture.LineWidths.push_back(LineWidth(font, line.data(), line.size()));

    // Where stamps never overlap, each lands on background only and is copied
    // whole, already blended; elsewhere each level is blended over what lies
    // under it.
    const int64_t maxHeight = GameValue(font.MaxHeight);
    // Where a glyph's inked rectangle starts in the picture.
    auto corner = [&](const TCharAt &at, const TSprite &s, int offset) {
        return picture.Pixels.data() +
               std::size_t(picture.OriginY + at.Top + maxHeight - font.Heights[at.Code] + s.Y0 +
                           offset) *
                   width +
               std::size_t(picture.OriginX + at.Pen + s.X0 + offset);
    };
    // Copies the glyphs' blended rectangles, one line at a time and within a
    // line row after row, so that the writes run along the picture's rows.
    auto copy = [&](const TPen &pen, int offset) {
        struct TItem
        {
            uint32_t *Dst;
            const uint32_t *Colors;
            int Width, Height;
        };
        std::vector<TItem> items;
        std::size_t first = 0;
        for (const auto &line : lines) {
            items.clear();
            int rows = 0;
            for (std::size_t i = first; i < first + line.size(); ++i) {
                const TSprite &s = sprites.of(chars[i].Code);
                if (!s.Empty) {
                    items.push_back({corner(chars[i], s, offset), pen.colors(chars[i].Code),
                                     s.Width() + pen.extra(), s.Height() + pen.extra()});
                    rows = std::max(rows, s.Height() + pen.extra());
                }
            }
            first += line.size();
            // Each glyph's rows counted from its own top: row r of every glyph.
            for (int r = 0; r < rows; ++r)
                for (const TItem &item : items)
                    if (r < item.Height)
                        CopyRow(item.Dst + std::size_t(r) * width,
                                item.Colors + std::size_t(r) * std::size_t(item.Width), item.Width);
        }
    };
    // Blends the characters [first, last) of `chars`.
    auto blend = [&](TPen &pen, int offset, std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) {
            const TCharAt &at = chars[i];
            const TSprite &s = sprites.of(at.Code);
            if (s.Empty)
                continue;
            const int w = s.Width(), h = s.Height();
            uint32_t *dst = corner(at, s, offset);
            const uint8_t *levels = sprites.levels(s);
            for (int y = 0; y < h; ++y, dst += width, levels += w)
                for (int x = 0; x < w; ++x)
                    if (levels[x] != 0)
                        dst[x] = pen.over(levels[x], dst[x]);
        }
    };
    if (!style.Shadow) {
        TPen text(style.Color, background, sprites, false);
        if (InksApart(font, lines, sprites, 0))
            copy(text, 0);
        else
            blend(text, 0, 0, chars.size());
    } else if (InksApart(font, lines, sprites, 1)) {
        copy(TPen(style.Color, background, sprites, true), 0);
    } else {
        // The game draws a line's shadow and then that line's text, line after
        // line: where lines overlap, a later line's shadow covers an earlier
        // line's text. Apart inks (each in its own line's band) need no such order.
        TPen shadow(OpaqueBlack, background, sprites, false);
        TPen text(style.Color, background, sprites, false);
        if (InksApart(font, lines, sprites, 0)) {
            copy(shadow, 1);
            blend(text, 0, 0, chars.size());
        } else {
            std::size_t first = 0;
            for (const auto &line : lines) {
                blend(shadow, 1, first, first + line.size());
                blend(text, 0, first, first + line.size());
                first += line.size();
            }
        }
    }

    // Written field by field in place: a whole record built aside and copied
    // in stalls on its own stores.
    picture.Places.resize(chars.size());
    std::size_t i = 0;
    for (std::size_t line = 0; line < lines.size(); ++line)
        for (std::size_t index = 0; index < lines[line].size(); ++index, ++i) {
            const TCharAt &at = chars[i];
            TPlacedCode &placed = picture.Places[i];
            placed.Line = int(line);
            placed.Index = int(index);
            placed.Code = at.Code;
            placed.X = at.Pen + picture.OriginX;
            placed.Y = at.Top + picture.OriginY;
            const bool hit = at.Left < at.Right && at.BoxTop < at.Bottom;
            placed.Left = hit ? int(at.Left + picture.OriginX) : 0;
            placed.Top = hit ? int(at.BoxTop + picture.OriginY) : 0;
            placed.Right = hit ? int(at.Right + picture.OriginX) : 0;
            placed.Bottom = hit ? int(at.Bottom + picture.OriginY) : 0;
        }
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
