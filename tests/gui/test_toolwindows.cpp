#include "EditorFixture.h"

#include <QPushButton>
#include <QSignalSpy>

// A press and release sent straight to the widget (Qt Test takes the point
// (0, 0) for "the middle of the widget").
void click(QWidget *widget, Qt::MouseButton button, QPoint p)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(p), widget->mapToGlobal(QPointF(p)), button,
                          type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

class TestToolWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TEditor> editor;

    void openPicker()
    {
        QTest::mouseClick(Form1->SelectBut, Qt::LeftButton);
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isVisible());
    }

private Q_SLOTS:
    void init() { editor = std::make_unique<TEditor>(); }
    void cleanup() { editor.reset(); }

    void pickerPicksTheCodeUnderTheClick_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("code"); // 65: unchanged
        QTest::newRow("top left") << QPoint(0, 0) << Qt::LeftButton << 0;
        QTest::newRow("narrow last column") << QPoint(274, 143) << Qt::LeftButton << 239;
        QTest::newRow("cell of 255") << QPoint(215, 150) << Qt::LeftButton << 255;
        QTest::newRow("empty cell 256") << QPoint(230, 150) << Qt::LeftButton << 65;
        QTest::newRow("bottom pixel row") << QPoint(20, 156) << Qt::LeftButton << 65;
        QTest::newRow("middle button") << QPoint(0, 12) << Qt::MiddleButton << 20;
        QTest::newRow("right button 100") << QPoint(0, 60) << Qt::RightButton << 100;
    }

    void pickerPicksTheCodeUnderTheClick()
    {
        QFETCH(QPoint, point);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, code);
        FillGlyph(code, 5, 7, 6);
        openPicker();
        click(Form2->Image1, button, point);
        QCOMPARE(int(CurChar()), code);
        QVERIFY(!Form2->isVisible());
        QVERIFY(Form1->isVisible());
        // The main window shows the picked glyph with no further action.
        QCOMPARE(Form1->NumEdit->text(), QString::number(code));
        if (code != 65) {
            QCOMPARE(Form1->WidthEdit->text(), QStringLiteral("5"));
            QCOMPARE(Form1->HeightEdit->text(), QStringLiteral("7"));
            QCOMPARE(GridCell(4, 6), IntensityColor(6));
        }
        QCOMPARE(Form2->windowTitle(), QStringLiteral("Выбор символа:"));
    }

    void pickerCaptionFollowsTheMouse()
    {
        openPicker();
        QCOMPARE(Form2->pos(), QPoint(35, 39));
        QCOMPARE(Form2->size(), QSize(276, 158));
        QCOMPARE(Form2->Image1->size(), QSize(275, 157));
        QCOMPARE(Form2->windowTitle(), QStringLiteral("Выбор символа:"));
        const struct
        {
            QPoint point;
            int code;
        } cases[] = {{QPoint(70, 36), 65},
                     {QPoint(83, 47), 65},
                     {QPoint(274, 156), 279},
                     {QPoint(230, 150), 256},
                     {QPoint(0, 0), 0}};
        for (const auto &c : cases) {
            Hover(Form2->Image1, c.point.x(), c.point.y());
            QCOMPARE(Form2->windowTitle(),
                     QStringLiteral("Выбор символа: #") + QString::number(c.code));
        }
        // The close box: no pick, the caption back at rest, the main window back.
        QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
        Form2->close();
        QCOMPARE(CurChar(), uint8_t(65));
        QVERIFY(Form1->isVisible());
        QCOMPARE(lastClosed.count(), 0);
        openPicker();
        QCOMPARE(Form2->windowTitle(), QStringLiteral("Выбор символа:"));
        Form2->close();
    }

    void pickerNeverPicksOutsideTheCodes()
    {
        for (int y = -3; y < 170; y += 1) {
            for (int x : {-5, 0, 13, 14, 274, 275, 300}) {
                CurChar() = 7;
                openPicker();
                click(Form2->Image1, Qt::LeftButton, QPoint(x, y));
                QVERIFY(Form1->isVisible());
                Form2->hide();
                const int expected = CodeAtPoint(x, y);
                if (x >= 0 && x < 275 && y >= 0 && y < 157 && expected < 256)
                    QCOMPARE(int(CurChar()), expected);
                else if (x >= 0 && x < 275 && y >= 0 && y < 157)
                    QCOMPARE(int(CurChar()), 7);
            }
        }
    }

    void characterTablePictureHasTheGeometry()
    {
        const QImage &table = Form2->Image1->Picture();
        QCOMPARE(table.size(), QSize(275, 157));
        const QRgb black = qRgb(0, 0, 0), navy = qRgb(0, 0, 128), cyan = qRgb(0, 255, 255),
                   yellow = qRgb(255, 255, 0);
        QSet<QRgb> colours;
        for (int y = 0; y < 157; ++y)
            for (int x = 0; x < 275; ++x)
                colours.insert(table.pixel(x, y) | 0xFF000000);
        QVERIFY(colours.size() <= 4);
        for (QRgb c : colours)
            QVERIFY(c == black || c == navy || c == cyan || c == yellow);
        for (int y = 0; y < 157; ++y)
            QCOMPARE(table.pixel(0, y) | 0xFF000000, black);
        // Column 0 and the columns 8..13 of every cell, and the bottom row: background.
        for (int code = 0; code < 260; ++code) {
            const int cx = 14 * (code % 20), cy = 12 * (code / 20);
            for (int dx : {0, 8, 13})
                for (int dy : {0, 11})
                    if (cx + dx > 0 && cx + dx < 275)
                        QCOMPARE(table.pixel(cx + dx, cy + dy) | 0xFF000000, navy);
        }
        for (int x = 1; x < 275; ++x)
            QCOMPARE(table.pixel(x, 156) | 0xFF000000, navy);
        // The cursor bar of 255; "A" (65) and "Ж" (134) have glyph pixels, space (32) none.
        for (int dx = 1; dx <= 7; ++dx)
            for (int dy : {10, 11})
                QCOMPARE(table.pixel(210 + dx, 144 + dy) | 0xFF000000, yellow);
        auto inked = [&](int code) {
            int n = 0;
            for (int dx = 1; dx <= 7; ++dx)
                for (int dy = 0; dy < 12; ++dy)
                    n += (table.pixel(14 * (code % 20) + dx, 12 * (code / 20) + dy) | 0xFF000000) ==
                         cyan;
            return n;
        };
        QVERIFY(inked(65) > 10);
        QVERIFY(inked(134) > 10);
        QVERIFY(inked(3) > 5);
        QCOMPARE(inked(32), 0);
        QCOMPARE(inked(0), 0);
    }

    void parametersDialogClampsAndStoresOnOkOnly()
    {
        FontData().HGap = 40;
        FontData().SpaceWidth = 5;
        FontData().VGap = 2;
        QTest::mouseClick(Form1->PropBut, Qt::LeftButton);
        QVERIFY(Form3->isVisible());
        QVERIFY(!Form1->isVisible());
        QCOMPARE(Form3->pos(), QPoint(49, 50));
        QCOMPARE(Form3->size(), QSize(157, 183));
        QCOMPARE(Form3->HGapEdit->text(), QStringLiteral("32"));
        QCOMPARE(Form3->SpaceEdit->text(), QStringLiteral("5"));
        QCOMPARE(FontData().HGap, 40); // opening changes nothing
        QTest::mouseClick(Form3->Button2, Qt::LeftButton);
        QCOMPARE(FontData().HGap, 40);
        QVERIFY(Form1->isVisible());
        QVERIFY(!Form3->isVisible());

        QTest::mouseClick(Form1->PropBut, Qt::LeftButton);
        QTest::mouseClick(Form3->Button1, Qt::LeftButton);
        QCOMPARE(FontData().HGap, 32);
        QCOMPARE(FontData().SpaceWidth, 5);
        QCOMPARE(FontData().VGap, 2);
    }

    void parametersDialogReadsTheDocumentAsItOpens()
    {
        // Whoever opens it, it shows the document's values of that moment.
        QVERIFY(Doc().SetSpacing({3, 4, 5}));
        Form3->show();
        QCOMPARE(Form3->HGapEdit->Value(), 3);
        QCOMPARE(Form3->SpaceEdit->Value(), 4);
        QCOMPARE(Form3->VGapEdit->Value(), 5);
        Form3->close();
        Doc().Undo();
        QTest::mouseClick(Form1->PropBut, Qt::LeftButton);
        QCOMPARE(Form3->HGapEdit->Value(), 0);
        QCOMPARE(Form3->VGapEdit->Value(), 0);
        QVERIFY(Form1->Parameters == Form3 && Form1->Picker == Form2);
    }

    void parametersArrowsStayInRange()
    {
        FontData().HGap = 32;
        FontData().VGap = 0;
        QTest::mouseClick(Form1->PropBut, Qt::LeftButton);
        Form3->HGapEdit->setFocus();
        QTest::keyClick(Form3->HGapEdit, Qt::Key_Up);
        QCOMPARE(Form3->HGapEdit->Value(), 32);
        QTest::keyClick(Form3->VGapEdit, Qt::Key_Down);
        QCOMPARE(Form3->VGapEdit->Value(), 0);
        QTest::keyClick(Form3->SpaceEdit, Qt::Key_Up);
        QTest::keyClick(Form3->SpaceEdit, Qt::Key_Up);
        QCOMPARE(Form3->SpaceEdit->Value(), 2);
        // Enter and Escape mean nothing to the dialog.
        QTest::keyClick(Form3, Qt::Key_Escape);
        QTest::keyClick(Form3, Qt::Key_Return);
        QVERIFY(Form3->isVisible());
        QCOMPARE(FontData().SpaceWidth, 0);
        QTest::mouseClick(Form3->Button1, Qt::LeftButton);
        QCOMPARE(FontData().SpaceWidth, 2);
    }

    void parametersCancelAndCloseBoxStoreNothing()
    {
        FontData().HGap = 3;
        for (int way = 0; way < 2; ++way) {
            QTest::mouseClick(Form1->PropBut, Qt::LeftButton);
            Form3->HGapEdit->SetValue(9);
            Form3->SpaceEdit->SetValue(9);
            Form3->VGapEdit->SetValue(9);
            QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
            if (way == 0)
                QTest::mouseClick(Form3->Button2, Qt::LeftButton);
            else
                Form3->close();
            QCOMPARE(lastClosed.count(), 0);
            QCOMPARE(FontData().HGap, 3);
            QCOMPARE(FontData().SpaceWidth, 0);
            QVERIFY(Form1->isVisible());
        }
        QTest::mouseClick(Form1->PropBut, Qt::LeftButton);
        QCOMPARE(Form3->HGapEdit->Value(), 3);
        QCOMPARE(Form3->VGapEdit->Value(), 0);
        Form3->close();
    }

    void okShowsTheValuesButThePreviewKeepsTheOldGap()
    {
        FillGlyph(64, 2, 2, 9);
        FillGlyph(65, 2, 2, 5);
        Form1->Repaint();
        QCOMPARE(PreviewPixel(48, 49), IntensityColor(9)); // gap 0: the neighbour touches
        QTest::mouseClick(Form1->PropBut, Qt::LeftButton);
        Form3->HGapEdit->SetValue(4);
        Form3->SpaceEdit->SetValue(6);
        Form3->VGapEdit->SetValue(7);
        QTest::mouseClick(Form3->Button1, Qt::LeftButton);
        QCOMPARE(Form1->HGapEdit->text(), QStringLiteral("4"));
        QCOMPARE(Form1->SpaceWidthEdit->text(), QStringLiteral("6"));
        QCOMPARE(Form1->VGapEdit->text(), QStringLiteral("7"));
        QCOMPARE(PreviewPixel(48, 49), IntensityColor(9));
        Form1->ImagePaint();
        QCOMPARE(PreviewPixel(48, 49), 0);
        QCOMPARE(PreviewPixel(44, 49), IntensityColor(9));
    }
};

QTEST_MAIN(TestToolWindows)
#include "test_toolwindows.moc"
