#pragma once

// Reading a font file for what its bytes are, whatever its name: the one
// reader of the editor and the command line, with the format a name stands
// for and what a conversion from FON could not keep.

#include "font/model/AafFile.h"
#include "font/model/AafFont.h"
#include "font/model/FonFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

// The two kinds of font file.
enum class TFontFormat {
    Aaf, // the game's AAF fonts, every intensity kept
    Fon  // the 1-bit FON fonts: a pixel is ink or not
};

// What a read does with a FON font whose letter spacing is outside
// -32768..32767, which no horizontal gap means.
enum class TUnfitSpacing {
    Keep,  // taken with a gap of 0 (to look at it, or to take glyphs from it)
    Refuse // BadFormat: such a font is not opened to be written again
};

struct TFontReadOptions
{
    // The intensity a FON font's ink becomes; by default the level the game
    // draws in the FON's plain colour.
    int FonLevel = FonInkLevel;
    TUnfitSpacing UnfitSpacing = TUnfitSpacing::Keep;
    // The format a file that is neither is taken for (the one its name or a
    // dialog names), so that it gets that format's outcome: NotAFont (or
    // BadFormat for an AAF file cut short) for AAF, BadFormat for FON, which
    // has no signature to miss.
    TFontFormat Named = TFontFormat::Aaf;
};

// What a read found.
struct TFontRead
{
    TLoadResult Result = TLoadResult::NotAFont;
    // Whether the bytes are an AAF font (by its signature, even one cut
    // short) or a FON font; Format is then what they were taken for, else
    // the format named in the options.
    bool Recognised = false;
    TFontFormat Format = TFontFormat::Aaf;
    // What the conversion of a FON font met (nothing for an AAF font).
    TFonImport FonNotes;
    // A FON font refused for its letter spacing (Result is then BadFormat).
    bool SpacingRefused = false;
    // For the command line: why a file could not be opened (in the system's
    // words), why it was refused for its spacing, and what was lost.
    QString Error;
    QStringList Warnings;
};

// What the bytes hold: an AAF font by its signature, a FON font by a header,
// table and pixel data that agree with each other; nothing otherwise.
std::optional<TFontFormat> FontFormatOf(const uint8_t *data, std::size_t size);

// Takes bytes already read for what they are: an AAF font (as ParseFont) or a
// FON font (as FonToAaf with the options' level); a FON font's spacing under
// the options' policy. Never reads outside the bytes.
TFontRead ReadFontBytes(const uint8_t *data, std::size_t size, TAafFont &font,
                        const TFontReadOptions &options = {});

// Reads the named file once (so that a pipe or a device works, as
// ReadAnyFontBytes) and takes it as ReadFontBytes does; CannotOpen with the
// system's reason in Error when it cannot be read.
TFontRead ReadFontFile(const QString &fileName, TAafFont &font,
                       const TFontReadOptions &options = {});

// The format a file name stands for: .fon is FON, .aaf AAF (any case); a name
// with neither stands for `otherwise`.
TFontFormat FontFormatOfName(const QString &fileName, TFontFormat otherwise);
