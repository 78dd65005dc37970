#pragma once

// The drawing tools' session on the document's current glyph: the tool
// chosen, the drag under way with its sketch, and the cell selection. The
// session holds the gesture, the document the edits: what a tool draws it
// works out on a copy of the glyph and hands to the document as one step
// (TEditorDocument::ReplaceGlyph). None of the session's own state is a step.

#include "font/glyphs/GlyphDraw.h"

#include <cstdint>
#include <memory>

#include <QObject>

class TEditorDocument;

// The tools that draw on the grid. The pencil paints a cell at a time (a
// stroke, the document's); the others act from a press to its release, each one step.
enum class TDrawTool { Pencil, Line, Rectangle, Fill, Select, Pipette };

// One for each document (TEditorDocument::Tools), living as long as it. The
// document drops the drag and the cell selection when they no longer belong
// to the glyph shown: another code, a new or opened font, the glyph replaced.
class TToolSession : public QObject
{
    Q_OBJECT
public:
    explicit TToolSession(TEditorDocument &document);
    ~TToolSession() override;

    TDrawTool Tool() const { return FTool; }
    // Another tool drops the cell selection and any drag under way;
    // announced by ToolChanged.
    void SetTool(TDrawTool tool);
    // The rectangle of cells selected in the current glyph (the selection
    // tool's); empty for none. It lies inside the glyph's rectangle.
    const TCellRect &CellSelection() const { return FCellSelection; }
    // Selects the cells between two corners, cut to the current glyph.
    void SelectCells(TCell a, TCell b);
    void DropCellSelection();
    // While a drag is under way, the current glyph as its release would leave
    // it (the grid shows it in place of the glyph); null otherwise.
    const TGlyphClip *Sketch() const;
    // The selection's frame the grid shows: the one being drawn or moved,
    // else the cell selection; empty for none.
    TCellRect SketchFrame() const;

    // Steps of the tools on the current glyph, each one step when it changes
    // something. Cells outside the glyph's rectangle are left alone.
    // The straight line between two cells, both ends included.
    bool DrawLine(TCell from, TCell to, uint8_t value);
    // The outline of the rectangle between two corners, or all of it.
    bool DrawRectangle(TCell a, TCell b, uint8_t value, bool filled);
    // The 4-connected area of the cell's intensity takes `value`.
    bool FillAt(TCell at, uint8_t value);
    // The pixels of the cell selection moved by (dx, dy): what leaves the
    // glyph is lost, what is uncovered is 0. The selection moves with them,
    // cut to the glyph (gone once wholly outside).
    bool MoveCellSelection(int dx, int dy);
    // The cell's intensity becomes the left (or right) intensity, as a click
    // on the palette makes it; false for a cell outside the glyph.
    bool PickIntensity(TCell at, bool right);

    // A drag of the line, the rectangle or the selection tool, from the press
    // to the release; the release makes the step. A press inside the cell
    // selection moves it, elsewhere it starts a new one. `constrain` is Shift
    // held: a line kept horizontal, vertical or at 45 degrees, a rectangle
    // filled (at the release). A press closes the part of a stroke painted
    // so far as its own step, as any other step does.
    void BeginDrag(TCell at, uint8_t value);
    void DragTo(TCell at, bool constrain);
    bool EndDrag(TCell at, bool constrain);
    bool InDrag() const { return FDrag != nullptr; }

Q_SIGNALS:
    void ToolChanged(TDrawTool tool);
    // The sketch, its frame or the cell selection changed: the grid shows
    // them anew.
    void SketchChanged();

private:
    friend class TEditorDocument;
    struct TDrag;

    // Another glyph or font is shown: the drag ends unseen (the document
    // announces the glyph it shows) and the cell selection goes.
    void LeaveGlyph();
    // The sketch and frame of the drag under way, for the cell it reached.
    void UpdateDrag(TCell at, bool constrain);
    void SetCellSelection(const TCellRect &rect);

    TEditorDocument &FDocument;
    TDrawTool FTool = TDrawTool::Pencil;
    TCellRect FCellSelection;
    std::unique_ptr<TDrag> FDrag;
};
