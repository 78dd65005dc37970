#include "Bmp.h"

#include "Application.h"

#include <cstdlib>

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "font/model/ByteOrder.h"

QByteArray ReadPictureFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFailure(QCoreApplication::translate("Bmp", "Не удаётся открыть файл \"%1\": %2")
                           .arg(fileName, file.errorString()));
    QByteArray bytes;
    // Stops at the first chunk that passes the limit, so an oversized file comes back longer than
    // PictureFileLimit and DecodeBmp rejects it.
    while (bytes.size() <= PictureFileLimit) {
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    // An empty chunk means either the end of the file or a failure; only the error state tells
    // them apart.
    if (file.error() != QFileDevice::NoError)
        throw EFailure(QCoreApplication::translate("Bmp", "Ошибка чтения файла \"%1\": %2")
                           .arg(fileName, file.errorString()));
    return bytes;
}

bool BmpComplete(const QByteArray &bytes)
{
    // Little-endian header fields: the file header (14 bytes), then the
    // 12-byte core header or a 40-byte (or longer) info header.
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    auto u16 = [&](int at) { return qint64(readU16le(data + at)); };
    auto u32 = [&](int at) { return qint64(readU32le(data + at)); };
    constexpr int CoreHeaderSize = 12;
    constexpr int FileHeaderSize = 14;
    if (bytes.size() < 26)
        return false;
    const qint64 dataAt = u32(10);
    const qint64 headerSize = u32(14);
    qint64 width, height, bits, compression = 0, imageSize = 0;
    if (headerSize == CoreHeaderSize) {
        width = u16(18);
        height = u16(20);
        bits = u16(24);
    } else {
        if (bytes.size() < FileHeaderSize + 24)
            return false;
        width = qint32(u32(18));
        height = qint32(u32(22));
        bits = u16(28);
        compression = u32(30);
        imageSize = u32(34);
    }
    // Uncompressed rows (BI_RGB, BI_BITFIELDS, BI_ALPHABITFIELDS) are padded
    // to 4 bytes; RLE data (BI_RLE8, BI_RLE4) has the size the header gives.
    qint64 need = 0;
    if (compression == 0 || compression == 3 || compression == 6)
        need = dataAt + (std::abs(width) * bits + 31) / 32 * 4 * std::abs(height);
    else if (compression == 1 || compression == 2)
        need = dataAt + imageSize;
    return bytes.size() >= need;
}

QImage DecodeBmp(const QByteArray &bytes)
{
    if (bytes.size() > PictureFileLimit || !bytes.startsWith("BM") || !BmpComplete(bytes))
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // Keeps the reader to the BMP format named above instead of guessing from the content.
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (image.isNull())
        return QImage();
    return image.convertToFormat(QImage::Format_RGB32);
}
