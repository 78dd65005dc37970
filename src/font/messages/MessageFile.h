#pragma once

#include "font/text/Encoding.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

// What every reader of the game's message files shares: finding the files of
// a folder and reading one whole, the number field as the game reads it, the
// test for a file written in UTF-8 rather than the game's code page, and the
// conversion of a text into the code page through a map of replacements.

// A file, or a line of one, that was passed over, and why.
struct TSkippedFile
{
    QString File;
    int64_t Line; // 0 when the whole file is at fault
    QString Reason;
};

// A text in another encoding than the game's: a .msg file that reads as
// UTF-8, or a .po text with a character the code page lacks.
struct TEncodingIssue
{
    QString File;
    int64_t Line;
    QString Reason;
};

// A file read whole, or why it was not.
struct TReadResult
{
    // A buffer grown larger than this is kept only for the file it was grown for.
    static constexpr std::size_t KeptCapacity = 4 << 20;
    std::unique_ptr<uint8_t[]> Bytes; // kept from file to file, grown for a larger one
    std::size_t Capacity = 0;
    std::size_t Size = 0;
    QString Error;
};
// Reads a regular file of at most 256 MB to the end without asking the size
// first (one call for most files), into `result`'s buffer.
void ReadWhole(const QString &file, TReadResult &result);

// The files a scan (or a check) of `paths` reads, in its order: a file named
// on its own whatever its name, and the .msg files (with `po`, the .po files
// too) of a folder and its subfolders in path order; folders that cannot be
// listed go to `skipped`.
QStringList MessageFilesOf(const QStringList &paths, bool po, std::vector<TSkippedFile> &skipped);
// Reads a file whole as a scan reads it: a regular file of at most 256 MB.
// False with `error` saying why not.
bool ReadMessageFile(const QString &file, std::vector<uint8_t> &bytes, QString &error);
// Whether bytes are UTF-8 with at least one multi-byte character: a message
// file written in UTF-8 rather than the game's code page.
bool LooksLikeUtf8(const uint8_t *data, std::size_t size);
// The length of the UTF-8 sequence at p (2 to 4), or 0 when there is none.
std::size_t Utf8Sequence(const uint8_t *p, const uint8_t *end);
// Where the first multi-byte sequence of bytes that are all UTF-8 starts;
// `size` when the bytes are not UTF-8 or are plain ASCII.
std::size_t FirstUtf8Sequence(const uint8_t *data, std::size_t size);

// How the game reads a number field: it takes an optional sign, then digits
// only (the line breaks inside are dropped), and converts them with atoi.
enum class TNumberRead {
    Number,     // a number the game's int holds
    OutOfRange, // digits beyond the int's range: `number` is the nearest it holds
    LoneSign,   // a sign without digits: `number` is 0, as atoi gives
    NotANumber, // empty, or anything else: the game stops reading the file
};
TNumberRead ReadMessageNumber(const uint8_t *p, const uint8_t *end, int64_t &number);
// Whether the game takes the field as a number (anything but NotANumber).
bool ParseMessageNumber(const uint8_t *p, const uint8_t *end, int64_t &number);

// Characters replaced on the way into a code page: the user's own pairs, and
// the usual typographic ones for the characters a code page lacks.
class TTextMap
{
public:
    // The usual substitutions: the non-breaking hyphens to '-' always; the
    // no-break space and thin spaces to a space, dashes and the minus to '-',
    // typographic quotes to '"' and '\'', the ellipsis to "...", each only
    // where the code page lacks the character (the game breaks lines only at
    // a space, so a code page's own no-break space keeps its purpose).
    static TTextMap Typographic();
    // Adds pairs written FROM=TO, comma-separated: FROM one character (or
    // U+XXXX), TO any text (U+XXXX names one character; "comma" and "equals"
    // stand for ',' and '='). A pair of the user's applies whether or not the
    // code page has the character. False with `error` naming the bad pair.
    bool AddPairs(const QString &pairs, QString &error);
    // What `ch` becomes: a pair of the user's; else a built-in one when the
    // code page lacks `ch`. False when nothing is mapped.
    bool Lookup(char32_t ch, const TEncoding &encoding, QString &to) const;
    bool IsEmpty() const { return FUser.empty() && FBuiltIn.empty(); }

private:
    std::map<char32_t, QString> FUser;
    std::map<char32_t, QString> FBuiltIn; // where the code page lacks the character
    std::map<char32_t, QString> FBuiltInAlways;
};

// What a conversion did: each character mapped (with what it became) and each
// lost one (the code page lacks it and nothing maps it: written as '?'), with
// how many times.
struct TMapTally
{
    struct TEntry
    {
        QString To;
        int64_t Count = 0;
    };
    std::map<char32_t, TEntry> Mapped;
    std::map<char32_t, int64_t> Lost;
    // Counts what `other` mapped and lost too.
    void Add(const TMapTally &other);
};

// Converts text into the code page through `map`; a character still missing
// becomes '?' and is counted in `tally.Lost`.
QByteArray EncodeMapped(const QString &text, const TEncoding &encoding, const TTextMap &map,
                        TMapTally &tally);

// Where a converted text lost a character: its offset in the bytes written.
struct TLostAt
{
    std::size_t Offset;
    char32_t Char;
};
// The same, noting where each lost character went.
QByteArray EncodeMapped(const QString &text, const TEncoding &encoding, const TTextMap &map,
                        TMapTally &tally, std::vector<TLostAt> *lostAt);
