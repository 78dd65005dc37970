#include "Image.h"

#include <cmath>
#include <vector>

#include <QMouseEvent>
#include <QPainter>

QRgb ToRgb(TColor color)
{
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor FromRgb(QRgb rgb)
{
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}

void TCanvas::Draw(int x, int y, const QImage &picture)
{
    QPainter painter(&FOwner.Picture());
    painter.drawImage(x, y, picture);
    FOwner.Changed();
}

void TCanvas::MoveTo(int x, int y)
{
    FPen = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y)
{
    QPainter painter(&FOwner.Picture());
    painter.setPen(QPen(QColor(ToRgb(PenColor)), PenWidth, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    const QPoint to(x, y);
    painter.drawLine(FPen, to);
    FPen = to;
    FOwner.Changed();
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    QImage &picture = FOwner.Picture();
    const QRgb pen = ToRgb(PenColor);
    const QRgb brush = ToRgb(BrushColor);
    const int x0 = std::max(left, 0), x1 = std::min(right, picture.width());
    const int y0 = std::max(top, 0), y1 = std::min(bottom, picture.height());
    for (int y = y0; y < y1; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const bool edgeRow = y == top || y == bottom - 1;
        for (int x = x0; x < x1; ++x)
            line[x] = edgeRow || x == left || x == right - 1 ? pen : brush;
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
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return -1;
    return FromRgb(picture.pixel(x, y));
}

void TCanvas::FloodFillBorder(int x, int y, TColor border)
{
    QImage &picture = FOwner.Picture();
    const int w = picture.width(), h = picture.height();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    const QRgb stop = ToRgb(border);
    const QRgb brush = ToRgb(BrushColor);
    std::vector<bool> seen(std::size_t(w) * h);
    std::vector<QPoint> todo{QPoint(x, y)};
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h)
            continue;
        const std::size_t index = std::size_t(p.y()) * w + p.x();
        QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(p.y()));
        if (seen[index] || (line[p.x()] & 0xFFFFFF) == (stop & 0xFFFFFF))
            continue;
        seen[index] = true;
        line[p.x()] = brush;
        todo.insert(todo.end(), {QPoint(p.x() + 1, p.y()), QPoint(p.x() - 1, p.y()),
                                 QPoint(p.x(), p.y() + 1), QPoint(p.x(), p.y() - 1)});
    }
    FOwner.Changed();
}

TImage::TImage(QWidget *parent, int width, int height)
    : QWidget(parent), FPicture(width, height, QImage::Format_RGB32), FCanvas(*this)
{
    FPicture.fill(Qt::white);
    resize(width, height);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, FPicture);
}

namespace {

bool toButton(Qt::MouseButton button, TMouseButton &result)
{
    switch (button) {
    case Qt::LeftButton: result = mbLeft; return true;
    case Qt::RightButton: result = mbRight; return true;
    case Qt::MiddleButton: result = mbMiddle; return true;
    default: return false;
    }
}

QPoint wholePixels(const QMouseEvent *event)
{
    const QPointF p = event->position();
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

} // namespace

void TImage::mousePressEvent(QMouseEvent *event)
{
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
    const QPoint p = wholePixels(event);
    Q_EMIT MouseMove(p.x(), p.y());
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    TMouseButton button;
    if (!toButton(event->button(), button))
        return;
    const QPoint p = wholePixels(event);
    Q_EMIT MouseUp(button, p.x(), p.y());
}
