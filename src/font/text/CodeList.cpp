#include "font/text/CodeList.h"

#include <QList>
#include <QStringList>

namespace {

bool isAsciiDigit(char32_t ch)
{
    return ch >= U'0' && ch <= U'9';
}

// A code of digits alone, 0..255; false for anything else (a sign included).
bool codeOf(const QString &text, int &code)
{
    if (text.isEmpty() || text.size() > 9)
        return false;
    code = 0;
    for (const QChar c : text) {
        if (!isAsciiDigit(c.unicode()))
            return false;
        code = code * 10 + (c.unicode() - u'0');
    }
    return code <= 255;
}

bool fail(TCodeListError *error, TCodeListError::TKind kind, const QString &item, char32_t ch = 0)
{
    if (error)
        *error = {kind, item, ch};
    return false;
}

// Whether a character can stand in a run as CodeListText writes one.
bool runCharacter(char32_t ch)
{
    return ch > 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0) && ch != 0xA0 && ch != 0xAD &&
           ch != U',' && ch != U'-' && !isAsciiDigit(ch) && !QChar::isSpace(ch);
}

// The codes of the characters, white space skipped; NotInCodePage (naming
// `item`) at the first the code page lacks.
bool encodeRun(const QString &chars, const TEncoding &encoding, TCodeSet &codes,
               TCodeListError *error)
{
    TCodeSet found;
    for (const char32_t ch : chars.toUcs4()) {
        if (QChar::isSpace(ch))
            continue;
        uint8_t code = 0;
        if (!encoding.Encode(ch, code))
            return fail(error, TCodeListError::NotInCodePage, chars.trimmed(), ch);
        found.set(code);
    }
    codes |= found;
    return true;
}

bool parseItem(const QString &item, const TEncoding &encoding, TCodeSet &codes,
               TCodeListError *error)
{
    int code = 0;
    if (codeOf(item, code)) {
        codes.set(std::size_t(code));
        return true;
    }
    bool digits = false;
    for (const QChar c : item)
        digits = digits || isAsciiDigit(c.unicode());
    const qsizetype dash = item.indexOf(QLatin1Char('-'));
    if (digits) {
        // A range, or a code mistyped.
        if (dash < 0)
            return fail(error, TCodeListError::NotACode, item);
        int low = 0, high = 0;
        if (!codeOf(item.left(dash).trimmed(), low) ||
            !codeOf(item.mid(dash + 1).trimmed(), high) || low > high)
            return fail(error, TCodeListError::NotARange, item);
        for (int c = low; c <= high; ++c)
            codes.set(std::size_t(c));
        return true;
    }
    if (dash >= 0 && item.size() > 1)
        return fail(error, TCodeListError::DashInRun, item);
    return encodeRun(item, encoding, codes, error);
}

} // namespace

bool ParseCodeList(const QString &list, const TEncoding &encoding, TCodeSet &codes,
                   TCodeListError *error)
{
    TCodeSet found;
    for (const QString &raw : list.split(QLatin1Char(','))) {
        const QString item = raw.trimmed();
        if (!item.isEmpty() && !parseItem(item, encoding, found, error))
            return false;
    }
    codes = found;
    if (error)
        *error = {};
    return true;
}

bool ParseCodeItem(const QString &item, const TEncoding &encoding, uint8_t &code,
                   TCodeListError *error)
{
    const QString trimmed = item.trimmed();
    int number = 0;
    if (codeOf(trimmed, number)) {
        code = uint8_t(number);
        return true;
    }
    const QList<uint> chars = trimmed.toUcs4();
    bool digits = false;
    for (const uint ch : chars)
        digits = digits || isAsciiDigit(ch);
    if (chars.size() != 1 || digits)
        return fail(error, TCodeListError::NotACode, trimmed);
    if (!encoding.Encode(char32_t(chars[0]), code))
        return fail(error, TCodeListError::NotInCodePage, trimmed, char32_t(chars[0]));
    return true;
}

bool ParseCharacters(const QString &chars, const TEncoding &encoding, TCodeSet &codes,
                     TCodeListError *error)
{
    TCodeSet found;
    if (!encodeRun(chars, encoding, found, error))
        return false;
    codes = found;
    return true;
}

QString CodeListText(const TCodeSet &codes, const TEncoding &encoding)
{
    QString chars;
    QStringList numbers;
    for (int code = 0; code < 256; ++code) {
        if (!codes[std::size_t(code)])
            continue;
        const char32_t ch = encoding.Decode(uint8_t(code));
        uint8_t back = 0;
        // A character the code page holds at two codes is written by number
        // for the one it does not read back as.
        if (runCharacter(ch) && encoding.Encode(ch, back) && back == code)
            chars += QString::fromUcs4(&ch, 1);
        else
            numbers << QString::number(code);
    }
    if (!chars.isEmpty())
        numbers.prepend(chars);
    return numbers.join(QLatin1Char(','));
}
