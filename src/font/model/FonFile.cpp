#include "font/model/FonFile.h"

#include "font/model/ByteOrder.h"
#include "font/model/FileAccess.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include <QFile>

namespace {

// Bytes of one glyph's rows.
std::size_t glyphBytes(int width, int lineHeight)
{
    return std::size_t(TFonFont::RowBytes(width)) * std::size_t(lineHeight);
}

// Checks the header and table in the first bytes; the count of glyphs, or 0
// when they are not a FON header. `end` receives where the last glyph's rows
// end in the pixel data.
int checkTable(const uint8_t *data, std::size_t size, std::size_t &end)
{
    if (size < FonHeaderSize)
        return 0;
    const int32_t count = readI32le(data);
    const int32_t lineHeight = readI32le(data + 4);
    if (count < 1 || count > FonMaxGlyphs || lineHeight < 0 || lineHeight > FonMaxSize)
        return 0;
    if (size - FonHeaderSize < std::size_t(count) * 8)
        return 0;
    end = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t *entry = data + FonHeaderSize + 8 * std::size_t(i);
        const int32_t width = readI32le(entry);
        const int32_t offset = readI32le(entry + 4);
        if (width < 0 || width > FonMaxSize || offset < 0)
            return 0;
        // No file of 256 glyphs needs data beyond this: nothing further is read.
        if (std::size_t(offset) + glyphBytes(width, lineHeight) > FonMaxDataSize)
            return 0;
        end = std::max(end, std::size_t(offset) + glyphBytes(width, lineHeight));
    }
    return count;
}

} // namespace

TLoadResult ParseFon(const uint8_t *data, std::size_t size, TFonFont &font)
{
    std::size_t end = 0;
    const int count = checkTable(data, size, end);
    if (count == 0)
        return TLoadResult::BadFormat;
    const std::size_t dataStart = FonHeaderSize + 8 * std::size_t(count);
    if (size - dataStart < end)
        return TLoadResult::BadFormat;
    font.LineHeight = readI32le(data + 4);
    font.LetterSpacing = readI32le(data + 8);
    font.Glyphs.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const uint8_t *entry = data + FonHeaderSize + 8 * std::size_t(i);
        font.Glyphs[std::size_t(i)] = {readI32le(entry), readI32le(entry + 4)};
    }
    font.Data.assign(data + dataStart, data + dataStart + end);
    return TLoadResult::Loaded;
}

std::vector<uint8_t> SerializeFon(const TFonFont &font)
{
    std::vector<uint8_t> out;
    out.reserve(FonHeaderSize + 8 * FonMaxGlyphs + font.Data.size());
    writeI32le(out, FonMaxGlyphs);
    writeI32le(out, font.LineHeight);
    writeI32le(out, font.LetterSpacing);
    writeI32le(out, 0);
    writeI32le(out, 0);
    for (int i = 0; i < FonMaxGlyphs; ++i) {
        const bool stored = std::size_t(i) < font.Glyphs.size();
        writeI32le(out, stored ? font.Glyphs[std::size_t(i)].Width : 0);
        writeI32le(out, stored ? font.Glyphs[std::size_t(i)].Offset : 0);
    }
    out.insert(out.end(), font.Data.begin(), font.Data.end());
    return out;
}

TFonImport FonToAaf(const TFonFont &fon, int level, TAafFont &font)
{
    TFonImport report;
    ClearFont(font);
    font.MaxHeight = fon.LineHeight;
    // The game reads the horizontal gap as a signed 16-bit number.
    report.SpacingUnfit = fon.LetterSpacing < -32768 || fon.LetterSpacing > 32767;
    report.SpacingNegative = fon.LetterSpacing < 0 && !report.SpacingUnfit;
    font.HGap = report.SpacingUnfit ? 0 : int32_t(uint16_t(int16_t(fon.LetterSpacing)));
    const int count = int(std::min<std::size_t>(fon.Glyphs.size(), 256));
    for (int code = 0; code < count; ++code) {
        const int width = fon.Glyphs[std::size_t(code)].Width;
        font.Widths[code] = uint8_t(width);
        font.Heights[code] = uint8_t(fon.LineHeight);
        for (int y = 0; y < fon.LineHeight; ++y)
            for (int x = 0; x < width; ++x) {
                if (!fon.Ink(code, x, y))
                    continue;
                if (x < 32 && y < 32)
                    font.Pixels[code][x][y] = uint8_t(level);
                else
                    ++report.DroppedInk;
            }
    }
    font.SpaceWidth = font.Widths[SpaceCode];
    return report;
}

TFonFont AafToFon(const TAafFont &font, int threshold, TFonExport *report)
{
    TFonFont fon;
    fon.LineHeight = std::clamp<int32_t>(font.MaxHeight, 0, FonMaxSize);
    fon.LetterSpacing = GameValue(font.HGap);
    fon.Glyphs.resize(FonMaxGlyphs);
    std::bitset<256> levels;
    int droppedRows = 0;
    for (int code = 0; code < FonMaxGlyphs; ++code) {
        const int width = code == SpaceCode ? std::clamp<int32_t>(font.SpaceWidth, 0, FonMaxSize)
                                            : font.Widths[code];
        const int height = font.Heights[code];
        fon.Glyphs[std::size_t(code)] = {width, int32_t(fon.Data.size())};
        const std::size_t start = fon.Data.size();
        fon.Data.resize(start + glyphBytes(width, fon.LineHeight), 0);
        if (height > fon.LineHeight)
            ++droppedRows;
        // The glyph's row y lands on row top + y of the line: it stands on the bottom.
        const int top = fon.LineHeight - height;
        const int rowBytes = TFonFont::RowBytes(width);
        // Only what lies inside both the stored glyph and the block is read.
        const int columns = std::min({width, int(font.Widths[code]), 32});
        for (int y = std::max(0, -top); y < std::min(height, 32); ++y)
            for (int x = 0; x < columns; ++x) {
                const int v = font.Pixels[code][x][y];
                if (v != 0)
                    levels.set(std::size_t(v));
                if (v >= threshold)
                    fon.Data[start + std::size_t(top + y) * std::size_t(rowBytes) +
                             std::size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            }
    }
    if (report) {
        report->Levels = int(levels.count());
        report->DroppedRows = droppedRows;
        report->SpacingNegative = fon.LetterSpacing < 0;
    }
    return fon;
}

int64_t FonGameDataSize(const TFonFont &font)
{
    if (font.Glyphs.empty())
        return 0;
    const TFonGlyph &last = font.Glyphs.back();
    return int64_t(last.Offset) + int64_t(glyphBytes(last.Width, font.LineHeight));
}

std::vector<int> FonGlyphsBeyondData(const TFonFont &font)
{
    const int64_t end = FonGameDataSize(font);
    std::vector<int> codes;
    for (std::size_t i = 0; i < font.Glyphs.size(); ++i) {
        const TFonGlyph &g = font.Glyphs[i];
        const std::size_t bytes = glyphBytes(g.Width, font.LineHeight);
        if (bytes > 0 && int64_t(g.Offset) + int64_t(bytes) > end)
            codes.push_back(int(i));
    }
    return codes;
}

namespace {

// Reads up to `total` bytes into `bytes` (which holds what was read before) in
// pieces, so that memory grows only with what arrives.
void readUpTo(QIODevice &file, std::vector<uint8_t> &bytes, std::size_t total)
{
    while (bytes.size() < total) {
        const std::size_t before = bytes.size();
        const std::size_t piece = std::min<std::size_t>(total - before, 1u << 16);
        bytes.resize(before + piece);
        const qint64 got =
            file.read(reinterpret_cast<char *>(bytes.data() + before), qint64(piece));
        bytes.resize(before + std::size_t(std::max<qint64>(got, 0)));
        if (got <= 0)
            return;
    }
}

// Reads the rest of a FON file after the bytes already read from it: no more
// than its table announces.
void readFonRest(QIODevice &file, std::vector<uint8_t> &bytes)
{
    readUpTo(file, bytes, FonHeaderSize);
    if (bytes.size() < FonHeaderSize)
        return;
    const int32_t count = readI32le(bytes.data());
    if (count < 1 || count > FonMaxGlyphs)
        return;
    const std::size_t tableEnd = FonHeaderSize + 8 * std::size_t(count);
    readUpTo(file, bytes, tableEnd);
    std::size_t end = 0;
    if (checkTable(bytes.data(), bytes.size(), end) == 0)
        return;
    readUpTo(file, bytes, tableEnd + end);
}

} // namespace

bool ReadFonBytes(const QString &fileName, std::vector<uint8_t> &bytes, QString *error)
{
    QFile file(fileName); // refuses folders
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bytes.clear();
    readFonRest(file, bytes);
    return true;
}

bool ReadAnyFontBytes(const QString &fileName, std::vector<uint8_t> &bytes, QString *error)
{
    QFile file(fileName); // refuses folders
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bytes.clear();
    readUpTo(file, bytes, 4);
    if (bytes.size() == 4 && std::memcmp(bytes.data(), "AAFF", 4) == 0) {
        readUpTo(file, bytes, AafHeaderSize);
        if (bytes.size() == AafHeaderSize)
            readUpTo(file, bytes, AafHeaderSize + PixelDataSize(bytes.data()));
    } else {
        readFonRest(file, bytes);
    }
    return true;
}

bool HoldsFonFont(const uint8_t *data, std::size_t size)
{
    std::size_t end = 0;
    const int count = checkTable(data, size, end);
    return count > 0 && size - (FonHeaderSize + 8 * std::size_t(count)) >= end;
}

TLoadResult LoadFon(const QString &fileName, TAafFont &font, int level, TFonImport *report,
                    QString *error)
{
    std::vector<uint8_t> bytes;
    if (!ReadFonBytes(fileName, bytes, error))
        return TLoadResult::CannotOpen;
    TFonFont fon;
    const TLoadResult result = ParseFon(bytes.data(), bytes.size(), fon);
    if (result != TLoadResult::Loaded)
        return result;
    const TFonImport import = FonToAaf(fon, level, font);
    if (report)
        *report = import;
    return result;
}

bool SaveFon(const QString &fileName, const TAafFont &font, int threshold, TFonExport *report)
{
    const std::vector<uint8_t> bytes = SerializeFon(AafToFon(font, threshold, report));
    return SaveBytes(fileName, bytes.data(), bytes.size());
}
