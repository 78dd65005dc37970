#include "EditorFixture.h"

#include "font/glyphs/GlyphDraw.h"

#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QUndoStack>

namespace {

TImage *grid()
{
    return Parts().Image1;
}

// The middle of a cell of the grid at the window's cell size.
QPoint cellPoint(int x, int y)
{
    const int s = Form1->GridCellSize();
    return QPoint(x * s + s / 2, y * s + s / 2);
}

// The colour the grid shows for a cell at the window's cell size.
TColor shownCell(int x, int y)
{
    const QPoint p = cellPoint(x, y);
    return FromRgb(grid()->Picture().pixel(p.x(), p.y()));
}

// A move with buttons held and modifiers, sent straight to the grid.
void dragMove(QPoint to, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {})
{
    QMouseEvent event(QEvent::MouseMove, QPointF(to), grid()->mapToGlobal(QPointF(to)), button,
                      button, modifiers);
    QApplication::sendEvent(grid(), &event);
}

// A key as a keyboard layout sends it: the key's code and the letter it types
// (QTest's keyClick knows Latin-1 keys only).
void pressKey(QWidget *widget, int key)
{
    const QString text = QString(QChar(char16_t(key))).toLower();
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key(key), text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key(key), text, Qt::NoModifier);
}

QAction *toolAction(TDrawTool tool)
{
    return QList<QAction *>{Parts().Pencil1, Parts().Line1,   Parts().Rectangle1,
                            Parts().Fill1,   Parts().Select1, Parts().Pipette1}[int(tool)];
}

// The grid as the editor draws it at a cell of 10: each cell a solid square, the
// background outside the glyph.
QImage classicGrid(int code)
{
    QImage picture(319, 319, QImage::Format_RGB32);
    const TColor background = Form1->clBtnFace();
    for (int py = 0; py < 319; ++py)
        for (int px = 0; px < 319; ++px) {
            const int x = px / 10, y = py / 10;
            const bool inside = x < FontData().Widths[code] && y < FontData().Heights[code];
            picture.setPixel(
                px, py, ToRgb(inside ? IntensityColor(FontData().Pixels[code][x][y]) : background));
        }
    return picture;
}

bool sameGrid(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

} // namespace

Q_DECLARE_METATYPE(TDrawTool)

class TestTools : public QObject
{
    Q_OBJECT
    std::unique_ptr<TEditor> editor;

private Q_SLOTS:
    void init()
    {
        editor = EditorWithClearedSettings();
        FillGlyph(65, 8, 8, 0);
        Form1->Repaint();
        Doc().ShowCurrentGlyph();
    }
    void cleanup() { editor.reset(); }

    void thePencilIsChosenAtEveryStart()
    {
        QCOMPARE(Doc().Tools().Tool(), TDrawTool::Pencil);
        QVERIFY(Parts().Pencil1->isChecked());
        Parts().Line1->trigger();
        editor.reset();
        editor = std::make_unique<TEditor>();
        QCOMPARE(Doc().Tools().Tool(), TDrawTool::Pencil);
        QVERIFY(Parts().Pencil1->isChecked());
    }

    // Each tool's key, on the QWERTY layout and as the Cyrillic letter the
    // same key gives on ЙЦУКЕН, from a spin edit and from a button.
    void eachToolHasItsKeyOnBothLayouts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<TDrawTool>("tool");
        const struct
        {
            const char *name;
            Qt::Key latin;
            char16_t cyrillic;
            TDrawTool tool;
        } keys[] = {{"B", Qt::Key_B, u'И', TDrawTool::Pencil},
                    {"L", Qt::Key_L, u'Д', TDrawTool::Line},
                    {"U", Qt::Key_U, u'Г', TDrawTool::Rectangle},
                    {"G", Qt::Key_G, u'П', TDrawTool::Fill},
                    {"M", Qt::Key_M, u'Ь', TDrawTool::Select},
                    {"I", Qt::Key_I, u'Ш', TDrawTool::Pipette}};
        for (const auto &k : keys) {
            QTest::addRow("%s qwerty", k.name) << int(k.latin) << k.tool;
            QTest::addRow("%s jcuken", k.name) << int(k.cyrillic) << k.tool;
        }
    }

    void eachToolHasItsKeyOnBothLayouts()
    {
        QFETCH(int, key);
        QFETCH(TDrawTool, tool);
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        for (QWidget *focus : QList<QWidget *>{Parts().NumEdit, Parts().SelectBut}) {
            // Start from another tool.
            Doc().Tools().SetTool(tool == TDrawTool::Pencil ? TDrawTool::Fill : TDrawTool::Pencil);
            focus->setFocus();
            QCOMPARE(QApplication::focusWidget(), focus);
            const int code = Parts().NumEdit->Value();
            pressKey(focus, key);
            QCOMPARE(Doc().Tools().Tool(), tool);
            QVERIFY(toolAction(tool)->isChecked());
            QCOMPARE(Parts().NumEdit->Value(), code); // the spin edit took no letter
        }
    }

    // A drag with each tool: what the grid shows while it goes on, and the
    // cells its release sets as one step.
    void aDragWithEachTool_data()
    {
        QTest::addColumn<TDrawTool>("tool");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("shift");
        QTest::newRow("line") << TDrawTool::Line << false << QPoint(1, 1) << QPoint(6, 4) << false;
        QTest::newRow("line, right button")
            << TDrawTool::Line << true << QPoint(7, 0) << QPoint(0, 7) << false;
        QTest::newRow("line with Shift")
            << TDrawTool::Line << false << QPoint(0, 2) << QPoint(7, 3) << true;
        QTest::newRow("rectangle")
            << TDrawTool::Rectangle << false << QPoint(5, 6) << QPoint(1, 2) << false;
        QTest::newRow("rectangle with Shift: filled")
            << TDrawTool::Rectangle << true << QPoint(1, 2) << QPoint(5, 6) << true;
        QTest::newRow("fill") << TDrawTool::Fill << false << QPoint(3, 3) << QPoint(3, 3) << false;
    }

    void aDragWithEachTool()
    {
        QFETCH(TDrawTool, tool);
        QFETCH(bool, right);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(bool, shift);
        // A ring of 2 for the fill to stay inside; the others draw over it.
        for (int i = 2; i <= 5; ++i)
            FontData().Pixels[65][i][2] = FontData().Pixels[65][i][5] =
                FontData().Pixels[65][2][i] = FontData().Pixels[65][5][i] = 2;
        LeftIntensity() = 9;
        RightIntensity() = 6;
        Doc().ShowCurrentGlyph();
        const uint8_t value = right ? 6 : 9;
        TGlyph expected = Doc().Glyph(65);
        const TCell a{from.x(), from.y()}, b{to.x(), to.y()};
        if (tool == TDrawTool::Line)
            PaintCells(expected, LineCells(a, shift ? ConstrainedEnd(a, b) : b), value);
        else if (tool == TDrawTool::Rectangle)
            PaintCells(expected, RectangleCells(a, b, shift), value);
        else
            FillArea(expected, a, value);
        const TAafFont before = FontData();
        const int steps = Doc().UndoStack().count();

        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::keyClick(Form1, Qt::Key(QList<int>{'B', 'L', 'U', 'G', 'M', 'I'}[int(tool)]));
        QCOMPARE(Doc().Tools().Tool(), tool);
        const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
        QTest::mousePress(grid(), button, {}, cellPoint(from.x(), from.y()));
        if (tool != TDrawTool::Fill) {
            dragMove(cellPoint(to.x(), to.y()), button, shift ? Qt::ShiftModifier : Qt::NoModifier);
            // The grid shows the drawing over the glyph; the font waits for the release.
            QVERIFY(SameFont(before, FontData()));
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y)
                    QCOMPARE(shownCell(x, y), IntensityColor(expected.Pixels[x][y]));
        }
        QTest::mouseRelease(grid(), button, shift ? Qt::ShiftModifier : Qt::KeyboardModifiers(),
                            cellPoint(to.x(), to.y()));
        QVERIFY(SameGlyph(Doc().Glyph(65), expected));
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                QCOMPARE(GridCell(x, y), IntensityColor(expected.Pixels[x][y]));
        QCOMPARE(Doc().UndoStack().count(), steps + 1);
        Parts().Undo1->trigger();
        QVERIFY(SameFont(before, FontData()));
    }

    // Shift pressed and let go while the line is dragged, the pointer still:
    // the grid shows the line the release would draw, constrained or plain.
    void theLineFollowsShiftWithThePointerStill()
    {
        LeftIntensity() = 9;
        Doc().ShowCurrentGlyph();
        Parts().Line1->trigger();
        const TCell from{0, 0}, to{4, 2};
        const auto expected = [&](bool constrain) {
            TGlyph glyph = Doc().Glyph(65);
            PaintCells(glyph, LineCells(from, constrain ? ConstrainedEnd(from, to) : to), 9);
            return glyph;
        };
        // The two lines differ, so that showing the wrong one is seen.
        QVERIFY(!SameGlyph(expected(true), expected(false)));
        const auto shows = [&](const TGlyph &glyph) {
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y)
                    if (shownCell(x, y) != IntensityColor(glyph.Pixels[x][y]))
                        return false;
            return true;
        };
        QTest::mousePress(grid(), Qt::LeftButton, {}, cellPoint(from.X, from.Y));
        for (const bool shift : {true, false, true, false}) {
            dragMove(cellPoint(to.X, to.Y), Qt::LeftButton,
                     shift ? Qt::ShiftModifier : Qt::NoModifier);
            QVERIFY2(shows(expected(shift)), shift ? "with Shift" : "Shift let go");
            // The document's sketch agrees with what the grid shows.
            QVERIFY(Doc().Tools().Sketch() && SameGlyph(*Doc().Tools().Sketch(), expected(shift)));
        }
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, cellPoint(to.X, to.Y));
        QVERIFY(SameGlyph(Doc().Glyph(65), expected(false)));
    }

    void aSelectionIsDrawnMovedByDragAndArrowsAndDropped()
    {
        FontData().Pixels[65][1][1] = 3;
        FontData().Pixels[65][2][2] = 4;
        Doc().ShowCurrentGlyph();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::keyClick(Form1, Qt::Key_M);
        QTest::mousePress(grid(), Qt::LeftButton, {}, cellPoint(1, 1));
        dragMove(cellPoint(2, 2), Qt::LeftButton);
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, cellPoint(2, 2));
        const TCellRect &r = Doc().Tools().CellSelection();
        QCOMPARE(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)),
                 QRect(QPoint(1, 1), QPoint(2, 2)));
        // The frame on the selection's edge: dashes over the cells' edge pixels.
        const QImage &picture = grid()->Picture();
        for (const QPoint &edge : {QPoint(10, 10), QPoint(10, 15), QPoint(29, 20), QPoint(15, 29)})
            QVERIFY(QList<QRgb>({qRgb(0, 0, 0), qRgb(255, 255, 255)})
                        .contains(picture.pixel(edge) | 0xFF000000));
        QCOMPARE(shownCell(1, 1), IntensityColor(3)); // the middle of a cell stays

        // A drag from inside moves the pixels; the grid shows them moving.
        const TAafFont before = FontData();
        QTest::mousePress(grid(), Qt::LeftButton, {}, cellPoint(2, 2));
        dragMove(cellPoint(5, 4), Qt::LeftButton);
        QCOMPARE(shownCell(4, 3), IntensityColor(3));
        QCOMPARE(shownCell(1, 1), IntensityColor(0));
        QVERIFY(SameFont(before, FontData()));
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, cellPoint(5, 4));
        QCOMPARE(FontData().Pixels[65][4][3], uint8_t(3));
        QCOMPARE(FontData().Pixels[65][5][4], uint8_t(4));
        QCOMPARE(FontData().Pixels[65][1][1], uint8_t(0));

        // The arrows move it a cell, from wherever the focus is.
        Parts().SelectBut->setFocus();
        QTest::keyClick(Parts().SelectBut, Qt::Key_Left);
        QCOMPARE(FontData().Pixels[65][3][3], uint8_t(3));
        Parts().NumEdit->setFocus();
        const int code = Parts().NumEdit->Value();
        QTest::keyClick(Parts().NumEdit, Qt::Key_Up);
        QCOMPARE(FontData().Pixels[65][3][2], uint8_t(3));
        QCOMPARE(Parts().NumEdit->Value(), code);
        QCOMPARE(Doc().UndoStack().count(), 3);

        // Escape drops it; the arrows are the spin edit's again.
        QTest::keyClick(Parts().NumEdit, Qt::Key_Escape);
        QVERIFY(Doc().Tools().CellSelection().Empty());
        QTest::keyClick(Parts().NumEdit, Qt::Key_Up);
        QCOMPARE(Parts().NumEdit->Value(), code + 1);

        // Another tool drops it too.
        Doc().SetCurChar(65);
        Doc().Tools().SelectCells({0, 0}, {1, 1});
        QTest::keyClick(Parts().NumEdit, Qt::Key_B);
        QVERIFY(Doc().Tools().CellSelection().Empty());
    }

    void aCopiedSelectionPastesAtTheTopLeftReadyToMove()
    {
        FontData().Pixels[65][3][3] = 7;
        FontData().Pixels[65][4][3] = 8;
        FillGlyph(66, 6, 6, 1);
        Doc().ShowCurrentGlyph();
        Parts().Select1->trigger();
        Doc().Tools().SelectCells({3, 3}, {4, 3});
        Parts().Copyglyph1->trigger();
        Parts().NextChar1->trigger();
        QCOMPARE(Doc().CurChar(), uint8_t(66));
        Parts().Pencil1->trigger();
        Parts().Pasteglyph1->trigger();
        QCOMPARE(FontData().Pixels[66][0][0], uint8_t(7));
        QCOMPARE(FontData().Pixels[66][1][0], uint8_t(8));
        QCOMPARE(FontData().Pixels[66][2][0], uint8_t(1));
        QCOMPARE(FontData().Pixels[66][0][1], uint8_t(1));
        QCOMPARE(Doc().Tools().Tool(), TDrawTool::Select);
        QVERIFY(Parts().Select1->isChecked());
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::keyClick(Form1, Qt::Key_Down);
        QCOMPARE(FontData().Pixels[66][0][1], uint8_t(7));
        QCOMPARE(FontData().Pixels[66][0][0], uint8_t(0));
        QCOMPARE(GridCell(0, 1), IntensityColor(7));
    }

    void altClickPicksWithEveryTool_data()
    {
        QTest::addColumn<TDrawTool>("tool");
        for (TDrawTool tool : {TDrawTool::Pencil, TDrawTool::Line, TDrawTool::Rectangle,
                               TDrawTool::Fill, TDrawTool::Select, TDrawTool::Pipette})
            QTest::addRow("%d", int(tool)) << tool;
    }

    void altClickPicksWithEveryTool()
    {
        QFETCH(TDrawTool, tool);
        FontData().Pixels[65][2][3] = 4;
        FontData().Pixels[65][5][1] = 7;
        Doc().ShowCurrentGlyph();
        Doc().Tools().SetTool(tool);
        const TAafFont before = FontData();
        const int steps = Doc().UndoStack().count();
        QTest::mouseClick(grid(), Qt::LeftButton, Qt::AltModifier, cellPoint(2, 3));
        QTest::mouseClick(grid(), Qt::RightButton, Qt::AltModifier, cellPoint(5, 1));
        QCOMPARE(Doc().LeftIntensity(), uint8_t(4));
        QCOMPARE(Doc().RightIntensity(), uint8_t(7));
        // As a click on the palette: its dots move.
        QCOMPARE(DotSwatch(DotBlue, 9), 4);
        QCOMPARE(DotSwatch(DotRed, 19), 7);
        QVERIFY(SameFont(before, FontData()));
        QCOMPARE(Doc().UndoStack().count(), steps);
        if (tool == TDrawTool::Pipette) {
            // Without Alt too.
            QTest::mouseClick(grid(), Qt::LeftButton, {}, cellPoint(5, 1));
            QCOMPARE(Doc().LeftIntensity(), uint8_t(7));
        }
    }

    // Every cell size maps the mouse to the cell under it, and the window
    // grows to hold the grid; the size is kept for the next start.
    void theCellSizesMapTheMouse_data()
    {
        QTest::addColumn<int>("size");
        for (int size : CellSizes)
            QTest::addRow("%d", size) << size;
    }

    void theCellSizesMapTheMouse()
    {
        QFETCH(int, size);
        QAction *item = nullptr;
        for (QAction *action : Parts().CellSize1->actions())
            if (action->data().toInt() == size)
                item = action;
        QVERIFY(item);
        item->trigger();
        QVERIFY(item->isChecked());
        QCOMPARE(Form1->GridCellSize(), size);
        QCOMPARE(grid()->Picture().size(), QSize(32 * size - 1, 32 * size - 1));
        QCOMPARE(grid()->size(), QSize(32 * size - 1, 32 * size - 1));
        QVERIFY(Form1->centralWidget()->rect().contains(grid()->geometry()));
        FillGlyph(65, 32, 32, 0);
        // The first and the last pixel of a cell, and the last cell.
        for (const QPoint &p : {QPoint(7 * size, 3 * size), QPoint(8 * size - 1, 4 * size - 1),
                                QPoint(31 * size + 1, 31 * size + 1)}) {
            QTest::mouseClick(grid(), Qt::LeftButton, {}, p);
            QCOMPARE(FontData().Pixels[65][p.x() / size][p.y() / size], uint8_t(9));
            QCOMPARE(shownCell(p.x() / size, p.y() / size), IntensityColor(9));
        }
        QCOMPARE(FontData().Pixels[65][6][3], uint8_t(0));
        // A line at this size.
        Parts().Line1->trigger();
        QTest::mousePress(grid(), Qt::LeftButton, {}, cellPoint(0, 10));
        dragMove(cellPoint(9, 10), Qt::LeftButton);
        QCOMPARE(shownCell(5, 10), IntensityColor(9));
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, cellPoint(9, 10));
        for (int x = 0; x <= 9; ++x)
            QCOMPARE(FontData().Pixels[65][x][10], uint8_t(9));
        // Kept for the next start.
        editor.reset();
        editor = std::make_unique<TEditor>();
        QCOMPARE(Form1->GridCellSize(), size);
        QCOMPARE(grid()->Picture().width(), 32 * size - 1);
    }

    void zoomKeysStepThroughTheSizes()
    {
        Parts().ZoomIn1->trigger();
        QCOMPARE(Form1->GridCellSize(), 14);
        Parts().ZoomIn1->trigger();
        Parts().ZoomIn1->trigger();
        QCOMPARE(Form1->GridCellSize(), 20);
        for (int i = 0; i < 6; ++i)
            Parts().ZoomOut1->trigger();
        QCOMPARE(Form1->GridCellSize(), 6);
        Parts().CellSize1->actions()[2]->trigger();
        QCOMPARE(Form1->GridCellSize(), 10);
    }

    // With the pencil at the specified size, the grid is the specified
    // picture, pixel for pixel, before and after painting.
    void thePencilKeepsTheSpecifiedGrid()
    {
        QCOMPARE(Form1->GridCellSize(), 10);
        FillGlyph(65, 9, 13, 0);
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 13; ++y)
                FontData().Pixels[65][x][y] = uint8_t((x + y) % 10);
        Doc().ShowCurrentGlyph();
        QVERIFY(sameGrid(grid()->Picture(), classicGrid(65)));
        QTest::mousePress(grid(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(grid(), QPoint(75, 95));
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, QPoint(75, 95));
        QCOMPARE(FontData().Pixels[65][7][9], uint8_t(9));
        QVERIFY(sameGrid(grid()->Picture(), classicGrid(65)));
        // Back from another size and tool, the same.
        Parts().CellSize1->actions()[4]->trigger();
        Parts().Select1->trigger();
        Parts().CellSize1->actions()[2]->trigger();
        Parts().Pencil1->trigger();
        QVERIFY(sameGrid(grid()->Picture(), classicGrid(65)));
        QCOMPARE(Parts().Image1->geometry(), QRect(280, 48, 319, 319));
    }

    // The neighbours' preview: off by default; the glyph between the first
    // and the last letter of the text chosen, enlarged; kept for the next start.
    void theNeighboursPreviewShowsTheGlyphBetweenTheChosenLetters()
    {
        QVERIFY(!Parts().Image4->isVisible());
        QCOMPARE(Form1->NeighbourText(), QStringLiteral("Hxl"));
        Doc().SetCodePage(QStringLiteral("cp1251"));
        FillGlyph('H', 3, 5, 9);
        FillGlyph('A', 3, 5, 9);
        FillGlyph('l', 1, 5, 9);
        FillGlyph('x', 4, 5, 9);
        FontData().HGap = 1;
        const auto litColumns = [] {
            const QImage &picture = Parts().Image4->Picture();
            int first = -1, last = -1;
            for (int x = 0; x < picture.width(); ++x)
                for (int y = 0; y < picture.height(); ++y)
                    if ((picture.pixel(x, y) & 0xFFFFFF) != 0) {
                        first = first < 0 ? x : first;
                        last = x;
                    }
            return last - first + 1;
        };
        Parts().Neighbours2x1->trigger();
        QVERIFY(Parts().Image4->isVisible());
        QCOMPARE(Form1->NeighboursScale(), 2);
        QVERIFY(Form1->centralWidget()->rect().contains(Parts().Image4->geometry()));
        // H, A and l with a gap of 1 between them: 3 + 1 + 3 + 1 + 1 pixels, doubled.
        QCOMPARE(litColumns(), 18);
        // Drawn again when the glyph changes.
        FillGlyph(65, 5, 5, 9);
        Doc().ShowCurrentGlyph();
        QCOMPARE(litColumns(), 2 * (3 + 1 + 5 + 1 + 1));
        Parts().Neighbours3x1->trigger();
        QVERIFY(!Parts().Neighbours2x1->isChecked());
        QCOMPARE(litColumns(), 3 * (3 + 1 + 5 + 1 + 1));
        // Other letters: x on both sides (the first and the last of "x").
        editor->Fake.Inputs = {QStringLiteral("x")};
        Parts().NeighbourLetters1->trigger();
        QCOMPARE(litColumns(), 3 * (4 + 1 + 5 + 1 + 4));
        editor.reset();
        editor = std::make_unique<TEditor>();
        QCOMPARE(Form1->NeighboursScale(), 3);
        QCOMPARE(Form1->NeighbourText(), QStringLiteral("x"));
        QVERIFY(Parts().Image4->isVisible());
        Parts().Neighbours3x1->trigger(); // off
        QVERIFY(!Parts().Image4->isVisible());
        QCOMPARE(Form1->NeighboursScale(), 0);
    }

    // Each scale of the neighbours' preview, and none, outlasts a restart.
    void theNeighboursScaleOutlastsARestart_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("2x") << 2;
        QTest::newRow("3x") << 3;
        QTest::newRow("off") << 0;
    }

    void theNeighboursScaleOutlastsARestart()
    {
        QFETCH(int, scale);
        // From the other scale, so that the one chosen is what was read.
        (scale == 2 ? Parts().Neighbours3x1 : Parts().Neighbours2x1)->trigger();
        if (scale == 0)
            (Parts().Neighbours2x1->isChecked() ? Parts().Neighbours2x1 : Parts().Neighbours3x1)
                ->trigger();
        else
            (scale == 2 ? Parts().Neighbours2x1 : Parts().Neighbours3x1)->trigger();
        QCOMPARE(Form1->NeighboursScale(), scale);
        const QRect shown = Parts().Image4->geometry();
        editor.reset();
        editor = std::make_unique<TEditor>();
        QCOMPARE(Form1->NeighboursScale(), scale);
        QCOMPARE(Parts().Image4->isVisible(), scale != 0);
        QCOMPARE(Parts().Neighbours2x1->isChecked(), scale == 2);
        QCOMPARE(Parts().Neighbours3x1->isChecked(), scale == 3);
        if (scale != 0)
            QCOMPARE(Parts().Image4->geometry(), shown); // the preview's height is the scale's
    }
};

QTEST_MAIN(TestTools)
#include "test_tools.moc"
