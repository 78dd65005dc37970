// Painting with the mouse, choosing intensities, and the code, width and height spin edits.
#include "Unit1.h"

namespace {
bool inBlock(int cx, int cy)
{
    return cx >= 0 && cx <= 31 && cy >= 0 && cy <= 31;
}
} // namespace

void TForm1::Image1MouseDown(TMouseButton button, int x, int y)
{
    // C++ division truncates toward zero: X from -9 to -1 still gives column 0.
    const int cx = x / 10, cy = y / 10;
    if (button == mbLeft) {
        PaintMode = 1;
        if (inBlock(cx, cy))
            FontData.Pixels[CurChar][cx][cy] = LeftIntensity;
    }
    if (button == mbRight) {
        PaintMode = 2;
        if (inBlock(cx, cy))
            FontData.Pixels[CurChar][cx][cy] = RightIntensity;
    }
    ImagePaint();
}

void TForm1::Image1MouseMove(int x, int y)
{
    const int cx = x / 10, cy = y / 10;
    if (PaintMode == 1 && inBlock(cx, cy)) {
        FontData.Pixels[CurChar][cx][cy] = LeftIntensity;
        ImagePaint();
    }
    if (PaintMode == 2 && inBlock(cx, cy)) {
        FontData.Pixels[CurChar][cx][cy] = RightIntensity;
        ImagePaint();
    }
    if (inBlock(cx, cy) && cx < FontData.Widths[CurChar] && cy < FontData.Heights[CurChar])
        HoverIntensity = FontData.Pixels[CurChar][cx][cy];
    PalPaint();
}

void TForm1::Image1MouseUp(TMouseButton, int, int)
{
    PaintMode = 0;
}

void TForm1::PaletteMouseUp(TMouseButton button, int x, int)
{
    const int i = x / 30;
    if (button == mbLeft && i >= 0 && i <= 9)
        LeftIntensity = uint8_t(i);
    if (button == mbRight && i >= 0 && i <= 9)
        RightIntensity = uint8_t(i);
    PalPaint();
}

void TForm1::NumEditChange()
{
    CurChar = uint8_t(NumEdit->Value());
    ImagePaint();
    Repaint();
}

void TForm1::WidthEditChange()
{
    FontData.Widths[CurChar] = uint8_t(WidthEdit->Value());
    ImagePaint();
    Repaint();
}

void TForm1::HeightEditChange()
{
    FontData.Heights[CurChar] = uint8_t(HeightEdit->Value());
    ImagePaint();
    Repaint();
}
