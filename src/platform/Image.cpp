/*
 * Paints into a picture held in memory and shows it in a widget. The TCanvas operations write into
 * the owner's picture and then call Changed(), which asks for a single repaint until paintEvent
 * has run. Mouse events go the other way: TImage turns them into signals with a known button and
 * whole pixel positions. Rows are accessed directly as QRgb, so the picture must stay in a format
 * of 32 bits per pixel.
 */
#include "Image.h"

#include <cmath>
#include <vector>

#include <QMouseEvent>
#include <QPainter>

void TCanvas::Draw(int x, int y, const QImage &picture)
{
    QImage &target = FOwner.Picture();
    // Rows can be copied as they are only between equal formats. QPainter converts the others, and
    // blends them where they have transparency.
    if (picture.format() != target.format()) {
        QPainter painter(&target);
        painter.drawImage(x, y, picture);
        FOwner.Changed();
        return;
    }
    // Clips the copied area to the target. At x = -3 a picture 10 wide covers target columns 0 to
    // 6, and reading starts at its own column 3.
    const int x0 = std::max(x, 0), x1 = std::min(x + picture.width(), target.width());
    const int y0 = std::max(y, 0), y1 = std::min(y + picture.height(), target.height());
    // The test of x0 < x1 keeps a picture wholly beside the target from giving a negative length
    // to copy.
    for (int row = y0; row < y1 && x0 < x1; ++row) {
        const auto *from =
            reinterpret_cast<const QRgb *>(picture.constScanLine(row - y)) + (x0 - x);
        auto *to = reinterpret_cast<QRgb *>(target.scanLine(row)) + x0;
        std::copy(from, from + (x1 - x0), to);
    }
    FOwner.Changed();
}

void TCanvas::MoveTo(int x, int y)
{
    FPen = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y)
{
    // Bresenham's line, the pen's square stamped at every point.
    QImage &picture = FOwner.Picture();
    const QRgb color = ToRgb(PenColor);
    const int width = std::max(PenWidth, 1);
    // Pixels of the pen before the point: width 3 gives 1, a square centred on the point; width 2
    // gives 0, so the square covers the point and the next pixel right and down.
    const int lead = (width - 1) / 2;
    auto stamp = [&](int px, int py) {
        for (int sy = py - lead; sy < py - lead + width; ++sy) {
            if (sy < 0 || sy >= picture.height())
                continue;
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(sy));
            for (int sx = std::max(px - lead, 0); sx < std::min(px - lead + width, picture.width());
                 ++sx)
                line[sx] = color;
        }
    };
    int px = FPen.x(), py = FPen.y();
    const int dx = std::abs(x - px), dy = -std::abs(y - py);
    const int sx = px < x ? 1 : -1, sy = py < y ? 1 : -1;
    // dy is kept negative, so one sum serves both axes. From (0, 0) to (3, 1), dx = 3, dy = -1 and
    // the error starts at 2; the walk stamps (0, 0), (1, 0), (2, 1) and (3, 1).
    int error = dx + dy;
    // Far-off end points are clipped by the stamp; the walk itself stays bounded.
    for (long steps = 0; steps <= long(dx) - long(dy); ++steps) {
        stamp(px, py);
        if (px == x && py == y)
            break;
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            px += sx;
        }
        if (e2 <= dx) {
            error += dx;
            py += sy;
        }
    }
    // The end becomes the next start, so repeated calls draw a connected outline.
    FPen = QPoint(x, y);
    FOwner.Changed();
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    QImage &picture = FOwner.Picture();
    const QRgb pen = ToRgb(PenColor);
    const QRgb brush = ToRgb(BrushColor);
    const int x0 = std::max(left, 0), x1 = std::min(right, picture.width());
    const int y0 = std::max(top, 0), y1 = std::min(bottom, picture.height());
    for (int y = y0; y < y1 && x0 < x1; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        // Compared with the unclipped bounds, so an edge outside the picture is not drawn along
        // the picture's border: with top = -5, row 0 is an inside row unless it is also the bottom
        // edge.
        const bool edgeRow = y == top || y == bottom - 1;
        // The whole row is filled first and its two ends are then overwritten. For Rectangle(2, 1,
        // 6, 4), row 2 gets the pen at columns 2 and 5 and the brush at 3 and 4.
        std::fill(line + x0, line + x1, edgeRow ? pen : brush);
        if (left >= 0 && left < picture.width())
            line[left] = pen;
        if (right - 1 >= 0 && right - 1 < picture.width())
            line[right - 1] = pen;
    }
    FOwner.Changed();
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    QImage &picture = FOwner.Picture();
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return;
    reinterpret_cast<QRgb *>(picture.scanLine(y))[x] = ToRgb(color);
    FOwner.Changed();
}

TColor TCanvas::Pixel(int x, int y) const
{
    const QImage &picture = FOwner.Picture();
    // Outside the picture the answer is -1, which no 0x00BBGGRR colour equals.
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return -1;
    return FromRgb(picture.pixel(x, y));
}

void TCanvas::FloodFillBorder(int x, int y, TColor border)
{
    // Span fill: each popped seed fills its row left and right up to the border
    // colour, then seeds the rows above and below.
    QImage &picture = FOwner.Picture();
    const int w = picture.width(), h = picture.height();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    // The top byte is masked off here and in open(), so alpha cannot make equal colours differ.
    const QRgb stop = ToRgb(border) & 0xFFFFFF;
    const QRgb brush = ToRgb(BrushColor);
    // One mark for each pixel, row by row. Painted pixels need it: a brush unlike the border
    // colour would leave them looking open, and the fill would never end.
    std::vector<uint8_t> done(std::size_t(w) * h);
    auto open = [&](int px, int py) {
        return !done[std::size_t(py) * w + px] &&
               (reinterpret_cast<const QRgb *>(picture.constScanLine(py))[px] & 0xFFFFFF) != stop;
    };
    std::vector<QPoint> seeds{QPoint(x, y)};
    while (!seeds.empty()) {
        const QPoint seed = seeds.back();
        seeds.pop_back();
        const int py = seed.y();
        // A seed may have been filled from another span since it was pushed, or be a border pixel
        // from the start.
        if (!open(seed.x(), py))
            continue;
        int from = seed.x(), to = seed.x();
        while (from > 0 && open(from - 1, py))
            --from;
        while (to < w - 1 && open(to + 1, py))
            ++to;
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(py));
        for (int px = from; px <= to; ++px) {
            line[px] = brush;
            done[std::size_t(py) * w + px] = 1;
        }
        for (int ny : {py - 1, py + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            for (int px = from; px <= to; ++px) {
                // One seed for each open run is enough, as the span grows from it. If columns 2 to
                // 4 and 7 to 8 are open beside a span from 2 to 9, the seeds are 2 and 7.
                if (open(px, ny) && (px == from || !open(px - 1, ny)))
                    seeds.push_back(QPoint(px, ny));
            }
        }
    }
    FOwner.Changed();
}

TImage::TImage(QWidget *parent, int width, int height)
    : QWidget(parent), FPicture(width, height, QImage::Format_RGB32), FCanvas(*this)
{
    FPicture.fill(Qt::white);
    resize(width, height);
    // Qt then does not clear the background before painting, so the picture has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::paintEvent(QPaintEvent *)
{
    // Without this reset, Changed() would take a repaint as still pending and never ask for
    // another.
    FUpdatePending = false;
    QPainter painter(this);
    painter.drawImage(0, 0, FPicture);
}

namespace {

// Sets the result only when it returns true; for other buttons the callers emit no signal.
bool toButton(Qt::MouseButton button, TMouseButton &result)
{
    switch (button) {
    case Qt::LeftButton:
        result = mbLeft;
        return true;
    case Qt::RightButton:
        result = mbRight;
        return true;
    case Qt::MiddleButton:
        result = mbMiddle;
        return true;
    default:
        return false;
    }
}

QPoint wholePixels(const QMouseEvent *event)
{
    const QPointF p = event->position();
    // Rounded down rather than towards zero: -0.4 becomes -1, while a plain cast would give 0 and
    // put the pointer inside the picture.
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

} // namespace

void TImage::mousePressEvent(QMouseEvent *event)
{
    // Stored before the signal, so that its handlers read the modifiers of this very event.
    FModifiers = event->modifiers();
    TMouseButton button;
    if (!toButton(event->button(), button))
        return;
    const QPoint p = wholePixels(event);
    Q_EMIT MouseDown(button, p.x(), p.y());
}

void TImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double click acts as one more press.
    mousePressEvent(event);
}

void TImage::mouseMoveEvent(QMouseEvent *event)
{
    // Unless mouse tracking is switched on for the widget, Qt sends moves only while a button is
    // held.
    FModifiers = event->modifiers();
    const QPoint p = wholePixels(event);
    Q_EMIT MouseMove(p.x(), p.y());
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    FModifiers = event->modifiers();
    TMouseButton button;
    if (!toButton(event->button(), button))
        return;
    const QPoint p = wholePixels(event);
    Q_EMIT MouseUp(button, p.x(), p.y());
}
