#pragma once

// Message files like the game's for the benchmarks: entries of 20 to 400 bytes
// of cp1251 text (Latin, Cyrillic, spaces, punctuation) drawn from a seeded
// generator, so that every run reads the same bytes.

#include "font/model/WorkerThreads.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Latin letters, a space, punctuation and the first Cyrillic letters of cp1251.
inline const std::string MessageAlphabet = "abcdefghijklmnopqrstuvwxyz .,!?-"
                                           "\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5\xE6"
                                           "\xE7\xE8";

// How the messages look.
struct TMessageShape
{
    std::string Alphabet = MessageAlphabet;
    bool Sounds = false;      // every third message names a sound
    bool SecondLines = false; // every fifth message runs over two lines
    // A translation's numbering: one message in fifty missing, and one in 97
    // under a number the original does not have.
    bool Translation = false;
};

// Messages numbered from 100 on, appended to `text` while it holds fewer than
// `size` bytes.
inline void AppendMessages(std::string &text, std::size_t size, std::mt19937 &random,
                           const TMessageShape &shape)
{
    for (int message = 100; text.size() < size; ++message) {
        if (shape.Translation && message % 50 == 0)
            continue;
        const int number = shape.Translation && message % 97 == 0 ? message + 100000 : message;
        text +=
            "{" + std::to_string(number) + "}{" +
            (shape.Sounds && message % 3 == 0 ? "snd" + std::to_string(message) : std::string()) +
            "}{";
        const int length = 20 + int(random() % 380);
        for (int i = 0; i < length; ++i)
            text += shape.Alphabet[random() % shape.Alphabet.size()];
        if (shape.SecondLines && message % 5 == 0)
            text += "\r\nsecond line";
        text += "}\r\n";
    }
}

// A folder of message files.
struct TMessageTree
{
    TMessageShape Shape;
    std::size_t FileBytes = 20000; // each file's messages end past this size
    std::string HeadNote;          // comment lines after the file's "# Dialogue <n>"
    QString Suffix = QStringLiteral(".msg");
};

// Files root/dialog<n % 16>/msg<n><suffix>, each a comment head and then
// messages, written until they hold `totalBytes`; their paths are added to
// `files`. Returns the bytes written, or -1 when a write fails.
inline int64_t WriteMessageTree(const QString &root, int64_t totalBytes, const TMessageTree &tree,
                                QStringList &files)
{
    std::mt19937 random(15);
    int64_t written = 0;
    for (int file = 0; written < totalBytes; ++file) {
        const QString folder = root + QStringLiteral("/dialog%1").arg(file % 16);
        QDir().mkpath(folder);
        std::string text = "# Dialogue " + std::to_string(file) + "\n" + tree.HeadNote + "\n";
        AppendMessages(text, tree.FileBytes, random, tree.Shape);
        const QString path = folder + QStringLiteral("/msg%1").arg(file) + tree.Suffix;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(text.data(), qint64(text.size())) != qint64(text.size()))
            return -1;
        files.append(path);
        written += int64_t(text.size());
    }
    return written;
}

// The thread counts the scan's benchmarks run at: one, two and every
// processor of the machine (the scan's own default), so that a run shows how
// the scan scales.
inline std::vector<int> ScanThreadCounts()
{
    std::vector<int> counts{1, 2};
    if (ProcessorCount() > 2)
        counts.push_back(ProcessorCount());
    return counts;
}

// The heading of a column of ScanThreadCounts: "1 thread", "2 threads" or
// "all 15 processors".
inline std::string ScanThreadsLabel(int threads)
{
    if (threads > 2)
        return "all " + std::to_string(threads) + " processors";
    return std::to_string(threads) + (threads == 1 ? " thread" : " threads");
}

// Says how many processors the machine has and, when fewer are left to this
// process (under taskset), how many it may run on: the scan's default counts
// the machine's processors, not those.
inline void ReportProcessors()
{
    const unsigned all = std::thread::hardware_concurrency();
    const int machine = all == 0 ? 1 : int(all);
    const int usable = ProcessorCount();
    if (usable == machine)
        std::printf("the machine has %d processors\n", machine);
    else
        std::printf("the machine has %d processors, of which this run may use %d (the scan "
                    "counts those)\n",
                    machine, usable);
}

// Forces the scan's threads (AAF_SCAN_THREADS) while it lives, and puts the
// variable back as it was.
class TScanThreads
{
public:
    explicit TScanThreads(int threads) : FWas(qgetenv("AAF_SCAN_THREADS"))
    {
        qputenv("AAF_SCAN_THREADS", QByteArray::number(threads));
    }
    ~TScanThreads()
    {
        if (FWas.isNull())
            qunsetenv("AAF_SCAN_THREADS");
        else
            qputenv("AAF_SCAN_THREADS", FWas);
    }
    TScanThreads(const TScanThreads &) = delete;
    TScanThreads &operator=(const TScanThreads &) = delete;

private:
    const QByteArray FWas;
};
