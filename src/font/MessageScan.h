#pragma once

#include "AafFont.h"

#include <cstddef>
#include <cstdint>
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
    QStringList Files; // every file read, in scan order
    int64_t Messages = 0;
    int64_t Bytes = 0;        // read from the files
    int64_t Counts[256] = {}; // how many times each code occurs in texts (line breaks too)
    TTextPlace First[256];    // its first occurrence
    struct TooWide
    {
        TTextPlace Place; // the line where the message starts
        int64_t Width;
    };
    std::vector<TooWide> TooWideTexts;
    struct Skipped
    {
        QString File;
        int64_t Line; // 0 when the whole file is at fault
        QString Reason;
    };
    std::vector<Skipped> SkippedFiles;
};

// The codes a scan found whose glyphs the game shows as blanks: every code the
// texts use whose glyph lights no pixel, but the space (drawn by its width) and
// the line breaks (dropped).
std::vector<uint8_t> BlankCodesUsed(const TMessageScan &scan, const TAafFont &font);

// Scans one file's bytes and adds what it finds to `scan` (as file number
// `file`); a malformed file adds nothing but its entry in SkippedFiles.
// maxWidth < 0 measures no width. Returns false for a malformed file.
bool ScanMessageBytes(const uint8_t *data, std::size_t size, const TAafFont &font, int64_t maxWidth,
                      const QString &name, TMessageScan &scan);

// Scans the given files and, recursively, the .msg files (in any letter case)
// of the given folders, in path order. A file that cannot be read, or is
// malformed, is listed in SkippedFiles and the scan goes on.
TMessageScan ScanMessages(const QStringList &paths, const TAafFont &font, int64_t maxWidth);
