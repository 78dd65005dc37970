#pragma once

#include <QByteArray>
#include <QString>

// A character set by name (latin1, cp1250, cp1251, cp1252, cp866 ...).
class TEncoding
{
public:
    explicit TEncoding(const QString &name);
    bool IsValid() const { return FValid; }
    // The code of one character; false when the character set lacks it.
    bool Encode(char32_t ch, uint8_t &code) const;
    // The character of a code; 0 for a code the set leaves undefined.
    char32_t Decode(uint8_t code) const;

private:
    QByteArray FName;
    bool FValid = false;
};
