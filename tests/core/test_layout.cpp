// The game's text drawing rule: layout, blending, shadow, widths and hit-testing.
#include "Fixtures.h"
#include "font/text/TextLayout.h"

#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

const uint32_t Color = 0xFFC86400u, Background = 0xFF000032u;

// The picture as rows of characters: '.' the background, '1'..'9' and 'a'..'d'
// the text's levels 1..13 over the background ('7' also for 8 and 14 up), '#'
// black, 'A'..'M' the shadow's levels 1..13 over the background, '?' anything
// else (a blend over a pixel already drawn).
std::vector<std::string> Rows(const TTextPicture &picture)
{
    std::vector<std::string> rows;
    for (int y = 0; y < picture.Height; ++y) {
        std::string row;
        for (int x = 0; x < picture.Width; ++x) {
            const uint32_t p = picture.Pixel(x, y);
            char c = '?';
            if (p == Background)
                c = '.';
            else if (p == OpaqueBlack)
                c = '#';
            else
                for (int v = 13; v >= 1; --v) { // 7 and 8 are both the colour: '7'
                    if (p == BlendIntensity(v, Color, Background))
                        c = "0123456789abcd"[v];
                    else if (p == BlendIntensity(v, OpaqueBlack, Background))
                        c = char('A' + v - 1);
                }
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

TTextPicture Draw(const TAafFont &font, const TTextLines &lines, bool shadow = false)
{
    TTextPicture picture;
    EXPECT_EQ(LayOutText(font, lines, {Color, Background, shadow}, picture), TLayoutResult::Drawn);
    EXPECT_EQ(picture.Pixels.size(), std::size_t(picture.Width) * std::size_t(picture.Height));
    return picture;
}

} // namespace

TEST(TextLayout, BlendsAsTheGameDoes)
{
    const uint32_t under = 0xFF102030u;
    auto mix = [](uint32_t from, uint32_t to, double t) {
        uint32_t result = 0xFF000000u;
        for (int shift : {0, 8, 16}) {
            const double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
            result |= uint32_t(std::lround(a + (b - a) * t)) << shift;
        }
        return result;
    };
    const struct
    {
        int v;
        uint32_t expected;
    } cases[] = {
        {0, under},
        {1, mix(under, Color, 1 / 7.0)},
        {5, mix(under, Color, 5 / 7.0)},
        {7, Color},
        {8, Color},
        {10, mix(Color, 0xFFFFFFFFu, 2 / 7.0)},
        {13, mix(Color, 0xFFFFFFFFu, 5 / 7.0)},
        {14, Color},
        {255, Color},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BlendIntensity(c.v, Color, under), c.expected) << c.v;
    // A colour without alpha is drawn opaque.
    EXPECT_EQ(BlendIntensity(14, 0x00C86400u, under), Color);
}

TEST(TextLayout, DrawsAsTheGameDoes)
{
    const struct
    {
        const char *name;
        std::function<void(TAafFont &)> change;
        TTextLines lines;
        bool shadow;
        int originX, originY;
        std::vector<std::string> rows;
    } cases[] = {
        // Advances: A 2+1, space 5+1, A 2+1, B 1+1. Glyphs stand on the line's
        // bottom: A's top is 4 - 3 = 1 below the line's top, B's 4 - 1 = 3.
        {"advance, space and bottom line",
         [](TAafFont &) {},
         Lines({"A AB"}),
         false,
         0,
         0,
         {"..............", "7........7....", "55.......55...", ".a........a.7.", "..............",
          ".............."}},
        // The second line starts MaxHeight + VGap = 6 below the first; the
        // picture is as wide as the widest line, an empty line keeps its band.
        {"line step",
         [](TAafFont &) {},
         Lines({"A", "", "B"}),
         false,
         0,
         0,
         {"...", "7..", "55.", ".a.", "...", "...", "...", "...", "...", "...", "...", "...", "...",
          "...", "...", "7..", "...", "..."}},
        // The shadow, one right and one down, lies under the text and may
        // widen the picture; '?' is the text's 5 over the shadow's black.
        {"shadow",
         [](TAafFont &f) {
             f.MaxHeight = 3;
             f.HGap = 0;
             f.VGap = 0;
         },
         Lines({"A"}),
         true,
         0,
         0,
         {"7..", "5?.", ".aE", "..J"}},
        // HGap 65535 is -1 to the game: the second A overlaps the first and
        // blends over it ('?'); the picture grows to hold its ink.
        {"negative gap",
         [](TAafFont &f) { f.HGap = 0xFFFF; },
         Lines({"AA"}),
         false,
         0,
         0,
         {"...", "77.", "5?5", ".aa", "...", "..."}},
        // A gap of -10 moves the pen backwards: the origin moves right.
        {"pen moving left",
         [](TAafFont &f) { f.HGap = -10; },
         Lines({"AB"}),
         false,
         8,
         0,
         {"..........", "........7.", "........55", "7........a", "..........", ".........."}},
        // MaxHeight 4 + VGap -10: the second line lies 6 above the first.
        {"lines going up",
         [](TAafFont &f) { f.VGap = -10; },
         Lines({"A", "B"}),
         false,
         0,
         3,
         {"7.", "..", "..", "..", "7.", "55", ".a"}},
        // A glyph taller than the maximum height reaches above the line.
        {"glyph above the line",
         [](TAafFont &f) { f.MaxHeight = 1; },
         Lines({"A"}),
         false,
         0,
         2,
         {"7..", "55.", ".a.", "...", "..."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto font = RenderFont();
        c.change(*font);
        const TTextPicture picture = Draw(*font, c.lines, c.shadow);
        EXPECT_EQ(Rows(picture), c.rows);
        EXPECT_EQ(picture.OriginX, c.originX);
        EXPECT_EQ(picture.OriginY, c.originY);
        const TTextRect area = MeasureText(*font, c.lines, c.shadow);
        EXPECT_EQ(area.Width(), picture.Width);
        EXPECT_EQ(area.Height(), picture.Height);
    }
}

TEST(TextLayout, DrawsOnlyTheBlockOfAGlyphBeyond32)
{
    auto font = RenderFont();
    font->Widths[67] = 40;
    font->Heights[67] = 40;
    font->MaxHeight = 40;
    font->Pixels[67][31][31] = 9;
    font->Pixels[67][0][0] = 3;
    const TTextPicture picture = Draw(*font, Lines({"CB"}));
    // C advances by its stored width 40 plus the gap; its top is the line's top.
    ASSERT_EQ(picture.Width, 41 + 2);
    ASSERT_EQ(picture.Height, 42);
    EXPECT_EQ(picture.Pixel(0, 0), BlendIntensity(3, Color, Background));
    EXPECT_EQ(picture.Pixel(31, 31), BlendIntensity(9, Color, Background));
    EXPECT_EQ(picture.Pixel(41, 39), Color);
    EXPECT_EQ(std::count(picture.Pixels.begin(), picture.Pixels.end(), Background), 43 * 42 - 3);
}

TEST(TextLayout, ShadowBlendsTheTextOverIt)
{
    auto font = RenderFont();
    font->MaxHeight = 3;
    font->HGap = 0;
    font->VGap = 0;
    const TTextPicture picture = Draw(*font, Lines({"A"}), true);
    EXPECT_EQ(picture.Pixel(1, 1), BlendIntensity(5, Color, OpaqueBlack));
    EXPECT_EQ(picture.Pixel(2, 3), 0xFF494949u); // the shadow's 10: black toward white by 2/7
}

TEST(TextLayout, ShadowsLineByLineAsTheGameDoes)
{
    // Each line's shadow is drawn just before its text: where lines overlap,
    // the second line's shadow covers the first line's text.
    auto font = NewFont();
    const int a = 'A';
    font->Widths[a] = 2;
    font->Heights[a] = 1;
    font->Pixels[a][0][0] = font->Pixels[a][1][0] = 7;
    const struct
    {
        const char *name;
        int32_t maxHeight, vgap;
    } overlaps[] = {
        {"a negative line gap", 1, 65534}, // the second line one row above the first
        {"a glyph taller than the stored height", 0, 65535}, // the same, through the height
    };
    for (const auto &o : overlaps) {
        SCOPED_TRACE(o.name);
        font->MaxHeight = o.maxHeight;
        font->VGap = o.vgap;
        const TTextPicture picture = Draw(*font, Lines({"A", "A"}), true);
        // The first line's text at row 0 of its line, the second's a row higher.
        const int x = picture.OriginX, y = picture.OriginY + (o.maxHeight - 1);
        EXPECT_EQ(picture.Pixel(x, y), Color);
        EXPECT_EQ(picture.Pixel(x + 1, y), OpaqueBlack);
        EXPECT_EQ(picture.Pixel(x, y - 1), Color);
        EXPECT_EQ(picture.Pixel(x + 1, y - 1), Color);
    }
}

TEST(TextLayout, MeasuresLinesAsTheGameDoes)
{
    auto font = RenderFont();
    EXPECT_EQ(GlyphAdvance(*font, 'A'), 3);
    EXPECT_EQ(GlyphAdvance(*font, ' '), 6);
    EXPECT_EQ(GlyphAdvance(*font, 0), 1);
    EXPECT_EQ(LineStep(*font), 6);
    EXPECT_EQ(Draw(*font, Lines({"A AB", "", "B", "  "})).LineWidths,
              (std::vector<int64_t>{14, 0, 2, 12}));

    // The game reads the four values as signed 16-bit numbers.
    const struct
    {
        int32_t stored;
        int game;
    } values[] = {{0, 0}, {32767, 32767}, {32768, -32768}, {65535, -1}, {-3, -3}, {65536, 0}};
    for (const auto &v : values)
        EXPECT_EQ(GameValue(v.stored), v.game) << v.stored;
    font->HGap = 0xFFFF;
    font->SpaceWidth = 40000;
    font->MaxHeight = 0xFFFE;
    EXPECT_EQ(GlyphAdvance(*font, 'A'), 1);
    EXPECT_EQ(GlyphAdvance(*font, ' '), 40000 - 65536 - 1);
    EXPECT_EQ(LineStep(*font), 0);
    EXPECT_EQ(Draw(*font, Lines({"AB"})).LineWidths, (std::vector<int64_t>{1}));
}

TEST(TextLayout, RefusesEmptyAndHugePicturesWithoutDrawing)
{
    auto font = RenderFont();
    TTextPicture picture;
    picture.Width = 3;
    EXPECT_EQ(LayOutText(*font, {}, {}, picture), TLayoutResult::Empty);
    EXPECT_EQ(picture.Width, 0);
    EXPECT_EQ(LayOutText(*font, Lines({""}), {}, picture), TLayoutResult::Empty);
    font->HGap = 0;
    EXPECT_EQ(LayOutText(*font, Lines({"\x01\x02"}), {}, picture), TLayoutResult::Empty);

    // Gaps of 32735: one "A" would be 32737 x 32739 pixels.
    font->HGap = 32735;
    font->VGap = 32735;
    const TTextRect area = MeasureText(*font, Lines({"A"}), false);
    EXPECT_EQ(area.Width(), 32737);
    EXPECT_EQ(area.Height(), 32739);
    EXPECT_EQ(LayOutText(*font, Lines({"A"}), {}, picture), TLayoutResult::TooLarge);
    EXPECT_TRUE(picture.Pixels.empty());
    // Just above the limit: 8001 x 8000.
    font->HGap = 0;
    font->VGap = 0;
    font->MaxHeight = 8000;
    font->SpaceWidth = 8001;
    EXPECT_EQ(MeasureText(*font, Lines({" "}), false).Area(), MaxPicturePixels + 8000);
    EXPECT_EQ(LayOutText(*font, Lines({" "}), {}, picture), TLayoutResult::TooLarge);
    // An area whose product does not fit saturates instead of wrapping.
    EXPECT_EQ((TTextRect{0, 0, INT64_MAX / 2, 3}).Area(), INT64_MAX);
    EXPECT_EQ((TTextRect{-5, 0, 5, 3}).Area(), 30);
}

TEST(TextLayout, FindsTheCharacterUnderAPoint)
{
    auto font = RenderFont();
    const TTextPicture picture = Draw(*font, Lines({"A AB", "B"}));
    ASSERT_EQ(picture.Places.size(), 5u);
    EXPECT_EQ(picture.Places[3].Code, 'B');
    EXPECT_EQ(picture.Places[3].X, 12);
    EXPECT_EQ(picture.Places[4].Line, 1);
    EXPECT_EQ(picture.Places[4].Index, 0);
    EXPECT_EQ(picture.Places[4].Y, 6);
    const struct
    {
        int x, y, place;
    } cases[] = {
        {0, 0, 0},  {2, 5, 0},  // A's cell, its gap included
        {3, 1, 1},  {8, 5, 1},  // the space
        {9, 3, 2},  {12, 3, 3}, // second A, B
        {13, 0, 3}, {14, 0, -1}, {-1, 0, -1}, {0, 6, 4},
        {1, 11, 4}, {2, 6, -1},  {0, 12, -1}, // second line
    };
    for (const auto &c : cases)
        EXPECT_EQ(HitTest(picture, c.x, c.y), c.place) << c.x << "," << c.y;

    // Overlapping characters: the one drawn last wins; ink beyond the cell counts.
    font->HGap = -1;
    const TTextPicture overlap = Draw(*font, Lines({"AA"}));
    EXPECT_EQ(HitTest(overlap, 0, 2), 0);
    EXPECT_EQ(HitTest(overlap, 1, 2), 1);
    EXPECT_EQ(HitTest(overlap, 2, 3), 1);
}

TEST(TextLayout, RedrawsIntoTheSamePictureAsIntoANewOne)
{
    auto font = RenderFont();
    TTextPicture reused;
    ASSERT_EQ(LayOutText(*font, Lines({"A AB A", "BB", "A"}), {Color, Background, true}, reused),
              TLayoutResult::Drawn);
    const TTextLines lines = Lines({"BA"});
    ASSERT_EQ(LayOutText(*font, lines, {Color, Background, false}, reused), TLayoutResult::Drawn);
    const TTextPicture fresh = Draw(*font, lines);
    EXPECT_EQ(reused.Width, fresh.Width);
    EXPECT_EQ(reused.Height, fresh.Height);
    EXPECT_EQ(reused.Pixels, fresh.Pixels);
    EXPECT_EQ(reused.LineWidths, fresh.LineWidths);
    EXPECT_EQ(reused.Places.size(), fresh.Places.size());
    // A refused text leaves an empty picture, not the last one.
    font->HGap = 32767;
    font->VGap = 32767;
    EXPECT_EQ(LayOutText(*font, lines, {}, reused), TLayoutResult::TooLarge);
    EXPECT_EQ(reused.Width, 0);
    EXPECT_TRUE(reused.Pixels.empty());
    EXPECT_TRUE(reused.Places.empty());
}

namespace {

// The drawing rule written plainly, pixel by pixel, in layout coordinates:
// line after line, the line's shadow, then its text, each level blended over
// what is there.
std::map<std::pair<int64_t, int64_t>, uint32_t>
Reference(const TAafFont &font, const TTextLines &lines, const TTextStyle &style)
{
    std::map<std::pair<int64_t, int64_t>, uint32_t> drawn;
    auto pass = [&](uint32_t color, int offset, std::size_t line) {
        {
            int64_t pen = 0;
            for (uint8_t code : lines[line]) {
                const int64_t top =
                    int64_t(line) * LineStep(font) + GameValue(font.MaxHeight) - font.Heights[code];
                for (int x = 0; x < std::min<int>(font.Widths[code], 32); ++x)
                    for (int y = 0; y < std::min<int>(font.Heights[code], 32); ++y) {
                        const int v = font.Pixels[code][x][y];
                        if (v == 0)
                            continue;
                        const auto at = std::make_pair(pen + x + offset, top + y + offset);
                        const auto old = drawn.find(at);
                        drawn[at] = BlendIntensity(
                            v, color, old == drawn.end() ? style.Background : old->second);
                    }
                pen += GlyphAdvance(font, code);
            }
        }
    };
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (style.Shadow)
            pass(OpaqueBlack, 1, line);
        pass(style.Color, 0, line);
    }
    return drawn;
}

} // namespace

TEST(TextLayout, MatchesAPlainReferenceDrawing)
{
    // A font whose glyphs touch their cells' edges in places, with levels of
    // every kind, so that shadows meet neighbours and the next line.
    auto font = RenderFont();
    for (int c = 'a'; c <= 'f'; ++c) {
        font->Widths[c] = uint8_t(2 + c % 3);
        font->Heights[c] = uint8_t(1 + c % 4);
        for (int x = 0; x < font->Widths[c]; ++x)
            for (int y = 0; y < font->Heights[c]; ++y)
                font->Pixels[c][x][y] = uint8_t((x * 5 + y * 3 + c) % 16);
    }
    const TTextLines text = Lines({"abc def", "fedcba AB", "", " a"});
    const struct
    {
        const char *name;
        std::function<void(TAafFont &)> change;
    } fonts[] = {
        {"gaps of 1 and 2", [](TAafFont &) {}},
        {"gaps of 0", [](TAafFont &f) { f.HGap = f.VGap = 0; }},
        {"wide gaps", [](TAafFont &f) { f.HGap = f.VGap = 5; }},
        {"negative gaps", [](TAafFont &f) { f.HGap = f.VGap = -2; }},
        {"glyphs above the line", [](TAafFont &f) { f.MaxHeight = 2; }},
        {"space glyph wider than its advance",
         [](TAafFont &f) {
             f.Widths[32] = 9;
             f.Heights[32] = 2;
             f.Pixels[32][8][1] = 6;
         }},
    };
    for (const auto &f : fonts)
        for (bool shadow : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (shadow ? " with shadow" : ""));
            auto changed = std::make_unique<TAafFont>(*font);
            f.change(*changed);
            const TTextStyle style{Color, Background, shadow};
            const TTextPicture picture = Draw(*changed, text, shadow);
            const auto expected = Reference(*changed, text, style);
            int wrong = 0;
            for (int y = 0; y < picture.Height; ++y)
                for (int x = 0; x < picture.Width; ++x) {
                    const auto at = expected.find({x - picture.OriginX, y - picture.OriginY});
                    wrong +=
                        picture.Pixel(x, y) != (at == expected.end() ? Background : at->second);
                }
            EXPECT_EQ(wrong, 0);
            for (const auto &[at, colour] : expected) {
                const int64_t x = at.first + picture.OriginX, y = at.second + picture.OriginY;
                EXPECT_TRUE(x >= 0 && y >= 0 && x < picture.Width && y < picture.Height)
                    << at.first << "," << at.second;
            }
        }
}
