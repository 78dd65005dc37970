#include "EditorFixture.h"

#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWindow>

#include <type_traits>

// The window's document, widgets, actions and dialogs are its own: outside it
// only the tests' back door reaches them. Each touch compiles where its part
// is in reach from here.
template <typename TWindow, typename TTouch> constexpr bool Reaches(TTouch)
{
    return std::is_invocable_v<TTouch, TWindow &>;
}
constexpr auto TouchDocument = [](auto &w) -> decltype((void)w.Document) {};
constexpr auto TouchWidget = [](auto &w) -> decltype((void)w.NumEdit) {};
constexpr auto TouchAction = [](auto &w) -> decltype((void)w.Undo1) {};
constexpr auto TouchDialog = [](auto &w) -> decltype((void)w.OpenDialog1) {};
static_assert(!Reaches<TForm1>(TouchDocument) && Reaches<TForm1Parts>(TouchDocument));
static_assert(!Reaches<TForm1>(TouchWidget) && Reaches<TForm1Parts>(TouchWidget));
static_assert(!Reaches<TForm1>(TouchAction) && Reaches<TForm1Parts>(TouchAction));
static_assert(!Reaches<TForm1>(TouchDialog) && Reaches<TForm1Parts>(TouchDialog));
static_assert(!std::is_convertible_v<TForm1 &, TForm1Parts &>);

class TestMainWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TEditor> editor;

private Q_SLOTS:
    // Qt Test calls init before each test function and each of its data rows, so no row sees the
    // glyphs, the gap or the current code left by the one before.
    void init() { editor = std::make_unique<TEditor>(); }
    // The old editor has to go here: assigning a new one in init would build it while the old one
    // was still alive, and both would share the global Form1.
    void cleanup() { editor.reset(); }

    void startsOnAnEmptyFontAtCode65()
    {
        QCOMPARE(Form1->frameGeometry().size(), QSize(630, 450));
        QCOMPARE(Form1->frameGeometry().topLeft(), QPoint(9, 15));
        QCOMPARE(Form1->windowHandle()->title(),
                 QStringLiteral("Редактор AAF-шрифтов для FALLOUT"));
        QCOMPARE(Parts().NumEdit->text(), QStringLiteral("65"));
        QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("0"));
        QCOMPARE(Parts().HeightEdit->text(), QStringLiteral("0"));
        for (auto *edit :
             {Parts().MaxHeightEdit, Parts().HGapEdit, Parts().SpaceWidthEdit, Parts().VGapEdit})
            QCOMPARE(edit->text(), QStringLiteral("0"));
        QVERIFY(!Parts().Pasteglyph1->isEnabled());
        QCOMPARE(Parts().CharIndexLabel->toolTip(), QStringLiteral("ASCII-код символа 65"));
        QCOMPARE(CurChar(), uint8_t(65));
        QCOMPARE(LeftIntensity(), uint8_t(9));
        QCOMPARE(RightIntensity(), uint8_t(0));
        QCOMPARE(FontData().Widths[65], uint8_t(0));
        // The whole grid in the window's colour, the preview black.
        const QImage &grid = Parts().Image1->Picture();
        for (int y = 0; y < 319; y += 7)
            for (int x = 0; x < 319; x += 7)
                QCOMPARE(FromRgb(grid.pixel(x, y)), Form1->clBtnFace());
        const QImage &preview = Parts().Image2->Picture();
        for (int y = 0; y < 57; ++y)
            for (int x = 0; x < 105; ++x)
                QCOMPARE(FromRgb(preview.pixel(x, y)), 0);
        QCOMPARE(FrameSwatch(), 0);
        QCOMPARE(DotSwatch(DotBlue, 9), 9);
        QCOMPARE(DotSwatch(DotRed, 19), 0);
    }

    void controlsStandWhereTheyBelong()
    {
        const struct
        {
            QWidget *control;
            QRect rect;
        } cases[] = {
            {Parts().Palette, QRect(280, 16, 300, 30)},
            {Parts().Image1, QRect(280, 48, 319, 319)},
            {Parts().GroupBox1, QRect(8, 8, 265, 153)},
            {Parts().GroupBox2, QRect(8, 168, 265, 153)},
            {Parts().MaxHeightEdit, QRect(8, 40, 105, 21)},
            {Parts().HGapEdit, QRect(8, 80, 105, 21)},
            {Parts().SpaceWidthEdit, QRect(144, 40, 105, 21)},
            {Parts().VGapEdit, QRect(144, 80, 105, 21)},
            {Parts().PropBut, QRect(8, 112, 105, 25)},
            {Parts().NumEdit, QRect(8, 40, 41, 22)},
            {Parts().SelectBut, QRect(56, 40, 57, 22)},
            {Parts().WidthEdit, QRect(8, 80, 105, 22)},
            {Parts().HeightEdit, QRect(8, 120, 105, 22)},
            {Parts().Image2, QRect(128, 40, 105, 57)},
        };
        for (const auto &c : cases)
            QCOMPARE(c.control->geometry(), c.rect);
        QVERIFY(!Parts().Image3->isVisible());
        QCOMPARE(Parts().Palette->toolTip(), QStringLiteral("Палитра насыщенности"));
        QVERIFY(Parts().Image1->toolTip().isEmpty());
        QCOMPARE(Parts().MaxHeightEdit->EditLabel->text(), QStringLiteral("Макс. высота символа:"));
        QCOMPARE(Parts().SpaceWidthEdit->toolTip(),
                 QStringLiteral("Ширина (в пикселах) символа \"пробел\""));
        QVERIFY(Parts().MaxHeightEdit->isReadOnly());
        QCOMPARE(Parts().NumEdit->maximum(), 255);
        QCOMPARE(Parts().WidthEdit->maximum(), 32);
    }

    void menusInOrder()
    {
        QStringList captions;
        for (QAction *a : Parts().MainMenu1->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("Файл"), QStringLiteral("Изменить"),
                                        QStringLiteral("Символ"), QStringLiteral("Вид"),
                                        QStringLiteral("О программе")}));
        QStringList file;
        for (QAction *a : Parts().F1->actions())
            file << a->text();
        QCOMPARE(file, (QStringList{QStringLiteral("Новый"), QStringLiteral("Сохранить..."),
                                    QStringLiteral("Сохранить как..."),
                                    QStringLiteral("Открыть..."), QStringLiteral("Выход"),
                                    QString(), QStringLiteral("Открыть из игры..."),
                                    QStringLiteral("Последние файлы")}));
        QStringList edit;
        for (QAction *a : Parts().Edit1->actions().mid(0, 3))
            edit << a->text();
        QCOMPARE(edit, (QStringList{QStringLiteral("Скопировать символ в буфер"),
                                    QStringLiteral("Вставить символ из буфера"),
                                    QStringLiteral("Вставить из файла...")}));
    }

    void aboutShowsSevenLines()
    {
        Parts().About1->trigger();
        QCOMPARE(editor->Fake.Messages.size(), 1);
        const QString text = editor->Fake.Messages[0];
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QStringLiteral("Редактор шрифтов формата AAF."));
        QCOMPARE(lines[1], QStringLiteral("Версия 1.0"));
        QVERIFY(lines[3].isEmpty());
        QVERIFY(lines[5].isEmpty());
        QVERIFY(lines[4].startsWith(QStringLiteral("Краткая справка: Программа позволяет")));
        QVERIFY(lines[4].endsWith(QStringLiteral("вы такой же нудный как и я.")));
        QCOMPARE(text.count(QLatin1Char('\n')), 6);
        QVERIFY(!text.endsWith(QLatin1Char('\n')));
    }

    void newKeepsCodeIntensitiesAndClipboard()
    {
        Parts().NumEdit->SetValue(100);
        FillGlyph(100, 3, 4, 7);
        Form1->Repaint();
        LeftIntensity() = 4;
        Parts().Copyglyph1->trigger();
        FontData().HGap = 5;
        DocFileName() = QStringLiteral("/tmp/x.aaf");
        Parts().New1->trigger();
        QCOMPARE(Parts().NumEdit->text(), QStringLiteral("100"));
        QCOMPARE(LeftIntensity(), uint8_t(4));
        QVERIFY(Parts().Pasteglyph1->isEnabled());
        QCOMPARE(FontData().Widths[100], uint8_t(0));
        QCOMPARE(FontData().Pixels[100][0][0], uint8_t(0));
        QCOMPARE(Parts().HGapEdit->text(), QStringLiteral("0"));
        QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("0"));
        QVERIFY(DocFileName().isEmpty());
        Parts().Pasteglyph1->trigger();
        QCOMPARE(FontData().Widths[100], uint8_t(3));
        QCOMPARE(FontData().Pixels[100][2][3], uint8_t(7));
        QCOMPARE(Parts().HeightEdit->text(), QStringLiteral("4"));
    }

    void paintSetsOffTheChangedSpinEditsOneLevelEach()
    {
        // A code changed behind the spin edits' back, as the picker does.
        FillGlyph(65, 3, 4, 1);
        FillGlyph(90, 7, 9, 2);
        Form1->Repaint();
        // These slots run right after each change handler has returned, so the
        // order they record is the order in which the nested handlers end.
        QStringList order;
        auto watch = [&](TSpinEdit *edit, const QString &name) {
            return QObject::connect(edit, &QSpinBox::valueChanged,
                                    [&order, name] { order << name; });
        };
        const QList<QMetaObject::Connection> connections = {
            watch(Parts().WidthEdit, QStringLiteral("width")),
            watch(Parts().HeightEdit, QStringLiteral("height")),
            watch(Parts().NumEdit, QStringLiteral("code"))};
        CurChar() = 90;
        Form1->Repaint();
        for (const auto &c : connections)
            QObject::disconnect(c);
        // The width's handler ran first; its repaint set off the height's, whose
        // repaint set off the code's: each ran once, the innermost ending first.
        QCOMPARE(order, (QStringList{QStringLiteral("code"), QStringLiteral("height"),
                                     QStringLiteral("width")}));
        QCOMPARE(FontData().Widths[90], uint8_t(7));
        QCOMPARE(FontData().Widths[65], uint8_t(3));
        QCOMPARE(Parts().NumEdit->text(), QStringLiteral("90"));
        QCOMPARE(GridCell(6, 8), IntensityColor(2));
    }

    void paintWithNothingChangedChangesNothing()
    {
        FillGlyph(65, 4, 4, 5);
        Parts().NumEdit->SetValue(66);
        Parts().NumEdit->SetValue(65);
        // Mark the grid: only a change handler's ImagePaint would overwrite it.
        Parts().Image1->Picture().setPixel(1, 1, qRgb(1, 2, 3));
        const TAafFont before = FontData();
        Form1->Repaint();
        QCOMPARE(Parts().Image1->Picture().pixel(1, 1), qRgb(1, 2, 3));
        QVERIFY(std::memcmp(&before, &FontData(), sizeof FontData()) == 0);
    }

    void paintShowsAndClampsWhatAFileBrings()
    {
        // A glyph 40 wide: shown as 32; stored as 32 only where the text changed.
        FontData().Widths[66] = 40;
        FontData().HGap = 1000;
        FontData().Heights[70] = 12;
        RecomputeMaxHeight(FontData()); // the document keeps it so
        CurChar() = 66;
        Form1->Repaint();
        QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("32"));
        QCOMPARE(FontData().Widths[66], uint8_t(32));
        QCOMPARE(Parts().HGapEdit->text(), QStringLiteral("1000"));
        QCOMPARE(Parts().MaxHeightEdit->text(), QStringLiteral("12"));
        QCOMPARE(Parts().NumEdit->text(), QStringLiteral("66"));
        QCOMPARE(Parts().CharIndexLabel->toolTip(), QStringLiteral("ASCII-код символа 66"));

        FontData().Widths[66] = 40; // the field already shows 32: nothing changes
        Form1->Repaint();
        QCOMPARE(FontData().Widths[66], uint8_t(40));
    }

    void previewPlacesNeighboursByTheGap_data()
    {
        QTest::addColumn<int>("gap");
        QTest::addColumn<QList<int>>("columns"); // expected intensity per column 38..61, -1 black
        // previous glyph intensity 3 (5 wide), current 6 (7 wide), next 9 (4 wide)
        auto spans = [](std::initializer_list<std::tuple<int, int, int>> list) {
            // Index 0 stands for column 38 and index 23 for column 61; columns that no span names
            // stay at -1.
            QList<int> cols(24, -1);
            for (auto [from, to, v] : list)
                for (int c = from; c <= to; ++c)
                    cols[c - 38] = v;
            return cols;
        };
        // The current glyph covers 47 to 53. The next one starts at 47 + 7 + gap, here 54, and the
        // previous one at 47 - gap - 5, here 42.
        QTest::newRow("gap 0") << 0 << spans({{42, 46, 3}, {47, 53, 6}, {54, 57, 9}});
        QTest::newRow("gap 2") << 2 << spans({{40, 44, 3}, {47, 53, 6}, {56, 59, 9}});
        // The glyphs overlap here: the previous one covers 45 to 49 and the next one 51 to 54. The
        // expected colours fix who wins: the previous glyph lies over the current one (47 to 49),
        // and the current one over the next (51 to 53), which leaves the next only column 54.
        QTest::newRow("gap -3") << -3
                                << spans({{45, 46, 3}, {47, 49, 3}, {50, 53, 6}, {54, 54, 9}});
        // The next glyph would start at column 114 and the previous one at -18, both outside the
        // 105 pixel wide picture, so drawing has to cope with positions beyond either edge.
        QTest::newRow("gap 60") << 60 << spans({{47, 53, 6}});
    }

    void previewPlacesNeighboursByTheGap()
    {
        QFETCH(int, gap);
        QFETCH(QList<int>, columns);
        FillGlyph(64, 5, 10, 3);
        FillGlyph(65, 7, 10, 6);
        FillGlyph(66, 4, 10, 9);
        FontData().HGap = gap;
        Form1->ImagePaint();
        for (int c = 38; c < 62; ++c) {
            const int v = columns[c - 38];
            QCOMPARE(PreviewPixel(c, 45), v < 0 ? 0 : IntensityColor(v));
        }
        // A glyph 10 high stands on rows 40 to 49, so rows 39 and 50 lie just outside it.
        for (int y : {39, 50})
            QCOMPARE(PreviewPixel(50, y), 0);
        QCOMPARE(PreviewPixel(50, 40), IntensityColor(6));
        QCOMPARE(PreviewPixel(50, 49), IntensityColor(6));
    }

    void previewFollowsTheNeighboursChanges_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("column"); // a column of the preview that the glyph covers
        // The current glyph 65 is 7 wide at columns 47..53, the gap 0.
        QTest::newRow("left neighbour") << 64 << 46;
        // With the gap at 0 these are the columns that touch the current glyph, so they are
        // covered whatever width above zero the neighbour has.
        QTest::newRow("right neighbour") << 66 << 54;
    }

    void previewFollowsTheNeighboursChanges()
    {
        // A neighbour changed by the document (as another window would change
        // it) shows in the preview at once, the current code unchanged.
        QFETCH(int, code);
        QFETCH(int, column);
        FillGlyph(65, 7, 10, 6);
        Form1->ImagePaint();
        QCOMPARE(PreviewPixel(column, 45), 0);
        FillGlyph(code, 4, 10, 9);
        // No ImagePaint follows, so the test expects the redraw from the window's reaction to this
        // signal.
        Q_EMIT Doc().Changed(TDocumentChange::Glyph, code);
        QCOMPARE(int(Doc().CurChar()), 65);
        QCOMPARE(PreviewPixel(column, 45), IntensityColor(9));
    }

    void gridShowsTheGlyphRectangleOnly()
    {
        FillGlyph(65, 10, 3, 0);
        FontData().Pixels[65][9][2] = 9;
        FontData().Pixels[65][20][1] = 5;  // outside the width: stored, not shown
        FontData().Pixels[65][0][0] = 200; // above the range: the one non-grey colour
        Form1->ImagePaint();
        QCOMPARE(GridCell(9, 2), IntensityColor(9));
        QCOMPARE(GridCell(9, 2), 0xFCFCFC);
        QCOMPARE(GridCell(1, 1), 0);
        QCOMPARE(GridCell(20, 1), Form1->clBtnFace());
        QCOMPARE(GridCell(0, 3), Form1->clBtnFace());
        QCOMPARE(GridCell(0, 0), OverRangeColor);
        // Cells touch, without grid lines; column 31 shows 9 of its pixels.
        QCOMPARE(FromRgb(Parts().Image1->Picture().pixel(10, 0)), 0);
        QCOMPARE(FromRgb(Parts().Image1->Picture().pixel(99, 29)), 0xFCFCFC);
        QCOMPARE(Parts().Image1->Picture().width(), 319);
    }

    void noNeighbourBeforeCode0OrAfter255()
    {
        FillGlyph(0, 3, 3, 5);
        FillGlyph(255, 3, 3, 7);
        // With the codes at both ends filled, a neighbour looked up by wrapping round would show:
        // 255 before code 0, or 0 after code 255.
        FillGlyph(1, 3, 3, 2);
        CurChar() = 0;
        Form1->ImagePaint();
        QCOMPARE(PreviewPixel(49, 49), IntensityColor(5));
        QCOMPARE(PreviewPixel(52, 49), IntensityColor(2)); // next glyph
        // A previous glyph 3 wide would cover columns 46 to 48 here, so black at 47 means that
        // none was drawn.
        QCOMPARE(PreviewPixel(47, 49), 0);
        CurChar() = 255;
        Form1->ImagePaint();
        QCOMPARE(PreviewPixel(49, 49), IntensityColor(7));
        QCOMPARE(PreviewPixel(52, 49), 0);
    }

    void paletteMarkersShareASwatch()
    {
        HoverIntensity() = LeftIntensity() = RightIntensity() = 4;
        Form1->PalPaint();
        QCOMPARE(FrameSwatch(), 4);
        QCOMPARE(DotSwatch(DotBlue, 9), 4);
        QCOMPARE(DotSwatch(DotRed, 19), 4);
        // Swatch 3 covers x 90 to 119. Its centre is read because the three markers all sit in
        // swatch 4 and leave its plain colour visible.
        QCOMPARE(PalettePixel(3 * 30 + 15, 15), IntensityColor(3));
    }

    void palettePictureHoldsTheTenGreys()
    {
        const QImage picture(QStringLiteral(":/palette.bmp"));
        QCOMPARE(picture.size(), QSize(300, 30));
        // Each grey is a band 30 pixels wide, so x / 30 gives its intensity: 29 is still 0, 30 is
        // 1 and 299 is 9.
        for (int x = 0; x < 300; ++x)
            for (int y = 0; y < 30; ++y)
                QCOMPARE(FromRgb(picture.pixel(x, y)), IntensityColor(x / 30));
    }

    void defaultFailureHandlerShowsTheTextAndGoesOn()
    {
        // A failure that no handler expects, thrown inside Qt's event delivery.
        class TThrower : public QObject
        {
        public:
            bool event(QEvent *e) override
            {
                if (e->type() == QEvent::User)
                    throw EFailure(QStringLiteral("нет памяти"));
                return QObject::event(e);
            }
        } thrower;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&thrower, &event);
        QCOMPARE(editor->Fake.Errors, QStringList{QStringLiteral("нет памяти")});
        // The program goes on handling events.
        Parts().NumEdit->SetValue(70);
        QCOMPARE(CurChar(), uint8_t(70));
    }

    void exitClosesTheWindow()
    {
        Parts().Exit1->trigger();
        QVERIFY(!Form1->isVisible());
    }
};

// QTEST_MAIN would create a plain QApplication, and the exception thrown in the failure test would
// then not reach the editor's handler.
int main(int argc, char *argv[])
{
    // The editor's own application object, whose notify is the default failure handler.
    TApplication application(argc, argv);
    // Declared after the application, so it is destroyed first; widgets must not outlive the
    // application object.
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_mainwindow.moc"
