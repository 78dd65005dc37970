// The text preview's computation without its window.
#include "document/TextPreviewModel.h"

#include <cstring>
#include <memory>

#include <QTest>

namespace {

// 'A' 3 x 2 inked, 'B' 2 x 2 blank, the space 2 wide; gaps 1 and 0.
std::unique_ptr<TAafFont> smallFont()
{
    auto font = std::make_unique<TAafFont>();
    std::memset(font.get(), 0, sizeof(TAafFont));
    font->MaxHeight = 2;
    font->HGap = 1;
    font->SpaceWidth = 2;
    font->Widths['A'] = 3;
    font->Heights['A'] = 2;
    // Ink in the lower row alone keeps 'A' off the list of empty glyphs; 'B' has a size but no lit
    // pixel, so it is listed.
    for (int x = 0; x < 3; ++x)
        font->Pixels['A'][x][1] = 7;
    font->Widths['B'] = 2;
    font->Heights['B'] = 2;
    return font;
}

} // namespace

class TPreviewModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theTextBecomesLinesOfCodes()
    {
        const TEncoding cp1251(QStringLiteral("cp1251"));
        TTextPreviewModel model;
        // Ѣ is no cp1251 character, nor is the emoji (two UTF-16 units).
        const QString text = QStringLiteral("AБ\nѢA😀Ѣ\n");
        model.SetText(text, cp1251);
        // Characters without a code are dropped, not replaced, so the second line keeps only its
        // 'A'; the line feed at the end opens a third, empty line.
        QCOMPARE(model.Lines(), (TTextLines{{'A', 0xC1}, {'A'}, {}}));
        // Each missing character is named once, in order of first appearance, while the places
        // below keep both Ѣ.
        QCOMPARE(model.MissingChars(), QStringLiteral("Ѣ😀"));
        QCOMPARE(model.MissingPlaces().size(), std::size_t(3));
        // Positions count UTF-16 units of the whole text, line feeds included: Ѣ is at 3, A at 4,
        // the emoji at 5 and 6, the second Ѣ at 7.
        const qsizetype positions[] = {3, 5, 7}, lengths[] = {1, 2, 1};
        for (std::size_t i = 0; i < 3; ++i) {
            QCOMPARE(model.MissingPlaces()[i].Position, positions[i]);
            QCOMPARE(model.MissingPlaces()[i].Length, lengths[i]);
        }
        QVERIFY(model.UsesCode(0xC1));
        QVERIFY(!model.UsesCode('B'));
        // A new text replaces the earlier results, and even an empty one has one empty line.
        model.SetText(QString(), cp1251);
        QCOMPARE(model.Lines(), TTextLines(1));
        QVERIFY(model.MissingChars().isEmpty());
    }

    void emptyGlyphsAndLineWidths()
    {
        const TEncoding cp1251(QStringLiteral("cp1251"));
        const auto font = smallFont();
        TTextPreviewModel model;
        // Once each, the space never; a code whose character shows nothing by number.
        model.SetText(QStringLiteral("B ") + QChar(0) + QStringLiteral("B"), cp1251);
        QCOMPARE(model.EmptyGlyphs(*font, cp1251),
                 (QStringList{QStringLiteral("B"), QStringLiteral("#0")}));
        // The gap after the last glyph counts too: "AB A" is 4+3+3+4 = 14 and "BBA" is 3+3+4 = 10.
        model.SetText(QStringLiteral("AB A\nBBA"), cp1251);
        // Widths: A 3+1, B 2+1, space 2+1.
        const struct
        {
            int limit;
            QStringList figures;
            std::vector<bool> over;
        } cases[] = {
            {0, {QStringLiteral("14"), QStringLiteral("10")}, {false, false}},
            {12, {QStringLiteral("14 > 12"), QStringLiteral("10")}, {true, false}},
            {14, {QStringLiteral("14"), QStringLiteral("10")}, {false, false}},
            {5, {QStringLiteral("14 > 5"), QStringLiteral("10 > 5")}, {true, true}},
        };
        // Limit 0 means none, and a line exactly as wide as the limit is not over it: 14 passes 14
        // but not 12. The text is not set again between rounds, so each measuring must replace the
        // last one's figures.
        for (const auto &c : cases) {
            model.MeasureLines(*font, c.limit);
            QCOMPARE(model.WidthFigures(), c.figures);
            QCOMPARE(model.OverLimit(), c.over);
        }
    }

    void layoutAndTheWrapSummary()
    {
        const TEncoding cp1251(QStringLiteral("cp1251"));
        const auto font = smallFont();
        TTextPreviewModel model;
        model.SetText(QStringLiteral("AA AA AA AA"), cp1251);
        TTextStyle style;
        QCOMPARE(model.Lay(*font, style, {}, 2), TLayoutResult::Drawn);
        QVERIFY(!model.Wrapping());
        QVERIFY(model.WrapSummary().isEmpty());
        // Spaces take places as well: eight letters and three spaces make 11.
        QCOMPARE(model.Picture().Places.size(), std::size_t(11));
        // Too large once enlarged, unless the size is known already.
        QCOMPARE(model.Lay(*font, style, {}, 4000), TLayoutResult::TooLarge);
        QCOMPARE(model.Lay(*font, style, {}, 4000, true), TLayoutResult::Drawn);

        // Wrapped at a width: several lines, no figures, the summary says so.
        QCOMPARE(model.Lay(*font, style, {QStringLiteral("general"), 20}, 2), TLayoutResult::Drawn);
        // Unwrapped, the text takes 8*4 + 3*3 = 41, so a width of 20 needs more than one line.
        QVERIFY(model.Wrapping());
        QVERIFY(model.Wrap().Needed > 1);
        // The wrapping chosen by the last Lay still holds here, so even a limit the text exceeds
        // gives no figures.
        model.MeasureLines(*font, 10);
        QVERIFY(model.WidthFigures().isEmpty());
        QVERIFY(
            model.WrapSummary().startsWith(QStringLiteral("строк: %1: ").arg(model.Wrap().Needed)));
        // In a game box: its lines count against the box's.
        model.SetText(QStringLiteral("AA"), cp1251);
        // SetText changed the text, so it is laid out again before Wrap() is read.
        QCOMPARE(model.Lay(*font, style, {QStringLiteral("reply"), 0}, 2), TLayoutResult::Drawn);
        QVERIFY(model.Wrap().BoxLines > 0);
        QCOMPARE(model.WrapSummary(),
                 QStringLiteral("строк: 1 из %1: помещается").arg(model.Wrap().BoxLines));
    }
};

// Runs under QCoreApplication alone, so the model has to work without a display.
QTEST_GUILESS_MAIN(TPreviewModelTest)
#include "test_previewmodel.moc"
