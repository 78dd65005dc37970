#include "MessageScan.h"

#include "Coverage.h"
#include "TextLayout.h"

#include <algorithm>
#include <cstring>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// The game reads a field into a buffer of 1024 bytes with its terminating
// zero, and refuses the whole file when a field does not fit.
constexpr std::size_t MaxFieldLength = 1023;
// A message file is a few hundred kilobytes at most; anything far larger is
// not one, and is not read into memory.
constexpr int64_t MaxFileSize = 256 << 20;

// The line of a position, found by counting line feeds forward from the last
// position asked: positions are asked in increasing order, so a file is
// counted through once at most.
class TLineCursor
{
public:
    explicit TLineCursor(const uint8_t *data) : FData(data) {}
    int64_t LineAt(std::size_t offset)
    {
        FLine += std::count(FData + FOffset, FData + offset, uint8_t('\n'));
        FOffset = offset;
        return FLine;
    }

private:
    const uint8_t *FData;
    std::size_t FOffset = 0;
    int64_t FLine = 1;
};

struct TFileFirst
{
    std::size_t Offset;
    int64_t Message;
};

// The number field as the game reads it: an optional sign, then digits only;
// the line breaks inside are dropped.
bool ParseNumber(const uint8_t *p, const uint8_t *end, int64_t &number)
{
    bool negative = false, digits = false;
    int64_t value = 0;
    for (bool first = true; p < end; ++p) {
        const uint8_t b = *p;
        if (b == '\n' || b == '\r')
            continue;
        if (first && (b == '+' || b == '-')) {
            negative = b == '-';
        } else if (b >= '0' && b <= '9') {
            if (value > (INT64_MAX - 9) / 10)
                return false;
            value = value * 10 + (b - '0');
            digits = true;
        } else {
            return false;
        }
        first = false;
    }
    number = negative ? -value : value;
    return digits;
}

std::size_t FieldLength(const uint8_t *p, const uint8_t *end)
{
    return std::size_t(end - p) - std::size_t(std::count(p, end, uint8_t('\n'))) -
           std::size_t(std::count(p, end, uint8_t('\r')));
}

} // namespace

std::vector<uint8_t> BlankCodesUsed(const TMessageScan &scan, const TAafFont &font)
{
    std::vector<uint8_t> codes;
    for (int code = 0; code < 256; ++code)
        if (scan.Counts[code] > 0 && code != ' ' && code != '\n' && code != '\r' &&
            GlyphIsBlank(font, uint8_t(code)))
            codes.push_back(uint8_t(code));
    return codes;
}

bool ScanMessageBytes(const uint8_t *data, std::size_t size, const TAafFont &font, int64_t maxWidth,
                      const QString &name, TMessageScan &scan)
{
    TLineCursor lines(data);
    const auto skip = [&](std::size_t offset, const char *reason) {
        scan.SkippedFiles.push_back({name, lines.LineAt(offset), QString::fromUtf8(reason)});
        return false;
    };
    if (const void *zero = std::memchr(data, 0, size))
        return skip(std::size_t(static_cast<const uint8_t *>(zero) - data),
                    "a binary file (a zero byte)");

    int64_t counts[256] = {};
    constexpr std::size_t NotSeen = SIZE_MAX;
    TFileFirst first[256];
    for (auto &f : first)
        f = {NotSeen, 0};
    int64_t advance[256];
    for (int code = 0; code < 256; ++code)
        advance[code] = GlyphAdvance(font, uint8_t(code));
    struct TWide
    {
        std::size_t Start;
        int64_t Message, Width;
    };
    std::vector<TWide> tooWide;
    int64_t messages = 0;

    const uint8_t *const end = data + size;
    const uint8_t *p = data;
    int field = 0; // 0 number, 1 sound, 2 text
    std::size_t messageStart = 0;
    int64_t number = 0;
    for (;;) {
        // Outside the braces: a comment, up to the next opening brace.
        while (p < end && *p != '{' && *p != '}')
            ++p;
        if (p == end) {
            if (field != 0)
                return skip(messageStart, "a message ends before its text");
            break;
        }
        if (*p == '}')
            return skip(std::size_t(p - data), "a closing brace outside a message");
        const std::size_t open = std::size_t(p - data);
        const uint8_t *const begin = p + 1;
        const auto *close =
            static_cast<const uint8_t *>(std::memchr(begin, '}', std::size_t(end - begin)));
        if (!close)
            return skip(open, "an unclosed brace");
        if (std::size_t(close - begin) > MaxFieldLength &&
            FieldLength(begin, close) > MaxFieldLength)
            return skip(open, "a field longer than 1023 bytes, which the game refuses");

        if (field == 0) {
            messageStart = open;
            if (!ParseNumber(begin, close, number))
                return skip(open, "a message number that is not a number");
        } else if (field == 2) {
            ++messages;
            int64_t width = 0;
            for (const uint8_t *q = begin; q < close; ++q) {
                const uint8_t b = *q;
                if (counts[b]++ == 0)
                    first[b] = {std::size_t(q - data), number};
                width += advance[b];
            }
            if (maxWidth >= 0) {
                // The line breaks were added to the sum above but take no room.
                width -= std::count(begin, close, uint8_t('\n')) * advance[uint8_t('\n')] +
                         std::count(begin, close, uint8_t('\r')) * advance[uint8_t('\r')];
                if (width > maxWidth)
                    tooWide.push_back({messageStart, number, width});
            }
        }
        field = (field + 1) % 3;
        p = close + 1;
    }

    // A good file: its findings join the scan's, with their lines.
    const int fileIndex = int(scan.Files.size());
    scan.Files.append(name);
    scan.Messages += messages;
    std::vector<std::pair<std::size_t, int>> firsts; // offset, code
    for (int code = 0; code < 256; ++code)
        if (counts[code] > 0 && scan.Counts[code] == 0)
            firsts.push_back({first[code].Offset, code});
    std::sort(firsts.begin(), firsts.end());
    // Each list is in offset order, so that a line cursor only moves forward.
    TLineCursor firstLines(data), wideLines(data);
    for (const auto &[offset, code] : firsts)
        scan.First[code] = {fileIndex, firstLines.LineAt(offset), first[code].Message};
    for (const TWide &w : tooWide)
        scan.TooWideTexts.push_back({{fileIndex, wideLines.LineAt(w.Start), w.Message}, w.Width});
    for (int code = 0; code < 256; ++code)
        scan.Counts[code] += counts[code];
    return true;
}

TMessageScan ScanMessages(const QStringList &paths, const TAafFont &font, int64_t maxWidth)
{
    TMessageScan scan;
    QStringList files;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            files.append(path); // a file named on its own is read whatever its name
            continue;
        }
        QStringList found;
        QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (file.endsWith(QStringLiteral(".msg"), Qt::CaseInsensitive))
                found.append(file);
        }
        found.sort();
        files += found;
    }

    std::vector<uint8_t> buffer;
    for (const QString &file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            scan.SkippedFiles.push_back({file, 0, QStringLiteral("cannot open")});
            continue;
        }
        const int64_t size = f.size();
        if (size > MaxFileSize) {
            scan.SkippedFiles.push_back(
                {file, 0, QStringLiteral("larger than 256 MB, not a message file")});
            continue;
        }
        // One byte more than the size, to see a file that grew meanwhile.
        buffer.resize(std::size_t(size) + 1);
        std::size_t got = 0;
        for (;;) {
            const int64_t n =
                f.read(reinterpret_cast<char *>(buffer.data() + got), int64_t(buffer.size() - got));
            if (n <= 0)
                break;
            got += std::size_t(n);
            if (got == buffer.size()) {
                if (got > std::size_t(MaxFileSize))
                    break;
                buffer.resize(std::min(buffer.size() * 2, std::size_t(MaxFileSize) + 1));
            }
        }
        if (f.error() != QFileDevice::NoError) {
            scan.SkippedFiles.push_back({file, 0, QStringLiteral("cannot read")});
            continue;
        }
        if (got > std::size_t(MaxFileSize)) {
            scan.SkippedFiles.push_back(
                {file, 0, QStringLiteral("larger than 256 MB, not a message file")});
            continue;
        }
        scan.Bytes += int64_t(got);
        ScanMessageBytes(buffer.data(), got, font, maxWidth, file, scan);
    }
    return scan;
}
