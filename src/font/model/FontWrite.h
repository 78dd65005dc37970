#pragma once

// Writing a font in one of the two formats: the bytes, and what the file
// cannot hold or the game will make of it. The one writer of the editor and
// the command line; each says the report in its own words.

#include "font/model/AafFont.h"
#include "font/model/FontRead.h"

#include <cstdint>
#include <vector>

// A font in a format, and what the write could not keep. A font is always
// written: a file the game refuses (no pixel data) is written all the same and
// said, in either format, so that no work is lost and nothing is lost silently.
struct TFontWrite
{
    std::vector<uint8_t> Bytes;
    TFontFormat Format = TFontFormat::Aaf;
    // The file has no pixel data (AAF: every glyph 0 wide or 0 high; FON:
    // every glyph 0 wide or a line height of 0): the game refuses to load it.
    bool NoPixelData = false;
    // The glyphs with intensities above 13, which the game cannot draw from
    // an AAF file (in a FON file they are ink like any other).
    std::vector<int> AboveGame;

    // FON only.
    // The intensity from which a pixel is ink.
    int Threshold = 1;
    // Distinct non-zero intensities inside the glyphs; above 1, a FON file
    // keeps ink (the threshold and above) or none.
    int Levels = 0;
    // Intensities other than 0, FonInkLevel and TopIntensity: what the editor
    // reads back from a FON file differs from the font.
    bool HalfTones = false;
    // Glyphs taller than the line height, which lost their top rows.
    int DroppedRows = 0;
    // The horizontal gap is one the game reads as negative: the letter spacing
    // is that negative number.
    bool SpacingNegative = false;
    int32_t LetterSpacing = 0;
    // A FON file has no vertical gap: the font's is dropped.
    bool VGapDropped = false;
    // The maximum height or the space width lies outside 0..FonMaxSize and is held to it.
    bool SizesHeld = false;
};

// The font's file in the format; for FON, pixels at or above `threshold` are
// ink (as AafToFon). The font is not changed: the offsets of an AAF file are
// worked out on a copy.
TFontWrite WriteFont(const TAafFont &font, TFontFormat format, int threshold = 1);
