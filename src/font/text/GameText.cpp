#include "font/text/GameText.h"

#include "font/text/TextLayout.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t NoPosition = std::size_t(-1);
constexpr uint8_t Space = 32;
// The general routine keeps at most this many line starts; a text that needs
// more is refused.
constexpr std::size_t MaxGeneralLines = 63;
// The message window keeps a line in 80 bytes with its terminating zero.
constexpr uint32_t MonitorLineBytes = 79;
// The dialog reply and an option are held in 900 bytes with their zero.
constexpr std::size_t DialogTextBytes = 899;
// No limit on the lines a routine may draw.
constexpr int64_t Unlimited = INT64_MAX / 4;

// Floor division, for centring with negative widths.
int64_t FloorHalf(int64_t value)
{
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// How many lines the dialog routine's room check lets through from `top`: a
// line is drawn while its top is at or above bottom - step.
int64_t RoomLines(int64_t top, int64_t bottom, int64_t step)
{
    if (step <= 0)
        return Unlimited; // the top never moves down: the room never runs out
    const int64_t last = bottom - step;
    return last < top ? 0 : (last - top) / step + 1;
}

// The text's codes (after `prefix`, at most `limit` bytes in all when limit
// is not 0) into result.Codes, and the widths of its prefixes into result.Sums.
void SetText(const TGameMetrics &metrics, std::string_view prefix, const uint8_t *codes,
             std::size_t count, std::size_t limit, TWrapResult &result)
{
    result.Codes.assign(prefix.begin(), prefix.end());
    std::size_t take = count;
    result.Truncated = false;
    if (limit != 0 && prefix.size() + count > limit) {
        take = limit > prefix.size() ? limit - prefix.size() : 0;
        result.Truncated = true;
    }
    result.Codes.insert(result.Codes.end(), codes, codes + take);
    result.Lines.clear();
    result.OmittedLines.clear();
    result.End = TWrapEnd::Fitted;
    result.Pages = 1;
    result.BoxLines = 0;
    result.Needed = 0;
    result.BoxWidth = 0;
    result.LineStep = metrics.LineHeight;
    result.Resume = 0;
}

void ComputeSums(const TGameMetrics &metrics, TWrapResult &result)
{
    result.Growing = metrics.Growing;
    const std::size_t n = result.Codes.size();
    result.Sums.resize(n + 1);
    int64_t sum = 0;
    result.Sums[0] = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += metrics.Advance[result.Codes[i]];
        result.Sums[i + 1] = sum;
    }
}

// How many codes from `from` are drawn when the line is clipped `limit`
// pixels from its start: drawing stops at the first code whose advance would
// end past the limit.
std::size_t ClipLength(const TWrapResult &text, std::size_t from, std::size_t to, int64_t limit)
{
    const int64_t *sums = text.Sums.data();
    if (text.Growing) {
        // Widths only grow: the codes drawn are those up to the first whose
        // end passes the limit.
        if (sums[to] - sums[from] <= limit)
            return to - from;
        return std::size_t(std::upper_bound(sums + from + 1, sums + to + 1, sums[from] + limit) -
                           (sums + from + 1));
    }
    std::size_t k = from;
    while (k < to && sums[k + 1] - sums[from] <= limit)
        ++k;
    return k - from;
}

void AddLine(TWrapResult &text, std::size_t start, std::size_t length, std::size_t stored,
             int64_t x, int64_t y, int page)
{
    TWrapLine line;
    line.Start = uint32_t(start);
    line.Length = uint32_t(length);
    line.Stored = uint32_t(stored);
    line.Width = text.Sums[start + length] - text.Sums[start];
    line.X = x;
    line.Y = y;
    line.Page = page;
    text.Lines.push_back(line);
}

// The dialog routine over text.Codes from `start`, drawing at most `maxLines`
// lines, `step` apart, on `page`; sets text.Resume and returns how it ended.
// Each line is drawn clipped at the box's width from its own start. The
// dialog tests a first word wider than the box before the room; the
// inventory (`roomFirst`) counts the line against its slots first.
TWrapEnd DialogPass(TWrapResult &text, int64_t maxW, std::size_t start, int64_t maxLines,
                    int64_t firstX, int64_t step, int page, bool roomFirst = false)
{
    const uint8_t *c = text.Codes.data();
    const int64_t *sums = text.Sums.data();
    const std::size_t n = text.Codes.size();
    const auto width = [sums](std::size_t a, std::size_t b) { return sums[b] - sums[a]; };
    int64_t drawn = 0;
    std::size_t pos = start;
    // Whether a line has room; when not, the next page starts with it.
    const auto room = [&] {
        if (drawn < maxLines)
            return true;
        text.Resume = pos;
        return false;
    };
    const auto add = [&](std::size_t end) {
        // Only the line that starts the text is indented.
        AddLine(text, pos, ClipLength(text, pos, end, maxW), end - pos, pos == 0 ? firstX : 0,
                drawn * step, page);
        ++drawn;
    };
    while (pos < n) {
        if (width(pos, n) <= maxW) { // the last line, which may be as wide as the box
            if (!room())
                return TWrapEnd::Cut;
            add(n);
            text.Resume = 0;
            return TWrapEnd::Fitted;
        }
        // The first word runs to the first space after the line's first code,
        // which belongs to it whatever it is.
        const void *found = pos + 1 < n ? std::memchr(c + pos + 1, Space, n - pos - 1) : nullptr;
        const std::size_t first = found ? std::size_t(static_cast<const uint8_t *>(found) - c) : n;
        if (first == n) { // a single word: drawn clipped if it has room, and the routine stops
            if (!room())
                return TWrapEnd::Cut;
            add(n);
            text.Resume = n; // past the end: the reply gets one more, blank page
            return TWrapEnd::Clipped;
        }
        // Further spaces end the line while the text before them is narrower
        // than the box; the first that fails ends the search.
        std::size_t end = first;
        if (text.Growing) {
            // Widths only grow: the spaces accepted are those before the
            // first code at which the text reaches the box's width.
            const std::size_t reach =
                std::size_t(std::lower_bound(sums + first + 1, sums + n, sums[pos] + maxW) - sums);
            for (std::size_t q = reach; q-- > first + 1;)
                if (c[q] == Space) {
                    end = q;
                    break;
                }
        } else {
            for (std::size_t q = first + 1; q < n; ++q) {
                if (c[q] != Space)
                    continue;
                if (width(pos, q) >= maxW)
                    break;
                end = q;
            }
        }
        // A first word wider than the box ends everything, even when the box
        // has no room left for it (the text then looks complete); in the
        // inventory a box with no slot left is cut before the word is looked at.
        if (roomFirst && !room())
            return TWrapEnd::Cut;
        if (end == first && width(pos, first) > maxW) {
            text.Resume = 0;
            return TWrapEnd::WordTooLong;
        }
        if (!room())
            return TWrapEnd::Cut;
        add(end);
        pos = end + 1; // exactly one space is used up
    }
    text.Resume = 0;
    return TWrapEnd::Fitted;
}

// The dialog routine with a room of `maxLines` lines; when it runs out, the
// rest is wrapped too, only to count the lines the text would need.
void DialogWithLimit(TWrapResult &text, int64_t maxW, int64_t maxLines, int64_t firstX,
                     int64_t step, bool roomFirst = false)
{
    text.End = DialogPass(text, maxW, 0, maxLines, firstX, step, 0, roomFirst);
    if (text.End == TWrapEnd::Cut) {
        const std::size_t kept = text.Lines.size(), resume = text.Resume;
        const TWrapEnd rest = DialogPass(text, maxW, resume, Unlimited, firstX, step, 0, roomFirst);
        // Cut just before a word too long: that word would have taken a line.
        const bool wordNext = rest == TWrapEnd::WordTooLong && text.Lines.size() == kept;
        text.Needed = int(text.Lines.size()) + (wordNext ? 1 : 0);
        text.Lines.resize(kept);
        text.Resume = resume;
    } else {
        text.Needed = int(text.Lines.size());
    }
}

bool IsGeneralBreak(uint8_t b)
{
    return b == '-' || b == Space || (b >= 9 && b <= 13);
}

// How the general routine ended with a text.
enum class TGeneralEnd {
    Refused, // nothing is drawn
    Whole,   // narrower than the width as a whole: one line, ending at the text's end
    Wrapped, // the main loop's lines; the last ends one past the text's end
};

// The general routine over text.Codes: the lines at x 0, `step` apart, each
// drawn clipped at `limit` from its own start.
TGeneralEnd GeneralPass(const TGameMetrics &metrics, TWrapResult &text, int64_t limit, int64_t step)
{
    if (metrics.CellWidth > limit)
        return TGeneralEnd::Refused;
    const uint8_t *c = text.Codes.data();
    const std::size_t n = text.Codes.size();
    const auto add = [&](std::size_t pos, std::size_t next) {
        AddLine(text, pos, ClipLength(text, pos, next, limit), next - pos, 0,
                int64_t(text.Lines.size()) * step, 0);
    };
    // The whole text is looked at first: narrower than the width, it is one
    // line, even when a part of it is wider (advances may be negative).
    if (text.Sums.back() < limit) {
        add(0, n);
        return TGeneralEnd::Whole;
    }
    std::size_t pos = 0;
    while (pos < n) {
        int64_t sum = 0;
        std::size_t candidate = NoPosition, i = pos;
        for (; i < n; ++i) {
            sum += metrics.Advance[c[i]];
            if (sum > limit)
                break;
            if (IsGeneralBreak(c[i]))
                candidate = i;
        }
        std::size_t next;
        if (i == n)
            next = n;
        else if (candidate != NoPosition)
            next = candidate + 1; // the space or hyphen stays at the line's end
        else if (i > pos)
            next = i; // a word wider than the limit is cut where it overflows
        else
            return TGeneralEnd::Refused; // one code wider than the limit: the same empty line
                                         // until the table is full
        add(pos, next);
        if (text.Lines.size() > MaxGeneralLines)
            return TGeneralEnd::Refused;
        pos = next;
    }
    return TGeneralEnd::Wrapped;
}

// The general routine as a box calls it; Failed clears the lines.
TGeneralEnd GeneralWithLimit(const TGameMetrics &metrics, TWrapResult &text, int64_t limit,
                             int64_t step)
{
    const TGeneralEnd end = GeneralPass(metrics, text, limit, step);
    if (end == TGeneralEnd::Refused) {
        text.Lines.clear();
        text.End = TWrapEnd::Failed;
    }
    text.Needed = int(text.Lines.size());
    return end;
}

// The message window's lines over text.Codes, in pages of the visible lines.
void MonitorPass(const TGameMetrics &metrics, TWrapResult &text, int64_t boxWidth)
{
    const int64_t h = metrics.LineHeight;
    const int64_t visible = h > 0 ? 60 / h : 0;
    const int64_t limit = boxWidth - visible;
    const uint8_t *c = text.Codes.data();
    const int64_t *sums = text.Sums.data();
    const std::size_t n = text.Codes.size();
    const auto width = [sums](std::size_t a, std::size_t b) { return sums[b] - sums[a]; };
    const auto add = [&](std::size_t from, std::size_t stored) {
        const std::size_t kept = std::min<std::size_t>(stored, MonitorLineBytes);
        const std::size_t drawn = ClipLength(text, from, from + kept, boxWidth);
        const int64_t index = int64_t(text.Lines.size());
        const int64_t row = visible > 0 ? index % visible : index;
        // Each visible line is drawn one pixel further right than the one above.
        AddLine(text, from, drawn, stored, row, row * h, visible > 0 ? int(index / visible) : 0);
    };
    text.End = TWrapEnd::Fitted;
    // The game cuts a line at its last space until what is left fits: the
    // line ends before the last space q from its start with
    // sums[q] < sums[start] + limit. Found as the last space whose prefix
    // width is below a bound by the minima of those widths over the spaces from
    // each one on, which never decrease.
    std::vector<std::size_t> &spaces = text.Spaces;
    std::vector<int64_t> &minima = text.Minima;
    spaces.clear();
    for (const uint8_t *q = c;
         (q = static_cast<const uint8_t *>(std::memchr(q, Space, std::size_t(c + n - q)))) !=
         nullptr;
         ++q)
        spaces.push_back(std::size_t(q - c));
    minima.resize(spaces.size());
    for (std::size_t j = spaces.size(); j-- > 0;)
        minima[j] =
            j + 1 < spaces.size() ? std::min(sums[spaces[j]], minima[j + 1]) : sums[spaces[j]];
    std::size_t pos = 0;
    while (pos < n) {
        if (width(pos, n) < limit) {
            add(pos, n - pos);
            break;
        }
        std::size_t best = NoPosition;
        const int64_t bound = sums[pos] + limit;
        const std::size_t below =
            std::size_t(std::lower_bound(minima.begin(), minima.end(), bound) - minima.begin());
        if (below > 0 && spaces[below - 1] >= pos)
            best = spaces[below - 1];
        if (best == NoPosition) { // a word wider than the limit is kept, the rest thrown away
            std::size_t end = pos;
            while (end < n && c[end] != Space)
                ++end;
            add(pos, end - pos);
            if (end < n)
                text.End = TWrapEnd::Dropped;
            else if (text.Lines.back().Length < text.Lines.back().Stored)
                text.End = TWrapEnd::Clipped;
            break;
        }
        add(pos, best - pos);
        pos = best + 1; // the break space is dropped
        if (pos == n)   // after a space that ends the message, its empty rest is a line too
            add(pos, 0);
    }
    text.Needed = int(text.Lines.size());
    text.BoxLines = int(visible);
    text.Pages = text.Lines.empty() || visible <= 0 ? 1 : text.Lines.back().Page + 1;
    if (text.End == TWrapEnd::Fitted && visible > 0 && int64_t(text.Lines.size()) > visible)
        text.End = TWrapEnd::Paged;
}

// A line's last code is left out of its measure when it is a space (code 32
// only), and the line is centred in `boxWidth` (or, at 0, in the widest
// line) and clipped at that width. The code looked at is the one before the
// next line's start: for the last line of a text the general routine wrapped
// that is the text's terminating zero, so its trailing space stays; a text
// that was one line as a whole (`whole`) loses it.
void CentreLines(TWrapResult &text, int64_t boxWidth, bool whole)
{
    // How many codes of line i are measured.
    const auto measured = [&](std::size_t i) {
        const TWrapLine &line = text.Lines[i];
        const bool last = i + 1 == text.Lines.size();
        return line.Stored > 0 && (!last || whole) &&
                       text.Codes[line.Start + line.Stored - 1] == Space
                   ? line.Stored - 1
                   : line.Stored;
    };
    const auto widthOf = [&](std::size_t from, std::size_t count) {
        return text.Sums[from + count] - text.Sums[from];
    };
    int64_t widest = 0;
    for (std::size_t i = 0; i < text.Lines.size(); ++i)
        widest = std::max(widest, widthOf(text.Lines[i].Start, measured(i)));
    if (boxWidth == 0)
        boxWidth = widest;
    for (std::size_t i = 0; i < text.Lines.size(); ++i) {
        TWrapLine &line = text.Lines[i];
        const uint32_t count = measured(i);
        line.X = FloorHalf(boxWidth - widthOf(line.Start, count));
        line.Length = uint32_t(ClipLength(text, line.Start, line.Start + count, boxWidth));
        line.Width = widthOf(line.Start, line.Length);
    }
    text.BoxWidth = boxWidth;
}

// The death screen's breaks: after the first line, each moves back to the
// nearest space at or before it, which becomes the line's end; the lines are
// not measured again, and are clipped where the screen clips them.
void MoveBreaksToSpaces(TWrapResult &text, int64_t clip)
{
    const std::size_t n = text.Codes.size();
    std::vector<std::size_t> starts;
    for (const TWrapLine &line : text.Lines)
        starts.push_back(line.Start);
    std::vector<std::pair<std::size_t, std::size_t>> spans; // start, end
    std::size_t start = 0;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        std::size_t end = starts[i], next = starts[i];
        for (std::size_t k = std::min(starts[i], n - 1) + 1; k-- > start;)
            if (text.Codes[k] == Space) {
                end = k;
                next = k + 1;
                break;
            }
        spans.push_back({start, end});
        start = next;
    }
    if (!starts.empty())
        spans.push_back({start, n});
    const int64_t step = text.LineStep;
    text.Lines.clear();
    for (const auto &[from, to] : spans) {
        const std::size_t length = to > from ? to - from : 0;
        AddLine(text, from, ClipLength(text, from, from + length, clip), length, 0,
                int64_t(text.Lines.size()) * step, 0);
    }
}

// Keeps the last `keep` lines (the ones on screen when a block grows upwards
// from the screen's bottom), from the top again.
void KeepLastLines(TWrapResult &text, std::size_t keep)
{
    text.Lines.erase(text.Lines.begin(), text.Lines.end() - std::ptrdiff_t(keep));
    for (std::size_t i = 0; i < text.Lines.size(); ++i)
        text.Lines[i].Y = int64_t(i) * text.LineStep;
}

constexpr TGameBox Boxes[] = {
    {TGameBoxId::Reply, "reply", TWrapRule::Dialog, 369, "", "the dialog's reply, paged",
     TDialogRoom{10, 58, 10}},
    // The options' box: the first option is drawn from its top.
    {TGameBoxId::Option, "option", TWrapRule::Dialog, 383, "\x95 ",
     "a dialog option (the first), after the bullet and a space", TDialogRoom{5, 112, 10}},
    // The first entry's text starts a line and two pixels below the window's
    // first entry, at 76.
    {TGameBoxId::Review, "review", TWrapRule::Dialog, 309, "", "an entry of the dialog review",
     TDialogRoom{76 + 2, 418, 10}, 1},
    {TGameBoxId::Monitor, "monitor", TWrapRule::Monitor, 167, "\x95",
     "the message window, after the bullet"},
    {TGameBoxId::Inventory, "inventory", TWrapRule::Inventory, 152, "",
     "an item's description in the inventory"},
    {TGameBoxId::Float, "float", TWrapRule::General, 200, "", "floating text over a critter"},
    {TGameBoxId::Quest, "quest", TWrapRule::General, 350, "", "a quest in the Pip-Boy"},
    {TGameBoxId::Card, "card", TWrapRule::General, 136, "",
     "a character screen card (with no picture reaching further left)"},
    {TGameBoxId::LoadSave, "loadsave", TWrapRule::General, 164, "",
     "the location of a load/save slot"},
    {TGameBoxId::EndGame, "endgame", TWrapRule::General, 540, "", "an end-game subtitle"},
    {TGameBoxId::Death, "death", TWrapRule::General, 560, "", "the death screen's text"},
};

constexpr const TGameBox &OptionBox = Boxes[1];
static_assert(OptionBox.Id == TGameBoxId::Option);

// How many lines a dialog box's room lets through at line height h.
int64_t BoxRoomLines(const TGameBox &box, int64_t h)
{
    return RoomLines(box.Room.Top + box.RoomTopLines * h, box.Room.Bottom, h);
}

void OptionPass(TWrapResult &text, TGame game, int64_t top, int64_t h)
{
    const int64_t width = OptionBox.Width, bottom = OptionBox.Room.Bottom;
    DialogWithLimit(text, width, RoomLines(top, bottom, h), OptionBox.Room.FirstX, h);
    if (game == TGame::Fallout2) {
        // Drawn only when its estimated lines fit.
        const int64_t textWidth = text.Sums.back();
        const int64_t estimate = textWidth <= 0 ? 0 : (textWidth + width - 1) / width;
        if (!(estimate * h + top + 2 < bottom)) {
            text.OmittedLines.swap(text.Lines);
            text.Lines.clear();
            text.End = TWrapEnd::LeftOut;
        }
    }
}

} // namespace

TGameMetrics GameMetrics(const TAafFont &font)
{
    TGameMetrics metrics{};
    for (int code = 0; code < 256; ++code)
        metrics.Advance[code] = GlyphAdvance(font, uint8_t(code));
    const int64_t height = GameValue(font.MaxHeight);
    metrics.LineHeight = height + GameValue(font.VGap);
    metrics.Gap = GameValue(font.HGap);
    metrics.Growing = std::all_of(std::begin(metrics.Advance), std::end(metrics.Advance),
                                  [](int64_t a) { return a >= 0; });
    metrics.CellWidth =
        height + (GameValue(font.SpaceWidth) > 0 ? GameValue(font.HGap) : GameValue(font.VGap));
    return metrics;
}

const char *WrapEndName(TWrapEnd end)
{
    switch (end) {
    case TWrapEnd::Fitted:
        return "fitted";
    case TWrapEnd::Paged:
        return "paged";
    case TWrapEnd::Cut:
        return "cut";
    case TWrapEnd::Clipped:
        return "clipped";
    case TWrapEnd::Dropped:
        return "dropped";
    case TWrapEnd::LeftOut:
        return "left out";
    case TWrapEnd::WordTooLong:
        return "word too long";
    case TWrapEnd::Failed:
        return "failed";
    case TWrapEnd::Hangs:
        return "hangs";
    }
    return "";
}

void WrapGeneral(const TGameMetrics &metrics, const uint8_t *codes, std::size_t count,
                 int64_t width, TWrapResult &result)
{
    SetText(metrics, {}, codes, count, 0, result);
    ComputeSums(metrics, result);
    result.BoxWidth = width;
    GeneralWithLimit(metrics, result, width, metrics.LineHeight);
}

void WrapDialog(const TGameMetrics &metrics, const uint8_t *codes, std::size_t count, int64_t width,
                const TDialogRoom &room, TWrapResult &result)
{
    SetText(metrics, {}, codes, count, 0, result);
    ComputeSums(metrics, result);
    result.BoxWidth = width;
    const int64_t lines = RoomLines(room.Top, room.Bottom, metrics.LineHeight);
    result.End = DialogPass(result, width, std::min(room.Start, count), lines, room.FirstX,
                            metrics.LineHeight, 0);
    result.Needed = int(result.Lines.size());
    result.BoxLines = lines >= Unlimited ? 0 : int(lines);
}

void WrapInventory(const TGameMetrics &metrics, const uint8_t *codes, std::size_t count,
                   int64_t width, int firstSlot, TWrapResult &result)
{
    SetText(metrics, {}, codes, count, 0, result);
    ComputeSums(metrics, result);
    result.BoxWidth = width;
    result.BoxLines = std::max(0, 17 - std::max(firstSlot, 1) + 1);
    DialogWithLimit(result, width, result.BoxLines, 0, metrics.LineHeight, true);
}

void WrapMonitor(const TGameMetrics &metrics, const uint8_t *codes, std::size_t count,
                 int64_t width, bool bullet, TWrapResult &result)
{
    SetText(metrics, {}, codes, count, 0, result);
    ComputeSums(metrics, result);
    result.BoxWidth = width;
    (void)bullet; // the bullet is the first code: it only counts in the first line's width
    MonitorPass(metrics, result, width);
}

void WrapScript(const TGameMetrics &metrics, const uint8_t *codes, std::size_t count, int64_t width,
                TWrapResult &result)
{
    SetText(metrics, {}, codes, count, 0, result);
    ComputeSums(metrics, result);
    result.BoxWidth = width;
    const uint8_t *c = result.Codes.data();
    const int64_t *sums = result.Sums.data();
    const std::size_t n = count;
    std::size_t pos = 0;
    while (pos < n) {
        std::size_t i = pos;
        for (; i < n; ++i) {
            if (c[i] == '\n') {
                result.End = TWrapEnd::Hangs; // the break it asks for never advances
                break;
            }
            if (sums[i + 1] - sums[pos] - metrics.Gap > width)
                break;
        }
        if (result.End == TWrapEnd::Hangs)
            break;
        if (i == n) {
            AddLine(result, pos, n - pos, n - pos, 0,
                    int64_t(result.Lines.size()) * result.LineStep, 0);
            break;
        }
        // Back over the overflowing code, and further while the total is
        // still too wide; stepping back takes off a code's width but not its
        // gap, so the total keeps a gap for every code up to the overflowing
        // one (a code narrower than the gap can take it back to the line's
        // start).
        int64_t total = sums[i + 1] - sums[pos] - metrics.Gap; // the codes' gaps between them
        std::size_t end = i + 1;
        do {
            --end;
            total -= metrics.Advance[c[end]] - metrics.Gap;
        } while (total > width && end > pos);
        // The last space before where the walk stopped ends the line; the
        // spaces before it in its run stay on the line, those after it are
        // skipped.
        std::size_t space = end;
        while (space > pos && c[space - 1] != Space)
            --space;
        if (space == pos) {
            result.End = TWrapEnd::Hangs;
            break;
        }
        std::size_t next = space;
        while (next < n && c[next] == Space)
            ++next;
        AddLine(result, pos, space - 1 - pos, space - 1 - pos, 0,
                int64_t(result.Lines.size()) * result.LineStep, 0);
        pos = next;
    }
    result.Needed = int(result.Lines.size());
}

void FitOption(const TGameMetrics &metrics, TGame game, const uint8_t *codes, std::size_t count,
               int64_t top, TWrapResult &result)
{
    SetText(metrics, "\x95 ", codes, count, DialogTextBytes, result);
    ComputeSums(metrics, result);
    result.BoxWidth = OptionBox.Width;
    const int64_t lines = RoomLines(top, OptionBox.Room.Bottom, metrics.LineHeight);
    result.BoxLines = lines >= Unlimited ? 0 : int(lines);
    OptionPass(result, game, top, metrics.LineHeight);
    if (result.Truncated && result.End == TWrapEnd::Fitted)
        result.End = TWrapEnd::Cut;
}

std::span<const TGameBox> GameBoxes()
{
    return Boxes;
}

const TGameBox *FindGameBox(std::string_view name)
{
    for (const TGameBox &box : Boxes)
        if (name == box.Name)
            return &box;
    return nullptr;
}

int BoxLines(const TGameBox &box, const TGameMetrics &metrics)
{
    const int64_t h = metrics.LineHeight;
    const auto clamp = [](int64_t lines) { return int(std::clamp<int64_t>(lines, 0, 1 << 30)); };
    switch (box.Id) {
    case TGameBoxId::Reply:
    case TGameBoxId::Option:
    case TGameBoxId::Review: {
        const int64_t lines = BoxRoomLines(box, h);
        return lines >= Unlimited ? 0 : clamp(lines);
    }
    case TGameBoxId::Monitor:
        return h > 0 ? clamp(60 / h) : 0;
    case TGameBoxId::Inventory:
        return 17;
    case TGameBoxId::Quest:
        // Each line takes two rows; the last row holds "BACK".
        return h > 0 ? clamp(410 / h / 2) : 0;
    case TGameBoxId::LoadSave:
        return 1; // the end of each line is overwritten with a zero: only the first shows
    case TGameBoxId::EndGame:
        // The block ends one line above the screen's bottom.
        return h > 0 ? clamp(480 / h - 1) : 0;
    case TGameBoxId::Death:
        return h > 0 ? clamp((480 - 8) / h) : 0;
    case TGameBoxId::Float:
    case TGameBoxId::Card:
        break;
    }
    return 0;
}

void FitBox(const TGameMetrics &metrics, const TGameBox &box, TGame game, const uint8_t *codes,
            std::size_t count, TWrapResult &result)
{
    const bool dialog = box.Id == TGameBoxId::Reply || box.Id == TGameBoxId::Option;
    SetText(metrics, box.Prefix, codes, count, dialog ? DialogTextBytes : 0, result);
    if (box.Id == TGameBoxId::Death) {
        // The file's line feeds become spaces; then, from the first colon on,
        // each colon and the byte before it, until a colon is the text's first
        // byte: that one and every later colon stay.
        std::vector<uint8_t> &c = result.Codes;
        std::replace(c.begin(), c.end(), uint8_t('\n'), Space);
        for (auto colon = std::find(c.begin(), c.end(), uint8_t(':'));
             colon != c.end() && colon != c.begin();
             colon = std::find(colon, c.end(), uint8_t(':'))) {
            *colon = Space;
            *(colon - 1) = Space;
        }
    }
    ComputeSums(metrics, result);
    result.BoxWidth = box.Width;
    result.BoxLines = BoxLines(box, metrics);
    const int64_t h = metrics.LineHeight;

    switch (box.Id) {
    case TGameBoxId::Reply: {
        // Page after page from where the last one stopped; only the first is indented.
        std::size_t start = 0;
        for (int page = 0;; ++page) {
            const std::size_t before = result.Lines.size();
            const TWrapEnd end = DialogPass(result, box.Width, start, BoxRoomLines(box, h),
                                            box.Room.FirstX, h, page);
            result.Pages = page + 1;
            if (end == TWrapEnd::Cut) {
                if (result.Lines.size() == before) { // not even one line has room
                    result.End = TWrapEnd::Cut;
                    break;
                }
                start = result.Resume;
                continue;
            }
            if (end == TWrapEnd::Clipped)
                result.Pages = page + 2; // and one blank page after it
            result.End = end == TWrapEnd::Fitted && page > 0 ? TWrapEnd::Paged : end;
            break;
        }
        result.Needed = int(result.Lines.size());
        break;
    }
    case TGameBoxId::Option:
        OptionPass(result, game, box.Room.Top, h);
        break;
    case TGameBoxId::Review:
        // An entry cannot scroll: what does not fit in the window is cut.
        DialogWithLimit(result, box.Width, BoxRoomLines(box, h), box.Room.FirstX, h);
        break;
    case TGameBoxId::Inventory:
        DialogWithLimit(result, box.Width, result.BoxLines, 0, h, true);
        break;
    case TGameBoxId::Monitor:
        MonitorPass(metrics, result, box.Width);
        break;
    case TGameBoxId::Float: {
        result.LineStep = h + 1;
        const TGeneralEnd end = GeneralWithLimit(metrics, result, box.Width, result.LineStep);
        CentreLines(result, 0, end == TGeneralEnd::Whole);
        break;
    }
    case TGameBoxId::Quest:
        result.LineStep = 2 * h;
        GeneralWithLimit(metrics, result, box.Width, result.LineStep);
        break;
    case TGameBoxId::LoadSave:
        result.LineStep = h + 2;
        GeneralWithLimit(metrics, result, box.Width, result.LineStep);
        break;
    case TGameBoxId::Card:
        GeneralWithLimit(metrics, result, box.Width, h);
        break;
    case TGameBoxId::EndGame: {
        const TGeneralEnd end = GeneralWithLimit(metrics, result, box.Width, h);
        CentreLines(result, box.Width, end == TGeneralEnd::Whole);
        break;
    }
    case TGameBoxId::Death:
        GeneralWithLimit(metrics, result, box.Width, h);
        MoveBreaksToSpaces(result, box.Width);
        break;
    }

    if (box.Rule == TWrapRule::General && result.End == TWrapEnd::Fitted && result.BoxLines > 0 &&
        int(result.Lines.size()) > result.BoxLines) {
        result.End = TWrapEnd::Cut;
        if (box.Id == TGameBoxId::EndGame || box.Id == TGameBoxId::Death)
            KeepLastLines(result, std::size_t(result.BoxLines)); // the first run off the top
        else
            result.Lines.resize(std::size_t(result.BoxLines));
    }
    if (result.Truncated && result.End == TWrapEnd::Fitted)
        result.End = TWrapEnd::Cut;
}

void FitWidth(const TGameMetrics &metrics, TWrapRule rule, int64_t width, int lines,
              const uint8_t *codes, std::size_t count, TWrapResult &result)
{
    SetText(metrics, {}, codes, count, 0, result);
    ComputeSums(metrics, result);
    result.BoxWidth = width;
    result.BoxLines = std::max(lines, 0);
    const int64_t limit = lines > 0 ? lines : Unlimited;
    switch (rule) {
    case TWrapRule::General:
        GeneralWithLimit(metrics, result, width, metrics.LineHeight);
        if (result.End == TWrapEnd::Fitted && lines > 0 && int(result.Lines.size()) > lines) {
            result.Resume = result.Lines[std::size_t(lines)].Start;
            result.Lines.resize(std::size_t(lines));
            result.End = TWrapEnd::Cut;
        }
        break;
    case TWrapRule::Dialog:
    case TWrapRule::Inventory:
        DialogWithLimit(result, width, limit, 0, metrics.LineHeight, rule == TWrapRule::Inventory);
        break;
    case TWrapRule::Monitor:
        MonitorPass(metrics, result, width);
        result.BoxLines = std::max(lines, 0);
        if (lines > 0 && result.End == TWrapEnd::Paged)
            result.End = TWrapEnd::Fitted; // re-judged below against the lines asked for
        if (lines > 0 && result.Needed > lines && result.End == TWrapEnd::Fitted)
            result.End = TWrapEnd::Cut;
        break;
    }
}

int64_t WrapPageHeight(const TWrapResult &wrap)
{
    int64_t lines = wrap.BoxLines;
    if (lines <= 0)
        for (const TWrapLine &line : wrap.Lines)
            lines = std::max<int64_t>(lines, wrap.LineStep > 0 ? line.Y / wrap.LineStep + 1 : 1);
    return std::max<int64_t>(lines, 1) * std::max<int64_t>(wrap.LineStep, 1);
}

TLayoutResult LayOutWrapped(const TAafFont &font, const TWrapResult &wrap, const TTextStyle &style,
                            const TWrapStyle &wrapStyle, TTextPicture &picture)
{
    picture.Width = picture.Height = picture.OriginX = picture.OriginY = 0;
    picture.Pixels.clear();
    picture.LineWidths.clear();
    picture.Places.clear();
    const int64_t pageHeight = WrapPageHeight(wrap);
    const int64_t pageStep =
        pageHeight + std::max<int64_t>(wrapStyle.PageGap, 0) + (wrapStyle.Outline ? 2 : 0);
    const auto pageTop = [&](int page) { return int64_t(page) * pageStep; };

    // The area: every line's, and the outlines.
    TTextRect area;
    const auto unite = [&area](const TTextRect &r) {
        if (r.IsEmpty())
            return;
        if (area.IsEmpty()) {
            area = r;
            return;
        }
        area.Left = std::min(area.Left, r.Left);
        area.Top = std::min(area.Top, r.Top);
        area.Right = std::max(area.Right, r.Right);
        area.Bottom = std::max(area.Bottom, r.Bottom);
    };
    TTextLines one(1);
    const auto lineCodes = [&](const TWrapLine &line) -> const TTextLines & {
        one[0].assign(wrap.Codes.begin() + line.Start,
                      wrap.Codes.begin() + line.Start + line.Length);
        return one;
    };
    for (const TWrapLine &line : wrap.Lines) {
        TTextRect r = MeasureText(font, lineCodes(line), style.Shadow);
        const int64_t dy = pageTop(line.Page) + line.Y;
        unite({r.Left + line.X, r.Top + dy, r.Right + line.X, r.Bottom + dy});
    }
    if (wrapStyle.Outline)
        for (int page = 0; page < wrap.Pages; ++page)
            unite({-1, pageTop(page) - 1, std::max<int64_t>(wrap.BoxWidth, 0) + 1,
                   pageTop(page) + pageHeight + 1});
    if (area.IsEmpty())
        return TLayoutResult::Empty;
    if (area.Area() > MaxPicturePixels || area.Width() > INT32_MAX || area.Height() > INT32_MAX)
        return TLayoutResult::TooLarge;

    picture.Width = int(area.Width());
    picture.Height = int(area.Height());
    picture.OriginX = int(-area.Left);
    picture.OriginY = int(-area.Top);
    picture.Pixels.assign(std::size_t(picture.Width) * std::size_t(picture.Height),
                          style.Background | OpaqueBlack);
    const auto put = [&](int64_t x, int64_t y, uint32_t colour) {
        x += picture.OriginX;
        y += picture.OriginY;
        if (x >= 0 && y >= 0 && x < picture.Width && y < picture.Height)
            picture.Pixels[std::size_t(y) * std::size_t(picture.Width) + std::size_t(x)] = colour;
    };
    if (wrapStyle.Outline)
        for (int page = 0; page < wrap.Pages; ++page) {
            const int64_t top = pageTop(page) - 1, bottom = pageTop(page) + pageHeight;
            const int64_t right = std::max<int64_t>(wrap.BoxWidth, 0);
            for (int64_t x = -1; x <= right; ++x) {
                put(x, top, wrapStyle.OutlineColor | OpaqueBlack);
                put(x, bottom, wrapStyle.OutlineColor | OpaqueBlack);
            }
            for (int64_t y = top; y <= bottom; ++y) {
                put(-1, y, wrapStyle.OutlineColor | OpaqueBlack);
                put(right, y, wrapStyle.OutlineColor | OpaqueBlack);
            }
        }
    // Each line as the game draws it, one call per line: what a line leaves
    // as background does not cover what is already there.
    TTextPicture drawn;
    const uint32_t background = style.Background | OpaqueBlack;
    for (std::size_t i = 0; i < wrap.Lines.size(); ++i) {
        const TWrapLine &line = wrap.Lines[i];
        picture.LineWidths.push_back(line.Width);
        if (LayOutText(font, lineCodes(line), style, drawn) != TLayoutResult::Drawn)
            continue;
        const int64_t x0 = line.X - drawn.OriginX, y0 = pageTop(line.Page) + line.Y - drawn.OriginY;
        for (int y = 0; y < drawn.Height; ++y)
            for (int x = 0; x < drawn.Width; ++x) {
                const uint32_t p = drawn.Pixel(x, y);
                if (p != background)
                    put(x0 + x, y0 + y, p);
            }
        for (TPlacedCode place : drawn.Places) {
            place.Line = int(i);
            const int64_t dx = x0 + picture.OriginX, dy = y0 + picture.OriginY;
            place.X += dx;
            place.Y += dy;
            if (place.Right > place.Left) {
                place.Left += int(dx);
                place.Right += int(dx);
                place.Top += int(dy);
                place.Bottom += int(dy);
            }
            picture.Places.push_back(place);
        }
    }
    return TLayoutResult::Drawn;
}
