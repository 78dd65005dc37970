// Painting with the mouse, choosing intensities, and the code, width and height spin edits.
#include "Unit1.h"

namespace {
bool inBlock(int cx, int cy)
{
    return cx >= 0 && cx < GlyphBlock && cy >= 0 && cy < GlyphBlock;
}
} // namespace

void TForm1::Image1MouseDown(TMouseButton button, int x, int y)
{
    // C++ division truncates toward zero: X from -9 to -1 still gives column 0.
    const int cx = x / FCellSize, cy = y / FCellSize;
    const TDrawTool tool = Document->Tools().Tool();
    if (button != mbMiddle) {
        const bool right = button == mbRight;
        const uint8_t value = right ? Document->RightIntensity() : Document->LeftIntensity();
        // Alt picks with any tool.
        if (tool == TDrawTool::Pipette || (Image1->Modifiers() & Qt::AltModifier)) {
            Document->Tools().PickIntensity({cx, cy}, right);
            return;
        }
        if (tool == TDrawTool::Fill) {
            Document->Tools().FillAt({cx, cy}, value);
            return;
        }
        if (tool != TDrawTool::Pencil) {
            Document->Tools().BeginDrag({cx, cy}, value);
            return;
        }
    }
    if (button == mbLeft) {
        PaintMode = 1;
        Document->BeginStroke();
    }
    if (button == mbRight) {
        PaintMode = 2;
        Document->BeginStroke();
    }
    // The cell under the pointer painted, or, whatever the button, the glyph
    // shown again.
    if (button != mbMiddle && inBlock(cx, cy))
        Document->PaintCell(
            cx, cy, button == mbLeft ? Document->LeftIntensity() : Document->RightIntensity());
    else
        Document->ShowCurrentGlyph();
}

void TForm1::Image1MouseMove(int x, int y)
{
    const int cx = x / FCellSize, cy = y / FCellSize;
    // A line, a rectangle or a selection follows the pointer; Shift constrains it.
    if (Document->Tools().InDrag())
        Document->Tools().DragTo({cx, cy}, Image1->Modifiers() & Qt::ShiftModifier);
    if (PaintMode == 1 && inBlock(cx, cy))
        Document->PaintCell(cx, cy, Document->LeftIntensity());
    if (PaintMode == 2 && inBlock(cx, cy))
        Document->PaintCell(cx, cy, Document->RightIntensity());
    const TAafFont &FontData = Document->FontData();
    const int c = Document->CurChar();
    if (inBlock(cx, cy) && cx < FontData.Widths[c] && cy < FontData.Heights[c])
        HoverIntensity = FontData.Pixels[c][cx][cy];
    // The hover frame is the window's own state: drawn here, not by the document.
    PalPaint();
}

void TForm1::Image1MouseUp(TMouseButton, int x, int y)
{
    if (Document->Tools().InDrag())
        Document->Tools().EndDrag({x / FCellSize, y / FCellSize},
                                  Image1->Modifiers() & Qt::ShiftModifier);
    PaintMode = 0;
    // The whole stroke, from press to release, becomes one step.
    Document->EndStroke();
}

void TForm1::PaletteMouseUp(TMouseButton button, int x, int)
{
    const int i = x / SwatchWidth;
    if (button == mbLeft && i >= 0 && i <= TopIntensity)
        Document->SetLeftIntensity(uint8_t(i));
    if (button == mbRight && i >= 0 && i <= TopIntensity)
        Document->SetRightIntensity(uint8_t(i));
}

void TForm1::NumEditChange()
{
    // The document announces the code stored, changed or not; its signal draws.
    Document->SetCurChar(uint8_t(NumEdit->Value()));
}

void TForm1::WidthEditChange()
{
    const int c = Document->CurChar();
    Document->SetGlyphSize(c, WidthEdit->Value(), Document->FontData().Heights[c]);
}

void TForm1::HeightEditChange()
{
    const int c = Document->CurChar();
    Document->SetGlyphSize(c, Document->FontData().Widths[c], HeightEdit->Value());
}
