// The check of a translation (`scan --lint --against`): a text tree the size
// of a whole game's texts in two languages, the translation linted and
// compared message by message with the reference, against a raw read of the
// same files (the translation and the reference), both from the page cache,
// the scan on one thread, on two and on every processor of the machine.
#include "BenchMessages.h"
#include "BenchUtil.h"
#include "font/messages/MessageCheck.h"
#include "font/messages/MessageScan.h"

#include <cstring>
#include <memory>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Message files like the game's under root/<language>/dialog<n>/: comments,
// then entries of 20 to 400 bytes over one or two lines; the translation
// lacks one message in fifty and has one the reference does not.
int64_t WriteLanguage(const QString &root, int64_t totalBytes, bool translation, QStringList &files)
{
    TMessageTree tree;
    tree.Shape.SecondLines = true;
    tree.Shape.Translation = translation;
    return WriteMessageTree(root, totalBytes, tree, files);
}

} // namespace

int main()
{
    const int64_t total = BenchQuick() ? (1 << 20) : (20 << 20);
    QTemporaryDir dir;
    QStringList files;
    const QString english = dir.filePath(QStringLiteral("english"));
    const QString russian = dir.filePath(QStringLiteral("russian"));
    const int64_t bytes =
        WriteLanguage(english, total, false, files) + WriteLanguage(russian, total, true, files);
    auto font = std::make_unique<TAafFont>();
    std::memset(font.get(), 0, sizeof(TAafFont));
    for (int c = 33; c < 256; ++c) {
        font->Widths[c] = 5;
        font->Heights[c] = 8;
        font->Pixels[c][2][2] = 9;
    }

    std::vector<char> buffer(1 << 20);
    int64_t rawBytes = 0;
    const int reps = 5;
    const double raw = MedianMicros(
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
    TCheckOptions options;
    options.Lint = true;
    options.Against = english;
    TMessageCheck check;
    const double checkOnly = MedianMicros([&] { check = CheckMessages({russian}, options); }, reps);
    // The scan of the translation, and the whole command, at one thread, two
    // threads and every processor (the lint and comparison use one thread).
    const std::vector<int> threads = ScanThreadCounts();
    std::vector<double> scanOnly, whole;
    TMessageScan scan;
    bool same = true;
    for (const int n : threads) {
        const TScanThreads forced(n);
        scanOnly.push_back(MedianMicros([&] { scan = ScanMessages({russian}, *font, -1); }, reps));
        whole.push_back(MedianMicros(
            [&] {
                scan = ScanMessages({russian}, *font, -1);
                check = CheckMessages({russian}, options);
            },
            reps));
        same = same && scan.SkippedFiles.empty() && scan.Bytes > 0;
    }

    std::printf("%lld files, %.1f MB in two languages; median of %d runs\n",
                static_cast<long long>(files.size()), double(bytes) / (1 << 20), reps);
    ReportProcessors();
    Report("raw read of both trees", raw, "raw read", raw);
    Report("lint and compare with the reference", checkOnly, "raw read", raw);
    std::vector<std::string> columns;
    for (const int n : threads)
        columns.push_back(ScanThreadsLabel(n));
    ReportColumns("wall time, x the raw read's", columns);
    ReportRow("scan of the translation", scanOnly, raw);
    ReportRow("scan --lint --against", whole, raw);
    std::printf("aim: scan --lint --against at most 3x the raw read (%zu missing, %zu extra)\n",
                check.Missing.size(), check.Extra.size());
    const bool right = rawBytes == bytes && check.Lint.empty() && !check.Missing.empty() &&
                       !check.Extra.empty() && check.FilesMissing.isEmpty() &&
                       check.Skipped.empty() && same;
    return right ? 0 : 1;
}
