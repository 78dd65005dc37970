// Paste from file with the rarer BMP forms: the OS/2 header, RLE4, and
// compressed or OS/2 pictures cut short.
#include "BmpFixtures.h"
#include "EditorFixture.h"

#include <QFile>

class TestBmpImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<TEditor> editor;

private Q_SLOTS:
    void init() { editor = std::make_unique<TEditor>(); }
    void cleanup() { editor.reset(); }

    void rareBmpFormsImportOrGetTheMessage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("os2");
        QTest::addColumn<bool>("rle4");
        QTest::addColumn<bool>("rle8");
        QTest::addColumn<int>("cut"); // bytes taken off the end; above 0 the import must fail
        QTest::newRow("OS/2 24 bits") << 3 << 2 << 24 << true << false << false << 0;
        // A row is 9 bytes padded to 12, so 4 bytes off the end reach past the padding into the
        // last pixel.
        QTest::newRow("OS/2 24 bits, cut short") << 3 << 2 << 24 << true << false << false << 4;
        QTest::newRow("OS/2 8 bits") << 5 << 3 << 8 << true << false << false << 0;
        // Only a padding byte is lost here, and the file must still be refused.
        QTest::newRow("OS/2 8 bits, cut short") << 5 << 3 << 8 << true << false << false << 1;
        QTest::newRow("RLE4") << 4 << 2 << 4 << false << true << false << 0;
        QTest::newRow("RLE4, cut short") << 4 << 2 << 4 << false << true << false << 4;
        // Takes the end of bitmap (2 bytes), the last end of line (2) and eight one-pixel runs
        // (16).
        QTest::newRow("RLE8, cut short") << 12 << 7 << 8 << false << false << true << 20;
        QTest::newRow("RLE8, end of bitmap missing") << 12 << 7 << 8 << false << false << true << 2;
    }

    void rareBmpFormsImportOrGetTheMessage()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bits);
        QFETCH(bool, os2);
        QFETCH(bool, rle4);
        QFETCH(bool, rle8);
        QFETCH(int, cut);
        QList<QRgb> greys;
        for (int v = 0; v < 10; ++v)
            greys << ToRgb(IntensityColor(v));
        QList<QRgb> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels << greys[(x * 3 + y * 7 + 1) % 10];
        TBmpFormat format;
        format.Bits = bits;
        format.Os2 = os2;
        format.Rle4 = rle4;
        format.Rle8 = rle8;
        QByteArray bytes = MakeBmp(width, height, pixels, format, greys);
        bytes.chop(cut);
        const QString path = editor->Path("picture.bmp");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        FillGlyph(65, 16, 16, 4);
        CurChar() = 65;
        Form1->Repaint();
        const TAafFont before = FontData();
        editor->Fake.Answers = {path};
        Parts().Pastefromfile1->trigger();
        if (cut > 0) {
            QCOMPARE(editor->Fake.Messages,
                     QStringList{QStringLiteral("Неправильный формат файла или файл повреждён.")});
            QVERIFY(std::memcmp(&before, &FontData(), sizeof FontData()) == 0);
            return;
        }
        QVERIFY2(editor->Fake.Messages.isEmpty(),
                 qPrintable(editor->Fake.Messages.join(QLatin1Char(' '))));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QCOMPARE(int(FontData().Pixels[65][x][y]),
                         x < width && y < height ? (x * 3 + y * 7 + 1) % 10 : 4);
    }
};

QTEST_MAIN(TestBmpImport)
#include "test_bmpimport.moc"
