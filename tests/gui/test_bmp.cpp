// The platform layer's picture reading, without any window.
#include "BmpFixtures.h"
#include "platform/Application.h"
#include "platform/Bmp.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks picture decoding in memory and file reading on disk. Generated files of several depths
// and row orders must decode to the pixels they were made from, and be refused when one byte is
// missing. Other bytes must give a null picture, while an absent file must raise a failure that
// names it.
class TestBmp : public QObject
{
    Q_OBJECT

    static QList<QRgb> Pattern(int width, int height, const QList<QRgb> &colours)
    {
        QList<QRgb> pixels;
        // Each row starts three colours further on. With two colours row 0 begins with colour 0
        // and row 1 with colour 1, so rows read in the wrong place show up.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels << colours[(x + 3 * y) % colours.size()];
        return pixels;
    }

private Q_SLOTS:
    void decodesEveryVariantAndRefusesCutOnes_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("topDown");
        QTest::addColumn<bool>("rle8");
        QTest::newRow("1 bit") << 1 << false << false;
        QTest::newRow("4 bits") << 4 << false << false;
        QTest::newRow("8 bits RLE") << 8 << false << true;
        QTest::newRow("24 bits top-down") << 24 << true << false;
        QTest::newRow("32 bits") << 32 << false << false;
    }

    void decodesEveryVariantAndRefusesCutOnes()
    {
        QFETCH(int, bits);
        QFETCH(bool, topDown);
        QFETCH(bool, rle8);
        const QList<QRgb> colours{qRgb(0, 0, 0), qRgb(255, 255, 255)};
        // A width of 7 makes row padding matter: 24-bit rows take 21 bytes padded to 24, 1-bit
        // rows one byte padded to 4.
        const QList<QRgb> pixels = Pattern(7, 5, colours);
        TBmpFormat format;
        format.Bits = bits;
        format.TopDown = topDown;
        format.Rle8 = rle8;
        const QByteArray bytes = MakeBmp(7, 5, pixels, format, colours);
        QVERIFY(BmpComplete(bytes));
        const QImage picture = DecodeBmp(bytes);
        QCOMPARE(picture.size(), QSize(7, 5));
        QCOMPARE(picture.format(), QImage::Format_RGB32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                QCOMPARE(picture.pixel(x, y), pixels[y * 7 + x]);
        // One byte short of what the header announces: no picture.
        QVERIFY(!BmpComplete(bytes.left(bytes.size() - 1)));
        // For the RLE picture the lost byte is half of the end-of-bitmap mark, with every pixel
        // still there.
        QVERIFY(DecodeBmp(bytes.left(bytes.size() - 1)).isNull());
    }

    void refusesWhatIsNoBmp()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // A default 24-bit file of 70 bytes: 54 of headers and two rows of 6 padded to 8. The cut
        // to 25 bytes below therefore ends inside the headers.
        const QByteArray good = MakeBmp(2, 2, QList<QRgb>(4, qRgb(1, 2, 3)), {});
        QByteArray signatureOff = good;
        signatureOff[1] = 'X';
        for (const QByteArray &bytes :
             {png, QByteArray(), QByteArray("BM"), good.left(25), signatureOff}) {
            QVERIFY(DecodeBmp(bytes).isNull());
        }
        // The unaltered file decodes, so the refusals above come from the alterations.
        QVERIFY(!DecodeBmp(good).isNull());
    }

    void readingAFileThatIsNotThereFailsWithItsName()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("missing.bmp"));
        try {
            ReadPictureFile(missing);
            QFAIL("no failure");
        } catch (const EFailure &e) {
            QVERIFY(QString::fromStdString(e.what()).contains(missing));
        }
        QFile file(dir.filePath(QStringLiteral("a.bmp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BMxyz");
        file.close();
        // Reading does not judge the content: five bytes that are no picture come back unchanged.
        QCOMPARE(ReadPictureFile(file.fileName()), QByteArray("BMxyz"));
    }
};

QTEST_GUILESS_MAIN(TestBmp)
#include "test_bmp.moc"
