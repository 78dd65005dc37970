#include "font/model/FontText.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <vector>

std::string DumpFontText(const TAafFont &font)
{
    std::string out = "# AAF font text: glyph CODE WIDTHxHEIGHT, then its rows of intensities\n";
    out += "hgap " + std::to_string(font.HGap) + "\n";
    out += "space-width " + std::to_string(font.SpaceWidth) + "\n";
    out += "vgap " + std::to_string(font.VGap) + "\n";
    for (int code = 0; code < 256; ++code) {
        const int w = font.Widths[code], h = font.Heights[code];
        if (w == 0 && h == 0)
            continue;
        out += "\nglyph " + std::to_string(code) + " " + std::to_string(w) + "x" +
               std::to_string(h) + "\n";
        for (int y = 0; y < h && w > 0; ++y) {
            for (int x = 0; x < w; ++x) {
                const int v = x < 32 && y < 32 ? font.Pixels[code][x][y] : 0;
                out += v <= TopIntensity ? std::string(1, char('0' + v))
                                         : "{" + std::to_string(v) + "}";
            }
            out += "\n";
        }
    }
    return out;
}

namespace {

bool parseInt(std::string_view text, long &value)
{
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The words of a line, at most four: no line takes more than three, so a
// fourth says "too many" whatever the line's length.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size() && out.size() < 4) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A word of the text as a message shows it: at most a few dozen characters
// (never cutting a UTF-8 character), a NUL byte as \0.
std::string quoted(std::string_view word)
{
    constexpr std::size_t Shown = 40;
    std::size_t end = std::min(word.size(), Shown);
    while (end < word.size() && end > 0 && (uint8_t(word[end]) & 0xC0) == 0x80)
        --end;
    std::string text = "'";
    for (char c : word.substr(0, end))
        text += c == '\0' ? std::string("\\0") : std::string(1, c);
    text += end < word.size() ? "'…" : "'";
    return text;
}

// One row of intensities: exactly `width` values.
bool parseRow(std::string_view row, int width, uint8_t *values, std::string &what)
{
    int count = 0;
    for (std::size_t i = 0; i < row.size();) {
        long v;
        if (row[i] >= '0' && row[i] <= '9') {
            v = row[i] - '0';
            ++i;
        } else if (row[i] == '{') {
            const std::size_t close = row.find('}', i);
            if (close == std::string_view::npos || !parseInt(row.substr(i + 1, close - i - 1), v) ||
                v < 0 || v > 255) {
                what = "an escape must be {N} with N from 0 to 13";
                return false;
            }
            if (v > GameTopLevel) {
                what = "intensity " + std::to_string(v) +
                       " is above 13: the game has no colour for it";
                return false;
            }
            i = close + 1;
        } else {
            // The whole character, however many bytes it takes in UTF-8.
            std::size_t end = i + 1;
            while (end < row.size() && (uint8_t(row[end]) & 0xC0) == 0x80)
                ++end;
            what = "unexpected character " + quoted(row.substr(i, end - i)) + " in a row";
            return false;
        }
        if (count >= width) {
            what = "a row has more than " + std::to_string(width) + " values";
            return false;
        }
        values[count++] = uint8_t(v);
    }
    if (count < width) {
        what = "a row has " + std::to_string(count) + " values, the glyph is " +
               std::to_string(width) + " wide";
        return false;
    }
    return true;
}

// The lines of a text one at a time, without their line ends ("\n" or "\r\n"),
// numbered from 1; no line after a final line feed.
class TLineReader
{
public:
    explicit TLineReader(std::string_view text) : FText(text) {}

    bool next(std::string_view &line)
    {
        if (FPos >= FText.size())
            return false;
        std::size_t end = FText.find('\n', FPos);
        if (end == std::string_view::npos)
            end = FText.size();
        line = FText.substr(FPos, end - FPos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        FPos = end + 1;
        ++FNumber;
        return true;
    }
    int number() const { return FNumber; }
    // Numbers the place after the last line, where a missing line was expected.
    void skipPastEnd() { ++FNumber; }

private:
    std::string_view FText;
    std::size_t FPos = 0;
    int FNumber = 0;
};

} // namespace

bool ParseFontText(std::string_view text, TAafFont &font, std::string &error)
{
    ClearFont(font);
    // A byte order mark, as some editors write at the start of a UTF-8 text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    TLineReader lines(text);

    bool seen[256] = {};
    auto fail = [&](const std::string &what) {
        error = "line " + std::to_string(lines.number()) + ": " + what;
        return false;
    };
    std::string_view line;
    while (lines.next(line)) {
        const auto w = words(line);
        if (w.empty() || w[0][0] == '#')
            continue;
        long value;
        if (w[0] == "hgap" || w[0] == "space-width" || w[0] == "vgap") {
            if (w.size() != 2 || !parseInt(w[1], value) || value < 0 || value > 65535)
                return fail(std::string(w[0]) + " needs one number from 0 to 65535");
            (w[0] == "hgap"   ? font.HGap
             : w[0] == "vgap" ? font.VGap
                              : font.SpaceWidth) = int32_t(value);
            continue;
        }
        if (w[0] != "glyph")
            return fail("expected hgap, space-width, vgap or glyph, found " + quoted(w[0]));
        long code, width, height;
        const std::size_t x = w.size() == 3 ? w[2].find('x') : std::string_view::npos;
        if (w.size() != 3 || !parseInt(w[1], code) || x == std::string_view::npos ||
            !parseInt(w[2].substr(0, x), width) || !parseInt(w[2].substr(x + 1), height))
            return fail("a glyph line is: glyph CODE WIDTHxHEIGHT");
        if (code < 0 || code > 255)
            return fail("a code is from 0 to 255");
        if (width < 0 || width > 255 || height < 0 || height > 255)
            return fail("a width or height is from 0 to 255");
        if (seen[code])
            return fail("glyph " + std::to_string(code) + " is given twice");
        seen[code] = true;
        font.Widths[code] = uint8_t(width);
        font.Heights[code] = uint8_t(height);
        const int rows = width > 0 ? int(height) : 0;
        uint8_t values[255];
        for (int y = 0; y < rows; ++y) {
            std::string_view row;
            if (!lines.next(row)) {
                lines.skipPastEnd();
                return fail("glyph " + std::to_string(code) + " needs " + std::to_string(rows) +
                            " rows, the text ends after " + std::to_string(y));
            }
            std::string what;
            while (!row.empty() && (row.front() == ' ' || row.front() == '\t'))
                row.remove_prefix(1);
            while (!row.empty() && (row.back() == ' ' || row.back() == '\t'))
                row.remove_suffix(1);
            if (!parseRow(row, int(width), values, what))
                return fail(what);
            for (int col = 0; col < std::min<int>(int(width), 32); ++col)
                if (y < 32)
                    font.Pixels[code][col][y] = values[col];
        }
    }
    RecomputeMaxHeight(font);
    return true;
}
