// Drawing of the model into the palette, the preview and the grid.
#include "Unit1.h"

namespace {

// Traces the closed rectangle path (left, top) -> (right, top) -> (right, bottom)
// -> (left, bottom) -> (left, top) with the canvas's pen.
void traceBox(TCanvas &canvas, TColor color, int left, int top, int right, int bottom)
{
    canvas.PenColor = color;
    canvas.MoveTo(left, top);
    canvas.LineTo(right, top);
    canvas.LineTo(right, bottom);
    canvas.LineTo(left, bottom);
    canvas.LineTo(left, top);
}

} // namespace

void TForm1::PalPaint()
{
    TCanvas &canvas = Palette->Canvas();
    canvas.PenWidth = 3;
    canvas.Draw(0, 0, *PaletteGraphic); // erases the previous markers

    // The hover frame on the swatch's border, then the two dots at different
    // heights, so that all three show when they mark the same swatch. An
    // intensity above 9 (only a file brings one) has no swatch: no frame.
    if (HoverIntensity <= 9) {
        const int h = HoverIntensity * 30;
        traceBox(canvas, 0x22AA22, h, 0, h + 29, 29);
    }
    const int l = LeftIntensity * 30 + 5;
    traceBox(canvas, 0xAA2222, l, 8, l + 2, 10);
    const int r = RightIntensity * 30 + 5;
    traceBox(canvas, 0x2222AA, r, 18, r + 2, 20);
}

void TForm1::ImagePaint()
{
    PalPaint();

    TCanvas &preview = Image2->Canvas();
    preview.BrushColor = 0x000000;
    preview.FloodFillBorder(1, 1, 0x000001);

    TCanvas &grid = Image1->Canvas();
    const TColor background = clBtnFace();
    const int c = CurChar;
    const auto &W = FontData.Widths;
    const auto &H = FontData.Heights;
    const auto &P = FontData.Pixels;
    const int32_t gap = FontData.HGap;
    const int32_t half = W[c] / 2;
    // There is no glyph before code 0 or after code 255.
    const bool hasPrev = c > 0;
    const bool hasNext = c < 255;

    // Column by column, each from top to bottom: the order decides which glyph
    // shows where neighbours overlap (current, then previous, then next).
    for (int x = 0; x < 32; ++x) {
        for (int y = 0; y < 32; ++y) {
            if (x < W[c] && y < H[c]) {
                const TColor color = IntensityColor(P[c][x][y]);
                grid.PenColor = color;
                grid.BrushColor = color;
                grid.Rectangle(x * 10, y * 10, x * 10 + 10, y * 10 + 10);
                preview.SetPixel(x - half + 50, y - H[c] + 50, color);
            } else {
                grid.PenColor = background;
                grid.BrushColor = background;
                grid.Rectangle(x * 10, y * 10, x * 10 + 10, y * 10 + 10);
            }
            if (hasPrev && x < W[c - 1] && y < H[c - 1])
                preview.SetPixel(x - half - W[c - 1] - gap + 50, y - H[c - 1] + 50,
                                 IntensityColor(P[c - 1][x][y]));
            if (hasNext && x < W[c + 1] && y < H[c + 1])
                preview.SetPixel(x - half + W[c] + gap + 50, y - H[c + 1] + 50,
                                 IntensityColor(P[c + 1][x][y]));
        }
    }
}
