#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The largest picture file read: above Qt's own limit for a decoded picture,
// so that no valid BMP is refused, while a huge file or a device that never
// ends cannot exhaust memory.
constexpr qint64 PictureFileLimit = 300 * 1024 * 1024;

// Reads the whole file, or one byte more than PictureFileLimit. A file that
// cannot be opened or read throws EFailure, for the default error box.
QByteArray ReadPictureFile(const QString &fileName);

// Whether a BMP holds all the pixel data its header announces (Qt's reader
// fills a picture cut short without a word).
bool BmpComplete(const QByteArray &bytes);

// Decodes BMP content only, in every variant Qt's BMP reader knows, into a
// 32-bit picture; a null image for anything that is not a whole valid BMP
// (a PNG renamed .bmp included) or is larger than PictureFileLimit.
QImage DecodeBmp(const QByteArray &bytes);
