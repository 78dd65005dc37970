#include "EditorFixture.h"

#include <QMouseEvent>
#include <QRandomGenerator>

namespace {

// Every glyph but `except` as it was in `before`.
bool othersUnchanged(const TAafFont &before, int except)
{
    // Compares pixels only, not widths or heights; 1024 bytes are the 32 x 32 cells of one glyph
    // at a byte each.
    for (int code = 0; code < 256; ++code)
        if (code != except && std::memcmp(before.Pixels[code], FontData().Pixels[code], 1024) != 0)
            return false;
    return true;
}

} // namespace

class TestMouse : public QObject
{
    Q_OBJECT
    std::unique_ptr<TEditor> editor;
    TImage *grid() { return Parts().Image1; }

private Q_SLOTS:
    void init()
    {
        editor = std::make_unique<TEditor>();
        FillGlyph(65, 16, 16, 0);
        // FillGlyph writes to the font directly; this brings the size fields to 16 so that they
        // agree with it before any event arrives.
        Form1->Repaint();
    }
    void cleanup() { editor.reset(); }

    void leftPressPaintsTheCellUnderThePointer()
    {
        // A cell is 10 pixels, so (35, 47) is column 3, row 4. Pixels is indexed by code, then
        // column, then row.
        QTest::mousePress(grid(), Qt::LeftButton, {}, QPoint(35, 47));
        QCOMPARE(FontData().Pixels[65][3][4], uint8_t(9));
        QCOMPARE(PaintMode(), uint8_t(1));
        QCOMPARE(GridCell(3, 4), IntensityColor(9));
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, QPoint(35, 47));
        QCOMPARE(PaintMode(), uint8_t(0));

        // The right button paints the background back.
        QTest::mousePress(grid(), Qt::RightButton, {}, QPoint(35, 47));
        QCOMPARE(FontData().Pixels[65][3][4], uint8_t(0));
        QCOMPARE(PaintMode(), uint8_t(2));
        QTest::mouseRelease(grid(), Qt::RightButton, {}, QPoint(35, 47));
        QCOMPARE(PaintMode(), uint8_t(0));
    }

    void middlePressOnlyRedraws()
    {
        FontData().Pixels[65][1][1] = 6;
        // The font and the picture are both changed without a repaint, so cell (1, 1) can show
        // intensity 6 only if the press itself redraws the grid.
        grid()->Picture().setPixel(15, 15, qRgb(1, 2, 3));
        const TAafFont before = FontData();
        QTest::mousePress(grid(), Qt::MiddleButton, {}, QPoint(15, 15));
        QCOMPARE(PaintMode(), uint8_t(0));
        QVERIFY(std::memcmp(&before, &FontData(), sizeof FontData()) == 0);
        QCOMPARE(GridCell(1, 1), IntensityColor(6));
        QTest::mouseRelease(grid(), Qt::MiddleButton, {}, QPoint(15, 15));
    }

    void strokeOverTheEdges_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QPoint>("cell"); // (-1, -1): nothing stored
        // The limits follow from whole-number division by 10, which rounds towards zero: -9 / 10
        // is 0 and still hits column 0, while -10 / 10 is -1 and hits nothing. On the other side
        // 319 gives 31, the last cell, and 320 gives 32.
        QTest::newRow("left -9") << QPoint(5, 55) << QPoint(-9, 55) << QPoint(0, 5);
        QTest::newRow("left -1") << QPoint(5, 55) << QPoint(-1, 55) << QPoint(0, 5);
        QTest::newRow("left -10") << QPoint(25, 55) << QPoint(-10, 55) << QPoint(-1, -1);
        QTest::newRow("right 319") << QPoint(305, 55) << QPoint(319, 55) << QPoint(31, 5);
        QTest::newRow("right 320") << QPoint(305, 55) << QPoint(320, 55) << QPoint(-1, -1);
        QTest::newRow("bottom 319") << QPoint(55, 305) << QPoint(55, 319) << QPoint(5, 31);
        QTest::newRow("bottom 320") << QPoint(55, 305) << QPoint(55, 320) << QPoint(-1, -1);
        QTest::newRow("far away") << QPoint(55, 55) << QPoint(-100000, 100000) << QPoint(-1, -1);
    }

    void strokeOverTheEdges()
    {
        QFETCH(QPoint, start);
        QFETCH(QPoint, to);
        QFETCH(QPoint, cell);
        for (TMouseButton b : {mbLeft, mbRight}) {
            // The value 4 is neither the left ink 9 nor the right ink 1, so any painted cell
            // stands out.
            std::memset(FontData().Pixels[65], 4, 1024);
            const Qt::MouseButton button = b == mbLeft ? Qt::LeftButton : Qt::RightButton;
            LeftIntensity() = 9;
            RightIntensity() = 1;
            const uint8_t ink = b == mbLeft ? 9 : 1;
            QTest::mousePress(grid(), button, {}, start);
            // Takes back what the press painted, so that the comparison sees the move alone. For
            // "left -9" the start and the target are the same cell (0, 5), and without this a move
            // that painted nothing would pass.
            FontData().Pixels[65][start.x() / 10][start.y() / 10] = 4;
            const TAafFont before = FontData();
            QTest::mouseMove(grid(), to);
            if (cell.x() < 0) {
                QVERIFY(std::memcmp(&before, &FontData(), sizeof FontData()) == 0);
            } else {
                QCOMPARE(FontData().Pixels[65][cell.x()][cell.y()], ink);
                // Once the one expected cell is put back, the whole font must equal the copy; a
                // stray write to any other cell or glyph fails here.
                FontData().Pixels[65][cell.x()][cell.y()] = 4;
                QVERIFY(std::memcmp(&before, &FontData(), sizeof FontData()) == 0);
            }
            // Coming back over the grid paints again; a release outside ends the stroke.
            QTest::mouseMove(grid(), QPoint(155, 155));
            QCOMPARE(FontData().Pixels[65][15][15], ink);
            QTest::mouseRelease(grid(), button, {}, to);
            QCOMPARE(PaintMode(), uint8_t(0));
            // A move with no button down after the release: cell (16, 16) must keep its 4, which
            // shows that the stroke has really ended.
            Hover(grid(), 165, 165);
            QCOMPARE(FontData().Pixels[65][16][16], uint8_t(4));
        }
    }

    void rightPressDuringALeftStrokeTakesOver()
    {
        // The right intensity starts at 0, the same as the blank glyph, so it is raised to make
        // its strokes visible.
        RightIntensity() = 2;
        QTest::mousePress(grid(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mousePress(grid(), Qt::RightButton, {}, QPoint(15, 5));
        QCOMPARE(PaintMode(), uint8_t(2));
        QCOMPARE(FontData().Pixels[65][1][0], uint8_t(2));
        QTest::mouseMove(grid(), QPoint(25, 5));
        QCOMPARE(FontData().Pixels[65][2][0], uint8_t(2));
        QTest::mouseRelease(grid(), Qt::RightButton, {}, QPoint(25, 5));
        QCOMPARE(PaintMode(), uint8_t(0)); // the left button is still down
        QTest::mouseMove(grid(), QPoint(35, 5));
        // Neither ink (9 or 2) arrives: the release of the right button ended the stroke and did
        // not hand it back to the left one.
        QCOMPARE(FontData().Pixels[65][3][0], uint8_t(0));
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, QPoint(35, 5));
    }

    void hoverFramesTheCellUnderThePointer()
    {
        FillGlyph(65, 10, 10, 0);
        FontData().Pixels[65][3][3] = 5;
        FontData().Pixels[65][20][3] = 8; // outside the width
        Hover(grid(), 35, 35);
        QCOMPARE(HoverIntensity(), uint8_t(5));
        QCOMPARE(FrameSwatch(), 5);
        Hover(grid(), 205, 35);
        QCOMPARE(HoverIntensity(), uint8_t(5));
        QCOMPARE(FrameSwatch(), 5);
        Hover(grid(), -500, 35);
        QCOMPARE(HoverIntensity(), uint8_t(5));
        // A cell just painted reports its new intensity.
        LeftIntensity() = 7;
        QTest::mousePress(grid(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(grid(), QPoint(15, 5));
        QCOMPARE(HoverIntensity(), uint8_t(7));
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, QPoint(15, 5));
        // Stored outside the glyph, shown once the glyph is widened.
        QCOMPARE(GridCell(20, 3), Form1->clBtnFace());
        Parts().WidthEdit->SetValue(21);
        QCOMPARE(GridCell(20, 3), IntensityColor(8));
    }

    void paletteReleasesChooseIntensities()
    {
        QTest::mousePress(Parts().Palette, Qt::RightButton, {}, QPoint(95, 10));
        QTest::mouseRelease(Parts().Palette, Qt::RightButton, {}, QPoint(95, 10));
        QCOMPARE(RightIntensity(), uint8_t(3));
        QCOMPARE(DotSwatch(DotRed, 19), 3);
        QCOMPARE(DotSwatch(DotBlue, 9), 9);

        const struct
        {
            QPoint release;
            int left;
        } cases[] = {{QPoint(320, 10), 9},
                     {QPoint(-20, 10), 0},
                     {QPoint(150, 200), 5},
                     {QPoint(-100000, 5), 5},
                     {QPoint(100000, 5), 5}};
        for (const auto &c : cases) {
            QTest::mousePress(Parts().Palette, Qt::LeftButton, {}, QPoint(275, 10));
            QTest::mouseMove(Parts().Palette, c.release);
            QTest::mouseRelease(Parts().Palette, Qt::LeftButton, {}, c.release);
            QCOMPARE(LeftIntensity(), uint8_t(c.left));
            QCOMPARE(DotSwatch(DotBlue, 9), c.left);
        }
        QCOMPARE(RightIntensity(), uint8_t(3));
    }

    void steppingTheCodeShowsTheNextGlyph()
    {
        FillGlyph(65, 3, 5, 2);
        FillGlyph(66, 4, 6, 6);
        FillGlyph(67, 2, 6, 9);
        Form1->Repaint();
        Parts().NumEdit->setFocus();
        QTest::keyClick(Parts().NumEdit, Qt::Key_Up);
        QCOMPARE(CurChar(), uint8_t(66));
        QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("4"));
        QCOMPARE(Parts().HeightEdit->text(), QStringLiteral("6"));
        QCOMPARE(Parts().CharIndexLabel->toolTip(), QStringLiteral("ASCII-код символа 66"));
        QCOMPARE(GridCell(3, 5), IntensityColor(6));
        QCOMPARE(GridCell(4, 0), Form1->clBtnFace());
        // 65 before, 66 in the middle, 67 after, all on row 49.
        QCOMPARE(PreviewPixel(48, 49), IntensityColor(6));
        QCOMPARE(PreviewPixel(47, 49), IntensityColor(2));
        QCOMPARE(PreviewPixel(52, 49), IntensityColor(9));
        QCOMPARE(FontData().Widths[65], uint8_t(3)); // the old glyph keeps its size
    }

    void steppingTheWidthKeepsThePixels()
    {
        FillGlyph(65, 10, 10, 0);
        FontData().Pixels[65][9][4] = 7;
        Form1->Repaint();
        Parts().WidthEdit->setFocus();
        QTest::keyClick(Parts().WidthEdit, Qt::Key_Down);
        QCOMPARE(FontData().Widths[65], uint8_t(9));
        QCOMPARE(GridCell(9, 4), Form1->clBtnFace());
        QTest::keyClick(Parts().WidthEdit, Qt::Key_Up);
        QCOMPARE(FontData().Widths[65], uint8_t(10));
        QCOMPARE(GridCell(9, 4), IntensityColor(7));
        QCOMPARE(FontData().Pixels[65][9][4], uint8_t(7));
        // Typing does nothing.
        QTest::keyClicks(Parts().WidthEdit, QStringLiteral("5"));
        QCOMPARE(FontData().Widths[65], uint8_t(10));
    }

    void paintingAGlyphOfWidthZeroStillStores()
    {
        Parts().WidthEdit->SetValue(0);
        QTest::mouseClick(grid(), Qt::LeftButton, {}, QPoint(45, 45));
        QCOMPARE(FontData().Pixels[65][4][4], uint8_t(9));
        QCOMPARE(GridCell(4, 4), Form1->clBtnFace());
    }

    void randomButtonsNeverEscapeTheGlyph()
    {
        // Presses, moves and releases of any button in any order, far outside too.
        FillGlyph(65, 255, 255, 3);
        // These two cells lie directly before and after glyph 65 in memory. Their values 1 and 2
        // differ from both inks, 9 and 0, so a write one cell too far would change them.
        FontData().Pixels[64][31][31] = 1;
        FontData().Pixels[66][0][0] = 2;
        const TAafFont before = FontData();
        auto *random = QRandomGenerator::global();
        const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        for (int i = 0; i < 2000; ++i) {
            // About half of the coordinates reach out to 100000 either way; the others are divided
            // by 300 and stay within 333 of zero, so that many land on the grid itself.
            const QPoint p(random->bounded(-100000, 100001) / (random->bounded(2) ? 1 : 300),
                           random->bounded(-100000, 100001) / (random->bounded(2) ? 1 : 300));
            const Qt::MouseButton b = buttons[random->bounded(3)];
            switch (random->bounded(4)) {
            case 0:
                QTest::mousePress(grid(), b, {}, p);
                break;
            case 1:
                QTest::mouseRelease(grid(), b, {}, p);
                break;
            case 2:
                QTest::mouseMove(grid(), p);
                break;
            default:
                Hover(grid(), p.x(), p.y());
                break;
            }
        }
        // The random run may end in the middle of a stroke; releasing all three buttons brings the
        // mode back to 0 whichever was pressed last.
        for (Qt::MouseButton b : buttons)
            QTest::mouseRelease(grid(), b, {}, QPoint(1, 1));
        QCOMPARE(PaintMode(), uint8_t(0));
        QVERIFY(othersUnchanged(before, 65));
        QVERIFY(HoverIntensity() <= 9);
        Hover(grid(), 5, 5);
        const TAafFont after = FontData();
        // With the mode at 0, moving on to another cell must leave the font byte for byte as it
        // was.
        Hover(grid(), 105, 105);
        QVERIFY(std::memcmp(&after, &FontData(), sizeof FontData()) == 0);
    }
};

QTEST_MAIN(TestMouse)
#include "test_mouse.moc"
