// The text preview: its whole redraw of a 2,000-character text of 40 lines
// against a raw fill of the same picture, and the time from one painted cell
// of a glyph the text uses to the preview's new picture against one ImagePaint.
#include "../gui/EditorFixture.h"
#include "BenchUtil.h"
#include "views/TextPreview.h"

#include <QApplication>
#include <QPlainTextEdit>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TEditor editor; // its settings apart (IsolateSettings)
    // A font of the game's size: 7 x 11 glyphs with every intensity, gaps of 1 and 2.
    for (int code = 33; code < 256; ++code) {
        FontData().Widths[code] = 7;
        FontData().Heights[code] = uint8_t(9 + code % 3);
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 11; ++y)
                FontData().Pixels[code][x][y] = uint8_t((x + y + code) % 10);
    }
    FontData().HGap = 1;
    FontData().SpaceWidth = 5;
    FontData().VGap = 2;
    RecomputeMaxHeight(FontData());

    // 40 lines of 50 characters: Russian words.
    const QString words =
        QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю. ");
    QString text;
    for (int line = 0; line < 40; ++line) {
        for (int i = 0; i < 50; ++i)
            text += words[(line * 7 + i) % words.size()];
        if (line < 39)
            text += u'\n';
    }
    Parts().TextPreview1->trigger();
    TTextPreview *preview = Parts().Preview;
    preview->TextEdit->setPlainText(text);
    preview->Refresh();
    const QImage &picture = preview->Picture();

    const double redraw = MedianMicros([&] { preview->Refresh(); }, 200);
    QImage raw(picture.size(), QImage::Format_RGB32);
    const double rawFill = MedianMicros(
        [&] {
            for (int y = 0; y < raw.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(raw.scanLine(y));
                for (int x = 0; x < raw.width(); ++x)
                    line[x] = qRgb(x, y, 7);
            }
        },
        200);

    // One cell of "е", which the text uses often, painted back and forth.
    Doc().SetCurChar(0xE5);
    Form1->Repaint();
    const double imagePaint = MedianMicros([] { Form1->ImagePaint(); }, 500);
    // The main window answers the same signal; the preview's part is the
    // difference between a cell with the preview open and one with it closed.
    int step = 0;
    auto paintCell = [&] {
        const int i = step++;
        Doc().PaintCell(i % 7, (i / 7) % 11, uint8_t(i % 2 ? 9 : 1));
    };
    Doc().BeginStroke();
    const double cell = MedianMicros(paintCell, 500);
    preview->hide();
    const double cellClosed = MedianMicros(paintCell, 500);
    Doc().EndStroke();

    std::printf("text preview: 2,000 characters in 40 lines, %d x %d pixels at %dx, median\n",
                picture.width(), picture.height(), preview->Scale());
    Report("raw fill of the same picture", rawFill, "raw fill", rawFill);
    Report("whole redraw of the preview", redraw, "raw fill", rawFill);
    Report("ImagePaint", imagePaint, "ImagePaint", imagePaint);
    Report("painted cell, preview closed", cellClosed, "ImagePaint", imagePaint);
    Report("painted cell, preview open", cell, "ImagePaint", imagePaint);
    Report("the preview's part of a painted cell", cell - cellClosed, "ImagePaint", imagePaint);
    return 0;
}
