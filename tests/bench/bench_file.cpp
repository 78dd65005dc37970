// Load and save of the largest font (256 glyphs of 32 x 32) against a raw read
// of the same file into memory and a raw write of the same bytes done the same
// safe way (temporary file, replace on success).
#include "font/model/AafFile.h"
#include "font/model/FileAccess.h"
#include "BenchUtil.h"

#include <cstring>
#include <memory>

#include <QFile>
#include <QTemporaryDir>

int main()
{
    auto font = std::make_unique<TAafFont>();
    std::memset(font.get(), 0, sizeof(TAafFont));
    for (int c = 0; c < 256; ++c) {
        font->Widths[c] = 32;
        font->Heights[c] = 32;
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y)
                font->Pixels[c][x][y] = uint8_t((c + x * y) % 10);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("largest.aaf"));
    if (!SaveFont(path, *font))
        return 1;
    const std::vector<uint8_t> bytes = SerializeFont(*font);
    auto loaded = std::make_unique<TAafFont>();

    const int reps = 200;
    const double rawRead = MedianMicros(
        [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            volatile auto size = f.readAll().size();
            (void)size;
        },
        reps);
    const double load = MedianMicros([&] { LoadFont(path, *loaded); }, reps);
    const double rawWrite = MedianMicros(
        [&] { SaveBytes(dir.filePath(QStringLiteral("raw.aaf")), bytes.data(), bytes.size()); },
        reps);
    const double save = MedianMicros([&] { SaveFont(path, *font); }, reps);

    std::printf("largest font: %zu bytes, median of %d runs\n", bytes.size(), reps);
    Report("raw read of the file", rawRead, "raw read", rawRead);
    Report("LoadFont", load, "raw read", rawRead);
    Report("raw safe write of the same bytes", rawWrite, "raw write", rawWrite);
    Report("SaveFont", save, "raw write", rawWrite);
    return std::memcmp(loaded.get(), font.get(), sizeof(TAafFont)) == 0 ? 0 : 1;
}
