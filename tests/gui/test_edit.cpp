#include "BmpFixtures.h"
#include "EditorFixture.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The palette's ten greys, one per column, with the intensity each gives back.
QList<QRgb> Greys()
{
    // The list index is the intensity, so a picked palette entry also tells what an import must
    // return: greys[3] has to come back as 3.
    QList<QRgb> greys;
    for (int v = 0; v < 10; ++v)
        greys << ToRgb(IntensityColor(v));
    return greys;
}

} // namespace

class TestEdit : public QObject
{
    Q_OBJECT
    std::unique_ptr<TEditor> editor;

    QString write(const char *name, const QByteArray &bytes)
    {
        const QString path = editor->Path(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Runs the import of a file, the dialog answered with its name.
    void import(const QString &path)
    {
        editor->Fake.Answers = {path};
        Parts().Pastefromfile1->trigger();
    }
    void selectGlyph(int code, int w, int h, uint8_t value)
    {
        FillGlyph(code, w, h, value);
        CurChar() = uint8_t(code);
        Form1->Repaint();
    }

private Q_SLOTS:
    void init() { editor = std::make_unique<TEditor>(); }
    // Destroying the editor here keeps two from existing at once: the assignment in init would
    // otherwise build the new one before it drops the old.
    void cleanup() { editor.reset(); }

    void copyAndPasteMoveTheWholeBlock()
    {
        selectGlyph(65, 5, 6, 3);
        FontData().Pixels[65][20][20] = 8; // outside the rectangle
        QVERIFY(!Parts().Pasteglyph1->isEnabled());
        Parts().Copyglyph1->trigger();
        QVERIFY(Parts().Pasteglyph1->isEnabled());
        Parts().NumEdit->SetValue(66);
        QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("0"));
        Parts().Pasteglyph1->trigger();
        QCOMPARE(FontData().Widths[66], uint8_t(5));
        QCOMPARE(FontData().Heights[66], uint8_t(6));
        QVERIFY(std::memcmp(FontData().Pixels[66], FontData().Pixels[65], 1024) == 0);
        QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("5"));
        QCOMPARE(Parts().HeightEdit->text(), QStringLiteral("6"));
        QCOMPARE(GridCell(4, 5), IntensityColor(3));
        // The arrows step from the pasted size; the outside pixel shows when enlarged.
        Parts().WidthEdit->setFocus();
        QTest::keyClick(Parts().WidthEdit, Qt::Key_Up);
        QCOMPARE(FontData().Widths[66], uint8_t(6));
        Parts().WidthEdit->SetValue(21);
        Parts().HeightEdit->SetValue(21);
        QCOMPARE(GridCell(20, 20), IntensityColor(8));
    }

    void pasteRestoresTheCopiedState()
    {
        selectGlyph(65, 4, 4, 2);
        Parts().Copyglyph1->trigger();
        const TAafFont before = FontData();
        Parts().Pasteglyph1->trigger();
        QVERIFY(std::memcmp(&before, &FontData(), sizeof FontData()) == 0);
        FontData().Pixels[65][1][1] = 9;
        Parts().WidthEdit->SetValue(10);
        Parts().Pasteglyph1->trigger();
        QVERIFY(std::memcmp(before.Pixels[65], FontData().Pixels[65], 1024) == 0);
        QCOMPARE(FontData().Widths[65], uint8_t(4));
    }

    void emptyGlyphAndNewFont()
    {
        selectGlyph(65, 0, 0, 0);
        Parts().Copyglyph1->trigger();
        selectGlyph(70, 8, 8, 5);
        Parts().Pasteglyph1->trigger();
        QCOMPARE(FontData().Widths[70], uint8_t(0));
        QCOMPARE(FontData().Pixels[70][3][3], uint8_t(0));
        QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("0"));

        selectGlyph(71, 3, 3, 6);
        Parts().Copyglyph1->trigger();
        Parts().New1->trigger();
        Parts().Pasteglyph1->trigger();
        QCOMPARE(FontData().Widths[71], uint8_t(3));
        QCOMPARE(FontData().Pixels[71][2][2], uint8_t(6));
    }

    void importFillsOnlyTheGlyphsCornerOfThePicture()
    {
        // 10 x 10 of white into a 16 x 12 glyph of 4s.
        selectGlyph(65, 16, 12, 4);
        import(write("white.bmp", MakeBmp(10, 10, QList<QRgb>(100, qRgb(255, 255, 255)), {})));
        QVERIFY(editor->Fake.Messages.isEmpty());
        // Cell (9, 9) becomes 9 from the white picture, while (10, 0) lies beyond it and keeps its
        // 4. The glyph's size does not follow the picture's.
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 12; ++y)
                QCOMPARE(FontData().Pixels[65][x][y], uint8_t(x < 10 && y < 10 ? 9 : 4));
        QCOMPARE(FontData().Widths[65], uint8_t(16));
        QCOMPARE(GridCell(9, 9), IntensityColor(9));

        // 100 x 100 whose pixel (x, y) is grey (x + y) % 10: the top-left 16 x 12 is used.
        QList<QRgb> big;
        // Pixels are listed row by row, so y is the outer loop. Pixel (15, 11) gets grey 26 % 10 =
        // 6.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                big << ToRgb(IntensityColor((x + y) % 10));
        import(write("big.bmp", MakeBmp(100, 100, big, {})));
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 12; ++y)
                QCOMPARE(FontData().Pixels[65][x][y], uint8_t((x + y) % 10));
        // The first column right of the glyph stays 0, although the picture has grey 6 at (16, 0).
        QCOMPARE(FontData().Pixels[65][16][0], uint8_t(0));
    }

    void importIntoAnEmptyGlyphOnlyRedraws()
    {
        selectGlyph(65, 0, 5, 0);
        const TAafFont before = FontData();
        Parts().Image1->Picture().setPixel(1, 1, qRgb(1, 2, 3));
        import(write("white.bmp", MakeBmp(4, 4, QList<QRgb>(16, qRgb(255, 255, 255)), {})));
        QVERIFY(std::memcmp(&before, &FontData(), sizeof FontData()) == 0);
        QCOMPARE(Parts().Image1->Picture().pixel(1, 1) | 0xFF000000,
                 ToRgb(Form1->clBtnFace()) | 0xFF000000);
    }

    void importStaysInsideTheBlockOfAnOversizedGlyph()
    {
        FontData().Widths[65] = 40; // only a file brings such a size
        FontData().Heights[65] = 40;
        // Glyph 66 follows 65 directly in memory, so a write past cell (31, 31) of 65 would land
        // here first.
        FontData().Pixels[66][0][0] = 5;
        const TAafFont before = FontData();
        import(write("white.bmp", MakeBmp(50, 50, QList<QRgb>(2500, qRgb(255, 255, 255)), {})));
        QCOMPARE(FontData().Pixels[65][31][31], uint8_t(9));
        for (int code = 0; code < 256; ++code)
            if (code != 65)
                QVERIFY(std::memcmp(before.Pixels[code], FontData().Pixels[code], 1024) == 0);
    }

    // Each row is one way to store a bitmap. BMP rows normally run from the bottom up, so the
    // top-down rows catch a reader that flips or ignores the order.
    void bmpVariantsGiveTheSameIntensities_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("topDown");
        QTest::addColumn<bool>("rle8");
        QTest::newRow("1 bit") << 1 << false << false;
        QTest::newRow("4 bits") << 4 << false << false;
        QTest::newRow("8 bits") << 8 << false << false;
        QTest::newRow("8 bits RLE") << 8 << false << true;
        QTest::newRow("24 bits") << 24 << false << false;
        QTest::newRow("32 bits") << 32 << false << false;
        QTest::newRow("24 bits top-down") << 24 << true << false;
        QTest::newRow("8 bits top-down") << 8 << true << false;
    }

    void bmpVariantsGiveTheSameIntensities()
    {
        QFETCH(int, bits);
        QFETCH(bool, topDown);
        QFETCH(bool, rle8);
        // 12 x 7, not a multiple of any row padding; each row its own pattern.
        QList<QRgb> palette = bits == 1 ? QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)} : Greys();
        QList<QRgb> pixels;
        QList<int> expected;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 12; ++x) {
                // The palette index of the pixel. At (5, 3) it is (15 + 6) % 10 = 1, and with 1
                // bit (15 + 3) % 2 = 0.
                const int v = bits == 1 ? (x * 3 + y) % 2 : (x * 3 + y * 2) % 10;
                pixels << (bits == 1 ? palette[v] : palette[v]);
                // With 1 bit, index 1 is white and must read as 9, hence v * 9; the grey palette's
                // index is already the intensity.
                expected << (bits == 1 ? v * 9 : v);
            }
        selectGlyph(65, 12, 7, 0);
        TBmpFormat format;
        format.Bits = bits;
        format.TopDown = topDown;
        format.Rle8 = rle8;
        import(write("variant.bmp", MakeBmp(12, 7, pixels, format, palette)));
        QVERIFY2(editor->Fake.Messages.isEmpty(),
                 qPrintable(editor->Fake.Messages.join(QLatin1Char(' '))));
        // The expected list runs row by row while Pixels is indexed by column first: cell (5, 3)
        // is entry 3 * 12 + 5 = 41.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 12; ++x)
                QCOMPARE(int(FontData().Pixels[65][x][y]), expected[y * 12 + x]);
    }

    void coloursTurnIntoIntensities()
    {
        const QList<QRgb> colours = {qRgb(255, 255, 255), qRgb(0, 0, 0),     qRgb(255, 0, 0),
                                     qRgb(0, 255, 0),     qRgb(0, 0, 255),   qRgb(255, 255, 0),
                                     qRgb(0, 255, 255),   qRgb(255, 0, 255), qRgb(128, 128, 128)};
        // Red, green and blue count equally, 3 for each full channel. Mid grey shows the rounding:
        // 128 * 9 / 255 is about 4.5 and gives 4.
        const int expected[] = {9, 0, 3, 3, 3, 6, 6, 6, 4};
        selectGlyph(65, 9, 1, 0);
        import(write("colours.bmp", MakeBmp(9, 1, colours, {})));
        for (int x = 0; x < 9; ++x)
            QCOMPARE(int(FontData().Pixels[65][x][0]), expected[x]);
    }

    void badPicturesKeepTheGlyph_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("message"); // false: the default error box
        const QByteArray good = MakeBmp(8, 8, QList<QRgb>(64, qRgb(255, 255, 255)), {});
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
        }
        QByteArray huge = good;
        // The header keeps the width in four bytes from offset 18 and the height from 22, lowest
        // byte first. Setting the low three of each gives 0x00FFFFFF, or 16777215.
        huge[18] = char(0xFF); // width 0x7FFF00FF..., height too
        huge[19] = char(0xFF);
        huge[20] = char(0xFF);
        huge[22] = char(0xFF);
        huge[23] = char(0xFF);
        huge[24] = char(0xFF);
        QByteArray planes = good;
        // Offset 26 holds the number of colour planes, which the BMP format fixes at 1.
        planes[26] = char(2);
        QTest::newRow("text") << QByteArray("this is not a picture\n") << true;
        QTest::newRow("png named bmp") << png << true;
        QTest::newRow("cut short") << good.left(40) << true;
        QTest::newRow("cut in the pixels") << good.left(good.size() - 50) << true;
        QTest::newRow("huge size") << huge << true;
        QTest::newRow("two planes") << planes << true;
        QTest::newRow("empty") << QByteArray() << true;
        // Not file content but a marker: the test turns it into a path where no file exists. The
        // /dev/zero row is likewise used as a path, and reading that to its end would never
        // finish.
        QTest::newRow("missing") << QByteArray("missing") << false;
        QTest::newRow("device that never ends") << QByteArray("/dev/zero") << true;
    }

    void badPicturesKeepTheGlyph()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, message);
        selectGlyph(65, 8, 8, 4);
        const TAafFont before = FontData();
        Parts().Image1->Picture().setPixel(1, 1, qRgb(1, 2, 3));
        QString path;
        if (content == "missing")
            path = editor->Path("nope.bmp");
        else if (content.startsWith("/dev/"))
            path = QString::fromLatin1(content);
        else
            path = write("bad.bmp", content);
        import(path);
        QVERIFY(std::memcmp(&before, &FontData(), sizeof FontData()) == 0);
        if (message) {
            QCOMPARE(editor->Fake.Messages,
                     QStringList{QStringLiteral("Неправильный формат файла или файл повреждён.")});
            QVERIFY(editor->Fake.Errors.isEmpty());
            QCOMPARE(GridCell(0, 0), IntensityColor(4)); // redrawn
        } else {
            QVERIFY(editor->Fake.Messages.isEmpty());
            QCOMPARE(editor->Fake.Errors.size(), 1);
            QVERIFY(editor->Fake.Errors[0].contains(path));
            QCOMPARE(Parts().Image1->Picture().pixel(1, 1), qRgb(1, 2, 3)); // not redrawn
        }
        // The program goes on: the next import works.
        editor->Fake.Messages.clear();
        import(write("good.bmp", MakeBmp(2, 2, QList<QRgb>(4, qRgb(255, 255, 255)), {})));
        QCOMPARE(FontData().Pixels[65][1][1], uint8_t(9));
        QVERIFY(editor->Fake.Messages.isEmpty());
    }

    void cancelledImportDoesNothing()
    {
        selectGlyph(65, 4, 4, 4);
        Parts().Image1->Picture().setPixel(1, 1, qRgb(1, 2, 3));
        editor->Fake.Answers = {std::nullopt};
        Parts().Pastefromfile1->trigger();
        QCOMPARE(Parts().Image1->Picture().pixel(1, 1), qRgb(1, 2, 3));
        // The dialog remembers the last file chosen.
        const QString path = write("w.bmp", MakeBmp(1, 1, {qRgb(255, 255, 255)}, {}));
        import(path);
        QCOMPARE(Parts().OPictureDialog.FileName, path);
        QCOMPARE(Parts().OPictureDialog.Filter, QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
        QVERIFY(Parts().OPictureDialog.DefaultExt.isEmpty());
    }
};

// The moc file is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same unit.
QTEST_MAIN(TestEdit)
#include "test_edit.moc"
