#pragma once

// Fixed-size numbers in the byte order a file format stores them: AAF is
// big-endian, FON little-endian, the game's archives some of each (DAT2 and
// ZIP little-endian, DAT1 big-endian). The readers take bytes the caller has
// checked are there; the writers append to a buffer. Values go through
// unsigned arithmetic, so a number with its top bit set is written back as
// the bytes it was read from.

#include <cstdint>
#include <vector>

inline uint16_t readU16le(const uint8_t *p)
{
    return uint16_t(p[0] | p[1] << 8);
}

inline uint16_t readU16be(const uint8_t *p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

inline uint32_t readU32le(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint32_t readU32be(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline int32_t readI32le(const uint8_t *p)
{
    return int32_t(readU32le(p));
}

inline void writeU16be(std::vector<uint8_t> &out, uint32_t value)
{
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

inline void writeU32le(std::vector<uint8_t> &out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline void writeU32be(std::vector<uint8_t> &out, uint32_t value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline void writeI32le(std::vector<uint8_t> &out, int32_t value)
{
    writeU32le(out, uint32_t(value));
}
