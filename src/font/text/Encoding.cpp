#include "font/text/Encoding.h"

#include <algorithm>
#include <iterator>

#include <QList>
#include <QStringDecoder>

TEncoding::TEncoding(const QString &name)
{
    // The converter decodes each code once. In a set of one byte per character
    // every byte alone gives one character (or one error); a byte that gives
    // none begins a longer sequence (utf-8, shift_jis) or is half of one (utf-16).
    const QByteArray id = name.toLatin1();
    if (!QStringDecoder(id.constData()).isValid())
        return;
    FKnown = true;
    for (int code = 0; code < 256; ++code) {
        QStringDecoder decoder(id.constData());
        const char byte = char(code);
        const QString text = decoder.decode(QByteArrayView(&byte, 1));
        const QList<uint> ucs4 = text.toUcs4();
        if (ucs4.size() != 1) {
            std::fill(std::begin(FChars), std::end(FChars), char32_t(0));
            return;
        }
        if (!decoder.hasError() && ucs4[0] != 0xFFFD)
            FChars[code] = char32_t(ucs4[0]);
    }
    FValid = true;
}

bool TEncoding::Encode(char32_t ch, uint8_t &code) const
{
    for (int c = 0; c < 256; ++c)
        if (FChars[c] == ch && (ch != 0 || c == 0)) {
            code = uint8_t(c);
            return true;
        }
    return false;
}

QString CodePointName(char32_t ch)
{
    return QStringLiteral("U+") +
           QString::number(uint(ch), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString CharacterName(char32_t ch)
{
    const uint u = uint(ch);
    if (!QChar::isPrint(u) || QChar::isSpace(u) || QChar::isMark(u))
        return CodePointName(ch);
    return QStringLiteral("%1 (%2)").arg(QString::fromUcs4(&ch, 1), CodePointName(ch));
}

QStringList OfferedCodePages()
{
    return {QStringLiteral("cp1251"), QStringLiteral("cp1250"), QStringLiteral("cp1252"),
            QStringLiteral("cp866"), QStringLiteral("latin1")};
}

TEncodedText EncodeText(const QString &text, const TEncoding &encoding, TMissingChars missing)
{
    TEncodedText encoded;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t ch =
            pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const qsizetype length = pair ? 2 : 1;
        uint8_t code = 0;
        if (ch == U'\n') {
            encoded.Lines.emplace_back();
        } else if (encoding.Encode(ch, code)) {
            encoded.Lines.back().push_back(code);
        } else {
            encoded.Missing.push_back({i, length, ch});
            if (missing == TMissingChars::Stop)
                break;
        }
        i += length;
    }
    return encoded;
}
