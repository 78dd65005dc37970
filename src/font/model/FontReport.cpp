#include "font/model/FontReport.h"

#include <algorithm>
#include <cstring>
#include <memory>

const char *const NoPixelDataWarning = "no pixel data at all: the game refuses to load such a file";

std::string CodeList(const std::vector<int> &codes)
{
    std::string text;
    const std::size_t shown = std::min<std::size_t>(codes.size(), 12);
    for (std::size_t i = 0; i < shown; ++i)
        text += (i ? ", " : "") + std::to_string(codes[i]);
    if (codes.size() > shown)
        text += " and " + std::to_string(codes.size() - shown) + " more";
    return text;
}

namespace {

// The header's spacing values are read by the game as signed 16-bit numbers.
void warnAboutSpacing(std::vector<std::string> &warnings, int32_t hgap, int32_t space, int32_t vgap)
{
    const struct
    {
        const char *name;
        int32_t value;
        const char *effect;
    } values[] = {
        {"horizontal gap", hgap, "glyphs overlap"},
        {"space width", space, "a space moves the text backwards"},
        {"vertical gap", vgap, "lines go upwards"},
    };
    for (const auto &v : values)
        if (v.value >= 32768 && v.value <= 65535)
            warnings.push_back(std::string(v.name) + " " + std::to_string(v.value) +
                               " is above 32767: the game reads it as " +
                               std::to_string(v.value - 65536) + ", so " + v.effect);
}

std::string rows(int count)
{
    return std::to_string(count) + (count == 1 ? " row" : " rows");
}

} // namespace

std::vector<int> GlyphsAboveLevel(const TAafFont &font, int level)
{
    std::vector<int> codes;
    for (int code = 0; code < 256; ++code) {
        bool above = false;
        for (int x = 0; x < VisibleWidth(font, code) && !above; ++x)
            for (int y = 0; y < VisibleHeight(font, code); ++y)
                above |= font.Pixels[code][x][y] > level;
        if (above)
            codes.push_back(code);
    }
    return codes;
}

std::vector<std::string> FontWarnings(const TAafFont &font)
{
    std::vector<std::string> warnings;
    warnAboutSpacing(warnings, font.HGap, font.SpaceWidth, font.VGap);
    if (const std::vector<int> codes = GlyphsAboveLevel(font, GameTopLevel); !codes.empty())
        warnings.push_back("intensities above 13 in glyphs " + CodeList(codes) +
                           ": the game has no colour for them (14 and 15 read colour rows never "
                           "filled, 16 and above read past its tables and may crash it)");
    if (PixelDataSize(font) == 0)
        warnings.push_back(NoPixelDataWarning);
    return warnings;
}

TFontReport InspectFont(const uint8_t *data, std::size_t size, int64_t fileSize)
{
    TFontReport report;
    auto font = std::make_unique<TAafFont>();
    std::memset(font.get(), 0, sizeof(TAafFont));
    report.Result = ParseFont(data, size, *font);
    if (size < AafHeaderSize || report.Result == TLoadResult::NotAFont)
        return report;

    auto u16 = [&](std::size_t at) { return int(data[at]) * 256 + data[at + 1]; };
    report.MaxHeight = u16(4);
    report.HGap = u16(6);
    report.SpaceWidth = u16(8);
    report.VGap = u16(10);

    std::vector<int> oversized, misreadOffsets, unusedOffsets, above9, above13;
    int64_t running = 0, pixelBytes = 0;
    int largestHeight = 0;
    for (int code = 0; code < 256; ++code) {
        TGlyphDescriptor d;
        DecodeDescriptor(data, size, code, d);
        const TFontReport::Glyph glyph{code, d.Width, d.Height, int64_t(d.Offset)};
        report.Glyphs.push_back(glyph);
        const int w = d.Width % 256, h = d.Height % 256;
        if (glyph.Width > 32 || glyph.Height > 32)
            oversized.push_back(code);
        if (glyph.Width > 255 || glyph.Height > 255)
            report.SizesAbove255.push_back(code);
        // The game reads a glyph's w x h bytes from its stored offset: a wrong
        // offset matters only where there is something to read.
        if (glyph.Offset != running)
            (w > 0 && h > 0 ? misreadOffsets : unusedOffsets).push_back(code);
        running += int64_t(w) * h;
        if (w > 0 && h > 0)
            ++report.NonEmpty;
        report.LargestWidth = std::max(report.LargestWidth, w);
        largestHeight = std::max(largestHeight, h);
    }
    report.LargestHeight = largestHeight;
    report.LargestStoredHeight = largestHeight;
    report.MisreadOffsets = misreadOffsets;
    pixelBytes = running;

    // Pixel values, read straight from the file's pixel data.
    std::size_t at = AafHeaderSize;
    bool spaceInked = false;
    for (int code = 0; code < 256; ++code) {
        const int w = report.Glyphs[code].Width % 256, h = report.Glyphs[code].Height % 256;
        bool has9 = false, has13 = false;
        for (int k = 0; k < w * h && at < size; ++k, ++at) {
            has9 |= data[at] > TopIntensity;
            has13 |= data[at] > GameTopLevel;
            spaceInked |= code == SpaceCode && data[at] != 0;
        }
        if (has9)
            above9.push_back(code);
        if (has13)
            above13.push_back(code);
    }
    if (report.Result == TLoadResult::Loaded)
        report.TrailingBytes = std::max<int64_t>(0, fileSize - int64_t(AafHeaderSize) - pixelBytes);

    auto warn = [&](const std::string &text) { report.Warnings.push_back(text); };
    if (!oversized.empty())
        warn("sizes above 32 in glyphs " + CodeList(oversized) +
             ": the editor keeps 32 columns and rows and the low byte of each size");
    if (!misreadOffsets.empty())
        warn("stored offsets that are not the running sums in glyphs " + CodeList(misreadOffsets) +
             ": the game reads these glyphs from other glyphs' pixels or from outside the pixel "
             "data");
    if (!unusedOffsets.empty())
        report.Notes.push_back("stored offsets that are not the running sums in glyphs " +
                               CodeList(unusedOffsets) +
                               ", all empty: the game never reads them, and saving rewrites them");
    if (report.MaxHeight != largestHeight) {
        const int shift = report.MaxHeight - largestHeight;
        warn("stored maximum height " + std::to_string(report.MaxHeight) +
             " is not the largest height " + std::to_string(largestHeight) +
             ": saving in the editor (or aaftool resave) stores " + std::to_string(largestHeight) +
             ", which changes the line height the game uses and moves every glyph " +
             rows(shift > 0 ? shift : -shift) + (shift > 0 ? " up" : " down"));
    }
    warnAboutSpacing(report.Warnings, report.HGap, report.SpaceWidth, report.VGap);
    if (!above9.empty())
        warn("pixel values above 9 in glyphs " + CodeList(above9) + ": outside the editor's range");
    if (!above13.empty())
        warn("pixel values above 13 in glyphs " + CodeList(above13) +
             ": the game's colours are undefined there");
    if (spaceInked)
        warn("glyph 32 has pixels: the game draws them under every space");
    if (pixelBytes == 0 && report.TrailingBytes > 0)
        // The game takes everything after the descriptors as the pixel data.
        warn("no pixel data, only " + std::to_string(report.TrailingBytes) +
             " bytes after the descriptors: the game loads the file and draws no glyph; the "
             "editor drops those bytes when it saves, and the game refuses the saved file");
    else if (report.TrailingBytes > 0)
        warn(std::to_string(report.TrailingBytes) +
             " bytes after the pixel data: the editor drops them when it saves");
    else if (pixelBytes == 0)
        warn(NoPixelDataWarning);
    return report;
}

std::vector<std::string> RewriteWarnings(const TFontReport &report, bool maxHeightKept)
{
    std::vector<std::string> warnings;
    if (!report.SizesAbove255.empty())
        warnings.push_back("sizes above 255 in glyphs " + CodeList(report.SizesAbove255) +
                           ": the game uses all 16 bits, the written file keeps the low byte");
    if (!report.MisreadOffsets.empty())
        warnings.push_back("stored offsets that are not the running sums in glyphs " +
                           CodeList(report.MisreadOffsets) +
                           ": the game drew these glyphs from other pixels, the written file has "
                           "their own");
    if (!maxHeightKept && !report.Glyphs.empty() &&
        report.MaxHeight != report.LargestStoredHeight) {
        const int shift = report.MaxHeight - report.LargestStoredHeight;
        warnings.push_back("stored maximum height " + std::to_string(report.MaxHeight) +
                           " is not the largest height " +
                           std::to_string(report.LargestStoredHeight) +
                           ": the written file stores the latter, so the game draws every glyph " +
                           rows(shift > 0 ? shift : -shift) +
                           (shift > 0 ? " higher and its lines closer together"
                                      : " lower and its lines further apart"));
    }
    return warnings;
}
