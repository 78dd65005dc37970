// The scan of a folder of message files against a raw read of the same files
// (open, read into one reused buffer, close), both from the page cache. The
// scan's speed should be at least half the raw read's. The CPU times are
// printed too: on a busy machine the wall clock says more about the others.
#include "BenchMessages.h"
#include "BenchUtil.h"
#include "font/messages/MessageScan.h"

#include <cstring>
#include <memory>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Message files like the game's: a comment head, then entries of 20 to 400
// bytes of cp1251 text (Cyrillic, Latin, spaces, punctuation), some of them
// over two lines, some with a sound name.
int64_t WriteTree(const QString &root, int64_t totalBytes, QStringList &files)
{
    TMessageTree tree;
    tree.Shape.Alphabet =
        MessageAlphabet + "\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xB3\xB9\xA8\xB8";
    tree.Shape.Sounds = true;
    tree.Shape.SecondLines = true;
    tree.FileBytes = 48000;
    tree.HeadNote = "# generated\n";
    tree.Suffix = QStringLiteral(".MSG");
    return WriteMessageTree(root, totalBytes, tree, files);
}

struct TTimes
{
    double Wall, Cpu; // medians, microseconds
};

template <class F> TTimes Measure(F &&fn, int reps)
{
    std::vector<double> cpu;
    const double wall = MedianMicros(
        [&] {
            const double start = ProcessCpuMicros();
            fn();
            cpu.push_back(ProcessCpuMicros() - start);
        },
        reps);
    std::nth_element(cpu.begin(), cpu.begin() + cpu.size() / 2, cpu.end());
    return {wall, cpu[cpu.size() / 2]};
}

} // namespace

int main()
{
    const int64_t total = BenchQuick() ? (2 << 20) : (50 << 20);
    QTemporaryDir dir;
    QStringList files;
    const int64_t bytes = WriteTree(dir.path(), total, files);
    if (bytes < 0)
        return 1;
    auto font = std::make_unique<TAafFont>();
    std::memset(font.get(), 0, sizeof(TAafFont));
    // A Cyrillic font that lacks two of the letters the texts use (і and №,
    // one byte in 30 of the texts), and the same font complete.
    for (int c = 33; c < 256; ++c) {
        font->Widths[c] = 5;
        font->Heights[c] = 8;
        font->Pixels[c][2][2] = c == 0xB3 || c == 0xB9 ? 0 : 9;
    }
    auto complete = std::make_unique<TAafFont>(*font);
    complete->Pixels[0xB3][2][2] = complete->Pixels[0xB9][2][2] = 9;

    std::vector<char> buffer(1 << 20);
    int64_t rawBytes = 0;
    const int reps = 7;
    const TTimes raw = Measure(
        [&] {
            rawBytes = 0;
            for (const QString &path : files) {
                QFile f(path);
                if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
                    continue;
                for (qint64 n; (n = f.read(buffer.data(), qint64(buffer.size()))) > 0;)
                    rawBytes += n;
            }
        },
        reps);
    // The parse alone, on the files' bytes already in memory.
    std::vector<QByteArray> contents;
    for (const QString &path : files) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        contents.push_back(f.readAll());
    }
    const TTimes parse = Measure(
        [&] {
            TMessageScan inMemory;
            const TMessageScanner scanner(*font, -1);
            for (const QByteArray &c : contents)
                scanner.ScanBytes(reinterpret_cast<const uint8_t *>(c.constData()),
                                  std::size_t(c.size()), QString(), inMemory);
        },
        reps);
    TMessageScan scan, wide, full;
    const QStringList root{dir.path()};
    const TTimes scanTime = Measure([&] { scan = ScanMessages(root, *font, -1); }, reps);
    const TTimes completeTime = Measure([&] { full = ScanMessages(root, *complete, -1); }, reps);
    const TTimes widthTime = Measure([&] { wide = ScanMessages(root, *font, 2000); }, reps);
    // The dialog's reply and option boxes, as `scan --box reply --box option`.
    TScanOptions boxOptions;
    for (const char *name : {"reply", "option"}) {
        TWrapChoice choice;
        choice.Box = FindGameBox(name);
        boxOptions.Fits.push_back(choice);
    }
    TMessageScan boxed;
    const TTimes boxTime =
        Measure([&] { boxed = ScanMessages(root, *complete, boxOptions); }, reps);

    std::printf("%lld files, %.1f MB, %lld messages; median of %d runs\n",
                static_cast<long long>(files.size()), double(bytes) / (1 << 20),
                static_cast<long long>(scan.Messages), reps);
    Report("raw read of the files", raw.Wall, "raw read", raw.Wall);
    Report("parse of the bytes in memory", parse.Wall, "raw read", raw.Wall);
    Report("scan, a font lacking two letters", scanTime.Wall, "raw read", raw.Wall);
    Report("scan, the font complete", completeTime.Wall, "raw read", raw.Wall);
    Report("scan --width 2000", widthTime.Wall, "raw read", raw.Wall);
    Report("scan --box reply --box option", boxTime.Wall, "raw read", raw.Wall);
    std::printf("scan speed / raw read speed: %.2f lacking two letters, %.2f complete "
                "(--width: %.2f); aim 0.5 or more\n",
                raw.Wall / scanTime.Wall, raw.Wall / completeTime.Wall, raw.Wall / widthTime.Wall);
    std::printf("scan --box reply --box option speed / raw read speed: %.2f (%lld texts do not "
                "fit); aim 0.25 or more\n",
                raw.Wall / boxTime.Wall, static_cast<long long>(boxed.Overflows.size()));
    std::printf("CPU time: raw read %.1f ms, parse %.1f ms, scan %.1f ms lacking two letters, "
                "%.1f ms complete, %.1f ms --box reply --box option (both threads)\n",
                raw.Cpu / 1e3, parse.Cpu / 1e3, scanTime.Cpu / 1e3, completeTime.Cpu / 1e3,
                boxTime.Cpu / 1e3);
    const bool whole = rawBytes == bytes && scan.Bytes == bytes && scan.SkippedFiles.empty() &&
                       scan.Files.size() == files.size() && !wide.TooWideTexts.empty() &&
                       scan.Counts[0xB3] > 0 && full.Messages == scan.Messages &&
                       BlankCodesUsed(full).empty() && boxed.Messages == scan.Messages &&
                       !boxed.Overflows.empty();
    return whole ? 0 : 1;
}
