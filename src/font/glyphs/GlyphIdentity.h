#pragma once

// Which character a glyph depicts. A font file names no code page: each code's
// glyph is compared with the characters the known single-byte code pages put
// at that code, drawn by reference faces at the font's own capital height or
// x-height and on its baseline, with a shape measure that forgives style
// (serifs, stroke weight, one-pixel shifts). The faces come from whoever calls
// (the outline library draws them with FreeType), so that this stays plain C++.

#include "font/model/AafFont.h"
#include "font/text/Encoding.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

// One character drawn by a reference face: Coverage holds Width x Height
// values 0..255, row after row from the top; Top is the number of rows above
// the baseline (FreeType's bitmap_top), so row y lies Top - 1 - y rows above it.
struct TReferenceGlyph
{
    int Width = 0;
    int Height = 0;
    int Top = 0;
    std::vector<uint8_t> Coverage;
};

// The shapes identifications drew with a set of faces (GlyphIdentity's own).
struct TDrawnShapes;

// The kind of design a reference face belongs to; Unknown when a face does
// not say (its glyphs then choose the faces by shape alone).
enum class TFaceFamily { Unknown, Sans, Serif, Mono };

// The outline faces glyphs are compared with.
class TReferenceFaces
{
public:
    TReferenceFaces();
    TReferenceFaces(TReferenceFaces &&) noexcept;
    TReferenceFaces &operator=(TReferenceFaces &&) noexcept;
    virtual ~TReferenceFaces();
    virtual int Count() const = 0;
    virtual QString Name(int face) const = 0;
    // The height of the face's capitals and of its small letters, in ems.
    virtual double CapHeight(int face) const = 0;
    virtual double XHeight(int face) const = 0;
    // Draws a character at `pixelsPerEm`; false when the face lacks it.
    virtual bool Draw(int face, char32_t ch, double pixelsPerEm, TReferenceGlyph &glyph) = 0;
    // The face's design and weight: a font is compared with the family of
    // the same design (serifs or none, fixed widths), in the weight nearest its own.
    virtual TFaceFamily Family(int face) const;
    virtual bool Bold(int face) const;

    // The characters drawn by these faces, as identification compares them,
    // kept from one identification to the next (the fonts of a command, a
    // font changed in the editor): a character at a size is drawn once. A
    // face must draw a character the same way for as long as it lives.
    TDrawnShapes &Drawn();

private:
    std::unique_ptr<TDrawnShapes> FDrawn;
};

// The single-byte code pages a font is measured against, in the order that
// decides between pages that fit equally.
const QStringList &KnownCodePages();

enum class TGlyphVerdict {
    Native,  // looks like the character the code page puts at its code
    Foreign, // looks like another code page's character at that code
    Unsure,  // neither clearly
};

// A character some known code page puts at a code, and how far the glyph is
// from it (0 the same shape; larger, further).
struct TGlyphCandidate
{
    char32_t Char = 0;
    double Distance = 0;
    // How far the references draw it from the nearest candidate: about 0 for
    // characters drawn alike (• and ∙), which the glyph cannot tell apart.
    double FromNearest = 0;
};

struct TGlyphIdentity
{
    uint8_t Code = 0;
    TGlyphVerdict Verdict = TGlyphVerdict::Unsure;
    // What the code page judged against puts at the code (0: nothing it draws).
    char32_t Expected = 0;
    // The candidate the glyph is nearest to (0: none could be drawn), and the
    // first code page (the one judged against, the one found, then the known
    // order) that puts it at this code.
    char32_t LooksLike = 0;
    QString LooksLikeCodePage;
    std::vector<TGlyphCandidate> Candidates; // every distinct one, nearest first
};

// How well one known code page fits a font's upper half: the share of its
// non-empty glyphs above 127 that look like the page's character there.
struct TCodePageFit
{
    QString Name;
    double Share = 0;
};

struct TFontIdentity
{
    // The code page the upper half most likely follows; empty when no glyph
    // above 127 could be judged (a Latin-only font) or when none can be told.
    QString CodePage;
    // No code page can be told: the glyphs above 127 were judged, but fewer
    // than TellingShare of them look like the characters of any page (solid
    // blocks, noise: a font that carries no letters). No glyph is then called
    // foreign; Fits still holds every page's share.
    bool CannotTell = false;
    // The lead of CodePage's share over the best page that differs from it at
    // one of the judged codes at least: 0 (a draw) to 1.
    double Margin = 0;
    QString RunnerUp;
    int JudgedCodes = 0;            // the non-empty glyphs above 127 with a candidate
    std::vector<TCodePageFit> Fits; // every known page, best first
    // The code page the verdicts are against: the one asked for, or CodePage.
    QString Encoding;
    // The font's capitals are fewer than 5 pixels high: too few to tell one
    // letter from another, so that no glyph is called foreign (unsure instead).
    bool TooSmall = false;
    QStringList Faces;                  // the reference faces the candidates were drawn with
    std::vector<TGlyphIdentity> Glyphs; // every non-empty glyph, by code
};

// The share of the judged glyphs above 127 that must look like a page's
// characters for the page to be told at all.
constexpr double TellingShare = 0.5;

// Identifies every non-empty glyph of the font and the code page of its upper
// half, with verdicts against `encoding` (a name TEncoding knows; empty: the
// code page found, or latin1 when none is). An encoding outside the known
// pages adds its characters to the candidates.
TFontIdentity IdentifyFont(const TAafFont &font, TReferenceFaces &faces,
                           const QString &encoding = QString());

// The verdicts of an identification again, against another code page.
void JudgeAgainst(TFontIdentity &identity, const QString &encoding);

// The identity of one code's glyph; nullptr for a blank glyph.
const TGlyphIdentity *GlyphIdentityOf(const TFontIdentity &identity, uint8_t code);

// A letter whose code holds a glyph that looks like another character.
struct TForeignLetter
{
    char32_t Letter = 0;
    uint8_t Code = 0;
    char32_t LooksLike = 0;
    QString LooksLikeCodePage;
};

// Of `letters`, those whose code in the identification's code page (its
// Encoding: the verdicts are against it) holds a foreign glyph, in order:
// such a glyph draws another character, and counts as missing.
std::vector<TForeignLetter> ForeignLetters(const TFontIdentity &identity,
                                           const std::vector<char32_t> &letters);

// The codes whose glyph is foreign to the identification's code page (its
// Encoding): each draws another character than the page puts there.
std::bitset<256> ForeignCodes(const TFontIdentity &identity);

// "native", "foreign", "unsure".
QString VerdictName(TGlyphVerdict verdict);
