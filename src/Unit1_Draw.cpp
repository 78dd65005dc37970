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
    if (HoverIntensity <= TopIntensity) {
        const int h = HoverIntensity * SwatchWidth;
        traceBox(canvas, 0x22AA22, h, 0, h + SwatchWidth - 1, SwatchWidth - 1);
    }
    const int l = Document->LeftIntensity() * SwatchWidth + 5;
    traceBox(canvas, 0xAA2222, l, 8, l + 2, 10);
    const int r = Document->RightIntensity() * SwatchWidth + 5;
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
    const TAafFont &FontData = Document->FontData();
    const int c = Document->CurChar();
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
    constexpr int s = CellSize;
    // The preview's anchor: glyphs stand on this row, the current one centred on this column.
    constexpr int o = PreviewOrigin;
    for (int x = 0; x < GlyphBlock; ++x) {
        for (int y = 0; y < GlyphBlock; ++y) {
            if (x < W[c] && y < H[c]) {
                const TColor color = IntensityColor(P[c][x][y]);
                grid.PenColor = color;
                grid.BrushColor = color;
                grid.Rectangle(x * s, y * s, x * s + s, y * s + s);
                preview.SetPixel(x - half + o, y - H[c] + o, color);
            } else {
                grid.PenColor = background;
                grid.BrushColor = background;
                grid.Rectangle(x * s, y * s, x * s + s, y * s + s);
            }
            if (hasPrev && x < W[c - 1] && y < H[c - 1])
                preview.SetPixel(x - half - W[c - 1] - gap + o, y - H[c - 1] + o,
                                 IntensityColor(P[c - 1][x][y]));
            if (hasNext && x < W[c + 1] && y < H[c + 1])
                preview.SetPixel(x - half + W[c] + gap + o, y - H[c + 1] + o,
                                 IntensityColor(P[c + 1][x][y]));
        }
    }

    // The font's bottom line (its maximum height) as a dotted guide on the
    // edge between two rows of cells: every other pixel, so no cell is hidden.
    FGuideHeight = FontData.MaxHeight;
    const int line = std::min<int>(FontData.MaxHeight, GlyphBlock) * s - 1;
    if (FontData.MaxHeight > 0 && line < Image1->Picture().height()) {
        QRgb *row = reinterpret_cast<QRgb *>(Image1->Picture().scanLine(line));
        for (int x = 0; x < Image1->Picture().width(); x += 2)
            row[x] = ColorToArgb(BottomLineColor);
    }
}
