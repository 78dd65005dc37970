#include "font/glyphs/GlyphIdentity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <QChar>

namespace {

// A shape is its ink as points (column, rows above the baseline, weight 0..1)
// and a distance map around it: for every cell of its box widened by Pad, the
// chamfer distance (3 a step, 4 a diagonal step) to the nearest ink, at most MaxDist.
constexpr int Pad = 4;
constexpr int MaxDist = 3 * Pad;
// Coverage below this share of full ink is an anti-aliased edge, not ink.
constexpr double InkShare = 0.3;
// The distance (in thirds of a pixel) ink may lie from the other shape's ink
// and still count as the same stroke: half a pixel, so that a stroke one
// pixel heavier or shifted costs little and an accent elsewhere costs much.
constexpr int Forgiven = 1;
// The ink a zone is taken to hold beyond its own, so that a few stray pixels
// in an otherwise empty zone do not weigh as much as a whole mark.
constexpr double ZoneInk = 2.0;
// A second reference face is drawn as well when its style comes within 20 %
// of the nearest face's.
constexpr double SecondFace = 1.2;

struct TInk
{
    int X;
    int A;
    float W;
};

struct TShape
{
    bool Empty = true;
    int X0 = 0, A0 = 0, W = 0, H = 0;
    int MinX = 0, MaxX = 0, MinA = 0, MaxA = 0;
    std::vector<uint8_t> Dist;
    std::vector<TInk> Ink;
    double InkSum = 0;

    int at(int x, int a) const
    {
        x -= X0;
        a -= A0;
        if (x < 0 || a < 0 || x >= W || a >= H)
            return MaxDist;
        return Dist[std::size_t(a * W + x)];
    }
};

TShape makeShape(std::vector<TInk> ink)
{
    TShape s;
    ink.erase(std::remove_if(ink.begin(), ink.end(), [](const TInk &p) { return p.W < InkShare; }),
              ink.end());
    if (ink.empty())
        return s;
    s.Empty = false;
    s.MinX = s.MaxX = ink[0].X;
    s.MinA = s.MaxA = ink[0].A;
    for (const TInk &p : ink) {
        s.MinX = std::min(s.MinX, p.X);
        s.MaxX = std::max(s.MaxX, p.X);
        s.MinA = std::min(s.MinA, p.A);
        s.MaxA = std::max(s.MaxA, p.A);
        s.InkSum += p.W;
    }
    // The box widened by Pad, and by one more cell of MaxDist all round, so
    // that the passes below need no bounds checks.
    s.X0 = s.MinX - Pad - 1;
    s.A0 = s.MinA - Pad - 1;
    s.W = s.MaxX - s.MinX + 3 + 2 * Pad;
    s.H = s.MaxA - s.MinA + 3 + 2 * Pad;
    s.Dist.assign(std::size_t(s.W * s.H), uint8_t(MaxDist));
    uint8_t *d = s.Dist.data();
    for (const TInk &p : ink)
        d[(p.A - s.A0) * s.W + (p.X - s.X0)] = 0;
    const int w = s.W;
    // Each pass takes the row it comes from first (which the compiler does
    // for many cells at once), then the cell before in the same row.
    for (int a = 1; a < s.H - 1; ++a) {
        uint8_t *row = d + a * w;
        const uint8_t *up = row - w;
        for (int x = 1; x < w - 1; ++x)
            row[x] = uint8_t(
                std::min(std::min<int>(row[x], up[x] + 3), std::min(up[x - 1] + 4, up[x + 1] + 4)));
        for (int x = 1; x < w - 1; ++x)
            row[x] = uint8_t(std::min(row[x], uint8_t(row[x - 1] + 3)));
    }
    for (int a = s.H - 2; a >= 1; --a) {
        uint8_t *row = d + a * w;
        const uint8_t *down = row + w;
        for (int x = w - 2; x >= 1; --x)
            row[x] = uint8_t(std::min(std::min<int>(row[x], down[x] + 3),
                                      std::min(down[x - 1] + 4, down[x + 1] + 4)));
        for (int x = w - 2; x >= 1; --x)
            row[x] = uint8_t(std::min(row[x], uint8_t(row[x + 1] + 3)));
    }
    s.Ink = std::move(ink);
    return s;
}

// The ink of one shape that the other leaves unexplained, weighted by the
// square of how far beyond the forgiven distance it lies, with the reference
// moved by (ox, oa). The sum is taken per zone (the body up to `bodyTop`, and
// above it) and divided by the zone's ink, so that an accent weighs as much as
// the letter it sits on.
double unexplained(const TShape &g, const TShape &r, int ox, int oa, int bodyTop)
{
    // The weight of each distance a map can hold (0..MaxDist), worked out once.
    static const auto table = [] {
        std::array<double, MaxDist + 1> t{};
        for (int d = 0; d <= MaxDist; ++d) {
            const double e = std::max(0, d - Forgiven) / 3.0;
            t[std::size_t(d)] = e * e;
        }
        return t;
    }();
    const auto excess = [](int d) { return table[std::size_t(d)]; };
    const auto zone = [bodyTop](int a) { return a < bodyTop ? 0 : 1; };
    double sum[2] = {}, ink[2] = {};
    for (const TInk &p : g.Ink) {
        sum[zone(p.A)] += p.W * excess(r.at(p.X - ox, p.A - oa));
        ink[zone(p.A)] += p.W;
    }
    for (const TInk &q : r.Ink) {
        sum[zone(q.A + oa)] += q.W * excess(g.at(q.X + ox, q.A + oa));
        ink[zone(q.A + oa)] += q.W;
    }
    double total = 0;
    for (int z = 0; z < 2; ++z)
        total += sum[z] / (ink[z] + ZoneInk);
    return total;
}

// The distance of two shapes on the same baseline, their boxes centred on
// each other, at the best of the shifts by up to one pixel either way,
// relative to the square of the font's capital height: about 0 for the same
// letter in another style, 1 and more for different letters. Without
// `shifts`, only as centred; `centred`, when given, is that distance already found.
double shapeDistance(const TShape &g, const TShape &r, int capPx, int bodyTop, bool shifts = true,
                     double centred = -1)
{
    if (g.Empty || r.Empty)
        return 1e9;
    const double scale = 100.0 / (double(std::max(capPx, 1)) * std::max(capPx, 1));
    const int ox = int(std::lround((g.MinX + g.MaxX - r.MinX - r.MaxX) / 2.0));
    // The best sideways shift, then the best shift up or down from there.
    double best = centred >= 0 ? centred / scale : unexplained(g, r, ox, 0, bodyTop);
    if (!shifts)
        return best * scale;
    int bestX = ox;
    for (const int x : {ox - 1, ox + 1})
        if (const double d = unexplained(g, r, x, 0, bodyTop); d < best)
            best = d, bestX = x;
    for (const int y : {-1, 1})
        best = std::min(best, unexplained(g, r, bestX, y, bodyTop));
    return best * scale;
}

// A glyph depicts what the code page puts at its code when no candidate is
// nearer by more than a tenth; another character when that one is nearer by
// more than 15 %; no candidate farther than Plausible looks like it at all.
// (Measured on fonts made from faces other than the references, 9 to 20
// pixels: between these the verdicts are right for about 96 % of the letters.)
constexpr double NativeRatio = 1.1;
constexpr double ForeignRatio = 1.15;
constexpr double Plausible = 2.5;
// Reference drawings closer than this are the same sign (• and ∙, Đ and Ð).
constexpr double Alike = 0.03;
// Two signs that are no letters look alike within this distance.
constexpr double SignGap = 0.2;
// Distances closer than this are the same shape.
constexpr double Exact = 0.005;
// The share a letter's distance grows by for each pixel of height it differs by.
constexpr double HeightCost = 0.1;
// Capitals lower than this (in pixels) leave too few pixels to tell one
// letter from another: no glyph of such a font is called foreign.
constexpr int LegibleCapPx = 5;

bool nearEnough(double d, double nearest)
{
    return d <= nearest * NativeRatio + Exact;
}

bool clearlyNearer(double nearest, double d)
{
    return d > nearest * ForeignRatio + Exact;
}

// Whether a candidate looks as much like the glyph as the nearest one does:
// near enough to it, drawn alike by the references, or, for two signs that
// are no letters (• and ∙ differ in size alone), within SignGap of it.
bool looksAsNear(const TGlyphCandidate &c, const TGlyphCandidate &nearest)
{
    return nearEnough(c.Distance, nearest.Distance) || c.FromNearest <= Alike ||
           (!QChar::isLetter(uint(c.Char)) && !QChar::isLetter(uint(nearest.Char)) &&
            c.Distance - nearest.Distance <= SignGap);
}

bool drawable(char32_t ch)
{
    return ch > 0x20 && !(ch >= 0x7F && ch <= 0x9F) && !QChar::isSpace(uint(ch));
}

// The code pages by name, each converted once.
const TEncoding &codePage(const QString &name)
{
    static std::mutex lock;
    static std::map<QString, std::unique_ptr<TEncoding>> pages;
    const std::lock_guard<std::mutex> hold(lock);
    auto &page = pages[name];
    if (!page)
        page = std::make_unique<TEncoding>(name);
    return *page;
}

// The font's own measures: its strongest intensity (up to the editor's
// highest, so that a few stray values from a file do not fade the rest), its baseline (rows above
// the glyphs' common bottom line), its capital height and x-height in pixels.
struct TFontMeasures
{
    int Top = 1;
    int Baseline = 0;
    int CapPx = 0;
    int XPx = 0;
    // The height of the small letters above 191 (where every page keeps its
    // letters) when most of them are drawn higher than the Latin ones, as
    // letters merged from another face are; else XPx.
    int UpperXPx = 0;
    bool Legible = true; // the capitals are LegibleCapPx high or more
};

struct TInkRows
{
    bool Any = false;
    int Low = 0, High = 0; // rows above the bottom line
};

TInkRows inkRows(const TAafFont &font, int code, int top)
{
    TInkRows rows;
    const int w = VisibleWidth(font, code), h = VisibleHeight(font, code);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (font.Pixels[code][x][y] >= InkShare * top) {
                const int r = h - 1 - y;
                rows.Low = rows.Any ? std::min(rows.Low, r) : r;
                rows.High = rows.Any ? std::max(rows.High, r) : r;
                rows.Any = true;
            }
    return rows;
}

int median(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int mode(const std::vector<int> &values)
{
    std::map<int, int> counts;
    for (int v : values)
        ++counts[v];
    int best = values.front(), n = 0;
    for (const auto &[v, c] : counts)
        if (c > n)
            best = v, n = c;
    return best;
}

TFontMeasures measureFont(const TAafFont &font)
{
    TFontMeasures m;
    for (int code = 0; code < 256; ++code)
        for (int x = 0; x < VisibleWidth(font, code); ++x)
            for (int y = 0; y < VisibleHeight(font, code); ++y)
                m.Top = std::max<int>(m.Top, std::min<int>(font.Pixels[code][x][y], TopIntensity));
    const auto rowsOf = [&](const char *letters) {
        std::vector<TInkRows> found;
        for (const char *p = letters; *p; ++p)
            if (const TInkRows r = inkRows(font, uint8_t(*p), m.Top); r.Any)
                found.push_back(r);
        return found;
    };
    // Letters that stand flat on the baseline and reach the capital or x-height.
    const std::vector<TInkRows> caps = rowsOf("HIEFLTNKXZ");
    const std::vector<TInkRows> smalls = rowsOf("xzvwnmru");
    std::vector<int> lows;
    for (const auto *set : {&caps, &smalls})
        for (const TInkRows &r : *set)
            lows.push_back(r.Low);
    if (!lows.empty()) {
        m.Baseline = median(lows);
    } else {
        // No Latin letters: most glyphs of any alphabet stand on the baseline.
        std::vector<int> all;
        for (int code = 33; code < 256; ++code)
            if (const TInkRows r = inkRows(font, code, m.Top); r.Any)
                all.push_back(r.Low);
        m.Baseline = all.empty() ? 0 : mode(all);
    }
    const auto heightOf = [&](const std::vector<TInkRows> &set) {
        std::vector<int> heights;
        for (const TInkRows &r : set)
            heights.push_back(r.High - m.Baseline + 1);
        return heights.empty() ? 0 : median(heights);
    };
    m.CapPx = heightOf(caps);
    m.XPx = heightOf(smalls);
    if (m.CapPx == 0 && m.XPx > 0) {
        // Small letters only: capitals stand about a third higher.
        m.CapPx = int(std::lround(m.XPx / 0.72));
    } else if (m.CapPx == 0) {
        // No Latin letters: the height three quarters of the glyphs on the
        // baseline reach, which leans to the capitals over the small letters.
        std::vector<int> tops;
        for (int code = 33; code < 256; ++code)
            if (const TInkRows r = inkRows(font, code, m.Top); r.Any && r.Low == m.Baseline)
                tops.push_back(r.High - m.Baseline + 1);
        std::sort(tops.begin(), tops.end());
        m.CapPx = tops.empty() ? 0 : tops[tops.size() * 3 / 4];
    }
    m.Legible = m.CapPx >= LegibleCapPx;
    m.CapPx = std::max(m.CapPx, 3);
    if (m.XPx == 0)
        m.XPx = int(std::lround(m.CapPx * 0.72));
    m.XPx = std::clamp(m.XPx, 2, m.CapPx);
    std::map<int, int> between; // tops strictly between the x-height and the capital height
    int standing = 0;
    for (int code = 192; code < 256; ++code)
        if (const TInkRows r = inkRows(font, code, m.Top); r.Any && r.Low == m.Baseline) {
            ++standing;
            if (const int top = r.High - m.Baseline + 1; top > m.XPx && top < m.CapPx)
                ++between[top];
        }
    m.UpperXPx = m.XPx;
    int most = 0;
    for (const auto &[top, n] : between)
        if (n > most && n * 4 >= standing)
            m.UpperXPx = top, most = n;
    return m;
}

TShape glyphShape(const TAafFont &font, int code, const TFontMeasures &m)
{
    std::vector<TInk> ink;
    const int w = VisibleWidth(font, code), h = VisibleHeight(font, code);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (const int v = font.Pixels[code][x][y]; v > 0)
                ink.push_back({x, h - 1 - y - m.Baseline, float(std::min(1.0, double(v) / m.Top))});
    return makeShape(std::move(ink));
}

TShape referenceShape(const TReferenceGlyph &glyph)
{
    std::vector<TInk> ink;
    for (int y = 0; y < glyph.Height; ++y)
        for (int x = 0; x < glyph.Width; ++x)
            if (const int v = glyph.Coverage[std::size_t(y * glyph.Width + x)]; v > 0)
                ink.push_back({x, glyph.Top - 1 - y, float(v / 255.0)});
    return makeShape(std::move(ink));
}

// Whether a candidate letter is ruled out by its height in the font: where
// the font's small letters are two pixels lower than its capitals or more, a
// glyph whose top is nearer the x-height (the Latin letters' or the upper
// half's) than the capital height, and less than halfway below it, cannot be
// a letter that reaches nearer the capital height, drawn at the font's size
// (an accent counts as high as it reaches), nor the other way round. Signs
// other than letters differ in height from face to face, and so do descents
// (J, Ђ and / reach below the baseline in some faces and not in others):
// neither rules a candidate out. Nor can a glyph with a mark apart from its
// body above the x-height be a letter drawn in one piece.
// Whether a glyph has a mark apart from its body: an empty row at the
// x-height or above, with ink above it and below it (the breve of a й drawn
// over an и, the dots of ё).
bool detachedMark(const TShape &s, const TFontMeasures &m)
{
    if (s.Empty || s.MaxA < m.XPx)
        return false;
    std::vector<bool> inked(std::size_t(s.MaxA - s.MinA + 1));
    for (const TInk &p : s.Ink)
        inked[std::size_t(p.A - s.MinA)] = true;
    for (int a = std::max(m.XPx, s.MinA + 1); a < s.MaxA; ++a)
        if (!inked[std::size_t(a - s.MinA)])
            return true;
    return false;
}

// A letter drawn in one piece from its foot to its top: no mark a
// decomposition names, and no dot (i, j, і, ј).
bool plainLetter(char32_t ch)
{
    return QChar::isLetter(uint(ch)) && QChar::decomposition(uint(ch)).isEmpty() && ch != U'i' &&
           ch != U'j' && ch != U'\u0456' && ch != U'\u0458';
}

bool heightRulesOut(const TShape &glyph, const TShape &reference, char32_t ch,
                    const TFontMeasures &m)
{
    if (glyph.Empty || reference.Empty || !QChar::isLetter(uint(ch)))
        return false;
    // A mark apart from the body: no letter in one piece (й is no И).
    if (plainLetter(ch) && detachedMark(glyph, m))
        return true;
    const int g = glyph.MaxA + 1, r = reference.MaxA + 1;
    for (const int x : {m.XPx, m.UpperXPx}) {
        const int gap = m.CapPx - x;
        const auto small = [&](int top) { return 2 * std::abs(top - x) < gap; };
        const auto tall = [&](int top) { return 2 * top > m.CapPx + x; };
        if (gap >= 2 && ((small(g) && tall(r)) || (small(r) && tall(g))))
            return true;
    }
    return false;
}

// What a letter without marks costs more for each pixel its top lies above or
// below the glyph's: of two letters that differ in height alone (д and Д a
// pixel apart), the one of the glyph's height is nearer.
double heightCost(const TShape &glyph, const TShape &reference, char32_t ch)
{
    if (glyph.Empty || reference.Empty || !QChar::isLetter(uint(ch)) ||
        !QChar::decomposition(uint(ch)).isEmpty() || ch == U'i' || ch == U'j' || ch == U'\u0456' ||
        ch == U'\u0458')
        return 1;
    return 1 + HeightCost * std::abs(glyph.MaxA - reference.MaxA);
}

// Small letters are drawn at the font's x-height, everything else at its capital height.
bool atXHeight(char32_t ch)
{
    return QChar::isLower(uint(ch));
}

// The height where a character's body ends and its marks begin.
int bodyTop(char32_t ch, const TFontMeasures &m)
{
    return atXHeight(ch) ? m.XPx : m.CapPx;
}

} // namespace

// The shapes of characters drawn by a set of faces, by face, character and
// size (in 64ths of a pixel per em, as FreeType takes it).
struct TDrawnShapes
{
    std::unordered_map<uint64_t, TShape> Shapes;
};

namespace {

// So many shapes (about 1 KB each) are kept at most: past them, the next
// identification starts afresh.
constexpr std::size_t KeptShapes = 8000;

// The reference shapes of characters for one font's measures: each drawn once
// per face, or found among those the faces drew before at the same size.
class TReferenceShapes
{
public:
    TReferenceShapes(TReferenceFaces &faces, const TFontMeasures &m)
        : FFaces(faces), FM(m), FDrawn(faces.Drawn().Shapes)
    {
        // Only here, where no shape of it is in use.
        if (FDrawn.size() > KeptShapes)
            FDrawn.clear();
    }

    // A small letter drawn at `xPx` (0: the font's x-height), anything else at the capital height.
    const TShape &shape(int face, char32_t ch, int xPx = 0)
    {
        if (xPx == 0 || !atXHeight(ch))
            xPx = FM.XPx;
        const TShape *&found = FShapes[uint64_t(face) << 40 | uint64_t(xPx) << 32 | ch];
        if (!found) {
            const double em =
                std::clamp(atXHeight(ch) ? xPx / std::max(0.2, FFaces.XHeight(face))
                                         : FM.CapPx / std::max(0.3, FFaces.CapHeight(face)),
                           0.0, 1000.0);
            const uint64_t key = uint64_t(face) << 48 | uint64_t(std::lround(em * 64)) << 24 | ch;
            const auto drawn = FDrawn.find(key);
            if (drawn != FDrawn.end()) {
                found = &drawn->second;
            } else {
                TShape &made = FDrawn[key];
                TReferenceGlyph glyph;
                if (FFaces.Draw(face, ch, em, glyph) &&
                    glyph.Coverage.size() == std::size_t(glyph.Width) * std::size_t(glyph.Height))
                    made = referenceShape(glyph);
                found = &made;
            }
        }
        return *found;
    }

private:
    TReferenceFaces &FFaces;
    TFontMeasures FM;
    std::unordered_map<uint64_t, TShape> &FDrawn;
    std::unordered_map<uint64_t, const TShape *> FShapes;
};

// The ink of a shape in one row (rows above the baseline).
double rowInk(const TShape &s, int a)
{
    double sum = 0;
    for (const TInk &p : s.Ink)
        if (p.A == a)
            sum += p.W;
    return sum;
}

// The stems of the letters that stand on the baseline on upright stems: how
// much wider their foot row is than a row of the stems above it (about 1
// without serifs, 2 and more with them), and how wide a stem is, in pixels.
struct TStems
{
    int Letters = 0;
    double Foot = 0;
    double Width = 0;
};

template <class ShapeOf> TStems stemsOf(const ShapeOf &shapeOf, const TFontMeasures &m)
{
    static const struct
    {
        char32_t Char;
        int Stems;
    } letters[] = {{U'H', 2}, {U'n', 2}, {U'h', 2}, {U'm', 3}};
    // A third of the way up the small letters: below the bar of H and the arch of n.
    const int row = std::max(1, m.XPx / 3);
    TStems stems;
    double foot = 0, stem = 0, count = 0;
    for (const auto &l : letters) {
        const TShape &s = shapeOf(l.Char);
        if (s.Empty)
            continue;
        const double f = rowInk(s, 0), r = rowInk(s, row);
        if (f <= 0 || r <= 0)
            continue;
        foot += f;
        stem += r;
        count += l.Stems;
        ++stems.Letters;
    }
    if (stems.Letters > 0) {
        stems.Foot = foot / stem;
        stems.Width = stem / count;
    }
    return stems;
}

// Whether the font's Latin letters have one width, as a typewriter's or a
// terminal's (a dozen letters at least): nine in ten of them share a width,
// or half of them do and none is narrower. A monospaced face made into a
// font keeps its letters' ink whole, so the letters that reach past their
// advance are wider than the rest; a proportional font has its narrow i, l, j,
// f, t and r.
bool fixedWidths(const TAafFont &font)
{
    std::map<int, int> widths;
    int letters = 0;
    for (int code = 'A'; code <= 'z'; ++code)
        if (QChar::isLetter(uint(code)) && inkRows(font, code, 1).Any) {
            ++widths[font.Widths[code]];
            ++letters;
        }
    int most = 0, common = 0;
    for (const auto &[width, n] : widths)
        if (n > most) {
            most = n;
            common = width;
        }
    int narrower = 0;
    for (const auto &[width, n] : widths)
        if (width < common)
            narrower += n;
    return letters >= 12 && (most * 10 >= letters * 9 || (most * 2 >= letters && narrower == 0));
}

// The reference faces a font is compared with: the family of its design
// (fixed widths: the monospaced one; else the one whose feet are as wide
// against its stems as the font's, serifs or none), the weight nearest the
// font's stems first and the family's other weights after it. Empty when
// the faces name no families or the font has no letters to measure.
std::vector<int> facesOfFamily(const TAafFont &font, TReferenceFaces &faces,
                               TReferenceShapes &references, const std::vector<TShape> &glyphs,
                               const TFontMeasures &m)
{
    const auto firstOf = [&](TFaceFamily family) {
        int found = -1;
        for (int face = faces.Count() - 1; face >= 0; --face)
            if (faces.Family(face) == family && (found < 0 || !faces.Bold(face)))
                found = face;
        return found;
    };
    const auto stemsOfFace = [&](int face) {
        return stemsOf([&](char32_t ch) -> const TShape & { return references.shape(face, ch); },
                       m);
    };
    const TStems own =
        stemsOf([&](char32_t ch) -> const TShape & { return glyphs[std::size_t(ch)]; }, m);
    TFaceFamily family = TFaceFamily::Unknown;
    if (fixedWidths(font) && firstOf(TFaceFamily::Mono) >= 0) {
        family = TFaceFamily::Mono;
    } else if (own.Letters > 0) {
        // Serifs a quarter as wide as those of the serif face of the nearest
        // weight make a serif font: a bold face's serifs are shorter against its stems.
        TStems sans, serif;
        for (int face = 0; face < faces.Count(); ++face) {
            if (faces.Family(face) != TFaceFamily::Sans && faces.Family(face) != TFaceFamily::Serif)
                continue;
            TStems &kind = faces.Family(face) == TFaceFamily::Sans ? sans : serif;
            const TStems theirs = stemsOfFace(face);
            if (theirs.Letters > 0 && (kind.Letters == 0 || std::abs(theirs.Width - own.Width) <
                                                                std::abs(kind.Width - own.Width)))
                kind = theirs;
        }
        if (sans.Letters > 0 && serif.Letters > 0)
            family = own.Foot >= sans.Foot + (serif.Foot - sans.Foot) / 4 ? TFaceFamily::Serif
                                                                          : TFaceFamily::Sans;
        else if (sans.Letters > 0 || serif.Letters > 0)
            family = sans.Letters > 0 ? TFaceFamily::Sans : TFaceFamily::Serif;
    }
    std::vector<std::pair<double, int>> weights;
    for (int face = 0; face < faces.Count(); ++face)
        if (family != TFaceFamily::Unknown && faces.Family(face) == family) {
            const TStems theirs = stemsOfFace(face);
            weights.push_back({own.Letters > 0 && theirs.Letters > 0
                                   ? std::abs(theirs.Width - own.Width)
                                   : double(faces.Bold(face)),
                               face});
        }
    std::stable_sort(weights.begin(), weights.end());
    std::vector<int> chosen;
    for (const auto &[distance, face] : weights)
        chosen.push_back(face);
    return chosen;
}

// The pages an identification weighs: the known ones, and the one asked for.
QStringList pagesWith(const QString &encoding)
{
    QStringList pages = KnownCodePages();
    if (!encoding.isEmpty() && !pages.contains(encoding, Qt::CaseInsensitive) &&
        codePage(encoding).IsValid())
        pages << encoding;
    return pages;
}

bool samePage(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TReferenceFaces::TReferenceFaces() : FDrawn(std::make_unique<TDrawnShapes>()) {}
TReferenceFaces::TReferenceFaces(TReferenceFaces &&) noexcept = default;
TReferenceFaces &TReferenceFaces::operator=(TReferenceFaces &&) noexcept = default;
TReferenceFaces::~TReferenceFaces() = default;

TFaceFamily TReferenceFaces::Family(int) const
{
    return TFaceFamily::Unknown;
}

bool TReferenceFaces::Bold(int) const
{
    return false;
}

TDrawnShapes &TReferenceFaces::Drawn()
{
    if (!FDrawn)
        FDrawn = std::make_unique<TDrawnShapes>();
    return *FDrawn;
}

const QStringList &KnownCodePages()
{
    static const QStringList pages{
        QStringLiteral("cp1251"),    QStringLiteral("cp1252"),       QStringLiteral("cp1250"),
        QStringLiteral("cp866"),     QStringLiteral("koi8-r"),       QStringLiteral("koi8-u"),
        QStringLiteral("iso8859-5"), QStringLiteral("mac-cyrillic"), QStringLiteral("iso8859-2"),
        QStringLiteral("latin1"),
    };
    return pages;
}

QString VerdictName(TGlyphVerdict verdict)
{
    switch (verdict) {
    case TGlyphVerdict::Native:
        return QStringLiteral("native");
    case TGlyphVerdict::Foreign:
        return QStringLiteral("foreign");
    case TGlyphVerdict::Unsure:
        break;
    }
    return QStringLiteral("unsure");
}

const TGlyphIdentity *GlyphIdentityOf(const TFontIdentity &identity, uint8_t code)
{
    for (const TGlyphIdentity &g : identity.Glyphs)
        if (g.Code == code)
            return &g;
    return nullptr;
}

std::vector<TForeignLetter> ForeignLetters(const TFontIdentity &identity,
                                           const std::vector<char32_t> &letters)
{
    std::vector<TForeignLetter> foreign;
    const TEncoding &page = codePage(identity.Encoding);
    if (!page.IsValid())
        return foreign;
    for (char32_t letter : letters) {
        uint8_t code = 0;
        if (!page.Encode(letter, code))
            continue;
        const TGlyphIdentity *g = GlyphIdentityOf(identity, code);
        if (g && g->Verdict == TGlyphVerdict::Foreign)
            foreign.push_back({letter, code, g->LooksLike, g->LooksLikeCodePage});
    }
    return foreign;
}

std::bitset<256> ForeignCodes(const TFontIdentity &identity)
{
    std::bitset<256> codes;
    for (const TGlyphIdentity &g : identity.Glyphs)
        if (g.Verdict == TGlyphVerdict::Foreign)
            codes.set(g.Code);
    return codes;
}

void JudgeAgainst(TFontIdentity &identity, const QString &encoding)
{
    identity.Encoding =
        !encoding.isEmpty()
            ? encoding
            : (!identity.CodePage.isEmpty() ? identity.CodePage : QStringLiteral("latin1"));
    QStringList order{identity.Encoding};
    if (!identity.CodePage.isEmpty())
        order << identity.CodePage;
    order << pagesWith(identity.Encoding);
    std::vector<const TEncoding *> orderPages;
    for (const QString &name : order)
        orderPages.push_back(&codePage(name));
    const TEncoding &page = codePage(identity.Encoding);
    for (TGlyphIdentity &g : identity.Glyphs) {
        g.Expected = page.IsValid() ? page.Decode(g.Code) : 0;
        if (!drawable(g.Expected))
            g.Expected = 0;
        g.LooksLike = g.Candidates.empty() ? 0 : g.Candidates.front().Char;
        const double nearest = g.Candidates.empty() ? 1e9 : g.Candidates.front().Distance;
        double expected = 1e9;
        bool asNear = false;
        for (const TGlyphCandidate &c : g.Candidates)
            if (g.Expected != 0 && c.Char == g.Expected) {
                expected = c.Distance;
                asNear = looksAsNear(c, g.Candidates.front());
            }
        if (asNear && expected <= Plausible) {
            g.Verdict = TGlyphVerdict::Native;
            g.LooksLike = g.Expected;
        } else if (g.LooksLike != 0 && nearest <= Plausible && clearlyNearer(nearest, expected) &&
                   !identity.TooSmall && !identity.CannotTell) {
            g.Verdict = TGlyphVerdict::Foreign;
        } else {
            g.Verdict = TGlyphVerdict::Unsure;
        }
        g.LooksLikeCodePage.clear();
        for (qsizetype i = 0; i < order.size(); ++i)
            if (g.LooksLike != 0 && orderPages[std::size_t(i)]->IsValid() &&
                orderPages[std::size_t(i)]->Decode(g.Code) == g.LooksLike) {
                g.LooksLikeCodePage = order[i];
                break;
            }
    }
}

TFontIdentity IdentifyFont(const TAafFont &font, TReferenceFaces &faces, const QString &encoding)
{
    TFontIdentity identity;
    const TFontMeasures m = measureFont(font);
    identity.TooSmall = !m.Legible;
    TReferenceShapes references(faces, m);
    const QStringList pages = pagesWith(encoding);
    std::vector<const TEncoding *> pageOf; // each of `pages`, looked up once
    for (const QString &name : pages)
        pageOf.push_back(&codePage(name));

    // The glyphs and, per code, the distinct characters the pages put there.
    std::vector<TShape> glyphs(256);
    std::vector<std::vector<char32_t>> candidates(256);
    for (int code = 0; code < 256; ++code) {
        glyphs[std::size_t(code)] = glyphShape(font, code, m);
        if (glyphs[std::size_t(code)].Empty)
            continue;
        for (const TEncoding *page : pageOf) {
            const char32_t ch = page->Decode(uint8_t(code));
            auto &list = candidates[std::size_t(code)];
            if (drawable(ch) && std::find(list.begin(), list.end(), ch) == list.end())
                list.push_back(ch);
        }
    }

    // The reference faces nearest to the font's style, judged on the Latin
    // letters every page puts at the same codes: the candidates are drawn in those.
    std::vector<int> chosen = facesOfFamily(font, faces, references, glyphs, m);
    if (chosen.empty() && faces.Count() > 0) {
        std::vector<std::pair<double, int>> styles;
        for (int face = 0; face < faces.Count(); ++face) {
            double sum = 0;
            for (const char *p = "HOnobdgaesRk"; *p; ++p)
                if (!glyphs[uint8_t(*p)].Empty)
                    sum +=
                        std::min(Plausible * 2, shapeDistance(glyphs[uint8_t(*p)],
                                                              references.shape(face, char32_t(*p)),
                                                              m.CapPx, bodyTop(char32_t(*p), m)));
            styles.push_back({sum, face});
        }
        std::stable_sort(styles.begin(), styles.end());
        // The second face too when it comes close to the first.
        chosen.push_back(styles[0].second);
        if (styles.size() > 1 && styles[1].first <= styles[0].first * SecondFace)
            chosen.push_back(styles[1].second);
    }
    for (int face : chosen)
        identity.Faces << faces.Name(face);

    for (int code = 0; code < 256; ++code) {
        const TShape &g = glyphs[std::size_t(code)];
        if (g.Empty)
            continue;
        TGlyphIdentity glyph;
        glyph.Code = uint8_t(code);
        // Unshifted first: a candidate far beyond the nearest one whichever
        // way it is moved by a pixel is not searched further.
        // Each candidate in each chosen face, a small letter also at the
        // height of the upper half's small letters when that differs.
        const auto &list = candidates[std::size_t(code)];
        struct TDrawing
        {
            std::size_t Candidate;
            const TShape *Shape;
            int BodyTop;
            double Unshifted;
        };
        std::vector<TDrawing> drawings;
        double closest = 1e9;
        for (std::size_t i = 0; i < list.size(); ++i)
            for (const int face : chosen)
                for (const int xPx : {m.XPx, m.UpperXPx}) {
                    if (xPx != m.XPx && !atXHeight(list[i]))
                        break;
                    const TShape &r = references.shape(face, list[i], xPx);
                    const int top = atXHeight(list[i]) ? xPx : m.CapPx;
                    const double d =
                        heightRulesOut(g, r, list[i], m)
                            ? 1e9
                            : shapeDistance(g, r, m.CapPx, top, false) * heightCost(g, r, list[i]);
                    drawings.push_back({i, &r, top, d});
                    closest = std::min(closest, d);
                    if (m.UpperXPx == m.XPx)
                        break;
                }
        const double searched = std::max(2 * Plausible, 8 * closest);
        std::vector<double> nearest(list.size(), 1e9);
        for (const TDrawing &d : drawings)
            nearest[d.Candidate] = std::min(
                nearest[d.Candidate],
                d.Unshifted >= 1e9 || d.Unshifted > searched
                    ? d.Unshifted
                    : shapeDistance(g, *d.Shape, m.CapPx, d.BodyTop, true,
                                    d.Unshifted / heightCost(g, *d.Shape, list[d.Candidate])) *
                          heightCost(g, *d.Shape, list[d.Candidate]));
        for (std::size_t i = 0; i < list.size(); ++i)
            if (nearest[i] < 1e9)
                glyph.Candidates.push_back({list[i], nearest[i]});
        std::stable_sort(glyph.Candidates.begin(), glyph.Candidates.end(),
                         [](const TGlyphCandidate &a, const TGlyphCandidate &b) {
                             return a.Distance < b.Distance;
                         });
        // How far each candidate's own drawing is from the nearest one's, in
        // the nearest face: characters drawn alike cannot be told apart.
        if (!glyph.Candidates.empty()) {
            const TShape &first = references.shape(chosen.front(), glyph.Candidates.front().Char);
            for (TGlyphCandidate &c : glyph.Candidates)
                c.FromNearest = c.Char == glyph.Candidates.front().Char ? 0.0
                                : c.Distance > Plausible
                                    ? 1e9
                                    : shapeDistance(first, references.shape(chosen.front(), c.Char),
                                                    m.CapPx, bodyTop(c.Char, m));
        }
        identity.Glyphs.push_back(std::move(glyph));
    }

    // Each page's share of the glyphs above 127 that look like its character.
    std::vector<std::vector<bool>> fits(std::size_t(pages.size()));
    for (const TGlyphIdentity &g : identity.Glyphs) {
        if (g.Code < 128 || g.Candidates.empty())
            continue;
        ++identity.JudgedCodes;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const char32_t ch = pageOf[std::size_t(p)]->Decode(g.Code);
            bool fit = false;
            for (const TGlyphCandidate &c : g.Candidates)
                fit = fit || (c.Char == ch && looksAsNear(c, g.Candidates.front()) &&
                              c.Distance <= Plausible);
            fits[std::size_t(p)].push_back(fit);
        }
    }
    std::vector<qsizetype> byFit;
    for (qsizetype p = 0; p < pages.size(); ++p)
        byFit.push_back(p);
    const auto share = [&](qsizetype p) {
        const auto &f = fits[std::size_t(p)];
        return identity.JudgedCodes == 0
                   ? 0.0
                   : double(std::count(f.begin(), f.end(), true)) / identity.JudgedCodes;
    };
    // Between pages that fit equally, the one asked for, then the known order.
    std::stable_sort(byFit.begin(), byFit.end(), [&](qsizetype a, qsizetype b) {
        if (share(a) != share(b))
            return share(a) > share(b);
        return samePage(pages[a], encoding) && !samePage(pages[b], encoding);
    });
    for (qsizetype p : byFit)
        identity.Fits.push_back({pages[p], share(p)});
    identity.CannotTell = identity.JudgedCodes > 0 && share(byFit.front()) < TellingShare;
    if (identity.JudgedCodes > 0 && !identity.CannotTell) {
        const qsizetype best = byFit.front();
        identity.CodePage = pages[best];
        identity.Margin = share(best);
        for (qsizetype p : byFit) {
            // The runner-up puts another character at one judged code at least.
            bool differs = false;
            for (const TGlyphIdentity &g : identity.Glyphs)
                if (g.Code >= 128 && !g.Candidates.empty() &&
                    pageOf[std::size_t(p)]->Decode(g.Code) !=
                        pageOf[std::size_t(best)]->Decode(g.Code))
                    differs = true;
            if (differs) {
                identity.RunnerUp = pages[p];
                identity.Margin = share(best) - share(p);
                break;
            }
        }
    }
    JudgeAgainst(identity, encoding);
    return identity;
}
