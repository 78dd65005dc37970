#pragma once

#include "font/model/AafFile.h"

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
    // What a rewrite of the file (resave, the editor's Save, to-fon) draws
    // differently in the game: sizes whose 16 bits the game uses and the
    // rewrite cuts to their low byte, offsets that make the game read a
    // glyph from other glyphs' pixels or from outside the pixel data, and a
    // stored maximum height that is not the largest height.
    std::vector<int> SizesAbove255, MisreadOffsets;
    int LargestStoredHeight = 0; // of the low bytes, as a rewrite stores it
    std::vector<std::string> Warnings;
    std::vector<std::string> Notes; // differences that change nothing the game shows
};

// Inspects the bytes read from a file (at most what the font needs) of a
// file of fileSize bytes.
TFontReport InspectFont(const uint8_t *data, std::size_t size, int64_t fileSize);

// The codes of the glyphs that hold an intensity above `level` inside their
// size and the 32 x 32 block, in code order.
std::vector<int> GlyphsAboveLevel(const TAafFont &font, int level);

// The codes as a list for a message: "1, 2, 3", the first twelve and "and N more".
std::string CodeList(const std::vector<int> &codes);

// The warning for a font file of either format without pixel data.
extern const char *const NoPixelDataWarning;

// What the game would do wrongly with a font as it is about to be written:
// spacing values it reads as negative numbers, intensities it has no colour
// for, and no pixel data at all.
std::vector<std::string> FontWarnings(const TAafFont &font);

// How the game would draw a font rewritten from the file that `report`
// describes differently from that file (see TFontReport). maxHeightKept: the
// rewrite keeps the stored maximum height (to-fon's line height) instead of
// storing the largest height.
std::vector<std::string> RewriteWarnings(const TFontReport &report, bool maxHeightKept = false);
