#include "AafFile.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SSE2__) || defined(_M_X64)
#include <immintrin.h>
#endif

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A cursor over the bytes of a file held in memory; every read reports
// whether its bytes were there.
class TByteReader
{
public:
    TByteReader(const uint8_t *data, std::size_t size) : FData(data), FSize(size) {}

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
        value = int32_t(FData[FPos]) * 256 + FData[FPos + 1];
        FPos += 2;
        return true;
    }

    bool readU32be(int32_t &value)
    {
        if (!ensure(4))
            return false;
        const uint8_t *p = FData + FPos;
        value = int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
                        uint32_t(p[3]));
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

// Unsigned arithmetic, so that every stored value (an offset read from a file
// may have its top bit set) is written back as the bytes it was read from.
void writeU16be(std::vector<uint8_t> &out, int32_t value)
{
    const uint32_t v = uint32_t(value);
    out.push_back(uint8_t(v / 256 % 256));
    out.push_back(uint8_t(v % 256));
}

void writeU32be(std::vector<uint8_t> &out, int32_t value)
{
    const uint32_t v = uint32_t(value);
    out.push_back(uint8_t(v / 16777216 % 256));
    out.push_back(uint8_t(v / 65536 % 256));
    out.push_back(uint8_t(v / 256 % 256));
    out.push_back(uint8_t(v % 256));
}

#if defined(__SSE2__) || defined(_M_X64)
// Moves a 16 x 16 tile of row-major bytes (row stride `stride`) into sixteen
// columns of a glyph's column-major block. Each round interleaves row i with
// row i + 8, which rotates the bits of a byte's (row, column) address by one;
// four rounds swap row and column.
constexpr int Tile = 16;

inline void interleave(const __m128i (&a)[16], __m128i (&b)[16])
{
#define AAF_PAIR(i)                                                                                \
    b[2 * (i)] = _mm_unpacklo_epi8(a[i], a[(i) + 8]);                                              \
    b[2 * (i) + 1] = _mm_unpackhi_epi8(a[i], a[(i) + 8])
    AAF_PAIR(0);
    AAF_PAIR(1);
    AAF_PAIR(2);
    AAF_PAIR(3);
    AAF_PAIR(4);
    AAF_PAIR(5);
    AAF_PAIR(6);
    AAF_PAIR(7);
#undef AAF_PAIR
}

void transposeTile(const uint8_t *src, std::size_t stride, uint8_t (&glyph)[32][32], int x, int y)
{
    __m128i a[16], b[16];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        a[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i * stride));
    interleave(a, b);
    interleave(b, a);
    interleave(a, b);
    interleave(b, a);
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(&glyph[x + i][y]), a[i]);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define AAF_AVX2_PAIRS 1
__attribute__((target("avx2"))) inline void interleave2(const __m256i (&a)[16], __m256i (&b)[16])
{
#define AAF_PAIR(i)                                                                                \
    b[2 * (i)] = _mm256_unpacklo_epi8(a[i], a[(i) + 8]);                                           \
    b[2 * (i) + 1] = _mm256_unpackhi_epi8(a[i], a[(i) + 8])
    AAF_PAIR(0);
    AAF_PAIR(1);
    AAF_PAIR(2);
    AAF_PAIR(3);
    AAF_PAIR(4);
    AAF_PAIR(5);
    AAF_PAIR(6);
    AAF_PAIR(7);
#undef AAF_PAIR
}

// The two 16 x 16 tiles of rows y..y+15, columns 0..31, at once: each 256-bit
// word holds one row of both tiles, and the interleaves work within each half.
__attribute__((target("avx2"))) void transposeTilePair(const uint8_t *src, std::size_t stride,
                                                       uint8_t (&glyph)[32][32], int y)
{
    __m256i a[16], b[16];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        a[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i * stride));
    interleave2(a, b);
    interleave2(b, a);
    interleave2(a, b);
    interleave2(b, a);
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(&glyph[i][y]), _mm256_castsi256_si128(a[i]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(&glyph[16 + i][y]),
                         _mm256_extracti128_si256(a[i], 1));
    }
}

// AAF_NO_AVX2 in the environment turns the AVX2 path off, so that the tests
// can check the SSE2 path on any machine.
bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2") && !std::getenv("AAF_NO_AVX2");
    return have;
}
#endif
#else
// Moves an 8 x 8 tile of row-major bytes (row stride `stride`) into eight
// columns of a glyph's column-major block: one word per row, three rounds of
// masked swaps, one word per column (little-endian words).
constexpr int Tile = 8;
void transposeTile(const uint8_t *src, std::size_t stride, uint8_t (&glyph)[32][32], int x, int y)
{
    uint64_t r[8];
    for (int i = 0; i < 8; ++i)
        std::memcpy(&r[i], src + i * stride, 8);
    for (int i = 0; i < 4; ++i) {
        const uint64_t t = ((r[i] >> 32) ^ r[i + 4]) & 0x00000000FFFFFFFFull;
        r[i] ^= t << 32;
        r[i + 4] ^= t;
    }
    for (int i : {0, 1, 4, 5}) {
        const uint64_t t = ((r[i] >> 16) ^ r[i + 2]) & 0x0000FFFF0000FFFFull;
        r[i] ^= t << 16;
        r[i + 2] ^= t;
    }
    for (int i : {0, 2, 4, 6}) {
        const uint64_t t = ((r[i] >> 8) ^ r[i + 1]) & 0x00FF00FF00FF00FFull;
        r[i] ^= t << 8;
        r[i + 1] ^= t;
    }
    for (int i = 0; i < 8; ++i)
        std::memcpy(&glyph[x + i][y], &r[i], 8);
}
#endif

// Reads one glyph's pixel rows, keeping those inside the 32 x 32 block.
bool readGlyphPixels(TByteReader &in, TAafFont &font, int code)
{
    const int width = font.Widths[code];
    const int height = font.Heights[code];
    const std::size_t need = std::size_t(width) * std::size_t(height);
    if (in.ensure(need)) {
        const uint8_t *rows = in.here();
        const int keepW = std::min(width, 32);
        const int keepH = std::min(height, 32);
        auto &glyph = font.Pixels[code];
        const bool tiles = Tile == 16 || std::endian::native == std::endian::little;
        const int tilesW = tiles ? keepW / Tile * Tile : 0;
        const int tilesH = keepH / Tile * Tile;
        for (int y = 0; y < tilesH; y += Tile) {
            int x = 0;
#ifdef AAF_AVX2_PAIRS
            if (tilesW == 32 && haveAvx2()) {
                transposeTilePair(rows + std::size_t(y) * width, std::size_t(width), glyph, y);
                x = 32;
            }
#endif
            for (; x < tilesW; x += Tile)
                transposeTile(rows + std::size_t(y) * width + x, std::size_t(width), glyph, x, y);
        }
        // What the tiles left: the columns right of them and the rows below them.
        if (tilesW < keepW) {
            for (int y = 0; y < tilesH; ++y)
                for (int x = tilesW; x < keepW; ++x)
                    glyph[x][y] = rows[std::size_t(y) * width + x];
        }
        for (int y = tilesH; y < keepH; ++y)
            for (int x = 0; x < keepW; ++x)
                glyph[x][y] = rows[std::size_t(y) * width + x];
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
    TByteReader in(data + 4, size - 4);

    if (!in.readU16be(font.MaxHeight) || !in.readU16be(font.HGap) ||
        !in.readU16be(font.SpaceWidth) || !in.readU16be(font.VGap))
        return TLoadResult::BadFormat;

    for (int code = 0; code < 256; ++code) {
        int32_t width, height;
        if (!in.readU16be(width))
            return TLoadResult::BadFormat;
        font.Widths[code] = uint8_t(width % 256);
        if (!in.readU16be(height))
            return TLoadResult::BadFormat;
        font.Heights[code] = uint8_t(height % 256);
        if (!in.readU32be(font.Offsets[code]))
            return TLoadResult::BadFormat;
    }

    for (int code = 0; code < 256; ++code) {
        if (!readGlyphPixels(in, font, code))
            return TLoadResult::BadFormat;
    }
    return TLoadResult::Loaded;
}

std::size_t PixelDataSize(const uint8_t *header)
{
    std::size_t sum = 0;
    for (int code = 0; code < 256; ++code) {
        const uint8_t *descriptor = header + 12 + 8 * code;
        sum += std::size_t(descriptor[1]) * std::size_t(descriptor[3]);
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
    for (int code = 0; code < 256; ++code) {
        const int width = font.Widths[code];
        const int height = font.Heights[code];
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                out.push_back(x < 32 && y < 32 ? font.Pixels[code][x][y] : 0);
        }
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

bool ReadFontBytes(const QString &fileName, std::vector<uint8_t> &bytes, std::size_t &got)
{
    QFile file(fileName); // refuses folders
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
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

TLoadResult LoadFont(const QString &fileName, TAafFont &font)
{
    // The buffer is kept between loads of editor-sized fonts, so that a load
    // costs the reads and the parse alone.
    thread_local std::vector<uint8_t> bytes;
    std::size_t got = 0;
    if (!ReadFontBytes(fileName, bytes, got))
        return TLoadResult::CannotOpen;
    const TLoadResult result = ParseFont(bytes.data(), got, font);
    if (bytes.capacity() > (1u << 20))
        std::vector<uint8_t>().swap(bytes);
    return result;
}

bool SaveBytes(const QString &fileName, const uint8_t *data, std::size_t size)
{
    const QFileInfo target(fileName);
    if (target.exists()) {
        // A file marked read-only is refused even where the user could override it.
        const auto writeBits =
            QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (target.isDir() || !target.isWritable() || !(target.permissions() & writeBits))
            return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A write cut short by a full disk may report a short count without an error.
    const qint64 written = file.write(reinterpret_cast<const char *>(data), qint64(size));
    if (written != qint64(size) || !file.flush()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

bool SaveFont(const QString &fileName, TAafFont &font)
{
    RecomputeOffsets(font);
    const std::vector<uint8_t> bytes = SerializeFont(font);
    return SaveBytes(fileName, bytes.data(), bytes.size());
}
