#pragma once

// Builds small BMP files of the variants painting programs write, so that the
// import can be checked against each: 1, 4, 8 (also RLE-compressed), 24 and 32
// bits per pixel, rows stored bottom-up or top-down, and the OS/2 form with
// its 12-byte header.

#include <QByteArray>
#include <QList>
#include <QRgb>

struct TBmpFormat
{
    int Bits = 24;
    bool TopDown = false;
    bool Rle8 = false;
    bool Rle4 = false;
    bool Os2 = false; // 12-byte header, 3-byte palette entries, no compression
};

namespace bmp_detail {
inline void put16(QByteArray &b, int v)
{
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
inline void put32(QByteArray &b, qint64 v)
{
    put16(b, int(v & 0xFFFF));
    put16(b, int((v >> 16) & 0xFFFF));
}
} // namespace bmp_detail

// pixels: row-major, top row first. Palette variants use `palette` (indices are
// looked up from the pixels, which must all be in it).
inline QByteArray MakeBmp(int width, int height, const QList<QRgb> &pixels,
                          const TBmpFormat &format, const QList<QRgb> &palette = {})
{
    using namespace bmp_detail;
    const bool indexed = format.Bits <= 8;
    QByteArray data;
    auto indexOf = [&](QRgb c) { return int(palette.indexOf(c)); };
    for (int r = 0; r < height; ++r) {
        const int y = format.TopDown ? r : height - 1 - r;
        const QRgb *row = pixels.constData() + y * width;
        if (format.Rle8 || format.Rle4) {
            // Runs of one pixel; a 4-bit run names its index in both halves.
            for (int x = 0; x < width; ++x)
                data.append(char(1)).append(
                    char(format.Rle4 ? indexOf(row[x]) * 0x11 : indexOf(row[x])));
            data.append(char(0)).append(char(0)); // end of line
            continue;
        }
        QByteArray line;
        if (format.Bits == 24 || format.Bits == 32) {
            for (int x = 0; x < width; ++x) {
                line.append(char(qBlue(row[x])))
                    .append(char(qGreen(row[x])))
                    .append(char(qRed(row[x])));
                if (format.Bits == 32)
                    line.append(char(0));
            }
        } else {
            int acc = 0, n = 0;
            for (int x = 0; x < width; ++x) {
                acc = (acc << format.Bits) | indexOf(row[x]);
                n += format.Bits;
                if (n == 8) {
                    line.append(char(acc));
                    acc = n = 0;
                }
            }
            if (n)
                line.append(char(acc << (8 - n)));
        }
        while (line.size() % 4)
            line.append(char(0));
        data.append(line);
    }
    if (format.Rle8 || format.Rle4)
        data.append(char(0)).append(char(1)); // end of bitmap

    QByteArray out("BM");
    const int entryBytes = format.Os2 ? 3 : 4;
    const int paletteBytes = indexed ? entryBytes * (1 << format.Bits) : 0;
    const int offset = 14 + (format.Os2 ? 12 : 40) + paletteBytes;
    put32(out, offset + data.size());
    put32(out, 0);
    put32(out, offset);
    if (format.Os2) {
        put32(out, 12);
        put16(out, width);
        put16(out, height);
        put16(out, 1);
        put16(out, format.Bits);
        for (int i = 0; indexed && i < (1 << format.Bits); ++i) {
            const QRgb c = i < palette.size() ? palette[i] : 0;
            out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        }
        return out.append(data);
    }
    put32(out, 40);
    put32(out, width);
    put32(out, format.TopDown ? -height : height);
    put16(out, 1);
    put16(out, format.Bits);
    put32(out, format.Rle8 ? 1 : format.Rle4 ? 2 : 0);
    put32(out, data.size());
    put32(out, 2835);
    put32(out, 2835);
    put32(out, indexed ? (1 << format.Bits) : 0);
    put32(out, 0);
    for (int i = 0; indexed && i < (1 << format.Bits); ++i) {
        const QRgb c = i < palette.size() ? palette[i] : 0;
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(0));
    }
    out.append(data);
    return out;
}
