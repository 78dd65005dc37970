// Fuzz target for the scan of message files: any bytes end in a scanned file
// or in one skipped at a line inside it, and what a scanned file reports
// points inside it.
#include "MessageScan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    // Letters lit at codes 33..127 but 'x', with widths 1..4; the rest blank.
    static const TMessageScanner *scanner = [] {
        static TAafFont font;
        std::memset(&font, 0, sizeof font);
        font.HGap = 1;
        font.SpaceWidth = 3;
        for (int c = 33; c < 128; ++c) {
            font.Widths[c] = uint8_t(1 + c % 4);
            font.Heights[c] = 2;
            font.Pixels[c][0][0] = c == 'x' ? 0 : 5;
        }
        return new TMessageScanner(font, 12);
    }();
    const int64_t lines = 1 + std::count(data, data + size, uint8_t('\n'));
    TMessageScan scan;
    const bool ok = scanner->ScanBytes(data, size, QStringLiteral("f.msg"), scan);
    if (!ok) {
        if (scan.SkippedFiles.size() != 1 || !scan.Files.isEmpty() || scan.Messages != 0 ||
            !scan.TooWideTexts.empty())
            Fail("a skipped file left findings");
        const auto &skipped = scan.SkippedFiles[0];
        if (skipped.Line < 1 || skipped.Line > lines || skipped.Reason.isEmpty())
            Fail("a skipped file's line is outside it");
        return 0;
    }
    if (scan.Files.size() != 1 || !scan.SkippedFiles.empty() ||
        std::memchr(data, 0, size) != nullptr)
        Fail("a scanned file is wrong");
    for (int code = 0; code < 256; ++code) {
        if (scan.Counts[code] == 0)
            continue;
        if (code == ' ' || code == '\n' || code == '\r' ||
            (code >= 33 && code < 128 && code != 'x'))
            Fail("a lit code or a line break was counted");
        if (scan.First[code].Line < 1 || scan.First[code].Line > lines)
            Fail("a first place is outside the file");
    }
    for (const auto &w : scan.TooWideTexts)
        if (w.Width <= 12 || w.Place.Line < 1 || w.Place.Line > lines)
            Fail("a too-wide text is wrong");
    return 0;
}
