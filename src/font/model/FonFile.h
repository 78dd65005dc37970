#pragma once

// The game's second font format, the 1-bit FON fonts (font0.fon ... font9.fon).
// All numbers are 32-bit little-endian: glyph count N, line height, letter
// spacing, two values the game overwrites in memory; at byte 20 a table of N
// entries {width, offset into the pixel data}; then the pixel data, each glyph
// `line height` rows of ceil(width / 8) bytes, most significant bit leftmost,
// 1 = ink. There is no signature; a space takes glyph 32's width.

#include "font/model/AafFile.h"
#include "font/model/AafFont.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QString>

// Where the glyph table begins.
constexpr std::size_t FonHeaderSize = 20;
// The game indexes the table with a byte: a file holds at most 256 glyphs, and
// the writer always writes 256.
constexpr int FonMaxGlyphs = 256;
// The largest width and line height the reader takes; anything above is bad format.
constexpr int FonMaxSize = 255;
// The most pixel data 256 glyphs of the largest size need: a table entry whose
// rows end beyond it is bad format, so a reader never holds more than this.
constexpr std::size_t FonMaxDataSize =
    std::size_t(FonMaxGlyphs) * ((FonMaxSize + 7) / 8) * FonMaxSize;

struct TFonGlyph
{
    int32_t Width;  // 0..FonMaxSize
    int32_t Offset; // into Data; the glyph's rows lie inside it
};

// A FON font as stored.
struct TFonFont
{
    int32_t LineHeight = 0; // every glyph's height, 0..FonMaxSize
    int32_t LetterSpacing = 0;
    std::vector<TFonGlyph> Glyphs; // 1..256 after a read
    std::vector<uint8_t> Data;     // the pixel data up to the end of the last glyph

    // Bytes in one row of a glyph of this width.
    static int RowBytes(int width) { return (width + 7) / 8; }
    // Whether pixel (x, y) of a glyph is ink; x < Width and y < LineHeight.
    bool Ink(int glyph, int x, int y) const
    {
        const TFonGlyph &g = Glyphs[std::size_t(glyph)];
        const std::size_t at = std::size_t(g.Offset) + std::size_t(y) * RowBytes(g.Width) + x / 8;
        return (Data[at] & (0x80 >> (x % 8))) != 0;
    }
};

// Reads the bytes of a FON file. BadFormat, font unspecified, when the file is
// shorter than its header and table, when N is not 1..256, when a width or the
// line height is negative or above FonMaxSize, when a glyph's rows end beyond
// FonMaxDataSize, or when a glyph's offset or rows lie outside the pixel data
// the file holds. Loaded otherwise; bytes after the
// last glyph's rows are ignored. Never reads outside the bytes given and never
// holds more than they contain.
TLoadResult ParseFon(const uint8_t *data, std::size_t size, TFonFont &font);

// The bytes of a FON file: the font's values and pixel data as they stand, the
// two unused values 0, the table padded to 256 entries of empty glyphs at 0. The
// font must be one ParseFon or AafToFon made (offsets and rows inside Data).
std::vector<uint8_t> SerializeFon(const TFonFont &font);

// What a conversion from FON could not keep.
struct TFonImport
{
    int DroppedInk = 0; // inked pixels beyond the 32 x 32 block
    // The letter spacing is negative: the horizontal gap holds the 16-bit value
    // the game reads back as the same number (-1 is 65535).
    bool SpacingNegative = false;
    // The letter spacing is outside -32768..32767, which no horizontal gap
    // means: the gap is 0 and the font should not be written.
    bool SpacingUnfit = false;
};

// The FON font as an AAF font: ink becomes `level`, every glyph code < N gets
// its width and the line height, the letter spacing the horizontal gap (as the
// 16-bit value the game reads as the same number), the line height the maximum
// height, glyph 32's width the space width; the vertical gap is 0 and codes from
// N on are empty.
TFonImport FonToAaf(const TFonFont &fon, int level, TAafFont &font);

// What a conversion to FON could not keep.
struct TFonExport
{
    int Levels = 0;      // distinct non-zero intensities inside the glyphs; above 1, some are lost
    int DroppedRows = 0; // glyphs taller than the line height lost their top rows
    bool SpacingNegative = false; // the horizontal gap is one the game reads as negative
};

// The AAF font as a FON font of 256 glyphs: pixels at or above `threshold` are
// ink; every glyph is the maximum height (held to FonMaxSize) high and stands on
// the bottom line; glyph 32 is the space width wide (held to 0..FonMaxSize); the
// letter spacing is the horizontal gap as the game reads it (65535 is -1).
// Pixels beyond a glyph's 32 x 32 block are empty. The glyphs' rows follow each
// other in code order, so the last entry ends where the pixel data end: the
// size the game takes for the data.
TFonFont AafToFon(const TAafFont &font, int threshold, TFonExport *report = nullptr);

// Where the game takes a FON font's pixel data to end: the table's last entry's
// offset plus its rows. The game refuses a font where this is 0, and draws a
// glyph whose rows lie beyond it from outside the data.
int64_t FonGameDataSize(const TFonFont &font);

// The codes of the glyphs whose rows lie beyond FonGameDataSize.
std::vector<int> FonGlyphsBeyondData(const TFonFont &font);

// Reads the named FON file, no more than its table announces, into an AAF font
// (as FonToAaf with `level`). The outcomes of LoadFont, NotAFont excepted;
// for CannotOpen, error (when given) receives the reason in the system's words.
TLoadResult LoadFon(const QString &fileName, TAafFont &font, int level,
                    TFonImport *report = nullptr, QString *error = nullptr);

// Reads the bytes of a FON file, no more than its table announces.
// False when the file cannot be opened; error, when given, then receives the
// reason in the system's words.
bool ReadFonBytes(const QString &fileName, std::vector<uint8_t> &bytes, QString *error = nullptr);

// Reads a font file once (so that a pipe or a device works): the bytes an AAF
// font needs when the file starts with its signature, else no more than a FON
// table announces. False when the file cannot be opened; error, when given,
// then receives the reason in the system's words.
bool ReadAnyFontBytes(const QString &fileName, std::vector<uint8_t> &bytes,
                      QString *error = nullptr);

// Whether the bytes hold a FON font: a header, table and pixel data that agree
// with each other (as ParseFon takes them), whatever the bytes begin with.
bool HoldsFonFont(const uint8_t *data, std::size_t size);

// Writes the font as a FON file (as AafToFon with `threshold`) the safe way
// SaveFont does; false, leaving any existing file as it was, on failure.
bool SaveFon(const QString &fileName, const TAafFont &font, int threshold,
             TFonExport *report = nullptr);
