/*
 * Converts between one-byte codes and characters with Qt's string converters, looked up by name.
 * The constructor only tests whether Qt knows the name and keeps the answer for IsValid. Encode
 * and Decode build new converters on each call, so no state carries over from one character to the
 * next.
 */
#include "Encoding.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

TEncoding::TEncoding(const QString &name) : FName(name.toLatin1())
{
    QStringDecoder decoder(FName.constData());
    FValid = decoder.isValid();
}

bool TEncoding::Encode(char32_t ch, uint8_t &code) const
{
    // Encodes, then decodes back: a character the set lacks does not come back.
    QStringEncoder encoder(FName.constData());
    const QString text = QString::fromUcs4(&ch, 1);
    const QByteArray bytes = encoder.encode(text);
    // More than one byte means a multi-byte set such as UTF-8, where the character has no single
    // code.
    if (encoder.hasError() || bytes.size() != 1)
        return false;
    QStringDecoder decoder(FName.constData());
    const QString back = decoder.decode(bytes);
    if (decoder.hasError() || back != text)
        return false;
    code = uint8_t(bytes[0]);
    return true;
}

char32_t TEncoding::Decode(uint8_t code) const
{
    QStringDecoder decoder(FName.constData());
    const char byte = char(code);
    const QString text = decoder.decode(QByteArrayView(&byte, 1));
    const QList<uint> ucs4 = text.toUcs4();
    // U+FFFD is the replacement character a decoder puts in place of a byte it cannot map.
    if (decoder.hasError() || ucs4.size() != 1 || ucs4[0] == 0xFFFD)
        return 0;
    return char32_t(ucs4[0]);
}
