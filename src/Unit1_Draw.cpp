// Drawing of the model into the palette, the preview and the grid.
#include "Unit1.h"

#include "font/text/Encoding.h"

#include <algorithm>

#include <QAction>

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
    // The preview's anchor: glyphs stand on this row, the current one centred on this column.
    constexpr int o = PreviewOrigin;
    for (int x = 0; x < GlyphBlock; ++x) {
        for (int y = 0; y < GlyphBlock; ++y) {
            if (x < W[c] && y < H[c])
                preview.SetPixel(x - half + o, y - H[c] + o, IntensityColor(P[c][x][y]));
            if (hasPrev && x < W[c - 1] && y < H[c - 1])
                preview.SetPixel(x - half - W[c - 1] - gap + o, y - H[c - 1] + o,
                                 IntensityColor(P[c - 1][x][y]));
            if (hasNext && x < W[c + 1] && y < H[c + 1])
                preview.SetPixel(x - half + W[c] + gap + o, y - H[c + 1] + o,
                                 IntensityColor(P[c + 1][x][y]));
        }
    }

    GridPaint();
    if (FNeighboursScale > 0)
        NeighboursPaint();
}

void TForm1::GridPaint()
{
    TCanvas &grid = Image1->Canvas();
    const TColor background = clBtnFace();
    const TAafFont &FontData = Document->FontData();
    const int c = Document->CurChar();
    const auto &W = FontData.Widths;
    const auto &H = FontData.Heights;
    // While a tool is dragged, what its release would make.
    const TGlyph *sketch = Document->Tools().Sketch();
    const auto &P = sketch ? sketch->Pixels : FontData.Pixels[c];
    const int s = FCellSize;
    for (int x = 0; x < GlyphBlock; ++x) {
        for (int y = 0; y < GlyphBlock; ++y) {
            const TColor color = x < W[c] && y < H[c] ? IntensityColor(P[x][y]) : background;
            grid.PenColor = color;
            grid.BrushColor = color;
            grid.Rectangle(x * s, y * s, x * s + s, y * s + s);
        }
    }

    // The guides, a choice of "Вид": lines on the edge between two rows of
    // cells (the grid's first or last pixel row at its edges), every other
    // pixel, so that no cell is hidden.
    FGuideRows = GuideRows();
    QImage &picture = Image1->Picture();
    for (const TGuide &guide : FGuideRows) {
        const int line = std::clamp(guide.Row * s - 1, 0, picture.height() - 1);
        QRgb *row = reinterpret_cast<QRgb *>(picture.scanLine(line));
        for (int x = 0; x < picture.width(); x += 2)
            row[x] = ColorToArgb(guide.Color);
    }

    // The selection's frame on the edge of its cells, in black and white
    // dashes that show on any intensity.
    const TCellRect frame = Document->Tools().SketchFrame();
    if (!frame.Empty()) {
        const int left = frame.Left * s, top = frame.Top * s;
        const int right = std::min((frame.Right + 1) * s - 1, picture.width() - 1);
        const int bottom = std::min((frame.Bottom + 1) * s - 1, picture.height() - 1);
        const auto dash = [&](int x, int y) {
            reinterpret_cast<QRgb *>(picture.scanLine(y))[x] =
                (x + y) / 3 % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        };
        for (int x = left; x <= right; ++x) {
            dash(x, top);
            dash(x, bottom);
        }
        for (int y = top; y <= bottom; ++y) {
            dash(left, y);
            dash(right, y);
        }
    }
}

std::vector<TForm1::TGuide> TForm1::GuideRows() const
{
    std::vector<TGuide> guides;
    const TAafFont &font = Document->FontData();
    const int height = std::min<int>(font.Heights[Document->CurChar()], GlyphBlock);
    if (!Guides1->isChecked() || height <= 0)
        return guides;
    // The game stands a glyph on its last row; the capital's and the small
    // letter's heights count up from there.
    const TEncoding encoding(Document->CodePage());
    const auto inkHeight = [&](std::initializer_list<char32_t> letters) {
        for (const char32_t letter : letters) {
            uint8_t code = 0;
            if (!encoding.Encode(letter, code))
                continue;
            const TGlyphClip glyph = GlyphOf(font, code);
            const TInkBox ink = InkBox(glyph);
            if (!ink.Empty())
                return VisibleHeight(glyph) - ink.Top;
        }
        return 0;
    };
    const int capital = inkHeight({U'H', U'\u041D'}); // H, or the Cyrillic En
    const int small = inkHeight({U'x', U'\u0445'});   // x, or the Cyrillic Ha
    if (small > 0 && small <= height)
        guides.push_back({height - small, SmallLetterLineColor});
    if (capital > 0 && capital <= height)
        guides.push_back({height - capital, CapitalLineColor});
    guides.push_back({height, BottomLineColor});
    return guides;
}
