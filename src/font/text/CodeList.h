#pragma once

// Lists of codes as people type them and read them back, the one grammar of
// the editor's import field and the command line's --codes:
//   - items are separated by commas; white space around an item and empty
//     items are ignored;
//   - an item of the digits 0-9 alone is a code 0..255, two such items joined
//     by '-' (white space allowed around it) a range LOW-HIGH with LOW <= HIGH;
//   - any other item is a run of characters of the code page, each standing
//     for its code ("ЁёЇї", "Ё ё"); white space inside a run is ignored. A run
//     holds no digit (a digit's code is written as a number), and a '-' only
//     alone (a run such as "a-z" reads as a range, which characters have
//     none); a comma is written as its code.
// CodeListText writes a set back in that grammar, so that what it writes
// reads back as the same set.

#include "font/text/Encoding.h"

#include <bitset>
#include <cstdint>

#include <QString>

using TCodeSet = std::bitset<256>;

// What is wrong with a list, for each program to say in its own words.
struct TCodeListError
{
    enum TKind {
        None,
        NotACode,      // digits that are no code 0..255, or digits mixed with other characters
        NotARange,     // LOW-HIGH with a side that is no code, or LOW > HIGH
        DashInRun,     // a '-' inside a run of characters
        NotInCodePage, // a character the code page lacks
    };
    TKind Kind = None;
    QString Item;      // the item as written, white space around it dropped
    char32_t Char = 0; // the character of NotInCodePage
};

// The codes of a list; false (with what is wrong, when asked) for a list
// outside the grammar. `codes` receives the codes of the whole list only.
bool ParseCodeList(const QString &list, const TEncoding &encoding, TCodeSet &codes,
                   TCodeListError *error = nullptr);

// One code or one character (a single item of a list that is no range).
bool ParseCodeItem(const QString &item, const TEncoding &encoding, uint8_t &code,
                   TCodeListError *error = nullptr);

// The codes of a string of characters, each character standing for itself
// (digits, commas and dashes included); white space is skipped.
bool ParseCharacters(const QString &chars, const TEncoding &encoding, TCodeSet &codes,
                     TCodeListError *error = nullptr);

// The set in the grammar: the characters that can stand in a run together as
// the first item, then the other codes by number (controls, spaces, digits,
// ',' and '-', codes the code page leaves undefined, soft hyphens and
// no-break spaces), joined by commas.
QString CodeListText(const TCodeSet &codes, const TEncoding &encoding);
