#pragma once

#include "font/model/AafFile.h"
#include "font/model/AafFont.h"
#include "font/messages/BlockList.h"
#include "font/messages/MessageFile.h"
#include "font/text/Encoding.h"
#include "font/text/GameText.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
    // breaks (which the game drops) are never counted; the no-break space
    // (NoBreakSpaceCode) only when its glyph has no width.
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
    using Skipped = TSkippedFile;
    std::vector<Skipped> SkippedFiles;
    // The texts that do not fit a box (or width) the scan was asked about.
    struct Overflow
    {
        TTextPlace Place; // the line where the message starts
        int Fit;          // index into TScanOptions::Fits
        int Lines;        // the lines it takes, every page's
        int BoxLines;     // the lines the box shows (a page's); 0 for no limit
        int Pages;
        TWrapEnd End;
        bool Truncated;      // longer than the game's buffer for the box
        const uint8_t *Text; // the message's codes, its line breaks dropped (in TextStore)
        std::size_t TextLength;
    };
    // Whether the game shows the whole text a page at a time (a reply of
    // several pages) or lets it scroll (the monitor), as it is made to: the
    // text is not lost, unless it is longer than the box's buffer.
    static bool IsPaged(const Overflow &o) { return o.End == TWrapEnd::Paged && !o.Truncated; }
    // The texts that do not fit, in scan order: kept in Overflows, or, when
    // OverflowSink is set, handed to it with the wrapped lines as they are
    // found (the text lives only during the call), so that nothing of them is
    // held.
    TBlockList<Overflow> Overflows; // in blocks, so that a long list grows without being copied
    std::function<void(const TMessageScan &, const Overflow &, const TWrapResult &)> OverflowSink;
    int64_t OverflowCount = 0; // the texts that do not fit, paged ones left out
    int64_t PagedCount = 0;
    // Where the listed texts are kept: blocks that never move, shared by copies of the scan.
    std::vector<std::shared_ptr<uint8_t[]>> TextStore;
    std::size_t TextStoreUsed = 0; // of the last block
    // A copy of the codes in TextStore.
    const uint8_t *StoreText(const uint8_t *codes, std::size_t count);
    // Texts in another encoding than the game's (TEncodingIssue).
    using EncodingIssue = TEncodingIssue;
    std::vector<EncodingIssue> EncodingIssues;
};

// What a scan looks for beyond the blank glyphs.
struct TScanOptions
{
    int64_t MaxWidth = -1;         // list the texts wider than this; < 0 measures no width
    std::vector<TWrapChoice> Fits; // list the texts that do not fit each
    // The game's code page: .po texts are converted to it, and a .msg file
    // that reads as UTF-8 is listed instead of scanned. Without it neither is done.
    const TEncoding *Encoding = nullptr;
    QString EncodingName;
    // Characters replaced on the way from a .po into the code page; none without it.
    const TTextMap *Map = nullptr;
    // Codes counted as blank though their glyph has ink: it depicts another
    // character than the code page puts there (ForeignCodes).
    std::bitset<256> Foreign;
};

// The code of the no-break space (U+00A0) in `encoding` (160 without one), or
// -1 when the code page has none.
int NoBreakSpaceCode(const TEncoding *encoding);

// The codes a scan found blank, in code order.
std::vector<uint8_t> BlankCodesUsed(const TMessageScan &scan);

// Scans message files' bytes with one font. maxWidth < 0 measures no width.
class TMessageScanner
{
public:
    TMessageScanner(const TAafFont &font, int64_t maxWidth);
    TMessageScanner(const TAafFont &font, const TScanOptions &options);
    // Adds what one file's bytes hold to `scan`; a malformed file adds nothing
    // but its entry in SkippedFiles, and gives false.
    // `converted` bytes were made from another file (a .po) in the code page
    // already, and are not looked at as UTF-8.
    bool ScanBytes(const uint8_t *data, std::size_t size, const QString &name, TMessageScan &scan,
                   bool converted = false) const;

private:
    int64_t FMaxWidth;
    TScanOptions FOptions;
    TGameMetrics FMetrics;
    mutable TWrapResult FWrap;          // reused from text to text
    mutable std::vector<uint8_t> FText; // a text without its line breaks
    // Whether a file that reads as UTF-8 was listed instead of scanned.
    bool ListedAsUtf8(const uint8_t *data, std::size_t size, const QString &name,
                      TMessageScan &scan) const;
    // Lays a text out in each box asked for and lists it where it does not
    // fit; `line` gives the line of its message, asked only then.
    void FitText(const uint8_t *begin, const uint8_t *end, TTextPlace place,
                 const std::function<int64_t()> &line, TMessageScan &scan) const;
    int64_t FAdvance[256]; // how far each code moves the pen; 0 for the line breaks
    // 1 for a code a text's scan counts (the blank ones, and 0, which makes a
    // file binary), 2 for the closing brace that ends the text, 0 otherwise.
    uint8_t FStops[256];
    uint8_t FStopTables[2][16]; // the same set by nibbles, for a vector test
    // Whether the last file had many stops, so that the next is counted
    // without a branch per stop.
    mutable bool FFrequentStops = false;
    // `counts` has 257 entries: the last is a spare that counts nothing.
    const uint8_t *CountToBrace(const uint8_t *p, const uint8_t *end, int64_t *counts) const;
    // The width of a text as the game sums it: every code's advance.
    int64_t TextWidth(const uint8_t *p, const uint8_t *end) const;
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
// The same with the options; folders give their .po files (in any letter
// case) too, whose translated texts (msgstr) are converted from the file's
// charset to the options' encoding and scanned as messages: the message
// number is the entry's msgctxt when that is a number, else its place in the
// file, counted from 1.
TMessageScan ScanMessages(const QStringList &paths, const TAafFont &font,
                          const TScanOptions &options);
void ScanMessages(const QStringList &paths, const TAafFont &font, const TScanOptions &options,
                  TMessageScan &scan);
