#include "BmpFixtures.h"
#include "font/model/AafFile.h"
#include "EditorFixture.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QUndoStack>
#include <QWindow>

namespace {

// The caption as the window system shows it.
QString Caption()
{
    // Qt replaces the [*] placeholder of a widget's title only in the title it hands to the
    // QWindow, so windowTitle() would not show whether the asterisk is there.
    return Form1->windowHandle()->title();
}

const QString SaveQuestion = QStringLiteral("Сохранить изменения в шрифте?");

// The edits a user makes, each through the real windows.
enum TEdit {
    LeftStroke,
    RightStroke,
    Paste,
    Import,
    WidthArrows,
    HeightSet,
    Parameters,
    EditCount
};

} // namespace

class TestUndo : public QObject
{
    Q_OBJECT
    std::unique_ptr<TEditor> editor;
    TImage *grid() { return Parts().Image1; }

    // Writes a picture whose intensities run diagonally through 0 to 9, so a shifted or mirrored
    // import would differ from it. With shift 3, the pixel at x 4, y 2 gets (4 + 4 + 3) % 10 = 1.
    // The file goes into the editor's folder, so the editor must exist by now.
    QString writeBmp(const char *name, int width, int height, int shift)
    {
        QList<QRgb> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels << ToRgb(IntensityColor((x + 2 * y + shift) % 10));
        const QString path = editor->Path(name);
        // The local QFile closes when the function returns, so the data is on disk before the
        // caller hands the path to a dialog.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(MakeBmp(width, height, pixels, {}));
        return path;
    }

    // A stroke from press to release across the cells given.
    void stroke(Qt::MouseButton button, const QList<QPoint> &points)
    {
        // The list must not be empty. A single point gives a press and a release with no move
        // between them.
        QTest::mousePress(grid(), button, {}, points.first());
        for (const QPoint &p : points.mid(1))
            QTest::mouseMove(grid(), p);
        QTest::mouseRelease(grid(), button, {}, points.last());
    }

    void edit(int which)
    {
        switch (which) {
        case LeftStroke:
            stroke(Qt::LeftButton, {QPoint(5, 5), QPoint(15, 5), QPoint(25, 15), QPoint(35, 35)});
            break;
        case RightStroke:
            stroke(Qt::RightButton, {QPoint(25, 25), QPoint(25, 35), QPoint(15, 25)});
            break;
        case Paste:
            Parts().NumEdit->SetValue(64);
            Parts().Copyglyph1->trigger();
            Parts().NumEdit->SetValue(65);
            Parts().Pasteglyph1->trigger();
            break;
        case Import:
            editor->Fake.Answers = {writeBmp("p.bmp", 6, 5, 3)};
            Parts().Pastefromfile1->trigger();
            break;
        case WidthArrows:
            Parts().WidthEdit->setFocus();
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(Parts().WidthEdit, Qt::Key_Up);
            break;
        case HeightSet:
            Parts().HeightEdit->SetValue(20);
            break;
        case Parameters:
            QTest::mouseClick(Parts().PropBut, Qt::LeftButton);
            Form3->HGapEdit->SetValue(3);
            Form3->VGapEdit->SetValue(4);
            QTest::mouseClick(Form3->Button1, Qt::LeftButton);
            break;
        }
    }

private Q_SLOTS:
    void init()
    {
        // Comes first, as the calls below reach the font and the window that this editor owns.
        editor = std::make_unique<TEditor>();
        // These writes go straight into the font and not through the document's steps, so a test
        // starts with an empty history and no modified mark. Repaint() then brings the window in
        // line with the font.
        FillGlyph(64, 5, 6, 7);
        FillGlyph(65, 8, 8, 0);
        FontData().Pixels[65][2][2] = 4;
        Form1->Repaint();
    }
    // Runs after a failed check too, so the next init() never builds a second editor beside a
    // living one.
    void cleanup() { editor.reset(); }

    void undoItemsStandAfterTheEditItems()
    {
        // The import from another font follows them, after a separator.
        const QList<QAction *> items = Parts().Edit1->actions();
        QCOMPARE(items.size(), 8);
        QVERIFY(items[3]->isSeparator());
        QCOMPARE(items[4], Parts().Undo1);
        QCOMPARE(items[5], Parts().Redo1);
        QVERIFY(items[6]->isSeparator());
        QCOMPARE(items[7], Parts().ImportFont1);
        QCOMPARE(Parts().Undo1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(Parts().Redo1->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
        QVERIFY(!Parts().Undo1->isEnabled());
        QVERIFY(!Parts().Redo1->isEnabled());
        QCOMPARE(Parts().Undo1->text(), QStringLiteral("Отменить"));
    }

    void anUndoThatTheFieldsLimitShowsTheStepThenTheLimit()
    {
        // Glyph 66 is 40 wide (only a file brings it) and pasted over; undone
        // from another code, it comes back 40 wide, and the width field, which
        // shows at most 32, stores 32 as a step of its own once the undo is
        // over, as for any other change of glyph: the history stays in order.
        FillGlyph(66, 3, 3, 0);
        Parts().NumEdit->SetValue(64);
        Parts().Copyglyph1->trigger();
        Parts().NumEdit->SetValue(66);
        FontData().Widths[66] = 40; // behind the field's back, as a file left it
        Parts().Pasteglyph1->trigger();
        QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("5"));
        QCOMPARE(Doc().UndoStack().count(), 1);
        Parts().NumEdit->SetValue(100);
        Parts().Undo1->trigger();
        QCOMPARE(int(Doc().CurChar()), 66);
        QCOMPARE(Parts().NumEdit->text(), QStringLiteral("66"));
        QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("32"));
        QCOMPARE(FontData().Widths[66], uint8_t(32));
        QCOMPARE(GridCell(31, 2), IntensityColor(0));
        QCOMPARE(GridCell(0, 3), Form1->clBtnFace());
        // The size step came after the undo and took the paste's place.
        QCOMPARE(Doc().UndoStack().count(), 1);
        QCOMPARE(Doc().UndoStack().index(), 1);
        QCOMPARE(Doc().UndoStack().command(0)->text(), QStringLiteral("размер символа"));
        QVERIFY(!Doc().CanRedo());
        Parts().Undo1->trigger();
        QCOMPARE(FontData().Widths[66], uint8_t(40));
        QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("32"));
    }

    void eachEditIsOneStepUndoneAndRedoneExactly_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("code"); // the glyph shown after undo and redo; -1 for spacing
        // The enum goes in as int to match the column's type, which QFETCH has to name exactly.
        QTest::newRow("left stroke") << int(LeftStroke) << QStringLiteral("рисование") << 65;
        QTest::newRow("right stroke") << int(RightStroke) << QStringLiteral("рисование") << 65;
        QTest::newRow("paste") << int(Paste) << QStringLiteral("вставка") << 65;
        QTest::newRow("import") << int(Import) << QStringLiteral("вставка из файла") << 65;
        QTest::newRow("width arrows") << int(WidthArrows) << QStringLiteral("размер символа") << 65;
        QTest::newRow("height") << int(HeightSet) << QStringLiteral("размер символа") << 65;
        QTest::newRow("parameters") << int(Parameters) << QStringLiteral("параметры шрифта") << -1;
    }

    void eachEditIsOneStepUndoneAndRedoneExactly()
    {
        QFETCH(int, which);
        QFETCH(QString, step);
        QFETCH(int, code);
        const TAafFont before = FontData();
        QVERIFY(!Form1->isWindowModified());
        edit(which);
        const TAafFont after = FontData();
        QVERIFY(!SameFont(before, after));
        QVERIFY(Form1->isWindowModified());
        QCOMPARE(Parts().Undo1->text(), QStringLiteral("Отменить: ") + step);
        QCOMPARE(Doc().UndoStack().count(), 1);

        // Undone from another code: the step's glyph comes back into view.
        Parts().NumEdit->SetValue(100);
        Parts().Undo1->trigger();
        QVERIFY(SameFont(before, FontData()));
        QVERIFY(!Form1->isWindowModified());
        QVERIFY(!Parts().Undo1->isEnabled());
        QCOMPARE(Parts().Redo1->text(), QStringLiteral("Повторить: ") + step);
        const int shown = code < 0 ? 100 : code;
        QCOMPARE(Parts().NumEdit->text(), QString::number(shown));
        QCOMPARE(Parts().WidthEdit->text(), QString::number(before.Widths[shown]));
        QCOMPARE(Parts().HGapEdit->text(), QString::number(before.HGap));
        if (code >= 0)
            QCOMPARE(GridCell(2, 2), IntensityColor(before.Pixels[code][2][2]));

        Parts().Redo1->trigger();
        QVERIFY(SameFont(after, FontData()));
        QVERIFY(Form1->isWindowModified());
        QCOMPARE(Parts().NumEdit->text(), QString::number(shown));
        QCOMPARE(Parts().HeightEdit->text(), QString::number(after.Heights[shown]));
        QCOMPARE(Parts().HGapEdit->text(), QString::number(after.HGap));
        if (code >= 0)
            QCOMPARE(GridCell(1, 0), after.Widths[code] > 1 && after.Heights[code] > 0
                                         ? IntensityColor(after.Pixels[code][1][0])
                                         : Form1->clBtnFace());
        // And once more back, through the shortcuts.
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::keyClick(Form1, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(SameFont(before, FontData()));
        QTest::keyClick(Form1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(SameFont(after, FontData()));
    }

    void whatIsNoStepLeavesTheHistoryEmpty()
    {
        Parts().NumEdit->SetValue(70);
        Parts().Copyglyph1->trigger();
        QTest::mouseClick(Parts().Palette, Qt::RightButton, {}, QPoint(95, 15));
        QTest::mouseClick(Parts().SelectBut, Qt::LeftButton);
        Form2->close();
        QTest::mouseClick(Parts().PropBut, Qt::LeftButton);
        QTest::mouseClick(Form3->Button1, Qt::LeftButton); // OK with nothing changed
        QTest::mouseClick(Parts().PropBut, Qt::LeftButton);
        Form3->HGapEdit->SetValue(9);
        QTest::mouseClick(Form3->Button2, Qt::LeftButton); // Cancel
        stroke(Qt::LeftButton, {QPoint(500, 500)});        // outside the block
        Parts().Pasteglyph1->trigger();                    // the glyph onto itself
        QCOMPARE(Doc().UndoStack().count(), 0);
        QVERIFY(!Parts().Undo1->isEnabled());
        QVERIFY(!Form1->isWindowModified());
        QCOMPARE(Caption(), AppTitle());
    }

    void arrowsUpThenDownLeaveNoStep()
    {
        Parts().WidthEdit->setFocus();
        QTest::keyClick(Parts().WidthEdit, Qt::Key_Up);
        QTest::keyClick(Parts().WidthEdit, Qt::Key_Up);
        QCOMPARE(Doc().UndoStack().count(), 1);
        QTest::keyClick(Parts().WidthEdit, Qt::Key_Down);
        QTest::keyClick(Parts().WidthEdit, Qt::Key_Down);
        QCOMPARE(Doc().UndoStack().count(), 0);
        QVERIFY(!Form1->isWindowModified());
    }

    void newAndOpenStartAFreshHistory()
    {
        edit(LeftStroke);
        Parts().New1->trigger(); // answered Нет
        QVERIFY(!Parts().Undo1->isEnabled());
        QVERIFY(!Form1->isWindowModified());
        edit(LeftStroke);
        QVERIFY(Parts().Undo1->isEnabled());
        editor->Fake.Answers = {editor->Path("missing.aaf")};
        Parts().Load1->trigger(); // fails: a fresh empty document
        QVERIFY(!Parts().Undo1->isEnabled());
        QVERIFY(!Form1->isWindowModified());
    }

    void theModifiedMarkFollowsTheSavedState()
    {
        QCOMPARE(Caption(), AppTitle());
        edit(LeftStroke);
        QCOMPARE(Caption(), AppTitle() + QLatin1Char('*'));
        // While a stroke is under way the mark shows at once.
        editor->Fake.Answers = {editor->Path("a.aaf")};
        Parts().SaveAs1->trigger();
        QCOMPARE(Caption(), AppTitle());
        QTest::mousePress(grid(), Qt::LeftButton, {}, QPoint(65, 65));
        QVERIFY(Form1->isWindowModified());
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, QPoint(65, 65));
        QVERIFY(Form1->isWindowModified());
        // Back to the saved state and away from it again.
        Parts().Undo1->trigger();
        QVERIFY(!Form1->isWindowModified());
        Parts().Undo1->trigger();
        QVERIFY(Form1->isWindowModified());
        Parts().Redo1->trigger();
        QVERIFY(!Form1->isWindowModified());
        Parts().Redo1->trigger();
        QVERIFY(Form1->isWindowModified());
        // A failed save keeps the mark; an open clears it.
        editor->Fake.Answers = {editor->Path("no/such/folder.aaf")};
        Parts().SaveAs1->trigger();
        QVERIFY(Form1->isWindowModified());
        editor->Fake.Answers = {editor->Path("a.aaf")};
        Parts().Load1->trigger();
        QVERIFY(!Form1->isWindowModified());
        QCOMPARE(Caption(), AppTitle());
    }

    void theQuestionBeforeLeavingUnsavedWork_data()
    {
        QTest::addColumn<QString>("action"); // New, Open, Exit, Close
        QTest::addColumn<int>("answer");     // TAnswer
        QTest::addColumn<QString>("saveAs"); // answer to a Save As dialog; "" none, "-" cancel
        QTest::addColumn<bool>("named");     // the document has a file name
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");
        const int yes = int(TAnswer::Yes), no = int(TAnswer::No), cancel = int(TAnswer::Cancel);
        // Four ways of leaving with six rows each give 24 rows, as all of them must ask the same
        // question and obey it alike.
        for (const char *a : {"New", "Open", "Exit", "Close"}) {
            const QString action = QString::fromLatin1(a);
            // Fills the first column and returns the row, so the values streamed after it go on
            // from the answer column in the order declared above.
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(
                           qPrintable(action + QLatin1Char(' ') + QString::fromLatin1(name)))
                       << action;
            };
            // A document with a name is saved without a dialog, hence the empty Save As answer.
            row("yes, named") << yes << QString() << true << true << true;
            row("yes, save as") << yes << QStringLiteral("new.aaf") << false << true << true;
            row("yes, save as cancelled") << yes << QStringLiteral("-") << false << false << false;
            row("yes, save fails")
                << yes << QStringLiteral("no/folder/x.aaf") << false << false << false;
            row("no") << no << QString() << true << true << false;
            row("cancel") << cancel << QString() << true << false << false;
        }
    }

    void theQuestionBeforeLeavingUnsavedWork()
    {
        QFETCH(QString, action);
        QFETCH(int, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, named);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        auto &fake = editor->Fake;
        const QString file = editor->Path("font.aaf");
        if (named) {
            fake.Answers = {file};
            Parts().SaveAs1->trigger(); // Save As forgets the name: open it again
            fake.Answers = {file};
            Parts().Load1->trigger();
            QCOMPARE(DocFileName(), file);
        }
        edit(LeftStroke);
        const TAafFont edited = FontData();
        fake.Shown.clear();
        fake.Replies = {TAnswer(answer)};
        if (saveAs == QStringLiteral("-"))
            fake.Answers = {std::nullopt};
        else if (!saveAs.isEmpty())
            fake.Answers = {editor->Path(qPrintable(saveAs))};
        if (action == QStringLiteral("Open") && goesOn)
            fake.Answers.push_back(std::nullopt); // the open dialog comes and is cancelled

        if (action == QStringLiteral("New"))
            Parts().New1->trigger();
        else if (action == QStringLiteral("Open"))
            Parts().Load1->trigger();
        else if (action == QStringLiteral("Exit"))
            Parts().Exit1->trigger();
        else
            Form1->close();

        QCOMPARE(fake.Questions, QStringList{SaveQuestion});
        QVERIFY(fake.Replies.empty());
        QVERIFY(fake.Answers.empty());
        const QString savedTo = named ? file : editor->Path(qPrintable(saveAs));
        if (saved) {
            auto font = std::make_unique<TAafFont>();
            QCOMPARE(LoadFont(savedTo, *font), TLoadResult::Loaded);
            QCOMPARE(std::memcmp(font->Pixels, edited.Pixels, sizeof font->Pixels), 0);
        }
        if (answer == int(TAnswer::Yes) && !saved && !saveAs.isEmpty() &&
            saveAs != QStringLiteral("-"))
            QCOMPARE(fake.Messages, QStringList{QStringLiteral("Ошибка записи файла.")});
        // Cancelled: everything as it was, the window still up, the mark still on.
        const bool openDialogShown = !fake.Shown.isEmpty() && !fake.Shown.last().Save;
        if (action == QStringLiteral("New"))
            QCOMPARE(SameFont(edited, FontData()), !goesOn);
        else if (action == QStringLiteral("Open"))
            QCOMPARE(openDialogShown, goesOn);
        else
            QCOMPARE(Form1->isVisible(), !goesOn);
        if (!goesOn) {
            QVERIFY(SameFont(edited, FontData()));
            QVERIFY(Form1->isWindowModified());
        }
    }

    void nothingIsAskedWhenNothingIsModified()
    {
        edit(LeftStroke);
        Parts().Undo1->trigger();
        Parts().New1->trigger();
        editor->Fake.Answers = {std::nullopt};
        Parts().Load1->trigger();
        Parts().Exit1->trigger();
        QVERIFY(editor->Fake.Questions.isEmpty());
        QVERIFY(!Form1->isVisible());
    }

    // Thousands of random edits through the windows, then all undone and all redone.
    void randomEditsUndoToTheByteAndRedo()
    {
        QRandomGenerator random(20261215);
        const QString pictures[] = {writeBmp("a.bmp", 4, 4, 0), writeBmp("b.bmp", 40, 40, 5),
                                    writeBmp("c.bmp", 9, 3, 7)};
        for (int code = 60; code < 72; ++code)
            FillGlyph(code, random.bounded(33), random.bounded(33), uint8_t(random.bounded(10)));
        Parts().NumEdit->SetValue(66);
        Form1->Repaint();
        const TAafFont start = FontData();
        const int edits = 3000;
        for (int i = 0; i < edits; ++i) {
            const int kind = random.bounded(9);
            auto cellPoint = [&] {
                return QPoint(random.bounded(-20, 340), random.bounded(-20, 340));
            };
            switch (kind) {
            case 0:
            case 1: {
                QList<QPoint> points{cellPoint()};
                for (int n = random.bounded(6); n > 0; --n)
                    points << cellPoint();
                stroke(random.bounded(2) ? Qt::LeftButton : Qt::RightButton, points);
                break;
            }
            case 2:
                Parts().Copyglyph1->trigger();
                Parts().NumEdit->SetValue(random.bounded(60, 72));
                Parts().Pasteglyph1->trigger();
                break;
            case 3:
                editor->Fake.Answers = {pictures[random.bounded(3)]};
                Parts().Pastefromfile1->trigger();
                break;
            case 4: {
                TSpinEdit *spin = random.bounded(2) ? Parts().WidthEdit : Parts().HeightEdit;
                spin->setFocus();
                for (int n = random.bounded(1, 4); n > 0; --n)
                    QTest::keyClick(spin, random.bounded(2) ? Qt::Key_Up : Qt::Key_Down);
                break;
            }
            case 5:
                (random.bounded(2) ? Parts().WidthEdit : Parts().HeightEdit)
                    ->SetValue(random.bounded(33));
                break;
            case 6:
                QTest::mouseClick(Parts().PropBut, Qt::LeftButton);
                Form3->HGapEdit->SetValue(random.bounded(33));
                Form3->SpaceEdit->SetValue(random.bounded(33));
                Form3->VGapEdit->SetValue(random.bounded(33));
                QTest::mouseClick(random.bounded(4) ? Form3->Button1 : Form3->Button2,
                                  Qt::LeftButton);
                break;
            case 7:
                Parts().NumEdit->SetValue(random.bounded(60, 72));
                break;
            case 8:
                QTest::mouseClick(Parts().Palette,
                                  random.bounded(2) ? Qt::LeftButton : Qt::RightButton, {},
                                  QPoint(random.bounded(300), 15));
                break;
            }
        }
        QVERIFY(editor->Fake.Messages.isEmpty());
        const TAafFont end = FontData();
        const int steps = Doc().UndoStack().count();
        QVERIFY(steps > edits / 2);
        QVERIFY(steps <= TEditorDocument::UndoLimit);
        for (int i = 0; i < steps; ++i)
            Parts().Undo1->trigger();
        QVERIFY(!Parts().Undo1->isEnabled());
        QVERIFY(SameFont(start, FontData()));
        QVERIFY(!Form1->isWindowModified());
        for (int i = 0; i < steps; ++i)
            Parts().Redo1->trigger();
        QVERIFY(!Parts().Redo1->isEnabled());
        QVERIFY(SameFont(end, FontData()));
        // What the window shows is the document's: the glyph under the last step.
        const int c = CurChar();
        QCOMPARE(Parts().WidthEdit->text(), QString::number(end.Widths[c]));
        QCOMPARE(Parts().HeightEdit->text(), QString::number(end.Heights[c]));
    }

    // A session of the drawing tools through the windows on glyphs of noise:
    // drags with Shift pressed and let go, selections moved by the mouse and
    // the arrows, copies and pastes, codes and sizes, undos and redos in
    // between; then all undone (the opened font to the byte) and all redone.
    void aSessionOfTheDrawingToolsUndoesAndRedoes()
    {
        QRandomGenerator random(20270104);
        for (int code = 64; code < 72; ++code) {
            FontData().Widths[code] = 32;
            FontData().Heights[code] = 32;
            for (auto &column : FontData().Pixels[code])
                for (uint8_t &p : column)
                    p = uint8_t(random.bounded(10));
        }
        RecomputeMaxHeight(FontData());
        Parts().NumEdit->SetValue(70);
        Form1->Repaint();
        const TAafFont start = FontData();
        QAction *const tools[] = {Parts().Pencil1, Parts().Line1, Parts().Rectangle1, Parts().Fill1,
                                  Parts().Select1};
        const auto point = [&] { return QPoint(random.bounded(-5, 325), random.bounded(-5, 325)); };
        const auto move = [&](QPoint to, Qt::MouseButton button, bool shift) {
            QMouseEvent event(QEvent::MouseMove, QPointF(to), grid()->mapToGlobal(QPointF(to)),
                              button, button, shift ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::sendEvent(grid(), &event);
        };
        for (int i = 0; i < 6000; ++i) {
            switch (random.bounded(9)) {
            case 0:
                tools[random.bounded(5)]->trigger();
                break;
            case 1:
            case 2: { // a press, moves with and without Shift, a release
                const Qt::MouseButton button = random.bounded(2) ? Qt::LeftButton : Qt::RightButton;
                QTest::mousePress(grid(), button, {}, point());
                for (int n = random.bounded(4); n > 0; --n)
                    move(point(), button, random.bounded(2));
                const bool shift = random.bounded(2);
                QTest::mouseRelease(grid(), button, shift ? Qt::ShiftModifier : Qt::NoModifier,
                                    point());
                break;
            }
            case 3: // the arrows, which move a selection when there is one
                for (int n = random.bounded(3); n >= 0; --n)
                    Parts().MoveSelection1[random.bounded(4)]->trigger();
                break;
            case 4:
                Parts().Copyglyph1->trigger();
                if (random.bounded(2))
                    Parts().NumEdit->SetValue(random.bounded(64, 72));
                Parts().Pasteglyph1->trigger();
                break;
            case 5:
                Parts().NumEdit->SetValue(random.bounded(64, 72));
                break;
            case 6: {
                TSpinEdit *spin = random.bounded(2) ? Parts().WidthEdit : Parts().HeightEdit;
                if (random.bounded(2))
                    spin->SetValue(random.bounded(33));
                else
                    spin->SetValue(spin->Value() + (random.bounded(2) ? 1 : -1));
                break;
            }
            case 7:
                if (Parts().Undo1->isEnabled())
                    Parts().Undo1->trigger();
                break;
            case 8:
                if (Parts().Redo1->isEnabled())
                    Parts().Redo1->trigger();
                break;
            }
        }
        QVERIFY(editor->Fake.Messages.isEmpty());
        while (Parts().Redo1->isEnabled())
            Parts().Redo1->trigger();
        const TAafFont end = FontData();
        const int steps = Doc().UndoStack().count();
        QVERIFY(steps > 500);
        for (int i = 0; i < steps; ++i)
            Parts().Undo1->trigger();
        QVERIFY(!Parts().Undo1->isEnabled());
        QVERIFY(SameFont(start, FontData()));
        for (int i = 0; i < steps; ++i)
            Parts().Redo1->trigger();
        QVERIFY(!Parts().Redo1->isEnabled());
        QVERIFY(SameFont(end, FontData()));
    }
};

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
