#pragma once

#include "font/model/AafFont.h"
#include "font/text/TextLayout.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// How the game measures, wraps and fits interface text: its four wrapping
// routines, and the boxes of its screens, each with its routine, width, lines
// and what happens to a text that does not fit. Everything is measured as the
// game measures: a code's advance is its width (the space width for code 32)
// plus the gap, and a text's width is the sum of its advances, the gap after
// the last code included.

enum class TGame { Fallout1 = 1, Fallout2 = 2 };

// The measures the game's text routines take from a font.
struct TGameMetrics
{
    int64_t Advance[256]; // how far the pen moves after each code
    int64_t LineHeight;   // the font height plus the line gap
    // The monospace cell: the font height plus the gap when the space has a
    // width, else the font height plus the line gap. The general routine
    // refuses a width narrower than this.
    int64_t CellWidth;
    int64_t Gap; // the gap after each code, part of its advance
    // Whether no advance is negative, so that a text's width only grows with
    // its length (and a routine may search its widths instead of walking them).
    bool Growing;
};
TGameMetrics GameMetrics(const TAafFont &font);

enum class TWrapRule {
    General,   // floating text, cards, quests, load/save, end game, death screen
    Dialog,    // the dialog reply, options and review
    Inventory, // the inventory's item description
    Monitor,   // the message window (display monitor)
};

// How a routine or a box ended with a text.
enum class TWrapEnd {
    Fitted,      // every line is drawn
    Paged,       // more than one page (reply), more lines than the monitor shows (it scrolls)
    Cut,         // the lines past the box's last are not drawn (or are drawn over its last row)
    Clipped,     // a last word wider than the box is drawn cut at the box's edge
    Dropped,     // the rest of the message is thrown away after a word wider than the box
    LeftOut,     // the dialog option is not shown at all, nor its button
    WordTooLong, // nothing is drawn from a word wider than the box on
    Failed,      // the general routine refuses the text: nothing is drawn
    Hangs,       // the script window's routine never finishes with the text
};

// A short name for reports: "fitted", "paged", "cut", "clipped", "dropped",
// "left out", "word too long", "failed", "hangs".
const char *WrapEndName(TWrapEnd end);

struct TWrapLine
{
    uint32_t Start = 0;  // the line's first code in TWrapResult::Codes
    uint32_t Length = 0; // how many codes are drawn, after any clip
    uint32_t Stored = 0; // the line's codes before the clip (the monitor keeps them all)
    int64_t Width = 0;   // of the drawn codes
    // Where the line is drawn in its box; the top of each page's first line is 0.
    int64_t X = 0, Y = 0;
    int32_t Page = 0;
};

// A text as a routine or a box lays it out. Reusing one result for many texts
// reuses its buffers.
struct TWrapResult
{
    // The text as it is wrapped: with the box's prefix (the bullet), cut to the
    // game's buffer and changed as the box changes it (the death screen).
    std::vector<uint8_t> Codes;
    std::vector<TWrapLine> Lines; // the lines the game draws, page after page
    // The lines of a text the game leaves out (LeftOut), where they would
    // have been drawn; empty otherwise.
    std::vector<TWrapLine> OmittedLines;
    TWrapEnd End = TWrapEnd::Fitted;
    int Pages = 1;          // pages of a paged box, a blank last page included
    int BoxLines = 0;       // how many lines the box shows (a page's); 0 when it has no limit
    int Needed = 0;         // how many lines the text takes with no limit (every page's)
    bool Truncated = false; // the text was longer than the game's buffer and was cut
    int64_t BoxWidth = 0;   // the box's width, for an outline
    int64_t LineStep = 0;   // from one line to the next
    // Whether a routine stopped early, and where (a code in Codes) the next
    // page starts; 0 when the text is done.
    std::size_t Resume = 0;
    std::vector<int64_t> Sums;       // scratch: the widths of the text's prefixes
    std::vector<std::size_t> Spaces; // scratch: where the spaces are
    std::vector<int64_t> Minima;     // scratch: the least prefix width at a space from each on
    bool Growing = true;             // scratch: the metrics' Growing
};

// The general routine: a text narrower than the width as a whole is one line
// (even when a part of it is wider, with negative advances); otherwise it
// breaks after the last space, tab, line feed (any C white space) or hyphen
// that fits, or in the middle of a word with no such byte; the width includes
// the break's byte, which stays at the line's end. Each line is drawn clipped
// at the width. Fitted, or Failed (width below the monospace cell, more than
// 63 lines).
void WrapGeneral(const TGameMetrics &metrics, const uint8_t *codes, std::size_t count,
                 int64_t width, TWrapResult &result);

// Where the dialog routine draws: lines from `Start` (an index into the text)
// while a line's top stays at or above Bottom - line height; the line that
// starts the text is drawn at FirstX, every other at 0.
struct TDialogRoom
{
    int64_t Top = 0;
    int64_t Bottom = INT64_MAX / 4;
    int64_t FirstX = 0;
    std::size_t Start = 0;
};
// The dialog routine: only spaces break, one space is used up at each break,
// a line that is not the last must be narrower than the width and the last
// may equal it; each line is drawn clipped at the width. A first word wider
// than the width stops everything (WordTooLong), even when no room is left
// for it; a single last word is drawn clipped (Clipped, Resume past the end);
// Cut with Resume at the first line that had no room.
void WrapDialog(const TGameMetrics &metrics, const uint8_t *codes, std::size_t count, int64_t width,
                const TDialogRoom &room, TWrapResult &result);

// The inventory routine: the dialog routine's breaks at x 0, in line slots
// `firstSlot`..17; Cut when the slots run out, even when a word wider than the
// width comes next (the slot is counted before the word is looked at).
void WrapInventory(const TGameMetrics &metrics, const uint8_t *codes, std::size_t count,
                   int64_t width, int firstSlot, TWrapResult &result);

// The message window's routine for a box `width` wide (167 in the game): the
// limit is the width less the visible lines; each line is the longest part
// ending before a space (or the whole rest) that is narrower than the limit,
// the bullet included on the first line; the break space is dropped, and
// when it is the message's last byte the empty rest is one more line. A word
// wider than the limit is kept alone and the rest is thrown away (Dropped).
// With `bullet`, codes[0] is the bullet and starts the first line.
void WrapMonitor(const TGameMetrics &metrics, const uint8_t *codes, std::size_t count,
                 int64_t width, bool bullet, TWrapResult &result);

// The script window's and movie subtitles' routine: a line fits while its
// pixels, without the gap after its last code, stay within the width; on
// overflow it steps back over the overflowing code and over more codes while
// the total, which keeps the gaps of the codes stepped over, is still too
// wide, then ends the line before the last space before that point (the
// spaces before it stay on the line) and skips the spaces after it. Hangs when
// no such space is found (a code narrower than the gap can make the walk reach
// the line's start), or at a line feed, as the game's routine loops for ever
// there.
void WrapScript(const TGameMetrics &metrics, const uint8_t *codes, std::size_t count, int64_t width,
                TWrapResult &result);

// A dialog option drawn from `top` of the options' box (5 for the first): in
// Fallout 2 it is left out unless its estimated lines (its width over the
// box's, rounded up) fit; in Fallout 1 the lines that have no room are cut.
// The lines' Y are from `top`.
void FitOption(const TGameMetrics &metrics, TGame game, const uint8_t *codes, std::size_t count,
               int64_t top, TWrapResult &result);

enum class TGameBoxId {
    Reply,
    Option,
    Review,
    Monitor,
    Inventory,
    Float,
    Quest,
    Card,
    LoadSave,
    EndGame,
    Death
};

// A named box of the game's screens.
struct TGameBox
{
    TGameBoxId Id;
    const char *Name;
    TWrapRule Rule;
    int64_t Width;      // the width the routine gets
    const char *Prefix; // the codes the game puts in front of the text
    const char *What;   // the screen, for help texts
    // Where the dialog routine draws the reply, an option or a review entry
    // (not used for the other boxes): its top starts RoomTopLines lines below
    // Room.Top.
    TDialogRoom Room = {};
    int64_t RoomTopLines = 0;
};

// The boxes: reply, option, review, monitor, inventory, float, quest, card,
// loadsave, endgame, death.
std::span<const TGameBox> GameBoxes();
// The box of that name, or nullptr.
const TGameBox *FindGameBox(std::string_view name);

// The lines a box shows (a page's for the reply); 0 when it sets no limit.
int BoxLines(const TGameBox &box, const TGameMetrics &metrics);

// Lays a text out in a box as the game does: its prefix, its buffer's limit,
// its routine and room, its pages, and Fallout 1's or 2's option rule.
void FitBox(const TGameMetrics &metrics, const TGameBox &box, TGame game, const uint8_t *codes,
            std::size_t count, TWrapResult &result);

// Lays a text out `width` wide with the general or the dialog rule (no indent),
// at most `lines` lines (0 no limit): the lines past it are Cut.
void FitWidth(const TGameMetrics &metrics, TWrapRule rule, int64_t width, int lines,
              const uint8_t *codes, std::size_t count, TWrapResult &result);

// One way to lay a text out: a named box, or a width with a rule.
struct TWrapChoice
{
    const TGameBox *Box = nullptr; // nullptr: Width, Rule and Lines
    int64_t Width = 0;
    TWrapRule Rule = TWrapRule::General;
    int Lines = 0; // 0: no limit
    TGame Game = TGame::Fallout2;

    void Fit(const TGameMetrics &metrics, const uint8_t *codes, std::size_t count,
             TWrapResult &result) const
    {
        if (Box)
            FitBox(metrics, *Box, Game, codes, count, result);
        else
            FitWidth(metrics, Rule, Width, Lines, codes, count, result);
    }
};

// How a wrapped text is drawn: the box's outline around each page (one pixel
// outside the box) in OutlineColor, pages one under the other PageGap apart.
struct TWrapStyle
{
    bool Outline = false;
    uint32_t OutlineColor = 0xFF808080u;
    int64_t PageGap = 12;
};

// The top of a page in the picture's layout coordinates: pages are as tall as
// the box's lines (or the lines drawn when the box has no limit).
int64_t WrapPageHeight(const TWrapResult &wrap);

// Draws the wrapped lines as the game draws them, each line with LayOutText at
// its X and Y on its page, into `picture`. Places name the wrapped line
// (Line) and the code within it (Index). Empty when there is nothing to draw,
// TooLarge above MaxPicturePixels.
TLayoutResult LayOutWrapped(const TAafFont &font, const TWrapResult &wrap, const TTextStyle &style,
                            const TWrapStyle &wrapStyle, TTextPicture &picture);
