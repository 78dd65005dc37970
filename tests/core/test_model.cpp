/*
 * Pins down the font model in memory: where a pixel lies, the values derived from the glyph sizes,
 * and the conversions between intensities and colours. The maximum height and the offsets are
 * recomputed from the width and height tables, so the tests plant stale values first and expect
 * them gone. An intensity becomes a grey, a colour becomes an intensity through the sum of its
 * channels, and the two must undo each other from 0 to 9.
 */
#include "Fixtures.h"

#include <gtest/gtest.h>

TEST(FontModel, PixelStoreLayoutIsColumnMajorPerGlyph)
{
    auto font = NewFont();
    const uint8_t *base = &font->Pixels[0][0][0];
    // The last cell is 262143 bytes after the first, so the store is one block with no padding.
    EXPECT_EQ(&font->Pixels[255][31][31] - base, 256 * 1024 - 1);
    EXPECT_EQ(&font->Pixels[7][3][5] + 1, &font->Pixels[7][3][6]);
    // The second index is the column and the third the row: the next row is one byte on, the next
    // column 32 and the next glyph 1024.
    EXPECT_EQ(&font->Pixels[7][4][5] - &font->Pixels[7][3][5], 32);
    EXPECT_EQ(&font->Pixels[8][0][0] - &font->Pixels[7][0][0], 1024);
}

TEST(FontModel, RecomputeMaxHeight)
{
    auto font = NewFont();
    // A stale value above all heights: a recompute that only raised the maximum would leave it.
    font->MaxHeight = 99;
    RecomputeMaxHeight(*font);
    EXPECT_EQ(font->MaxHeight, 0);

    font->Heights[200] = 32;
    // The smaller height comes first in code order and the larger later, so neither stopping early
    // nor taking the first height would pass.
    font->Heights[3] = 31;
    RecomputeMaxHeight(*font);
    EXPECT_EQ(font->MaxHeight, 32);

    auto other = NewFont();
    other->Heights[10] = 17; // width 0 still counts
    RecomputeMaxHeight(*other);
    EXPECT_EQ(other->MaxHeight, 17);
}

TEST(FontModel, RecomputeOffsetsAreRunningSums)
{
    auto font = NewFont();
    font->Widths[0] = 3;
    font->Heights[0] = 4;
    font->Widths[1] = 2;
    font->Heights[1] = 5;
    font->Offsets[0] = 77;
    RecomputeOffsets(*font);
    EXPECT_EQ(font->Offsets[0], 0);
    // Glyph 0 takes 3 x 4 = 12 bytes and glyph 1 takes 2 x 5 = 10, so the offsets run 0, 12, 22
    // and stay at 22 over the empty glyphs.
    EXPECT_EQ(font->Offsets[1], 12);
    for (int c = 2; c < 256; ++c)
        ASSERT_EQ(font->Offsets[c], 22) << c;

    std::memset(font->Widths, 32, 256);
    std::memset(font->Heights, 32, 256);
    RecomputeOffsets(*font);
    EXPECT_EQ(font->Offsets[255], 255 * 1024);

    std::memset(font->Widths, 255, 256);
    std::memset(font->Heights, 255, 256);
    RecomputeOffsets(*font);
    // 16581375: sizes above 32 enter the sum as stored, without being cut to the pixel block.
    EXPECT_EQ(font->Offsets[255], 255 * 255 * 255);
}

TEST(FontModel, ClearFontZeroesEverythingOfTheFont)
{
    auto font = ExampleFont();
    font->Offsets[100] = 5;
    font->Pixels[200][31][31] = 7;
    ClearFont(*font);
    auto zero = NewFont();
    // Compares the whole struct, so offsets and pixels outside a glyph's rectangle must be cleared
    // as well.
    EXPECT_EQ(std::memcmp(font.get(), zero.get(), sizeof(TAafFont)), 0);
}

TEST(FontModel, IntensityColors)
{
    EXPECT_EQ(IntensityColor(0), 0x000000);
    EXPECT_EQ(IntensityColor(1), 0x1C1C1C);
    EXPECT_EQ(IntensityColor(9), 0xFCFCFC);
    for (int v = 0; v <= 9; ++v) {
        const TColor c = IntensityColor(v);
        // One step is 28 in all three channels, so 9 gives 252, or 0xFC, and not full white.
        EXPECT_EQ(c & 0xFF, 28 * v);
        EXPECT_EQ((c >> 8) & 0xFF, 28 * v);
        EXPECT_EQ((c >> 16) & 0xFF, 28 * v);
    }
    // Above the editing range: one colour that is no grey.
    for (int v : {10, 13, 100, 255}) {
        const TColor c = IntensityColor(v);
        EXPECT_EQ(c, OverRangeColor);
        EXPECT_FALSE((c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF));
    }
}

TEST(FontModel, ColourToQtFormAndBack)
{
    // Red and blue change places: 0x123456 has blue 12 and red 56 and becomes 563412 below the
    // alpha.
    const struct
    {
        TColor color;  // 0x00BBGGRR
        uint32_t argb; // 0xAARRGGBB, opaque
    } cases[] = {{0x000000, 0xFF000000}, {0x0000FF, 0xFFFF0000}, {0x00FF00, 0xFF00FF00},
                 {0xFF0000, 0xFF0000FF}, {0x123456, 0xFF563412}, {OverRangeColor, 0xFFFF00FF}};
    for (const auto &c : cases) {
        EXPECT_EQ(ColorToArgb(c.color), c.argb) << std::hex << c.color;
        EXPECT_EQ(ArgbToColor(c.argb), c.color) << std::hex << c.argb;
        // The alpha of the Qt form plays no part.
        EXPECT_EQ(ArgbToColor(c.argb & 0x00FFFFFF), c.color);
    }
    for (int v = 0; v <= 9; ++v)
        EXPECT_EQ(ArgbToColor(ColorToArgb(IntensityColor(v))), IntensityColor(v));
}

TEST(ColorToIntensity, NamedColours)
{
    // The intensities equal the channel sum divided by 84 and rounded down: red 255 gives 3, grey
    // 384 gives 4, white 765 gives 9. The rows for 83 and 84 stand on either side of the first
    // step. A colour of -1 gives 0, although its low three bytes alone would be white.
    const struct
    {
        const char *name;
        int32_t color;
        int intensity;
    } cases[] = {
        {"black", 0x000000, 0},     {"navy", 0x800000, 1},     {"maroon", 0x000080, 1},
        {"red", 0x0000FF, 3},       {"green", 0x00FF00, 3},    {"blue", 0xFF0000, 3},
        {"grey", 0x808080, 4},      {"silver", 0xC0C0C0, 6},   {"yellow", 0x00FFFF, 6},
        {"cyan", 0xFFFF00, 6},      {"magenta", 0xFF00FF, 6},  {"white", 0xFFFFFF, 9},
        {"invalid", -1, 0},         {"sum 83", 0x00001C37, 0}, {"sum 84", 0x00001C38, 1},
        {"sum 756", 0x00FCFCFC, 9},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorToIntensity(c.color), c.intensity) << c.name;
    for (int v = 0; v <= 9; ++v)
        EXPECT_EQ(ColorToIntensity(IntensityColor(v)), v) << v;
}
