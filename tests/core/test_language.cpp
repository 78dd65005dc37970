// Merging glyphs between fonts, composing letters from their parts, the batch
// glyph tools and the comparison of two fonts, on small fonts drawn here.
#include "font/glyphs/Compose.h"
#include "font/text/Coverage.h"
#include "Fixtures.h"
#include "font/model/FontDiff.h"
#include "GlyphFixtures.h"
#include "font/glyphs/GlyphMerge.h"
#include "font/glyphs/GlyphTools.h"
#include "font/glyphs/Localize.h"
#include "font/glyphs/Twins.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A character outside the code page fails the calling test but doesn't stop it, because EXPECT is
// used in a function that must return a value. The test then runs on with whatever code is left, 0
// unless Encode wrote another.
uint8_t CodeOf(const TEncoding &encoding, char32_t ch)
{
    uint8_t code = 0;
    EXPECT_TRUE(encoding.Encode(ch, code));
    return code;
}

} // namespace

// Rows are added or cut at the top, so the glyph's last row stays its last row. With -1 the row
// "#." goes and ".+" becomes the top one. Cutting as many rows as there are, or more, as -3 and -9
// do to a glyph of 3, leaves a height of 0.
TEST(GlyphTools, GrowAndShrinkTheTopKeepTheBottomLine)
{
    auto font = NewFont();
    Draw(*font, 1, {"#.", ".+", "##"});
    const struct
    {
        int rows;
        const char *expected;
    } cases[] = {
        {2, "..|..|#.|.+|##|"}, {0, "#.|.+|##|"}, {-1, ".+|##|"}, {-3, ""}, {-9, ""},
        {40, nullptr}, // held to 32 rows
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        // Each case starts from the untouched glyph 1 and writes to slot 2, so the cases don't add
        // up.
        SetGlyph(*font, 2, GrowTop(GlyphOf(*font, 1), c.rows));
        if (c.expected)
            EXPECT_EQ(Rows(*font, 2), c.expected);
        else {
            // 3 + 40 rows would be 43. Held to 32, the glyph still ends at the bottom: its "##" is
            // row 31 and its ".+" row 30, so the surplus comes off the empty rows on top. Pixels
            // are indexed by code, column, then row.
            EXPECT_EQ(font->Heights[2], 32);
            EXPECT_EQ(font->Pixels[2][1][30], 5);
            EXPECT_EQ(font->Pixels[2][0][31], 9);
        }
        // The width stays 2 even in the cases that leave no rows.
        EXPECT_EQ(font->Widths[2], 2);
    }
}

TEST(GlyphTools, MoveOnBottomLineAndMapLevels)
{
    auto font = NewFont();
    Draw(*font, 1, {"#.", ".+", "##"});
    const struct
    {
        int rows;
        const char *expected;
        // Counts inked pixels lost, not rows: moving down by 1 loses "##", which is 2, and by 3
        // loses 1 + 1 + 2 = 4. At -30 the row cut off is "#.", so the count is 1.
        int dropped;
    } cases[] = {
        {0, "#.|.+|##|", 0}, {-2, "#.|.+|##|..|..|", 0}, // up: empty rows below
        {1, "#.|.+|", 2},                                // down: the bottom row goes below the line
        {3, "", 4},          {-30, nullptr, 1},          // 33 rows held to 32: the top row is lost
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        // Starts at a value that no count can have, so a case expecting 0 passes only if the
        // function really writes the 0.
        int dropped = -1;
        SetGlyph(*font, 2, MoveOnBottomLine(GlyphOf(*font, 1), c.rows, &dropped));
        EXPECT_EQ(dropped, c.dropped);
        if (c.expected)
            EXPECT_EQ(Rows(*font, 2), c.expected);
        else
            EXPECT_EQ(font->Heights[2], 32);
    }
    uint8_t map[256];
    for (int i = 0; i < 256; ++i)
        map[i] = uint8_t(i);
    // The two entries form a chain, 9 to 5 and 5 to 0, to show that each pixel is looked up once.
    // The '#' pixels must end as '+'; a second lookup would wipe them out.
    map[9] = 5;
    map[5] = 0;
    SetGlyph(*font, 3, MapLevels(GlyphOf(*font, 1), map));
    EXPECT_EQ(Rows(*font, 3), "+.|..|++|");
}

TEST(GlyphMerge, CopiesListedCodesOnTheBottomLineAndKeepsTheBaseSpacing)
{
    auto base = ExampleFont(); // 65 is 2 x 3, spacing 1, 5, 2
    auto donor = NewFont();
    donor->HGap = 7;
    Draw(*donor, 66, {"#..", "###", "..#", "#.#"});
    Draw(*donor, 67, {"...", "..."}); // blank: the base keeps its own
    Draw(*base, 67, {"#"});
    Draw(*donor, 68, {"#"});
    TCodeSet codes;
    // The codes are set out of order, but the report lists them ascending.
    codes.set(66).set(67).set(65); // 65 is 0 x 0 in the donor
    const TMergeReport report = MergeGlyphs(*base, *donor, codes);
    EXPECT_EQ(report.Copied, std::vector<uint8_t>({66}));
    // Both kinds of blank count as empty: 65 has no size in the donor, while 67 has a 3 x 2 cell
    // without ink. Neither may erase the base's own glyph.
    EXPECT_EQ(report.EmptyInDonor, std::vector<uint8_t>({65, 67}));
    EXPECT_EQ(Rows(*base, 66), "#..|###|..#|#.#|");
    EXPECT_EQ(Rows(*base, 67), "#|");
    EXPECT_EQ(Rows(*base, 65), "#.|++|.#|");
    EXPECT_EQ(base->Widths[68], 0); // not listed
    EXPECT_EQ(base->HGap, 1);
    EXPECT_EQ(base->SpaceWidth, 5);
    EXPECT_EQ(report.OldMaxHeight, 3);
    // The copied glyph has 4 rows against the old maximum of 3, so the maximum height follows it,
    // unlike the gap and the space width, which stay the base's.
    EXPECT_EQ(base->MaxHeight, 4);

    // Moved down one row, the donor's bottom row falls below the line.
    const TMergeReport down = MergeGlyphs(*base, *donor, codes, 1);
    EXPECT_EQ(Rows(*base, 66), "#..|###|..#|");
    EXPECT_EQ(down.Clipped, std::vector<uint8_t>({66}));
    // Each merge copies afresh from the donor: the row "#.#" cut off by the merge before is back.
    // Moving up by 1 adds an empty row below, making 5 rows and a new maximum height.
    MergeGlyphs(*base, *donor, codes, -1);
    EXPECT_EQ(Rows(*base, 66), "#..|###|..#|#.#|...|");
    EXPECT_EQ(base->MaxHeight, 5);
}

// A base drawn in some intensities only keeps to them: each copied pixel takes
// the nearest the base uses (0 among them, the lower on a tie); a base
// without ink takes the donor's intensities as they are.
TEST(GlyphMerge, CopiedPixelsTakeTheNearestIntensityOfTheBase)
{
    auto donor = NewFont();
    for (int level = 1; level <= 9; ++level)
        donor->Pixels[66][level - 1][0] = uint8_t(level);
    donor->Widths[66] = 9;
    donor->Heights[66] = 1;
    const struct
    {
        const char *name;
        std::vector<uint8_t> levels; // the base's intensities
        const char *row;             // the copied row, levels 1 to 9, as digits
        bool relevelled;
    } cases[] = {
        {"one bit at 7", {7}, "000777777", true},
        {"3 and 7", {3, 7}, "033337777", true},
        {"every level up to 9", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "123456789", false},
        {"no ink", {}, "123456789", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto base = NewFont();
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            Draw(*base, uint8_t(100 + i), {"#"});
            base->Pixels[100 + i][0][0] = c.levels[i];
        }
        TCodeSet codes;
        codes.set(66);
        const TMergeReport report = MergeGlyphs(*base, *donor, codes);
        std::string row;
        for (int x = 0; x < 9; ++x)
            row += char('0' + base->Pixels[66][x][0]);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(report.Relevelled.empty(), !c.relevelled);
    }
}

// The typographic signs of a code page: its punctuation and symbols, letters,
// digits, spaces and box drawing left out.
TEST(Coverage, TypographicSignsOfACodePage)
{
    const struct
    {
        const char *encoding;
        std::u32string has, hasNot;
    } cases[] = {
        {"cp1251", U"’‘“”„—–…•№«»§©€‰!?.,-", U"АяЁ0 \u00A0\u00AD"},
        {"cp1252", U"’—…•€‰¿¡", U"ÀéµªÅ1"},
        {"cp866", U"№°·√¤", U"Х░▒▓│┤■"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding);
        const std::vector<char32_t> signs =
            TypographicSigns(TEncoding(QString::fromLatin1(c.encoding)));
        for (const char32_t ch : c.has)
            EXPECT_NE(std::find(signs.begin(), signs.end(), ch), signs.end()) << uint32_t(ch);
        for (const char32_t ch : c.hasNot)
            EXPECT_EQ(std::find(signs.begin(), signs.end(), ch), signs.end()) << uint32_t(ch);
    }
}

TEST(GlyphMerge, RowsBelowInk)
{
    auto font = NewFont();
    Draw(*font, 1, {"#", "#", ".", "."});
    Draw(*font, 2, {"..", ".."});
    EXPECT_EQ(RowsBelowInk(GlyphOf(*font, 1)), 2);
    // Without ink there is no lowest inked row to count from, and the answer is 0, not the cell's
    // 2 rows.
    EXPECT_EQ(RowsBelowInk(GlyphOf(*font, 2)), 0);
}

TEST(Compose, DecompositionsComeFromUnicode)
{
    const struct
    {
        // One step of decomposition only: ǖ gives ü and a macron, not u with two marks. The base
        // may therefore be an accented letter itself.
        char32_t letter, base, mark;
    } cases[] = {
        {U'Ё', U'Е', U'\u0308'}, {U'Ї', U'І', U'\u0308'}, {U'Й', U'И', U'\u0306'},
        {U'ś', U's', U'\u0301'}, {U'ż', U'z', U'\u0307'}, {U'č', U'c', U'\u030C'},
        {U'ñ', U'n', U'\u0303'}, {U'ǖ', U'ü', U'\u0304'}, {U'ą', U'a', U'\u0328'},
    };
    for (const auto &c : cases) {
        char32_t base = 0, mark = 0;
        ASSERT_TRUE(DecomposeLetter(c.letter, base, mark)) << uint32_t(c.letter);
        EXPECT_EQ(base, c.base);
        EXPECT_EQ(mark, c.mark);
    }
    char32_t base, mark;
    // ł, ß and æ have no canonical decomposition in Unicode, however much ł looks like l with a
    // stroke, so they can't be composed from parts.
    for (const char32_t none : {U'ł', U'ß', U'æ', U'Ж', U'a'})
        EXPECT_FALSE(DecomposeLetter(none, base, mark)) << uint32_t(none);
    const struct
    {
        // The spacing character and the combining mark it can stand for, or 0 if it is no mark.
        // Unicode gives `, ^ and ° no decomposition, so these pairs can't be derived from its
        // character data. The degree sign serves as the ring.
        char32_t spacing, mark;
    } marks[] = {{U'\u00A8', U'\u0308'},
                 {U'\u00B4', U'\u0301'},
                 {U'`', U'\u0300'},
                 {U'^', U'\u0302'},
                 {U'\u02DC', U'\u0303'},
                 {U'\u00B8', U'\u0327'},
                 {U'\u02D8', U'\u0306'},
                 {U'\u02C7', U'\u030C'},
                 {U'\u02DB', U'\u0328'},
                 {U'\u02DD', U'\u030B'},
                 {U'\u02D9', U'\u0307'},
                 {U'\u00B0', U'\u030A'},
                 {U'a', 0},
                 {U' ', 0}};
    for (const auto &m : marks)
        EXPECT_EQ(CombiningMarkOf(m.spacing), m.mark) << uint32_t(m.spacing);
}

TEST(Compose, LettersFromTheirParts)
{
    const struct
    {
        const char *encoding;
        char32_t letter;
        TComposeOutcome outcome;
        TMarkSource source;
        char32_t sourceLetter;
        const char *rows; // nullptr: not checked
        // Rows added on top: the mark's height plus one empty row, less the room already above the
        // letter. Й needs 2 + 1 = 3 more over its six rows of И. ś needs the same 3, but they fit
        // in the empty rows above s, so its cell stays at 7 rows.
        int grew;
    } cases[] = {
        // A capital with no room above grows by the mark and the empty row.
        {"cp1251", U'Ё', TComposeOutcome::Composed, TMarkSource::Letter, U'ё',
         "#..#|....|####|#...|###.|#...|#...|####|", 2},
        // The narrow І widens to hold the diaeresis.
        {"cp1251", U'Ї', TComposeOutcome::Composed, TMarkSource::Letter, U'ё',
         "#..#|....|.#..|.#..|.#..|.#..|.#..|.#..|", 2},
        // і loses its dot to the diaeresis, and has room above.
        {"cp1251", U'ї', TComposeOutcome::Composed, TMarkSource::Letter, U'ё',
         "#..#|....|.#..|.#..|.#..|.#..|....|", 0},
        {"cp1251", U'Й', TComposeOutcome::Composed, TMarkSource::Letter, U'й',
         "#..#|.##.|....|#..#|#..#|#.##|##.#|#..#|#..#|", 3},
        {"cp1250", U'ś', TComposeOutcome::Composed, TMarkSource::SpacingMark, U'\u00B4',
         ".#.|#..|...|.##|.#.|##.|...|", 0},
        {"cp1250", U'ż', TComposeOutcome::Composed, TMarkSource::SpacingMark, U'\u02D9',
         "...|.#.|...|###|.#.|###|...|", 0},
        {"cp1250", U'č', TComposeOutcome::Composed, TMarkSource::SpacingMark, U'\u02C7',
         "#.#|.#.|...|.##|#..|.##|...|", 0},
        // latin1 has no tilde; Ñ carries one over N.
        {"latin1", U'ñ', TComposeOutcome::Composed, TMarkSource::Letter, U'Ñ',
         "...|++.|...|##.|#.#|#.#|...|", 0},
        {"latin1", U'ü', TComposeOutcome::Composed, TMarkSource::SpacingMark, U'\u00A8',
         "...|#.#|...|#.#|#.#|.##|...|", 0},
        // ў is у with a breve, and the font has no у.
        {"cp1251", U'ў', TComposeOutcome::BaseMissing, TMarkSource::None, 0, nullptr, 0},
        {"cp1250", U'ł', TComposeOutcome::NoDecomposition, TMarkSource::None, 0, nullptr, 0},
        {"cp1250", U'ŕ', TComposeOutcome::BaseMissing, TMarkSource::None, 0, nullptr, 0},
        {"cp1251", U'е', TComposeOutcome::Present, TMarkSource::None, 0, nullptr, 0},
        {"cp1251", U'ś', TComposeOutcome::NotInCodePage, TMarkSource::None, 0, nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " U+" + std::to_string(uint32_t(c.letter)));
        const TEncoding encoding(QString::fromLatin1(c.encoding));
        // A new font for each case, because composing writes into the font. A letter composed
        // earlier would otherwise be reported as present, or could lend its mark to a later case.
        auto font = LetterFont(encoding);
        const std::vector<TComposeResult> results = ComposeLetters(*font, encoding, {c.letter});
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].Outcome, c.outcome);
        EXPECT_EQ(results[0].Source, c.source);
        EXPECT_EQ(results[0].SourceLetter, c.sourceLetter);
        EXPECT_EQ(results[0].GrewRows, c.grew);
        // Outcomes that compose nothing have no rows to compare, and a letter outside the code
        // page has no code to look up.
        if (c.rows)
            EXPECT_EQ(Rows(*font, results[0].Code), c.rows);
    }
}

TEST(Compose, MarkSourcesInOrderAndMissing)
{
    const TEncoding encoding(QStringLiteral("cp1251"));
    auto font = LetterFont(encoding);
    // Without ё no letter carries a diaeresis, and cp1251 has no spacing one.
    SetGlyph(*font, CodeOf(encoding, U'ё'), TGlyphClip{});
    auto results = ComposeLetters(*font, encoding, {U'Ё', U'ї'});
    EXPECT_EQ(results[0].Outcome, TComposeOutcome::MarkMissing);
    EXPECT_EQ(results[1].Outcome, TComposeOutcome::MarkMissing);
    // A failed composition leaves the letter blank; the base is not drawn without its mark.
    EXPECT_TRUE(GlyphIsBlank(*font, CodeOf(encoding, U'Ё')));

    // A given mark for the diaeresis only, and one for any mark.
    TGivenMark diaeresis{U'\u0308', {}};
    // The mark has empty rows and columns around its ink. They must not count: the result below is
    // 4 columns wide and has just one empty row between mark and letter.
    Draw(*font, 1, {"......", ".#..#.", "......"});
    diaeresis.Glyph = GlyphOf(*font, 1);
    TGivenMark any{0, {}};
    Draw(*font, 2, {"###"});
    any.Glyph = GlyphOf(*font, 2);
    // The mark for any letter is listed first, yet Ё takes the one made for the diaeresis: an
    // exact match beats the order of the list. Й takes the general mark even though й in this font
    // carries a breve, so given marks come before those found in the font.
    results = ComposeLetters(*font, encoding, {U'Ё', U'Й'}, {any, diaeresis});
    EXPECT_EQ(results[0].Source, TMarkSource::Given);
    EXPECT_EQ(Rows(*font, results[0].Code), "#..#|....|####|#...|###.|#...|#...|####|");
    // The 3-wide mark can't be centred exactly over the 4-wide letter; the spare column falls on
    // the right.
    EXPECT_EQ(Rows(*font, results[1].Code), "###.|....|#..#|#..#|#.##|##.#|#..#|#..#|");
    EXPECT_EQ(font->MaxHeight, 8);
    // Letters composed are present now.
    results = ComposeLetters(*font, encoding, {U'Ё'});
    EXPECT_EQ(results[0].Outcome, TComposeOutcome::Present);
}

TEST(Compose, NoRoomBeyond32Rows)
{
    const TEncoding encoding(QStringLiteral("cp1250"));
    auto font = LetterFont(encoding);
    font->Heights[CodeOf(encoding, U's')] = 31;
    // Inks column 1 from top to bottom. With the height alone raised, the empty rows above the old
    // s could still hold the mark. Now ś would need 31 rows, 1 empty and 2 for the acute, 34 in
    // all.
    for (int y = 0; y < 31; ++y)
        font->Pixels[CodeOf(encoding, U's')][1][y] = 9;
    const auto results = ComposeLetters(*font, encoding, {U'ś'});
    EXPECT_EQ(results[0].Outcome, TComposeOutcome::NoRoom);
    EXPECT_TRUE(GlyphIsBlank(*font, CodeOf(encoding, U'ś')));
}

TEST(FontDiff, ValuesSizesAndPixels)
{
    auto a = ExampleFont();
    auto b = ExampleFont();
    EXPECT_TRUE(DiffFonts(*a, *b).Equal());
    // Pixels outside the rectangle never count.
    b->Pixels[65][5][5] = 9;
    EXPECT_TRUE(DiffFonts(*a, *b).Equal());

    b->HGap = 3;
    b->Pixels[65][0][0] = 4;    // one pixel
    Draw(*b, 66, {"#"});        // a new glyph
    // Glyphs are compared from the bottom line up, so b's extra empty row on top makes the sizes
    // differ but no pixel. Compared from the top, the same ink would be one row off.
    Draw(*a, 67, {"#.", ".#"}); // one row more in b, same ink on the bottom line
    Draw(*b, 67, {"..", "#.", ".#"});
    const TFontDiff diff = DiffFonts(*a, *b);
    ASSERT_EQ(diff.Values.size(), 1u);
    EXPECT_STREQ(diff.Values[0].Name, "hgap");
    EXPECT_EQ(diff.Values[0].B, 3);
    ASSERT_EQ(diff.Glyphs.size(), 3u);
    EXPECT_EQ(diff.Glyphs[0].Code, 65);
    EXPECT_FALSE(diff.Glyphs[0].SizeDiffers);
    // Just the changed level counts; the stray pixel at column 5, row 5 is still set in b and
    // still ignored.
    EXPECT_EQ(diff.Glyphs[0].Pixels, 1);
    EXPECT_EQ(diff.Glyphs[1].Code, 66);
    // a has no ink at 66, so b's single pixel is the whole difference.
    EXPECT_EQ(diff.Glyphs[1].Pixels, 1);
    EXPECT_EQ(diff.Glyphs[2].Code, 67);
    EXPECT_TRUE(diff.Glyphs[2].SizeDiffers);
    EXPECT_EQ(diff.Glyphs[2].Pixels, 0);
}

TEST(Twins, LettersOfTheSameShapeLendTheirGlyphs)
{
    const TEncoding cp1251(QStringLiteral("cp1251"));
    auto font = NewFont();
    Draw(*font, CodeOf(cp1251, U'I'), {"#", "#", "#"});
    Draw(*font, CodeOf(cp1251, U'A'), {".#.", "#.#", "###"});
    Draw(*font, CodeOf(cp1251, U'а'), {"##", "+#"}); // drawn already: kept
    // Latin a is drawn differently from the Cyrillic а above, so an unwanted copy over the drawn
    // letter would show.
    Draw(*font, CodeOf(cp1251, U'a'), {"#"});
    const std::vector<char32_t> letters = {U'І', U'А', U'а', U'Ж', U'ј', U'€'};
    const auto copies = CopyTwins(*font, cp1251, letters);
    // Stops the test here if the count is wrong, since the loop below indexes the expected table
    // by the position of each copy.
    ASSERT_EQ(copies.size(), 2u);
    const struct
    {
        char32_t letter, twin;
        const char *rows;
    } expected[] = {{U'І', U'I', "#|#|#|"}, {U'А', U'A', ".#.|#.#|###|"}};
    for (std::size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copies[i].Letter, expected[i].letter);
        EXPECT_EQ(copies[i].Twin, expected[i].twin);
        EXPECT_EQ(copies[i].Code, CodeOf(cp1251, expected[i].letter));
        EXPECT_EQ(Rows(*font, copies[i].Code), expected[i].rows);
    }
    EXPECT_EQ(Rows(*font, CodeOf(cp1251, U'а')), "##|+#|");
    // Ж has no twin, ј's twin j is blank, € is no letter with a twin.
    EXPECT_TRUE(GlyphIsBlank(*font, CodeOf(cp1251, U'Ж')));
    EXPECT_TRUE(GlyphIsBlank(*font, CodeOf(cp1251, U'ј')));

    // The table goes both ways and across three scripts, nearest first.
    EXPECT_EQ(TwinsOf(U'А'), (std::vector<char32_t>{U'A', U'Α'}));
    // The letter asked about is not in its own list, and the order depends on it: from Latin A the
    // Cyrillic letter comes before the Greek one.
    EXPECT_EQ(TwinsOf(U'A'), (std::vector<char32_t>{U'А', U'Α'}));
    EXPECT_EQ(TwinsOf(U'Ї'), (std::vector<char32_t>{U'Ï', U'Ϊ'}));
    // A letter pair must match in shape, not only in sound: small к and Latin k are drawn
    // differently, so neither lends to the other.
    EXPECT_TRUE(TwinsOf(U'к').empty());
    EXPECT_TRUE(TwinsOf(U'Ж').empty());
}

TEST(Localize, TwinsThenDonorsInOrderThenComposition)
{
    const TEncoding cp1251(QStringLiteral("cp1251")), cp1252(QStringLiteral("cp1252"));
    auto font = NewFont();
    Draw(*font, CodeOf(cp1251, U'I'), {"#", "#", "#"});
    Draw(*font, CodeOf(cp1251, U'Е'), {"###", "#..", "##.", "#..", "###"});
    Draw(*font, CodeOf(cp1251, U'е'), {"###", "#..", "###"});
    Draw(*font, CodeOf(cp1251, U'ё'), {"#.#", "...", "###", "#..", "###"});
    Draw(*font, CodeOf(cp1251, U'Ы'), {"#..#", "##.#", "##.#"}); // drawn: kept
    auto before = NewFont(); // the font before its recode, in cp1252
    // cp1251 has no Ï, so this twin of Ї can only be found in the font before its recode, read
    // with that font's own code page.
    Draw(*before, CodeOf(cp1252, U'Ï'), {"#.#", "...", ".#.", ".#."});
    auto first = NewFont(), second = NewFont();
    Draw(*first, CodeOf(cp1251, U'Ж'), {"#.#.#", ".###.", "#.#.#"});
    // Both donors have Ж, drawn differently, so the rows show which one was used.
    Draw(*second, CodeOf(cp1251, U'Ж'), {"#"});
    Draw(*second, CodeOf(cp1251, U'Ш'), {"#.#.#", "#.#.#", "#####"});
    Draw(*second, CodeOf(cp1251, U'Ы'), {"#"});

    // One letter for each way to end: twins for І and Ї, donors for Ж and Ш, composition for Ё,
    // already drawn for Ы, no source for Щ, and no code in cp1251 for Ő. Ы appears in none of the
    // result lists.
    const std::vector<char32_t> letters = {U'І', U'Ї', U'Ж', U'Ш', U'Ё', U'Ы', U'Щ', U'Ő'};
    const std::vector<TLetterDonor> donors = {{QStringLiteral("first"), first.get(), 0},
                                              {QStringLiteral("second"), second.get(), 0}};
    const TLetterCompletion done =
        CompleteLetters(*font, cp1251, letters, donors, before.get(), &cp1252);

    ASSERT_EQ(done.Twins.size(), 2u);
    EXPECT_EQ(done.Twins[0].Letter, U'І');
    EXPECT_EQ(done.Twins[0].Twin, U'I');
    EXPECT_EQ(done.Twins[1].Letter, U'Ї');
    EXPECT_EQ(done.Twins[1].Twin, U'Ï');
    // Ї could also be composed from І and the diaeresis of ё, but that would give 3 + 1 + 1 = 5
    // rows. The 4 rows here are those of Ï, so twins are tried before composition.
    EXPECT_EQ(Rows(*font, CodeOf(cp1251, U'Ї')), "#.#|...|.#.|.#.|");
    ASSERT_EQ(done.Merged.size(), 2u);
    EXPECT_EQ(done.Merged[0].Letter, U'Ж');
    // An index into the donors as passed: 0 is the first. The second donor is asked only for what
    // is still blank, which is Ш.
    EXPECT_EQ(done.Merged[0].Donor, 0);
    EXPECT_EQ(done.Merged[1].Letter, U'Ш');
    EXPECT_EQ(done.Merged[1].Donor, 1);
    EXPECT_EQ(Rows(*font, CodeOf(cp1251, U'Ж')), "#.#.#|.###.|#.#.#|");
    ASSERT_EQ(done.Composed.size(), 1u);
    EXPECT_EQ(done.Composed[0].Letter, U'Ё');
    EXPECT_FALSE(GlyphIsBlank(*font, CodeOf(cp1251, U'Ё')));
    EXPECT_EQ(Rows(*font, CodeOf(cp1251, U'Ы')), "#..#|##.#|##.#|");
    EXPECT_EQ(done.Missing, std::vector<char32_t>{U'Щ'});
    EXPECT_EQ(done.NotInCodePage, std::vector<char32_t>{U'Ő'});
}
