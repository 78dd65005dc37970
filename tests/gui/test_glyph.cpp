#include "EditorFixture.h"
#include "../core/GlyphFixtures.h"
#include "../IsolatedSettings.h"
#include "font/glyphs/GlyphTools.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace {

// A glyph of the given size whose pixels follow a pattern with values up to 15
// (above the palette's 9), so that every move and mirror shows.
TGlyphClip Pattern(int width, int height, int seed)
{
    return PatternGlyph(width, height, seed, 16);
}

// A glyph with ink in one cell only, inside a larger rectangle: trim has work.
TGlyphClip Dot(int width, int height, int x, int y, uint8_t value)
{
    // The position is not checked against the size, so the caller must pass a cell that lies
    // inside the glyph.
    TGlyphClip glyph{};
    glyph.Width = uint8_t(width);
    glyph.Height = uint8_t(height);
    glyph.Pixels[x][y] = value;
    return glyph;
}

// The items of the Glyph menu that run a tool, with the tool each must run.
QList<std::pair<QAction *, TGlyphTool>> ToolActions()
{
    return {{Parts().ShiftLeft1, TGlyphTool::ShiftLeft},
            {Parts().ShiftRight1, TGlyphTool::ShiftRight},
            {Parts().ShiftUp1, TGlyphTool::ShiftUp},
            {Parts().ShiftDown1, TGlyphTool::ShiftDown},
            {Parts().FlipHorizontal1, TGlyphTool::FlipHorizontal},
            {Parts().FlipVertical1, TGlyphTool::FlipVertical},
            {Parts().Trim1, TGlyphTool::Trim},
            {Parts().Clear1, TGlyphTool::Clear}};
}

} // namespace

class TestGlyph : public QObject
{
    Q_OBJECT
    std::unique_ptr<TEditor> editor;

    // The font before an edit: every glyph a pattern, so that a tool touching
    // the wrong code shows too.
    void fillFont()
    {
        // Sizes run from 0x0 to 8x6, with empty glyphs among them. Where a size comes round again
        // the seed still tells the glyphs apart: codes 1 and 64 are both 1x1 but hold 1 and 0.
        for (int code = 0; code < 256; ++code)
            SetGlyph(FontData(), uint8_t(code), Pattern(code % 9, code % 7, code));
        // The document keeps the maximum height the largest height.
        RecomputeMaxHeight(FontData());
    }

private Q_SLOTS:
    // Runs once, before the first init() touches QSettings or builds an editor.
    void initTestCase() { IsolateSettings(); }
    void init()
    {
        // A code page stored by an earlier test must not carry over, since the rows that set none
        // expect cp1251. The key goes before the editor is built, so the editor cannot pick it up
        // at any point.
        QSettings().remove(QStringLiteral("preview/encoding"));
        editor = std::make_unique<TEditor>();
    }
    // Qt Test calls this after a failed test too, so the next init() never meets a leftover
    // editor.
    void cleanup() { editor.reset(); }

    void menuStandsAfterEditWithItsItemsInOrder()
    {
        const QList<QAction *> menus = Parts().MainMenu1->actions();
        const qsizetype edit = menus.indexOf(Parts().Edit1->menuAction());
        QVERIFY(edit >= 0);
        QCOMPARE(menus.value(edit + 1), Parts().Glyph1->menuAction());
        QCOMPARE(Parts().Glyph1->title(), QStringLiteral("Символ"));
        QStringList items;
        QList<QKeySequence> keys;
        for (QAction *action : Parts().Glyph1->actions()) {
            if (action->isSeparator())
                continue;
            items << action->text();
            keys << action->shortcut();
            QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->text()));
            QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
        }
        QCOMPARE(items,
                 (QStringList{u"Вставить поверх"_s, u"Сдвинуть влево"_s, u"Сдвинуть вправо"_s,
                              u"Сдвинуть вверх"_s, u"Сдвинуть вниз"_s, u"Отразить по горизонтали"_s,
                              u"Отразить по вертикали"_s, u"Обрезать"_s, u"Очистить"_s,
                              u"Предыдущий символ"_s, u"Следующий символ"_s,
                              u"Перейти к символу..."_s, u"Добавить строку сверху"_s,
                              u"Убрать строку сверху"_s, u"Составить символ"_s,
                              // The drawing tools' section.
                              u"Карандаш"_s, u"Линия"_s, u"Прямоугольник"_s, u"Заливка"_s,
                              u"Выделение"_s, u"Пипетка"_s, u"Снять выделение"_s}));
        // No two commands of the window share a key.
        QList<QKeySequence> all;
        for (QAction *action : Form1->findChildren<QAction *>())
            for (const QKeySequence &key : action->shortcuts())
                all << key;
        for (const QKeySequence &key : all)
            QVERIFY2(all.count(key) == 1, qPrintable(key.toString()));
    }

    // Qt Test calls a _data function before init() has built the editor for a row, so the rows
    // carry an index and not an action pointer.
    void toolsChangeTheGlyphAsTheCoreSays_data()
    {
        QTest::addColumn<int>("tool"); // index into ToolActions(); -1 for paste over
        QTest::addColumn<TGlyphClip>("glyph");
        QTest::addColumn<TGlyphClip>("clip");
        const std::pair<const char *, TGlyphClip> glyphs[] = {
            {"empty 0x0", TGlyphClip{}},       {"1x1", Pattern(1, 1, 5)},
            {"3x2 above 9", Pattern(3, 2, 9)}, {"dot in 6x5", Dot(6, 5, 2, 3, 12)},
            {"32x32", Pattern(32, 32, 1)},
        };
        // These only label the rows; the tool that runs is chosen by the index t. Names and loop
        // bound must stay in step with ToolActions().
        const char *tools[] = {"shift left", "shift right", "shift up", "shift down",
                               "flip h",     "flip v",      "trim",     "clear"};
        for (const auto &[name, glyph] : glyphs)
            for (int t = 0; t < 8; ++t)
                QTest::addRow("%s, %s", tools[t], name) << t << glyph << TGlyphClip{};
        // Paste over: the clip lower, higher, narrower and wider than the glyph.
        QTest::addRow("paste over, diaeresis over a letter")
            << -1 << Pattern(5, 7, 2) << Dot(4, 10, 1, 0, 9);
        QTest::addRow("paste over, short wide clip") << -1 << Pattern(3, 6, 4) << Pattern(8, 2, 7);
        QTest::addRow("paste over, onto an empty glyph") << -1 << TGlyphClip{} << Pattern(2, 3, 3);
        QTest::addRow("paste over, 32x32 onto 1x1") << -1 << Pattern(1, 1, 8) << Pattern(32, 32, 0);
    }

    void toolsChangeTheGlyphAsTheCoreSays()
    {
        QFETCH(int, tool);
        QFETCH(TGlyphClip, glyph);
        QFETCH(TGlyphClip, clip);
        fillFont();
        SetGlyph(FontData(), 70, glyph);
        SetGlyph(FontData(), 71, clip);
        RecomputeMaxHeight(FontData());
        Parts().NumEdit->SetValue(71);
        Parts().Copyglyph1->trigger();
        Parts().NumEdit->SetValue(70);
        const auto before = std::make_unique<TAafFont>(FontData());
        const TGlyphClip expected =
            tool < 0 ? PasteOver(glyph, clip) : ApplyGlyphTool(glyph, ToolActions()[tool].second);
        const bool changes = !SameGlyph(expected, glyph);
        QAction *action = tool < 0 ? Parts().PasteOver1 : ToolActions()[tool].first;

        action->trigger();

        QVERIFY(SameGlyph(Doc().Glyph(70), expected));
        // Nothing else changed: every other glyph and the spacing values.
        auto others = std::make_unique<TAafFont>(FontData());
        SetGlyph(*others, 70, glyph);
        RecomputeMaxHeight(*others); // derived from the glyphs, as the document keeps it
        QVERIFY(SameFont(*others, *before));
        QCOMPARE(Doc().UndoStack().count(), changes ? 1 : 0);
        QCOMPARE(Doc().IsModified(), changes);
        QCOMPARE(Form1->isWindowModified(), changes);
        QCOMPARE(Parts().WidthEdit->Value(), int(expected.Width));
        QCOMPARE(Parts().HeightEdit->Value(), int(expected.Height));
        if (!changes)
            return;
        QVERIFY(Parts().Undo1->text().startsWith(QStringLiteral("Отменить: ")));
        Parts().NumEdit->SetValue(3); // undo brings the glyph back into view
        Parts().Undo1->trigger();
        QVERIFY(SameFont(FontData(), *before));
        QCOMPARE(int(Doc().CurChar()), 70);
        QVERIFY(!Doc().IsModified());
        Parts().Redo1->trigger();
        QVERIFY(SameGlyph(Doc().Glyph(70), expected));
    }

    void pasteOverWaitsForAClip()
    {
        QVERIFY(!Parts().PasteOver1->isEnabled());
        Parts().Copyglyph1->trigger();
        QVERIFY(Parts().PasteOver1->isEnabled());
    }

    void shortcutsReachTheirActionFromEverySpinEdit_data()
    {
        // An index into the list the test builds, as the widgets do not exist yet when the rows
        // are made.
        QTest::addColumn<int>("edit");
        QTest::newRow("code") << 0;
        QTest::newRow("width") << 1;
        QTest::newRow("height") << 2;
    }

    void shortcutsReachTheirActionFromEverySpinEdit()
    {
        QFETCH(int, edit);
        TSpinEdit *spin =
            QList<TSpinEdit *>{Parts().NumEdit, Parts().WidthEdit, Parts().HeightEdit}[edit];
        Parts().Copyglyph1->trigger(); // paste over enabled
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QList<QAction *> actions;
        for (QAction *action : Parts().Glyph1->actions())
            if (!action->isSeparator())
                actions << action;
        for (QAction *action : Parts().RightIntensity1)
            actions << action;
        for (QAction *action : actions) {
            CurChar() = 100;
            Parts().NumEdit->SetValue(100);
            editor->Fake.Inputs = {std::nullopt};
            spin->setFocus();
            QCOMPARE(QApplication::focusWidget(), spin);
            QSignalSpy triggered(action, &QAction::triggered);
            const QKeyCombination key = action->shortcut()[0];
            QTest::keyClick(spin, key.key(), key.keyboardModifiers());
            QVERIFY2(triggered.count() == 1, qPrintable(action->shortcut().toString()));
        }
        // The spin edits keep their own keys.
        spin->setFocus();
        const int value = spin->Value();
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(spin->Value(), value + 1);
    }

    void digitsMoveThePaletteMarkers()
    {
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Parts().SelectBut->setFocus();
        for (int v : {3, 0, 9, 5}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + v));
            QCOMPARE(int(LeftIntensity()), v);
            QCOMPARE(DotSwatch(DotBlue, 9), v);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_0 + 9 - v),
                            Qt::ControlModifier);
            QCOMPARE(int(RightIntensity()), 9 - v);
            QCOMPARE(DotSwatch(DotRed, 19), 9 - v);
            QCOMPARE(DotSwatch(DotBlue, 9), v);
        }
        // A digit in a spin edit, which takes no typing, chooses too.
        Parts().WidthEdit->setFocus();
        const int width = Parts().WidthEdit->Value();
        QTest::keyClick(Parts().WidthEdit, Qt::Key_7);
        QCOMPARE(int(LeftIntensity()), 7);
        QCOMPARE(Parts().WidthEdit->Value(), width);
        QCOMPARE(Doc().UndoStack().count(), 0);
    }

    void previousAndNextStepWithoutWrapping()
    {
        const struct
        {
            int from;
            QAction *action;
            int to;
        } cases[] = {{65, Parts().NextChar1, 66},   {65, Parts().PrevChar1, 64},
                     {0, Parts().PrevChar1, 0},     {255, Parts().NextChar1, 255},
                     {254, Parts().NextChar1, 255}, {1, Parts().PrevChar1, 0}};
        for (const auto &c : cases) {
            Parts().NumEdit->SetValue(c.from);
            c.action->trigger();
            QCOMPARE(int(Doc().CurChar()), c.to);
            QCOMPARE(Parts().NumEdit->Value(), c.to);
        }
        QCOMPARE(Doc().UndoStack().count(), 0);
    }

    void goToACharacterThroughTheCodePage_data()
    {
        QTest::addColumn<QString>("encoding"); // empty: none set
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("code"); // -1: the code stays and a message names the reason
        QTest::addColumn<QString>("message");
        QTest::newRow("cp1251 by default") << QString() << u"Ё"_s << 168 << QString();
        QTest::newRow("ascii") << QString() << u"A"_s << 65 << QString();
        QTest::newRow("cp1252") << u"cp1252"_s << u"é"_s << 233 << QString();
        QTest::newRow("cp866") << u"cp866"_s << u"Ж"_s << 134 << QString();
        QTest::newRow("missing from cp1252")
            << u"cp1252"_s << u"Ж"_s << -1
            << u"Символа «Ж» (U+0416) нет в кодовой странице cp1252."_s;
        // The refusal turns on the number of characters typed, not on the code page.
        QTest::newRow("missing from cp1251")
            << QString() << u"€€"_s << -1 << u"Введите один символ, а не 2."_s;
        // This is one character but two UTF-16 units in a QString, so it must be counted by code
        // point to reach the code page message and not the one about the count.
        QTest::newRow("outside the basic plane")
            << QString() << u"😀"_s << -1
            << u"Символа «😀» (U+1F600) нет в кодовой странице cp1251."_s;
        QTest::newRow("unknown code page")
            << u"no-such-set"_s << u"A"_s << -1 << u"Кодовая страница «no-such-set» неизвестна."_s;
        QTest::newRow("nothing typed") << QString() << u""_s << -1 << QString();
    }

    void goToACharacterThroughTheCodePage()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, typed);
        QFETCH(int, code);
        QFETCH(QString, message);
        if (!encoding.isEmpty())
            Doc().SetCodePage(encoding); // as the text preview's code page box sets it
        Parts().NumEdit->SetValue(50);
        editor->Fake.Inputs = {typed};
        Parts().GoToChar1->trigger();
        QCOMPARE(editor->Fake.Prompts.size(), 1);
        QCOMPARE(int(Doc().CurChar()), code < 0 ? 50 : code);
        QCOMPARE(Parts().NumEdit->Value(), code < 0 ? 50 : code);
        QCOMPARE(editor->Fake.Messages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    void goToCancelledChangesNothing()
    {
        Parts().NumEdit->SetValue(50);
        editor->Fake.Inputs = {std::nullopt};
        Parts().GoToChar1->trigger();
        QCOMPARE(int(Doc().CurChar()), 50);
        QVERIFY(editor->Fake.Messages.isEmpty());
    }
};

// Creates the QApplication before any slot runs, which the widgets built in init() need. The moc
// include below is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestGlyph)
#include "test_glyph.moc"
