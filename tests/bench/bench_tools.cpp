// A line dragged across the grid through Qt's event delivery: the time per
// mouse move (the sketch of the line drawn over the grid) against one
// ImagePaint.
#include "../gui/EditorFixture.h"
#include "BenchUtil.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TEditor editor;
    FillLargestGlyphs();

    const double imagePaint = MedianCpuMicros([] { Form1->ImagePaint(); }, 500);

    // The line tool pressed in the top-left cell; each move takes the line's
    // end to another cell of the 32 x 32 grid.
    Parts().Line1->trigger();
    QTest::mousePress(Parts().Image1, Qt::LeftButton, {}, QPoint(5, 5));
    int step = 0;
    const double move = MedianCpuMicros(
        [&] {
            const int i = step++ % 64;
            const int x = i < 32 ? i : 63 - i;
            QTest::mouseMove(Parts().Image1, QPoint(x * 10 + 5, (31 - x) * 10 + 5));
        },
        2000);
    QTest::mouseRelease(Parts().Image1, Qt::LeftButton, {}, QPoint(5, 5));

    std::printf("line drag over a 32 x 32 grid, median processor time per event\n");
    Report("ImagePaint", imagePaint, "ImagePaint", imagePaint);
    Report("line tool move through event delivery", move, "ImagePaint", imagePaint);
    return 0;
}
