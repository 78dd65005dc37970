#pragma once

#include "font/model/AafFont.h"

// Tools that change one glyph as a whole: paste over, shift, flip, trim, clear.
// They are pure: each takes a glyph (its stored width and height and its
// 32 x 32 block) and returns the changed one.
//
// A glyph's rectangle is its stored width x height, which a file may make
// larger than 32: only the 32 x 32 block exists, so the glyph's pixels beyond
// it read as 0 and a pixel that a tool moves beyond it is dropped (as saving
// drops it). Intensities are kept whatever their value, above 9 included.
// Pixels of the block outside the rectangle (the editor keeps them when a
// glyph shrinks) are left as they are, except where a tool says otherwise.

enum class TGlyphTool {
    ShiftLeft,      // every pixel one cell left; the left column drops out, the right one is 0
    ShiftRight,     // ... right
    ShiftUp,        // ... up; the top row drops out, the bottom one is 0
    ShiftDown,      // ... down
    FlipHorizontal, // mirrors the rectangle left to right
    FlipVertical,   // mirrors the rectangle top to bottom
    Trim,           // drops empty columns at the right and empty rows at the top, so the
                    // glyph keeps its place on the bottom line; an empty glyph becomes 0 x 0
    Clear,          // every pixel of the block 0, the size kept
};

// One glyph of a font, and back; SetGlyph changes nothing but that glyph's
// width, height and block.
TGlyphClip GlyphOf(const TAafFont &font, uint8_t code);
void SetGlyph(TAafFont &font, uint8_t code, const TGlyphClip &glyph);

TGlyphClip ApplyGlyphTool(const TGlyphClip &glyph, TGlyphTool tool);

// `over` combined with `glyph`: the larger width and the larger height, both
// glyphs on the result's bottom line and its left edge, each pixel the higher
// of the two intensities (a diaeresis taller than a letter lands above it).
TGlyphClip PasteOver(const TGlyphClip &glyph, const TGlyphClip &over);

// The same on glyph `code` of a font.
void ApplyGlyphTool(TAafFont &font, uint8_t code, TGlyphTool tool);
void PasteOver(TAafFont &font, uint8_t code, const TGlyphClip &over);

// `rows` empty rows added at the top (negative: that many rows removed from the
// top), so the glyph keeps its place on the bottom line: the height changes by
// `rows` and each row of the rectangle moves down (up) with it. A glyph grows
// to 32 rows at most; one 32 rows high or higher (a file's may be) does not
// grow at all, so that growing never loses a row. Shrinking goes down to 0
// rows; `dropped`, when given, receives the count of non-zero pixels in the
// rows removed.
TGlyphClip GrowTop(const TGlyphClip &glyph, int rows, int *dropped = nullptr);

// Each pixel of the rectangle (within the block) replaced by map[pixel].
TGlyphClip MapLevels(const TGlyphClip &glyph, const uint8_t (&map)[256]);

// The glyph moved `rows` rows down (negative: up) against the bottom line it
// stands on, its width kept: moving down shortens it by `rows` and drops its
// bottom rows, moving up adds empty rows at the bottom (the height held to 32,
// the top rows dropped beyond). `dropped`, when given, receives the count of
// non-zero pixels lost.
TGlyphClip MoveOnBottomLine(const TGlyphClip &glyph, int rows, int *dropped = nullptr);

// The part of the rectangle within the block that holds non-zero pixels:
// columns Left..Right and rows Top..Bottom; Empty() when there is none.
struct TInkBox
{
    int Left = 0, Top = 0, Right = -1, Bottom = -1;
    bool Empty() const { return Right < Left; }
    int Width() const { return Right - Left + 1; }
    int Height() const { return Bottom - Top + 1; }
};
TInkBox InkBox(const TGlyphClip &glyph);
