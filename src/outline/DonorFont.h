#pragma once

// A donor font made ready for an import, a merge or a localization into a
// base font: told by content (an AAF or FON font taken as it is, or a font
// FreeType reads) and opened once; the look the rendered glyphs take from the
// base, and the size of an outline or bitmap donor whose capital is as high as
// the base's, on its baseline. The editor's import dialog and aaftool's merge
// and localize take their donors through here.

#include "font/model/AafFont.h"
#include "font/model/FontRead.h"
#include "font/text/CodeList.h"
#include "font/text/Encoding.h"
#include "FromTtf.h"

#include <memory>
#include <optional>

#include <QByteArray>
#include <QStringList>

// The first capital with ink among H E I T L F N M: its ink is the font's
// capital height. -1 when none has ink.
int ReferenceCapital(const TAafFont &font);

// The rendering options that give glyphs the base's look: one bit for a FON
// base (`mono`) and for a base whose glyphs use one intensity only (in that
// intensity), else the base's highest intensity (9 when it reaches 9, else 7).
// The other options keep their defaults.
TFromTtfOptions BaseLook(const TAafFont &base, bool mono);

// What the search for the matching size found.
struct TSizeMatch
{
    enum TOutcome {
        Matched,
        NoCapital,   // the base has no reference capital to measure
        NoGlyph,     // the donor has no glyph (or no ink at any size) for it
        RenderFailed // the donor could not be rendered: Summary.Error says why
    };
    TOutcome Outcome = NoCapital;
    int Reference = -1; // the capital measured
    int Size = 0;       // pixels per em, 4..32
    int Dy = 0;         // rows down that put the donor's capital on the base's bottom line
    int Target = 0;     // the height of the base's capital's ink
    int Height = 0;     // the height of the donor's capital's ink at Size
    // The rendering at Size (of a bitmap font: the strike it chose), or the
    // one that failed.
    TFromTtfSummary Summary;
};

// Renders the donor's reference capital at the sizes 4 to 32 (in the look
// `look` gives) and takes the size whose ink is nearest the base's capital in
// height, the smaller on a tie; the search ends at the first size whose
// capital is taller. Only that one glyph is rendered at each size.
TSizeMatch MatchCapitalHeight(TOutlineFont &donor, const TEncoding &encoding, const TAafFont &base,
                              TFromTtfOptions look);

// How a matched donor is rendered, for reports: "rendered at 13 px", or for
// a bitmap font the strike taken and why ("bitmap font: the 12-pixel strike,
// its H 9 pixels high, the nearest to the font's 10 (strikes: 12, 16)").
QString SizeMatchText(const TSizeMatch &match);

// A donor font's file, opened once: an AAF or FON font (told by content, as
// FontFormatOf tells them) read as it is, or else a font FreeType reads, kept
// open to be rendered for each base.
struct TDonorFont
{
    // The bitmap format the bytes hold; none for a font FreeType is to read.
    std::optional<TFontFormat> Format;
    // The AAF or FON font as read (null when its reader refused it), and what
    // its reader found: Result, and for a FON font what the conversion lost.
    std::unique_ptr<TAafFont> Bitmap;
    TFontRead Read;
    // The font FreeType reads (null when it refused the bytes), and why it refused.
    std::unique_ptr<TOutlineFont> Outline;
    QString Reason;

    bool IsBitmap() const { return Format.has_value(); }
    // Whether the font could be opened as what it was told to be.
    bool IsOpen() const { return Bitmap || Outline; }
};

// Tells the bytes' kind by content and opens them once: an AAF or FON font
// read (a FON font's ink at the editor's level, a spacing no gap means taken
// as 0), else the font handed to FreeType. The result says what failed.
TDonorFont OpenDonor(QByteArray bytes);

// The rendering of an outline donor's `codes` at `size` pixels per em in the
// base's look (BaseLook; `baseFon` for a FON base). A spacing value too large
// is the donor's, which a merge does not take: that rendering counts as made.
bool RenderDonor(TOutlineFont &outline, const TEncoding &encoding, const TAafFont &base,
                 bool baseFon, int size, const TCodeSet &codes, TAafFont &font,
                 TFromTtfSummary &summary);

// A donor made ready for one base.
struct TReadyDonor
{
    // The glyphs to take; null when the donor could not be made ready, and
    // Match.Outcome says why (RenderFailed also when rendering the codes failed).
    std::unique_ptr<TAafFont> Font;
    int Size = 0; // the size rendered at (0: a bitmap font taken as it is)
    int Dy = 0;   // rows down that put the rendered capital on the base's bottom line
    // How the donor was rendered ("rendered at 13 px", or the strike of a
    // bitmap font and why); empty for an AAF or FON font taken as it is.
    QString How;
    TSizeMatch Match;        // the capital measured, when the height was to be matched
    TFromTtfSummary Summary; // the rendering (its warnings; its error when it failed)
};

// Makes the opened donor ready for `base`, whose codes follow `encoding`: an
// AAF or FON donor as it is; an outline or bitmap donor's `codes` rendered in
// the base's look at `size`, or when `size` is 0 at the size whose capital is
// as high as the base's (MatchCapitalHeight), moved onto its baseline.
TReadyDonor PrepareDonor(TDonorFont &donor, const TAafFont &base, bool baseFon,
                         const TEncoding &encoding, const TCodeSet &codes, int size = 0);
