// The glyph tools: a table of small glyphs x tool -> expected glyph, paste over,
// and that a tool on one glyph of a font leaves everything else alone.
#include "Fixtures.h"
#include "font/glyphs/GlyphDraw.h"
#include "font/glyphs/GlyphTools.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

// A glyph of the given size whose rectangle's rows are written as characters:
// '0'..'9' the intensities 0..9, 'a'..'z' 10..35, 'Z' 255. Missing rows and
// the rest of the block are 0.
TGlyphClip G(int width, int height, std::initializer_list<const char *> rows = {})
{
    TGlyphClip g;
    std::memset(&g, 0, sizeof g);
    g.Width = uint8_t(width);
    g.Height = uint8_t(height);
    int y = 0;
    for (const char *row : rows) {
        for (int x = 0; row[x] != 0; ++x) {
            const char c = row[x];
            g.Pixels[x][y] = uint8_t(c == 'Z' ? 255 : c >= 'a' ? c - 'a' + 10 : c - '0');
        }
        ++y;
    }
    return g;
}

// A glyph whose block holds value(x, y) everywhere.
TGlyphClip Made(int width, int height, const std::function<int(int, int)> &value)
{
    TGlyphClip g = G(width, height);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            g.Pixels[x][y] = uint8_t(value(x, y));
    return g;
}

TGlyphClip With(TGlyphClip g, int x, int y, int value)
{
    g.Pixels[x][y] = uint8_t(value);
    return g;
}

// Every pixel nonzero, values 1..12.
int Pattern(int x, int y)
{
    return (x * 7 + y * 3) % 12 + 1;
}

// The glyph as text for a failure message: its size, then its block's rows.
std::string Show(const TGlyphClip &g)
{
    std::string text = std::to_string(g.Width) + "x" + std::to_string(g.Height) + "\n";
    for (int y = 0; y < 32; ++y) {
        std::string row;
        for (int x = 0; x < 32; ++x)
            row += g.Pixels[x][y] < 10 ? char('0' + g.Pixels[x][y]) : '+';
        if (row.find_first_not_of('0') != std::string::npos)
            text += std::to_string(y) + ": " + row + "\n";
    }
    return text;
}

void ExpectGlyph(const TGlyphClip &actual, const TGlyphClip &expected)
{
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0)
        << "actual " << Show(actual) << "expected " << Show(expected);
}

using T = TGlyphTool;

} // namespace

TEST(GlyphTools, EachToolOnSmallGlyphs)
{
    const TGlyphClip small = G(3, 2, {"120", "0c4"}); // 12 above the editing range
    const TGlyphClip big = Made(32, 32, Pattern);
    // 40 x 40: only the 32 x 32 block exists; beyond it the glyph reads as 0.
    const TGlyphClip huge = Made(40, 40, Pattern);
    // 2 x 2 with a pixel left in the block outside the rectangle.
    const TGlyphClip leftover = With(G(2, 2, {"12", "34"}), 5, 5, 7);
    const struct
    {
        const char *name;
        TGlyphClip glyph;
        TGlyphTool tool;
        TGlyphClip expected;
    } cases[] = {
        {"0x0 shift", G(0, 0), T::ShiftLeft, G(0, 0)},
        {"0x0 flip", G(0, 0), T::FlipVertical, G(0, 0)},
        {"0x0 trim", G(0, 0), T::Trim, G(0, 0)},
        {"0x0 clear", G(0, 0), T::Clear, G(0, 0)},
        {"empty 3x2 shift", G(3, 2), T::ShiftDown, G(3, 2)},
        {"empty 3x2 trim", G(3, 2), T::Trim, G(0, 0)},
        {"empty 3x2 clear", G(3, 2), T::Clear, G(3, 2)},

        {"1x1 left", G(1, 1, {"5"}), T::ShiftLeft, G(1, 1)},
        {"1x1 right", G(1, 1, {"5"}), T::ShiftRight, G(1, 1)},
        {"1x1 up", G(1, 1, {"5"}), T::ShiftUp, G(1, 1)},
        {"1x1 down", G(1, 1, {"5"}), T::ShiftDown, G(1, 1)},
        {"1x1 flip h", G(1, 1, {"5"}), T::FlipHorizontal, G(1, 1, {"5"})},
        {"1x1 flip v", G(1, 1, {"5"}), T::FlipVertical, G(1, 1, {"5"})},
        {"1x1 trim", G(1, 1, {"5"}), T::Trim, G(1, 1, {"5"})},
        {"1x1 clear", G(1, 1, {"5"}), T::Clear, G(1, 1)},

        {"3x2 left", small, T::ShiftLeft, G(3, 2, {"200", "c40"})},
        {"3x2 right", small, T::ShiftRight, G(3, 2, {"012", "00c"})},
        {"3x2 up", small, T::ShiftUp, G(3, 2, {"0c4", "000"})},
        {"3x2 down", small, T::ShiftDown, G(3, 2, {"000", "120"})},
        {"3x2 flip h", small, T::FlipHorizontal, G(3, 2, {"021", "4c0"})},
        {"3x2 flip v", small, T::FlipVertical, G(3, 2, {"0c4", "120"})},
        {"3x2 trim keeps an inked edge", small, T::Trim, small},
        {"3x2 clear", small, T::Clear, G(3, 2)},
        {"255 kept", G(2, 1, {"Z0"}), T::ShiftRight, G(2, 1, {"0Z"})},

        // Trim: empty columns at the right and rows at the top go; the
        // bottom row and the left column stay even when empty.
        {"trim", G(4, 4, {"0000", "0000", "0a00", "0000"}), T::Trim, G(2, 2, {"0a", "00"})},
        {"trim right only", G(3, 1, {"900"}), T::Trim, G(1, 1, {"9"})},

        {"32x32 left", big, T::ShiftLeft,
         Made(32, 32, [](int x, int y) { return x == 31 ? 0 : Pattern(x + 1, y); })},
        {"32x32 right", big, T::ShiftRight,
         Made(32, 32, [](int x, int y) { return x == 0 ? 0 : Pattern(x - 1, y); })},
        {"32x32 up", big, T::ShiftUp,
         Made(32, 32, [](int x, int y) { return y == 31 ? 0 : Pattern(x, y + 1); })},
        {"32x32 down", big, T::ShiftDown,
         Made(32, 32, [](int x, int y) { return y == 0 ? 0 : Pattern(x, y - 1); })},
        {"32x32 flip h", big, T::FlipHorizontal,
         Made(32, 32, [](int x, int y) { return Pattern(31 - x, y); })},
        {"32x32 flip v", big, T::FlipVertical,
         Made(32, 32, [](int x, int y) { return Pattern(x, 31 - y); })},
        {"32x32 trim", big, T::Trim, big},
        {"32x32 clear", big, T::Clear, G(32, 32)},

        // Beyond the block: column 32 comes in as 0, column 31 goes out; a
        // flip mirrors the whole 40 x 40 rectangle, so the block's left 8
        // columns (top 8 rows) come from beyond it: 0.
        {"40x40 left", huge, T::ShiftLeft,
         Made(40, 40, [](int x, int y) { return x == 31 ? 0 : Pattern(x + 1, y); })},
        {"40x40 right", huge, T::ShiftRight,
         Made(40, 40, [](int x, int y) { return x == 0 ? 0 : Pattern(x - 1, y); })},
        {"40x40 up", huge, T::ShiftUp,
         Made(40, 40, [](int x, int y) { return y == 31 ? 0 : Pattern(x, y + 1); })},
        {"40x40 flip h", huge, T::FlipHorizontal,
         Made(40, 40, [](int x, int y) { return x < 8 ? 0 : Pattern(39 - x, y); })},
        {"40x40 flip v", huge, T::FlipVertical,
         Made(40, 40, [](int x, int y) { return y < 8 ? 0 : Pattern(x, 39 - y); })},
        {"40x40 trim", huge, T::Trim, Made(32, 40, Pattern)},
        {"40x40 trim top", With(Made(40, 40, [](int, int) { return 0; }), 3, 5, 4), T::Trim,
         With(G(4, 35), 3, 0, 4)},

        // The block outside the rectangle is kept, but clear empties it all.
        {"leftover shift", leftover, T::ShiftRight, With(G(2, 2, {"01", "03"}), 5, 5, 7)},
        {"leftover flip", leftover, T::FlipVertical, With(G(2, 2, {"34", "12"}), 5, 5, 7)},
        {"leftover trim", leftover, T::Trim, leftover},
        {"leftover clear", leftover, T::Clear, G(2, 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectGlyph(ApplyGlyphTool(c.glyph, c.tool), c.expected);
    }
}

TEST(GlyphTools, PasteOverKeepsTheHigherIntensityOnTheBottomLine)
{
    const struct
    {
        const char *name;
        TGlyphClip glyph, over, expected;
    } cases[] = {
        // A diaeresis taller than the letter lands above it.
        {"diaeresis over a letter", G(3, 3, {"111", "100", "111"}),
         G(3, 5, {"505", "000", "000", "000", "000"}),
         G(3, 5, {"505", "000", "111", "100", "111"})},
        // A shorter, wider glyph lands on the bottom row.
        {"wider and shorter", G(1, 2, {"5", "5"}), G(3, 1, {"123"}), G(3, 2, {"500", "523"})},
        {"higher wins", G(2, 1, {"9c"}), G(2, 1, {"a3"}), G(2, 1, {"ac"})},
        {"empty over", G(2, 1, {"12"}), G(0, 0), G(2, 1, {"12"})},
        {"onto an empty glyph", G(0, 0), G(2, 2, {"12", "Z0"}), G(2, 2, {"12", "Z0"})},
        // A clip's pixels outside its rectangle are not pasted.
        {"clip leftovers ignored", G(1, 1, {"1"}), With(G(1, 1, {"2"}), 4, 4, 9), G(1, 1, {"2"})},
        // The glyph's own leftovers outside the result stay; inside it they
        // give way to what the two glyphs hold.
        {"glyph leftovers", With(With(G(1, 1, {"1"}), 1, 0, 6), 9, 9, 7), G(2, 1, {"03"}),
         With(G(2, 1, {"13"}), 9, 9, 7)},
        // Beyond the block: a 2 x 2 clip under a 2 x 40 glyph lands in rows
        // 38 and 39, which do not exist; a 34-high clip pushes the glyph there.
        {"clip below the block", G(2, 40, {"11"}), G(2, 2, {"99", "99"}), G(2, 40, {"11"})},
        {"glyph below the block", G(2, 2, {"99", "99"}), G(2, 34, {"11"}), G(2, 34, {"11"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectGlyph(PasteOver(c.glyph, c.over), c.expected);
    }
}

TEST(GlyphTools, ChangeOnlyTheirGlyphOfAFont)
{
    auto font = NewFont();
    font->MaxHeight = 20;
    font->HGap = 1;
    font->SpaceWidth = 4;
    font->VGap = 2;
    for (int c = 0; c < 256; ++c) {
        font->Widths[c] = uint8_t(c % 40);
        font->Heights[c] = uint8_t((c * 7) % 40);
        font->Offsets[c] = c * 3;
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y)
                font->Pixels[c][x][y] = uint8_t((c + x * 5 + y) % 13);
    }
    const TGlyphClip over = G(3, 36, {"999"});
    for (const uint8_t code : {0, 100, 255})
        for (int tool = -1; tool <= int(T::Clear); ++tool) {
            SCOPED_TRACE(std::to_string(code) + " tool " + std::to_string(tool));
            auto changed = std::make_unique<TAafFont>(*font);
            const TGlyphClip before = GlyphOf(*font, code);
            TGlyphClip expected;
            if (tool < 0) {
                PasteOver(*changed, code, over);
                expected = PasteOver(before, over);
            } else {
                ApplyGlyphTool(*changed, code, TGlyphTool(tool));
                expected = ApplyGlyphTool(before, TGlyphTool(tool));
            }
            ExpectGlyph(GlyphOf(*changed, code), expected);
            // Put the glyph back: the whole font is then as it was.
            SetGlyph(*changed, code, before);
            EXPECT_EQ(std::memcmp(changed.get(), font.get(), sizeof(TAafFont)), 0);
        }
}

TEST(GlyphDraw, LinesInEveryOctantIncludeBothEnds)
{
    const struct
    {
        TCell from, to;
        std::vector<TCell> cells;
    } cases[] = {
        {{0, 0}, {0, 0}, {{0, 0}}},
        {{0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {{3, 0}, {0, 0}, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {{1, 3}, {1, 0}, {{1, 3}, {1, 2}, {1, 1}, {1, 0}}},
        {{0, 0}, {2, 2}, {{0, 0}, {1, 1}, {2, 2}}},
        {{2, 0}, {0, 2}, {{2, 0}, {1, 1}, {0, 2}}},
        {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}}, // a tie: the later row
        {{0, 0}, {1, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {{4, 1}, {0, 0}, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {{0, 4}, {1, 0}, {{0, 4}, {0, 3}, {1, 2}, {1, 1}, {1, 0}}},
        {{3, 0}, {0, 1}, {{3, 0}, {2, 0}, {1, 1}, {0, 1}}},
        {{1, 0}, {0, 3}, {{1, 0}, {1, 1}, {0, 2}, {0, 3}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from.X << "," << c.from.Y << " -> " << c.to.X << "," << c.to.Y);
        const std::vector<TCell> cells = LineCells(c.from, c.to);
        EXPECT_EQ(cells, c.cells);
        // Drawn backwards, the same cells as a set: one line between two cells.
        std::vector<TCell> back = LineCells(c.to, c.from);
        EXPECT_EQ(back.size(), cells.size());
        EXPECT_EQ(back.front(), c.to);
    }
    // Shift: onto the nearest axis or diagonal through the start.
    const struct
    {
        TCell to, end;
    } constrained[] = {{{5, 1}, {5, 0}},   {{1, 5}, {0, 5}},    {{4, 3}, {4, 4}},
                       {{-3, 4}, {-4, 4}}, {{-5, -2}, {-5, 0}}, {{2, -5}, {0, -5}}};
    for (const auto &c : constrained)
        EXPECT_EQ(ConstrainedEnd({0, 0}, c.to), c.end) << c.to.X << "," << c.to.Y;
}

TEST(GlyphDraw, RectanglesFillAndMovesOnSmallGlyphs)
{
    const struct
    {
        const char *name;
        TGlyphClip glyph;
        std::function<bool(TGlyphClip &)> draw;
        bool changed;
        TGlyphClip expected;
    } cases[] = {
        {"outline", G(4, 4),
         [](TGlyphClip &g) {
             return PaintCells(g, RectangleCells({0, 0}, {2, 3}, false), 5);
         },
         true, G(4, 4, {"555", "505", "505", "555"})},
        {"filled", G(4, 3),
         [](TGlyphClip &g) {
             return PaintCells(g, RectangleCells({3, 2}, {1, 1}, true), 9);
         },
         true, G(4, 3, {"0000", "0999", "0999"})},
        {"one cell", G(2, 2),
         [](TGlyphClip &g) {
             return PaintCells(g, RectangleCells({1, 1}, {1, 1}, false), 7);
         },
         true, G(2, 2, {"00", "07"})},
        {"one row", G(3, 2),
         [](TGlyphClip &g) {
             return PaintCells(g, RectangleCells({0, 1}, {2, 1}, false), 3);
         },
         true, G(3, 2, {"000", "333"})},
        {"cut at the rectangle", G(2, 2),
         [](TGlyphClip &g) {
             return PaintCells(g, LineCells({0, 0}, {5, 5}), 9);
         },
         true, G(2, 2, {"90", "09"})},
        {"nothing to change", G(2, 1, {"99"}),
         [](TGlyphClip &g) {
             return PaintCells(g, LineCells({0, 0}, {1, 0}), 9);
         },
         false, G(2, 1, {"99"})},
        {"fill bounded by other intensities", G(4, 3, {"0100", "0110", "0100"}),
         [](TGlyphClip &g) {
             return FillArea(g, {3, 0}, 4);
         },
         true, G(4, 3, {"0144", "0114", "0144"})},
        {"fill bounded by the glyph's edge", G(2, 2, {"00", "00"}),
         [](TGlyphClip &g) {
             return FillArea(g, {1, 1}, 6);
         },
         true, G(2, 2, {"66", "66"})},
        {"fill stops at 4-connection", G(3, 3, {"010", "101", "010"}),
         [](TGlyphClip &g) {
             return FillArea(g, {0, 0}, 5);
         },
         true, G(3, 3, {"510", "101", "010"})},
        {"fill the same intensity", G(2, 1, {"33"}),
         [](TGlyphClip &g) {
             return FillArea(g, {0, 0}, 3);
         },
         false, G(2, 1, {"33"})},
        {"fill outside the glyph", G(2, 1),
         [](TGlyphClip &g) {
             return FillArea(g, {2, 0}, 3);
         },
         false, G(2, 1)},
        {"move inside", G(4, 3, {"1200", "3400", "0000"}),
         [](TGlyphClip &g) {
             g = MoveCells(g, SelectionRect(g, {0, 0}, {1, 1}), 1, 1);
             return true;
         },
         true, G(4, 3, {"0000", "0120", "0340"})},
        {"move partly out", G(3, 2, {"123", "456"}),
         [](TGlyphClip &g) {
             g = MoveCells(g, SelectionRect(g, {1, 0}, {2, 1}), 1, 0);
             return true;
         },
         true, G(3, 2, {"102", "405"})},
        {"selection cut to the glyph", G(2, 2, {"12", "34"}),
         [](TGlyphClip &g) {
             g = MoveCells(g, SelectionRect(g, {-3, -3}, {9, 0}), 0, 1);
             return true;
         },
         true, G(2, 2, {"00", "12"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TGlyphClip g = c.glyph;
        EXPECT_EQ(c.draw(g), c.changed);
        ExpectGlyph(g, c.expected);
    }
}
