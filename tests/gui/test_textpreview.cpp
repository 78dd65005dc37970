// The text preview window: its picture against the game's drawing rule and
// against aaftool render, its width figures and marks, what it lists as
// missing, how it follows the document, and clicks that pick a code.
#include "EditorFixture.h"
#include "font/text/Coverage.h"
#include "views/TextPreview.h"
#include "../tool/ToolRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFileInfo>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>

namespace {

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;
constexpr QRgb Blue = 0xFF0000FF;

// A small font: A is 2 x 3, B is 3 x 2 (both at full colour, intensity 7),
// Z is empty; gap 1, space 4, line gap 2, maximum height 3.
void SmallFont()
{
    FillGlyph('A', 2, 3, 7);
    FillGlyph('B', 3, 2, 7);
    FontData().HGap = 1;
    FontData().SpaceWidth = 4;
    FontData().VGap = 2;
    RecomputeMaxHeight(FontData());
}

TTextPreview *OpenPreview()
{
    Parts().TextPreview1->trigger();
    return Parts().Preview;
}

// Sets what the picture shows: text, colour white on black unless told, scale.
void Show(TTextPreview *p, const QString &text, int scale = 1, bool shadow = false)
{
    Q_EMIT p->ColorBox->activated(3); // white
    p->ColorBox->setCurrentIndex(3);
    p->ShadowBox->setChecked(shadow);
    p->ScaleEdit->setValue(scale);
    p->TextEdit->setPlainText(text);
}

// The colour of layout pixel (x, y) in the enlarged picture, checking that the
// whole square of the pixel has it.
QRgb At(TTextPreview *p, int x, int y)
{
    const int s = p->Scale();
    const QRgb c = p->Picture().pixel(x * s, y * s);
    for (int j = 0; j < s; ++j)
        for (int i = 0; i < s; ++i)
            if (p->Picture().pixel(x * s + i, y * s + j) != c)
                return 0x12345678; // not one square
    return c;
}

} // namespace

class TestTextPreview : public QObject
{
    Q_OBJECT
    std::unique_ptr<TEditor> editor;

private Q_SLOTS:
    void init()
    {
        TTextPreview::ChooseColor = [](const QColor &, const QString &) { return QColor(); };
        editor = EditorWithClearedSettings();
        SmallFont();
    }
    void cleanup() { editor.reset(); }

    void menuOpensANonModalResizableWindow()
    {
        QStringList titles;
        for (QAction *a : Parts().MainMenu1->actions())
            titles << a->text();
        const qsizetype edit = titles.indexOf(QStringLiteral("Изменить"));
        const qsizetype view = titles.indexOf(QStringLiteral("Вид"));
        QVERIFY(edit >= 0);
        QCOMPARE(view, titles.indexOf(QStringLiteral("О программе")) - 1);
        QVERIFY(view > edit);
        QCOMPARE(Parts().TextPreview1->text(), QStringLiteral("Просмотр текста..."));
        QCOMPARE(Parts().TextPreview1->shortcut(), QKeySequence(Qt::Key_F2));
        TTextPreview *p = OpenPreview();
        QVERIFY(p && p->isVisible());
        QCOMPARE(p->windowTitle(), QStringLiteral("Просмотр текста"));
        QVERIFY(Form1->isVisible());
        QVERIFY(!p->isModal());
        QVERIFY(p->minimumSize() != p->maximumSize());
        // Opened again, the same window.
        Parts().TextPreview1->trigger();
        QCOMPARE(Parts().Preview, p);
    }

    void defaultsAndSettingsLastBetweenRuns()
    {
        TTextPreview *p = OpenPreview();
        QCOMPARE(p->EncodingBox->currentText(), QStringLiteral("cp1251"));
        QVERIFY(p->TextEdit->toPlainText().contains(QStringLiteral("0123456789")));
        QVERIFY(p->TextEdit->toPlainText().contains(QStringLiteral("ё")));
        QVERIFY(p->ShadowBox->isChecked());
        QCOMPARE(p->Scale(), 2);
        QCOMPARE(p->ColorBox->currentIndex(), 0); // the game's green
        QCOMPARE(p->LanguageBox->currentIndex(), 0);
        // The default text follows the code page.
        p->EncodingBox->setCurrentText(QStringLiteral("cp1252"));
        QVERIFY(p->TextEdit->toPlainText().startsWith(QStringLiteral("The quick")));
        p->EncodingBox->setCurrentText(QStringLiteral("cp866"));
        p->TextEdit->setPlainText(QStringLiteral("AB\nA"));
        p->ScaleEdit->setValue(5);
        p->LimitEdit->setValue(40);
        p->ShadowBox->setChecked(false);
        p->LanguageBox->setCurrentIndex(p->LanguageBox->findData(QStringLiteral("pl")));
        p->close();
        QCOMPARE(QSettings().value(QStringLiteral("preview/encoding")).toString(),
                 QStringLiteral("cp866"));
        editor.reset();
        editor = std::make_unique<TEditor>();
        p = OpenPreview();
        QCOMPARE(p->EncodingBox->currentText(), QStringLiteral("cp866"));
        QCOMPARE(p->TextEdit->toPlainText(), QStringLiteral("AB\nA"));
        QCOMPARE(p->Scale(), 5);
        QCOMPARE(p->WidthLimit(), 40);
        QVERIFY(!p->ShadowBox->isChecked());
        QCOMPARE(p->LanguageBox->currentData().toString(), QStringLiteral("pl"));
    }

    // "AB A" over "B": advance by width plus gap, the space by its width plus
    // gap, glyphs on one bottom line, lines a maximum height plus the gap apart.
    void picturePixels_data()
    {
        QTest::addColumn<int>("scale");
        for (int scale : {1, 2, 3, 8})
            QTest::addRow("scale %d", scale) << scale;
    }
    void picturePixels()
    {
        QFETCH(int, scale);
        TTextPreview *p = OpenPreview();
        Show(p, QStringLiteral("AB A\nB"), scale);
        QCOMPARE(p->Picture().width(), p->Layout().Width * scale);
        QCOMPARE(p->Picture().height(), p->Layout().Height * scale);
        struct
        {
            int x, y;
            QRgb color;
        } const pixels[] = {
            {0, 0, White},  {1, 2, White},  {2, 0, Black},  // A, then the gap
            {3, 0, Black},  {3, 1, White},  {5, 2, White},  // B sits on the bottom line
            {6, 1, Black},  {7, 0, Black},  {11, 2, Black}, // gap and the space
            {12, 0, White}, {13, 2, White}, {14, 0, Black}, // A after the space
            {0, 3, Black},  {0, 4, Black},  {0, 5, Black},  // the line gap
            {0, 6, White},  {2, 7, White},  {3, 7, Black},  // B on the second line
        };
        for (const auto &px : pixels)
            QVERIFY2(At(p, px.x, px.y) == px.color,
                     qPrintable(QStringLiteral("(%1, %2)").arg(px.x).arg(px.y)));
    }

    void shadowLiesUnderTheText()
    {
        TTextPreview *p = OpenPreview();
        TTextPreview::ChooseColor = [](const QColor &, const QString &) { return QColor(Blue); };
        QTest::mouseClick(p->BackgroundBut, Qt::LeftButton);
        Show(p, QStringLiteral("AB"), 2, true);
        QCOMPARE(At(p, 0, 0), White);
        QCOMPARE(At(p, 1, 2), White);
        QCOMPARE(At(p, 2, 1), Black); // A's shadow right of it
        QCOMPARE(At(p, 2, 3), Black); // and below
        QCOMPARE(At(p, 0, 3), Blue);  // nothing at the left of the shadow
        QCOMPARE(At(p, 1, 3), Black);
        QCOMPARE(At(p, 3, 1), White);
        QCOMPARE(At(p, 6, 3), Black);
        QCOMPARE(At(p, 6, 0), Blue);
        // Off, the background again.
        p->ShadowBox->setChecked(false);
        QCOMPARE(At(p, 2, 1), Blue);
    }

    void widthFiguresAndTheLimit()
    {
        TTextPreview *p = OpenPreview();
        Show(p, QStringLiteral("AB A\nB\n"), 2);
        QCOMPARE(p->WidthFigures(),
                 (QStringList{QStringLiteral("15"), QStringLiteral("4"), QStringLiteral("0")}));
        p->LimitEdit->setValue(4); // exactly the second line: not over
        QCOMPARE(p->WidthFigures(),
                 (QStringList{QStringLiteral("15 > 4"), QStringLiteral("4"), QStringLiteral("0")}));
        p->LimitEdit->setValue(3);
        QCOMPARE(p->WidthFigures()[1], QStringLiteral("4 > 3"));
        p->LimitEdit->setValue(10);
        const QImage canvas = p->Canvas->grab().toImage();
        const int m = TPreviewCanvas::Margin;
        QCOMPARE(canvas.pixel(m + 10 * 2, 1), TPreviewCanvas::LimitColor);
        QCOMPARE(canvas.pixel(m + 10 * 2, m + 14), TPreviewCanvas::LimitColor);
        QCOMPARE(canvas.pixel(1, m + 1), TPreviewCanvas::OverColor); // line 1 is over
        QVERIFY(canvas.pixel(1, m + 5 * 2 + 1) != TPreviewCanvas::OverColor);
        p->LimitEdit->setValue(0);
        QCOMPARE(p->WidthFigures()[0], QStringLiteral("15"));
        QVERIFY(p->Canvas->grab().toImage().pixel(1, m + 1) != TPreviewCanvas::OverColor);
    }

    void missingCharactersAndEmptyGlyphs()
    {
        TTextPreview *p = OpenPreview();
        Show(p, QStringLiteral("AĀZ ł\nZĀ"));
        QCOMPARE(p->MissingChars(), QStringLiteral("Āł"));
        QVERIFY(p->MissingLabel->isVisibleTo(p));
        QVERIFY(p->MissingLabel->text().contains(QStringLiteral("Ā ł")));
        QCOMPARE(p->TextEdit->extraSelections().size(), 3);
        QCOMPARE(p->EmptyLabel->text(), QStringLiteral("нет глифов: Z"));
        // The lacking characters are skipped: the same as the text without them.
        const TTextLines drawn = p->Lines();
        QCOMPARE(drawn, (TTextLines{{'A', 'Z', ' '}, {'Z'}}));
        const QImage with = p->Picture();
        p->TextEdit->setPlainText(QStringLiteral("AZ \nZ"));
        QCOMPARE(p->Picture(), with);
        QVERIFY(!p->MissingLabel->isVisibleTo(p));
        QCOMPARE(p->TextEdit->extraSelections().size(), 0);
        // A text of only lacking or empty characters draws nothing, and says so.
        p->TextEdit->setPlainText(QStringLiteral("ł"));
        QVERIFY(p->Picture().isNull());
        QVERIFY(!p->StatusLabel->text().isEmpty());
        // In a code page that holds ł, its empty glyph is listed instead.
        p->EncodingBox->setCurrentText(QStringLiteral("cp1250"));
        QVERIFY(p->MissingChars().isEmpty());
        QCOMPARE(p->EmptyLabel->text(), QStringLiteral("нет глифов: ł"));
    }

    void followsTheDocument()
    {
        TTextPreview *p = OpenPreview();
        Show(p, QStringLiteral("AB\nBA"), 2, true);
        // A picture that was redrawn only where a glyph changed is the one
        // drawn whole.
        auto sameAsWhole = [p] {
            const QImage partial = p->Picture().copy();
            p->Refresh();
            return partial == p->Picture();
        };
        // A stroke through the grid: the right button paints A's top left cell with 0.
        Doc().SetCurChar('A');
        Form1->Repaint();
        RightIntensity() = 0;
        QTest::mouseClick(Parts().Image1, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(FontData().Pixels[int('A')][0][0], 0);
        QCOMPARE(At(p, 0, 0), Black);
        QCOMPARE(At(p, 1, 0), White);
        QVERIFY(sameAsWhole());
        Parts().Undo1->trigger();
        QCOMPARE(At(p, 0, 0), White);
        QVERIFY(sameAsWhole());
        Parts().Redo1->trigger();
        QCOMPARE(At(p, 0, 0), Black);
        // B's bottom right cell, which its shadow and the next A's shadow border.
        Doc().SetCurChar('B');
        Doc().BeginStroke();
        QVERIFY(Doc().PaintCell(2, 1, 0));
        Doc().EndStroke();
        QCOMPARE(At(p, 5, 2), Black);
        QVERIFY(sameAsWhole());
        Doc().Undo();
        QCOMPARE(At(p, 5, 2), White);
        QVERIFY(sameAsWhole());
        // A taller glyph elsewhere moves the bottom line down.
        QVERIFY(Doc().SetGlyphSize('C', 1, 5));
        QCOMPARE(At(p, 0, 2), Black);
        QCOMPARE(At(p, 1, 4), White);
        Doc().Undo();
        QCOMPARE(At(p, 1, 2), White);
        // Spacing, a paste and a new font.
        QVERIFY(Doc().SetSpacing({3, 4, 2}));
        QCOMPARE(p->WidthFigures()[0], QStringLiteral("11"));
        QCOMPARE(At(p, 5, 1), White);
        Doc().SetCurChar('B');
        Doc().CopyGlyph();
        Doc().SetCurChar('A');
        QVERIFY(Doc().PasteGlyph());
        // A is now B's 3 x 2, and the maximum height 2.
        QCOMPARE(At(p, 2, 1), White);
        QCOMPARE(At(p, 0, 4), White); // the second line one step (2 + 2) down
        QCOMPARE(p->WidthFigures()[0], QStringLiteral("12"));
        Doc().NewFont();
        QCOMPARE(p->EmptyLabel->text(), QStringLiteral("нет глифов: A B"));
    }

    void clickPicksTheCode_data()
    {
        QTest::addColumn<QPoint>("point"); // in layout pixels
        QTest::addColumn<int>("code");     // -1: unchanged
        QTest::newRow("A") << QPoint(1, 1) << int('A');
        QTest::newRow("gap after A") << QPoint(2, 0) << int('A');
        QTest::newRow("B") << QPoint(4, 2) << int('B');
        QTest::newRow("space") << QPoint(9, 1) << 32;
        QTest::newRow("second line B") << QPoint(1, 6) << int('B');
        QTest::newRow("below the text") << QPoint(1, 30) << -1;
    }
    void clickPicksTheCode()
    {
        QFETCH(QPoint, point);
        QFETCH(int, code);
        TTextPreview *p = OpenPreview();
        Show(p, QStringLiteral("AB A\nB"), 3);
        Doc().SetCurChar(200);
        const int m = TPreviewCanvas::Margin;
        QTest::mouseClick(p->Canvas, Qt::LeftButton, {},
                          QPoint(m + point.x() * 3 + 1, m + point.y() * 3 + 2));
        QCOMPARE(int(Doc().CurChar()), code < 0 ? 200 : code);
        QCOMPARE(Parts().NumEdit->Value(), code < 0 ? 200 : code);
    }

    // The same font and text through the preview and through aaftool render.
    void samePixelsAsAaftoolRender_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<int>("scale");
        QTest::newRow("two lines") << QStringLiteral("AB A\nB") << false << 1;
        QTest::newRow("shadow, 3x") << QStringLiteral("BA\n\nAAB") << true << 3;
    }
    void samePixelsAsAaftoolRender()
    {
        QFETCH(QString, text);
        QFETCH(bool, shadow);
        QFETCH(int, scale);
        // Glyphs in all the blend levels, a negative gap.
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 3; ++y)
                FontData().Pixels[int('A')][x][y] = uint8_t(x * 3 + y + 2);
        FontData().HGap = 65535;
        const QString font = editor->Path("f.aaf"), png = editor->Path("f.png");
        QVERIFY(Doc().SaveTo(font));
        TTextPreview *p = OpenPreview();
        Show(p, text, scale, shadow);
        QStringList args{QStringLiteral("render"),     font,
                         QStringLiteral("-o"),         png,
                         QStringLiteral("--encoding"), QStringLiteral("cp1251"),
                         QStringLiteral("--scale"),    QString::number(scale),
                         QStringLiteral("--color"),    QStringLiteral("FFFFFF")};
        if (shadow)
            args << QStringLiteral("--shadow");
        const TRun tool = RunTool(args << QStringLiteral("--") << text, {}, {}, 60000);
        QCOMPARE(tool.Status, 0);
        const QImage rendered = QImage(png).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(rendered.size(), p->Picture().size());
        QCOMPARE(rendered, p->Picture());
    }

    // The language's letters with empty glyphs or outside the code page.
    void languageLetters_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("emptied"); // letters whose glyphs are emptied
        QTest::addColumn<QString>("listed");  // the list, in order
        QTest::addColumn<int>("firstCode");   // the code of the first item; -1 none
        QTest::newRow("ru, all there") << "ru"
                                       << "cp1251"
                                       << ""
                                       << "" << -1;
        QTest::newRow("ru, no ё") << "ru"
                                  << "cp1251"
                                  << "ёЁ"
                                  << "ёЁ" << 0xB8;
        QTest::newRow("pl in cp1250, no ł") << "pl"
                                            << "cp1250"
                                            << "ł"
                                            << "ł" << 0xB3;
        QTest::newRow("uk in cp1251, no ї") << "uk"
                                            << "cp1251"
                                            << "ї"
                                            << "їʼ" << 0xBF;
        QTest::newRow("pl in cp1251") << "pl"
                                      << "cp1251"
                                      << ""
                                      << "ąĄćĆęĘłŁńŃóÓśŚźŹżŻ" << -1;
    }
    void languageLetters()
    {
        QFETCH(QString, language);
        QFETCH(QString, encoding);
        QFETCH(QString, emptied);
        QFETCH(QString, listed);
        QFETCH(int, firstCode);
        for (int code = 1; code < 256; ++code)
            FillGlyph(code, 1, 1, 7);
        const TEncoding e(encoding);
        for (char32_t ch : emptied.toUcs4()) {
            uint8_t code;
            QVERIFY(e.Encode(ch, code));
            FillGlyph(code, 0, 0, 0);
        }
        TTextPreview *p = OpenPreview();
        p->EncodingBox->setCurrentText(encoding);
        QVERIFY(!p->LetterList->isVisibleTo(p)); // none by default
        p->LanguageBox->setCurrentIndex(p->LanguageBox->findData(language));
        QString shown;
        for (int i = 0; i < p->LetterList->count(); ++i)
            shown += p->LetterList->item(i)->text();
        QCOMPARE(shown, listed);
        QVERIFY(p->LanguageLabel->isVisibleTo(p));
        if (listed.isEmpty())
            return;
        Doc().SetCurChar(0);
        QListWidgetItem *first = p->LetterList->item(0);
        QTest::mouseClick(p->LetterList->viewport(), Qt::LeftButton, {},
                          p->LetterList->visualItemRect(first).center());
        QCOMPARE(int(Doc().CurChar()), firstCode < 0 ? 0 : firstCode);
        // A glyph drawn again leaves the list.
        if (firstCode >= 0) {
            Doc().SetCurChar(uint8_t(firstCode));
            QVERIFY(Doc().SetGlyphSize(firstCode, 1, 1));
            for (int i = 0; i < p->LetterList->count(); ++i)
                QVERIFY(p->LetterList->item(i)->data(Qt::UserRole).toInt() != firstCode);
        }
    }

    // "Перенос": the text wrapped as the game wraps it, the box's outline, the
    // line count against the box's and what the game does with the rest.
    void wrapsAsTheGame_data()
    {
        QTest::addColumn<QString>("wrap");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("summary");
        // A advances 3, B 4, a space 5; the line height is 5.
        QTest::newRow("general 15")
            << QStringLiteral("general") << 15 << QStringLiteral("AAA BBB AAA")
            << QStringList{QStringLiteral("AAA "), QStringLiteral("BBB"), QStringLiteral(" AAA")}
            << QStringLiteral("строк: 3: помещается");
        QTest::newRow("dialog 15")
            << QStringLiteral("dialog") << 15 << QStringLiteral("AAA BBB AAA")
            << QStringList{QStringLiteral("AAA"), QStringLiteral("BBB"), QStringLiteral("AAA")}
            << QStringLiteral("строк: 3: помещается");
        QTest::newRow("dialog word too long")
            << QStringLiteral("dialog") << 10 << QStringLiteral("AA BBBB AA")
            << QStringList{QStringLiteral("AA")}
            << QStringLiteral("строк: 1: после слишком длинного слова ничего не рисуется");
        // The line breaks of the text are dropped, as the game drops them in a
        // message. B advances 4: eight words of ten and their spaces are 355.
        QStringList reply;
        QString text;
        for (int i = 0; i < 10; ++i) {
            reply << QStringLiteral("BBBBBBBBBB BBBBBBBBBB BBBBBBBBBB BBBBBBBBBB BBBBBBBBBB "
                                    "BBBBBBBBBB BBBBBBBBBB BBBBBBBBBB");
            text += reply.back() + (i == 9  ? QString()
                                    : i % 2 ? QStringLiteral(" \n")
                                            : QStringLiteral(" "));
        }
        QTest::newRow("reply") << QStringLiteral("reply") << 0 << text << reply
                               << QStringLiteral(
                                      "строк: 10 из 9, страниц: 2: листается по страницам");
    }
    void wrapsAsTheGame()
    {
        QFETCH(QString, wrap);
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(QString, summary);
        TTextPreview *p = OpenPreview();
        Show(p, text);
        p->WrapWidthEdit->setValue(std::max(width, 1));
        p->WrapBox->setCurrentIndex(p->WrapBox->findData(wrap));
        QVERIFY(p->Wrapping());
        QCOMPARE(p->WrapWidthEdit->isVisible(), width > 0);
        QStringList drawn;
        for (const TWrapLine &line : p->Wrap().Lines)
            drawn << QString::fromLatin1(
                reinterpret_cast<const char *>(p->Wrap().Codes.data()) + line.Start, line.Length);
        QCOMPARE(drawn, lines);
        QCOMPARE(p->WrapSummary(), summary);
        QCOMPARE(p->WrapLabel->text(), summary);
        QVERIFY(p->WidthFigures().isEmpty());
        // The picture is the core's wrapped drawing, outlined.
        TTextStyle style{White, Black, false};
        TWrapStyle outlined;
        outlined.Outline = true;
        outlined.PageGap = 5;
        TTextPicture expected;
        QCOMPARE(LayOutWrapped(FontData(), p->Wrap(), style, outlined, expected),
                 TLayoutResult::Drawn);
        QCOMPARE(p->Layout().Width, expected.Width);
        QCOMPARE(p->Layout().Height, expected.Height);
        QVERIFY(p->Layout().Pixels == expected.Pixels);
        const TTextPicture &layout = p->Layout();
        // The outline's top left corner, one pixel outside the box.
        QCOMPARE(At(p, layout.OriginX - 1, layout.OriginY - 1), QRgb(0xFF808080));
        if (wrap == QLatin1String("reply")) {
            // The first line starts at x 10, the second at 0.
            QCOMPARE(At(p, layout.OriginX + 9, layout.OriginY + 2), Black);
            QCOMPARE(At(p, layout.OriginX + 10, layout.OriginY + 2), White);
            QCOMPARE(At(p, layout.OriginX + 13, layout.OriginY + 2), Black);
            QCOMPARE(At(p, layout.OriginX, layout.OriginY + 5 + 2), White);
        }
        // Back to no wrapping: the lines of the text as they are.
        p->WrapBox->setCurrentIndex(0);
        QVERIFY(!p->Wrapping());
        QVERIFY(!p->WrapLabel->isVisible());
        QCOMPARE(p->WidthFigures().size(), text.count(QLatin1Char('\n')) + 1);
    }

    void everyOfferedLanguageIsKnown()
    {
        std::vector<char32_t> letters;
        for (const QString &language : TTextPreview::LanguageCodes())
            QVERIFY2(LanguageLetters(language, letters), qPrintable(language));
        for (const QString &name : TTextPreview::EncodingNames())
            QVERIFY2(TEncoding(name).IsValid(), qPrintable(name));
    }

    // "Перенос" names the game's boxes in the interface's words; aaftool's
    // names stay the items' values, which the settings keep.
    void theBoxesAreNamedInTheInterfacesWords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        const std::pair<const char *, const char *> boxes[] = {
            {"reply", "реплика в диалоге"},
            {"option", "вариант ответа"},
            {"review", "запись в журнале диалога"},
            {"monitor", "окно сообщений"},
            {"inventory", "описание предмета"},
            {"float", "текст над персонажем"},
            {"quest", "задание в Пип-Бое"},
            {"card", "карточка в окне персонажа"},
            {"loadsave", "место ячейки сохранения"},
            {"endgame", "титры финала"},
            {"death", "экран смерти"},
        };
        for (const auto &[name, title] : boxes)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(title);
    }

    void theBoxesAreNamedInTheInterfacesWords()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        TTextPreview *p = OpenPreview();
        const int item = p->WrapBox->findData(name);
        QVERIFY(item > 0);
        QCOMPARE(p->WrapBox->itemText(item), title);
        QCOMPARE(p->WrapBox->findText(name), -1);
        // Every box of the game is offered once, between "нет" and the widths.
        QCOMPARE(p->WrapBox->count(), int(GameBoxes().size()) + 3);
    }
};

QTEST_MAIN(TestTextPreview)
#include "test_textpreview.moc"
