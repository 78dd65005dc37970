// The archive readers against the physical limits measured in the same run:
// listing a DAT2 of 50,000 entries against reading its directory's bytes
// alone (aim: at most 3x); extracting every .msg of a 100 MB DAT2 against
// reading and inflating the same entries with zlib alone (aim: at most 1.2x);
// and aaftool scan --game over an install whose master.dat is that archive,
// against zlib alone (aim: at most 2x), by the wall clock and by processor
// time. All from the page cache.
#include "../tool/ProgramRun.h"
#include "font/model/AafFile.h"
#include "BenchMessages.h"
#include "BenchUtil.h"
#include "font/game/GameArchive.h"

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <zlib.h>

namespace {

uint32_t u32le(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool writeFile(const QString &path, const std::vector<uint8_t> &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char *>(bytes.data()),
                                                   qint64(bytes.size())) == qint64(bytes.size());
}

// A message file of about `size` bytes of cp1251-like text.
std::vector<uint8_t> messageText(std::mt19937 &random, std::size_t size)
{
    std::string text;
    AppendMessages(text, size, random, {});
    return {text.begin(), text.end()};
}

void benchListing(const QString &dir)
{
    const int count = BenchQuick() ? 5000 : 50000;
    std::vector<TDatFile> files;
    for (int i = 0; i < count; ++i)
        files.push_back({"art\\critters\\critter" + std::to_string(i) + ".frm", {uint8_t(i)}});
    const QString path = dir + QStringLiteral("/listing.dat");
    if (!writeFile(path, WriteDat2(std::move(files))))
        std::exit(1);

    // Into new memory each time, as a reader that keeps what it read needs.
    std::size_t treeSize = 0;
    const double raw = MedianMicros(
        [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            uint8_t trailer[8];
            f.seek(f.size() - 8);
            f.read(reinterpret_cast<char *>(trailer), 8);
            treeSize = u32le(trailer);
            std::unique_ptr<uint8_t[]> tree(new uint8_t[treeSize]);
            f.seek(qint64(f.size() - 8 - treeSize));
            f.read(reinterpret_cast<char *>(tree.get()), qint64(treeSize));
        },
        15);
    std::size_t listed = 0;
    const double reader = MedianMicros(
        [&] {
            QString error;
            auto source = OpenGameSource(path, error);
            listed = source ? source->Entries().size() : 0;
        },
        15);
    if (listed != std::size_t(count))
        std::exit(1);
    std::printf("DAT2 of %d entries, directory %zu bytes\n", count, treeSize);
    Report("read the directory's bytes alone", raw, "(the limit)", raw);
    Report("list it through the reader", reader, "the directory's bytes (aim <= 3x)", raw);
}

// The processor time of the children waited for so far, in microseconds.
double childrenCpuMicros()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// A font with a small glyph at every code from 33 on, so that a scan finds
// nothing missing.
std::vector<uint8_t> fullFont()
{
    auto font = std::make_unique<TAafFont>();
    std::memset(font.get(), 0, sizeof(TAafFont));
    font->MaxHeight = 8;
    font->HGap = 1;
    font->SpaceWidth = 4;
    font->VGap = 2;
    for (int code = 33; code < 256; ++code) {
        font->Widths[code] = 5;
        font->Heights[code] = 8;
        font->Pixels[code][2][4] = 9;
    }
    return SerializeFont(*font);
}

// What zlib alone takes to read and inflate the texts: wall clock and processor time.
struct TZlibAlone
{
    double Wall, Cpu;
};

// aaftool scan --game over the install `game`, whose master.dat holds the
// texts, against zlib alone.
void benchScan(const QString &game, const TZlibAlone &zlib)
{
    const QStringList args{
        QStringLiteral("scan"),       QStringLiteral("--game"), game,
        QStringLiteral("--encoding"), QStringLiteral("cp1251"), QStringLiteral("--json"),
        QStringLiteral("font3.aaf")};
    int status = 0;
    std::size_t said = 0;
    std::vector<double> cpu;
    const double wall = MedianMicros(
        [&] {
            const double before = childrenCpuMicros();
            const TRun run = RunProgram(QStringLiteral(AAFTOOL_PATH), args);
            cpu.push_back(childrenCpuMicros() - before);
            status = run.Status;
            said = std::size_t(run.Bytes.size());
        },
        5);
    if (status != 0 || said == 0)
        std::exit(1);
    cpu.erase(cpu.begin()); // the warm-up
    std::nth_element(cpu.begin(), cpu.begin() + cpu.size() / 2, cpu.end());
    Report("aaftool scan --game over the install", wall, "zlib alone (aim <= 2x)", zlib.Wall);
    Report("  processor time", cpu[cpu.size() / 2], "zlib alone's processor time", zlib.Cpu);
}

// Extracts the texts of an install's master.dat; returns what zlib alone takes.
TZlibAlone benchExtract(const QString &game)
{
    const std::size_t total = BenchQuick() ? (8u << 20) : (100u << 20);
    std::mt19937 random(32);
    std::vector<TDatFile> files;
    std::size_t made = 0;
    for (int i = 0; made < total; ++i) {
        files.push_back({"text\\russian\\dialog\\d" + std::to_string(i) + ".msg",
                         messageText(random, 20000 + random() % 60000)});
        made += files.back().Bytes.size();
    }
    // Some entries that are not texts, which the extraction passes by.
    for (int i = 0; i < 200; ++i)
        files.push_back({"art\\intrface\\i" + std::to_string(i) + ".frm",
                         std::vector<uint8_t>(5000, uint8_t(i))});
    const QString path = game + QStringLiteral("/master.dat");
    const std::vector<uint8_t> archive = WriteDat2(files);
    const std::string cfg = "[system]\r\nlanguage=russian\r\nmaster_dat=master.dat\r\n"
                            "master_patches=data\r\n";
    if (!QDir().mkpath(game + QStringLiteral("/data")) || !writeFile(path, archive) ||
        !writeFile(game + QStringLiteral("/fallout2.cfg"), {cfg.begin(), cfg.end()}) ||
        !writeFile(game + QStringLiteral("/data/font3.aaf"), fullFont()))
        std::exit(1);

    // The limit: the same entries' packed bytes read from the file and inflated by zlib.
    QString error;
    auto source = OpenGameSource(path, error);
    if (!source)
        std::exit(1);
    std::vector<std::size_t> texts;
    for (std::size_t i = 0; i < source->Entries().size(); ++i) {
        const std::string_view n = source->Entries()[i].Name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".msg") == 0)
            texts.push_back(i);
    }
    const uint64_t dataStart = 0;
    std::vector<uint8_t> packed, unpacked;
    std::size_t rawBytes = 0;
    const auto zlibAlone = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        rawBytes = 0;
        for (const std::size_t i : texts) {
            const TArchiveEntry &e = source->Entries()[i];
            packed.resize(e.Packed);
            f.seek(qint64(dataStart + e.Offset));
            f.read(reinterpret_cast<char *>(packed.data()), qint64(e.Packed));
            unpacked.resize(e.Size);
            uLongf size = uLongf(e.Size);
            uncompress(unpacked.data(), &size, packed.data(), uLong(e.Packed));
            rawBytes += size;
        }
    };
    const double raw = MedianMicros(zlibAlone, 5);
    const double rawCpu = MedianCpuMicros(zlibAlone, 5);
    std::size_t readerBytes = 0;
    const double reader = MedianMicros(
        [&] {
            QString why;
            auto s = OpenGameSource(path, why);
            readerBytes = 0;
            std::vector<uint8_t> bytes;
            for (std::size_t i = 0; i < s->Entries().size(); ++i) {
                const std::string_view n = s->Entries()[i].Name;
                if (n.size() > 4 && n.compare(n.size() - 4, 4, ".msg") == 0 &&
                    s->Read(i, bytes, why))
                    readerBytes += bytes.size();
            }
        },
        5);
    if (readerBytes != rawBytes || readerBytes < total)
        std::exit(1);
    std::printf("DAT2 of %zu .msg entries, %zu bytes unpacked, %zu bytes packed\n", texts.size(),
                readerBytes, archive.size());
    Report("read and inflate them with zlib alone", raw, "(the limit)", raw);
    Report("extract them through the reader", reader, "zlib alone (aim <= 1.2x)", raw);
    Report("zlib alone, processor time", rawCpu, "(the limit)", rawCpu);
    return {raw, rawCpu};
}

} // namespace

int main()
{
    QTemporaryDir dir;
    benchListing(dir.path());
    const QString game = dir.filePath(QStringLiteral("game"));
    benchScan(game, benchExtract(game));
    return 0;
}
