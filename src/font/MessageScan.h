#pragma once

#include "AafFile.h"
#include "AafFont.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

// Scans the game's message files (.msg) for codes a font leaves blank and for
// texts wider than a limit. A message file holds entries {number}{sound}{text};
// anything outside the braces is a comment. The game drops the line breaks
// inside a field, so a text that runs over several lines is one line on screen.
// The texts are bytes in the game's code page and are scanned as such.

// Where something was found: the file line counts from 1.
struct TTextPlace
{
    int File = -1; // index into TMessageScan::Files
    int64_t Line = 0;
    int64_t Message = 0;
};

struct TMessageScan
{
    QStringList Files; // every file scanned whole, in scan order
    int64_t Messages = 0;
    int64_t Bytes = 0; // read from the files scanned whole
    // How many times each code whose glyph is blank occurs in the texts, and
    // where first. The space (drawn by the font's space width) and the line
    // breaks (which the game drops) are never counted.
    int64_t Counts[256] = {};
    TTextPlace First[256];
    struct TooWide
    {
        TTextPlace Place; // the line where the message starts
        int64_t Width;
    };
    // The texts too wide, in scan order: kept in TooWideTexts, or, when
    // TooWideSink is set, handed to it as they are found (so that a report of
    // millions of them is written as it goes instead of held in memory).
    std::vector<TooWide> TooWideTexts;
    std::function<void(const TMessageScan &, const TooWide &)> TooWideSink;
    int64_t TooWideCount = 0;
    struct Skipped
    {
        QString File;
        int64_t Line; // 0 when the whole file is at fault
        QString Reason;
    };
    std::vector<Skipped> SkippedFiles;
};

// The codes a scan found blank, in code order.
std::vector<uint8_t> BlankCodesUsed(const TMessageScan &scan);

// Scans message files' bytes with one font. maxWidth < 0 measures no width.
class TMessageScanner
{
public:
    TMessageScanner(const TAafFont &font, int64_t maxWidth);
    // Adds what one file's bytes hold to `scan`; a malformed file adds nothing
    // but its entry in SkippedFiles, and gives false.
    bool ScanBytes(const uint8_t *data, std::size_t size, const QString &name,
                   TMessageScan &scan) const;

private:
    int64_t FMaxWidth;
    int64_t FAdvance[256]; // how far each code moves the pen; 0 for the line breaks
    // 1 for a code a text's scan counts (the blank ones, and 0, which makes a
    // file binary), 2 for the closing brace that ends the text, 0 otherwise.
    uint8_t FStops[256];
    uint8_t FStopTables[2][16]; // the same set by nibbles, for a vector test
    const uint8_t *CountToBrace(const uint8_t *p, const uint8_t *end, int64_t *counts) const;
};

// Scans the given files and, recursively, the .msg files (in any letter case)
// of the given folders, in path order. Only regular files are read (a
// symbolic link is judged by what it names; links to folders are not
// followed). A file that cannot be read or is not a regular file, a folder
// that cannot be listed, and a malformed file are listed in SkippedFiles and
// the scan goes on. `scan` may come with a TooWideSink.
void ScanMessages(const QStringList &paths, const TAafFont &font, int64_t maxWidth,
                  TMessageScan &scan);
TMessageScan ScanMessages(const QStringList &paths, const TAafFont &font, int64_t maxWidth);
