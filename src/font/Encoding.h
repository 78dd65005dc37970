#pragma once

#include <QString>

// A single-byte character set by name (latin1, cp1250, cp1251, cp1252, cp866 ...),
// as Qt's converters (ICU) know it.
class TEncoding
{
public:
    explicit TEncoding(const QString &name);
    bool IsValid() const { return FValid; }
    // The code of one character; false when the character set lacks it.
    bool Encode(char32_t ch, uint8_t &code) const;
    // The character of a code; 0 for a code the set leaves undefined.
    char32_t Decode(uint8_t code) const { return FChars[code]; }

private:
    bool FValid = false;
    char32_t FChars[256] = {};
};
