#pragma once

#include "font/messages/MessageFile.h"
#include "font/text/Encoding.h"

#include <cstddef>
#include <cstdint>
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
