// The overview of all glyphs: its cells, the selection made with clicks, the
// tools, copy and paste over a selection as one step, ranges through the
// system clipboard between documents, composed letters and rows at the top.
#include "EditorFixture.h"
#include "../core/GlyphFixtures.h"
#include "../IsolatedSettings.h"
#include "font/glyphs/Compose.h"
#include "font/text/Coverage.h"
#include "font/model/FontText.h"
#include "views/GlyphOverview.h"
#include "font/glyphs/GlyphTools.h"
#include "font/model/FonFile.h"
#include "FromTtf.h"
#include "views/ImportDialog.h"
#include "picture/GlyphPicture.h"
#include "views/TextPreview.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QMenu>
#include <QFileInfo>
#include <QMetaType>
#include <QMimeData>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QUndoStack>

Q_DECLARE_METATYPE(std::function<TGlyphClip(const TGlyphClip &)>)
Q_DECLARE_METATYPE(TCodes)

namespace {

using TGlyphChange = std::function<TGlyphClip(const TGlyphClip &)>;

// Every glyph a different pattern, so that a step touching the wrong code shows.
void PatternFont()
{
    for (int code = 0; code < 256; ++code)
        SetGlyph(FontData(), uint8_t(code), PatternGlyph(code % 9 + 1, code % 7 + 1, code));
    RecomputeMaxHeight(FontData());
}

TGlyphOverview *OpenOverview()
{
    Parts().Overview1->trigger();
    return Parts().Overview;
}

// A click on the middle of a code's cell, with modifiers.
void ClickCell(TGlyphOverview *o, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseClick(o->Canvas, Qt::LeftButton, modifiers, o->CellRect(code).center());
}

TCodes Codes(int first, int last)
{
    TCodes codes;
    for (int c = first; c <= last; ++c)
        codes.set(std::size_t(c));
    return codes;
}

// Clipboard data of the test's own making that counts how often its text is
// fetched, as another program's would be fetched through the window system.
class TCountingMimeData : public QMimeData
{
public:
    TCountingMimeData(QString format, QByteArray payload)
        : FFormat(std::move(format)), FPayload(std::move(payload))
    {
    }
    mutable int Fetches = 0;
    QStringList formats() const override { return {FFormat}; }
    bool hasFormat(const QString &format) const override { return format == FFormat; }

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override
    {
        if (format != FFormat)
            return {};
        ++Fetches;
        if (type.id() == QMetaType::QString)
            return QString::fromUtf8(FPayload);
        return FPayload;
    }

private:
    QString FFormat;
    QByteArray FPayload;
};

} // namespace

class TestOverview : public QObject
{
    Q_OBJECT
    std::unique_ptr<TEditor> editor;

private Q_SLOTS:
    void init() { editor = EditorWithClearedSettings(); }
    void cleanup() { editor.reset(); }

    void menuItemsHaveTheirKeys()
    {
        QCOMPARE(Parts().Overview1->text(), QStringLiteral("Все символы"));
        QCOMPARE(Parts().Overview1->shortcut(), QKeySequence(Qt::Key_F3));
        // The windows, then after a separator the guides.
        const QList<QAction *> view = Parts().View1->actions();
        const qsizetype overview = view.indexOf(Parts().Overview1);
        QCOMPARE(view.indexOf(Parts().TextPreview1), overview - 1);
        QVERIFY(view.value(overview + 1)->isSeparator());
        QCOMPARE(view.value(overview + 2), Parts().Guides1);
        // Then, after another separator, the code page of the picker's table.
        QVERIFY(view.value(overview + 3)->isSeparator());
        QCOMPARE(view.value(overview + 4), Parts().PickerCodePage1->menuAction());
        // Then, after another separator, the cell size and the neighbours' preview.
        QVERIFY(view.value(overview + 5)->isSeparator());
        QCOMPARE(view.value(overview + 6), Parts().CellSize1->menuAction());
        QCOMPARE(view.last(), Parts().NeighbourLetters1);
        for (QAction *action :
             {Parts().ImportFont1, Parts().AddTopRow1, Parts().RemoveTopRow1, Parts().Compose1})
            QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->text()));
    }

    // A small font: A 2 x 3 and B 3 x 2 at intensity 7, Z empty; scale 3.
    void cellsShowEveryGlyphWithItsCodeAndMarks()
    {
        FillGlyph('A', 2, 3, 7);
        FillGlyph('B', 3, 2, 7);
        FontData().Pixels[65][1][0] = 0;
        Doc().SetCodePage(QStringLiteral("cp1251"));
        Doc().SetLanguage(QStringLiteral("uk"));
        TGlyphOverview *o = OpenOverview();
        QVERIFY(o->isVisible());
        o->ScaleEdit->setValue(3);
        const QImage &p = o->Picture();
        const QRgb ink = ColorToArgb(IntensityColor(7)) | 0xFF000000u;
        const QPoint a = o->GlyphOrigin('A');
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 3; ++y)
                for (const QPoint corner : {QPoint(0, 0), QPoint(2, 2)})
                    QCOMPARE(p.pixel(a + QPoint(x * 3, y * 3) + corner),
                             x == 1 && y == 0 ? TGlyphOverview::GlyphGround : ink);
        // Both stand on one bottom line.
        QCOMPARE(o->GlyphOrigin('B').y(), a.y() + 3);
        QCOMPARE(p.pixel(o->GlyphOrigin('B')), ink);
        // Codes and characters in the code page: 192 is А in cp1251, Ґ is 165.
        QCOMPARE(o->CellLabel('A'), QStringLiteral("65 A"));
        QCOMPARE(o->CellLabel(192), QStringLiteral("192 А"));
        QCOMPARE(o->CellLabel(7), QStringLiteral("7"));
        // Z is empty; Ґ, a Ukrainian letter the font lacks, is marked otherwise.
        QCOMPARE(p.pixel(o->GlyphOrigin('Z') + QPoint(0, -1)), TGlyphOverview::EmptyColor);
        QVERIFY(o->Lacking(165));
        QVERIFY(!o->Lacking('Z'));
        QCOMPARE(p.pixel(o->GlyphOrigin(165) + QPoint(0, -1)), TGlyphOverview::LackingColor);
        // The current code (A, where the editor starts) is framed; B is not.
        QCOMPARE(p.pixel(o->CellRect('A').topLeft()), TGlyphOverview::FrameColor);
        QCOMPARE(p.pixel(o->CellRect('B').topLeft()), TGlyphOverview::CellColor);
        // The code page is the document's: the preview's setting shows here.
        Doc().SetCodePage(QStringLiteral("cp1252"));
        QCOMPARE(o->EncodingBox->currentText(), QStringLiteral("cp1252"));
        QCOMPARE(o->CellLabel(192), QStringLiteral("192 À"));
        // It follows a change of the font at once, and of the current code.
        Doc().ReplaceGlyph('Z', PatternGlyph(1, 1, 9), QStringLiteral("x"));
        QCOMPARE(o->Picture().pixel(o->GlyphOrigin('Z')),
                 ColorToArgb(IntensityColor(9)) | 0xFF000000u);
        Parts().NumEdit->SetValue('B');
        QCOMPARE(o->Picture().pixel(o->CellRect('B').topLeft()), TGlyphOverview::FrameColor);
        QCOMPARE(o->Picture().pixel(o->CellRect('A').topLeft()), TGlyphOverview::CellColor);
        // The scale and the place are kept.
        delete Parts().Overview;
        Parts().Overview = nullptr;
        QCOMPARE(OpenOverview()->Scale(), 3);
    }

    void clicksSelectACodeARangeAndASet()
    {
        TGlyphOverview *o = OpenOverview();
        ClickCell(o, 70);
        QCOMPARE(int(Doc().CurChar()), 70);
        QCOMPARE(Parts().NumEdit->Value(), 70);
        QCOMPARE(Doc().TargetCodes(), TCodes().set(70));
        ClickCell(o, 75, Qt::ShiftModifier);
        QCOMPARE(Doc().Selection(), Codes(70, 75));
        QCOMPARE(int(Doc().CurChar()), 75);
        ClickCell(o, 72, Qt::ControlModifier); // out
        ClickCell(o, 90, Qt::ControlModifier); // in
        TCodes expected = Codes(70, 75);
        expected.reset(72).set(90);
        QCOMPARE(Doc().Selection(), expected);
        QCOMPARE(Doc().TargetCodes(), expected);
        QCOMPARE(o->Picture().pixel(o->CellRect(90).topLeft() + QPoint(3, 3)),
                 TGlyphOverview::SelectedColor);
        QCOMPARE(o->Picture().pixel(o->CellRect(72).topLeft() + QPoint(3, 3)),
                 TGlyphOverview::CellColor);
        // Shift goes from the last code clicked with Ctrl.
        ClickCell(o, 88, Qt::ShiftModifier);
        QCOMPARE(Doc().Selection(), Codes(88, 90));
        o->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(o));
        QTest::keyClick(o, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(Doc().Selection().count(), std::size_t(256));
        // A plain click, or moving off the selection in the main window, leaves it.
        ClickCell(o, 3);
        QCOMPARE(Doc().TargetCodes(), TCodes().set(3));
        ClickCell(o, 5, Qt::ShiftModifier);
        Parts().NumEdit->SetValue(100);
        QVERIFY(Doc().Selection().none());
    }

    // Each tool of "Символ" over a selection: one step, undone byte for byte.
    void toolsOverASelectionAreOneStep_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<TGlyphChange>("change");
        const auto tool = [](TGlyphTool t) {
            return TGlyphChange([t](const TGlyphClip &g) { return ApplyGlyphTool(g, t); });
        };
        QTest::newRow("shift left") << 0 << tool(TGlyphTool::ShiftLeft);
        QTest::newRow("flip vertical") << 1 << tool(TGlyphTool::FlipVertical);
        QTest::newRow("trim") << 2 << tool(TGlyphTool::Trim);
        QTest::newRow("clear") << 3 << tool(TGlyphTool::Clear);
        QTest::newRow("row at the top")
            << 4 << TGlyphChange([](const TGlyphClip &g) { return GrowTop(g, 1); });
        QTest::newRow("no row at the top")
            << 5 << TGlyphChange([](const TGlyphClip &g) { return GrowTop(g, -1); });
    }
    void toolsOverASelectionAreOneStep()
    {
        QFETCH(int, which);
        QFETCH(TGlyphChange, change);
        QAction *actions[] = {Parts().ShiftLeft1, Parts().FlipVertical1, Parts().Trim1,
                              Parts().Clear1,     Parts().AddTopRow1,    Parts().RemoveTopRow1};
        PatternFont();
        FillGlyph(66, 4, 4, 0); // a blank glyph in the set
        RecomputeMaxHeight(FontData());
        const auto before = std::make_unique<TAafFont>(FontData());
        TGlyphOverview *o = OpenOverview();
        ClickCell(o, 64);
        ClickCell(o, 68, Qt::ShiftModifier);
        ClickCell(o, 200, Qt::ControlModifier);
        actions[which]->trigger();
        auto expected = std::make_unique<TAafFont>(*before);
        for (int code : {64, 65, 66, 67, 68, 200})
            SetGlyph(*expected, uint8_t(code), change(GlyphOf(*before, uint8_t(code))));
        RecomputeMaxHeight(*expected);
        QVERIFY(SameFont(FontData(), *expected));
        QCOMPARE(Doc().UndoStack().count(), 1);
        Parts().Undo1->trigger();
        QVERIFY(SameFont(FontData(), *before));
        QVERIFY(!Doc().IsModified());
        Parts().Redo1->trigger();
        QVERIFY(SameFont(FontData(), *expected));
    }

    // Rows at the top keep the ink on its bottom line; the grid's guide shows
    // that line (the glyph's last row).
    void rowsAtTheTopKeepTheBottomLine()
    {
        FillGlyph('A', 3, 4, 0);
        FontData().Pixels[65][1][3] = 9; // ink on the bottom row
        FillGlyph('B', 2, 6, 5);
        Parts().Guides1->setChecked(true);
        Form1->ImagePaint();
        const QImage &grid = Parts().Image1->Picture();
        const auto guide = [&](int row) {
            return grid.pixel(0, row * CellSize - 1) ==
                       (ColorToArgb(BottomLineColor) | 0xFF000000u) &&
                   grid.pixel(1, row * CellSize - 1) != grid.pixel(0, row * CellSize - 1);
        };
        QVERIFY(guide(4));
        Parts().AddTopRow1->trigger();
        QVERIFY(guide(5));
        QVERIFY(!guide(4));
        Parts().AddTopRow1->trigger();
        QCOMPARE(int(FontData().Heights[65]), 6);
        QCOMPARE(int(FontData().Pixels[65][1][5]), 9);
        QCOMPARE(int(FontData().Pixels[65][1][0]), 0);
        QCOMPARE(GridCell(1, 5), IntensityColor(9));
        QVERIFY(guide(6));
        Parts().AddTopRow1->trigger();
        // The bottom line moved down with the glyph's last row.
        QCOMPARE(FontData().MaxHeight, 7);
        QVERIFY(guide(7));
        QVERIFY(!guide(6));
        Parts().RemoveTopRow1->trigger();
        QCOMPARE(int(FontData().Heights[65]), 6);
        QCOMPARE(int(FontData().Pixels[65][1][5]), 9);
        QVERIFY(guide(6));
        Parts().Guides1->setChecked(false);
    }

    // A range copied goes back to its codes, or starts at the current code,
    // after New and Open too.
    void rangesPasteAtTheirCodesOrAtTheCurrentOne()
    {
        PatternFont();
        const auto source = std::make_unique<TAafFont>(FontData());
        TGlyphOverview *o = OpenOverview();
        ClickCell(o, 65);
        ClickCell(o, 67, Qt::ShiftModifier);
        Parts().Copyglyph1->trigger();
        QCOMPARE(Doc().ClipRange().size(), std::size_t(3));

        Parts().New1->trigger();
        QVERIFY(Parts().Pasteglyph1->isEnabled());
        Parts().NumEdit->SetValue(200);
        Parts().Pasteglyph1->trigger();
        for (int i = 0; i < 3; ++i)
            QVERIFY(SameGlyph(Doc().Glyph(200 + i), GlyphOf(*source, uint8_t(65 + i))));
        QVERIFY(GlyphOf(FontData(), 203).Width == 0);
        QCOMPARE(Doc().UndoStack().count(), 1);
        // Near the end: the codes beyond 255 are dropped.
        Parts().NumEdit->SetValue(254);
        Parts().Pasteglyph1->trigger();
        QVERIFY(SameGlyph(Doc().Glyph(255), GlyphOf(*source, 66)));

        // Saved empty, opened again: with the selection the range goes back to its codes.
        Parts().New1->trigger();
        const QString path = editor->Path("empty.aaf");
        QVERIFY(Doc().SaveTo(path));
        Form1->OpenFile(path);
        ClickCell(o, 10);
        ClickCell(o, 12, Qt::ShiftModifier);
        Parts().Pasteglyph1->trigger();
        for (int code = 0; code < 256; ++code)
            QCOMPARE(SameGlyph(Doc().Glyph(code), GlyphOf(*source, uint8_t(code))),
                     code >= 65 && code <= 67);
        // One glyph copied goes into every selected code.
        ClickCell(o, 66);
        Parts().Copyglyph1->trigger();
        ClickCell(o, 100);
        ClickCell(o, 102, Qt::ShiftModifier);
        Parts().Pasteglyph1->trigger();
        for (int code : {100, 101, 102})
            QVERIFY(SameGlyph(Doc().Glyph(code), GlyphOf(*source, 66)));
        Parts().Undo1->trigger();
        QCOMPARE(Doc().Glyph(101).Width, uint8_t(0));
    }

    // The system clipboard carries a range between two documents, as font text.
    void rangesGoThroughTheSystemClipboard()
    {
        PatternFont();
        FillGlyph(68, 0, 0, 0); // an empty glyph in the range comes back empty
        const auto source = std::make_unique<TAafFont>(FontData());
        Doc().SetCurChar(66);
        Doc().SetSelection(Codes(66, 68));
        Parts().Copyglyph1->trigger();
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat(QString::fromLatin1(GlyphMimeType)));
        // The text is a font text any reader of dumps takes.
        auto parsed = std::make_unique<TAafFont>();
        std::string error;
        QVERIFY2(ParseFontText(data->text().toStdString(), *parsed, error), error.c_str());
        QVERIFY(SameGlyph(GlyphOf(*parsed, 67), GlyphOf(*source, 67)));

        // Another document takes the range (what it does with it is the
        // document's own test: rangesGoBetweenDocumentsAsFontText).
        TEditorDocument other;
        other.SetCurChar(128);
        other.PasteGlyph();

        // And back: the other document's copy is pasted here.
        other.SetSelection({});
        other.SetCurChar(129);
        other.CopyGlyph();
        Doc().SetSelection({});
        Doc().SetCurChar(10);
        Parts().Pasteglyph1->trigger();
        QVERIFY(SameGlyph(Doc().Glyph(10), GlyphOf(*source, 67)));

        // Text put there by a text editor.
        QGuiApplication::clipboard()->setText(QStringLiteral("glyph 40 2x1\n93\n"));
        Doc().SetCurChar(41);
        Parts().Pasteglyph1->trigger();
        QCOMPARE(int(FontData().Widths[41]), 2);
        QCOMPARE(int(FontData().Pixels[41][0][0]), 9);
        // Any other text is no glyph: our own clipboard is pasted.
        QGuiApplication::clipboard()->setText(QStringLiteral("hello"));
        Doc().SetCurChar(42);
        Parts().Pasteglyph1->trigger();
        QCOMPARE(int(FontData().Widths[42]), 2);
    }

    // Another program's text on the clipboard is looked at only by its type
    // until the user pastes; then it is read up to a limit, and a text too
    // long or of no glyphs is told.
    void clipboardTextIsReadOnlyWhenPasted_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("repeats"); // of one glyph's text, after a glyph 40 first
        QTest::addColumn<bool>("copied"); // a glyph copied here before
        QTest::addColumn<int>("width");   // glyph 41's width after the paste
        QTest::addColumn<QString>("message");
        const QString tooLong = QStringLiteral(
            "Текст в буфере обмена длиннее 1 МБ: столько символов шрифта не бывает, он не "
            "вставляется.");
        const QString plain = QStringLiteral("text/plain");
        const QString ours = QString::fromLatin1(GlyphMimeType);
        QTest::newRow("plain glyph text") << plain << 0 << false << 2 << QString();
        QTest::newRow("our type") << ours << 0 << false << 2 << QString();
        QTest::newRow("plain, 40 MB") << plain << 2500000 << false << 0 << tooLong;
        QTest::newRow("our type, 40 MB") << ours << 2500000 << false << 0 << tooLong;
        QTest::newRow("plain, 40 MB, a copy made here") << plain << 2500000 << true << 3 << tooLong;
        QTest::newRow("no glyphs")
            << plain << -1 << false << 0 << QStringLiteral("В буфере обмена нет символов шрифта.");
        QTest::newRow("no glyphs, a copy made here") << plain << -1 << true << 3 << QString();
    }

    void clipboardTextIsReadOnlyWhenPasted()
    {
        QFETCH(QString, format);
        QFETCH(int, repeats);
        QFETCH(bool, copied);
        QFETCH(int, width);
        QFETCH(QString, message);
        if (copied) {
            FillGlyph(50, 3, 3, 5);
            Doc().SetCurChar(50);
            Parts().Copyglyph1->trigger();
        }
        QVERIFY(Parts().Pasteglyph1->isEnabled() == copied);
        // A glyph 2 x 1 for code 40, then the same lines over and over (16 bytes each).
        QByteArray payload = repeats < 0 ? QByteArrayLiteral("hello, no glyphs here\n")
                                         : QByteArrayLiteral("glyph 40 2x1\n93\n");
        if (repeats > 0)
            payload += QByteArrayLiteral("# filler line\n\n").repeated(repeats);
        auto *data = new TCountingMimeData(format, payload);
        QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it
        // Offered: "Вставить" is possible, and nothing was fetched or read.
        QVERIFY(Parts().Pasteglyph1->isEnabled());
        QCOMPARE(data->Fetches, 0);
        Doc().SetCurChar(41);
        Parts().Pasteglyph1->trigger();
        QVERIFY(data->Fetches > 0);
        QCOMPARE(int(FontData().Widths[41]), width);
        QCOMPARE(editor->Fake.Messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(Doc().UndoStack().count(), width > 0 ? 1 : 0);
        QGuiApplication::clipboard()->clear();
    }

    // Ё from Е and the diaeresis of ё; what cannot be composed is told.
    void composeBuildsALetterFromItsParts()
    {
        Doc().SetCodePage(QStringLiteral("cp1251"));
        // Е (197) 4 x 6, е (229) 4 x 4 at the bottom, ё (184) the same with two dots above.
        TGlyphClip capital{};
        capital.Width = 4;
        capital.Height = 6;
        for (int y = 0; y < 6; ++y)
            capital.Pixels[0][y] = 9;
        for (int x = 0; x < 4; ++x)
            capital.Pixels[x][0] = capital.Pixels[x][2] = capital.Pixels[x][5] = 9;
        TGlyphClip small{};
        small.Width = 4;
        small.Height = 6;
        for (int x = 0; x < 4; ++x)
            small.Pixels[x][2] = small.Pixels[x][5] = 7;
        small.Pixels[0][3] = small.Pixels[0][4] = 7;
        TGlyphClip withDots = small;
        withDots.Pixels[0][0] = withDots.Pixels[3][0] = 7;
        SetGlyph(FontData(), 197, capital);
        SetGlyph(FontData(), 229, small);
        SetGlyph(FontData(), 184, withDots);
        RecomputeMaxHeight(FontData());
        const auto before = std::make_unique<TAafFont>(FontData());
        auto expected = std::make_unique<TAafFont>(*before);
        const auto results = ComposeLetters(*expected, TEncoding(QStringLiteral("cp1251")), {U'Ё'});
        QCOMPARE(results.front().Outcome, TComposeOutcome::Composed);
        QCOMPARE(results.front().SourceLetter, U'ё');

        Parts().NumEdit->SetValue(168);
        Parts().Compose1->trigger();
        QVERIFY(SameFont(FontData(), *expected));
        QVERIFY(!InkBox(Doc().Glyph(168)).Empty());
        QCOMPARE(Doc().UndoStack().count(), 1);
        // It grew above Е: the letter and the new maximum height are told.
        QCOMPARE(editor->Fake.Messages.size(), results.front().GrewRows > 0 ? 1 : 0);
        Parts().Undo1->trigger();
        QVERIFY(SameFont(FontData(), *before));

        // Ї lacks its base І; A has no parts; Ё is composed with them as one step.
        editor->Fake.Messages.clear();
        Doc().SetSelection(TCodes().set(168).set(175).set('A'));
        Parts().Compose1->trigger();
        QCOMPARE(editor->Fake.Messages.size(), 1);
        const QString message = editor->Fake.Messages.front();
        QVERIFY2(message.contains(QStringLiteral("Ї (175): нет основы І")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("A (65): не составляется из частей")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Ё (168): составлен: Е + U+0308 (знак из ё)")),
                 qPrintable(message));
        QVERIFY(!InkBox(Doc().Glyph(168)).Empty());
        QCOMPARE(Doc().UndoStack().count(), 1);
    }

    // Glyphs from a FON font, moved a row up: one step, as the core's merge does it.
    void importFromAFonFontWithAnOffset()
    {
        Doc().SetCodePage(QStringLiteral("cp1251"));
        PatternFont();
        auto donor = std::make_unique<TAafFont>();
        ClearFont(*donor);
        for (int code : {175, 191, 192})
            SetGlyph(*donor, uint8_t(code), PatternGlyph(4, 6, code));
        SetGlyph(*donor, 65, PatternGlyph(3, 3, 1));
        FillGlyph(193, 0, 0, 0);
        RecomputeMaxHeight(*donor);
        const QString path = editor->Path("donor.fon");
        QVERIFY(SaveFon(path, *donor, 1));
        const auto before = std::make_unique<TAafFont>(FontData());
        Doc().SetCurChar(175);
        Doc().SetSelection(TCodes().set(175).set(191).set(193));

        editor->Fake.Answers.push_back(path);
        QString prefilled;
        QImage beforePicture, afterPicture;
        editor->Fake.DialogAnswers.push_back([&](QDialog &d) {
            auto &dialog = static_cast<TImportDialog &>(d);
            prefilled = dialog.CodesEdit->text();
            if (dialog.Rendered() || dialog.SizeEdit->isEnabled())
                return false;
            dialog.CodesEdit->setText(QStringLiteral("Ї,ї,192-193"));
            dialog.OffsetEdit->setValue(-1);
            beforePicture = dialog.Before();
            afterPicture = dialog.After();
            return dialog.Buttons->button(QDialogButtonBox::Ok)->isEnabled();
        });
        Parts().ImportFont1->trigger();
        QCOMPARE(prefilled, QStringLiteral("ЇїБ"));
        QVERIFY(beforePicture != afterPicture);

        auto read = std::make_unique<TAafFont>();
        QCOMPARE(ReadFontFile(path, *read).Result, TLoadResult::Loaded);
        auto expected = std::make_unique<TAafFont>(*before);
        TCodeSet codes;
        codes.set(175).set(191).set(192).set(193);
        const TMergeReport report = MergeGlyphs(*expected, *read, codes, -1);
        QCOMPARE(report.Copied.size(), std::size_t(3));
        QVERIFY(SameFont(FontData(), *expected));
        QVERIFY(!SameFont(FontData(), *before));
        QCOMPARE(Doc().UndoStack().count(), 1);
        Parts().Undo1->trigger();
        QVERIFY(SameFont(FontData(), *before));
    }

    // An English font holds ¯ at the code of Ї and ¿ at that of ї in cp1251: with
    // every other Ukrainian letter merged in, those two are the language's
    // foreign letters. The overview marks them in their own colour and names
    // them in its status line, the preview lists them among the letters to
    // draw, and the import dialog offers them; a Latin-only font (its upper
    // half empty) has none.
    void foreignLettersAreMarkedAndOffered_data()
    {
        QTest::addColumn<bool>("latinOnly");
        QTest::addColumn<QString>("foreign");
        QTest::newRow("English font with the Cyrillic letters") << false << QStringLiteral("Її");
        QTest::newRow("Latin-only font") << true << QString();
    }
    void foreignLettersAreMarkedAndOffered()
    {
        QFETCH(bool, latinOnly);
        QFETCH(QString, foreign);
        const QString liberation =
            QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
        const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (!QFileInfo::exists(liberation) || !QFileInfo::exists(dejavu))
            QSKIP("Liberation Sans or DejaVu Sans is not installed");
        const TEncoding cp1251(QStringLiteral("cp1251"));
        TFromTtfOptions options;
        options.Size = 16;
        options.Levels = 9;
        TFromTtfSummary summary;
        auto english = std::make_unique<TAafFont>(), cyrillic = std::make_unique<TAafFont>();
        QCOMPARE(MakeFontFromOutline(liberation, TEncoding(QStringLiteral("cp1252")), options,
                                     *english, summary),
                 TFromTtfResult::Made);
        QCOMPARE(MakeFontFromOutline(liberation, cp1251, options, *cyrillic, summary),
                 TFromTtfResult::Made);
        std::vector<char32_t> letters;
        QVERIFY(LanguageLetters(QStringLiteral("uk"), letters));
        TCodeSet merged;
        for (const char32_t ch : letters) {
            uint8_t code = 0;
            if (!latinOnly && ch != U'Ї' && ch != U'ї' && cp1251.Encode(ch, code))
                merged.set(code);
        }
        if (latinOnly)
            for (int code = 128; code < 256; ++code)
                SetGlyph(*english, uint8_t(code), TGlyphClip{});
        MergeGlyphs(*english, *cyrillic, merged);
        FontData() = *english;
        Doc().SetCodePage(QStringLiteral("cp1251"));
        Doc().SetLanguage(QStringLiteral("uk"));

        TGlyphOverview *o = OpenOverview();
        const QImage &p = o->Picture();
        for (const uint8_t code : {uint8_t(175), uint8_t(191), uint8_t(198)}) {
            const bool isForeign = foreign.contains(QChar(cp1251.Decode(code)));
            QCOMPARE(o->Foreign(code), isForeign);
            QCOMPARE(o->Lacking(code), latinOnly);
            // Beside the glyph (over an empty one), the ground of its area.
            QCOMPARE(p.pixel(o->GlyphOrigin(code) + (latinOnly ? QPoint(0, -1) : QPoint(-1, 0))),
                     latinOnly   ? TGlyphOverview::LackingColor
                     : isForeign ? ForeignLetterColor
                                 : TGlyphOverview::GlyphGround);
        }
        QCOMPARE(o->StatusLabel->text().contains(QStringLiteral("Ї (похоже на ¯)")), !latinOnly);
        QCOMPARE(o->StatusLabel->text().contains(QStringLiteral("ї (похоже на ¿)")), !latinOnly);
        QCOMPARE(o->StatusLabel->text().contains(QStringLiteral("чужими")), !latinOnly);

        // The preview's language line lists them with the letters to draw.
        Parts().TextPreview1->trigger();
        QString listed;
        for (int i = 0; i < Parts().Preview->LetterList->count(); ++i)
            listed += Parts().Preview->LetterList->item(i)->text();
        QCOMPARE(listed.contains(QStringLiteral("Ї")), true);
        QVERIFY2(listed.contains(QStringLiteral("Ї")) && listed.contains(QStringLiteral("ї")),
                 qPrintable(listed));
        QCOMPARE(listed.contains(QStringLiteral("Ж")), latinOnly);
        // The foreign ones in the colour the overview marks them with.
        for (int i = 0; i < Parts().Preview->LetterList->count(); ++i) {
            const QListWidgetItem *item = Parts().Preview->LetterList->item(i);
            const bool isForeign = foreign.contains(item->text());
            QCOMPARE(item->foreground().color().rgb() == ForeignLetterColor, isForeign);
        }

        // The import dialog offers the letters the language lacks: the foreign ones too.
        TImportDialog dialog(Doc(), Form1);
        QString error;
        QVERIFY2(dialog.Load(dejavu, error), qPrintable(error));
        TCodeSet offered;
        QVERIFY2(dialog.ChosenCodes(offered, error), qPrintable(error));
        QCOMPARE(offered[175], true);
        QCOMPARE(offered[191], true);
        QCOMPARE(offered[198], latinOnly); // Ж
    }

    // Glyphs rendered from a TrueType font at the size whose capital matches,
    // on the font's baseline, then moved by the offset given.
    void importFromATrueTypeFontWithAnOffset()
    {
        const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (!QFileInfo::exists(dejavu))
            QSKIP("DejaVu Sans is not installed");
        Doc().SetCodePage(QStringLiteral("cp1251"));
        Doc().SetLanguage(QStringLiteral("uk"));
        // H: 5 x 10, ink on rows 1..7, two rows below the baseline.
        TGlyphClip h{};
        h.Width = 5;
        h.Height = 10;
        for (int y = 1; y <= 7; ++y)
            h.Pixels[0][y] = h.Pixels[4][y] = 9;
        for (int x = 0; x < 5; ++x)
            h.Pixels[x][4] = 9;
        SetGlyph(FontData(), 'H', h);
        RecomputeMaxHeight(FontData());
        const auto before = std::make_unique<TAafFont>(FontData());

        editor->Fake.Answers.push_back(dejavu);
        int size = 0, dy = 0;
        QString prefilled;
        editor->Fake.DialogAnswers.push_back([&](QDialog &d) {
            auto &dialog = static_cast<TImportDialog &>(d);
            prefilled = dialog.CodesEdit->text();
            size = dialog.SizeEdit->value();
            dy = dialog.OffsetEdit->value();
            dialog.CodesEdit->setText(QStringLiteral("ҐґЄєІіЇї"));
            dialog.OffsetEdit->setValue(dy + 1);
            return true;
        });
        Parts().ImportFont1->trigger();
        // Prefilled with the letters of the language the font lacks.
        QVERIFY2(prefilled.contains(QStringLiteral("Ґ")) && prefilled.contains(QStringLiteral("ї")),
                 qPrintable(prefilled));
        QVERIFY(!prefilled.contains(QLatin1Char('H')));
        // The size gives an H as high as this font's (7 rows), on its baseline,
        // in the font's look: one bit, in the one level its glyphs use.
        TFromTtfOptions options;
        options.Size = size;
        options.Levels = 9;
        options.Mono = true;
        options.Codes.reset().set('H');
        auto rendered = std::make_unique<TAafFont>();
        TFromTtfSummary summary;
        QCOMPARE(MakeFontFromOutline(dejavu, TEncoding(QStringLiteral("cp1251")), options,
                                     *rendered, summary),
                 TFromTtfResult::Made);
        QVERIFY(std::abs(InkBox(GlyphOf(*rendered, 'H')).Height() - 7) <= 1);
        QCOMPARE(dy, RowsBelowInk(GlyphOf(*rendered, 'H')) - 2);

        TCodeSet codes;
        for (const char32_t ch : std::u32string(U"ҐґЄєІіЇї")) {
            uint8_t code = 0;
            QVERIFY(TEncoding(QStringLiteral("cp1251")).Encode(ch, code));
            codes.set(code);
        }
        options.Codes = codes;
        QCOMPARE(MakeFontFromOutline(dejavu, TEncoding(QStringLiteral("cp1251")), options,
                                     *rendered, summary),
                 TFromTtfResult::Made);
        auto expected = std::make_unique<TAafFont>(*before);
        QCOMPARE(MergeGlyphs(*expected, *rendered, codes, dy + 1).Copied.size(), std::size_t(8));
        QVERIFY(SameFont(FontData(), *expected));
        QCOMPARE(Doc().UndoStack().count(), 1);
        QVERIFY(editor->Fake.Messages.isEmpty());
        // The overview no longer marks them as lacking.
        TGlyphOverview *o = OpenOverview();
        QVERIFY(!o->Lacking(0xAF)); // Ї
    }

#ifdef Q_OS_UNIX
    // A donor that is no regular file (a pipe would keep the dialog waiting
    // for ever) is refused as Open refuses it.
    void importRefusesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe") << QStringLiteral("fifo");
        QTest::newRow("a link to a pipe") << QStringLiteral("link");
        QTest::newRow("a device") << QStringLiteral("device");
    }

    void importRefusesWhatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        const QString fifo = editor->Path("donor.aaf");
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QString path = fifo;
        if (kind == QLatin1String("link")) {
            path = editor->Path("link.aaf");
            QVERIFY(QFile::link(fifo, path));
        } else if (kind == QLatin1String("device")) {
            path = QStringLiteral("/dev/zero");
        }
        editor->Fake.Answers.push_back(path);
        Parts().ImportFont1->trigger();
        QCOMPARE(editor->Fake.Messages,
                 QStringList{QFileInfo(path).fileName() +
                             QStringLiteral(" — не обычный файл (канал или устройство): шрифт "
                                            "берётся только из обычного файла.")});
        QCOMPARE(Doc().UndoStack().count(), 0);
        QVERIFY(editor->Fake.DialogAnswers.empty());
    }
#endif

    void importRefusesWhatIsNoFont()
    {
        const QString path = editor->Path("notes.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no font at all\n");
        file.close();
        editor->Fake.Answers.push_back(path);
        Parts().ImportFont1->trigger();
        QCOMPARE(editor->Fake.Messages.size(), 1);
        QVERIFY2(editor->Fake.Messages.front().contains(QStringLiteral("notes.txt")),
                 qPrintable(editor->Fake.Messages.front()));
        QCOMPARE(Doc().UndoStack().count(), 0);
        // A code the code page lacks keeps OK disabled.
        auto donor = std::make_unique<TAafFont>();
        ClearFont(*donor);
        SetGlyph(*donor, 65, PatternGlyph(3, 3, 1));
        QVERIFY(SaveFont(editor->Path("d.aaf"), *donor));
        TImportDialog dialog(Doc(), Form1);
        QString error;
        QVERIFY(dialog.Load(editor->Path("d.aaf"), error));
        dialog.CodesEdit->setText(QStringLiteral("65,Ω"));
        QVERIFY(!dialog.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(dialog.InfoLabel->text().contains(QStringLiteral("Ω")));
        dialog.CodesEdit->setText(QStringLiteral("65"));
        QVERIFY(dialog.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
    }

    // The status line: the size of a selection of two or more codes, and the
    // letters of the language that have no glyph, apart so that they wrap.
    void theStatusLineCountsTheSelection_data()
    {
        QTest::addColumn<TCodes>("selection");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("status"); // empty: the line is hidden
        QTest::newRow("nothing") << TCodes() << QString() << QString();
        QTest::newRow("one code") << TCodes().set(65) << QString() << QString();
        QTest::newRow("two codes")
            << TCodes().set(65).set(200) << QString() << QStringLiteral("выбрано символов: 2");
        QTest::newRow("a range") << Codes(0, 255) << QString()
                                 << QStringLiteral("выбрано символов: 256");
        QTest::newRow("one code, letters lacking")
            << TCodes().set(65) << QStringLiteral("uk")
            << QStringLiteral("буквы языка без глифов: ґ Ґ є Є і І ї Ї");
        QTest::newRow("three codes, letters lacking")
            << Codes(192, 194) << QStringLiteral("uk")
            << QStringLiteral("выбрано символов: 3; буквы языка без глифов: ґ Ґ є Є і І ї Ї");
    }

    void theStatusLineCountsTheSelection()
    {
        QFETCH(TCodes, selection);
        QFETCH(QString, language);
        QFETCH(QString, status);
        Doc().SetCodePage(QStringLiteral("cp1251"));
        // Every Russian letter drawn, none of the Ukrainian ones.
        for (int code = 192; code < 256; ++code)
            FillGlyph(code, 3, 4, 5);
        for (int code : {168, 184})
            FillGlyph(code, 3, 4, 5);
        Doc().SetLanguage(language);
        TGlyphOverview *o = OpenOverview();
        Doc().SetSelection(selection);
        QCOMPARE(o->StatusLabel->text(), status);
        QCOMPARE(o->StatusLabel->isVisible(), !status.isEmpty());
        QVERIFY(o->StatusLabel->wordWrap());
    }

    // The overview opens wide enough for all sixteen columns at the scale
    // chosen, or as wide as the screen allows.
    void theOverviewOpensShowingEveryColumn_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("width"); // of glyph 65
        QTest::newRow("1x, narrow glyphs") << 1 << 3;
        QTest::newRow("2x, narrow glyphs") << 2 << 3;
        QTest::newRow("2x, 20 wide") << 2 << 20;
        QTest::newRow("4x, 32 wide: wider than the screen") << 4 << 32;
    }

    void theOverviewOpensShowingEveryColumn()
    {
        QFETCH(int, scale);
        QFETCH(int, width);
        FillGlyph(65, width, 10, 7);
        QSettings().setValue(QStringLiteral("overview/scale"), scale);
        TGlyphOverview *o = OpenOverview();
        QVERIFY(QTest::qWaitForWindowExposed(o));
        QCOMPARE(o->Scale(), scale);
        const int canvas = o->Canvas->width();
        QCOMPARE(canvas, 16 * o->CellRect(0).width());
        const QRect room = o->screen()->availableGeometry();
        const QSize decoration = o->frameGeometry().size() - o->geometry().size();
        const int widest = room.width() - decoration.width();
        QVERIFY2(o->width() <= widest, qPrintable(QString::number(o->width())));
        // Every column shows, or the window takes the whole width of the screen.
        QVERIFY2(o->Scroll->viewport()->width() >= canvas || o->width() == widest,
                 qPrintable(QStringLiteral("%1 of %2 in %3")
                                .arg(o->Scroll->viewport()->width())
                                .arg(canvas)
                                .arg(widest)));
        QVERIFY(o->height() <= room.height() - decoration.height());
        // A scale chosen later widens it too.
        if (scale < 4) {
            o->ScaleEdit->setValue(scale + 1);
            const int larger = o->Canvas->width();
            QVERIFY(o->Scroll->viewport()->width() >= larger || o->width() == widest);
        }
    }

    // The import dialog's field comes selected: the codes typed replace it.
    void importTypingReplacesTheCodesOffered()
    {
        Doc().SetCodePage(QStringLiteral("cp1251"));
        Doc().SetLanguage(QString()); // the current code is offered
        auto donor = std::make_unique<TAafFont>();
        ClearFont(*donor);
        for (int code = 0; code < 256; ++code)
            SetGlyph(*donor, uint8_t(code), PatternGlyph(4, 6, code));
        RecomputeMaxHeight(*donor);
        QVERIFY(SaveFont(editor->Path("d.aaf"), *donor));
        Doc().SetCurChar('A');
        TImportDialog dialog(Doc(), Form1);
        QString error;
        QVERIFY(dialog.Load(editor->Path("d.aaf"), error));
        QCOMPARE(dialog.CodesEdit->text(), QStringLiteral("A"));
        QCOMPARE(dialog.CodesEdit->selectedText(), QStringLiteral("A"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(QApplication::focusWidget(), dialog.CodesEdit);
        // Typed key by key (the letters are no keys of Qt Test's ASCII table).
        for (const QChar letter : QStringLiteral("ҐґЄєІіЇї"))
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                QString(letter), Qt::NoModifier);
        QCOMPARE(dialog.CodesEdit->text(), QStringLiteral("ҐґЄєІіЇї"));
        QVERIFY(dialog.InfoLabel->text().contains(QStringLiteral("Будет взято символов: 8.")));
    }

    // The strips before and after stand each glyph on the strip's bottom
    // line, two pixels a cell, in slots of the wider of the two glyphs.
    void importStripsStandTheGlyphsOnTheirBottomLine()
    {
        Doc().SetCodePage(QStringLiteral("cp1251"));
        // Before: A 2 x 3 full of 9, B 3 x 5 with ink on its last row only.
        FillGlyph('A', 2, 3, 9);
        FillGlyph('B', 3, 5, 0);
        for (int x = 0; x < 3; ++x)
            FontData().Pixels[66][x][4] = 9;
        // After: A 2 x 4 with ink on its top row only, B 1 x 2 full of 9.
        auto donor = std::make_unique<TAafFont>();
        ClearFont(*donor);
        TGlyphClip a{};
        a.Width = 2;
        a.Height = 4;
        a.Pixels[0][0] = a.Pixels[1][0] = 9;
        SetGlyph(*donor, 'A', a);
        TGlyphClip b{};
        b.Width = 1;
        b.Height = 2;
        b.Pixels[0][0] = b.Pixels[0][1] = 9;
        SetGlyph(*donor, 'B', b);
        RecomputeMaxHeight(*donor);
        QVERIFY(SaveFont(editor->Path("d.aaf"), *donor));
        TImportDialog dialog(Doc(), Form1);
        QString error;
        QVERIFY(dialog.Load(editor->Path("d.aaf"), error));
        dialog.CodesEdit->setText(QStringLiteral("A,B"));
        // Five rows (the tallest glyph) between a row above and one below:
        // a glyph h high starts (5 + 1 - h) * 2 pixels down. A's slot starts
        // at x 4, B's at 4 + (2 + 2) * 2.
        const auto inkRows = [](const QImage &image, int left, int width) {
            QList<int> rows;
            for (int y = 0; y < image.height(); ++y)
                for (int x = left; x < left + width; ++x)
                    if ((image.pixel(x, y) & 0xFFFFFF) != 0) {
                        rows << y;
                        break;
                    }
            return rows;
        };
        QCOMPARE(dialog.Before().height(), (5 + 2) * 2);
        QCOMPARE(dialog.After().height(), (5 + 2) * 2);
        QCOMPARE(inkRows(dialog.Before(), 4, 4), (QList<int>{6, 7, 8, 9, 10, 11}));
        QCOMPARE(inkRows(dialog.Before(), 12, 6), (QList<int>{10, 11}));
        QCOMPARE(inkRows(dialog.After(), 4, 4), (QList<int>{4, 5}));
        QCOMPARE(inkRows(dialog.After(), 12, 6), (QList<int>{8, 9, 10, 11}));
        // Nothing beside the slots.
        QCOMPARE(inkRows(dialog.Before(), 0, 4), QList<int>{});
        QCOMPARE(inkRows(dialog.After(), 18, dialog.After().width() - 18), QList<int>{});
    }

    // Sixty-six letters wrap into lines that the dialog shows whole: the last
    // letter's ink is in the picture, and the picture fits the dialog's width.
    void importStripsWrapInsideTheDialog()
    {
        Doc().SetCodePage(QStringLiteral("cp1251"));
        auto donor = std::make_unique<TAafFont>();
        ClearFont(*donor);
        for (int code = 0; code < 256; ++code)
            SetGlyph(*donor, uint8_t(code), PatternGlyph(9, 10, code));
        RecomputeMaxHeight(*donor);
        QVERIFY(SaveFont(editor->Path("d.aaf"), *donor));
        TImportDialog dialog(Doc(), Form1);
        QString error;
        QVERIFY(dialog.Load(editor->Path("d.aaf"), error));
        dialog.CodesEdit->setText(QStringLiteral("168,184,192-255"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage &after = dialog.After();
        // Slots of 11 cells, 2 pixels each: 21 to a line of at most 480 pixels.
        QVERIFY2(after.width() <= 480, qPrintable(QString::number(after.width())));
        QCOMPARE(after.height(), 4 * (10 + 2) * 2);
        // The last letter, я, is the 3rd slot of the 4th line.
        const int left = 4 + 2 * 22, top = 3 * 24 + 2;
        bool ink = false;
        for (int x = left; x < left + 18; ++x)
            for (int y = top; y < top + 20; ++y)
                ink = ink || (after.pixel(x, y) & 0xFFFFFF) != 0;
        QVERIFY(ink);
        // The strip is not cut on the right.
        QVERIFY(dialog.AfterScroll->viewport()->width() >= after.width());
        QVERIFY(dialog.AfterLabel->width() >= after.width());
    }
};

QTEST_MAIN(TestOverview)
#include "test_overview.moc"
