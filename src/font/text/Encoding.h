#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

// A character's Unicode name as the tool and the editor spell it: "U+" and at
// least four upper-case hexadecimal digits ("U+00E9", "U+1F600").
QString CodePointName(char32_t ch);
// The character and its Unicode name, as "J (U+004A)"; the name alone for a
// character that shows nothing by itself (a control, a space, a combining mark).
QString CharacterName(char32_t ch);

// The code pages the editor offers for a font, in the order its lists show
// them: Cyrillic, Central European, Western, DOS Cyrillic, ISO Latin-1.
QStringList OfferedCodePages();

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

// What a walk from text to codes does at a character the code page lacks.
enum class TMissingChars {
    Skip, // leave it out and go on, noting every one (a preview marks them all)
    Stop  // stop at the first (a command refuses the text)
};

// A character of a text the code page lacks: where it stands (in UTF-16
// units, for a text editor's cursor) and what it is.
struct TMissingChar
{
    qsizetype Position = 0;
    qsizetype Length = 1; // 2 for a character outside the Basic Multilingual Plane
    char32_t Char = 0;
};

// A text as the game gets it: lines of codes (the lines of the text, split
// at line feeds) and the characters the code page lacks, in text order.
struct TEncodedText
{
    std::vector<std::vector<uint8_t>> Lines{1};
    std::vector<TMissingChar> Missing;
};

// The codes of a text in the code page; a lone surrogate stands for itself
// (and no code page holds it). With Stop, the walk ends at the first missing
// character, which is the one Missing holds.
TEncodedText EncodeText(const QString &text, const TEncoding &encoding, TMissingChars missing);
