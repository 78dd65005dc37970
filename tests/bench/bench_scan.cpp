// The scan of a folder of message files against a raw read of the same files
// (open, read into one reused buffer, close), both from the page cache, each
// scan on one thread, on two and on every processor of the machine. The scan
// should take at most twice the raw read's time. The CPU times are printed
// too: on a busy machine the wall clock says more about the others.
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
    // The dialog's reply and option boxes, as `scan --box reply --box option`.
    TScanOptions boxOptions;
    for (const char *name : {"reply", "option"}) {
        TWrapChoice choice;
        choice.Box = FindGameBox(name);
        boxOptions.Fits.push_back(choice);
    }
    // Each scan at one thread, two threads and every processor.
    const std::vector<int> threads = ScanThreadCounts();
    enum { Lacking, Complete, Width, Box, Kinds };
    std::vector<TTimes> times[Kinds];
    TMessageScan scan, wide, full, boxed;
    const QStringList root{dir.path()};
    bool whole = rawBytes == bytes;
    for (const int n : threads) {
        const TScanThreads forced(n);
        times[Lacking].push_back(Measure([&] { scan = ScanMessages(root, *font, -1); }, reps));
        times[Complete].push_back(Measure([&] { full = ScanMessages(root, *complete, -1); }, reps));
        times[Width].push_back(Measure([&] { wide = ScanMessages(root, *font, 2000); }, reps));
        times[Box].push_back(
            Measure([&] { boxed = ScanMessages(root, *complete, boxOptions); }, reps));
        whole = whole && scan.Bytes == bytes && scan.SkippedFiles.empty() &&
                scan.Files.size() == files.size() && !wide.TooWideTexts.empty() &&
                scan.Counts[0xB3] > 0 && full.Messages == scan.Messages &&
                BlankCodesUsed(full).empty() && boxed.Messages == scan.Messages &&
                !boxed.Overflows.empty();
    }

    std::printf("%lld files, %.1f MB, %lld messages; median of %d runs\n",
                static_cast<long long>(files.size()), double(bytes) / (1 << 20),
                static_cast<long long>(scan.Messages), reps);
    ReportProcessors();
    Report("raw read of the files", raw.Wall, "raw read", raw.Wall);
    Report("parse of the bytes in memory", parse.Wall, "raw read", raw.Wall);
    const char *names[Kinds] = {"scan, a font lacking two letters", "scan, the font complete",
                                "scan --width 2000", "scan --box reply --box option"};
    std::vector<std::string> columns;
    for (const int n : threads)
        columns.push_back(ScanThreadsLabel(n));
    const auto table = [&](const char *heading, double TTimes::*field, double base) {
        ReportColumns(heading, columns);
        for (int kind = 0; kind < Kinds; ++kind) {
            std::vector<double> row;
            for (const TTimes &t : times[kind])
                row.push_back(t.*field);
            ReportRow(names[kind], row, base);
        }
    };
    table("wall time, x the raw read's", &TTimes::Wall, raw.Wall);
    table("CPU time (every thread's), x the raw read's", &TTimes::Cpu, raw.Cpu);
    std::printf("aim: the scan (also --width) at most 2x the raw read, --box reply --box option "
                "at most 4x (%lld texts do not fit)\n",
                static_cast<long long>(boxed.Overflows.size()));
    std::printf("wall time of two threads / one thread: %.2f lacking two letters, %.2f complete, "
                "%.2f --width, %.2f --box\n",
                times[Lacking][1].Wall / times[Lacking][0].Wall,
                times[Complete][1].Wall / times[Complete][0].Wall,
                times[Width][1].Wall / times[Width][0].Wall,
                times[Box][1].Wall / times[Box][0].Wall);
    return whole ? 0 : 1;
}
