#pragma once

#include "AafFile.h"

#include <cstdint>
#include <string>
#include <vector>

// What a font file holds as stored, and what the editor would change or drop
// and the game would show wrongly.
struct TFontReport
{
    TLoadResult Result = TLoadResult::BadFormat;
    int32_t MaxHeight = 0, HGap = 0, SpaceWidth = 0, VGap = 0; // as stored
    struct Glyph
    {
        int Code;
        int Width, Height; // the whole 16-bit fields
        int64_t Offset;    // as stored
    };
    std::vector<Glyph> Glyphs; // all 256 once the descriptors were read
    int NonEmpty = 0;          // glyphs with width and height above 0
    int LargestWidth = 0;      // of the sizes the editor reads (low bytes)
    int LargestHeight = 0;
    int64_t TrailingBytes = 0; // after the last pixel byte
    std::vector<std::string> Warnings;
    std::vector<std::string> Notes; // differences that change nothing the game shows
};

// Inspects the bytes read from a file (at most what the font needs) of a
// file of fileSize bytes.
TFontReport InspectFont(const uint8_t *data, std::size_t size, int64_t fileSize);

// What the game would do wrongly with a font as it is about to be written:
// spacing values it reads as negative numbers, and no pixel data at all.
std::vector<std::string> FontWarnings(const TAafFont &font);
