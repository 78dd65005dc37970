// Fuzz target for the scan of message files: any bytes end in a scanned file
// or in one skipped at a line inside it, and what a scanned file reports
// points inside it. The same bytes go through the scan with every box of the
// game, as a .po file, and as one text through every wrapping routine.
#include "font/text/GameText.h"
#include "font/messages/MessageCheck.h"
#include "font/messages/MessageScan.h"
#include "font/messages/PoFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Aborting is what makes libFuzzer report and keep the input; a plain return would count as a
// pass.
[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void WrapEverything(const uint8_t *data, std::size_t size, int64_t lines);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    // Letters lit at codes 33..127 but 'x', with widths 1..4; the rest blank.
    static const TMessageScanner *scanner = [] {
        // Static, so the font stays valid as long as the scanner built from it, which lives until
        // the process ends.
        static TAafFont font;
        std::memset(&font, 0, sizeof font);
        font.HGap = 1;
        font.SpaceWidth = 3;
        for (int c = 33; c < 128; ++c) {
            font.Widths[c] = uint8_t(1 + c % 4);
            font.Heights[c] = 2;
            // One lit pixel makes a glyph count as inked; 'x' has a width but no ink, so it may be
            // counted among the blank codes.
            font.Pixels[c][0][0] = c == 'x' ? 0 : 5;
        }
        return new TMessageScanner(font, 12);
    }();
    const int64_t lines = 1 + std::count(data, data + size, uint8_t('\n'));
    // Comes before the scan below, so that files which that scan skips, and returns early on, are
    // wrapped too.
    WrapEverything(data, size, lines);
    // The lint names lines inside the file.
    const TMessageLint lint = LintMessageFile(data, size);
    for (const TLintFinding &finding : lint.Findings)
        if (finding.Line < 1 || finding.Line > lines)
            Fail("a lint finding's line is outside the file");
    for (const TMessageNumber &number : lint.Numbers)
        if (number.Line < 1 || number.Line > lines)
            Fail("a message's line is outside the file");
    TMessageScan scan;
    const bool ok = scanner->ScanBytes(data, size, QStringLiteral("f.msg"), scan);
    if (!ok) {
        // Skipping is all or nothing: one skipped entry, and no file, message or too-wide text
        // kept from the part read before the bad line.
        if (scan.SkippedFiles.size() != 1 || !scan.Files.isEmpty() || scan.Messages != 0 ||
            !scan.TooWideTexts.empty())
            Fail("a skipped file left findings");
        const auto &skipped = scan.SkippedFiles[0];
        if (skipped.Line < 1 || skipped.Line > lines || skipped.Reason.isEmpty())
            Fail("a skipped file's line is outside it");
        return 0;
    }
    // A file with a NUL byte has to be skipped, so none may turn up here.
    if (scan.Files.size() != 1 || !scan.SkippedFiles.empty() ||
        std::memchr(data, 0, size) != nullptr)
        Fail("a scanned file is wrong");
    for (int code = 0; code < 256; ++code) {
        if (scan.Counts[code] == 0)
            continue;
        // Only codes without ink may be counted, and blanks that are meant to be blank are exempt:
        // 'x' or 200 may appear here, 'A' or a space may not.
        if (code == ' ' || code == '\n' || code == '\r' ||
            (code >= 33 && code < 128 && code != 'x'))
            Fail("a lit code or a line break was counted");
        if (scan.First[code].Line < 1 || scan.First[code].Line > lines)
            Fail("a first place is outside the file");
    }
    // The limit is the 12 given to the scanner above; a text exactly 12 wide is not too wide.
    for (const auto &w : scan.TooWideTexts)
        if (w.Width <= 12 || w.Place.Line < 1 || w.Place.Line > lines)
            Fail("a too-wide text is wrong");
    return 0;
}

namespace {

// The lines of a wrapped text lie inside its codes.
void CheckWrap(const TWrapResult &wrap)
{
    // With 10 codes, a line starting at 7 may store at most 3, and its Length may not exceed what
    // it stores.
    for (const TWrapLine &line : wrap.Lines)
        if (line.Length > line.Stored || line.Start + std::size_t(line.Stored) > wrap.Codes.size())
            Fail("a wrapped line lies outside its text");
    // The box's height binds only a text on one page: five lines in a box of four are wrong with
    // one page but allowed with two. BoxLines of 0 sets no bound.
    if (wrap.End == TWrapEnd::Fitted && wrap.BoxLines > 0 &&
        int(wrap.Lines.size()) > wrap.BoxLines && wrap.Pages == 1)
        Fail("more lines fitted than the box shows");
}

// The scan with every box and the game's code page; then the bytes as a .po
// file; then as one text in every routine.
void WrapEverything(const uint8_t *data, std::size_t size, int64_t lines)
{
    static const TEncoding encoding(QStringLiteral("cp1251"));
    static TAafFont font = [] {
        TAafFont f;
        std::memset(&f, 0, sizeof f);
        f.MaxHeight = 9;
        f.HGap = 1;
        f.SpaceWidth = 3;
        f.VGap = 2;
        for (int c = 33; c < 256; ++c) {
            f.Widths[c] = uint8_t(1 + c % 7);
            f.Heights[c] = 2;
            f.Pixels[c][0][0] = c == 'x' ? 0 : 5;
        }
        return f;
    }();
    static const TMessageScanner *scanner = [] {
        TScanOptions options;
        options.Encoding = &encoding;
        options.EncodingName = QStringLiteral("cp1251");
        for (const TGameBox &box : GameBoxes()) {
            TWrapChoice choice;
            choice.Box = &box;
            choice.Game = box.Id == TGameBoxId::Option ? TGame::Fallout1 : TGame::Fallout2;
            options.Fits.push_back(choice);
        }
        TWrapChoice width;
        width.Width = 30;
        width.Rule = TWrapRule::Dialog;
        width.Lines = 2;
        options.Fits.push_back(width);
        return new TMessageScanner(font, options);
    }();
    TMessageScan scan;
    if (scanner->ScanBytes(data, size, QStringLiteral("f.msg"), scan))
        for (const auto &o : scan.Overflows)
            if (o.Place.Line < 1 || o.Place.Line > lines || o.TextLength > size)
                Fail("an overflow is wrong");
    // Handed out as they are found, the same overflows in the same order,
    // split into paged ones and the rest.
    TMessageScan streamed;
    std::size_t next = 0;
    streamed.OverflowSink = [&](const TMessageScan &, const TMessageScan::Overflow &o,
                                const TWrapResult &wrap) {
        if (next >= scan.Overflows.size())
            Fail("more overflows handed out than kept");
        const auto &kept = scan.Overflows[next++];
        if (o.Fit != kept.Fit || o.End != kept.End || o.Place.Line != kept.Place.Line ||
            o.TextLength != kept.TextLength ||
            (o.TextLength && std::memcmp(o.Text, kept.Text, o.TextLength) != 0) ||
            wrap.End != o.End)
            Fail("an overflow handed out differs from the one kept");
    };
    scanner->ScanBytes(data, size, QStringLiteral("f.msg"), streamed);
    if (next != scan.Overflows.size() || !streamed.Overflows.empty() ||
        streamed.OverflowCount + streamed.PagedCount != int64_t(next) ||
        scan.OverflowCount != streamed.OverflowCount)
        Fail("the overflows handed out are not the ones kept");

    std::vector<TMessageScan::EncodingIssue> issues;
    std::vector<TPoDefect> leftOut;
    QString error;
    int64_t errorLine = 0;
    const std::vector<uint8_t> messages =
        PoAsMessages(data, size, QStringLiteral("f.po"), encoding, QStringLiteral("cp1251"), issues,
                     leftOut, error, errorLine);
    if (!error.isEmpty() && (!messages.empty() || errorLine < 1 || errorLine > lines))
        Fail("a malformed .po file is wrong");
    if (error.isEmpty()) {
        TMessageScan po;
        // What is left of a .po file is always a message file the scan reads.
        if (!scanner->ScanBytes(messages.data(), messages.size(), QStringLiteral("f.po"), po, true))
            Fail("a .po file's messages are not a message file");
        for (const auto &i : issues)
            if (i.Line < 1 || i.Line > lines)
                Fail("a .po character is outside the file");
        for (const TPoDefect &d : leftOut)
            if (d.Line < 1 || d.Line > lines)
                Fail("a .po entry left out is outside the file");
    }

    static const TGameMetrics metrics = GameMetrics(font);
    const std::size_t count = std::min<std::size_t>(size, 2048);
    TWrapResult wrap;
    for (const TGameBox &box : GameBoxes())
        for (const TGame game : {TGame::Fallout1, TGame::Fallout2}) {
            FitBox(metrics, box, game, data, count, wrap);
            CheckWrap(wrap);
        }
    for (const int64_t width : {0, 5, 11, 40, 200}) {
        WrapGeneral(metrics, data, count, width, wrap);
        CheckWrap(wrap);
        WrapDialog(metrics, data, count, width, {0, 40, 10, 0}, wrap);
        CheckWrap(wrap);
        WrapInventory(metrics, data, count, width, 3, wrap);
        CheckWrap(wrap);
        WrapMonitor(metrics, data, count, width, false, wrap);
        CheckWrap(wrap);
        WrapScript(metrics, data, count, width, wrap);
        CheckWrap(wrap);
        FitOption(metrics, TGame::Fallout2, data, count, 40, wrap);
        CheckWrap(wrap);
    }
}

} // namespace
