#pragma once

// The reference faces glyphs are identified against: DejaVu Sans, Serif and
// Sans Mono with their bold faces, drawn by FreeType.

#include "font/glyphs/GlyphIdentity.h"

#include <memory>

#include <QString>
#include <QStringList>

// The folders searched for the faces: the one $AAF_REFERENCE_FONTS names when
// it is set; else the usual DejaVu folders of the free systems, then the
// system's font folders, in that order.
QStringList ReferenceFontFolders();

class TDejaVuFaces : public TReferenceFaces
{
public:
    // Opens every face found in the first folder of `folders` that holds
    // DejaVu Sans; the others are optional.
    explicit TDejaVuFaces(const QStringList &folders = ReferenceFontFolders());
    ~TDejaVuFaces() override;
    // False when DejaVu Sans was not found or FreeType refused it; Error() says which.
    bool IsValid() const { return Count() > 0; }
    QString Error() const { return FError; }

    int Count() const override;
    QString Name(int face) const override;
    // The file the face was read from.
    QString File(int face) const;
    double CapHeight(int face) const override;
    double XHeight(int face) const override;
    bool Draw(int face, char32_t ch, double pixelsPerEm, TReferenceGlyph &glyph) override;
    TFaceFamily Family(int face) const override;
    bool Bold(int face) const override;

private:
    struct TState;
    std::unique_ptr<TState> FState;
    QString FError;
};
