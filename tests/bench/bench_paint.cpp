// A painting stroke sent through Qt's event delivery to the grid: the time per
// move against one ImagePaint, and ImagePaint against a raw fill of the grid's
// pixels.
#include "../gui/EditorFixture.h"
#include "BenchUtil.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TEditor editor;
    FillLargestGlyphs();

    const double imagePaint = MedianMicros([] { Form1->ImagePaint(); }, 500);
    QImage &grid = Parts().Image1->Picture();
    const double rawFill = MedianMicros(
        [&] {
            for (int y = 0; y < grid.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(grid.scanLine(y));
                for (int x = 0; x < grid.width(); ++x)
                    line[x] = qRgb(x, y, 7);
            }
        },
        500);

    // One stroke of moves across the grid, back and forth.
    QTest::mousePress(Parts().Image1, Qt::LeftButton, {}, QPoint(5, 5));
    int step = 0;
    const double move = MedianMicros(
        [&] {
            const int i = step++ % 600;
            const int x = i < 300 ? i + 5 : 605 - i;
            QTest::mouseMove(Parts().Image1, QPoint(x, (i * 7) % 310 + 5));
        },
        2000);
    QTest::mouseRelease(Parts().Image1, Qt::LeftButton, {}, QPoint(5, 5));

    std::printf("painting stroke, median per event\n");
    Report("raw fill of the grid's 319 x 319 pixels", rawFill, "raw fill", rawFill);
    Report("ImagePaint", imagePaint, "raw fill", rawFill);
    Report("painting move through event delivery", move, "ImagePaint", imagePaint);
    return 0;
}
