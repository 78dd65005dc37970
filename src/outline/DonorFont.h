#pragma once

// A donor font made ready for an import or a merge into a base font: the
// look the rendered glyphs take from the base, and the size of an outline or
// bitmap donor whose capital is as high as the base's, on its baseline. The
// editor's import dialog and aaftool's merge take their donors through here.

#include "font/model/AafFont.h"
#include "font/text/Encoding.h"
#include "FromTtf.h"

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
