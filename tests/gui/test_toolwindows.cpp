#include "EditorFixture.h"

#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

// A press and release sent straight to the widget (Qt Test takes the point
// (0, 0) for "the middle of the widget").
void click(QWidget *widget, Qt::MouseButton button, QPoint p)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The last two arguments differ on purpose: button is the one that caused the event, while
        // the next is the set still held, which is empty once the button is released.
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
        QTest::mouseClick(Parts().SelectBut, Qt::LeftButton);
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isVisible());
    }

private Q_SLOTS:
    // Before the first init, whose settings are the test program's own too.
    void initTestCase() { IsolateSettings(); }
    void init()
    {
        QSettings().remove(QStringLiteral("picker/codepage"));
        editor = std::make_unique<TEditor>();
    }
    void cleanup()
    {
        editor.reset();
        QSettings().remove(QStringLiteral("picker/codepage"));
    }

    // The item of "Вид" that chooses the table's code page.
    static QAction *tableChoice(const QString &choice)
    {
        for (QAction *action : Parts().PickerCodePage1->actions())
            if (action->data().toString() == choice)
                return action;
        return nullptr;
    }

    // Being in the slots section does not make this a test: Qt Test runs slots that return void
    // and take no arguments.
    static QImage screenTable()
    {
        // QImage's == treats images of different formats as unequal, so the bitmap is brought to
        // one fixed format before it is compared with the picker's picture.
        return QImage(QStringLiteral(":/chartable.bmp")).convertToFormat(QImage::Format_RGB32);
    }

    // The glyph area of a cell (columns 1 to 7, all 12 rows).
    static QImage glyphOf(const QImage &table, int code)
    {
        // Code 175 is in column 15 of row 8, so its area starts at (14 * 15 + 1, 12 * 8) = (211,
        // 96). The 7 pixel width leaves out the background columns on both sides of the glyph.
        return table.copy(14 * (code % 20) + 1, 12 * (code / 20), 7, 12);
    }

    void pickerPicksTheCodeUnderTheClick_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<Qt::MouseButton>("button");
        // A new editor's current character is 65, so a row that expects 65 is one whose click must
        // pick nothing.
        QTest::addColumn<int>("code"); // 65: unchanged
        QTest::newRow("top left") << QPoint(0, 0) << Qt::LeftButton << 0;
        // (274, 143) is the last pixel of the cut column: 274 / 14 = 19 and 143 / 12 = 11 give 11
        // * 20 + 19 = 239.
        QTest::newRow("narrow last column") << QPoint(274, 143) << Qt::LeftButton << 239;
        QTest::newRow("cell of 255") << QPoint(215, 150) << Qt::LeftButton << 255;
        // 230 / 14 = 16 in row 12 gives 256, the first number that no longer fits a character code
        // of one byte.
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
        QCOMPARE(Parts().NumEdit->text(), QString::number(code));
        if (code != 65) {
            QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("5"));
            QCOMPARE(Parts().HeightEdit->text(), QStringLiteral("7"));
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
        // The first two points are opposite corners of the cell of 65. The caption counts on
        // beyond the last code: (274, 156) is column 19 of row 13, so it reads 279, although a
        // click there picks nothing.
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
        // The main window is hidden while the picker is up. Were it not shown again before the
        // picker closes, Qt would see its last window close and emit lastWindowClosed, which by
        // default ends the application.
        Form2->close();
        QCOMPARE(CurChar(), uint8_t(65));
        QVERIFY(Form1->isVisible());
        QCOMPARE(lastClosed.count(), 0);
        // Opening a second time shows that the number from the last hover has not stayed in the
        // caption.
        openPicker();
        QCOMPARE(Form2->windowTitle(), QStringLiteral("Выбор символа:"));
        Form2->close();
    }

    // Sweeps the picture from above its top to below its bottom, at columns on both sides of a
    // cell border (13, 14) and of the right edge (274, 275).
    void pickerNeverPicksOutsideTheCodes()
    {
        for (int y = -3; y < 170; y += 1) {
            for (int x : {-5, 0, 13, 14, 274, 275, 300}) {
                // The marker 7 is set again for every point, because an earlier click may have
                // changed the current character.
                CurChar() = 7;
                openPicker();
                click(Form2->Image1, Qt::LeftButton, QPoint(x, y));
                QVERIFY(Form1->isVisible());
                // Closes the picker if a click outside the picture left it open, so that the next
                // openPicker() starts from the same state.
                Form2->hide();
                const int expected = CodeAtPoint(x, y);
                // Inside the picture the result is the computed code or, from 256 on, the marker:
                // (274, 150) computes to 259 and must leave 7. For points outside it, the test
                // asks no more than that the main window is visible.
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
        // Setting the alpha byte lets the pixels compare equal to qRgb() values, which are fully
        // opaque.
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
            // The condition below skips x = 0, which is the black edge, and x = 279, which is
            // offset 13 in the cut last column. Offset 8 there is x = 274 and is still checked.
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
        // Counts the cyan pixels among the 7 * 12 = 84 of a cell's glyph area. The limits below
        // are loose, so they tell a drawn glyph from a blank one without fixing its shape.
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

    void pickerTableIsTheScreenPictureUntilChosen()
    {
        QCOMPARE(Parts().PickerCodePage1->title(), QStringLiteral("Таблица выбора символа"));
        QAction *screen = tableChoice(QString());
        QVERIFY(screen);
        QCOMPARE(screen->text(), QStringLiteral("866, как на экране DOS"));
        QVERIFY(screen->isChecked());
        QCOMPARE(tableChoice(QStringLiteral("document"))->text(),
                 QStringLiteral("Кодовая страница документа"));
        for (const char *name : {"cp1251", "cp1250", "cp1252", "latin1"})
            QVERIFY(tableChoice(QString::fromLatin1(name)));
        openPicker();
        QCOMPARE(Form2->Image1->Picture(), screenTable());
        QCOMPARE(Form2->size(), QSize(276, 158));
        Form2->close();
        // Back to the screen picture after another choice.
        tableChoice(QStringLiteral("cp1251"))->trigger();
        QVERIFY(Form2->Image1->Picture() != screenTable());
        screen->trigger();
        QCOMPARE(Form2->Image1->Picture(), screenTable());
    }

    // In the rows that name a code page, the document is given a different one, so that a table
    // drawn from the document's page by mistake shows up wherever the two pages differ.
    void pickerTableInACodePagePicksItsCharacter_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("document"); // the document's code page
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("screenCode"); // the 866 cell showing the same character; -1 none
        // Qt Test stores a plain literal as a QString, which the type of these two columns
        // requires.
        QTest::newRow("cp1251 Ї") << "cp1251"
                                  << "cp1252" << 175 << 244;
        QTest::newRow("cp1251 ї") << "cp1251"
                                  << "cp1252" << 191 << 245;
        QTest::newRow("cp1251 я in the cell of 255") << "cp1251"
                                                     << "cp1252" << 255 << 239;
        QTest::newRow("cp1251 A as on screen") << "cp1251"
                                               << "cp1252" << 65 << 65;
        QTest::newRow("document cp1251 Ё") << "document"
                                           << "cp1251" << 168 << 240;
        // A blank cell is expected to equal the cell of the space, 32, and so to have no ink.
        QTest::newRow("document cp1251 no-break space blank") << "document"
                                                              << "cp1251" << 160 << 32;
        QTest::newRow("cp1252 open code 129 blank") << "cp1252"
                                                    << "cp1251" << 129 << 32;
        QTest::newRow("cp1251 open code 152 blank") << "cp1251"
                                                    << "cp1252" << 152 << 32;
        QTest::newRow("cp1252 control symbol kept") << "cp1252"
                                                    << "cp1251" << 3 << 3;
        QTest::newRow("cp1252 é, which 866 lacks") << "cp1252"
                                                   << "cp1251" << 233 << -1;
        QTest::newRow("cp1250 Ł, which 866 lacks") << "cp1250"
                                                   << "cp1251" << 163 << -1;
    }

    void pickerTableInACodePagePicksItsCharacter()
    {
        QFETCH(QString, choice);
        QFETCH(QString, document);
        QFETCH(int, code);
        QFETCH(int, screenCode);
        // The document's page is set before the choice, so the table is drawn with both already in
        // place.
        Doc().SetCodePage(document);
        tableChoice(choice)->trigger();
        QVERIFY(tableChoice(choice)->isChecked());
        QVERIFY(!tableChoice(QString())->isChecked());
        openPicker();
        const QImage &table = Form2->Image1->Picture();
        QCOMPARE(table.size(), QSize(275, 157));
        const QImage screen = screenTable();
        // A character that 866 also has must look exactly as on the screen picture, only in
        // another cell. For the others there is no pattern to compare with, so colours and ink are
        // checked instead.
        if (screenCode >= 0) {
            QCOMPARE(glyphOf(table, code), glyphOf(screen, screenCode));
        } else {
            // Drawn in the table's colours, with some ink.
            const QImage glyph = glyphOf(table, code);
            int ink = 0;
            for (int y = 0; y < glyph.height(); ++y)
                for (int x = 0; x < glyph.width(); ++x) {
                    const QRgb c = glyph.pixel(x, y) | 0xFF000000;
                    QVERIFY(c == qRgb(0, 0, 128) || c == qRgb(0, 255, 255));
                    ink += c == qRgb(0, 255, 255);
                }
            QVERIFY(ink > 3);
            // Not the screen picture's glyph of that code.
            QVERIFY(glyph != glyphOf(screen, code));
        }
        // The geometry is the screen picture's: the black edge and empty last cells.
        for (int y = 0; y < 157; ++y)
            QCOMPARE(table.pixel(0, y), screen.pixel(0, y));
        // The area starts at column 16 of row 12, (224, 144), and takes in the cells 256 to 259
        // and the bottom pixel row: 224 + 51 = 275 and 144 + 13 = 157.
        QCOMPARE(table.copy(224, 144, 51, 13), screen.copy(224, 144, 51, 13));
        click(Form2->Image1, Qt::LeftButton, QPoint(14 * (code % 20) + 5, 12 * (code / 20) + 5));
        // The pick is the cell's own number in the chosen page, not the matching 866 code: Ї gives
        // 175, not 244.
        QCOMPARE(int(CurChar()), code);
        QVERIFY(!Form2->isVisible());
    }

    void pickerTableFollowsTheDocumentsCodePage()
    {
        Doc().SetCodePage(QStringLiteral("cp1251"));
        tableChoice(QStringLiteral("document"))->trigger();
        QCOMPARE(glyphOf(Form2->Image1->Picture(), 175), glyphOf(screenTable(), 244));
        // The document's page changes while "document" is chosen, and the table must follow
        // without the menu being used again.
        Doc().SetCodePage(QStringLiteral("cp1252"));
        // ¯ at 175 in cp1252: not the Ї of 866.
        QVERIFY(glyphOf(Form2->Image1->Picture(), 175) != glyphOf(screenTable(), 244));
        // A code page chosen by name stays whatever the document's.
        tableChoice(QStringLiteral("cp1251"))->trigger();
        Doc().SetCodePage(QStringLiteral("latin1"));
        QCOMPARE(glyphOf(Form2->Image1->Picture(), 175), glyphOf(screenTable(), 244));
    }

    void pickerTableChoiceIsRemembered()
    {
        tableChoice(QStringLiteral("cp1251"))->trigger();
        // This is a copy, not a reference, because the picker that owns the picture is destroyed
        // on the next line.
        const QImage chosen = Form2->Image1->Picture();
        // The old editor must be gone before the new one is made: assigning directly would build
        // the second while the first still existed.
        editor.reset();
        editor = std::make_unique<TEditor>();
        QVERIFY(tableChoice(QStringLiteral("cp1251"))->isChecked());
        QVERIFY(!tableChoice(QString())->isChecked());
        QCOMPARE(Form2->Image1->Picture(), chosen);
        QCOMPARE(glyphOf(chosen, 175), glyphOf(screenTable(), 244)); // Ї
        openPicker();
        // The point is (213, 99), column 15 of row 8, which is 8 * 20 + 15 = 175.
        click(Form2->Image1, Qt::LeftButton, QPoint(14 * 15 + 3, 12 * 8 + 3));
        QCOMPARE(int(CurChar()), 175);
        // A choice the settings hold that no longer exists is the screen picture.
        editor.reset();
        // Written while no editor exists, so that the next one finds the unknown name as it
        // starts.
        QSettings().setValue(QStringLiteral("picker/codepage"), QStringLiteral("no-such"));
        editor = std::make_unique<TEditor>();
        QVERIFY(tableChoice(QString())->isChecked());
        QCOMPARE(Form2->Image1->Picture(), screenTable());
    }

    void parametersDialogClampsAndStoresOnOkOnly()
    {
        FontData().HGap = 40;
        FontData().SpaceWidth = 5;
        FontData().VGap = 2;
        QTest::mouseClick(Parts().PropBut, Qt::LeftButton);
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

        QTest::mouseClick(Parts().PropBut, Qt::LeftButton);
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
        QTest::mouseClick(Parts().PropBut, Qt::LeftButton);
        QCOMPARE(Form3->HGapEdit->Value(), 0);
        QCOMPARE(Form3->VGapEdit->Value(), 0);
        QVERIFY(Parts().Parameters == Form3 && Parts().Picker == Form2);
    }

    void parametersArrowsStayInRange()
    {
        FontData().HGap = 32;
        FontData().VGap = 0;
        QTest::mouseClick(Parts().PropBut, Qt::LeftButton);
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
            QTest::mouseClick(Parts().PropBut, Qt::LeftButton);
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
        QTest::mouseClick(Parts().PropBut, Qt::LeftButton);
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
        QTest::mouseClick(Parts().PropBut, Qt::LeftButton);
        Form3->HGapEdit->SetValue(4);
        Form3->SpaceEdit->SetValue(6);
        Form3->VGapEdit->SetValue(7);
        QTest::mouseClick(Form3->Button1, Qt::LeftButton);
        QCOMPARE(Parts().HGapEdit->text(), QStringLiteral("4"));
        QCOMPARE(Parts().SpaceWidthEdit->text(), QStringLiteral("6"));
        QCOMPARE(Parts().VGapEdit->text(), QStringLiteral("7"));
        QCOMPARE(PreviewPixel(48, 49), IntensityColor(9));
        Form1->ImagePaint();
        QCOMPARE(PreviewPixel(48, 49), 0);
        QCOMPARE(PreviewPixel(44, 49), IntensityColor(9));
    }
};

QTEST_MAIN(TestToolWindows)
#include "test_toolwindows.moc"
