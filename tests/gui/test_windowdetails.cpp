#include "font/model/AafFile.h"
#include "EditorFixture.h"
#include "document/Recovery.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMoveEvent>
#include <QPushButton>
#include <QSettings>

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
        // The guides are a remembered choice: the next test starts without them.
        QSettings().remove(QStringLiteral("view/guides"));
    }

    void quickPickLeavesTheMouseWithTheMainWindow()
    {
        FillGlyph(66, 10, 10, 0);
        FontData().Pixels[66][2][2] = 7;
        FontData().Pixels[66][5][5] = 3;
        for (int round = 0; round < 3; ++round) {
            QTest::mouseClick(Parts().SelectBut, Qt::LeftButton);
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
            windowMove(Parts().Image1, QPoint(25, 25));
            QCOMPARE(HoverIntensity(), uint8_t(7));
            QCOMPARE(FrameSwatch(), 7);
            windowMove(Parts().Image1, QPoint(55, 55));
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
        Hover(Parts().Image1, 5, 5);
        QCOMPARE(FrameSwatch(), 6);
        Hover(Parts().Image1, 25, 25);
        // The previous frame is gone and no part of a frame shows anywhere.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 300; ++x)
                QVERIFY2(PalettePixel(x, y) != FrameGreen,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        QCOMPARE(DotSwatch(DotBlue, 9), 9);
        Hover(Parts().Image1, 15, 5);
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
        Parts().New1->trigger();
        editor->Fake.Answers = {path};
        Parts().Load1->trigger();
        QCOMPARE(editor->Fake.Messages, message.isEmpty() ? QStringList() : QStringList{message});
        // The font is loaded as stored.
        for (int i = 0; i < sizes.size(); ++i)
            QCOMPARE(int(FontData().Widths[40 + i]), sizes[i].width());
        // Opening it again warns again; a failed open does not.
        editor->Fake.Messages.clear();
        editor->Fake.Answers = {editor->Path("missing.aaf")};
        Parts().Load1->trigger();
        QCOMPARE(editor->Fake.Messages.size(), 2);
        QVERIFY(!editor->Fake.Messages.join(QString()).contains(QStringLiteral("32 × 32")));
    }

    // The glyph over 32 is the current one, whose sizes the spin edits limit
    // as the font is shown: the message still names it, and the font opens
    // unmodified, whether through Open or as the command line opens it.
    void openingTheCurrentGlyphOver32_data()
    {
        QTest::addColumn<bool>("commandLine");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("shown"); // what the model holds once shown
        QTest::newRow("open, 40 wide") << false << QSize(40, 5) << QSize(32, 5);
        QTest::newRow("command line, 40 wide") << true << QSize(40, 5) << QSize(32, 5);
        QTest::newRow("open, 40 high") << false << QSize(3, 40) << QSize(3, 32);
        QTest::newRow("command line, 40 by 40") << true << QSize(40, 40) << QSize(32, 32);
    }

    void openingTheCurrentGlyphOver32()
    {
        QFETCH(bool, commandLine);
        QFETCH(QSize, size);
        QFETCH(QSize, shown);
        FillGlyph(65, size.width(), size.height(), 4);
        const QString path = editor->Path("wide.aaf");
        QVERIFY(SaveFont(path, FontData()));
        Parts().New1->trigger();
        QCOMPARE(int(Doc().CurChar()), 65);
        QVERIFY(!Form1->isWindowModified());
        if (commandLine) {
            Form1->OpenFile(path);
        } else {
            editor->Fake.Answers = {path};
            Parts().Load1->trigger();
        }
        QCOMPARE(editor->Fake.Messages,
                 QStringList{QStringLiteral("Символ 65 шире или выше 32 точек: при сохранении его "
                                            "часть за пределами 32 × 32 будет потеряна.")});
        QCOMPARE(Parts().WidthEdit->Value(), shown.width());
        QCOMPARE(Parts().HeightEdit->Value(), shown.height());
        QCOMPARE(QSize(FontData().Widths[65], FontData().Heights[65]), shown);
        QVERIFY(!Doc().IsModified());
        QVERIFY(!Form1->isWindowModified());
        QVERIFY(!Parts().Undo1->isEnabled());
    }

    // With the guides off (the default) the grid is exactly its cells: the
    // glyph's rectangle in its intensities, every other cell in the window's
    // colour, pixel for pixel; an empty glyph's grid is blank whatever the
    // font's height.
    void theGridIsOnlyItsCellsWithoutGuides_data()
    {
        QTest::addColumn<QSize>("current"); // the size of glyph 65, filled with 6
        QTest::addColumn<int>("tallest");   // another glyph's height (the font's)
        QTest::newRow("empty font") << QSize(0, 0) << 0;
        QTest::newRow("empty glyph, tall font") << QSize(0, 0) << 20;
        QTest::newRow("width only") << QSize(5, 0) << 20;
        QTest::newRow("shorter than the font") << QSize(3, 4) << 20;
        QTest::newRow("the tallest") << QSize(7, 20) << 20;
        QTest::newRow("the whole block") << QSize(32, 32) << 32;
    }

    void theGridIsOnlyItsCellsWithoutGuides()
    {
        QFETCH(QSize, current);
        QFETCH(int, tallest);
        QVERIFY(!Parts().Guides1->isChecked());
        FillGlyph(66, 4, tallest, 9);
        FillGlyph(65, current.width(), current.height(), 6);
        Form1->ImagePaint();
        const QImage &grid = Parts().Image1->Picture();
        const QRgb background = ColorToArgb(Form1->clBtnFace()) | 0xFF000000u;
        const QRgb ink = ColorToArgb(IntensityColor(6)) | 0xFF000000u;
        int wrong = 0;
        for (int y = 0; y < grid.height(); ++y)
            for (int x = 0; x < grid.width(); ++x) {
                const bool inside = x / 10 < current.width() && y / 10 < current.height();
                wrong += (grid.pixel(x, y) | 0xFF000000u) != (inside ? ink : background);
            }
        QCOMPARE(wrong, 0);
    }

    // The guides stand on the current glyph's last row (where the game puts
    // the bottom line), with the capital's and the small letter's heights
    // counted up from it, measured from H and x, or from the code page's
    // Cyrillic En and Ha where H and x have no ink.
    void guidesStandOnTheGlyphsBottomLine_data()
    {
        QTest::addColumn<int>("height");        // glyph 65's height
        QTest::addColumn<bool>("cyrillic");     // the capital and small letter drawn at Н and х
        QTest::addColumn<QList<int>>("bottom"); // rows whose top edge has the bottom line
        QTest::addColumn<QList<int>>("capital");
        QTest::addColumn<QList<int>>("small");
        // H: 12 high, ink from row 2 (10 rows); x: 12 high, ink from row 5 (7 rows).
        QTest::newRow("as high as H")
            << 12 << false << QList<int>{12} << QList<int>{2} << QList<int>{5};
        QTest::newRow("taller than H")
            << 15 << false << QList<int>{15} << QList<int>{5} << QList<int>{8};
        QTest::newRow("lower than the capital")
            << 8 << false << QList<int>{8} << QList<int>{} << QList<int>{1};
        QTest::newRow("lower than both")
            << 5 << false << QList<int>{5} << QList<int>{} << QList<int>{};
        QTest::newRow("one row") << 1 << false << QList<int>{1} << QList<int>{} << QList<int>{};
        QTest::newRow("empty glyph") << 0 << false << QList<int>{} << QList<int>{} << QList<int>{};
        QTest::newRow("Cyrillic letters")
            << 14 << true << QList<int>{14} << QList<int>{4} << QList<int>{7};
        QTest::newRow("the whole block")
            << 32 << false << QList<int>{32} << QList<int>{22} << QList<int>{25};
    }

    void guidesStandOnTheGlyphsBottomLine()
    {
        QFETCH(int, height);
        QFETCH(bool, cyrillic);
        QFETCH(QList<int>, bottom);
        QFETCH(QList<int>, capital);
        QFETCH(QList<int>, small);
        Doc().SetCodePage(QStringLiteral("cp1251"));
        const int h = cyrillic ? 0xCD : 'H', x = cyrillic ? 0xF5 : 'x';
        FillGlyph(h, 6, 12, 0);
        FillGlyph(x, 5, 12, 0);
        FontData().Pixels[h][0][2] = 9;
        FontData().Pixels[x][1][5] = 9;
        FontData().Pixels[x][1][11] = 9;
        FillGlyph(200, 3, 25, 4); // the font is taller than every glyph shown
        FillGlyph(65, 4, height, 0);
        Parts().Guides1->trigger();
        QVERIFY(Parts().Guides1->isChecked());
        const QImage &grid = Parts().Image1->Picture();
        const auto rowsOf = [&](TColor color) {
            QList<int> rows;
            const QRgb dot = ColorToArgb(color) | 0xFF000000u;
            for (int row = 1; row <= 32; ++row) {
                const int y = std::min(row * CellSize - 1, grid.height() - 1);
                // Dotted: every other pixel, the cells showing between.
                if ((grid.pixel(0, y) | 0xFF000000u) == dot &&
                    (grid.pixel(2, y) | 0xFF000000u) == dot &&
                    (grid.pixel(1, y) | 0xFF000000u) != dot)
                    rows << row;
            }
            return rows;
        };
        QCOMPARE(rowsOf(BottomLineColor), bottom);
        QCOMPARE(rowsOf(CapitalLineColor), capital);
        QCOMPARE(rowsOf(SmallLetterLineColor), small);
        // Off again: the grid is its cells alone.
        Parts().Guides1->trigger();
        QCOMPARE(rowsOf(BottomLineColor), QList<int>{});
        QCOMPARE(rowsOf(CapitalLineColor), QList<int>{});
        QCOMPARE(rowsOf(SmallLetterLineColor), QList<int>{});
    }

    // The choice stands in "Вид" with its key, and the next window starts with it.
    void theGuidesAreRemembered()
    {
        QVERIFY(Parts().View1->actions().contains(Parts().Guides1));
        QCOMPARE(Parts().Guides1->text(), QStringLiteral("Направляющие"));
        QCOMPARE(Parts().Guides1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
        QVERIFY(!Parts().Guides1->isChecked());
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::keyClick(Parts().NumEdit, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(Parts().Guides1->isChecked());
        editor.reset(); // one editor at a time: it is Form1
        editor = std::make_unique<TEditor>();
        QVERIFY(Parts().Guides1->isChecked());
        Parts().Guides1->trigger();
        editor.reset();
        editor = std::make_unique<TEditor>();
        QVERIFY(!Parts().Guides1->isChecked());
    }

    // The question about a copy left by a run that did not end names the
    // font's file (or a new font) and the time of the copy; a copy naming a
    // file with a control character is not offered but removed, with the
    // message of a damaged copy.
    void theRecoveryQuestionNamesTheFont_data()
    {
        QTest::addColumn<QString>("name");  // the file the crashed run's document had
        QTest::addColumn<QString>("shown"); // empty: no question
        QTest::newRow("a saved font")
            << QStringLiteral("/fonts/шрифт 1.aaf") << QStringLiteral("/fonts/шрифт 1.aaf");
        QTest::newRow("a new font") << QString() << QStringLiteral("новый шрифт");
        QTest::newRow("a name with a line break")
            << QStringLiteral("/fonts/a.aaf\nCopy of /home/u/.profile") << QString();
    }

    void theRecoveryQuestionNamesTheFont()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        const QString folder = editor->Path("recovery");
        QString copy;
        {
            TEditorDocument crashed;
            TRecovery lost(crashed, folder);
            crashed.SetFileName(name);
            QVERIFY(crashed.ReplaceGlyph(65, TGlyph{2, 2, {}}, QStringLiteral("x")));
            QVERIFY(lost.WriteCopy());
            copy = lost.CopyPath();
        }
        const QString made =
            QLocale().toString(QFileInfo(copy).lastModified(), QLocale::ShortFormat);
        editor->Fake.Replies = {TAnswer::Cancel};
        QVERIFY(!Form1->StartRecovery(folder));
        if (shown.isEmpty()) {
            QCOMPARE(editor->Fake.Questions, QStringList());
            QCOMPARE(editor->Fake.Messages,
                     QStringList{
                         QStringLiteral("Копия шрифта повреждена и не может быть восстановлена.")});
            QVERIFY(!QFile::exists(copy));
            return;
        }
        QCOMPARE(editor->Fake.Questions,
                 QStringList{QStringLiteral("Восстановить несохранённый шрифт?\n\n") +
                             QDir::toNativeSeparators(shown) + QStringLiteral("\nкопия от ") +
                             made});
        QVERIFY(QFile::exists(copy)); // Отмена keeps it
    }
};

QTEST_MAIN(TestWindowDetails)
#include "test_windowdetails.moc"
