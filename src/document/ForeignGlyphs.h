#pragma once

// Which glyphs of the document's font depict another character than its code
// page puts at their codes: the core's identification against the reference
// faces, made once for each font and code page and shared by the windows that
// count a language's letters (the overview, the preview's language line, the
// import dialog).

#include "font/glyphs/GlyphIdentity.h"

#include <memory>
#include <vector>

#include <QByteArray>

class TDejaVuFaces;
class TEditorDocument;

// One for each document (TEditorDocument::ForeignGlyphs), living as long as
// it: the faces it opened and the last identification, kept with the font
// and code page it was made for.
class TForeignGlyphs
{
public:
    explicit TForeignGlyphs(const TEditorDocument &document);
    ~TForeignGlyphs();

    // The identification of the document's font against its code page, made
    // again only when the glyphs or the code page have changed since the last
    // call. Without the reference faces it is the identity of no glyph:
    // nothing is foreign.
    const TFontIdentity &Identity() const;
    // The letters of the document's language (none without one) whose glyph
    // is foreign to its code page, in the language's order.
    std::vector<TForeignLetter> Letters() const;

private:
    const TEditorDocument &FDocument;
    // Opened at the first identification.
    mutable std::unique_ptr<TDejaVuFaces> FFaces;
    mutable QByteArray FIdentified;
    mutable TFontIdentity FIdentity;
};
