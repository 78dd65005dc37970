#pragma once

// What the archive readers' fuzz targets share: any bytes open as the archive
// or are refused with a reason that names it; every entry of one that opened
// reads back at the size it claims or is refused with a reason that names the
// archive, and no read holds more than the entry's packed bytes can make.

#include "font/game/GameArchive.h"

#include "FuzzCheck.h"

inline void FuzzArchive(const uint8_t *data, std::size_t size, TSourceKind kind)
{
    const QString name = QStringLiteral("fuzz.dat");
    QString error;
    auto source =
        OpenArchive(MemoryByteReader(std::vector<uint8_t>(data, data + size)), kind, name, error);
    if (!source) {
        check(error.startsWith(name + QLatin1Char(':')));
        return;
    }
    check(source->Kind() == kind);
    const auto &entries = source->Entries();
    for (std::size_t i = 0; i < entries.size() && i < 64; ++i) {
        // Only a DAT2 directory that is not sorted, or holds the name twice,
        // hides a name from the engine's binary search, and then says so.
        const int found = source->Find(entries[i].Name);
        check(found >= 0 || !source->DirectoryWarnings().isEmpty());
        check(found < 0 ||
              NormalizedName(entries[std::size_t(found)].Name) == NormalizedName(entries[i].Name));
        std::vector<uint8_t> bytes;
        error.clear();
        if (source->Read(i, bytes, error)) {
            check(bytes.size() == entries[i].Size);
            check(bytes.size() <= MaxEntrySize);
            // No entry unpacks to more than zlib's densest ratio allows of the whole input.
            check(bytes.size() <= size * 1032 + 64);
        } else {
            check(error.startsWith(name + QLatin1Char(':')));
        }
    }
}
