#pragma once

#include "font/text/Encoding.h"
#include "font/messages/MessageFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QString>

// Gettext's .po files, in which many translations are kept before they are
// made into the game's message files.

// The translated texts (msgstr, every plural form) of a .po file as the bytes
// of a message file of the game, so that a message scan reads them: each text
// at the line of its msgstr as {number}{}{text}, converted from the file's
// charset (its header's Content-Type; UTF-8 without one) to `encoding`. The
// number is the entry's msgctxt when that is a whole number, else the entry's
// place in the file, counted from 1. Line breaks are dropped as the game drops
// them; a character the encoding lacks becomes '?' and is listed once in
// `issues` with how many times it occurs and its first entry's msgctxt and
// reference. Obsolete entries (#~) and untranslated ones are left out. An
// entry with a line that is wrong, or a msgstr that no message file can hold
// as it is (a closing brace, a zero character, in UTF-32 a code unit above
// U+10FFFF), is left out too, with nothing it maps or loses counted, and
// listed in `leftOut` with its line; the rest of the file is read. A file
// that cannot be read as a .po at all (a zero byte, an unknown charset) gives
// no bytes, `error` and the line at fault. The entries are read
// one at a time: besides the file, only one entry and the result (at most
// about twice the file's size) are held. With `map`, characters are first
// replaced through it, and what it replaced or lost is counted in `tally`.
// An entry left out: the line at fault and why.
struct TPoDefect
{
    int64_t Line;
    QString Reason;
};
std::vector<uint8_t> PoAsMessages(const uint8_t *data, std::size_t size, const QString &name,
                                  const TEncoding &encoding, const QString &encodingName,
                                  std::vector<TEncodingIssue> &issues,
                                  std::vector<TPoDefect> &leftOut, QString &error,
                                  int64_t &errorLine, const TTextMap *map = nullptr,
                                  TMapTally *tally = nullptr);
