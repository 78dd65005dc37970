#pragma once

#include "font/text/Encoding.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

// Checks of the game's message files (.msg) beyond what a font shows: the
// defects the game's message reader trips on, the messages a translation lacks
// against a reference language, and what a conversion to the game's code page
// would lose.
//
// The game reads a message file as a row of fields in braces, three to a
// message ({number}{sound}{text}); it skips whatever stands outside the
// braces, drops the line feeds inside a field, and keeps every other byte. It
// stops reading the file (and the messages after the fault are lost) at a
// closing brace outside a field, at a number field that is not a number, at a
// field longer than 1023 bytes and at a field the file's end leaves open. A
// number given twice keeps the later text.

enum class TLintKind {
    DuplicateNumber,  // a number given before: the game keeps the later text
    StrayClose,       // a closing brace outside a field: the game stops reading
    OpenInField,      // an opening brace inside a field: kept as a character
    Unclosed,         // a field the file's end leaves open: the message is lost
    FieldCount,       // a message of other than three fields: the later ones shift
    TextOutside,      // text outside the braces that is not a comment
    NotANumber,       // a number field that is not a number: the game stops reading
    OutOfRange,       // a number the game's int cannot hold: atoi's result is the system's
    LoneSign,         // a sign without digits: the game reads number 0
    FieldTooLong,     // a field over 1023 bytes: the game stops reading
    OverDialogBuffer, // a text over the 899 bytes a reply or an option keeps
    LineEndKept,      // a carriage return inside a text: the game draws it
    ZeroByte,         // a zero byte inside a field: the text ends there
};

struct TLintFinding
{
    TLintKind Kind;
    int64_t Line = 0;       // counted from 1: where the message or the stray byte is
    bool HasNumber = false; // whether the message has a number (Message)
    int64_t Message = 0;
    int64_t OtherLine = 0; // a duplicate's first place
    int64_t Count = 0;     // bytes of a long field or text; fields of a message
    QByteArray Excerpt;    // the stray text, its bytes as the file holds them
};

// A message with its number and the line its first field starts on.
struct TMessageNumber
{
    int64_t Number;
    int64_t Line;
};

struct TMessageLint
{
    std::vector<TLintFinding> Findings;  // in file order
    std::vector<TMessageNumber> Numbers; // every message with a number, in file order
    bool GameStops = false;              // the game stops reading before the file's end
};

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

// Reads a message file as the game reads it and lists what it would trip on.
// A message is the fields that start on the line where its first field starts
// or right after the previous field's closing brace on the same line; a line
// with six fields holds two messages. A comment is text outside the braces
// from a '#' to the line's end.
TMessageLint LintMessageFile(const uint8_t *data, std::size_t size);

// The class's name in reports and --fail-on: "duplicate", "stray-brace" ...
const char *LintKindName(TLintKind kind);
// What was found and what the game does with it, in one sentence; quoted
// bytes are read in `encoding`, control codes written as \xNN.
QString LintFindingText(const TLintFinding &finding, const TEncoding &encoding);

// The messages a translation lacks against its reference (Missing: the
// reference's numbers and lines) and those it has that the reference does not
// (Extra: the translation's), each number once, in number order.
struct TMessageDiff
{
    std::vector<TMessageNumber> Missing;
    std::vector<TMessageNumber> Extra;
};
TMessageDiff CompareMessages(const std::vector<TMessageNumber> &reference,
                             const std::vector<TMessageNumber> &translation);

// The male file a female variant is checked against: "dialog/x.msg" for
// "dialog_female/x.msg", "cuts/x.msg" for "cuts_female/x.msg" (folders in any
// letter case, kept as given); empty for any other path. Paths use '/'.
QString MaleCounterpart(const QString &relativePath);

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

// What a check of message files looks for.
struct TCheckOptions
{
    bool Lint = false;
    QString Against; // a reference tree (text/english); empty for none
    // The game's code page: .po files and .msg files in UTF-8 are converted to
    // it through Map.
    const TEncoding *Encoding = nullptr;
    QString EncodingName;
    const TTextMap *Map = nullptr;
    QString WriteMsg; // where the converted .msg files go; empty for nowhere
};

struct TMessageCheck
{
    struct TLint
    {
        QString File;
        TLintFinding Finding;
    };
    std::vector<TLint> Lint; // file by file, in line order
    // A message one side lacks: File is the translation's, Reference the file
    // it was checked against (the male file for a female variant); Line is on
    // the side that has the message.
    struct TDifference
    {
        QString File;
        QString Reference;
        TMessageNumber Message;
    };
    std::vector<TDifference> Missing, Extra;
    QStringList FilesMissing; // reference files the translation has no file for
    QStringList FilesExtra;   // translation files the reference has no file for
    // Characters the code page lacks that nothing maps, written as '?': one
    // entry a character and file, with how often and where first.
    struct TLossy
    {
        QString File;
        int64_t Line; // of the first message that loses the character
        QString Reason;
    };
    std::vector<TLossy> Lossy;
    TMapTally Mapped;    // what the map replaced, over every file
    QStringList Written; // the .msg files written
    struct TSkipped
    {
        QString File;
        int64_t Line;
        QString Reason;
    };
    std::vector<TSkipped> Skipped;
};

// A file a check converts and writes under WriteMsg, and where it goes.
struct TConvertedFile
{
    QString Input, Output;
};
// The files a check of `paths` would write under options.WriteMsg: each .po
// and each .msg that reads as UTF-8, in the check's order. False, with
// `error` naming the files, when an output is a file the check reads (one of
// the texts or of the reference tree) or two inputs would go to one output
// (in any letter case, as the game takes names).
bool PlanConvertedFiles(const QStringList &paths, const TCheckOptions &options,
                        std::vector<TConvertedFile> &planned, QString &error);

// Checks the given files and the message files (.msg, and .po with an
// encoding) of the given folders, in the order a scan reads them: lints the
// .msg files, compares each file's messages with the reference tree's file of
// the same path (in any letter case; a .po stands for the .msg of its name)
// and each female variant with its male file, converts the .po and UTF-8 .msg
// files and writes them to WriteMsg under their paths (a .po as .msg). When
// PlanConvertedFiles refuses the outputs, nothing is written and the refusal
// is listed in Skipped under WriteMsg.
TMessageCheck CheckMessages(const QStringList &paths, const TCheckOptions &options);
