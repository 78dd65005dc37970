#pragma once

#include "font/model/AafFile.h"
#include "font/model/AafFont.h"
#include "font/model/FonFile.h"
#include "font/text/TextLayout.h"

#include <cstring>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QTemporaryDir>

// A font on the heap, zeroed.
inline std::unique_ptr<TAafFont> NewFont()
{
    auto font = std::make_unique<TAafFont>();
    std::memset(font.get(), 0, sizeof(TAafFont));
    return font;
}

// Code 65, 2 x 3, rows (9, 0), (5, 5), (0, 9); MaxHeight 3, HGap 1, SpaceWidth 5, VGap 2.
inline std::unique_ptr<TAafFont> ExampleFont()
{
    auto font = NewFont();
    font->MaxHeight = 3;
    font->HGap = 1;
    font->SpaceWidth = 5;
    font->VGap = 2;
    font->Widths[65] = 2;
    font->Heights[65] = 3;
    const uint8_t rows[3][2] = {{9, 0}, {5, 5}, {0, 9}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            font->Pixels[65][x][y] = rows[y][x];
    return font;
}

// The 2066 bytes of the example font's file.
inline std::vector<uint8_t> ExampleBytes()
{
    std::vector<uint8_t> bytes(2066, 0);
    const uint8_t head[] = {0x41, 0x41, 0x46, 0x46, 0, 3, 0, 1, 0, 5, 0, 2};
    std::memcpy(bytes.data(), head, sizeof head);
    const uint8_t d65[] = {0, 2, 0, 3, 0, 0, 0, 0};
    std::memcpy(bytes.data() + 532, d65, sizeof d65);
    for (int c = 66; c < 256; ++c)
        bytes[12 + 8 * c + 7] = 6;
    const uint8_t pixels[] = {9, 0, 5, 5, 0, 9};
    std::memcpy(bytes.data() + 2060, pixels, sizeof pixels);
    return bytes;
}

// A file header: signature, header values and descriptors from the tables given.
inline std::vector<uint8_t> HeaderBytes(int maxHeight, int hgap, int space, int vgap)
{
    std::vector<uint8_t> bytes(AafHeaderSize, 0);
    std::memcpy(bytes.data(), "AAFF", 4);
    const int values[4] = {maxHeight, hgap, space, vgap};
    for (int i = 0; i < 4; ++i) {
        bytes[4 + 2 * i] = uint8_t(values[i] >> 8);
        bytes[5 + 2 * i] = uint8_t(values[i]);
    }
    return bytes;
}

// Sets the width and height fields (both bytes) of a descriptor.
inline void SetDescriptor(std::vector<uint8_t> &bytes, int code, int width, int height,
                          uint32_t offset = 0)
{
    uint8_t *d = bytes.data() + 12 + 8 * code;
    d[0] = uint8_t(width >> 8);
    d[1] = uint8_t(width);
    d[2] = uint8_t(height >> 8);
    d[3] = uint8_t(height);
    d[4] = uint8_t(offset >> 24);
    d[5] = uint8_t(offset >> 16);
    d[6] = uint8_t(offset >> 8);
    d[7] = uint8_t(offset);
}

inline void WriteFile(const QString &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const QString &path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The small font that text drawing is checked with. Glyph 65 "A": 2 x 3, rows
// (7, 0), (5, 5), (0, 10); glyph 66 "B": 1 x 1 of 14; stored MaxHeight 4, HGap 1,
// SpaceWidth 5, VGap 2: a line step of 6.
inline std::unique_ptr<TAafFont> RenderFont()
{
    auto font = ExampleFont();
    font->Pixels[65][0][0] = 7;
    font->Pixels[65][1][2] = 10;
    font->Widths[66] = 1;
    font->Heights[66] = 1;
    font->Pixels[66][0][0] = 14;
    font->MaxHeight = 4;
    return font;
}

// Lines of codes from lines of single-byte text.
inline TTextLines Lines(std::initializer_list<const char *> texts)
{
    TTextLines lines;
    for (const char *text : texts)
        lines.emplace_back(text, text + std::strlen(text));
    return lines;
}

// A FON font's bytes: glyph 65 a 3 x 4 letter of ink, the space 5 wide, letter spacing 2.
inline std::vector<uint8_t> FonExampleBytes()
{
    auto font = NewFont();
    font->Widths[65] = 3;
    font->Heights[65] = 4;
    for (int y = 0; y < 4; ++y)
        font->Pixels[65][y % 3][y] = 9;
    font->SpaceWidth = 5;
    font->HGap = 2;
    RecomputeMaxHeight(*font);
    return SerializeFon(AafToFon(*font, 1));
}
