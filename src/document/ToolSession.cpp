#include "document/ToolSession.h"

#include "document/EditorDocument.h"

#include <algorithm>

namespace {
// The names the undo and redo items give the tools' steps.
QString LineStep()
{
    return TToolSession::tr("линия");
}
QString RectangleStep()
{
    return TToolSession::tr("прямоугольник");
}
QString FillStep()
{
    return TToolSession::tr("заливка");
}
QString MoveStep()
{
    return TToolSession::tr("перемещение выделения");
}

// The part of `rect` inside the glyph's rectangle; the empty rectangle for none.
TCellRect CutToGlyph(const TGlyph &glyph, const TCellRect &rect)
{
    const TCellRect cut{std::max(rect.Left, 0), std::max(rect.Top, 0),
                        std::min(rect.Right, VisibleWidth(glyph) - 1),
                        std::min(rect.Bottom, VisibleHeight(glyph) - 1)};
    return cut.Empty() ? TCellRect{} : cut;
}
} // namespace

// A drag of a tool from its press: where it began and where it is now.
struct TToolSession::TDrag
{
    TCell From;
    TCell To;
    uint8_t Value = 0;
    bool Constrain = false;
    // The selection tool pressed inside the cell selection: it is moved.
    bool Moving = false;
    TGlyph Sketch{};
    TCellRect Frame;
};

TToolSession::TToolSession(TEditorDocument &document) : FDocument(document) {}

TToolSession::~TToolSession() = default;

void TToolSession::SetTool(TDrawTool tool)
{
    if (tool == FTool)
        return;
    FTool = tool;
    const bool drawn = FDrag != nullptr;
    FDrag.reset();
    if (FCellSelection.Empty() && drawn)
        Q_EMIT SketchChanged();
    SetCellSelection({});
    Q_EMIT ToolChanged(tool);
}

void TToolSession::SetCellSelection(const TCellRect &rect)
{
    const TCellRect next = rect.Empty() ? TCellRect{} : rect;
    if (next == FCellSelection)
        return;
    FCellSelection = next;
    Q_EMIT SketchChanged();
}

void TToolSession::LeaveGlyph()
{
    FDrag.reset();
    SetCellSelection({});
}

void TToolSession::SelectCells(TCell a, TCell b)
{
    SetCellSelection(SelectionRect(FDocument.Glyph(FDocument.CurChar()), a, b));
}

void TToolSession::DropCellSelection()
{
    SetCellSelection({});
}

const TGlyphClip *TToolSession::Sketch() const
{
    return FDrag ? &FDrag->Sketch : nullptr;
}

TCellRect TToolSession::SketchFrame() const
{
    return FDrag && FTool == TDrawTool::Select ? FDrag->Frame : FCellSelection;
}

bool TToolSession::DrawLine(TCell from, TCell to, uint8_t value)
{
    const int code = FDocument.CurChar();
    TGlyph glyph = FDocument.Glyph(code);
    return PaintCells(glyph, LineCells(from, to), value) &&
           FDocument.ReplaceGlyph(code, glyph, LineStep());
}

bool TToolSession::DrawRectangle(TCell a, TCell b, uint8_t value, bool filled)
{
    const int code = FDocument.CurChar();
    TGlyph glyph = FDocument.Glyph(code);
    return PaintCells(glyph, RectangleCells(a, b, filled), value) &&
           FDocument.ReplaceGlyph(code, glyph, RectangleStep());
}

bool TToolSession::FillAt(TCell at, uint8_t value)
{
    const int code = FDocument.CurChar();
    TGlyph glyph = FDocument.Glyph(code);
    return FillArea(glyph, at, value) && FDocument.ReplaceGlyph(code, glyph, FillStep());
}

bool TToolSession::MoveCellSelection(int dx, int dy)
{
    const TCellRect from = FCellSelection;
    if (from.Empty() || (dx == 0 && dy == 0))
        return false;
    const int code = FDocument.CurChar();
    const TGlyph glyph = MoveCells(FDocument.Glyph(code), from, dx, dy);
    // The step drops the selection with the glyph it was made on; it is
    // selected again where the cells went.
    const bool changed = FDocument.ReplaceGlyph(code, glyph, MoveStep());
    SetCellSelection(
        CutToGlyph(glyph, {from.Left + dx, from.Top + dy, from.Right + dx, from.Bottom + dy}));
    return changed;
}

bool TToolSession::PickIntensity(TCell at, bool right)
{
    const TGlyph glyph = FDocument.Glyph(FDocument.CurChar());
    if (at.X < 0 || at.Y < 0 || at.X >= VisibleWidth(glyph) || at.Y >= VisibleHeight(glyph))
        return false;
    const uint8_t value = glyph.Pixels[at.X][at.Y];
    if (right)
        FDocument.SetRightIntensity(value);
    else
        FDocument.SetLeftIntensity(value);
    return true;
}

void TToolSession::BeginDrag(TCell at, uint8_t value)
{
    if (FTool != TDrawTool::Line && FTool != TDrawTool::Rectangle && FTool != TDrawTool::Select)
        return;
    FDocument.FlushStroke();
    FDrag = std::make_unique<TDrag>();
    FDrag->From = at;
    FDrag->Value = value;
    FDrag->Moving = FTool == TDrawTool::Select && FCellSelection.Contains(at);
    UpdateDrag(at, false);
}

void TToolSession::DragTo(TCell at, bool constrain)
{
    if (!FDrag || (at == FDrag->To && constrain == FDrag->Constrain))
        return;
    UpdateDrag(at, constrain);
}

void TToolSession::UpdateDrag(TCell at, bool constrain)
{
    TDrag &drag = *FDrag;
    drag.To = at;
    drag.Constrain = constrain;
    drag.Sketch = FDocument.Glyph(FDocument.CurChar());
    drag.Frame = {};
    switch (FTool) {
    case TDrawTool::Line:
        PaintCells(drag.Sketch,
                   LineCells(drag.From, constrain ? ConstrainedEnd(drag.From, at) : at),
                   drag.Value);
        break;
    case TDrawTool::Rectangle:
        PaintCells(drag.Sketch, RectangleCells(drag.From, at, constrain), drag.Value);
        break;
    case TDrawTool::Select:
        if (drag.Moving) {
            const int dx = at.X - drag.From.X, dy = at.Y - drag.From.Y;
            const TCellRect &r = FCellSelection;
            drag.Sketch = MoveCells(drag.Sketch, r, dx, dy);
            drag.Frame =
                CutToGlyph(drag.Sketch, {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy});
        } else {
            drag.Frame = CutToGlyph(drag.Sketch, SelectionRect(drag.Sketch, drag.From, at));
        }
        break;
    default:
        break;
    }
    Q_EMIT SketchChanged();
}

bool TToolSession::EndDrag(TCell at, bool constrain)
{
    if (!FDrag)
        return false;
    const std::unique_ptr<TDrag> drag = std::move(FDrag);
    bool changed = false;
    switch (FTool) {
    case TDrawTool::Line:
        changed =
            DrawLine(drag->From, constrain ? ConstrainedEnd(drag->From, at) : at, drag->Value);
        break;
    case TDrawTool::Rectangle:
        changed = DrawRectangle(drag->From, at, drag->Value, constrain);
        break;
    case TDrawTool::Select:
        if (drag->Moving) {
            changed = MoveCellSelection(at.X - drag->From.X, at.Y - drag->From.Y);
        } else {
            const TGlyph glyph = FDocument.Glyph(FDocument.CurChar());
            SetCellSelection(CutToGlyph(glyph, SelectionRect(glyph, drag->From, at)));
        }
        break;
    default:
        break;
    }
    // The sketch is gone: the grid shows the glyph (and the selection) again.
    Q_EMIT SketchChanged();
    return changed;
}
