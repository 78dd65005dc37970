#pragma once

#include "font/model/AafFont.h"
#include "font/text/Encoding.h"

#include <bitset>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TFromTtfOptions
{
    int Size = 12;     // pixels per em, 4..32
    int Levels = 7;    // the intensity of full coverage: 7 or 9
    bool Mono = false; // one-bit rendering
    int HGap = 0;
    int SpaceWidth = -1; // -1: the space's advance
    int VGap = -1;       // -1: the outline font's line gap
    // Ink left of the pen or right of the advance: cut off at the advance's
    // box (true), or kept by widening the glyph's box to it (false).
    bool Clip = false;
    // The codes rendered; the rest stay empty.
    std::bitset<256> Codes = std::bitset<256>().set();
};

struct TFromTtfSummary
{
    int GlyphsMade = 0;
    QStringList Missing;  // characters of the encoding the outline font lacks, as "J (U+004A)"
    QStringList Warnings; // clipped glyphs, named
    // Glyphs whose box was widened to their ink, as "74 J (U+004A): 6 -> 7, moved 1
    // right": the code, the character, its advance, the width made and, when ink
    // lies left of the pen, the columns the glyph was moved right by.
    QStringList Widened;
    QString Error;      // why the file could not be opened, or why FreeType refused it
    QString Strike;     // for a bitmap font, the strike chosen and the others
    int StrikeSize = 0; // for a bitmap font, the pixel size of the strike chosen
    QString Strikes;    // for a bitmap font, the pixel sizes of its strikes: "12, 14"
};

// ValueTooLarge: a spacing value taken from the outline font does not fit in
// the 16 bits a font file holds.
enum class TFromTtfResult { Made, CannotOpen, NotAFont, ValueTooLarge };

// Renders every code's character of `encoding` from a font FreeType reads
// into an AAF font: anti-aliased coverage (or one bit) becomes intensities up
// to options.Levels; each glyph is its advance wide and runs from its highest
// inked row down to the font's descender line. Ink left of the pen or right of
// the advance widens the glyph's box to it, the glyph moved right by the ink
// left of the pen (the game draws a glyph from its box's left edge), unless
// options.Clip cuts it off; a glyph is never more than 32 wide or high. An
// outline font is rendered at options.Size; of a bitmap font (BDF, PCF, also
// gzip-compressed, Windows FNT/FON) the strike nearest to options.Size is
// taken, its ink at the full level.
TFromTtfResult MakeFontFromOutline(const QString &path, const TEncoding &encoding,
                                   const TFromTtfOptions &options, TAafFont &font,
                                   TFromTtfSummary &summary);

// The same from the bytes of the font file; gzip-compressed bytes are
// unpacked first, to at most 256 MiB.
TFromTtfResult MakeFontFromBytes(QByteArray bytes, const TEncoding &encoding,
                                 const TFromTtfOptions &options, TAafFont &font,
                                 TFromTtfSummary &summary);

// The largest font file read, and the largest a compressed one may unpack to.
constexpr qint64 OutlineInputLimit = 256 * 1024 * 1024;

// A font FreeType reads, opened once and rendered at as many sizes as asked:
// its bytes are read (and unpacked) once and its face is kept, so that a search
// for a size costs one glyph's rendering a size, not the whole file again.
class TOutlineFont
{
public:
    TOutlineFont();
    ~TOutlineFont();
    TOutlineFont(const TOutlineFont &) = delete;
    TOutlineFont &operator=(const TOutlineFont &) = delete;

    // Reads the named file once, at most OutlineInputLimit bytes, and opens it
    // as Open does; CannotOpen with the system's reason when it cannot be read.
    TFromTtfResult OpenFile(const QString &path, QString &error);
    // Opens the bytes of a font file (gzip-compressed bytes unpacked first, to
    // at most OutlineInputLimit): Made, or NotAFont with the reason in `error`.
    TFromTtfResult Open(QByteArray bytes, QString &error);
    bool IsOpen() const;
    // Whether the font has a glyph for the character.
    bool HasCharacter(char32_t ch) const;
    // Renders the font opened as MakeFontFromOutline does.
    TFromTtfResult Render(const TEncoding &encoding, const TFromTtfOptions &options, TAafFont &font,
                          TFromTtfSummary &summary);

private:
    struct TState;
    std::unique_ptr<TState> F;
};
