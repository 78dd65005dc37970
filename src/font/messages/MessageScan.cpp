#include "font/messages/MessageScan.h"

#include "font/text/Coverage.h"
#include "font/messages/PoFile.h"
#include "font/text/TextLayout.h"
#include "font/model/WorkerThreads.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

namespace {

// The game reads a field into a buffer of 1024 bytes with its terminating
// zero, and refuses the whole file when a field does not fit.
constexpr std::size_t MaxFieldLength = 1023;
// The counts of a file's codes have one more entry, a spare one that the
// vector count adds to where a block has fewer stops than it counts blindly.
constexpr unsigned SpareCount = 256;
// The read-ahead holds at most this much of files read but not yet scanned
// (beyond the one file it must read whatever its size), and keeps a buffer
// grown larger than KeptCapacity only for the file it was grown for.
constexpr std::size_t ReadAheadBudget = 32 << 20;
constexpr std::size_t KeptCapacity = TReadResult::KeptCapacity;

// The line of a position, found by counting line feeds forward from the last
// position asked: positions are asked in increasing order, so a file is
// counted through once at most.
// How many times `byte` occurs in [p, end): the bytes counted are sparse (line
// feeds), so a search from one to the next beats a walk over every byte.
std::size_t CountByte(const uint8_t *p, const uint8_t *end, uint8_t byte)
{
    std::size_t count = 0;
    while (p < end) {
        const void *found = std::memchr(p, byte, std::size_t(end - p));
        if (!found)
            break;
        ++count;
        p = static_cast<const uint8_t *>(found) + 1;
    }
    return count;
}

class TLineCursor
{
public:
    explicit TLineCursor(const uint8_t *data) : FData(data) {}
    int64_t LineAt(std::size_t offset)
    {
        FLine += int64_t(CountByte(FData + FOffset, FData + offset, '\n'));
        FOffset = offset;
        return FLine;
    }

private:
    const uint8_t *FData;
    std::size_t FOffset = 0;
    int64_t FLine = 1;
};

// A message's text within the file's bytes.
struct TText
{
    const uint8_t *Begin, *End;
    int64_t Message;
    std::size_t Start; // of the message's first field
};

std::size_t FieldLength(const uint8_t *p, const uint8_t *end)
{
    return std::size_t(end - p) - CountByte(p, end, '\n') - CountByte(p, end, '\r');
}

// Reads files in order on a thread of its own, a few files ahead of the scan,
// so that reading and scanning overlap. The files read ahead hold at most
// ReadAheadBudget bytes together (a larger file is read only when it is the
// next one the scan needs). Each side sleeps only when it has to, and then
// until half of the slots (and of the budget) are free (for the reader) or
// half of the slots are full (for the scan), so that the two threads do not
// wake each other at every file. When no thread can be started, each file is
// read when the scan asks for it.
class TReadAhead
{
public:
    explicit TReadAhead(const QStringList &files) : FFiles(files)
    {
        FStarted = TryStartThread(FThread, [this] { Run(); });
    }
    ~TReadAhead()
    {
        if (!FStarted)
            return;
        {
            std::lock_guard lock(FMutex);
            FStop = true;
        }
        FReaderWakes.notify_one();
        FThread.join();
    }
    // The next file in order; it stays valid until the next call.
    const TReadResult &Next()
    {
        if (!FStarted) {
            TReadResult &read = FSlots[0];
            if (read.Capacity > KeptCapacity)
                read = TReadResult();
            ReadWhole(FFiles[FTaken++], read);
            return read;
        }
        std::unique_lock lock(FMutex);
        if (FTaken > FReleased) { // the file handed out before is done with
            TReadResult &done = FSlots[FReleased % Slots];
            FHeld -= done.Size;
            // A buffer grown for a large file goes at once, not when its slot
            // is next read into.
            if (done.Capacity > KeptCapacity) {
                done.Bytes.reset();
                done.Capacity = 0;
            }
        }
        FReleased = FTaken;
        if (FReaderWaits && MayRead(FReaderAt, 2))
            FReaderWakes.notify_one();
        if (FRead <= FTaken) {
            FScanWaits = true;
            FScanWakes.wait(lock, [this] { return FRead > FTaken; });
            FScanWaits = false;
        }
        return FSlots[FTaken++ % Slots];
    }

private:
    // Whether file i may be read now, with 1/share of the slots and budget free.
    bool MayRead(qsizetype i, int share) const
    {
        if (i == FReleased)
            return true; // the scan waits for this one, whatever its size
        return i < FReleased + Slots / share && FHeld < ReadAheadBudget / std::size_t(share);
    }
    void Run()
    {
        for (qsizetype i = 0; i < FFiles.size(); ++i) {
            {
                std::unique_lock lock(FMutex);
                if (!MayRead(i, 1)) {
                    FReaderWaits = true;
                    FReaderAt = i;
                    FReaderWakes.wait(lock, [&] { return FStop || MayRead(i, 2); });
                    FReaderWaits = false;
                }
                if (FStop)
                    return;
            }
            ReadWhole(FFiles[i], FSlots[i % Slots]);
            std::lock_guard lock(FMutex);
            FHeld += FSlots[i % Slots].Size;
            FRead = i + 1;
            if (FScanWaits && (FRead >= FTaken + Slots / 2 || FRead == FFiles.size() ||
                               FHeld >= ReadAheadBudget / 2))
                FScanWakes.notify_one();
        }
    }

    static constexpr qsizetype Slots = 8;
    const QStringList &FFiles;
    TReadResult FSlots[Slots];
    std::mutex FMutex;
    std::condition_variable FReaderWakes, FScanWakes;
    qsizetype FRead = 0, FTaken = 0, FReleased = 0, FReaderAt = 0;
    std::size_t FHeld = 0; // bytes of the files read and not yet released
    bool FReaderWaits = false, FScanWaits = false, FStop = false;
    bool FStarted = false;
    std::thread FThread;
};

// Counts the stops (the codes `stops` marks 1) of a text up to its closing
// brace (marked 2), and returns where the brace is, or `end`. Eight bytes at
// a time are tested at once; a block of eight with no brace is counted
// without a branch per byte.
const uint8_t *CountToBracePortable(const uint8_t *p, const uint8_t *end, const uint8_t *stops,
                                    int64_t *counts)
{
    for (; end - p >= 8; p += 8) {
        const uint8_t found = stops[p[0]] | stops[p[1]] | stops[p[2]] | stops[p[3]] | stops[p[4]] |
                              stops[p[5]] | stops[p[6]] | stops[p[7]];
        if (found & 2)
            break; // the brace is in these eight: found below
        if (found)
            for (int k = 0; k < 8; ++k)
                counts[p[k]] += stops[p[k]];
    }
    for (; p < end && *p != '}'; ++p)
        counts[*p] += stops[*p];
    return p;
}

#if defined(__x86_64__) || defined(__i386__)
#define AAF_SCAN_SSSE3 1
// The same sixteen bytes at a time, each looked up in the set of stops through
// its two nibbles: bit h & 7 of tables[h >> 3][l] is set when code 16 h + l
// stops.
template <bool Frequent>
__attribute__((target("ssse3"))) const uint8_t *
CountToBraceSsse3(const uint8_t *p, const uint8_t *end, const uint8_t *stops,
                  const uint8_t (&tables)[2][16], int64_t *counts)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(tables[0]));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(tables[1]));
    const __m128i bits = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i seven = _mm_set1_epi8(7);
    const __m128i brace = _mm_set1_epi8('}');
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, brace)))
            break;
        const __m128i lo = _mm_and_si128(v, nibble);
        const __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), nibble);
        const __m128i upper = _mm_cmpgt_epi8(hi, seven);
        const __m128i rows = _mm_or_si128(_mm_andnot_si128(upper, _mm_shuffle_epi8(low, lo)),
                                          _mm_and_si128(upper, _mm_shuffle_epi8(high, lo)));
        const __m128i hit = _mm_and_si128(rows, _mm_shuffle_epi8(bits, hi));
        // Only the bytes that stop are counted (no brace is among them: each
        // counts 1).
        unsigned found =
            ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(hit, _mm_setzero_si128()))) & 0xFFFFu;
        if (!Frequent) {
            for (; found != 0; found &= found - 1)
                ++counts[p[__builtin_ctz(found)]];
            continue;
        }
        // Where stops are frequent (a code a font lacks in every other word),
        // a branch on them would be mispredicted in most blocks: the first
        // two are counted without one, into the spare counter when there are
        // fewer.
        const unsigned first = unsigned(__builtin_ctz(found | 0x10000u));
        found &= found - 1;
        const unsigned second = unsigned(__builtin_ctz(found | 0x10000u));
        found &= found - 1;
        const unsigned firstCode = p[first & 15], secondCode = p[second & 15];
        ++counts[first < 16 ? firstCode : SpareCount];
        ++counts[second < 16 ? secondCode : SpareCount];
        for (; found != 0; found &= found - 1)
            ++counts[p[__builtin_ctz(found)]];
    }
    return CountToBracePortable(p, end, stops, counts);
}

// AAF_NO_SSSE3 in the environment turns the vector test off, so that the
// tests reach the portable one on this machine too.
bool HaveSsse3()
{
    static const bool have = __builtin_cpu_supports("ssse3") && !std::getenv("AAF_NO_SSSE3");
    return have;
}
#endif

} // namespace

const uint8_t *TMessageScan::StoreText(const uint8_t *codes, std::size_t count)
{
    constexpr std::size_t Block = 1 << 20;
    if (TextStore.empty() || TextStoreUsed + count > Block) {
        TextStore.emplace_back(new uint8_t[std::max(Block, count)]);
        TextStoreUsed = 0;
    }
    uint8_t *to = TextStore.back().get() + TextStoreUsed;
    if (count > 0)
        std::memcpy(to, codes, count);
    TextStoreUsed += count;
    return to;
}

int NoBreakSpaceCode(const TEncoding *encoding)
{
    uint8_t code = 0xA0; // Latin-1's, without a code page
    if (encoding && !encoding->Encode(0x00A0, code))
        return -1;
    return code;
}

std::vector<uint8_t> BlankCodesUsed(const TMessageScan &scan)
{
    std::vector<uint8_t> codes;
    for (int code = 0; code < 256; ++code)
        if (scan.Counts[code] > 0)
            codes.push_back(uint8_t(code));
    return codes;
}

TMessageScanner::TMessageScanner(const TAafFont &font, int64_t maxWidth)
    : TMessageScanner(font, TScanOptions{maxWidth, {}, nullptr, {}, nullptr})
{
}

TMessageScanner::TMessageScanner(const TAafFont &font, const TScanOptions &options)
    : FMaxWidth(options.MaxWidth), FOptions(options), FMetrics(GameMetrics(font))
{
    // The no-break space is drawn as a space is, by its width: it is missing
    // only when it has none (the game then draws nothing there).
    const int noBreak = NoBreakSpaceCode(options.Encoding);
    for (int code = 0; code < 256; ++code) {
        const bool lineBreak = code == '\n' || code == '\r';
        FAdvance[code] = lineBreak ? 0 : GlyphAdvance(font, uint8_t(code));
        const bool blank =
            code == noBreak ? font.Widths[code] == 0 : GlyphIsBlank(font, uint8_t(code));
        FStops[code] = code == 0 || (!lineBreak && code != ' ' && (blank || options.Foreign[code]));
    }
    FStops[uint8_t('}')] = 2;
    std::memset(FStopTables, 0, sizeof FStopTables);
    for (int code = 0; code < 256; ++code)
        if (FStops[code])
            FStopTables[code >> 7][code & 15] |= uint8_t(1 << ((code >> 4) & 7));
}

int64_t TMessageScanner::TextWidth(const uint8_t *p, const uint8_t *end) const
{
    // Four sums at once, so that the additions do not wait on each other.
    int64_t a = 0, b = 0, c = 0, d = 0;
    for (; end - p >= 4; p += 4) {
        a += FAdvance[p[0]];
        b += FAdvance[p[1]];
        c += FAdvance[p[2]];
        d += FAdvance[p[3]];
    }
    for (; p < end; ++p)
        a += FAdvance[*p];
    return a + b + c + d;
}

const uint8_t *TMessageScanner::CountToBrace(const uint8_t *p, const uint8_t *end,
                                             int64_t *counts) const
{
#ifdef AAF_SCAN_SSSE3
    if (HaveSsse3())
        return FFrequentStops ? CountToBraceSsse3<true>(p, end, FStops, FStopTables, counts)
                              : CountToBraceSsse3<false>(p, end, FStops, FStopTables, counts);
#endif
    return CountToBracePortable(p, end, FStops, counts);
}

namespace {

// Calls fn(begin, end, message number, where the message starts) for each text
// of a file that a scan found well formed.
template <typename F> void forEachText(const uint8_t *data, std::size_t size, F fn)
{
    const uint8_t *const end = data + size;
    const uint8_t *p = data;
    int field = 0;
    std::size_t messageStart = 0;
    int64_t number = 0;
    while (p < end) {
        p = static_cast<const uint8_t *>(std::memchr(p, '{', std::size_t(end - p)));
        if (!p)
            return;
        const uint8_t *const begin = p + 1;
        const uint8_t *const close =
            static_cast<const uint8_t *>(std::memchr(begin, '}', std::size_t(end - begin)));
        if (field == 0) {
            messageStart = std::size_t(p - data);
            ParseMessageNumber(begin, close, number);
        } else if (field == 2 && !fn(begin, close, number, messageStart)) {
            return;
        }
        field = (field + 1) % 3;
        p = close + 1;
    }
}

} // namespace

void TMessageScanner::FitText(const uint8_t *begin, const uint8_t *end, TTextPlace place,
                              const std::function<int64_t()> &line, TMessageScan &scan) const
{
    // The game drops the line breaks inside a text.
    const uint8_t *codes = begin;
    std::size_t count = std::size_t(end - begin);
    const auto lineBreak = [](const uint8_t *from, const uint8_t *to) {
        const void *lf = std::memchr(from, '\n', std::size_t(to - from));
        const void *cr = std::memchr(from, '\r', std::size_t(to - from));
        const uint8_t *first = lf ? static_cast<const uint8_t *>(lf) : to;
        return cr ? std::min(first, static_cast<const uint8_t *>(cr)) : first;
    };
    if (const uint8_t *at = lineBreak(begin, end); at != end) {
        FText.assign(begin, at);
        while (at != end) {
            const uint8_t *next = at + 1;
            at = lineBreak(next, end);
            FText.insert(FText.end(), next, at);
        }
        codes = FText.data();
        count = FText.size();
    }
    const uint8_t *stored = nullptr;
    for (std::size_t f = 0; f < FOptions.Fits.size(); ++f) {
        FOptions.Fits[f].Fit(FMetrics, codes, count, FWrap);
        if (FWrap.End == TWrapEnd::Fitted)
            continue;
        if (place.Line == 0)
            place.Line = line();
        TMessageScan::Overflow found{place,           int(f),      FWrap.Needed,
                                     FWrap.BoxLines,  FWrap.Pages, FWrap.End,
                                     FWrap.Truncated, codes,       count};
        ++(TMessageScan::IsPaged(found) ? scan.PagedCount : scan.OverflowCount);
        if (scan.OverflowSink) {
            scan.OverflowSink(scan, found, FWrap);
            continue;
        }
        if (!stored)
            stored = scan.StoreText(codes, count);
        found.Text = stored;
        scan.Overflows.push_back(found);
    }
}

bool TMessageScanner::ScanBytes(const uint8_t *data, std::size_t size, const QString &name,
                                TMessageScan &scan, bool converted) const
{
    if (FOptions.Encoding && !converted && ListedAsUtf8(data, size, name, scan))
        return true;
    // A zero byte makes the file binary, whatever else is wrong with it; the
    // zeros are looked for only on the way (in the comments, the fields and
    // the texts' counts), and in the whole file only when something is wrong.
    TLineCursor lines(data);
    const auto skip = [&](std::size_t offset, const char *reason) {
        if (const void *zero = std::memchr(data, 0, size)) {
            offset = std::size_t(static_cast<const uint8_t *>(zero) - data);
            reason = "a binary file (a zero byte)";
        }
        scan.SkippedFiles.push_back({name, lines.LineAt(offset), QString::fromUtf8(reason)});
        return false;
    };

    // The first pass checks the file, counts the blank codes and measures the
    // texts; what needs the texts again (their first places, their boxes)
    // comes in a second pass over a file known to be good, so that nothing
    // but the list of texts too wide grows with the number of its messages.
    int64_t counts[SpareCount + 1] = {};
    int64_t texts = 0;
    // The texts too wide, listed once the file is known to be good.
    struct TWide
    {
        std::size_t Start; // of the message
        int64_t Message, Width;
    };
    std::vector<TWide> wide;
    const uint8_t *const end = data + size;
    const uint8_t *p = data;
    int field = 0; // 0 number, 1 sound, 2 text
    std::size_t messageStart = 0;
    int64_t number = 0;
    for (;;) {
        // Outside the braces: a comment, up to the next opening brace.
        while (p < end && *p != '{' && *p != '}' && *p != 0)
            ++p;
        if (p == end) {
            if (field != 0)
                return skip(messageStart, "a message ends before its text");
            break;
        }
        if (*p != '{')
            return skip(std::size_t(p - data), "a closing brace outside a message");
        const std::size_t open = std::size_t(p - data);
        const uint8_t *const begin = p + 1;
        // A text's end is found while its bytes are counted, in one pass.
        const uint8_t *close = begin;
        if (field == 2) {
            close = CountToBrace(begin, end, counts);
        } else {
            while (close < end && *close != '}')
                ++close;
        }
        if (close == end)
            return skip(open, "an unclosed brace");
        if (std::size_t(close - begin) > MaxFieldLength &&
            FieldLength(begin, close) > MaxFieldLength)
            return skip(open, "a field longer than 1023 bytes, which the game refuses");

        if (field == 0) {
            messageStart = open;
            if (!ParseMessageNumber(begin, close, number))
                return skip(open, "a message number that is not a number");
        } else if (field == 1) {
            if (std::memchr(begin, 0, std::size_t(close - begin)))
                return skip(open, "a binary file (a zero byte)");
        } else {
            ++texts;
            // The width is summed while the text is still in the cache.
            if (FMaxWidth >= 0)
                if (const int64_t width = TextWidth(begin, close); width > FMaxWidth)
                    wide.push_back({messageStart, number, width});
        }
        field = (field + 1) % 3;
        p = close + 1;
    }
    if (counts[0] > 0)
        return skip(0, "a binary file (a zero byte)");
    // How the next file is counted: without a branch per stop when this one
    // had more than one in 64 bytes.
    int64_t stops = 0;
    for (int code = 0; code < 256; ++code)
        stops += counts[code];
    FFrequentStops = stops > int64_t(size / 64);

    // A good file: its findings join the scan's, with their lines.
    const int fileIndex = int(scan.Files.size());
    scan.Files.append(name);
    scan.Messages += texts;
    scan.Bytes += int64_t(size);
    bool wanted[256];
    int left = 0;
    for (int code = 0; code < 256; ++code) {
        wanted[code] = counts[code] > 0 && scan.Counts[code] == 0;
        left += wanted[code];
    }
    for (int code = 0; code < 256; ++code)
        scan.Counts[code] += counts[code];
    TLineCursor wideLines(data);
    for (const TWide &w : wide) {
        const TMessageScan::TooWide found{{fileIndex, wideLines.LineAt(w.Start), w.Message},
                                          w.Width};
        ++scan.TooWideCount;
        if (scan.TooWideSink)
            scan.TooWideSink(scan, found);
        else
            scan.TooWideTexts.push_back(found);
    }
    if (left == 0 && FOptions.Fits.empty())
        return true;
    // The first place of each code the scan had not seen and the texts that
    // do not fit the boxes asked for, in one pass ended when nothing more is
    // looked for. The places come in offset order, so that each line cursor
    // only moves forward.
    TLineCursor firstLines(data), fitLines(data);
    forEachText(
        data, size,
        [&](const uint8_t *begin, const uint8_t *close, int64_t message, std::size_t start) {
            for (const uint8_t *q = begin; left > 0 && q < close; ++q)
                if (wanted[*q]) {
                    wanted[*q] = false;
                    --left;
                    scan.First[*q] = {fileIndex, firstLines.LineAt(std::size_t(q - data)), message};
                }
            if (!FOptions.Fits.empty())
                FitText(
                    begin, close, {fileIndex, 0, message}, [&] { return fitLines.LineAt(start); },
                    scan);
            return left > 0 || !FOptions.Fits.empty();
        });
    return true;
}

bool TMessageScanner::ListedAsUtf8(const uint8_t *data, std::size_t size, const QString &name,
                                   TMessageScan &scan) const
{
    const std::size_t first = FirstUtf8Sequence(data, size);
    if (first == size)
        return false;
    // What the game shows for the first few characters from there: each byte
    // a character of the code page.
    const uint8_t *const end = data + size;
    const uint8_t *p = data + first;
    for (int chars = 0; chars < 4 && p < end; ++chars) {
        const std::size_t length = *p >= 0x80 ? Utf8Sequence(p, end) : 1;
        if (*p < 0x80 && !std::isalnum(*p))
            break;
        p += length;
    }
    QString shows;
    for (const uint8_t *q = data + first; q < p; ++q) {
        const char32_t ch = FOptions.Encoding->Decode(*q);
        shows += ch ? QString::fromUcs4(&ch, 1) : QString(QChar(0xFFFD));
    }
    const QString original = QString::fromUtf8(reinterpret_cast<const char *>(data + first),
                                               qsizetype(p - (data + first)));
    scan.Files.append(name);
    scan.Bytes += int64_t(size);
    scan.EncodingIssues.push_back(
        {name, 1 + int64_t(std::count(data, data + first, uint8_t('\n'))),
         QStringLiteral("file looks like UTF-8; the game reads it as %1 and shows %2 for \"%3\"")
             .arg(FOptions.EncodingName, shows, original)});
    return true;
}

void ScanMessages(const QStringList &paths, const TAafFont &font, int64_t maxWidth,
                  TMessageScan &scan)
{
    ScanMessages(paths, font, TScanOptions{maxWidth, {}, nullptr, {}, nullptr}, scan);
}

namespace {

// A file larger than this, or whose findings take more than FindingsLimit
// bytes, is scanned by the thread that merges, in its turn, straight into the
// scan: its findings are then handed to the scan's sinks as they are found
// instead of held.
constexpr std::size_t ApartLimit = 4 << 20;
constexpr std::size_t FindingsLimit = 2 << 20;

// One file's findings, scanned apart from the others' on a worker thread, to
// be merged into the scan in file order.
struct TFileFindings
{
    TMessageScan Partial;
    // The texts that do not fit, their codes copied into Texts (once for a
    // text that does not fit several boxes) and, when the scan hands them to
    // a sink, their wrapped lines into Wraps.
    struct TOverflowCopy
    {
        TMessageScan::Overflow Found;
        std::size_t TextAt; // in Texts
    };
    std::vector<TOverflowCopy> Overflows;
    std::vector<uint8_t> Texts;
    std::vector<TWrapResult> Wraps;
    std::size_t Held = 0;      // bytes the copies take, about
    std::size_t WrapBytes = 0; // of them, the wrapped lines'
    // The codes the scan had counted when the file was taken: their counts in
    // Partial start at 1, so that their first places are not looked for again.
    std::bitset<256> Seen;
    // A file larger than ApartLimit, or with findings over FindingsLimit: its
    // bytes, scanned when merged.
    TReadResult Whole;
    bool Direct = false;
};

// Scans one file's bytes as read (a .po file converted first) into `scan`.
void ScanRead(const QString &file, const TReadResult &read, const TScanOptions &options,
              const TMessageScanner &scanner, TMessageScan &scan)
{
    if (!read.Error.isEmpty()) {
        scan.SkippedFiles.push_back({file, 0, read.Error});
        return;
    }
    if (options.Encoding && file.endsWith(QStringLiteral(".po"), Qt::CaseInsensitive)) {
        QString error;
        int64_t line = 0;
        std::vector<TEncodingIssue> issues;
        std::vector<TPoDefect> leftOut;
        const std::vector<uint8_t> messages =
            PoAsMessages(read.Bytes.get(), read.Size, file, *options.Encoding, options.EncodingName,
                         issues, leftOut, error, line, options.Map);
        if (!error.isEmpty()) {
            scan.SkippedFiles.push_back({file, line, error});
            return;
        }
        // The entries left out are listed where they are; the rest is scanned.
        for (TPoDefect &d : leftOut)
            scan.SkippedFiles.push_back({file, d.Line, std::move(d.Reason)});
        if (scanner.ScanBytes(messages.data(), messages.size(), file, scan, true))
            scan.EncodingIssues.insert(scan.EncodingIssues.end(), issues.begin(), issues.end());
        return;
    }
    scanner.ScanBytes(read.Bytes.get(), read.Size, file, scan);
}

// Scans the files on worker threads, each file apart, and merges the findings
// in file order on the calling thread, so that the scan is the one a single
// thread makes: the same files, counts, first places and lists in the same
// order, the sinks called in that order. The workers take the files in turn
// and run at most Window files ahead of the merge; a file larger than
// ApartLimit waits until it is the next to merge.
class TParallelScan
{
public:
    // The files a worker takes at once, and the runs the window of files
    // merged in order holds: more workers than that only wait.
    static constexpr qsizetype RunLength = 4;
    static constexpr qsizetype RunsInWindow = 4;

    TParallelScan(const QStringList &files, const TAafFont &font, const TScanOptions &options,
                  TMessageScan &scan, int workers)
        : FFiles(files), FFont(font), FOptions(options), FScan(scan), FSlots(std::size_t(Window)),
          FKeepWraps(bool(scan.OverflowSink))
    {
        // As many as the system gives: the workers take files from one queue,
        // so any number of them makes the same scan.
        FThreads.reserve(std::size_t(workers));
        for (int w = 0; w < workers; ++w) {
            std::thread thread;
            if (!TryStartThread(thread, [this] { Work(); }))
                break;
            FThreads.push_back(std::move(thread));
        }
    }
    // The workers started; with none, the scan is to be made on one thread.
    int Workers() const { return int(FThreads.size()); }
    ~TParallelScan()
    {
        {
            std::lock_guard lock(FMutex);
            FStop = true;
        }
        FWorkerWakes.notify_all();
        for (std::thread &t : FThreads)
            t.join();
    }
    void Run()
    {
        const TMessageScanner scanner(FFont, FOptions);
        enum class Wake { None, One, All } wake = Wake::None;
        for (qsizetype i = 0; i < FFiles.size(); ++i) {
            TSlot &slot = FSlots[std::size_t(i % Window)];
            {
                std::unique_lock lock(FMutex);
                FMergeWakes.wait(lock, [&] { return slot.Ready && slot.File == i; });
            }
            if (slot.Findings->Direct)
                ScanRead(FFiles[i], slot.Findings->Whole, FOptions, scanner, FScan);
            else
                Merge(*slot.Findings);
            {
                std::lock_guard lock(FMutex);
                for (int code = 0; code < 256; ++code)
                    FSeen[std::size_t(code)] = FScan.Counts[code] > 0;
                slot.Findings.reset();
                slot.Ready = false;
                FMerged = i + 1;
                // Only a wake that can be taken: every worker when one waits
                // for this very merge (a large file), else one, when a run has
                // room now. Waking them all at every file cost more than the
                // scan itself on many processors.
                if (FAwaitingMerge > 0)
                    wake = Wake::All;
                else if (FNext < FFiles.size() && RunHasRoom())
                    wake = Wake::One;
                else
                    wake = Wake::None;
            }
            if (wake == Wake::All)
                FWorkerWakes.notify_all();
            else if (wake == Wake::One)
                FWorkerWakes.notify_one();
        }
    }

private:
    struct TSlot
    {
        qsizetype File = -1;
        bool Ready = false;
        std::unique_ptr<TFileFindings> Findings;
    };
    static constexpr qsizetype Window = RunLength * RunsInWindow;

    // Whether the next run of files fits in the window (FMutex held).
    bool RunHasRoom() const
    {
        return FNext + std::min(RunLength, FFiles.size() - FNext) <= FMerged + Window;
    }

    void Work()
    {
        const TMessageScanner scanner(FFont, FOptions);
        TReadResult read; // its buffer kept from file to file
        for (;;) {
            // A run of files taken at once, handed over together: one wake of
            // the merge for each run rather than for each (small) file.
            qsizetype first, last;
            {
                std::unique_lock lock(FMutex);
                FWorkerWakes.wait(lock,
                                  [&] { return FStop || FNext >= FFiles.size() || RunHasRoom(); });
                if (FStop || FNext >= FFiles.size())
                    return;
                first = FNext;
                last = FNext = first + std::min(RunLength, FFiles.size() - first);
            }
            for (qsizetype i = first; i < last; ++i)
                if (!WorkOn(i, i + 1 == last, scanner, read))
                    return;
        }
    }

    // Scans file i into its slot; false when the scan stops.
    bool WorkOn(qsizetype i, bool lastOfRun, const TMessageScanner &scanner, TReadResult &read)
    {
        {
            auto findings = std::make_unique<TFileFindings>();
            {
                std::lock_guard lock(FMutex);
                findings->Seen = FSeen;
            }
            const QFileInfo info(FFiles[i]);
            if (info.size() > int64_t(ApartLimit)) {
                // Read only when it is the next to merge, so that one large file
                // at a time is held; the run's files before it go to the merge.
                FMergeWakes.notify_one();
                std::unique_lock lock(FMutex);
                ++FAwaitingMerge;
                FWorkerWakes.wait(lock, [&] { return FStop || FMerged == i; });
                --FAwaitingMerge;
                if (FStop)
                    return false;
            }
            ReadWhole(FFiles[i], read);
            if (read.Size > ApartLimit && read.Error.isEmpty()) {
                findings->Whole = std::move(read);
                findings->Direct = true;
                read = TReadResult();
            } else {
                ScanApart(i, read, scanner, *findings);
                if (findings->Held > FindingsLimit) {
                    findings = std::make_unique<TFileFindings>();
                    findings->Whole = std::move(read);
                    findings->Direct = true;
                    read = TReadResult();
                } else if (read.Capacity > KeptCapacity) {
                    read = TReadResult();
                }
            }
            {
                std::lock_guard lock(FMutex);
                TSlot &slot = FSlots[std::size_t(i % Window)];
                slot.File = i;
                slot.Findings = std::move(findings);
                slot.Ready = true;
            }
            if (lastOfRun)
                FMergeWakes.notify_one();
        }
        return true;
    }

    void ScanApart(qsizetype i, const TReadResult &read, const TMessageScanner &scanner,
                   TFileFindings &findings)
    {
        TMessageScan &partial = findings.Partial;
        for (int code = 0; code < 256; ++code)
            partial.Counts[code] = findings.Seen[std::size_t(code)];
        partial.OverflowSink = [&findings, this](const TMessageScan &,
                                                 const TMessageScan::Overflow &o,
                                                 const TWrapResult &wrap) {
            if (findings.Held > FindingsLimit)
                return; // scanned again when merged
            TFileFindings::TOverflowCopy copy{o, 0};
            bool same = false;
            if (!findings.Overflows.empty()) {
                const TFileFindings::TOverflowCopy &last = findings.Overflows.back();
                same = last.Found.TextLength == o.TextLength &&
                       (o.TextLength == 0 || std::memcmp(findings.Texts.data() + last.TextAt,
                                                         o.Text, o.TextLength) == 0);
                copy.TextAt = last.TextAt;
            }
            if (!same) {
                copy.TextAt = findings.Texts.size();
                findings.Texts.insert(findings.Texts.end(), o.Text, o.Text + o.TextLength);
            }
            findings.Overflows.push_back(copy);
            findings.Held = findings.Texts.capacity() +
                            findings.Overflows.capacity() * sizeof(TFileFindings::TOverflowCopy);
            if (FKeepWraps) {
                TWrapResult &kept = findings.Wraps.emplace_back();
                kept.Codes = wrap.Codes;
                kept.Lines = wrap.Lines;
                kept.OmittedLines = wrap.OmittedLines;
                kept.End = wrap.End;
                kept.Pages = wrap.Pages;
                kept.BoxLines = wrap.BoxLines;
                kept.Needed = wrap.Needed;
                kept.Truncated = wrap.Truncated;
                kept.BoxWidth = wrap.BoxWidth;
                kept.LineStep = wrap.LineStep;
                kept.Resume = wrap.Resume;
                findings.WrapBytes +=
                    sizeof(TWrapResult) + wrap.Codes.size() +
                    (wrap.Lines.size() + wrap.OmittedLines.size()) * sizeof(TWrapLine);
                findings.Held += findings.WrapBytes;
            }
        };
        ScanRead(FFiles[i], read, FOptions, scanner, partial);
        partial.OverflowSink = nullptr;
        findings.Held += partial.TooWideTexts.size() * sizeof(TMessageScan::TooWide);
    }

    // Adds one file's findings to the scan, as scanning it there would have.
    void Merge(TFileFindings &findings)
    {
        TMessageScan &from = findings.Partial;
        TMessageScan &to = FScan;
        const int base = int(to.Files.size());
        to.Files += from.Files;
        to.Messages += from.Messages;
        to.Bytes += from.Bytes;
        for (int code = 0; code < 256; ++code) {
            const int64_t count = from.Counts[code] - int64_t(findings.Seen[std::size_t(code)]);
            if (count == 0)
                continue;
            if (to.Counts[code] == 0) {
                to.First[code] = from.First[code];
                to.First[code].File += base;
            }
            to.Counts[code] += count;
        }
        to.TooWideCount += from.TooWideCount;
        for (TMessageScan::TooWide w : from.TooWideTexts) {
            w.Place.File += base;
            if (to.TooWideSink)
                to.TooWideSink(to, w);
            else
                to.TooWideTexts.push_back(w);
        }
        to.OverflowCount += from.OverflowCount;
        to.PagedCount += from.PagedCount;
        // Kept, the file's texts join the scan's store as they are, a block
        // of their own (before the block being filled, which stays the last).
        const uint8_t *texts = findings.Texts.data();
        if (!to.OverflowSink && !findings.Overflows.empty()) {
            auto owner = std::make_shared<std::vector<uint8_t>>(std::move(findings.Texts));
            texts = owner->data();
            to.TextStore.insert(to.TextStore.end() - (to.TextStore.empty() ? 0 : 1),
                                std::shared_ptr<uint8_t[]>(owner, owner->data()));
        }
        for (std::size_t k = 0; k < findings.Overflows.size(); ++k) {
            const TFileFindings::TOverflowCopy &copy = findings.Overflows[k];
            TMessageScan::Overflow o = copy.Found;
            o.Place.File += base;
            o.Text = texts + copy.TextAt;
            if (to.OverflowSink)
                to.OverflowSink(to, o, findings.Wraps[k]);
            else
                to.Overflows.push_back(o);
        }
        to.SkippedFiles.insert(to.SkippedFiles.end(), from.SkippedFiles.begin(),
                               from.SkippedFiles.end());
        to.EncodingIssues.insert(to.EncodingIssues.end(), from.EncodingIssues.begin(),
                                 from.EncodingIssues.end());
    }

    const QStringList &FFiles;
    const TAafFont &FFont;
    const TScanOptions &FOptions;
    TMessageScan &FScan;
    std::vector<TSlot> FSlots;
    const bool FKeepWraps;
    std::mutex FMutex;
    std::condition_variable FWorkerWakes, FMergeWakes;
    qsizetype FNext = 0, FMerged = 0;
    int FAwaitingMerge = 0; // workers waiting for the merge to reach their large file
    std::bitset<256> FSeen; // the codes the scan has counted so far
    bool FStop = false;
    std::vector<std::thread> FThreads;
};

// The worker threads a scan of `files` uses: one per processor, no more than
// the runs the window holds (more would only wait) nor than there are runs of
// files to take; none when that leaves one (AAF_SCAN_THREADS overrides the
// processors, for tests).
int ScanWorkers(qsizetype files)
{
    int workers = ProcessorCount();
    if (const char *forced = std::getenv("AAF_SCAN_THREADS"))
        workers = std::atoi(forced);
    workers =
        int(std::min<qsizetype>({qsizetype(std::clamp(workers, 0, 16)),
                                 (files + TParallelScan::RunLength - 1) / TParallelScan::RunLength,
                                 TParallelScan::RunsInWindow}));
    return workers > 1 ? workers : 0;
}

} // namespace

void ScanMessages(const QStringList &paths, const TAafFont &font, const TScanOptions &options,
                  TMessageScan &scan)
{
    const QStringList files = MessageFilesOf(paths, options.Encoding != nullptr, scan.SkippedFiles);
    if (const int workers = ScanWorkers(files.size()); workers > 0) {
        TParallelScan parallel(files, font, options, scan, workers);
        if (parallel.Workers() > 0) {
            parallel.Run();
            return;
        }
    }
    // One processor: the files are read ahead on a thread of their own.
    const TMessageScanner scanner(font, options);
    TReadAhead reader(files);
    for (const QString &file : files)
        ScanRead(file, reader.Next(), options, scanner, scan);
}

TMessageScan ScanMessages(const QStringList &paths, const TAafFont &font, int64_t maxWidth)
{
    TMessageScan scan;
    ScanMessages(paths, font, maxWidth, scan);
    return scan;
}

TMessageScan ScanMessages(const QStringList &paths, const TAafFont &font,
                          const TScanOptions &options)
{
    TMessageScan scan;
    ScanMessages(paths, font, options, scan);
    return scan;
}
