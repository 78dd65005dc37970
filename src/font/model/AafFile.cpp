#include "font/model/AafFile.h"

#include "font/model/ByteOrder.h"
#include "font/model/FileAccess.h"
#include "font/model/Transpose.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A cursor over the bytes of a file held in memory; every read reports
// whether its bytes were there.
class TBufferReader
{
public:
    TBufferReader(const uint8_t *data, std::size_t size) : FData(data), FSize(size) {}

    bool readU8(uint8_t &value)
    {
        if (!ensure(1))
            return false;
        value = FData[FPos++];
        return true;
    }

    bool readU16be(int32_t &value)
    {
        if (!ensure(2))
            return false;
        value = ::readU16be(FData + FPos);
        FPos += 2;
        return true;
    }

    bool readU32be(int32_t &value)
    {
        if (!ensure(4))
            return false;
        value = int32_t(::readU32be(FData + FPos));
        FPos += 4;
        return true;
    }

    // Whether n more bytes are there.
    bool ensure(std::size_t n) const { return FSize - FPos >= n; }
    const uint8_t *here() const { return FData + FPos; }
    void skip(std::size_t n) { FPos += n; }

private:
    const uint8_t *FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// Reads one glyph's pixel rows, keeping those inside the 32 x 32 block.
bool readGlyphPixels(TBufferReader &in, TAafFont &font, int code)
{
    const int width = font.Widths[code];
    const int height = font.Heights[code];
    const std::size_t need = std::size_t(width) * std::size_t(height);
    if (in.ensure(need)) {
        // The file holds the glyph row by row, the store column by column.
        TransposeBytes(in.here(), std::size_t(width), &font.Pixels[code][0][0], 32,
                       std::min(height, 32), std::min(width, 32));
        in.skip(need);
        return true;
    }
    // The file ends inside this glyph: store what is there, in file order.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t value;
            if (!in.readU8(value))
                return false;
            if (x < 32 && y < 32)
                font.Pixels[code][x][y] = value;
        }
    }
    return true;
}

} // namespace

TLoadResult ParseFont(const uint8_t *data, std::size_t size, TAafFont &font)
{
    if (size < 4)
        return TLoadResult::BadFormat;
    if (std::memcmp(data, "AAFF", 4) != 0)
        return TLoadResult::NotAFont;
    TBufferReader in(data + 4, size - 4);

    if (!in.readU16be(font.MaxHeight) || !in.readU16be(font.HGap) ||
        !in.readU16be(font.SpaceWidth) || !in.readU16be(font.VGap))
        return TLoadResult::BadFormat;

    // What a file cut among the descriptors holds is stored up to its end.
    for (int code = 0; code < 256; ++code) {
        TGlyphDescriptor d;
        const int fields = DecodeDescriptor(data, size, code, d);
        if (fields > 0)
            font.Widths[code] = uint8_t(d.Width % 256);
        if (fields > 1)
            font.Heights[code] = uint8_t(d.Height % 256);
        if (fields > 2)
            font.Offsets[code] = int32_t(d.Offset);
        if (fields < 3)
            return TLoadResult::BadFormat;
    }
    in.skip(256 * AafDescriptorSize);

    for (int code = 0; code < 256; ++code) {
        if (!readGlyphPixels(in, font, code))
            return TLoadResult::BadFormat;
    }
    return TLoadResult::Loaded;
}

int DecodeDescriptor(const uint8_t *data, std::size_t size, int code, TGlyphDescriptor &descriptor)
{
    descriptor = TGlyphDescriptor();
    const std::size_t at = AafDescriptorsAt + AafDescriptorSize * std::size_t(code);
    auto u16be = [&](std::size_t i) { return int32_t(data[i]) * 256 + data[i + 1]; };
    if (size < at + 2)
        return 0;
    descriptor.Width = u16be(at);
    if (size < at + 4)
        return 1;
    descriptor.Height = u16be(at + 2);
    if (size < at + 8)
        return 2;
    descriptor.Offset = uint32_t(u16be(at + 4)) << 16 | uint32_t(u16be(at + 6));
    return 3;
}

std::size_t PixelDataSize(const uint8_t *header)
{
    // The editor keeps the low byte of each size, and reads that many pixels.
    std::size_t sum = 0;
    for (int code = 0; code < 256; ++code) {
        TGlyphDescriptor d;
        DecodeDescriptor(header, AafHeaderSize, code, d);
        sum += std::size_t(d.Width % 256) * std::size_t(d.Height % 256);
    }
    return sum;
}

std::vector<uint8_t> SerializeFont(const TAafFont &font)
{
    std::size_t pixelBytes = 0;
    for (int code = 0; code < 256; ++code)
        pixelBytes += std::size_t(font.Widths[code]) * font.Heights[code];

    std::vector<uint8_t> out;
    out.reserve(AafHeaderSize + pixelBytes);
    for (char c : {'A', 'A', 'F', 'F'})
        out.push_back(uint8_t(c));
    writeU16be(out, font.MaxHeight);
    writeU16be(out, font.HGap);
    writeU16be(out, font.SpaceWidth);
    writeU16be(out, font.VGap);
    for (int code = 0; code < 256; ++code) {
        writeU16be(out, font.Widths[code]);
        writeU16be(out, font.Heights[code]);
        writeU32be(out, font.Offsets[code]);
    }
    // Rows and columns beyond the 32 x 32 block stay 0.
    out.resize(AafHeaderSize + pixelBytes, 0);
    uint8_t *pixels = out.data() + AafHeaderSize;
    for (int code = 0; code < 256; ++code) {
        const int width = font.Widths[code];
        const int height = font.Heights[code];
        TransposeBytes(&font.Pixels[code][0][0], 32, pixels, std::size_t(width),
                       std::min(width, 32), std::min(height, 32));
        pixels += std::size_t(width) * height;
    }
    return out;
}

namespace {

// Reads up to size bytes into buffer; returns how many arrived before the end or an error.
std::size_t readUpTo(QFile &file, uint8_t *buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const qint64 got = file.read(reinterpret_cast<char *>(buffer + done), qint64(size - done));
        if (got <= 0)
            break;
        done += std::size_t(got);
    }
    return done;
}

} // namespace

bool ReadFontBytes(const QString &fileName, std::vector<uint8_t> &bytes, std::size_t &got,
                   QString *error)
{
    QFile file(fileName); // refuses folders
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (bytes.size() < AafHeaderSize)
        bytes.resize(AafHeaderSize);
    got = readUpTo(file, bytes.data(), AafHeaderSize);
    if (got == AafHeaderSize && std::memcmp(bytes.data(), "AAFF", 4) == 0) {
        // Only now is it known how many pixel bytes the font needs.
        const std::size_t total = AafHeaderSize + PixelDataSize(bytes.data());
        if (bytes.size() < total)
            bytes.resize(total);
        got += readUpTo(file, bytes.data() + AafHeaderSize, total - AafHeaderSize);
    }
    return true;
}

TLoadResult LoadFont(const QString &fileName, TAafFont &font, QString *error)
{
    // The buffer is kept between loads of editor-sized fonts, so that a load
    // costs the reads and the parse alone.
    thread_local std::vector<uint8_t> bytes;
    std::size_t got = 0;
    if (!ReadFontBytes(fileName, bytes, got, error))
        return TLoadResult::CannotOpen;
    const TLoadResult result = ParseFont(bytes.data(), got, font);
    if (bytes.capacity() > (1u << 20))
        std::vector<uint8_t>().swap(bytes);
    return result;
}

bool SaveFont(const QString &fileName, TAafFont &font, QString *error)
{
    RecomputeOffsets(font);
    const std::vector<uint8_t> bytes = SerializeFont(font);
    return SaveBytes(fileName, bytes.data(), bytes.size(), error);
}
