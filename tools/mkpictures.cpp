// Draws the editor's two pictures into a folder:
//   palette.bmp    the ten intensity swatches, 300 x 30;
//   chartable.bmp  the character table of code page 866, 275 x 157, drawn from
//                  the X11 misc-fixed 6x12 screen font (public domain).
// Usage: mkpictures OUTPUT_DIR [PATH_TO_6x12.pcf.gz]
#include "font/model/AafFont.h"
#include "font/text/Encoding.h"

#include <cstdio>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <QStringDecoder>

namespace {

bool writePalette(const QString &dir)
{
    QImage palette(300, 30, QImage::Format_RGB32);
    for (int v = 0; v < 10; ++v) {
        for (int x = 30 * v; x < 30 * v + 30; ++x) {
            for (int y = 0; y < 30; ++y)
                palette.setPixel(x, y, ColorToArgb(IntensityColor(v)));
        }
    }
    return palette.save(dir + QStringLiteral("/palette.bmp"), "BMP");
}

// The screen symbols that a text-mode display shows for the control codes 1..31
// and 127; 9, 10 and 13 stay blank.
const char32_t ScreenSymbols[32] = {0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                    0x25D8, 0,      0,      0x2642, 0x2640, 0,      0x266B, 0x263C,
                                    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// The Unicode character that code page 866 shows for a code; 0 for a blank cell.
char32_t unicodeOf(int code)
{
    if (code < 32)
        return ScreenSymbols[code];
    if (code == 127)
        return 0x2302;
    if (code == 32 || code == 255)
        return 0;
    QStringDecoder decoder("IBM866");
    const char byte = char(code);
    const QString text = decoder.decode(QByteArrayView(&byte, 1));
    return text.size() == 1 && !decoder.hasError() ? char32_t(text[0].unicode()) : 0;
}

bool writeCharTable(const QString &dir, const char *fontPath)
{
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, fontPath, 0, &face)) {
        std::fprintf(stderr, "cannot read the screen font %s\n", fontPath);
        return false;
    }
    FT_Select_Size(face, 0);
    const int ascent = int(face->size->metrics.ascender >> 6);

    const QRgb black = qRgb(0, 0, 0), navy = qRgb(0, 0, 128);
    const QRgb cyan = qRgb(0, 255, 255), yellow = qRgb(255, 255, 0);
    QImage table(275, 157, QImage::Format_Indexed8);
    table.setColorTable({black, navy, cyan, yellow});
    table.fill(1);
    for (int y = 0; y < 157; ++y)
        table.setPixel(0, y, 0);

    for (int code = 0; code < 256; ++code) {
        const int cellX = 14 * (code % 20), cellY = 12 * (code / 20);
        const char32_t ch = unicodeOf(code);
        if (ch == 0)
            continue;
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(ch));
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) {
            std::fprintf(stderr, "code %d: %s missing from the screen font\n", code,
                         qPrintable(CodePointName(ch)));
            continue;
        }
        const FT_Bitmap &bitmap = face->glyph->bitmap;
        for (int row = 0; row < int(bitmap.rows); ++row) {
            for (int col = 0; col < int(bitmap.width); ++col) {
                const unsigned char byte = bitmap.buffer[row * bitmap.pitch + col / 8];
                if (!(byte & (0x80 >> (col % 8))))
                    continue;
                const int cx = 1 + face->glyph->bitmap_left + col;
                const int cy = ascent - face->glyph->bitmap_top + row;
                // A glyph stays within columns 1..7 and rows 0..11 of its cell.
                if (cx < 1 || cx > 7 || cy < 0 || cy > 11)
                    continue;
                const int x = cellX + cx, y = cellY + cy;
                if (x < 275 && y < 157)
                    table.setPixel(x, y, 2);
            }
        }
    }
    // The cursor bar in the cell of 255.
    for (int cx = 1; cx <= 7; ++cx) {
        for (int cy = 10; cy <= 11; ++cy)
            table.setPixel(14 * (255 % 20) + cx, 12 * (255 / 20) + cy, 3);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return table.save(dir + QStringLiteral("/chartable.bmp"), "BMP");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: mkpictures OUTPUT_DIR [6x12.pcf.gz]\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const char *font = argc > 2 ? argv[2] : "/usr/share/fonts/X11/misc/6x12.pcf.gz";
    QDir().mkpath(dir);
    const bool ok = writePalette(dir) && writeCharTable(dir, font);
    return ok ? 0 : 1;
}
