#include "FontText.h"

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
                out += v <= 9 ? std::string(1, char('0' + v)) : "{" + std::to_string(v) + "}";
            }
            out += "\n";
        }
    }
    return out;
}

namespace {

// from_chars skips no spaces and takes no plus sign, and the test of `end` refuses trailing
// characters, so 12a fails, as does a number too large for a long.
bool parseInt(std::string_view text, long &value)
{
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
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
                what = "an escape must be {N} with N from 0 to 255";
                return false;
            }
            i = close + 1;
        } else {
            what = std::string("unexpected character '") + row[i] + "' in a row";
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

} // namespace

bool ParseFontText(const std::string &text, TAafFont &font, std::string &error)
{
    ClearFont(font);
    std::vector<std::string_view> lines;
    std::string_view all(text);
    if (!all.empty() && all.back() == '\n')
        all.remove_suffix(1); // the last line's end, not an empty line after it
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        std::string_view line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }

    bool seen[256] = {};
    int lineNo = 0;
    auto fail = [&](const std::string &what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lineNo = int(i) + 1;
        const auto w = words(lines[i]);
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
            return fail("expected hgap, space-width, vgap or glyph, found '" + std::string(w[0]) +
                        "'");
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
            ++i;
            lineNo = int(i) + 1;
            if (i >= lines.size())
                return fail("glyph " + std::to_string(code) + " needs " + std::to_string(rows) +
                            " rows, the text ends after " + std::to_string(y));
            std::string what;
            std::string_view row = lines[i];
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
