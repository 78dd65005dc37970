#pragma once

#include <cstddef>
#include <cstdint>

// Transposes a block of bytes: `rows` rows of `cols` bytes, row r starting at
// src + r * srcStride, become `cols` rows of `rows` bytes, row c starting at
// dst + c * dstStride, with dst[c][r] = src[r][c]. The font file holds glyphs
// row by row and the store column by column, so the reader and the writer
// both go through here. Nothing outside the two blocks is read or written.
void TransposeBytes(const uint8_t *src, std::size_t srcStride, uint8_t *dst, std::size_t dstStride,
                    int rows, int cols);
