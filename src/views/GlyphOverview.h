#pragma once

#include "font/text/Encoding.h"

#include <bitset>

#include <QImage>

#include "views/RememberedWindow.h"
#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class TEditorDocument;
class TGlyphOverview;

// The picture of the overview's cells, and the clicks on them.
class TOverviewCanvas : public QWidget
{
public:
    explicit TOverviewCanvas(TGlyphOverview *overview);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    TGlyphOverview *FOverview;
};

// "Все символы": every glyph of the document's font in a cell of its own,
// 16 to a row, each with its code and the character it stands for in the
// document's code page. Empty glyphs, the glyphs the document's language
// lacks and the letters of the language whose glyph depicts another character
// (foreign to the code page) are marked, the current code is framed and the
// selection filled. A
// click makes a code current, Shift+click selects the range from the last
// code clicked, Ctrl+click adds or removes one code, Ctrl+A selects all. It
// follows every change of the document at once. Place, size and scale live in
// QSettings ("overview/…"); the code page and the language are the document's.
class TGlyphOverview : public TRememberedWindow
{
    Q_OBJECT
public:
    TGlyphOverview(TEditorDocument &document, QWidget *parent);
    ~TGlyphOverview() override;

    static constexpr int Columns = 16;
    // The colours of the marks (a foreign glyph's: ForeignLetterColor).
    static constexpr QRgb CellColor = 0xFFE4E4E4;     // a cell's ground
    static constexpr QRgb SelectedColor = 0xFF9CC4F0; // a selected cell's ground
    static constexpr QRgb GlyphGround = 0xFF000000;   // behind a glyph's pixels
    static constexpr QRgb EmptyColor = 0xFF606060;    // behind an empty glyph
    static constexpr QRgb LackingColor = 0xFFB03030;  // behind a letter the language lacks
    static constexpr QRgb FrameColor = 0xFF1040FF;    // the current code's frame
    static constexpr int Frame = 2;                   // its width

    // Draws every cell again from the document.
    void Refresh() override;

    // The picture as last drawn (the canvas shows it as it is).
    const QImage &Picture() const { return FPicture; }
    int Scale() const;
    // A cell's rectangle in the picture, and the top left corner of the
    // glyph's block in it (the glyphs stand on one bottom line).
    QRect CellRect(int code) const;
    QPoint GlyphOrigin(int code) const;
    // The code whose cell holds the point of the picture, or -1.
    int CodeAt(QPoint point) const;
    // The text under a cell: the code and its character ("65 A").
    QString CellLabel(int code) const;
    // Whether the cell is marked as a letter of the language that the font lacks.
    bool Lacking(int code) const { return FLacking[std::size_t(code)]; }
    // Whether the cell is marked as a letter of the language whose glyph
    // depicts another character.
    bool Foreign(int code) const { return FForeign[std::size_t(code)]; }

    // A click on a code's cell with the keyboard modifiers held.
    void ClickCode(int code, Qt::KeyboardModifiers modifiers);
    void SelectAll();

    QComboBox *EncodingBox;
    QComboBox *LanguageBox;
    QSpinBox *ScaleEdit;
    QScrollArea *Scroll;
    TOverviewCanvas *Canvas;
    QLabel *StatusLabel; // the selection's size, the letters lacking and the foreign ones

Q_SIGNALS:
    // Font files dropped on the window, for whoever opens them.
    void FilesDropped(const QStringList &paths);

protected:
    void SaveSettings() const override;
    // Shown: the window grows to the cells.
    void Shown() override { FitToCells(); }
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void BuildControls();
    void LoadSettings();
    // Widens (and heightens) the window, within the screen, to show all the
    // cells at the scale chosen; it never shrinks.
    void FitToCells();
    // Works out the cells' size from the font and the scale.
    void Measure();
    void DrawCell(int code);

    TEditorDocument &FDocument;
    TEncoding FEncoding{QStringLiteral("cp1251")};
    QImage FPicture;
    std::bitset<256> FLacking;
    std::bitset<256> FForeign;
    int FCellWidth = 0, FCellHeight = 0;
    int FLabelHeight = 0;
    int FGlyphRows = 0; // the tallest visible glyph, in rows: the bottom line
    int FAnchor = -1;   // the code a Shift+click selects from
    bool FLoading = false;
};
