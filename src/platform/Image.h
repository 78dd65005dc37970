#pragma once

#include "font/model/AafFont.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

class TImage;

// 0x00BBGGRR <-> Qt's colour; the alpha of a QRgb plays no part.
inline QRgb ToRgb(TColor color)
{
    return ColorToArgb(color);
}
inline TColor FromRgb(QRgb rgb)
{
    return ArgbToColor(rgb);
}

// Drawing operations on an image's picture, with a pen and a brush that keep
// their settings between calls. Everything outside the picture is clipped.
class TCanvas
{
public:
    explicit TCanvas(TImage &owner) : FOwner(owner) {}

    TColor PenColor = 0;
    int PenWidth = 1;
    TColor BrushColor = 0xFFFFFF;

    // Draws a picture with its top left corner at (x, y).
    void Draw(int x, int y, const QImage &picture);
    void MoveTo(int x, int y);
    // A line from the current position to (x, y), which becomes the current position.
    void LineTo(int x, int y);
    // Outline with the pen, inside with the brush; right and bottom exclusive.
    void Rectangle(int left, int top, int right, int bottom);
    void SetPixel(int x, int y, TColor color);
    TColor Pixel(int x, int y) const;
    // Paints with the brush every pixel reachable from (x, y) without crossing
    // a pixel of the border colour.
    void FloodFillBorder(int x, int y, TColor border);

private:
    TImage &FOwner;
    QPoint FPen;
};

// The mouse buttons the handlers know.
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// A widget that owns its picture and shows it unscaled; drawing into the
// picture refreshes this widget only. Mouse positions are whole pixels
// relative to the widget and may be negative or beyond its size while the
// widget holds the mouse.
class TImage : public QWidget
{
    Q_OBJECT
public:
    TImage(QWidget *parent, int width, int height);

    QImage &Picture() { return FPicture; }
    TCanvas &Canvas() { return FCanvas; }
    // The keyboard modifiers held at the last mouse event (Shift, Alt...).
    Qt::KeyboardModifiers Modifiers() const { return FModifiers; }
    // Shows the picture's new content.
    // Shows the picture's new content at the next paint; one request covers
    // any number of drawing operations before it.
    void Changed()
    {
        if (!FUpdatePending) {
            FUpdatePending = true;
            update();
        }
    }

Q_SIGNALS:
    void MouseDown(TMouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(TMouseButton button, int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage FPicture;
    TCanvas FCanvas;
    bool FUpdatePending = false;
    Qt::KeyboardModifiers FModifiers;
};
