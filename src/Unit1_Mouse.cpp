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
    TOwnEdit own(this);
    // C++ division truncates toward zero: X from -9 to -1 still gives column 0.
    const int cx = x / CellSize, cy = y / CellSize;
    if (button == mbLeft) {
        PaintMode = 1;
        Document->BeginStroke();
        if (inBlock(cx, cy))
            Document->PaintCell(cx, cy, Document->LeftIntensity());
    }
    if (button == mbRight) {
        PaintMode = 2;
        Document->BeginStroke();
        if (inBlock(cx, cy))
            Document->PaintCell(cx, cy, Document->RightIntensity());
    }
    ImagePaint();
}

void TForm1::Image1MouseMove(int x, int y)
{
    TOwnEdit own(this);
    const int cx = x / CellSize, cy = y / CellSize;
    if (PaintMode == 1 && inBlock(cx, cy)) {
        Document->PaintCell(cx, cy, Document->LeftIntensity());
        ImagePaint();
    }
    if (PaintMode == 2 && inBlock(cx, cy)) {
        Document->PaintCell(cx, cy, Document->RightIntensity());
        ImagePaint();
    }
    const TAafFont &FontData = Document->FontData();
    const int c = Document->CurChar();
    if (inBlock(cx, cy) && cx < FontData.Widths[c] && cy < FontData.Heights[c])
        HoverIntensity = FontData.Pixels[c][cx][cy];
    PalPaint();
}

void TForm1::Image1MouseUp(TMouseButton, int, int)
{
    PaintMode = 0;
    // The whole stroke, from press to release, becomes one step.
    Document->EndStroke();
}

void TForm1::PaletteMouseUp(TMouseButton button, int x, int)
{
    TOwnEdit own(this);
    const int i = x / SwatchWidth;
    if (button == mbLeft && i >= 0 && i <= TopIntensity)
        Document->SetLeftIntensity(uint8_t(i));
    if (button == mbRight && i >= 0 && i <= TopIntensity)
        Document->SetRightIntensity(uint8_t(i));
    PalPaint();
}

void TForm1::NumEditChange()
{
    TOwnEdit own(this);
    Document->SetCurChar(uint8_t(NumEdit->Value()));
    ImagePaint();
    Repaint();
}

void TForm1::WidthEditChange()
{
    TOwnEdit own(this);
    const int c = Document->CurChar();
    Document->SetGlyphSize(c, WidthEdit->Value(), Document->FontData().Heights[c]);
    ImagePaint();
    Repaint();
}

void TForm1::HeightEditChange()
{
    TOwnEdit own(this);
    const int c = Document->CurChar();
    Document->SetGlyphSize(c, Document->FontData().Widths[c], HeightEdit->Value());
    ImagePaint();
    Repaint();
}
