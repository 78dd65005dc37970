// Glyphs drawn and pictures enlarged by the picture library the windows and aaftool share.
#include "picture/GlyphPicture.h"

#include <cstring>
#include <memory>

#include <QTest>

// Checks glyph drawing and picture enlargement against results worked out in the test itself. One
// test draws a small glyph at several origins and scales, two of them reaching past the picture's
// edge, and recomputes each pixel. The other compares the enlarging functions with Qt's unsmoothed
// scaling, with the source colours and with one another.
class TPictureTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aGlyphIsDrawnInItsColoursAndClipped()
    {
        auto font = std::make_unique<TAafFont>();
        std::memset(font.get(), 0, sizeof(TAafFont));
        // 2 x 2: levels 7, 0 / 13, 40 (above the top: the over-range colour).
        font->Widths[65] = 2;
        font->Heights[65] = 2;
        // The first index is the column, the second the row: column 0 holds 7 over 13, column 1
        // holds 0 over 40.
        font->Pixels[65][0][0] = 7;
        font->Pixels[65][0][1] = 13;
        font->Pixels[65][1][1] = 40;
        const QRgb ground = 0xFF123456;
        const struct
        {
            QPoint origin;
            int scale;
        } cases[] = {{{0, 0}, 1}, {{1, 1}, 2}, {{4, 4}, 3}, {{-2, -2}, 2}};
        for (const auto &c : cases) {
            QImage picture(7, 7, QImage::Format_RGB32);
            picture.fill(ground);
            DrawGlyph(picture, *font, 65, c.origin, c.scale);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 7; ++x) {
                    // Division rounds toward zero, so with origin 4 and scale 3, x = 3 also gives
                    // column 0; only the comparisons with the origin below keep such pixels
                    // outside.
                    const int gx = (x - c.origin.x()) / c.scale, gy = (y - c.origin.y()) / c.scale;
                    const bool inside = x >= c.origin.x() && y >= c.origin.y() && gx < 2 && gy < 2;
                    const int level = inside ? font->Pixels[65][gx][gy] : 0;
                    const QRgb expected =
                        level ? (ColorToArgb(IntensityColor(level)) | 0xFF000000u) : ground;
                    QCOMPARE(picture.pixel(x, y), expected);
                }
        }
    }

    void picturesAreEnlargedPixelForPixel()
    {
        QImage small(3, 2, QImage::Format_RGB32);
        const QRgb colours[] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000,
                                0xFFFFFFFF, 0xFF000000, 0xFF808080};
        for (int i = 0; i < 6; ++i)
            small.setPixel(i % 3, i / 3, colours[i]);
        for (int scale : {1, 2, 5}) {
            const QImage big = Enlarged(small, scale);
            QCOMPARE(big, small.scaled(3 * scale, 2 * scale, Qt::IgnoreAspectRatio,
                                       Qt::FastTransformation));
        }
        // A laid-out text's area alone: the rest of the picture is left.
        TTextPicture text;
        text.Width = 3;
        text.Height = 2;
        text.Pixels.assign(std::begin(colours), std::end(colours));
        QImage out(6, 4, QImage::Format_RGB32);
        out.fill(0xFF111111);
        // The rectangle counts source pixels: cut to the 3 x 2 text it leaves columns 1 and 2 of
        // row 1, which land on x 2 to 5 and y 2 to 3.
        EnlargeArea(text, 2, out, QRect(1, 1, 5, 5)); // held to the picture
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                QCOMPARE(out.pixel(x, y), x >= 2 && y >= 2 ? colours[3 + x / 2] : 0xFF111111u);
        QImage whole;
        EnlargeInto(text, 2, whole);
        QCOMPARE(whole, Enlarged(small, 2));
    }
};

QTEST_GUILESS_MAIN(TPictureTest)
#include "test_picture.moc"
