#include "font/model/Transpose.h"

#include <vector>

#include <gtest/gtest.h>

TEST(Transpose, EverySizeAndStrideLandsInPlaceAndNowhereElse)
{
    for (int rows = 0; rows <= 32; ++rows) {
        for (int cols = 0; cols <= 32; ++cols) {
            for (int extra : {0, 7}) {
                const std::size_t ss = std::size_t(cols + extra), ds = std::size_t(rows + extra);
                // At least one byte, so that data() is a real pointer for an empty size too.
                std::vector<uint8_t> src(std::max<std::size_t>(1, rows * ss));
                for (std::size_t i = 0; i < src.size(); ++i)
                    src[i] = uint8_t(i * 37 + rows);
                // Guard bytes around and between the destination rows.
                std::vector<uint8_t> dst(64 + std::max<std::size_t>(1, cols * ds) + 64, 0xA5);
                TransposeBytes(src.data(), ss, dst.data() + 64, ds, rows, cols);
                long wrongAt = -1000;
                for (std::size_t i = 0; i < dst.size() && wrongAt == -1000; ++i) {
                    const long at = long(i) - 64;
                    // The destination stride is 0 when there are no rows and no extra bytes, hence
                    // the test before dividing. Positions in the front guard are negative and are
                    // ruled out by the check of at below.
                    const long c = ds ? at / long(ds) : 0, r = ds ? at % long(ds) : 0;
                    const bool inside = at >= 0 && c < cols && r < rows;
                    const uint8_t expected =
                        inside ? src[std::size_t(r) * ss + std::size_t(c)] : 0xA5;
                    if (dst[i] != expected)
                        wrongAt = at;
                }
                ASSERT_EQ(wrongAt, -1000) << rows << "x" << cols << " extra " << extra;
            }
        }
    }
}
