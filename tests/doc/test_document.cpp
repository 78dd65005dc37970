#include "document/EditorDocument.h"
#include "../IsolatedSettings.h"

#include "font/model/AafFile.h"
#include "font/glyphs/Compose.h"
#include "document/Clipboard.h"
#include "document/ForeignGlyphs.h"
#include "document/RecentFiles.h"
#include "font/text/Encoding.h"
#include "font/model/FontText.h"
#include "font/glyphs/GlyphTools.h"

#include <cstring>
#include <memory>
#include <map>
#include <random>
#include <string_view>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

// Lets the enums travel in a QVariant, which is how QSignalSpy keeps the arguments of a signal.
Q_DECLARE_METATYPE(TDocumentChange)
Q_DECLARE_METATYPE(TDrawTool)

namespace {

// Fills the whole 32 x 32 block with the value, not just the width x height rectangle. Tests that
// compare whole blocks rely on this: cells outside the glyph have a known value as well.
TGlyph MakeGlyph(int width, int height, uint8_t value)
{
    TGlyph glyph{};
    glyph.Width = uint8_t(width);
    glyph.Height = uint8_t(height);
    std::memset(glyph.Pixels, value, sizeof glyph.Pixels);
    return glyph;
}

// A copy of the document's font, for comparing byte by byte.
std::unique_ptr<TAafFont> Snapshot(const TEditorDocument &doc)
{
    return std::make_unique<TAafFont>(doc.FontData());
}

// Stricter than comparing glyphs: derived fields such as the maximum height and the pixels outside
// the rectangles must match too.
bool Same(const TAafFont &a, const TAafFont &b)
{
    return std::memcmp(&a, &b, sizeof(TAafFont)) == 0;
}

// A clipboard of the test's own, in use while it lives: what was put there
// last, or what a test offers.
class TFakeClipboard : public TClipboardPort
{
public:
    // Registers the object itself, and the destructor withdraws it, so no pointer to a dead object
    // stays behind. Two of these at the same time would not work: the first to go would unregister
    // the other.
    TFakeClipboard() { SetClipboardPort(this); }
    ~TFakeClipboard() override { SetClipboardPort(nullptr); }
    std::unique_ptr<QMimeData> Data;
    const QMimeData *MimeData() const override { return Data.get(); }
    bool SetMimeData(QMimeData *data) override
    {
        // Takes ownership and deletes the earlier data, so a pointer got from MimeData() is good
        // only until the next copy or offer.
        Data.reset(data);
        return true;
    }
    void OfferText(const QString &text)
    {
        Data = std::make_unique<QMimeData>();
        Data->setText(text);
    }
};

// A glyph whose pixels tell their place: column x, row y holds (x + 2y) % 10.
TGlyph Pattern(int width, int height)
{
    TGlyph glyph{};
    glyph.Width = uint8_t(width);
    glyph.Height = uint8_t(height);
    // Neighbours differ by 1 across and by 2 down, modulo 10, so a flip or a shift shows up in a
    // comparison. Cells outside the rectangle stay 0.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            glyph.Pixels[x][y] = uint8_t((x + 2 * y) % 10);
    return glyph;
}

// A glyph drawn as text: rows separated by spaces, a digit per cell, '.' for 0.
TGlyph Drawn(const QString &rows)
{
    const QStringList lines = rows.split(QLatin1Char(' '));
    TGlyph glyph{};
    // The first row sets the width, so the rows must be equally long, and neither side may exceed
    // the 32 cells of the block.
    glyph.Width = uint8_t(lines.front().size());
    glyph.Height = uint8_t(lines.size());
    for (int y = 0; y < lines.size(); ++y)
        for (int x = 0; x < lines[y].size(); ++x)
            glyph.Pixels[x][y] =
                lines[y][x] == QLatin1Char('.') ? 0 : uint8_t(lines[y][x].digitValue());
    return glyph;
}

// The glyph's rectangle as Drawn writes it.
QString Drawing(const TGlyph &glyph)
{
    QStringList lines;
    for (int y = 0; y < glyph.Height; ++y) {
        QString line;
        // Works for intensities 0 to 9, one character each: 10 would come out as a colon, the
        // character after '9', and break the match with Drawn.
        for (int x = 0; x < glyph.Width; ++x)
            line += glyph.Pixels[x][y] ? QChar(QLatin1Char(char('0' + glyph.Pixels[x][y])))
                                       : QLatin1Char('.');
        lines << line;
    }
    return lines.join(QLatin1Char(' '));
}

} // namespace

class TestDocument : public QObject
{
    Q_OBJECT
    std::unique_ptr<TEditorDocument> doc;

private Q_SLOTS:
    // Must come before the first document is made, because a document reads its code page and
    // language from the settings.
    void initTestCase() { IsolateSettings(); }
    void init()
    {
        doc = std::make_unique<TEditorDocument>();
        // Fixes the current glyph, so tests that name no code work on 65.
        doc->SetCurChar(65);
    }
    void cleanup() { doc.reset(); }

    void aStrokeIsOneStepHoweverManyCellsItPaints()
    {
        const auto before = Snapshot(*doc);
        doc->BeginStroke();
        // The 32 cells of the diagonal from bottom left to top right. PaintCell answers whether
        // the cell changed, which is why the repeated paint below gives false.
        for (int i = 0; i < 32; ++i)
            QVERIFY(doc->PaintCell(i, 31 - i, 7));
        QVERIFY(!doc->PaintCell(0, 31, 7)); // already 7
        QVERIFY(!doc->PaintCell(32, 0, 7)); // outside the block
        QVERIFY(!doc->PaintCell(0, -1, 7));
        QVERIFY(doc->IsModified()); // before the stroke ends
        // While the stroke runs, the font is already changed and counts as modified, but the step
        // reaches the stack only in EndStroke().
        QCOMPARE(doc->UndoStack().count(), 0);
        doc->EndStroke();
        QCOMPARE(doc->UndoStack().count(), 1);
        const auto after = Snapshot(*doc);
        doc->Undo();
        QVERIFY(Same(*before, doc->FontData()));
        QVERIFY(!doc->IsModified());
        doc->Redo();
        QVERIFY(Same(*after, doc->FontData()));

        // A stroke that paints nothing new is no step.
        doc->BeginStroke();
        doc->PaintCell(0, 31, 7);
        doc->EndStroke();
        QCOMPARE(doc->UndoStack().count(), 1);
    }

    void aStrokeSplitsWhereSomethingElseHappens_data()
    {
        QTest::addColumn<int>("between"); // 0 code change, 1 undo, 2 another step
        QTest::newRow("code change") << 0;
        QTest::newRow("undo") << 1;
        QTest::newRow("size step") << 2;
    }

    void aStrokeSplitsWhereSomethingElseHappens()
    {
        QFETCH(int, between);
        // Gives the history a first step below the stroke. It also makes 66 current, so 65 has to
        // be chosen again.
        doc->ReplaceGlyph(66, MakeGlyph(4, 4, 1), QStringLiteral("x"));
        doc->SetCurChar(65);
        const auto start = Snapshot(*doc);
        doc->BeginStroke();
        doc->PaintCell(1, 1, 9);
        if (between == 0)
            doc->SetCurChar(66);
        else if (between == 1)
            doc->Undo(); // takes back the first part of the stroke
        else
            doc->SetGlyphSize(65, 3, 3);
        // Painted after the interruption: it must open a second part of the stroke, on whichever
        // glyph is current by now.
        doc->PaintCell(2, 2, 8);
        doc->EndStroke();
        const auto end = Snapshot(*doc);
        while (doc->CanUndo())
            doc->Undo();
        // Everything is undone, the first replacement included, so one redo must give exactly the
        // state before the stroke.
        QCOMPARE(doc->FontData().Widths[66], uint8_t(0));
        doc->Redo();
        QVERIFY(Same(*start, doc->FontData()));
        // After the undo in the middle, the cell painted next replaced the part taken back. That
        // part cannot be redone, so cell (1, 1) ends as 0 in that row and as 9 in the others.
        while (doc->CanRedo())
            doc->Redo();
        QVERIFY(Same(*end, doc->FontData()));
        // PaintCell works on the current glyph, so after the code change the second cell lands on
        // 66.
        const int painted = between == 0 ? 66 : 65;
        QCOMPARE(doc->FontData().Pixels[painted][2][2], uint8_t(8));
        QCOMPARE(doc->FontData().Pixels[65][1][1], uint8_t(between == 1 ? 0 : 9));
    }

    void sizeStepsOnOneGlyphMerge()
    {
        // Three calls, 0 x 0 to 1 x 0 to 2 x 0 to 2 x 5, make one step that goes straight back to
        // 0 x 0.
        doc->SetGlyphSize(65, 1, 0);
        doc->SetGlyphSize(65, 2, 0);
        doc->SetGlyphSize(65, 2, 5);
        QCOMPARE(doc->UndoStack().count(), 1);
        doc->SetGlyphSize(66, 1, 0); // another glyph: a step of its own
        QCOMPARE(doc->UndoStack().count(), 2);
        doc->SetGlyphSize(66, 0, 0); // back where it began: no step at all
        QCOMPARE(doc->UndoStack().count(), 1);
        QVERIFY(!doc->SetGlyphSize(65, 2, 5)); // no change, no step
        doc->BeginStroke();
        doc->PaintCell(0, 0, 9);
        doc->EndStroke();
        doc->SetGlyphSize(65, 3, 5); // after another step: no merge across it
        QCOMPARE(doc->UndoStack().count(), 3);
        // Takes back 3 x 5 alone. The two undos after it remove the stroke and then the merged
        // size step.
        doc->Undo();
        QCOMPARE(doc->FontData().Widths[65], uint8_t(2));
        doc->Undo();
        doc->Undo();
        QCOMPARE(doc->FontData().Widths[65], uint8_t(0));
        QCOMPARE(doc->FontData().Heights[65], uint8_t(0));
    }

    void observersLearnWhatChanged()
    {
        qRegisterMetaType<TDocumentChange>();
        // The spies come first, so they see everything from the first edit on.
        QSignalSpy changed(doc.get(), &TEditorDocument::Changed);
        QSignalSpy code(doc.get(), &TEditorDocument::CurCharChanged);
        QSignalSpy modified(doc.get(), &TEditorDocument::ModifiedChanged);
        doc->ReplaceGlyph(70, MakeGlyph(2, 2, 3), QStringLiteral("tool"));
        doc->SetSpacing({1, 2, 3});
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed[0][0].value<TDocumentChange>(), TDocumentChange::Glyph);
        QCOMPARE(changed[0][1].toInt(), 70);
        QCOMPARE(changed[1][0].value<TDocumentChange>(), TDocumentChange::Spacing);
        QCOMPARE(code.count(), 1); // redo of the replacement shows its glyph
        QCOMPARE(doc->CurChar(), uint8_t(70));
        doc->SetCurChar(10);
        doc->Undo();
        doc->Undo();
        // Undoing the spacing leaves code 10 in place; undoing the replacement goes to the glyph
        // it changes. The user sees what an undo did even after moving elsewhere.
        QCOMPARE(doc->CurChar(), uint8_t(70));
        QCOMPARE(changed.last()[1].toInt(), 70);
        // Nothing is left to undo, so the undo text is empty, while the redo text names the
        // replacement, which is next in line.
        QCOMPARE(doc->UndoStack().undoText(), QString());
        QCOMPARE(doc->UndoStack().redoText(), QStringLiteral("tool"));
        // Modified: on with the first step, off when all are undone.
        QCOMPARE(modified.count(), 2);
        QCOMPARE(modified[0][0].toBool(), true);
        QCOMPARE(modified[1][0].toBool(), false);
        doc->NewFont();
        QCOMPARE(changed.last()[0].value<TDocumentChange>(), TDocumentChange::Font);
    }

    void operationsOnTheTargetsAreOneStep_data()
    {
        QTest::addColumn<int>("operation"); // 0 a tool, 1 a row at the top, 2 paste over
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QList<int>>("changed");
        QTest::newRow("tool, current code") << 0 << QList<int>{} << QList<int>{65};
        QTest::newRow("tool, selection") << 0 << QList<int>{65, 70, 200} << QList<int>{65, 70, 200};
        QTest::newRow("row at the top, selection") << 1 << QList<int>{66, 67} << QList<int>{66, 67};
        // Paste over lays the clipboard over the current glyph alone.
        QTest::newRow("paste over, selection") << 2 << QList<int>{65, 66} << QList<int>{65};
    }

    void operationsOnTheTargetsAreOneStep()
    {
        QFETCH(int, operation);
        QFETCH(QList<int>, selected);
        QFETCH(QList<int>, changed);
        TFakeClipboard clipboard;
        // Five equal glyphs, three of which a row may select. Those a row leaves out must stay as
        // they are.
        for (int code : {65, 66, 67, 70, 200})
            QVERIFY(doc->ReplaceGlyph(code, Pattern(5, 6), QStringLiteral("set-up")));
        doc->SetCurChar(99);
        doc->CopyGlyph(); // an empty glyph 99: paste over grows nothing, keeps the glyph
        QVERIFY(doc->ReplaceGlyph(99, MakeGlyph(7, 2, 9), QStringLiteral("set-up")));
        doc->SetCurChar(99);
        // This second copy is the one that paste over uses: 7 x 2 cells of intensity 9. It
        // replaces the empty copy taken above.
        doc->CopyGlyph();
        // The current code is the first one selected, or 65 without a selection. Paste over works
        // on it alone, the other operations on the whole selection.
        doc->SetCurChar(uint8_t(selected.isEmpty() ? 65 : selected.first()));
        TCodes codes;
        for (int code : selected)
            codes.set(std::size_t(code));
        doc->SetSelection(codes);
        const auto before = Snapshot(*doc);
        // Counted after the set-up, which made steps of its own.
        const int steps = doc->UndoStack().count();

        bool done = false;
        if (operation == 0)
            done = doc->ApplyToTargets(
                [](const TGlyph &g) { return ApplyGlyphTool(g, TGlyphTool::FlipHorizontal); },
                QStringLiteral("flip"));
        else if (operation == 1)
            done = doc->ApplyToTargets([](const TGlyph &g) { return GrowTop(g, 1); },
                                       QStringLiteral("row"));
        else
            done = doc->PasteOverGlyph(QStringLiteral("over"));
        QVERIFY(done);
        QCOMPARE(doc->UndoStack().count(), steps + 1);
        // All 256 glyphs are checked. The expected ones come from applying the plain glyph
        // functions to the snapshot, the others must equal the old ones, so a change to a glyph
        // that was no target is found.
        for (int code = 0; code < 256; ++code) {
            const TGlyph old = GlyphOf(*before, uint8_t(code));
            TGlyph expected = old;
            if (changed.contains(code))
                expected = operation == 0   ? ApplyGlyphTool(old, TGlyphTool::FlipHorizontal)
                           : operation == 1 ? GrowTop(old, 1)
                                            : PasteOver(old, MakeGlyph(7, 2, 9));
            QVERIFY2(SameGlyph(doc->Glyph(code), expected), qPrintable(QString::number(code)));
        }
        doc->Undo();
        QVERIFY(Same(*before, doc->FontData()));
    }

    void takingGlyphsFromAFontIsOneStep_data()
    {
        QTest::addColumn<QList<int>>("changed"); // the codes where the other font differs
        QTest::newRow("several, from the first code to the last") << QList<int>{0, 66, 255};
        QTest::newRow("several in the middle") << QList<int>{66, 67, 200};
        QTest::newRow("one") << QList<int>{200};
        QTest::newRow("none") << QList<int>{};
    }

    void takingGlyphsFromAFontIsOneStep()
    {
        QFETCH(QList<int>, changed);
        for (int code : {0, 66, 67, 68, 200, 255})
            QVERIFY(doc->ReplaceGlyph(code, Pattern(5, 6), QStringLiteral("set-up")));
        QVERIFY(doc->SetSpacing({1, 4, 2}));
        doc->SetCurChar(99);
        const auto before = Snapshot(*doc);
        const int steps = doc->UndoStack().count();

        // What a core function made of a copy: glyphs grown, emptied, drawn
        // anew, and spacing values of its own, which are not taken.
        auto font = Snapshot(*doc);
        for (int code : changed)
            SetGlyph(*font, uint8_t(code),
                     code == 66    ? TGlyph{}
                     : code == 255 ? MakeGlyph(32, 32, 9)
                                   : Pattern(code % 7 + 1, 3));
        font->HGap = 7;
        font->SpaceWidth = 8;
        font->VGap = 9;
        RecomputeMaxHeight(*font);

        QCOMPARE(doc->TakeGlyphs(*font, QStringLiteral("take")), !changed.isEmpty());
        auto expected = std::make_unique<TAafFont>(*font);
        expected->HGap = 1;
        expected->SpaceWidth = 4;
        expected->VGap = 2;
        QVERIFY(Same(*expected, doc->FontData()));
        if (changed.isEmpty()) {
            QCOMPARE(doc->UndoStack().count(), steps);
            QCOMPARE(doc->CurChar(), uint8_t(99));
            return;
        }
        QCOMPARE(doc->UndoStack().count(), steps + 1);
        QCOMPARE(doc->UndoStack().text(steps), QStringLiteral("take"));

        // Undo and redo move to the first code taken.
        doc->Undo();
        QVERIFY(Same(*before, doc->FontData()));
        QCOMPARE(doc->CurChar(), uint8_t(changed.first()));
        doc->SetCurChar(99);
        doc->Redo();
        QVERIFY(Same(*expected, doc->FontData()));
        QCOMPARE(doc->CurChar(), uint8_t(changed.first()));
    }

    void pasteOverWantsACopy()
    {
        QVERIFY(!doc->HasClip());
        QVERIFY(!doc->PasteOverGlyph(QStringLiteral("over")));
        QCOMPARE(doc->UndoStack().count(), 0);
    }

    void composingTheTargetsIsOneStep()
    {
        // E and a diaeresis drawn as glyphs of their own: Ë composes from them.
        const TEncoding encoding(QStringLiteral("cp1252"));
        QVERIFY(encoding.IsValid());
        // The codes come from the encoding, so the test holds no numbers of its own for the code
        // page.
        uint8_t e = 0, yo = 0, diaeresis = 0;
        QVERIFY(encoding.Encode(U'E', e));
        QVERIFY(encoding.Encode(U'\u00CB', yo));
        QVERIFY(encoding.Encode(U'\u00A8', diaeresis));
        // The letter is 5 x 7 with ink in its left column from row 2 down, which leaves two empty
        // rows above it. The mark has its two dots in columns 1 and 3.
        TGlyph letter = MakeGlyph(5, 7, 0);
        for (int y = 2; y < 7; ++y)
            letter.Pixels[0][y] = 9;
        TGlyph mark = MakeGlyph(5, 1, 0);
        mark.Pixels[1][0] = mark.Pixels[3][0] = 9;
        QVERIFY(doc->ReplaceGlyph(e, letter, QStringLiteral("set-up")));
        QVERIFY(doc->ReplaceGlyph(diaeresis, mark, QStringLiteral("set-up")));
        // Nothing is selected, so the current code is the one target.
        doc->SetCurChar(yo);
        const auto before = Snapshot(*doc);
        // The expected font is made by calling ComposeLetters directly on a copy, and the document
        // must match it byte for byte.
        auto font = std::make_unique<TAafFont>(doc->FontData());
        const std::vector<TComposeResult> expected = ComposeLetters(*font, encoding, {U'\u00CB'});
        const std::vector<TComposeResult> results =
            doc->ComposeTargets(encoding, QStringLiteral("compose"));
        QCOMPARE(results.size(), std::size_t(1));
        QCOMPARE(int(results[0].Outcome), int(expected[0].Outcome));
        // Checked by itself, since both ways could fail alike and still agree with each other.
        QCOMPARE(int(results[0].Outcome), int(TComposeOutcome::Composed));
        QVERIFY(Same(*font, doc->FontData()));
        // Two set-up steps and one for composing.
        QCOMPARE(doc->UndoStack().count(), 3);
        doc->Undo();
        QVERIFY(Same(*before, doc->FontData()));
    }

    void aPictureFillsTheGlyphFromItsCorner_data()
    {
        QTest::addColumn<int>("pictureWidth");
        QTest::addColumn<int>("pictureHeight");
        QTest::addColumn<int>("glyphWidth");
        QTest::addColumn<int>("glyphHeight");
        QTest::newRow("smaller picture") << 10 << 10 << 16 << 12;
        QTest::newRow("larger picture") << 100 << 100 << 16 << 12;
        QTest::newRow("an oversized glyph keeps to its block") << 50 << 50 << 40 << 40;
        QTest::newRow("an empty glyph") << 4 << 4 << 0 << 5;
    }

    void aPictureFillsTheGlyphFromItsCorner()
    {
        QFETCH(int, pictureWidth);
        QFETCH(int, pictureHeight);
        QFETCH(int, glyphWidth);
        QFETCH(int, glyphHeight);
        // The picture's pixel (x, y) is the grey of intensity (x + y) % 10.
        QImage picture(pictureWidth, pictureHeight, QImage::Format_RGB32);
        for (int x = 0; x < pictureWidth; ++x)
            for (int y = 0; y < pictureHeight; ++y)
                picture.setPixel(x, y, ColorToArgb(IntensityColor((x + y) % 10)));
        // The whole block holds 4, so a cell the picture should not reach is recognised by it. A
        // glyph made here can be 32 x 32 at most; the larger size is written into the font below.
        TGlyph glyph = MakeGlyph(std::min(glyphWidth, 32), std::min(glyphHeight, 32), 4);
        QVERIFY(doc->ReplaceGlyph(65, glyph, QStringLiteral("set-up")));
        auto font = std::make_unique<TAafFont>(doc->FontData());
        font->Widths[65] = uint8_t(glyphWidth); // only a file brings a size above 32
        font->Heights[65] = uint8_t(glyphHeight);
        doc->OpenFont(*font, QString());
        const auto before = Snapshot(*doc);
        qRegisterMetaType<TDocumentChange>();
        // Set up after OpenFont, so that the announcement of the opened font is not counted.
        QSignalSpy changed(doc.get(), &TEditorDocument::Changed);

        const bool filled = doc->FillFromPicture(picture, QStringLiteral("fill"));

        const bool empty = glyphWidth == 0 || glyphHeight == 0;
        QCOMPARE(filled, !empty);
        QCOMPARE(changed.count(), 1); // announced also when nothing changed
        QCOMPARE(doc->FontData().Widths[65], uint8_t(glyphWidth));
        QCOMPARE(doc->FontData().Heights[65], uint8_t(glyphHeight));
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y) {
                // Pixels are copied one to one, never scaled. A 10 x 10 picture on a 16 x 12 glyph
                // sets columns and rows 0 to 9 and leaves the rest at 4; a 100 x 100 picture gives
                // its top left 16 x 12 pixels. For the 40 x 40 glyph the loop bounds add the limit
                // of the block.
                const bool inside =
                    x < glyphWidth && y < glyphHeight && x < pictureWidth && y < pictureHeight;
                QCOMPARE(doc->FontData().Pixels[65][x][y],
                         uint8_t(inside ? (x + y) % 10 : before->Pixels[65][x][y]));
            }
        for (int code = 0; code < 256; ++code)
            if (code != 65)
                QVERIFY(std::memcmp(before->Pixels[code], doc->FontData().Pixels[code], 1024) == 0);
        // Opening the font emptied the history, so the set-up does not count here.
        QCOMPARE(doc->UndoStack().count(), empty ? 0 : 1);
    }

    void observersFindTheStepWhole()
    {
        // Undo makes the step's code current: by the time that is told, the
        // glyph is back, and an observer may start a step of its own.
        QVERIFY(doc->ReplaceGlyph(70, MakeGlyph(3, 4, 5), QStringLiteral("x")));
        doc->SetCurChar(10);
        TGlyph seen{};
        bool stepped = false;
        // The observer acts from inside the undo, which is the hard case: it reads the glyph and
        // then pushes a step of its own while Undo() has not returned.
        connect(doc.get(), &TEditorDocument::CurCharChanged, this, [&](int code) {
            seen = doc->Glyph(code);
            // Once only: the observer must not push another step if the signal comes again.
            if (!stepped) {
                stepped = true;
                QVERIFY(doc->SetGlyphSize(code, 6, 6)); // as a size field storing what it shows
            }
        });
        doc->Undo();
        disconnect(doc.get(), &TEditorDocument::CurCharChanged, this, nullptr);
        QCOMPARE(doc->CurChar(), uint8_t(70));
        QCOMPARE(seen.Width, uint8_t(0));      // the glyph as undone
        // Undo had moved the replacement to the redo side, and pushing the size step discards what
        // can be redone. One step remains, from 0 x 0 to 6 x 6.
        QCOMPARE(doc->UndoStack().count(), 1); // the replacement gave way to the size step
        QCOMPARE(doc->UndoStack().undoText(), doc->UndoStack().command(0)->text());
        QCOMPARE(doc->FontData().Widths[70], uint8_t(6));
        doc->Undo();
        QCOMPARE(doc->FontData().Widths[70], uint8_t(0));
    }

    void storesAreAnnouncedChangedOrNot()
    {
        // The fields of a window store what they show; each store is told.
        qRegisterMetaType<TDocumentChange>();
        QSignalSpy code(doc.get(), &TEditorDocument::CurCharChanged);
        QSignalSpy changed(doc.get(), &TEditorDocument::Changed);
        doc->SetCurChar(65);
        QCOMPARE(code.count(), 1);
        // False means that nothing changed and no step was made; Changed is emitted all the same.
        QVERIFY(!doc->SetGlyphSize(65, 0, 0));
        doc->BeginStroke();
        QVERIFY(!doc->PaintCell(0, 0, 0));
        QVERIFY(!doc->PaintCell(32, 0, 5)); // outside the block: nothing to tell
        doc->EndStroke();
        doc->ShowCurrentGlyph();
        // One each from the size, the cell that already held 0, and ShowCurrentGlyph(). The cell
        // outside the block adds none.
        QCOMPARE(changed.count(), 3);
        for (const QList<QVariant> &args : changed) {
            QCOMPARE(args[0].value<TDocumentChange>(), TDocumentChange::Glyph);
            QCOMPARE(args[1].toInt(), 65);
        }
        QCOMPARE(doc->UndoStack().count(), 0);
        QVERIFY(!doc->IsModified());
    }

    void theClipboardGoesThroughItsPort()
    {
        // Two documents as two editors, with no desktop clipboard.
        TFakeClipboard clipboard;
        QVERIFY(!doc->CanPaste());
        QVERIFY(doc->ReplaceGlyph(65, MakeGlyph(3, 2, 7), QStringLiteral("x")));
        doc->CopyGlyph();
        // A copy carries two forms: the editor's own format and a text that begins with a line
        // naming the codes.
        QVERIFY(clipboard.Data && clipboard.Data->hasFormat(QString::fromLatin1(GlyphMimeType)));
        QVERIFY(clipboard.Data->text().startsWith(QStringLiteral("# aafedit codes: 65")));

        TEditorDocument other;
        other.SetCurChar(100);
        QVERIFY(other.CanPaste());
        // PasteGlyph reports through the pointer what kind of foreign content it met. Here the
        // copy comes from another document, so the offer is Glyphs.
        TClipOffer offer = TClipOffer::None;
        QVERIFY(other.PasteGlyph(&offer));
        QCOMPARE(offer, TClipOffer::Glyphs);
        QCOMPARE(other.Glyph(100).Width, uint8_t(3));
        QCOMPARE(other.Glyph(100).Height, uint8_t(2));
        QCOMPARE(other.Glyph(100).Pixels[2][1], uint8_t(7));

        // Our own copy is no foreign offer; a text of no glyphs, or too much text, is told.
        doc->SetCurChar(66);
        // Even into another glyph, a paste in the document that made the copy gives None, and the
        // earlier value of offer is overwritten.
        QVERIFY(doc->PasteGlyph(&offer));
        QCOMPARE(offer, TClipOffer::None);
        const struct
        {
            QString Text;
            TClipOffer Offer;
        } offers[] = {
            {QStringLiteral("no glyphs here"), TClipOffer::NoGlyphs},
            {QString(TEditorDocument::ClipTextLimit + 1, QLatin1Char('x')), TClipOffer::TooLarge},
        };
        for (const auto &o : offers) {
            clipboard.OfferText(o.Text);
            TEditorDocument fresh;
            // CanPaste() is true for a text that will turn out useless: the text is judged in
            // PasteGlyph, which then fails and tells the reason.
            QVERIFY(fresh.CanPaste());
            QVERIFY(!fresh.PasteGlyph(&offer));
            QCOMPARE(offer, o.Offer);
        }
    }

    // The clipboard carries a range between two documents, as font text.
    void rangesGoBetweenDocumentsAsFontText()
    {
        TFakeClipboard clipboard;
        // Every glyph a different pattern; glyph 68 empty: it comes back empty.
        auto source = std::make_unique<TAafFont>();
        ClearFont(*source);
        // Widths repeat after 9 codes and heights after 7, so nearby glyphs differ in size: 66 is
        // 4 x 4 and 67 is 5 x 5. A paste that is off by one code is noticed.
        for (int code = 0; code < 256; ++code)
            SetGlyph(*source, uint8_t(code), Pattern(code % 9 + 1, code % 7 + 1));
        SetGlyph(*source, 68, TGlyph{});
        doc->OpenFont(*source, QString());
        doc->SetCurChar(66);
        TCodes range;
        range.set(66).set(67).set(68);
        doc->SetSelection(range);
        doc->CopyGlyph();
        QVERIFY(clipboard.Data->hasFormat(QString::fromLatin1(GlyphMimeType)));
        // The text is a font text any reader of dumps takes.
        auto parsed = std::make_unique<TAafFont>();
        std::string error;
        QVERIFY2(ParseFontText(clipboard.Data->text().toStdString(), *parsed, error),
                 error.c_str());
        QVERIFY(SameGlyph(GlyphOf(*parsed, 67), GlyphOf(*source, 67)));

        TEditorDocument other;
        auto otherFont = std::make_unique<TAafFont>();
        ClearFont(*otherFont);
        // The target of the empty glyph is drawn beforehand, so the test can tell a glyph that was
        // emptied from one that was skipped.
        SetGlyph(*otherFont, 130, MakeGlyph(3, 3, 1));
        other.OpenFont(*otherFont, QString());
        QVERIFY(other.CanPaste());
        // The range starts at the current code of the receiving document: 66, 67 and 68 go to 128,
        // 129 and 130.
        other.SetCurChar(128);
        QVERIFY(other.PasteGlyph());
        QVERIFY(SameGlyph(other.Glyph(128), GlyphOf(*source, 66)));
        QVERIFY(SameGlyph(other.Glyph(129), GlyphOf(*source, 67)));
        QCOMPARE(other.Glyph(130).Width, uint8_t(0));
        // Three glyphs, one step: a single undo also brings back the glyph the empty one had
        // replaced.
        QCOMPARE(other.UndoStack().count(), 1);
        other.Undo();
        QVERIFY(SameGlyph(other.Glyph(130), MakeGlyph(3, 3, 1)));
        other.Redo();
    }

    void recentFilesAreNewestFirstOnceEachAndCapped()
    {
        // The list lives in the settings, which other tests and documents share, so it is cleared
        // here and again at the end.
        QSettings().remove(QStringLiteral("recentFiles"));
        QTemporaryDir dir;
        const auto path = [&](const char *name) { return dir.filePath(QString::fromUtf8(name)); };
        QVERIFY(TRecentFiles::Files().isEmpty());
        TRecentFiles::Add(path("a.aaf"));
        TRecentFiles::Add(path("b.fon"));
        TRecentFiles::Add(path("c.aaf"));
        TRecentFiles::Add(path("a.aaf"));
        // Adding a.aaf a second time moved it to the front instead of listing it twice.
        QCOMPARE(TRecentFiles::Files(), (QStringList{path("a.aaf"), path("c.aaf"), path("b.fon")}));
        TRecentFiles::Remove(path("c.aaf"));
        QCOMPARE(TRecentFiles::Files(), (QStringList{path("a.aaf"), path("b.fon")}));
        for (int i = 0; i < 10; ++i)
            TRecentFiles::Add(dir.filePath(QStringLiteral("f%1.aaf").arg(i)));
        const QStringList files = TRecentFiles::Files();
        QCOMPARE(files.size(), TRecentFiles::Limit);
        QCOMPARE(files.first(), dir.filePath(QStringLiteral("f9.aaf")));
        // Ten files were added and the last one kept is f2, so f9 to f2 remain. f1 and f0 fell
        // out, and so did the two older files.
        QCOMPARE(files.last(), dir.filePath(QStringLiteral("f2.aaf")));
        QSettings().remove(QStringLiteral("recentFiles"));
    }

    void spacingIsOneStepOfThreeValues()
    {
        QVERIFY(doc->SetSpacing({4, 5, 6}));
        QVERIFY(!doc->SetSpacing({4, 5, 6}));
        QVERIFY(doc->SetSpacing({4, 0, 6}));
        // Unlike sizes, changes of the spacing do not merge, and setting equal values makes no
        // step.
        QCOMPARE(doc->UndoStack().count(), 2);
        doc->Undo();
        QCOMPARE(doc->Spacing(), (TSpacing{4, 5, 6}));
        doc->Undo();
        QCOMPARE(doc->Spacing(), (TSpacing{}));
    }

    void newAndOpenStartAFreshHistoryAndKeepTheEditorState()
    {
        doc->SetLeftIntensity(4);
        doc->ReplaceGlyph(65, MakeGlyph(3, 3, 3), QStringLiteral("x"));
        doc->CopyGlyph();
        doc->SetFileName(QStringLiteral("/x.aaf"));
        doc->NewFont();
        QVERIFY(!doc->CanUndo());
        QVERIFY(!doc->IsModified());
        // The history, the modified mark and the file name belong to the font and go with it. The
        // intensity and the copied glyph belong to the editor and stay.
        QVERIFY(doc->FileName().isEmpty());
        QCOMPARE(doc->LeftIntensity(), uint8_t(4));
        QVERIFY(doc->HasClip());
        // Also makes a step, so that OpenFont below has a history to clear.
        QVERIFY(doc->PasteGlyph());
        auto font = std::make_unique<TAafFont>(doc->FontData());
        font->HGap = 9;
        doc->OpenFont(*font, QStringLiteral("/y.aaf"));
        QVERIFY(!doc->CanUndo());
        QVERIFY(!doc->IsModified());
        QCOMPARE(doc->FileName(), QStringLiteral("/y.aaf"));
        QCOMPARE(doc->FontData().HGap, 9);
    }

    void savingMarksTheSavedStateAndChangesNothing()
    {
        QTemporaryDir dir;
        doc->ReplaceGlyph(65, MakeGlyph(3, 3, 3), QStringLiteral("x"));
        const auto before = Snapshot(*doc);
        // A save that fails must leave the document modified, or the user could close it and lose
        // the work.
        QVERIFY(!doc->SaveTo(dir.filePath(QStringLiteral("no/such/folder.aaf"))));
        QVERIFY(doc->IsModified());
        QVERIFY(doc->SaveTo(dir.filePath(QStringLiteral("a.aaf"))));
        QVERIFY(!doc->IsModified());
        QVERIFY(Same(*before, doc->FontData())); // the offsets were worked out on a copy
        // The saved state is a place in the history, not a flag: leaving it by undo makes the
        // document modified, and coming back by redo makes it unmodified again.
        doc->Undo();
        QVERIFY(doc->IsModified());
        doc->Redo();
        QVERIFY(!doc->IsModified());
    }

    void theHistoryKeepsTheLimitOfSteps()
    {
        QVERIFY(TEditorDocument::UndoLimit >= 1000);
        const auto start = Snapshot(*doc);
        for (int i = 0; i < TEditorDocument::UndoLimit + 10; ++i) {
            doc->BeginStroke();
            // Each stroke must change its cell, or it would be no step. Values run from 1 to 9 and
            // are never 0, and when the cells come round again after 1024 strokes the value is
            // another one, as 1024 is no multiple of 9.
            doc->PaintCell(i % 32, i / 32 % 32, uint8_t(i % 9 + 1));
            doc->EndStroke();
        }
        QCOMPARE(doc->UndoStack().count(), TEditorDocument::UndoLimit);
        int undone = 0;
        while (doc->CanUndo()) {
            doc->Undo();
            ++undone;
        }
        QCOMPARE(undone, TEditorDocument::UndoLimit);
        // The ten oldest strokes are gone for good.
        QVERIFY(!Same(*start, doc->FontData()));
        // Strokes 0 to 9 were dropped from the history and can't be undone. Stroke 9 painted cell
        // (9, 0) with 9 % 9 + 1 = 1, which stays; stroke 10 is the oldest one kept, so its cell is
        // back at 0.
        QCOMPARE(doc->FontData().Pixels[65][9][0], uint8_t(1));
        QCOMPARE(doc->FontData().Pixels[65][10][0], uint8_t(0));
    }

    void theMaximumHeightFollowsEveryStep()
    {
        // Sizes changed through the document alone, then saved: the file holds
        // the largest height, with no window to recompute it.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("m.aaf"));
        QVERIFY(doc->SetGlyphSize(65, 3, 20));
        QCOMPARE(doc->FontData().MaxHeight, 20);
        QVERIFY(doc->ReplaceGlyph(66, MakeGlyph(2, 25, 1), QStringLiteral("x")));
        QCOMPARE(doc->FontData().MaxHeight, 25);
        doc->Undo();
        // The maximum also has to go down: undoing the glyph of height 25 leaves 20 as the
        // largest.
        QCOMPARE(doc->FontData().MaxHeight, 20);
        QVERIFY(doc->SaveTo(file));
        auto read = std::make_unique<TAafFont>();
        QCOMPARE(LoadFont(file, *read), TLoadResult::Loaded);
        QCOMPARE(read->MaxHeight, 20);
        doc->Undo();
        QCOMPARE(doc->FontData().MaxHeight, 0);
        doc->Redo();
        QCOMPARE(doc->FontData().MaxHeight, 20);

        // Open takes the largest height, whatever the file stored; New has none.
        auto font = std::make_unique<TAafFont>(doc->FontData());
        // Larger than any glyph in the font, so that opening must work the value out again instead
        // of trusting it.
        font->MaxHeight = 30;
        doc->OpenFont(*font, file);
        QCOMPARE(doc->FontData().MaxHeight, 20);
        QVERIFY(doc->OversizedGlyphs().empty());
        font->Widths[70] = 40; // only a file brings such a size
        doc->OpenFont(*font, file);
        // An oversized glyph is kept as the file has it and listed by its code, not cut to 32.
        QCOMPARE(doc->OversizedGlyphs(), std::vector<int>{70});
        doc->NewFont();
        QCOMPARE(doc->FontData().MaxHeight, 0);
    }

    void filesAreReadAndWrittenByFormat()
    {
        // A known suffix decides, in either case, even against the chosen filter: a.AAF stays AAF
        // under the FON filter. The filter counts for names such as a.bin, whose suffix says
        // nothing, and without it AAF is taken.
        const struct
        {
            const char *name;
            bool fonFilter;
            TFontFormat format;
        } names[] = {
            {"a.aaf", false, TFontFormat::Aaf}, {"a.AAF", true, TFontFormat::Aaf},
            {"a.fon", false, TFontFormat::Fon}, {"A.FON", false, TFontFormat::Fon},
            {"a", false, TFontFormat::Aaf},     {"a.bin", true, TFontFormat::Fon},
        };
        for (const auto &n : names)
            QCOMPARE(TEditorDocument::FormatOf(QString::fromUtf8(n.name), n.fonFilter), n.format);

        // A FON file's ink becomes the game's plain colour; reading changes
        // nothing in the document until it opens what was read.
        QTemporaryDir dir;
        const QString fon = dir.filePath(QStringLiteral("f.fon"));
        QVERIFY(doc->SetGlyphSize(65, 2, 2));
        doc->BeginStroke();
        doc->PaintCell(0, 0, 9);
        doc->EndStroke();
        QVERIFY(doc->SaveTo(fon, TFontFormat::Fon));
        const auto before = Snapshot(*doc);
        auto read = std::make_unique<TAafFont>();
        // Starts as the other format, so the comparison below proves that ReadFontFile has set it.
        TFontFormat format = TFontFormat::Aaf;
        QCOMPARE(doc->ReadFontFile(fon, *read, format), TLoadResult::Loaded);
        QVERIFY(Same(doc->FontData(), *before));
        QCOMPARE(format, TFontFormat::Fon);
        // Painted as 9 and read back as FonInkLevel: FON keeps whether a cell has ink, not how
        // strong it is.
        QCOMPARE(int(read->Pixels[65][0][0]), FonInkLevel);
    }

    void theCodePageIsOneSettingWithItsSignal()
    {
        QSignalSpy changed(doc.get(), &TEditorDocument::CodePageChanged);
        doc->SetCodePage(QStringLiteral("cp866"));
        doc->SetCodePage(QStringLiteral("cp866"));
        // Setting the same page again is silent, so observers are not made to redraw for nothing.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(doc->CodePage(), QStringLiteral("cp866"));
        // Kept between runs: a new document starts with it.
        QCOMPARE(TEditorDocument().CodePage(), QStringLiteral("cp866"));
        // The choice is stored and outlasts this document, so later tests would otherwise start
        // with cp866.
        doc->SetCodePage(QStringLiteral("cp1251"));
    }

    // Each document keeps the identification of its own font and code page,
    // whatever another document asks for, and makes it anew when its code
    // page changes.
    void eachDocumentKeepsItsOwnIdentification()
    {
        doc->SetCodePage(QStringLiteral("cp1251"));
        TEditorDocument other;
        other.SetCodePage(QStringLiteral("cp1252"));
        const TFontIdentity &mine = doc->ForeignGlyphs().Identity();
        const TFontIdentity &theirs = other.ForeignGlyphs().Identity();
        QCOMPARE(mine.Encoding, QStringLiteral("cp1251"));
        QCOMPARE(theirs.Encoding, QStringLiteral("cp1252"));
        doc->SetCodePage(QStringLiteral("cp866"));
        QCOMPARE(doc->ForeignGlyphs().Identity().Encoding, QStringLiteral("cp866"));
        QCOMPARE(theirs.Encoding, QStringLiteral("cp1252"));
        doc->SetCodePage(QStringLiteral("cp1251"));
    }

    void aSaveTellsEachNoteOncePerDocument()
    {
        using Notes = std::vector<TSaveNote>;
        // An empty font: the game refuses it.
        QCOMPARE(doc->SaveNotes(TFontFormat::Aaf), Notes{TSaveNote::NoPixelData});
        // The first call has marked the note as told, so asking is not free of effects: the same
        // question now gives an empty list.
        QCOMPARE(doc->SaveNotes(TFontFormat::Aaf), Notes{});
        // FON ink at 7 or 9 loses nothing; a half tone or an intensity above 13 is told.
        QVERIFY(doc->ReplaceGlyph(65, MakeGlyph(1, 1, FonInkLevel), QStringLiteral("x")));
        QVERIFY(doc->ReplaceGlyph(66, MakeGlyph(1, 1, TopIntensity), QStringLiteral("x")));
        QCOMPARE(doc->SaveNotes(TFontFormat::Fon), Notes{});
        // Intensity 14 gives both notes: it is above what the game takes, and it is neither of the
        // two levels that FON ink keeps.
        QVERIFY(doc->ReplaceGlyph(67, MakeGlyph(1, 1, 14), QStringLiteral("x")));
        QVERIFY(doc->ReplaceGlyph(68, MakeGlyph(1, 1, 14), QStringLiteral("x")));
        std::vector<int> codes;
        QCOMPARE(doc->SaveNotes(TFontFormat::Aaf, &codes), Notes{TSaveNote::AboveGame});
        QCOMPARE(codes, (std::vector<int>{67, 68}));
        // AboveGame was told by the AAF call just before and is not repeated, though the format is
        // another one. HalfTones is news, since it concerns FON alone.
        QCOMPARE(doc->SaveNotes(TFontFormat::Fon), Notes{TSaveNote::HalfTones});
        QCOMPARE(doc->SaveNotes(TFontFormat::Fon), Notes{});
        // A new document is told again.
        const auto font = Snapshot(*doc);
        // The same font opened again: what counts is the opening, not a change in the glyphs.
        doc->OpenFont(*font, QString());
        QCOMPARE(doc->SaveNotes(TFontFormat::Fon),
                 (Notes{TSaveNote::HalfTones, TSaveNote::AboveGame}));
    }

    void theDesktopLanguageStartsTheChoice_data()
    {
        QTest::addColumn<QStringList>("desktop"); // the desktop's languages, most preferred first
        QTest::addColumn<QString>("language");
        // The expected language is the bare code without a region, and an empty string means no
        // language.
        const auto row = [](const char *name, QStringList desktop, const char *language) {
            QTest::newRow(name) << desktop << QString::fromLatin1(language);
        };
        row("Ukrainian", {QStringLiteral("uk-UA")}, "uk");
        row("Ukrainian, bare", {QStringLiteral("uk")}, "uk");
        row("Polish", {QStringLiteral("pl-PL"), QStringLiteral("pl")}, "pl");
        row("Czech", {QStringLiteral("cs-CZ")}, "cs");
        row("German in Austria", {QStringLiteral("de-AT"), QStringLiteral("en")}, "de");
        row("Norwegian Bokmål", {QStringLiteral("nb-NO")}, "nb");
        row("Russian", {QStringLiteral("ru-RU")}, "ru");
        // The order of the list decides. English in first place gives no language even though
        // Ukrainian follows, while German before English gives German.
        row("English first", {QStringLiteral("en-US"), QStringLiteral("uk-UA")}, "");
        row("a language not offered", {QStringLiteral("ja-JP")}, "");
        row("the C locale", {QStringLiteral("C")}, "");
        row("none", {}, "");
    }

    void theDesktopLanguageStartsTheChoice()
    {
        QFETCH(QStringList, desktop);
        QFETCH(QString, language);
        QCOMPARE(TEditorDocument::DesktopLanguage(desktop), language);
    }

    // A document starts with the desktop's language until the user chooses
    // one, "none" included. AAF_DESKTOP_LANGUAGE names the language the
    // environment the test runs in should give.
    void aChosenLanguageOutlastsTheDesktops()
    {
        const QString key = QStringLiteral("preview/language");
        // Without the stored key a new document has to ask the desktop. A choice left there by an
        // earlier test would hide that.
        QSettings().remove(key);
        const QString desktop = TEditorDocument::DesktopLanguage(QLocale::system().uiLanguages());
        if (qEnvironmentVariableIsSet("AAF_DESKTOP_LANGUAGE"))
            QCOMPARE(desktop, qEnvironmentVariable("AAF_DESKTOP_LANGUAGE"));
        QCOMPARE(TEditorDocument().Language(), desktop);
        {
            // Lives in a block of its own, so the next document can know the language from the
            // settings alone.
            TEditorDocument chooser;
            chooser.SetLanguage(QStringLiteral("pl"));
        }
        QCOMPARE(TEditorDocument().Language(), QStringLiteral("pl"));
        {
            TEditorDocument chooser;
            // An empty choice has to be stored as a choice. If it were treated like a missing key,
            // the document below would return to the desktop's language; this shows where the
            // desktop gives one.
            chooser.SetLanguage(QString());
        }
        QCOMPARE(TEditorDocument().Language(), QString());
        QSettings().remove(key);
    }

    // Each tool from its press to its release, on a 5 x 5 glyph: the cells it
    // sets, as one step that undo takes back whole.
    void eachToolDrawsItsCellsAsOneStep_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("drawn");
        const QString empty = QStringLiteral("..... ..... ..... ..... .....");
        // Takes the tool as an int, as the column holds it, so that the rows below can name the
        // enum.
        const auto row = [&](const char *name, TDrawTool tool, const QString &start, QPoint from,
                             QPoint to, bool shift, int value, const char *drawn) {
            QTest::newRow(name) << int(tool) << start << from << to << shift << value
                                << QString::fromLatin1(drawn);
        };
        const TDrawTool line = TDrawTool::Line, rect = TDrawTool::Rectangle, fill = TDrawTool::Fill;
        // The eight octants from the middle.
        row("line ESE", line, empty, {2, 2}, {4, 3}, false, 7, "..... ..... ..7.. ...77 .....");
        // Where a line passes exactly between two cells, the one nearer its end is set: halfway
        // from (2, 2) to (3, 4) the column is 2.5, and column 3 is drawn. The other octants follow
        // the same rule.
        row("line SSE", line, empty, {2, 2}, {3, 4}, false, 7, "..... ..... ..7.. ...7. ...7.");
        row("line SSW", line, empty, {2, 2}, {1, 4}, false, 7, "..... ..... ..7.. .7... .7...");
        row("line WSW", line, empty, {2, 2}, {0, 3}, false, 7, "..... ..... ..7.. 77... .....");
        row("line WNW", line, empty, {2, 2}, {0, 1}, false, 7, "..... 77... ..7.. ..... .....");
        row("line NNW", line, empty, {2, 2}, {1, 0}, false, 7, ".7... .7... ..7.. ..... .....");
        row("line NNE", line, empty, {2, 2}, {3, 0}, false, 7, "...7. ...7. ..7.. ..... .....");
        row("line ENE", line, empty, {2, 2}, {4, 1}, false, 7, "..... ...77 ..7.. ..... .....");
        // The exact rows are 0, 0.5, 1, 1.5 and 2; the halves go on towards the end, which gives
        // rows 0, 1, 1, 2 and 2.
        row("line slope 1/2", line, empty, {0, 0}, {4, 2}, false, 3,
            "3.... .33.. ...33 ..... .....");
        row("line diagonal", line, empty, {4, 0}, {0, 4}, false, 9,
            "....9 ...9. ..9.. .9... 9....");
        row("line one cell", line, empty, {1, 3}, {1, 3}, false, 5,
            "..... ..... ..... .5... .....");
        // Shift snaps the direction: 4 across and 1 down is nearest to horizontal, so the end
        // moves to (4, 1).
        row("line with Shift: horizontal", line, empty, {0, 1}, {4, 2}, true, 9,
            "..... 99999 ..... ..... .....");
        // The longer side sets the length: 3 across and 4 down becomes 4 by 4 and ends in (4, 4).
        row("line with Shift: 45 degrees", line, empty, {0, 0}, {3, 4}, true, 9,
            "9.... .9... ..9.. ...9. ....9");
        row("line out of the glyph", line, empty, {3, 1}, {9, 1}, false, 4,
            "..... ...44 ..... ..... .....");
        // Drawing with 0 erases, and that is a change like any other.
        row("line of the right intensity 0", line, QStringLiteral("99999 99999 ..... ..... ....."),
            {0, 0}, {4, 0}, false, 0, "..... 99999 ..... ..... .....");
        // Dragged from the bottom right to the top left: the corners may come in any order.
        row("rectangle", rect, empty, {3, 3}, {1, 0}, false, 6, ".666. .6.6. .6.6. .666. .....");
        row("rectangle filled with Shift", rect, empty, {1, 0}, {3, 3}, true, 6,
            ".666. .666. .666. .666. .....");
        row("rectangle of one cell", rect, empty, {2, 2}, {2, 2}, false, 8,
            "..... ..... ..8.. ..... .....");
        row("rectangle of one row", rect, empty, {4, 4}, {0, 4}, false, 8,
            "..... ..... ..... ..... 88888");
        // The rectangle is cut at the glyph's edge, not shrunk into it. Its right and bottom sides
        // lie outside, so cell (4, 4) stays empty.
        row("rectangle beyond the edge", rect, empty, {3, 3}, {7, 7}, false, 2,
            "..... ..... ..... ...22 ...2.");
        row("fill to the glyph's edges", fill, empty, {2, 2}, {2, 2}, false, 1,
            "11111 11111 11111 11111 11111");
        row("fill inside a ring", fill, QStringLiteral("..... .333. .3.3. .333. ....."), {2, 2},
            {2, 2}, false, 5, "..... .333. .353. .333. .....");
        row("fill around a ring", fill, QStringLiteral("..... .333. .3.3. .333. ....."), {0, 0},
            {0, 0}, false, 5, "55555 53335 53.35 53335 55555");
        // The fill spreads through connected cells of the starting intensity. The 3s in the far
        // corner are not connected and stay.
        row("fill of one intensity only", fill, QStringLiteral("33... 3.... ..... ....3 ...33"),
            {0, 0}, {0, 0}, false, 7, "77... 7.... ..... ....3 ...33");
        // Cells that touch only at a corner do not count as connected.
        row("fill stops at a diagonal", fill, QStringLiteral("1.... .1... ..... ..... ....."),
            {0, 0}, {0, 0}, false, 2, "2.... .1... ..... ..... .....");
    }

    void eachToolDrawsItsCellsAsOneStep()
    {
        QFETCH(int, tool);
        QFETCH(QString, start);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(bool, shift);
        QFETCH(int, value);
        QFETCH(QString, drawn);
        doc->ReplaceGlyph(65, Drawn(start), QStringLiteral("set-up"));
        const auto before = Snapshot(*doc);
        doc->Tools().SetTool(TDrawTool(tool));
        const TCell a{from.x(), from.y()}, b{to.x(), to.y()};
        if (TDrawTool(tool) == TDrawTool::Fill) {
            QVERIFY(doc->Tools().FillAt(a, uint8_t(value)));
        } else {
            doc->Tools().BeginDrag(a, uint8_t(value));
            QVERIFY(doc->Tools().Sketch());
            doc->Tools().DragTo({(a.X + b.X) / 2, a.Y}, false);
            doc->Tools().DragTo(b, shift);
            // The sketch shows what the release makes; the font is not touched yet.
            QCOMPARE(Drawing(*doc->Tools().Sketch()), drawn);
            QVERIFY(Same(*before, doc->FontData()));
            QVERIFY(doc->Tools().EndDrag(b, shift));
            QVERIFY(!doc->Tools().Sketch());
        }
        QCOMPARE(Drawing(doc->Glyph(65)), drawn);
        QCOMPARE(doc->UndoStack().count(), 2);
        doc->Undo();
        QVERIFY(Same(*before, doc->FontData()));
        doc->Redo();
        QCOMPARE(Drawing(doc->Glyph(65)), drawn);
    }

    void toolsThatChangeNothingMakeNoStep()
    {
        doc->ReplaceGlyph(65, Drawn(QStringLiteral("777 777 777")), QStringLiteral("set-up"));
        QVERIFY(!doc->Tools().DrawLine({0, 0}, {2, 2}, 7));
        QVERIFY(!doc->Tools().DrawRectangle({0, 0}, {2, 2}, 7, true));
        QVERIFY(!doc->Tools().FillAt({1, 1}, 7));
        QVERIFY(!doc->Tools().FillAt({3, 1}, 5)); // outside the glyph
        QVERIFY(!doc->Tools().DrawLine({4, 4}, {9, 9}, 5));
        QCOMPARE(doc->UndoStack().count(), 1);
    }

    // The selection tool: cells selected by a drag, then moved by a drag that
    // starts inside them; what leaves the glyph is lost, what is uncovered is 0.
    void aSelectionMovesItsCells_data()
    {
        QTest::addColumn<QRect>("selected"); // the drag that selects
        QTest::addColumn<QPoint>("by");      // the move
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<QRect>("after"); // the selection after the move; empty for none
        QTest::newRow("inside") << QRect(QPoint(0, 0), QPoint(1, 1)) << QPoint(2, 1)
                                << QStringLiteral("..... ..12. ..34. ...55 ...55")
                                << QRect(QPoint(2, 1), QPoint(3, 2));
        QTest::newRow("onto other cells")
            << QRect(QPoint(0, 0), QPoint(1, 1)) << QPoint(3, 3)
            << QStringLiteral("..... ..... ..... ...12 ...34") << QRect(QPoint(3, 3), QPoint(4, 4));
        // Of the four cells, 1 and 3 land in the last column and 2 and 4 fall out. The selection
        // is cut in the same way, to one column of two cells.
        QTest::newRow("partly out of the glyph")
            << QRect(QPoint(0, 0), QPoint(1, 1)) << QPoint(4, 3)
            << QStringLiteral("..... ..... ..... ...51 ...53") << QRect(QPoint(4, 3), QPoint(4, 4));
        QTest::newRow("out at the top left")
            << QRect(QPoint(3, 3), QPoint(4, 4)) << QPoint(-4, -4)
            << QStringLiteral("52... 34... ..... ..... .....") << QRect(QPoint(0, 0), QPoint(0, 0));
        // With no cell left inside, the old place is still cleared and nothing remains selected.
        QTest::newRow("wholly out") << QRect(QPoint(0, 0), QPoint(1, 1)) << QPoint(0, 5)
                                    << QStringLiteral("..... ..... ..... ...55 ...55") << QRect();
        // The drag starts outside the glyph, so the selection is cut to the first two cells of row
        // 0, and these alone move.
        QTest::newRow("selected beyond the glyph")
            << QRect(QPoint(-3, -3), QPoint(1, 0)) << QPoint(0, 2)
            << QStringLiteral("..... 34... 12... ...55 ...55") << QRect(QPoint(0, 2), QPoint(1, 2));
    }

    void aSelectionMovesItsCells()
    {
        QFETCH(QRect, selected);
        QFETCH(QPoint, by);
        QFETCH(QString, drawn);
        QFETCH(QRect, after);
        doc->ReplaceGlyph(65, Drawn(QStringLiteral("12... 34... ..... ...55 ...55")),
                          QStringLiteral("set-up"));
        const auto before = Snapshot(*doc);
        doc->Tools().SetTool(TDrawTool::Select);
        doc->Tools().BeginDrag({selected.left(), selected.top()}, 9);
        doc->Tools().DragTo({selected.right(), selected.bottom()}, false);
        QVERIFY(doc->Tools().CellSelection().Empty()); // while it is drawn, only its frame
        QVERIFY(!doc->Tools().SketchFrame().Empty());
        QVERIFY(!doc->Tools().EndDrag({selected.right(), selected.bottom()}, false)); // no step
        const TCellRect cut = doc->Tools().CellSelection();
        QVERIFY(!cut.Empty());
        // A drag from a cell inside the selection moves it.
        const TCell grip{cut.Right, cut.Bottom};
        const TCell to{grip.X + by.x(), grip.Y + by.y()};
        doc->Tools().BeginDrag(grip, 9);
        doc->Tools().DragTo(to, false);
        QCOMPARE(Drawing(*doc->Tools().Sketch()), drawn);
        QVERIFY(doc->Tools().EndDrag(to, false));
        QCOMPARE(Drawing(doc->Glyph(65)), drawn);
        const TCellRect &now = doc->Tools().CellSelection();
        QCOMPARE(now.Empty(), after.isEmpty());
        if (!after.isEmpty())
            QCOMPARE(QRect(QPoint(now.Left, now.Top), QPoint(now.Right, now.Bottom)), after);
        QCOMPARE(doc->UndoStack().count(), 2);
        doc->Undo();
        QVERIFY(Same(*before, doc->FontData()));
    }

    void theArrowsMoveTheSelectionAndAnotherToolDropsIt()
    {
        doc->ReplaceGlyph(65, Drawn(QStringLiteral("12... 34... ..... ..... .....")),
                          QStringLiteral("set-up"));
        doc->Tools().SetTool(TDrawTool::Select);
        doc->Tools().SelectCells({0, 0}, {1, 1});
        QVERIFY(doc->Tools().MoveCellSelection(1, 0));
        QVERIFY(doc->Tools().MoveCellSelection(0, 1));
        QCOMPARE(Drawing(doc->Glyph(65)), QStringLiteral("..... .12.. .34.. ..... ....."));
        QCOMPARE(doc->UndoStack().count(), 3); // one step each
        QCOMPARE(doc->Tools().CellSelection().Left, 1);
        QCOMPARE(doc->Tools().CellSelection().Top, 1);
        QSignalSpy tool(&doc->Tools(), &TToolSession::ToolChanged);
        doc->Tools().SetTool(TDrawTool::Pencil);
        QCOMPARE(tool.count(), 1);
        QVERIFY(doc->Tools().CellSelection().Empty());
        QVERIFY(!doc->Tools().MoveCellSelection(1, 0));
        // Another code drops it too.
        doc->Tools().SetTool(TDrawTool::Select);
        doc->Tools().SelectCells({0, 0}, {1, 1});
        doc->SetCurChar(66);
        QVERIFY(doc->Tools().CellSelection().Empty());
    }

    // The tools' drag and cell selection belong to the glyph they were made
    // on: another code or font ends both; the current glyph replaced (a step,
    // an undo) drops the selection and lets the drag go on; the spacing
    // changed or the code named again keeps them. The grid is told when the
    // selection goes.
    void theToolsGestureBelongsToItsGlyph_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<bool>("dragEnds");
        QTest::addColumn<bool>("selectionKept");
        QTest::newRow("another code") << 0 << true << false;
        QTest::newRow("a new font") << 1 << true << false;
        QTest::newRow("an opened font") << 2 << true << false;
        QTest::newRow("the glyph replaced") << 3 << false << false;
        QTest::newRow("the glyph's step undone") << 4 << false << false;
        QTest::newRow("the spacing changed") << 5 << false << true;
        QTest::newRow("the same code again") << 6 << false << true;
    }

    void theToolsGestureBelongsToItsGlyph()
    {
        QFETCH(int, event);
        QFETCH(bool, dragEnds);
        QFETCH(bool, selectionKept);
        TToolSession &tools = doc->Tools();
        auto other = std::make_unique<TAafFont>();
        ClearFont(*other);
        const auto setUp = [&](const char *rows) {
            doc->SetCurChar(65);
            doc->ReplaceGlyph(65, Drawn(QString::fromLatin1(rows)), QStringLiteral("set-up"));
        };
        const auto happen = [&] {
            switch (event) {
            case 0:
                doc->SetCurChar(66);
                break;
            case 1:
                doc->NewFont();
                break;
            case 2:
                doc->OpenFont(*other, QString());
                break;
            case 3:
                doc->ReplaceGlyph(65, MakeGlyph(3, 3, 7), QStringLiteral("a"));
                break;
            case 4:
                doc->Undo();
                break;
            case 5:
                doc->SetSpacing({doc->Spacing().HGap + 1, 0, 0});
                break;
            case 6:
                doc->SetCurChar(65);
                break;
            }
        };

        setUp("12... 34... ..... ..... .....");
        tools.SetTool(TDrawTool::Line);
        tools.BeginDrag({0, 0}, 9);
        happen();
        QCOMPARE(tools.InDrag(), !dragEnds);
        tools.EndDrag({1, 1}, false);

        setUp("..... ..... ..... ...55 ...55");
        tools.SetTool(TDrawTool::Select);
        tools.SelectCells({0, 0}, {1, 1});
        QSignalSpy sketch(&tools, &TToolSession::SketchChanged);
        happen();
        QCOMPARE(tools.CellSelection().Empty(), !selectionKept);
        QCOMPARE(sketch.isEmpty(), selectionKept);
    }

    void aCopyOfSelectedCellsPastesAsAMovableSelection()
    {
        TFakeClipboard clipboard;
        doc->ReplaceGlyph(65, Drawn(QStringLiteral(".... .12. .34. ....")), QStringLiteral("a"));
        doc->Tools().SetTool(TDrawTool::Select);
        doc->Tools().SelectCells({1, 1}, {2, 2});
        doc->CopyGlyph();
        QCOMPARE(Drawing(doc->GlyphClip()), QStringLiteral("12 34"));
        doc->SetCurChar(66);
        doc->ReplaceGlyph(66, Drawn(QStringLiteral("555 555 555")), QStringLiteral("b"));
        doc->Tools().SetTool(TDrawTool::Pencil);
        QVERIFY(doc->PasteGlyph());
        QCOMPARE(Drawing(doc->Glyph(66)), QStringLiteral("125 345 555"));
        QCOMPARE(doc->Tools().Tool(), TDrawTool::Select);
        const TCellRect &r = doc->Tools().CellSelection();
        QCOMPARE(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)),
                 QRect(QPoint(0, 0), QPoint(1, 1)));
        QVERIFY(doc->Tools().MoveCellSelection(1, 1));
        QCOMPARE(Drawing(doc->Glyph(66)), QStringLiteral("..5 .12 534"));
        // Into a smaller glyph: the glyph grows to hold the cells.
        doc->SetCurChar(67);
        QVERIFY(doc->PasteGlyph());
        QCOMPARE(Drawing(doc->Glyph(67)), QStringLiteral("12 34"));
        // Without a selection, the whole glyph is copied as before.
        doc->SetCurChar(65);
        doc->CopyGlyph();
        QCOMPARE(Drawing(doc->GlyphClip()), QStringLiteral(".... .12. .34. ...."));
    }

    void thePipettePicksTheButtonsIntensity()
    {
        doc->ReplaceGlyph(65, Drawn(QStringLiteral("3. .6")), QStringLiteral("a"));
        doc->SetLeftIntensity(9);
        doc->SetRightIntensity(0);
        QSignalSpy spy(doc.get(), &TEditorDocument::IntensitiesChanged);
        QVERIFY(doc->Tools().PickIntensity({0, 0}, false));
        QCOMPARE(doc->LeftIntensity(), uint8_t(3));
        QVERIFY(doc->Tools().PickIntensity({1, 1}, true));
        QCOMPARE(doc->RightIntensity(), uint8_t(6));
        QCOMPARE(doc->LeftIntensity(), uint8_t(3));
        QVERIFY(!doc->Tools().PickIntensity({2, 0}, false)); // outside the glyph
        QVERIFY(!doc->Tools().PickIntensity({-1, 0}, true));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(doc->UndoStack().count(), 1); // no step
    }

    // A long session of every kind of step, drawn from a seeded generator, on a
    // font of noise: undoing everything gives the opened font back byte for
    // byte, redoing everything the edited font. On a difference the first
    // glyph and cell that differ are named, with the seed.
    void aLongSessionUndoesAndRedoesWhole_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("first"); // the codes the session moves between
        QTest::addColumn<int>("codes");
        QTest::newRow("eight codes") << 1u << 64 << 8;
        QTest::newRow("eight codes, another seed") << 39u << 64 << 8;
        QTest::newRow("two codes") << 2u << 70 << 2;
        QTest::newRow("every code") << 3u << 0 << 256;
    }

    void aLongSessionUndoesAndRedoesWhole()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, first);
        QFETCH(int, codes);
        TFakeClipboard clipboard;
        QTemporaryDir saved;
        bool everSaved = false;
        std::mt19937 random(seed);
        const auto below = [&](int n) { return int(random() % unsigned(n)); };
        const auto cell = [&] { return TCell{below(36) - 2, below(36) - 2}; };
        const auto level = [&] { return uint8_t(below(10)); };

        auto noise = std::make_unique<TAafFont>();
        ClearFont(*noise);
        for (int code = 0; code < 256; ++code) {
            noise->Widths[code] = 32;
            noise->Heights[code] = 32;
            for (auto &column : noise->Pixels[code])
                for (uint8_t &p : column)
                    p = level();
        }
        RecomputeMaxHeight(*noise);
        doc->OpenFont(*noise, QString());
        doc->SettleOpened();
        const auto opened = Snapshot(*doc);
        const TDrawTool drags[] = {TDrawTool::Line, TDrawTool::Rectangle, TDrawTool::Select};

        // The font at each place of the history, as a hash: an undo or a redo
        // that lands on a place seen before finds the font as it was there.
        std::map<int, std::size_t> seen;
        const auto fontHash = [&] {
            return std::hash<std::string_view>()(std::string_view(
                reinterpret_cast<const char *>(&doc->FontData()), sizeof(TAafFont)));
        };
        // After anything but an undo or a redo outside a stroke: the places
        // from the lower of the two indices up may hold other fonts now.
        const auto changed = [&](int before) {
            const int index = doc->UndoStack().index();
            seen.erase(seen.lower_bound(std::min(before, index)), seen.end());
            if (!doc->InStroke())
                seen[index] = fontHash();
        };
        const auto travel = [&](bool back, int step) {
            const int before = doc->UndoStack().index();
            const bool stroke = doc->InStroke();
            back ? doc->Undo() : doc->Redo();
            if (stroke)
                return changed(before);
            const int index = doc->UndoStack().index();
            const auto known = seen.find(index);
            if (known == seen.end())
                seen[index] = fontHash();
            else
                QVERIFY2(known->second == fontHash(),
                         qPrintable(QStringLiteral("%1 at action %2, place %3")
                                        .arg(back ? QStringLiteral("undo") : QStringLiteral("redo"))
                                        .arg(step)
                                        .arg(index)));
        };
        seen[0] = fontHash();

        for (int step = 0; step < 5000; ++step) {
            const int before = doc->UndoStack().index();
            const int action = below(17);
            switch (action) {
            case 0: // another code, near the others so that steps meet on glyphs
                doc->SetCurChar(uint8_t(first + below(codes)));
                break;
            case 1: // a stroke begun, painted, ended, with anything in between (the keys)
                if (!doc->InStroke() && !doc->Tools().InDrag()) {
                    doc->Tools().SetTool(TDrawTool::Pencil);
                    doc->BeginStroke();
                } else if (doc->InStroke() && below(4) == 0) {
                    doc->EndStroke();
                } else if (doc->InStroke()) {
                    for (int n = below(6); n >= 0; --n) {
                        const TCell c = cell();
                        doc->PaintCell(c.X, c.Y, level());
                    }
                }
                break;
            case 2: // a drag of a tool, with Shift pressed and let go on the way
                if (!doc->InStroke() && !doc->Tools().InDrag()) {
                    doc->Tools().SetTool(drags[below(3)]);
                    if (doc->Tools().Tool() == TDrawTool::Select && below(2))
                        doc->Tools().SelectCells(cell(), cell());
                    doc->Tools().BeginDrag(cell(), level());
                } else if (doc->Tools().InDrag() && below(3) == 0) {
                    doc->Tools().EndDrag(cell(), below(2));
                } else {
                    doc->Tools().DragTo(cell(), below(2));
                }
                break;
            case 3:
                doc->Tools().DrawLine(cell(), cell(), level());
                break;
            case 4:
                doc->Tools().DrawRectangle(cell(), cell(), level(), below(2));
                break;
            case 5:
                doc->Tools().FillAt(cell(), level());
                break;
            case 6: // a selection moved by the arrows
                doc->Tools().SetTool(TDrawTool::Select);
                doc->Tools().SelectCells(cell(), cell());
                for (int n = below(3); n >= 0; --n)
                    doc->Tools().MoveCellSelection(below(3) - 1, below(3) - 1);
                break;
            case 7:
                if (below(3) == 0) {
                    doc->Tools().SetTool(TDrawTool::Select);
                    doc->Tools().SelectCells(cell(), cell());
                }
                doc->CopyGlyph();
                break;
            case 8:
                doc->PasteGlyph();
                break;
            case 9:
                doc->PasteOverGlyph(QStringLiteral("наложение"));
                break;
            case 10: // the size fields' arrows, up and down: size steps in a row, or a size typed
                for (int n = below(4); n >= 0; --n) {
                    const int code = doc->CurChar();
                    const int w = doc->FontData().Widths[code], h = doc->FontData().Heights[code];
                    if (below(4) == 0)
                        doc->SetGlyphSize(code, below(33), below(33));
                    else if (below(2))
                        doc->SetGlyphSize(code, std::clamp(w + below(3) - 1, 0, 32), h);
                    else
                        doc->SetGlyphSize(code, w, std::clamp(h + below(3) - 1, 0, 32));
                }
                break;
            case 11: { // a glyph tool over several codes, or over the current one
                TCodes targets;
                for (int n = below(4); n > 0; --n)
                    targets.set(std::size_t(first + below(codes)));
                doc->SetSelection(targets);
                const auto tool = TGlyphTool(below(int(TGlyphTool::Clear) + 1));
                doc->ApplyToTargets([&](const TGlyph &g) { return ApplyGlyphTool(g, tool); },
                                    QStringLiteral("инструмент"));
                break;
            }
            case 12:
                doc->SetSpacing({below(5), below(9), below(5)});
                break;
            case 13:
                if (below(2)) {
                    doc->Tools().PickIntensity(cell(), below(2));
                } else if (below(2)) { // glyphs another program put on the clipboard
                    TGlyphRange range;
                    for (int n = below(3); n >= 0; --n) {
                        TGlyph g = MakeGlyph(below(33), below(33), 0);
                        for (int k = 0; k < 40; ++k)
                            g.Pixels[below(32)][below(32)] = level();
                        range.push_back({uint8_t(first + below(codes)), g});
                    }
                    clipboard.OfferText(GlyphRangeText(range));
                    doc->PasteGlyph();
                } else {
                    // Saved: the history's clean point moves.
                    QVERIFY(doc->SaveTo(saved.filePath(QStringLiteral("a.aaf"))));
                    everSaved = true;
                }
                break;
            case 14:
            case 15:
                for (int n = below(3); n >= 0; --n) {
                    travel(action == 14, step);
                    if (QTest::currentTestFailed())
                        return;
                }
                continue;
            case 16: // the current glyph's cell selection moved by a drag
                doc->Tools().SetTool(TDrawTool::Select);
                if (!doc->Tools().CellSelection().Empty()) {
                    const TCellRect r = doc->Tools().CellSelection();
                    const TCell from{r.Left + below(r.Right - r.Left + 1),
                                     r.Top + below(r.Bottom - r.Top + 1)};
                    doc->Tools().BeginDrag(from, level());
                    doc->Tools().EndDrag(cell(), below(2));
                }
                break;
            }
            changed(before);
        }
        doc->Tools().EndDrag(cell(), false);
        // The session ends with what it took back done again, and a stroke
        // under way that has painted one cell: the edited font holds it.
        while (doc->CanRedo())
            doc->Redo();
        doc->Tools().SetTool(TDrawTool::Pencil);
        doc->BeginStroke();
        doc->PaintCell(22, 19, uint8_t(doc->FontData().Pixels[doc->CurChar()][22][19] ^ 1));
        QVERIFY(doc->UndoStack().count() < TEditorDocument::UndoLimit);
        const auto edited = Snapshot(*doc);

        const auto firstDifference = [](const TAafFont &a, const TAafFont &b) {
            for (int code = 0; code < 256; ++code) {
                if (a.Widths[code] != b.Widths[code] || a.Heights[code] != b.Heights[code])
                    return QStringLiteral("code %1: size").arg(code);
                for (int x = 0; x < 32; ++x)
                    for (int y = 0; y < 32; ++y)
                        if (a.Pixels[code][x][y] != b.Pixels[code][x][y])
                            return QStringLiteral("code %1, cell (%2,%3): %4 instead of %5")
                                .arg(code)
                                .arg(x)
                                .arg(y)
                                .arg(b.Pixels[code][x][y])
                                .arg(a.Pixels[code][x][y]);
            }
            return QStringLiteral("the spacing or the offsets");
        };
        while (doc->CanUndo())
            doc->Undo();
        QVERIFY2(
            Same(*opened, doc->FontData()),
            qPrintable(QStringLiteral("undo all: ") + firstDifference(*opened, doc->FontData())));
        QCOMPARE(doc->IsModified(), everSaved && doc->UndoStack().cleanIndex() != 0);
        while (doc->CanRedo())
            doc->Redo();
        QVERIFY2(
            Same(*edited, doc->FontData()),
            qPrintable(QStringLiteral("redo all: ") + firstDifference(*edited, doc->FontData())));
    }
};

// Starts a QCoreApplication, so no window system is needed and no desktop clipboard exists; tests
// that look at clipboard data install TFakeClipboard. The include of the .moc has to follow the
// class, because a class with Q_OBJECT in a source file gets its meta-object code that way.
QTEST_GUILESS_MAIN(TestDocument)
#include "test_document.moc"
