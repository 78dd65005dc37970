// The Edit menu: copy and paste a glyph, fill a glyph from a BMP picture.
#include "Unit1.h"

#include "platform/Application.h"

#include <cstring>

#include <QBuffer>
#include <QFile>
#include <QImageReader>

void TForm1::Copyglyph1Click()
{
    Pasteglyph1->setEnabled(true);
    GlyphClip.Width = FontData.Widths[CurChar];
    GlyphClip.Height = FontData.Heights[CurChar];
    std::memcpy(GlyphClip.Pixels, FontData.Pixels[CurChar], sizeof GlyphClip.Pixels);
}

void TForm1::Pasteglyph1Click()
{
    FontData.Widths[CurChar] = GlyphClip.Width;
    FontData.Heights[CurChar] = GlyphClip.Height;
    std::memcpy(FontData.Pixels[CurChar], GlyphClip.Pixels, sizeof GlyphClip.Pixels);
    ImagePaint();
    Repaint();
}

namespace {

// The largest picture file read: above Qt's own limit for a decoded picture,
// so that no valid BMP is refused, while a huge file or a device that never
// ends cannot exhaust memory.
constexpr qint64 PictureFileLimit = 300 * 1024 * 1024;

// Reads the whole file, or one byte more than the limit; a file that cannot be
// opened or read is a failure for the default error box.
QByteArray readPictureFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFailure(
            QStringLiteral("Не удаётся открыть файл \"%1\": %2").arg(fileName, file.errorString()));
    QByteArray bytes;
    while (bytes.size() <= PictureFileLimit) {
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError)
        throw EFailure(
            QStringLiteral("Ошибка чтения файла \"%1\": %2").arg(fileName, file.errorString()));
    return bytes;
}

// Whether a BMP holds all the pixel data its header announces (Qt's reader
// fills a picture cut short without a word).
bool bmpComplete(const QByteArray &bytes)
{
    auto u16 = [&](int at) {
        return qint64(quint8(bytes[at])) | qint64(quint8(bytes[at + 1])) << 8;
    };
    auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 26)
        return false;
    const qint64 dataAt = u32(10);
    const qint64 headerSize = u32(14);
    qint64 width, height, bits, compression = 0, imageSize = 0;
    if (headerSize == 12) {
        width = u16(18);
        height = u16(20);
        bits = u16(24);
    } else {
        if (bytes.size() < 14 + 24)
            return false;
        width = qint32(u32(18));
        height = qint32(u32(22));
        bits = u16(28);
        compression = u32(30);
        imageSize = u32(34);
    }
    qint64 need = 0;
    if (compression == 0 || compression == 3 || compression == 6)
        need = dataAt + (std::abs(width) * bits + 31) / 32 * 4 * std::abs(height);
    else if (compression == 1 || compression == 2)
        need = dataAt + imageSize;
    return bytes.size() >= need;
}

// Decodes BMP content only; false for anything that is not a valid BMP picture.
bool decodeBmp(const QByteArray &bytes, QImage &picture)
{
    if (bytes.size() > PictureFileLimit || !bytes.startsWith("BM") || !bmpComplete(bytes))
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    picture = image.convertToFormat(QImage::Format_RGB32);
    return true;
}

} // namespace

void TForm1::Pastefromfile1Click()
{
    if (!Dialogs().Execute(OPictureDialog))
        return;
    const QByteArray bytes = readPictureFile(OPictureDialog.FileName);
    const bool loaded = decodeBmp(bytes, *ImportBitmap);
    if (loaded) {
        const int w = ImportBitmap->width();
        const int h = ImportBitmap->height();
        // Never beyond the glyph's rectangle, nor beyond its 32 x 32 block.
        const int glyphW = std::min<int>(FontData.Widths[CurChar], 32);
        const int glyphH = std::min<int>(FontData.Heights[CurChar], 32);
        for (int x = 0; x < glyphW; ++x) {
            for (int y = 0; y < glyphH; ++y) {
                if (x < w && y < h)
                    FontData.Pixels[CurChar][x][y] =
                        ColorToIntensity(FromRgb(ImportBitmap->pixel(x, y)));
            }
        }
    } else {
        Dialogs().ShowMessage(QStringLiteral("Неправильный формат файла или файл повреждён."));
    }
    ImagePaint();
}
