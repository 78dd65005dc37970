#include "AafFile.h"
#include "EditorFixture.h"

#include <QMoveEvent>
#include <QPushButton>

// Mouse events delivered through the windows, as a window system delivers them:
// Qt routes each one to a widget itself, keeping its own record of the pressed
// widget and the held buttons.
namespace {

QPoint inWindow(QWidget *widget, QPoint p)
{
    return widget->window()->mapFromGlobal(widget->mapToGlobal(p));
}
void windowPress(QWidget *widget, QPoint p)
{
    QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget, p));
}
void windowRelease(QWidget *widget, QPoint p)
{
    QTest::mouseRelease(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget, p));
}
// A release right after the press, as an X server delivers it: to the pressed
// window while it is shown; once that window is hidden the release goes to
// the window under the pointer, and when the main window is not yet mapped
// again, to none of the program's windows (Qt never sees it).
void quickRelease(QWidget *widget, QPoint p)
{
    if (widget->isVisible())
        windowRelease(widget, p);
}
void windowMove(QWidget *widget, QPoint p)
{
    QTest::mouseMove(widget->window()->windowHandle(), inWindow(widget, p));
}

} // namespace

class TestWindowDetails : public QObject
{
    Q_OBJECT
    std::unique_ptr<TEditor> editor;

private Q_SLOTS:
    void init() { editor = std::make_unique<TEditor>(); }
    void cleanup()
    {
        // A failed check may leave a button held in Qt Test's record: let it go.
        if (QTestPrivate::qtestMouseButtons & Qt::LeftButton)
            QTest::mouseRelease(Form1->windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
        editor.reset();
    }

    void quickPickLeavesTheMouseWithTheMainWindow()
    {
        FillGlyph(66, 10, 10, 0);
        FontData().Pixels[66][2][2] = 7;
        FontData().Pixels[66][5][5] = 3;
        for (int round = 0; round < 3; ++round) {
            QTest::mouseClick(Form1->SelectBut, Qt::LeftButton);
            QVERIFY(Form2->isVisible());
            QCOMPARE(Form2->windowTitle(), QStringLiteral("Выбор символа:"));
            // A pick whose press and release come back to back: code 66 (row 3, column 6).
            const QPoint at(6 * 14 + 3, 3 * 12 + 3);
            windowMove(Form2->Image1, at);
            windowPress(Form2->Image1, at);
            quickRelease(Form2->Image1, at);
            QCOMPARE(int(CurChar()), 66);
            QVERIFY(!Form2->isVisible());
            QVERIFY(Form1->isVisible());
            // The main window gets the pointer's moves at once: the hover frame follows.
            windowMove(Form1->Image1, QPoint(25, 25));
            QCOMPARE(HoverIntensity(), uint8_t(7));
            QCOMPARE(FrameSwatch(), 7);
            windowMove(Form1->Image1, QPoint(55, 55));
            QCOMPARE(HoverIntensity(), uint8_t(3));
            QCOMPARE(FrameSwatch(), 3);
            QCOMPARE(Form2->windowTitle(), QStringLiteral("Выбор символа:"));
            CurChar() = 65;
            Form1->Repaint();
        }
    }

    void outerSizeIsAppliedAgainWhenTheFrameIsReported()
    {
        QCOMPARE(Form1->frameGeometry().size(), QSize(630, 450));
        // The size was set against a frame that the window manager then
        // changed: its report comes as a move of the window.
        Form1->setFixedSize(600, 400);
        QMoveEvent report(QPoint(10, 35), QPoint(9, 15));
        QApplication::sendEvent(Form1, &report);
        QCOMPARE(Form1->frameGeometry().size(), QSize(630, 450));
        QCOMPARE(Form1->minimumSize(), Form1->maximumSize());
        // An ordinary move keeps the size.
        Form1->move(40, 50);
        QCOMPARE(Form1->frameGeometry().size(), QSize(630, 450));
        QCOMPARE(Form1->frameGeometry().topLeft(), QPoint(40, 50));
    }

    void hoverFrameCoversTheSwatchBorderOnly()
    {
        HoverIntensity() = 4;
        LeftIntensity() = 9;
        RightIntensity() = 0;
        Form1->PalPaint();
        // The frame traced on swatch 4's border (x 120..149, y 0..29) with a 3-pixel pen.
        for (int i = 0; i < 30; ++i) {
            for (int d : {-1, 0, 1}) {
                const QPoint sides[] = {
                    {120 + i, d}, {120 + i, 29 + d}, {120 + d, i}, {149 + d, i}};
                for (const QPoint p : sides)
                    if (p.y() >= 0 && p.y() < 30)
                        QVERIFY2(PalettePixel(p.x(), p.y()) == FrameGreen,
                                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
            }
        }
        // Inside untouched, and the neighbours beyond the pen's reach.
        for (int y = 2; y <= 27; ++y)
            for (int x = 122; x <= 147; ++x)
                QCOMPARE(PalettePixel(x, y), IntensityColor(4));
        for (int y = 0; y < 30; ++y) {
            QCOMPARE(PalettePixel(118, y), IntensityColor(3));
            QCOMPARE(PalettePixel(151, y), IntensityColor(5));
        }
    }

    void hoverOverAnIntensityAbove9DrawsNoFrame_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("10") << 10;
        QTest::newRow("13") << 13;
        QTest::newRow("255") << 255;
    }

    void hoverOverAnIntensityAbove9DrawsNoFrame()
    {
        QFETCH(int, value);
        FillGlyph(65, 4, 4, 6);
        FontData().Pixels[65][2][2] = uint8_t(value);
        Form1->Repaint();
        Hover(Form1->Image1, 5, 5);
        QCOMPARE(FrameSwatch(), 6);
        Hover(Form1->Image1, 25, 25);
        // The previous frame is gone and no part of a frame shows anywhere.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 300; ++x)
                QVERIFY2(PalettePixel(x, y) != FrameGreen,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        QCOMPARE(DotSwatch(DotBlue, 9), 9);
        Hover(Form1->Image1, 15, 5);
        QCOMPARE(FrameSwatch(), 6);
    }

    void openingNamesTheGlyphsBeyond32_data()
    {
        QTest::addColumn<QList<QSize>>("sizes"); // glyph sizes from code 40 on
        QTest::addColumn<QString>("message");    // empty: none
        const QString tail = QStringLiteral(" шире или выше 32 точек: при сохранении их части за "
                                            "пределами 32 × 32 будут потеряны.");
        QTest::newRow("all within 32") << QList<QSize>{{32, 32}, {0, 32}, {32, 0}} << QString();
        QTest::newRow("one wide") << QList<QSize>{{0, 0}, {40, 2}}
                                  << QStringLiteral("Символ 41 шире или выше 32 точек: при "
                                                    "сохранении его часть за пределами 32 × 32 "
                                                    "будет потеряна.");
        QTest::newRow("wide and high")
            << QList<QSize>{{33, 1}, {5, 5}, {0, 255}} << QStringLiteral("Символы 40, 42") + tail;
        QList<QSize> many(12, QSize(2, 40));
        QTest::newRow("twelve")
            << many << QStringLiteral("Символы 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, …") + tail;
        QTest::newRow("exactly ten")
            << QList<QSize>(10, QSize(200, 200))
            << QStringLiteral("Символы 40, 41, 42, 43, 44, 45, 46, 47, 48, 49") + tail;
    }

    void openingNamesTheGlyphsBeyond32()
    {
        QFETCH(QList<QSize>, sizes);
        QFETCH(QString, message);
        for (int i = 0; i < sizes.size(); ++i)
            FillGlyph(40 + i, sizes[i].width(), sizes[i].height(), 4);
        const QString path = editor->Path("wide.aaf");
        QVERIFY(SaveFont(path, FontData()));
        Form1->New1->trigger();
        editor->Fake.Answers = {path};
        Form1->Load1->trigger();
        QCOMPARE(editor->Fake.Messages, message.isEmpty() ? QStringList() : QStringList{message});
        // The font is loaded as stored.
        for (int i = 0; i < sizes.size(); ++i)
            QCOMPARE(int(FontData().Widths[40 + i]), sizes[i].width());
        // Opening it again warns again; a failed open does not.
        editor->Fake.Messages.clear();
        editor->Fake.Answers = {editor->Path("missing.aaf")};
        Form1->Load1->trigger();
        QCOMPARE(editor->Fake.Messages.size(), 2);
        QVERIFY(!editor->Fake.Messages.join(QString()).contains(QStringLiteral("32 × 32")));
    }
};

QTEST_MAIN(TestWindowDetails)
#include "test_windowdetails.moc"
