// The game's wrapping routines and boxes against the worked examples of how
// the game wraps (font A: every glyph 6 wide, gap 1, space 4, height 10, line
// gap 2), and the edges of each routine.
#include "Fixtures.h"
#include "font/text/GameText.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Every glyph 6 x 10, gap 1, space width 4, line gap 2: a letter costs 7, a
// space 5, a line 12.
std::unique_ptr<TAafFont> FontA()
{
    auto font = NewFont();
    for (int c = 0; c < 256; ++c) {
        font->Widths[c] = 6;
        font->Heights[c] = 10;
    }
    font->MaxHeight = 10;
    font->HGap = 1;
    font->SpaceWidth = 4;
    font->VGap = 2;
    return font;
}

const TGameMetrics &MetricsA()
{
    static const TGameMetrics metrics = GameMetrics(*FontA());
    return metrics;
}

std::vector<uint8_t> Codes(const std::string &text)
{
    return {text.begin(), text.end()};
}

// The drawn codes of each line.
std::vector<std::string> Texts(const TWrapResult &result)
{
    std::vector<std::string> texts;
    for (const TWrapLine &line : result.Lines)
        texts.emplace_back(result.Codes.begin() + line.Start,
                           result.Codes.begin() + line.Start + line.Length);
    return texts;
}

std::vector<int64_t> Widths(const TWrapResult &result)
{
    std::vector<int64_t> widths;
    for (const TWrapLine &line : result.Lines)
        widths.push_back(line.Width);
    return widths;
}

std::string Repeat(char c, int n)
{
    return std::string(std::size_t(n), c);
}

const std::string Long = "Supercalifragilisticexpialidocious";

} // namespace

TEST(GameText, MetricsAsTheGameTakesThem)
{
    const TGameMetrics &m = MetricsA();
    EXPECT_EQ(m.Advance[uint8_t('a')], 7);
    EXPECT_EQ(m.Advance[uint8_t(' ')], 5);
    EXPECT_EQ(m.LineHeight, 12);
    EXPECT_EQ(m.CellWidth, 11);
    auto noSpace = FontA();
    noSpace->SpaceWidth = 0;
    EXPECT_EQ(GameMetrics(*noSpace).CellWidth, 12); // height + line gap without a space width
}

// E1-E12: the general and the dialog routine side by side.
TEST(GameText, GeneralAndDialogWorkedExamples)
{
    const struct
    {
        const char *name;
        int64_t width;
        std::string text;
        std::vector<std::string> general;
        std::vector<std::string> dialog;
        TWrapEnd dialogEnd;
        std::vector<int64_t> dialogWidths;           // checked when given
        int lines = 0;                               // the lines the place shows; 0 for no limit
        std::function<void(TAafFont &)> change = {}; // of font A
        TWrapEnd generalEnd = TWrapEnd::Fitted;
    } cases[] = {
        {"E1",
         49,
         "aaa bbb ccc",
         {"aaa ", "bbb ccc"},
         {"aaa bbb", "ccc"},
         TWrapEnd::Fitted,
         {47, 21}},
        {"E2",
         56,
         "aaa bbb ccc",
         {"aaa bbb ", "ccc"},
         {"aaa bbb", "ccc"},
         TWrapEnd::Fitted,
         {47, 21}},
        {"E3",
         61,
         "aaaa bbbb cccc",
         {"aaaa ", "bbbb cccc"},
         {"aaaa", "bbbb cccc"},
         TWrapEnd::Fitted,
         {28, 61}},
        {"E4",
         62,
         "aaaa bbbb cccc",
         {"aaaa ", "bbbb cccc"},
         {"aaaa bbbb", "cccc"},
         TWrapEnd::Fitted,
         {61, 28}},
        {"E5 73", 73, "aaa bbb ccc", {"aaa bbb ccc"}, {"aaa bbb ccc"}, TWrapEnd::Fitted, {73}},
        {"E5 72", 72, "aaa bbb ccc", {"aaa bbb ", "ccc"}, {"aaa bbb", "ccc"}, TWrapEnd::Fitted, {}},
        {"E6",
         70,
         "well-known fact",
         {"well-", "known fact"},
         {"well-known", "fact"},
         TWrapEnd::Fitted,
         {70, 28}},
        {"E7", 49, "well-known fact", {"well-", "known ", "fact"}, {}, TWrapEnd::WordTooLong, {}},
        {"E8",
         49,
         "abcdefghijklmnop",
         {"abcdefg", "hijklmn", "op"},
         {"abcdefg"},
         TWrapEnd::Clipped,
         {49}},
        {"E9",
         49,
         "ab abcdefghijklmnop cd",
         {"ab ", "abcdefg", "hijklmn", "op cd"},
         {"ab"},
         TWrapEnd::WordTooLong,
         {}},
        {"E10",
         35,
         "aaaa  bbbb",
         {"aaaa ", " bbbb"},
         {"aaaa ", "bbbb"},
         TWrapEnd::Fitted,
         {33, 28}},
        {"E11",
         32,
         "aaaa  bbbb",
         {"aaaa", "  ", "bbbb"},
         {"aaaa", " bbb"},
         TWrapEnd::Clipped,
         {28, 26}},
        {"E12",
         56,
         "line one\nline two",
         {"line ", "one\n", "line two"},
         {"line", "one\nline", "two"},
         TWrapEnd::Fitted,
         {28, 56, 21}},
        // A word wider than the box last: the dialog routine clips it and stops.
        {"last word",
         49,
         "ab abcdefghijklmnop",
         {"ab ", "abcdefg", "hijklmn", "op"},
         {"ab", "abcdefg"},
         TWrapEnd::Clipped,
         {}},
        // Hyphens, tabs and line feeds break only in the general routine.
        {"hyphens", 40, "aa-bb-cc-dd", {"aa-", "bb-", "cc-dd"}, {"aaaaa"}, TWrapEnd::Clipped, {}},
        // One line of room, then a word too long: the dialog routine ends with
        // the word, which it tests before the room; the general routine is cut.
        {"word too long after the room",
         100,
         "aaa bbb cccccccccccccccccccc dd",
         {"aaa bbb "},
         {"aaa bbb"},
         TWrapEnd::WordTooLong,
         {47},
         1,
         {},
         TWrapEnd::Cut},
        // A space width of -20 (65516 as stored): the letters reach 42, the
        // spaces bring the whole text back to 4. Narrower than the width as a
        // whole, it is one line for both routines, drawn up to the first code
        // that would end past the width.
        {"negative space",
         30,
         "aaaaaa  ",
         {"aaaa"},
         {"aaaa"},
         TWrapEnd::Fitted,
         {28},
         0,
         [](TAafFont &f) { f.SpaceWidth = 65516; }},
    };
    TWrapResult result;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "hyphens") {
            // the dialog routine draws the hyphenated word as one word, clipped
            const std::vector<uint8_t> codes = Codes(c.text);
            WrapDialog(MetricsA(), codes.data(), codes.size(), c.width, {}, result);
            EXPECT_EQ(Texts(result), std::vector<std::string>{"aa-bb"});
            EXPECT_EQ(result.End, TWrapEnd::Clipped);
            WrapGeneral(MetricsA(), codes.data(), codes.size(), c.width, result);
            EXPECT_EQ(Texts(result), c.general);
            continue;
        }
        const std::vector<uint8_t> codes = Codes(c.text);
        auto font = FontA();
        if (c.change)
            c.change(*font);
        const TGameMetrics metrics = GameMetrics(*font);
        if (c.lines > 0)
            FitWidth(metrics, TWrapRule::General, c.width, c.lines, codes.data(), codes.size(),
                     result);
        else
            WrapGeneral(metrics, codes.data(), codes.size(), c.width, result);
        EXPECT_EQ(Texts(result), c.general);
        EXPECT_EQ(result.End, c.generalEnd);
        for (const TWrapLine &line : result.Lines)
            EXPECT_LE(line.Width, c.width);
        if (c.lines > 0)
            FitWidth(metrics, TWrapRule::Dialog, c.width, c.lines, codes.data(), codes.size(),
                     result);
        else
            WrapDialog(metrics, codes.data(), codes.size(), c.width, {}, result);
        EXPECT_EQ(Texts(result), c.dialog);
        EXPECT_EQ(result.End, c.dialogEnd);
        if (!c.dialogWidths.empty())
            EXPECT_EQ(Widths(result), c.dialogWidths);
    }
}

TEST(GameText, GeneralRoutineRefuses)
{
    TWrapResult result;
    const std::vector<uint8_t> text = Codes("aaa bbb");
    // A width below the monospace cell (11) draws nothing.
    WrapGeneral(MetricsA(), text.data(), text.size(), 10, result);
    EXPECT_EQ(result.End, TWrapEnd::Failed);
    EXPECT_TRUE(result.Lines.empty());
    WrapGeneral(MetricsA(), text.data(), text.size(), 11, result);
    EXPECT_EQ(result.End, TWrapEnd::Fitted);
    // 63 lines are allowed, 64 are not.
    const std::vector<uint8_t> lines63 = Codes(Repeat('a', 63 * 2)),
                               lines64 = Codes(Repeat('a', 64 * 2));
    WrapGeneral(MetricsA(), lines63.data(), lines63.size(), 14, result);
    EXPECT_EQ(result.End, TWrapEnd::Fitted);
    EXPECT_EQ(result.Lines.size(), 63u);
    EXPECT_EQ(result.Lines.back().Y, 62 * 12);
    WrapGeneral(MetricsA(), lines64.data(), lines64.size(), 14, result);
    EXPECT_EQ(result.End, TWrapEnd::Failed);
    EXPECT_TRUE(result.Lines.empty());
    // A glyph wider than the width, though the cell is not: the routine never moves on.
    auto wide = FontA();
    wide->Widths[uint8_t('W')] = 20;
    const std::vector<uint8_t> w = Codes("aW");
    WrapGeneral(GameMetrics(*wide), w.data(), w.size(), 14, result);
    EXPECT_EQ(result.End, TWrapEnd::Failed);
}

// E13: the reply box, four lines a page; the second page has no indent.
TEST(GameText, ReplyPages)
{
    const std::string text =
        "Well, stranger, you look like you have travelled a long way. The wastes are not kind "
        "to those who wander alone, so I will tell you what I know about the caves to the "
        "north. Nobody who went in there ever came back, except old Harold, and he does not "
        "talk about it. If you want to go, take a torch, some rope and a friend you can trust "
        "with your life.";
    const std::vector<uint8_t> codes = Codes(text);
    TWrapResult result;
    FitBox(MetricsA(), *FindGameBox("reply"), TGame::Fallout2, codes.data(), codes.size(), result);
    EXPECT_EQ(Texts(result), (std::vector<std::string>{
                                 "Well, stranger, you look like you have travelled a long",
                                 "way. The wastes are not kind to those who wander alone,",
                                 "so I will tell you what I know about the caves to the",
                                 "north. Nobody who went in there ever came back, except",
                                 "old Harold, and he does not talk about it. If you want",
                                 "to go, take a torch, some rope and a friend you can",
                                 "trust with your life.",
                             }));
    EXPECT_EQ(Widths(result), (std::vector<int64_t>{367, 365, 347, 360, 356, 335, 141}));
    const int64_t xs[] = {10, 0, 0, 0, 0, 0, 0}, ys[] = {0, 12, 24, 36, 0, 12, 24};
    const int pages[] = {0, 0, 0, 0, 1, 1, 1};
    for (std::size_t i = 0; i < result.Lines.size(); ++i) {
        EXPECT_EQ(result.Lines[i].X, xs[i]) << i;
        EXPECT_EQ(result.Lines[i].Y, ys[i]) << i;
        EXPECT_EQ(result.Lines[i].Page, pages[i]) << i;
    }
    EXPECT_EQ(result.End, TWrapEnd::Paged);
    EXPECT_EQ(result.Pages, 2);
    EXPECT_EQ(result.BoxLines, 4);
    EXPECT_EQ(result.Needed, 7);

    // A reply that ends in a word too wide for the box: that word clipped, then a blank page.
    const std::vector<uint8_t> clipped = Codes("Hello there " + Repeat('x', 60));
    FitBox(MetricsA(), *FindGameBox("reply"), TGame::Fallout2, clipped.data(), clipped.size(),
           result);
    EXPECT_EQ(result.End, TWrapEnd::Clipped);
    EXPECT_EQ(result.Pages, 2);
    ASSERT_EQ(result.Lines.size(), 2u);
    EXPECT_EQ(result.Lines[1].Width, 364); // 52 letters of 7
    // A word too wide after a full page: the reply ends with the first page
    // (the word is tested before the room), and no second page follows.
    const std::vector<uint8_t> tooLong =
        Codes(Repeat('a', 50) + " b " + Repeat('c', 50) + " d " + Repeat('e', 50) + " f " +
              Repeat('g', 50) + " h " + Repeat('z', 60) + " end");
    FitBox(MetricsA(), *FindGameBox("reply"), TGame::Fallout2, tooLong.data(), tooLong.size(),
           result);
    EXPECT_EQ(result.End, TWrapEnd::WordTooLong);
    EXPECT_EQ(result.Pages, 1);
    EXPECT_EQ(result.Lines.size(), 4u);
    EXPECT_EQ(result.Resume, 0u);
    // Only the game's 899 bytes of a reply are kept.
    const std::vector<uint8_t> huge = Codes(Repeat('a', 10) + Repeat(' ', 1000));
    FitBox(MetricsA(), *FindGameBox("reply"), TGame::Fallout2, huge.data(), huge.size(), result);
    EXPECT_TRUE(result.Truncated);
    EXPECT_EQ(result.Codes.size(), 899u);
}

// E14: seven options stacked from the top of the options' box.
TEST(GameText, OptionsFallout2EstimateAgainstFallout1)
{
    const char *options[] = {"One.",
                             "Two.",
                             "Three.",
                             "Four.",
                             "Five.",
                             "Six.",
                             ("Tell me about the caves to the north of this village, and the "
                              "people.")};
    for (const TGame game : {TGame::Fallout2, TGame::Fallout1}) {
        SCOPED_TRACE(int(game));
        int64_t top = 5;
        TWrapResult result;
        std::vector<int64_t> tops;
        for (const char *option : options) {
            const std::vector<uint8_t> codes = Codes(option);
            FitOption(MetricsA(), game, codes.data(), codes.size(), top, result);
            if (result.End == TWrapEnd::LeftOut)
                break;
            tops.push_back(top);
            top += int64_t(result.Lines.size()) * 12 + 2;
        }
        if (game == TGame::Fallout2) {
            EXPECT_EQ(tops, (std::vector<int64_t>{5, 19, 33, 47, 61, 75}));
            EXPECT_EQ(result.End, TWrapEnd::LeftOut);
            EXPECT_TRUE(result.Lines.empty());
            EXPECT_EQ(result.Needed, 2);
            EXPECT_EQ(result.Sums.back(), 469);
        } else {
            EXPECT_EQ(tops, (std::vector<int64_t>{5, 19, 33, 47, 61, 75, 89}));
            EXPECT_EQ(result.End, TWrapEnd::Cut);
            EXPECT_EQ(Texts(result),
                      std::vector<std::string>{
                          "\x95 Tell me about the caves to the north of this village,"});
            EXPECT_EQ(Widths(result), std::vector<int64_t>{363});
            EXPECT_EQ(result.Lines[0].X, 10);
        }
    }
    // The estimate (width over 383, rounded up) can be lower than the lines:
    // three words of 30 letters take a line each, estimated at two.
    const std::string word = Repeat('w', 30);
    const std::vector<uint8_t> three = Codes(word + " " + word + " " + word),
                               four = Codes(word + " " + word + " " + word + " " + word);
    const struct
    {
        TGame game;
        const std::vector<uint8_t> &text;
        TWrapEnd end;
        std::size_t lines;
        std::size_t omitted; // the lines a left-out option would have had
    } cases[] = {
        {TGame::Fallout2, three, TWrapEnd::Cut, 2, 0},
        {TGame::Fallout1, three, TWrapEnd::Cut, 2, 0},
        {TGame::Fallout2, four, TWrapEnd::LeftOut, 0, 2},
        {TGame::Fallout1, four, TWrapEnd::Cut, 2, 0},
    };
    TWrapResult result, fallout1;
    for (const auto &c : cases) {
        FitOption(MetricsA(), c.game, c.text.data(), c.text.size(), 77, result);
        EXPECT_EQ(result.End, c.end);
        EXPECT_EQ(result.Lines.size(), c.lines);
        ASSERT_EQ(result.OmittedLines.size(), c.omitted);
        // Where Fallout 1 draws them.
        FitOption(MetricsA(), TGame::Fallout1, c.text.data(), c.text.size(), 77, fallout1);
        for (std::size_t i = 0; i < c.omitted; ++i) {
            EXPECT_EQ(result.OmittedLines[i].Start, fallout1.Lines[i].Start);
            EXPECT_EQ(result.OmittedLines[i].Length, fallout1.Lines[i].Length);
            EXPECT_EQ(result.OmittedLines[i].X, fallout1.Lines[i].X);
            EXPECT_EQ(result.OmittedLines[i].Y, fallout1.Lines[i].Y);
        }
        EXPECT_EQ(result.Needed, int(c.text.size() / 30));
    }
    // The first option's box: eight lines from the top.
    EXPECT_EQ(BoxLines(*FindGameBox("option"), MetricsA()), 8);
}

// E15-E17: the message window, the bullet in the first line's width.
TEST(GameText, MonitorWorkedExamples)
{
    const struct
    {
        const char *name;
        std::string text;
        std::vector<std::string> lines;
        std::vector<int64_t> widths;
        TWrapEnd end;
        std::function<void(TAafFont &)> change = {}; // of font A
    } cases[] = {
        {"E15",
         "You see a small rock. It looks like an ordinary rock.",
         {"\x95You see a small rock.", "It looks like an", "ordinary rock."},
         {146, 106, 96},
         TWrapEnd::Fitted},
        {"E16",
         "You see: " + Long + " thing here.",
         {"\x95You see:", "Supercalifragilisticexp"},
         {61, 161},
         TWrapEnd::Dropped},
        {"E17 a",
         Repeat('a', 21) + " " + Repeat('b', 22),
         {"\x95" + Repeat('a', 21), Repeat('b', 22)},
         {154, 154},
         TWrapEnd::Fitted},
        {"E17 b",
         Repeat('a', 20) + " " + Repeat('b', 23),
         {"\x95" + Repeat('a', 20), Repeat('b', 23)},
         {147, 161},
         TWrapEnd::Fitted},
        // A word too wide first: kept alone with the bullet, the rest thrown away.
        {"first", Long + " thing", {"\x95Supercalifragilisticex"}, {161}, TWrapEnd::Dropped},
        // ... and last: clipped, nothing thrown away.
        {"last",
         "You see: " + Long,
         {"\x95You see:", "Supercalifragilisticexp"},
         {61, 161},
         TWrapEnd::Clipped},
        // Runs of spaces: one is dropped at the break, the others stay.
        {"spaces",
         Repeat('a', 21) + "   " + Repeat('b', 20),
         {"\x95" + Repeat('a', 21) + " ", " " + Repeat('b', 20)},
         {159, 145},
         TWrapEnd::Fitted},
        // More lines than the five it shows: it scrolls.
        {"scrolls",
         Repeat('a', 20) + " " + Repeat('b', 20) + " " + Repeat('c', 20) + " " + Repeat('d', 20) +
             " " + Repeat('e', 20) + " " + Repeat('f', 20),
         {"\x95" + Repeat('a', 20), Repeat('b', 20), Repeat('c', 20), Repeat('d', 20),
          Repeat('e', 20), Repeat('f', 20)},
         {147, 140, 140, 140, 140, 140},
         TWrapEnd::Paged},
        // A break at the message's last byte: the empty rest is a line of its own.
        {"space last",
         Repeat('a', 22) + " ",
         {"\x95" + Repeat('a', 22), ""},
         {161, 0},
         TWrapEnd::Fitted},
        // A space width of -20: the line is cut at spaces from the right until
        // it fits, so it ends before the last space (125 wide) although the
        // part before the first one is too wide (175); drawn clipped at 167.
        {"negative space",
         Repeat('a', 24) + "   b " + Repeat('c', 30),
         {"\x95" + Repeat('a', 22), Repeat('c', 23)},
         {161, 161},
         TWrapEnd::Clipped,
         [](TAafFont &f) { f.SpaceWidth = 65516; }},
    };
    const TGameBox &monitor = *FindGameBox("monitor");
    TWrapResult result;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> codes = Codes(c.text);
        auto font = FontA();
        if (c.change)
            c.change(*font);
        FitBox(GameMetrics(*font), monitor, TGame::Fallout2, codes.data(), codes.size(), result);
        EXPECT_EQ(Texts(result), c.lines);
        EXPECT_EQ(Widths(result), c.widths);
        EXPECT_EQ(result.End, c.end);
        EXPECT_EQ(result.BoxLines, 5);
    }
    // E16: the stored line is the whole word, drawn clipped at 167.
    const std::vector<uint8_t> e16 = Codes("You see: " + Long + " thing here.");
    FitBox(MetricsA(), monitor, TGame::Fallout2, e16.data(), e16.size(), result);
    EXPECT_EQ(result.Lines[1].Stored, Long.size());
    // A line as wide as the limit does not fit (strictly narrower): the bullet
    // and "aaa bbb" are 54, the limit is the width less the five visible lines.
    const std::vector<uint8_t> edge = Codes(std::string("\x95") + "aaa bbb");
    WrapMonitor(MetricsA(), edge.data(), edge.size(), 59, true, result);
    EXPECT_EQ(Texts(result), (std::vector<std::string>{std::string("\x95") + "aaa", "bbb"}));
    WrapMonitor(MetricsA(), edge.data(), edge.size(), 60, true, result);
    EXPECT_EQ(Texts(result), std::vector<std::string>{std::string("\x95") + "aaa bbb"});
    // Each visible line one pixel further right.
    EXPECT_EQ(result.Lines[0].X, 0);
}

// E18: the inventory, 152 wide, at x 0, in 17 slots.
TEST(GameText, InventoryWorkedExamples)
{
    const struct
    {
        std::string text;
        std::vector<std::string> lines;
        TWrapEnd end;
    } cases[] = {
        {"It is a heavy leather jacket with many pockets.",
         {"It is a heavy leather", "jacket with many", "pockets."},
         TWrapEnd::Fitted},
        {"A " + Long + " thing", {"A"}, TWrapEnd::WordTooLong},
        {Long, {"Supercalifragilistice"}, TWrapEnd::Clipped},
        {Repeat('a', 20) + " " + Long,
         {Repeat('a', 20), "Supercalifragilistice"},
         TWrapEnd::Clipped},
    };
    TWrapResult result;
    for (const auto &c : cases) {
        const std::vector<uint8_t> codes = Codes(c.text);
        FitBox(MetricsA(), *FindGameBox("inventory"), TGame::Fallout2, codes.data(), codes.size(),
               result);
        EXPECT_EQ(Texts(result), c.lines) << c.text;
        EXPECT_EQ(result.End, c.end) << c.text;
        for (const TWrapLine &line : result.Lines)
            EXPECT_EQ(line.X, 0);
    }
    EXPECT_EQ(Widths(result).back(), 147);
    // 18 lines in 17 slots: the last is cut; from slot 3, 15 are left.
    std::string many;
    for (int i = 0; i < 18; ++i)
        many += Repeat('a', 20) + " ";
    const std::vector<uint8_t> codes = Codes(many);
    FitBox(MetricsA(), *FindGameBox("inventory"), TGame::Fallout2, codes.data(), codes.size(),
           result);
    EXPECT_EQ(result.End, TWrapEnd::Cut);
    EXPECT_EQ(result.Lines.size(), 17u);
    EXPECT_EQ(result.Needed, 18);
    EXPECT_EQ(result.Lines.back().Y, 16 * 12);
    WrapInventory(MetricsA(), codes.data(), codes.size(), 152, 3, result);
    EXPECT_EQ(result.Lines.size(), 15u);
    // A word too wide after a full box: the inventory counts the slot first
    // and is cut there; with a slot left, the word ends everything.
    const struct
    {
        int lines;
        TWrapEnd end;
        std::size_t drawn;
        int needed;
    } afterFull[] = {
        {17, TWrapEnd::Cut, 17, 18},
        {16, TWrapEnd::WordTooLong, 16, 16},
    };
    for (const auto &c : afterFull) {
        std::string text;
        for (int i = 0; i < c.lines; ++i)
            text += Repeat('a', 20) + " ";
        const std::vector<uint8_t> full = Codes(text + Long + " end");
        FitBox(MetricsA(), *FindGameBox("inventory"), TGame::Fallout2, full.data(), full.size(),
               result);
        EXPECT_EQ(result.End, c.end) << c.lines;
        EXPECT_EQ(result.Lines.size(), c.drawn) << c.lines;
        EXPECT_EQ(result.Needed, c.needed) << c.lines;
        FitWidth(MetricsA(), TWrapRule::Inventory, 152, 17, full.data(), full.size(), result);
        EXPECT_EQ(result.End, c.end) << c.lines;
    }
}

// E19: floating text, each line centred without its trailing space.
TEST(GameText, FloatingTextCentred)
{
    const std::vector<uint8_t> codes = Codes("Get out of my way, you dirty stinking mutant!");
    TWrapResult result;
    FitBox(MetricsA(), *FindGameBox("float"), TGame::Fallout2, codes.data(), codes.size(), result);
    EXPECT_EQ(Texts(result),
              (std::vector<std::string>{"Get out of my way, you dirty", "stinking mutant!"}));
    EXPECT_EQ(Widths(result), (std::vector<int64_t>{184, 110}));
    EXPECT_EQ(result.BoxWidth, 184);
    EXPECT_EQ(result.Lines[0].X, 0);
    EXPECT_EQ(result.Lines[1].X, 37);
    EXPECT_EQ(result.Lines[1].Y, 13);
    EXPECT_EQ(result.End, TWrapEnd::Fitted);
}

// The boxes as the game lays a text out in them: the lines drawn, where each
// starts, how the box ended, and the lines needed against the box's.
TEST(GameText, BoxWorkedExamples)
{
    const std::string mutant = "Get out of my way, you dirty stinking mutant!";
    const auto lineHeight20 = [](TAafFont &f) { f.MaxHeight = 18; }; // with the line gap of 2
    const std::string word10 = Repeat('a', 10);
    const std::string line4 = word10 + " " + word10 + " " + word10 + " " + word10;
    std::string entry; // 819 bytes: 74 words of ten letters and "bbbbb", 19 lines in the review
    for (int i = 0; i < 74; ++i)
        entry += word10 + " ";
    entry += "bbbbb";
    const struct
    {
        const char *name;
        const char *box;
        std::string text;
        std::vector<std::string> lines;
        std::vector<int64_t> xs;
        TWrapEnd end;
        int needed, boxLines, pages;
        std::function<void(TAafFont &)> change = {}; // of font A
    } cases[] = {
        {"E19",
         "float",
         mutant,
         {"Get out of my way, you dirty", "stinking mutant!"},
         {0, 37},
         TWrapEnd::Fitted,
         2,
         0,
         1},
        // A wrapped text's last line keeps its trailing space in its measure
        // (the byte tested is the text's end), so it is centred further left.
        {"float, wrapped, trailing space",
         "float",
         mutant + " ",
         {"Get out of my way, you dirty", "stinking mutant! "},
         {0, 34},
         TWrapEnd::Fitted,
         2,
         0,
         1},
        // A text narrower than the width as a whole loses it.
        {"float, one line, trailing space",
         "float",
         "mutant! ",
         {"mutant!"},
         {0},
         TWrapEnd::Fitted,
         1,
         0,
         1},
        {"endgame, wrapped, trailing space",
         "endgame",
         Repeat('a', 70) + " " + Repeat('b', 10) + " ",
         {Repeat('a', 70), Repeat('b', 10) + " "},
         {25, 232},
         TWrapEnd::Fitted,
         2,
         39,
         1},
        // A line height of 20: the entry's text starts at 76 + 20 + 2 and a
        // line needs its top at 398 or above: 16 of its 19 lines are drawn.
        {"review, cut",
         "review",
         entry,
         std::vector<std::string>(16, line4),
         {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         TWrapEnd::Cut,
         19,
         16,
         1,
         lineHeight20},
        {"review, fits", "review", "aaa bbb", {"aaa bbb"}, {10}, TWrapEnd::Fitted, 1, 27, 1},
        // A full page, then a word too long: the reply ends there, no second page.
        {"reply, word too long after a full page",
         "reply",
         Repeat('a', 50) + " b " + Repeat('c', 50) + " d " + Repeat('e', 50) + " f " +
             Repeat('g', 50) + " h " + Repeat('z', 60) + " end",
         {Repeat('a', 50) + " b", Repeat('c', 50) + " d", Repeat('e', 50) + " f",
          Repeat('g', 50) + " h"},
         {10, 0, 0, 0},
         TWrapEnd::WordTooLong,
         4,
         4,
         1},
        // A colon as the text's first byte stops the colons' replacement.
        {"death, colon first", "death", ":ab: cd", {":ab: cd"}, {0}, TWrapEnd::Fitted, 1, 39, 1},
        {"death, colon later", "death", "ab: cd:e", {"a   c  e"}, {0}, TWrapEnd::Fitted, 1, 39, 1},
    };
    TWrapResult result;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto font = FontA();
        if (c.change)
            c.change(*font);
        const std::vector<uint8_t> codes = Codes(c.text);
        FitBox(GameMetrics(*font), *FindGameBox(c.box), TGame::Fallout2, codes.data(), codes.size(),
               result);
        EXPECT_EQ(Texts(result), c.lines);
        std::vector<int64_t> xs;
        for (const TWrapLine &line : result.Lines)
            xs.push_back(line.X);
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(result.End, c.end);
        EXPECT_EQ(result.Needed, c.needed);
        EXPECT_EQ(result.BoxLines, c.boxLines);
        EXPECT_EQ(result.Pages, c.pages);
    }
}

// E20: the script window's routine, which leaves the last gap out and can loop for ever.
// The lines a dialog box is said to show are the lines it lays out, at every
// line height: the reply's first page, the first option (as Fallout 1 cuts
// it) and a review entry stop at the box's lines.
TEST(GameText, DialogBoxesLayOutTheLinesTheyShow)
{
    std::string words; // one word a line in every dialog box
    for (int i = 0; i < 100; ++i)
        words += Repeat('w', 40) + " ";
    const std::vector<uint8_t> codes = Codes(words);
    for (const char *name : {"reply", "option", "review"}) {
        const TGameBox &box = *FindGameBox(name);
        for (int lineHeight = 6; lineHeight <= 60; ++lineHeight) {
            SCOPED_TRACE(std::string(name) + ", line height " + std::to_string(lineHeight));
            auto font = FontA();
            font->MaxHeight = lineHeight - font->VGap;
            const TGameMetrics metrics = GameMetrics(*font);
            TWrapResult result;
            FitBox(metrics, box, TGame::Fallout1, codes.data(), codes.size(), result);
            int shown = 0;
            for (const TWrapLine &line : result.Lines)
                shown += line.Page == 0 ? 1 : 0;
            EXPECT_EQ(BoxLines(box, metrics), result.BoxLines);
            EXPECT_EQ(shown, result.BoxLines);
            if (result.BoxLines > 0) // the text is longer than the box
                EXPECT_GT(result.Needed, result.BoxLines);
        }
    }
}

TEST(GameText, ScriptWindowWorkedExamples)
{
    const struct
    {
        int64_t width;
        std::string text;
        std::vector<std::string> lines;
        TWrapEnd end;
        std::function<void(TAafFont &)> change = {}; // of font A
    } cases[] = {
        {56, "aa  bb cc", {"aa  bb cc"}, TWrapEnd::Fitted},
        {55, "aa  bb cc", {"aa  bb", "cc"}, TWrapEnd::Fitted},
        {25, "aaa bbb", {}, TWrapEnd::Hangs},
        {24, "aaa bbb", {}, TWrapEnd::Hangs},
        {100, "aaa\nbbb", {}, TWrapEnd::Hangs},
        {40, "aaaaaaaaaaaa", {}, TWrapEnd::Hangs},
        // "aaa  b" fits (37), the next "b" does not: the break is the space
        // nearest the overflow, and the space before it stays on the line.
        {40, "aaa  bbb cc", {"aaa ", "bbb cc"}, TWrapEnd::Fitted},
        // A gap of 3 and an "i" 2 wide: "a a i" fits (34), "a a ia" does
        // not; stepping back over "a", "i" and the space keeps their gaps
        // (37, 35, 31): the walk goes back past the second space, and the line
        // breaks at the first.
        {34,
         "a a ia",
         {"a", "a ia"},
         TWrapEnd::Fitted,
         [](TAafFont &f) {
             f.HGap = 3;
             f.Widths[uint8_t('i')] = 2;
         }},
        // "." has no width, narrower than the gap: stepping back over the dots
        // leaves the total above the width until the space is passed, and no
        // space is left before it: the game loops for ever.
        {20, "aa ...", {}, TWrapEnd::Hangs, [](TAafFont &f) { f.Widths[uint8_t('.')] = 0; }},
    };
    TWrapResult result;
    for (const auto &c : cases) {
        const std::vector<uint8_t> codes = Codes(c.text);
        auto font = FontA();
        if (c.change)
            c.change(*font);
        WrapScript(GameMetrics(*font), codes.data(), codes.size(), c.width, result);
        EXPECT_EQ(Texts(result), c.lines) << c.width << " " << c.text;
        EXPECT_EQ(result.End, c.end) << c.width << " " << c.text;
    }
}

// The general routine's boxes: their widths, line steps and limits.
TEST(GameText, GeneralBoxes)
{
    TWrapResult result;
    // Load/save shows only the first line.
    const std::vector<uint8_t> city = Codes("Vault City, the Courtyard of the Vault");
    FitBox(MetricsA(), *FindGameBox("loadsave"), TGame::Fallout2, city.data(), city.size(), result);
    EXPECT_EQ(result.End, TWrapEnd::Cut);
    EXPECT_EQ(Texts(result), std::vector<std::string>{"Vault City, the "});
    EXPECT_EQ(result.Needed, 2);
    // The death screen: colons and the byte before them become spaces, line
    // feeds too, and a break after a hyphen moves back to the space before the word.
    const std::vector<uint8_t> death = Codes(Repeat('a', 70) + " well-known\nend: x");
    FitBox(MetricsA(), *FindGameBox("death"), TGame::Fallout2, death.data(), death.size(), result);
    EXPECT_EQ(Texts(result), (std::vector<std::string>{Repeat('a', 70), "well-known en   x"}));
    // End-game subtitles: centred in 540 without the trailing space.
    const std::vector<uint8_t> end = Codes(Repeat('a', 70) + " " + Repeat('b', 10));
    FitBox(MetricsA(), *FindGameBox("endgame"), TGame::Fallout2, end.data(), end.size(), result);
    EXPECT_EQ(Widths(result), (std::vector<int64_t>{490, 70}));
    EXPECT_EQ(result.Lines[0].X, 25);
    EXPECT_EQ(result.Lines[1].X, 235);
    // Quests take two rows a line.
    const std::vector<uint8_t> quest = Codes(Repeat('a', 40) + " " + Repeat('b', 40));
    FitBox(MetricsA(), *FindGameBox("quest"), TGame::Fallout2, quest.data(), quest.size(), result);
    EXPECT_EQ(result.Lines.size(), 2u);
    EXPECT_EQ(result.Lines[1].Y, 24);
    EXPECT_EQ(result.BoxLines, 17);
    // Every name in the table, and nothing else.
    std::vector<std::string> names;
    for (const TGameBox &box : GameBoxes())
        names.push_back(box.Name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"reply", "option", "review", "monitor", "inventory",
                                        "float", "quest", "card", "loadsave", "endgame", "death"}));
    EXPECT_EQ(FindGameBox("dialog"), nullptr);
}

TEST(GameText, FreeWidthWithLines)
{
    TWrapResult result;
    const std::vector<uint8_t> codes = Codes("aaa bbb ccc ddd");
    FitWidth(MetricsA(), TWrapRule::General, 30, 2, codes.data(), codes.size(), result);
    EXPECT_EQ(result.End, TWrapEnd::Cut);
    EXPECT_EQ(Texts(result), (std::vector<std::string>{"aaa ", "bbb "}));
    EXPECT_EQ(result.Needed, 4);
    FitWidth(MetricsA(), TWrapRule::Dialog, 30, 0, codes.data(), codes.size(), result);
    EXPECT_EQ(result.End, TWrapEnd::Fitted);
    EXPECT_EQ(Texts(result), (std::vector<std::string>{"aaa", "bbb", "ccc", "ddd"}));
    EXPECT_EQ(result.Lines[0].X, 0); // no indent without a box
}

// The dialog routine searches the widths when they only grow and walks them
// otherwise: both give the same lines. With a negative gap the widths shrink,
// and the walk stops at the first space that fails, as the game's loop does.
TEST(GameText, DialogSearchAndWalkAgree)
{
    TGameMetrics walking = MetricsA();
    walking.Growing = false;
    const std::string texts[] = {"aaa bbb ccc",
                                 "aaaa  bbbb",
                                 "ab abcdefghijklmnop cd",
                                 "well-known fact",
                                 Repeat('a', 20) + " " + Repeat('b', 3) + "   " + Repeat('c', 9) +
                                     " d e f g h",
                                 "a b c d e f g h i j k l m n o p q r s t u v w x y z"};
    TWrapResult searched, walked;
    for (const std::string &text : texts)
        for (const int64_t width : {14, 21, 35, 49, 56, 70}) {
            const std::vector<uint8_t> codes = Codes(text);
            WrapDialog(MetricsA(), codes.data(), codes.size(), width, {}, searched);
            WrapDialog(walking, codes.data(), codes.size(), width, {}, walked);
            EXPECT_EQ(Texts(searched), Texts(walked)) << text << " " << width;
            EXPECT_EQ(searched.End, walked.End) << text << " " << width;
        }
    // A gap of -1 (65535 as stored): letters advance 5, a space 3, and code 0,
    // with no width, -1.
    auto narrow = FontA();
    narrow->HGap = 65535;
    narrow->Widths[0] = 0;
    const TGameMetrics m = GameMetrics(*narrow);
    EXPECT_FALSE(m.Growing);
    EXPECT_EQ(m.Advance[uint8_t('a')], 5);
    const std::vector<uint8_t> codes = Codes("aaa bbb ccc ddd");
    TWrapResult result;
    WrapDialog(m, codes.data(), codes.size(), 40, {}, result);
    EXPECT_EQ(Texts(result), (std::vector<std::string>{"aaa bbb", "ccc ddd"}));
}
