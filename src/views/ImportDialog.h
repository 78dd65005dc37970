#pragma once

#include "font/text/Encoding.h"
#include "font/glyphs/GlyphMerge.h"

#include <memory>

#include <QByteArray>
#include <QDialog>
#include <QImage>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class TEditorDocument;
class TOutlineFont;

// "Вставить символы из шрифта...": which glyphs of another font (AAF, FON, or
// one FreeType reads: TrueType/OpenType, BDF, PCF) go into the document's
// font, at what size for an outline font, moved how many rows, with the
// glyphs before and after. The merge itself is the core's MergeGlyphs.
class TImportDialog : public QDialog
{
    Q_OBJECT
public:
    TImportDialog(TEditorDocument &document, QWidget *parent);
    ~TImportDialog() override;

    // Reads the donor and fills the fields in: the codes selected, else the
    // letters the document's language lacks (blank or foreign), else the current code; for an
    // outline font the size whose capital is as high as the document's, and
    // the offset that puts it on the same baseline. False, with the reason in
    // `error`, when the file cannot be read or is no font.
    bool Load(const QString &path, QString &error);

    // Whether the donor is rendered (its size can be chosen).
    bool Rendered() const { return FRendered; }
    // The codes the field names; false with the reason when it names a code
    // or character the code page lacks.
    bool ChosenCodes(TCodeSet &codes, QString &error) const;
    // The document's font with the chosen glyphs merged in, and what the merge did.
    const TAafFont &Result() const { return *FResult; }
    const TMergeReport &Report() const { return FReport; }
    // The chosen glyphs before and after, side by side on their bottom line,
    // in lines no wider than the dialog shows.
    const QImage &Before() const { return FBefore; }
    const QImage &After() const { return FAfter; }

    QLineEdit *CodesEdit; // codes, ranges and characters: "168,184,192-255,ЁёЇї"
    QSpinBox *SizeEdit;   // pixels per em of an outline font
    QSpinBox *OffsetEdit; // rows down (negative: up)
    QLabel *BeforeLabel;
    QLabel *AfterLabel;
    QScrollArea *BeforeScroll; // the strips' holders
    QScrollArea *AfterScroll;
    QLabel *InfoLabel;
    QDialogButtonBox *Buttons;

private:
    // Renders the donor again (an outline font, at the size) and merges.
    void Render();
    // Merges the donor's glyphs into a copy of the document's font and draws.
    void Update();
    bool RenderOutline(int size, const TCodeSet &codes, TAafFont &font);

    TEditorDocument &FDocument;
    TEncoding FEncoding;
    // The outline or bitmap font FreeType reads, opened once (unpacked once
    // when compressed) and rendered again only at the sizes asked for.
    std::unique_ptr<TOutlineFont> FOutline;
    bool FRendered = false;
    std::unique_ptr<TAafFont> FDonor;
    std::unique_ptr<TAafFont> FResult;
    TMergeReport FReport;
    QImage FBefore, FAfter;
    bool FLoading = false;
};
