#pragma once

#include <QString>

// A character's Unicode name as the tool and the editor spell it: "U+" and at
// least four upper-case hexadecimal digits ("U+00E9", "U+1F600").
QString CodePointName(char32_t ch);
// The character and its Unicode name, as "J (U+004A)"; the name alone for a
// character that shows nothing by itself (a control, a space, a combining mark).
QString CharacterName(char32_t ch);

// A single-byte character set by name (latin1, cp1250, cp1251, cp1252, cp866 ...),
// as Qt's converters (ICU) know it.
class TEncoding
{
public:
    explicit TEncoding(const QString &name);
    // Whether the name is a character set the converters know and it gives one
    // character per byte: only such a set maps a font's 256 codes.
    bool IsValid() const { return FValid; }
    // Whether the converters know the name at all; a known set that is not valid
    // takes more than one byte for some characters (utf-8, utf-16, shift_jis ...).
    bool IsKnown() const { return FKnown; }
    // The code of one character; false when the character set lacks it.
    bool Encode(char32_t ch, uint8_t &code) const;
    // The character of a code; 0 for a code the set leaves undefined.
    char32_t Decode(uint8_t code) const { return FChars[code]; }

private:
    bool FKnown = false;
    bool FValid = false;
    char32_t FChars[256] = {};
};
