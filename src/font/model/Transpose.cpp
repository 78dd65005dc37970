#include "font/model/Transpose.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <immintrin.h>
#endif

namespace {

#if defined(__SSE2__) || defined(_M_X64)
// Transposes one 16 x 16 tile. Each round interleaves row i with row i + 8,
// which rotates the bits of a byte's (row, column) address by one; four rounds
// swap row and column.
constexpr int Tile = 16;

// One round for 16 rows held in a[]: row i interleaved with row i + 8 into b[].
#define AAF_INTERLEAVE(lo, hi, a, b)                                                               \
    for (int i_ = 0; i_ < 8; ++i_) {                                                               \
        b[2 * i_] = lo(a[i_], a[i_ + 8]);                                                          \
        b[2 * i_ + 1] = hi(a[i_], a[i_ + 8]);                                                      \
    }

inline void interleave(const __m128i (&a)[16], __m128i (&b)[16])
{
#pragma GCC unroll 8
    AAF_INTERLEAVE(_mm_unpacklo_epi8, _mm_unpackhi_epi8, a, b)
}

void transposeTile(const uint8_t *src, std::size_t ss, uint8_t *dst, std::size_t ds)
{
    __m128i a[16], b[16];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        a[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i * ss));
    interleave(a, b);
    interleave(b, a);
    interleave(a, b);
    interleave(b, a);
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i * ds), a[i]);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define AAF_AVX2_PAIRS 1
__attribute__((target("avx2"))) inline void interleave2(const __m256i (&a)[16], __m256i (&b)[16])
{
#pragma GCC unroll 8
    AAF_INTERLEAVE(_mm256_unpacklo_epi8, _mm256_unpackhi_epi8, a, b)
}

// Two 16 x 16 tiles side by side (16 rows of 32 bytes) at once: each 256-bit
// word holds one row of both tiles, and the interleaves work within each half.
__attribute__((target("avx2"))) void transposeTilePair(const uint8_t *src, std::size_t ss,
                                                       uint8_t *dst, std::size_t ds)
{
    __m256i a[16], b[16];
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i)
        a[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i * ss));
    interleave2(a, b);
    interleave2(b, a);
    interleave2(a, b);
    interleave2(b, a);
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i * ds), _mm256_castsi256_si128(a[i]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + (16 + i) * ds),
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
// Transposes one 8 x 8 tile: one word per row, three rounds of masked swaps,
// one word per column (little-endian words).
constexpr int Tile = 8;
void transposeTile(const uint8_t *src, std::size_t ss, uint8_t *dst, std::size_t ds)
{
    uint64_t r[8];
    for (int i = 0; i < 8; ++i)
        std::memcpy(&r[i], src + i * ss, 8);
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
        std::memcpy(dst + i * ds, &r[i], 8);
}
#endif

} // namespace

void TransposeBytes(const uint8_t *src, std::size_t srcStride, uint8_t *dst, std::size_t dstStride,
                    int rows, int cols)
{
    const bool tiles = Tile == 16 || std::endian::native == std::endian::little;
    const int tileRows = tiles ? rows / Tile * Tile : 0;
    const int tileCols = tiles ? cols / Tile * Tile : 0;
    for (int r = 0; r < tileRows; r += Tile) {
        int c = 0;
#ifdef AAF_AVX2_PAIRS
        if (haveAvx2()) {
            for (; c + 2 * Tile <= tileCols; c += 2 * Tile)
                transposeTilePair(src + r * srcStride + c, srcStride, dst + c * dstStride + r,
                                  dstStride);
        }
#endif
        for (; c < tileCols; c += Tile)
            transposeTile(src + r * srcStride + c, srcStride, dst + c * dstStride + r, dstStride);
    }
    // What the tiles left: the columns right of them, then the rows below them.
    if (tileCols < cols) {
        for (int r = 0; r < tileRows; ++r)
            for (int c = tileCols; c < cols; ++c)
                dst[c * dstStride + r] = src[r * srcStride + c];
    }
    for (int r = tileRows; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            dst[c * dstStride + r] = src[r * srcStride + c];
}
