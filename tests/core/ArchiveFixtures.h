#pragma once

// Small writers of the game's archives for the tests, written apart from the
// readers they check: DAT2 (stored or zlib), DAT1 (stored, one LZSS stream or
// LZSS chunks, the packer making real back-references) and ZIP (stored or
// deflate). Each can be told to lie in its directory, for the hostile cases.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <zlib.h>

#include "Deflate.h"

using TBytes = std::vector<uint8_t>;

// One byte per character, with the length taken from the string, so a zero byte inside a
// std::string is kept; a plain literal converted on the way in ends at its first zero.
inline TBytes Bytes(const std::string &text)
{
    return TBytes(text.begin(), text.end());
}

inline void PutU32le(TBytes &out, uint32_t v)
{
    // Lowest byte first: 0x04034b50 goes out as 50 4B 03 04.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

inline void PutU32be(TBytes &out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

inline void PutU16le(TBytes &out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Text with repetitions, so that packers find references.
inline TBytes RepetitiveBytes(std::size_t size, uint32_t seed)
{
    TBytes out;
    const std::string words[] = {"Vault ", "Dweller ", "NCR ", "Brotherhood ", "Arroyo ", "\r\n"};
    // Unsigned arithmetic wraps the same way everywhere, so a seed gives the same text on each
    // run.
    uint32_t x = seed * 2654435761u + 1;
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so the word is chosen from
        // bit 16 up.
        const std::string &w = words[(x >> 16) % 6];
        out.insert(out.end(), w.begin(), w.end());
        if ((x >> 8) % 7 == 0)
            out.push_back(uint8_t(x >> 24)); // now and then a byte of any value
    }
    // The last word may run past the end; the cut makes the length exact.
    out.resize(size);
    return out;
}

inline TBytes ZlibPack(const TBytes &data)
{
    return Deflate(data, TDeflateWrap::Zlib);
}

inline TBytes RawDeflate(const TBytes &data)
{
    return Deflate(data, TDeflateWrap::Raw);
}

inline TBytes GzipPack(const TBytes &data)
{
    return Deflate(data, TDeflateWrap::Gzip);
}

// The game's LZSS: a ring of 4096 bytes, first 4078 spaces, writing from 4078;
// a flag byte whose bits from the lowest say literal (1) or reference (0).
// Greedy, with references only to ring bytes that stay put while copied.
// `references` counts the references made.
inline TBytes LzssPack(const TBytes &data, int *references = nullptr)
{
    uint8_t ring[4096];
    std::memset(ring, ' ', sizeof ring);
    std::size_t w = 4096 - 18;
    TBytes out;
    std::size_t i = 0;
    int refs = 0;
    while (i < data.size()) {
        // An index, not a pointer, since the push_backs below may move the buffer. The flag byte
        // starts at 0, so only literals need to set their bit.
        const std::size_t flagAt = out.size();
        out.push_back(0);
        for (int bit = 0; bit < 8 && i < data.size(); ++bit) {
            std::size_t best = 0, bestPos = 0;
            for (std::size_t p = 0; p < 4096; ++p) {
                // How far p lies behind the write position, around the ring: w = 2 and p = 4094
                // give 4. Distance 0 is the slot about to be overwritten.
                const std::size_t distance = (w - p) & 4095;
                if (distance == 0)
                    continue;
                // 18 is the longest length four bits can hold (15 + 3). The distance limit keeps a
                // match from reaching bytes this very copy would write: in "aaaaaa" the first
                // three go out as literals, then a reference of length 3 at distance 3 covers the
                // rest.
                const std::size_t most = std::min<std::size_t>({18, data.size() - i, distance});
                std::size_t l = 0;
                while (l < most && ring[(p + l) & 4095] == data[i + l])
                    ++l;
                if (l > best) {
                    best = l;
                    bestPos = p;
                }
            }
            // A reference takes two bytes and stores its length less 3, so shorter matches go out
            // as literals.
            if (best >= 3) {
                out.push_back(uint8_t(bestPos & 0xFF));
                // The high nibble holds position bits 8 to 11, the low one the length less 3:
                // position 0xFEE with length 5 gives EE F2.
                out.push_back(uint8_t(((bestPos >> 4) & 0xF0) | (best - 3)));
                // Referenced bytes enter the ring too, as they do in an unpacker; otherwise later
                // positions would point at different bytes on the two sides.
                for (std::size_t k = 0; k < best; ++k) {
                    ring[w] = data[i + k];
                    w = (w + 1) & 4095;
                }
                i += best;
                ++refs;
            } else {
                out[flagAt] |= uint8_t(1 << bit);
                out.push_back(data[i]);
                ring[w] = data[i];
                w = (w + 1) & 4095;
                ++i;
            }
        }
    }
    if (references)
        *references = refs;
    return out;
}

// An entry of a test archive; the fields after Bytes let a case lie.
struct TTestEntry
{
    std::string Name;
    // The real content: sizes not overridden and the ZIP checksum come from here even when Packed
    // is set.
    TBytes Bytes;
    int Method = 1; // DAT2: 0 stored, 1 zlib. DAT1: 0x20 stored, 0x10 LZSS, 0x40 chunks. ZIP: 0
                    // stored, 8 deflate.
    int64_t ClaimedSize = -1;       // the size the directory claims; -1: the real one
    int64_t OffsetShift = 0;        // added to the offset the directory gives
    // Not owned: the vector must outlive the call that writes the archive.
    const TBytes *Packed = nullptr; // packed bytes to store instead of packing Bytes
};

// A DAT2 archive; `sorted` sorts the directory as the engine needs.
inline TBytes Dat2Bytes(std::vector<TTestEntry> entries, bool sorted = true)
{
    auto lower = [](std::string s) {
        // The cast keeps bytes above 127 from reaching tolower as negative values where char is
        // signed.
        for (char &c : s)
            c = char(std::tolower(uint8_t(c)));
        return s;
    };
    if (sorted)
        std::stable_sort(entries.begin(), entries.end(),
                         [&](const TTestEntry &a, const TTestEntry &b) {
                             return lower(a.Name) < lower(b.Name);
                         });
    TBytes data, tree;
    PutU32le(tree, uint32_t(entries.size()));
    for (const TTestEntry &e : entries) {
        const TBytes packed = e.Packed ? *e.Packed : e.Method == 1 ? ZlibPack(e.Bytes) : e.Bytes;
        PutU32le(tree, uint32_t(e.Name.size()));
        tree.insert(tree.end(), e.Name.begin(), e.Name.end());
        tree.push_back(uint8_t(e.Method));
        PutU32le(tree, uint32_t(e.ClaimedSize >= 0 ? uint64_t(e.ClaimedSize) : e.Bytes.size()));
        PutU32le(tree, uint32_t(packed.size()));
        // The data opens the file, so its length so far is the entry's offset: packed sizes 10 and
        // 7 give offsets 0 and 10.
        PutU32le(tree, uint32_t(int64_t(data.size()) + e.OffsetShift));
        data.insert(data.end(), packed.begin(), packed.end());
    }
    TBytes out = data;
    out.insert(out.end(), tree.begin(), tree.end());
    PutU32le(out, uint32_t(tree.size()));
    // The last word is the size of the whole file, itself included: 10 bytes of data and a tree of
    // 30 make 44 with the tree size, so 48 is written.
    PutU32le(out, uint32_t(out.size() + 4));
    return out;
}

// The packed form of a DAT1 entry with flags 0x40: chunks of up to `chunk`
// bytes, alternately stored as literal chunks and as LZSS chunks.
inline TBytes LzssChunks(const TBytes &data, std::size_t chunk, int *references = nullptr)
{
    TBytes out;
    int refs = 0;
    bool literal = false;
    // `chunk` is the loop's step and must be above zero. The first chunk is LZSS, the second
    // literal, and so on; LzssPack starts a fresh ring for each.
    for (std::size_t at = 0; at < data.size(); at += chunk, literal = !literal) {
        const TBytes part(data.begin() + std::ptrdiff_t(at),
                          data.begin() + std::ptrdiff_t(std::min(data.size(), at + chunk)));
        int r = 0;
        const TBytes packed = literal ? part : LzssPack(part, &r);
        refs += r;
        // The top bit marks a literal chunk and the other 15 hold the length, so a chunk must stay
        // below 0x8000 bytes. A literal chunk of 1500 bytes gets the header 85 DC.
        const uint16_t h = uint16_t(literal ? (0x8000 | part.size()) : packed.size());
        out.push_back(uint8_t(h >> 8));
        out.push_back(uint8_t(h));
        out.insert(out.end(), packed.begin(), packed.end());
    }
    if (references)
        *references = refs;
    return out;
}

// A DAT1 archive: names are `DIR\NAME` (or just NAME for the root directory
// "."), stored upper-case, directories and files sorted.
inline TBytes Dat1Bytes(const std::vector<TTestEntry> &entries, int64_t dirCountOverride = -1)
{
    auto upper = [](std::string s) {
        for (char &c : s)
            c = char(std::toupper(uint8_t(c)));
        return s;
    };
    struct TFile
    {
        std::string Name;
        const TTestEntry *Entry;
        TBytes Packed;
    };
    std::vector<std::pair<std::string, std::vector<TFile>>> dirs;
    for (const TTestEntry &e : entries) {
        const std::string full = upper(e.Name);
        // The last backslash splits the name, so A\B\C.TXT is file C.TXT in directory A\B.
        const std::size_t slash = full.rfind('\\');
        const std::string dir = slash == std::string::npos ? "." : full.substr(0, slash);
        const std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
        auto it =
            std::find_if(dirs.begin(), dirs.end(), [&](const auto &d) { return d.first == dir; });
        if (it == dirs.end()) {
            dirs.push_back({dir, {}});
            // push_back may move the vector, so the iterator is taken anew.
            it = dirs.end() - 1;
        }
        TBytes packed = e.Packed                            ? *e.Packed
                        : e.Method == 0x10 || e.Method == 0 ? LzssPack(e.Bytes)
                        : e.Method == 0x40                  ? LzssChunks(e.Bytes, 1500)
                                                            : e.Bytes;
        it->second.push_back({name, &e, std::move(packed)});
    }
    std::sort(dirs.begin(), dirs.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &d : dirs)
        std::sort(d.second.begin(), d.second.end(),
                  [](const TFile &a, const TFile &b) { return a.Name < b.Name; });
    // Offsets count from the start of the file, so the directory's size must be known before any
    // is written. One file A.MSG in the root gives 16 + (1 + 1 + 16) + (1 + 5 + 16) = 56, where
    // its data begins.
    std::size_t headerSize = 16;
    for (const auto &d : dirs) {
        headerSize += 1 + d.first.size() + 16;
        for (const TFile &f : d.second)
            headerSize += 1 + f.Name.size() + 16;
    }
    TBytes out;
    // The override changes only these counts; the directories written below stay the real ones.
    PutU32be(out, uint32_t(dirCountOverride >= 0 ? uint64_t(dirCountOverride) : dirs.size()));
    PutU32be(out, uint32_t(std::max<int64_t>(dirCountOverride, int64_t(dirs.size()))));
    PutU32be(out, 0);
    PutU32be(out, 0);
    for (const auto &d : dirs) {
        out.push_back(uint8_t(d.first.size()));
        out.insert(out.end(), d.first.begin(), d.first.end());
    }
    uint64_t offset = headerSize;
    for (const auto &d : dirs) {
        PutU32be(out, uint32_t(d.second.size()));
        PutU32be(out, uint32_t(d.second.size()));
        PutU32be(out, 16);
        PutU32be(out, 0);
        for (const TFile &f : d.second) {
            out.push_back(uint8_t(f.Name.size()));
            out.insert(out.end(), f.Name.begin(), f.Name.end());
            PutU32be(out, uint32_t(f.Entry->Method));
            PutU32be(out, uint32_t(int64_t(offset) + f.Entry->OffsetShift));
            PutU32be(out, uint32_t(f.Entry->ClaimedSize >= 0 ? uint64_t(f.Entry->ClaimedSize)
                                                             : f.Entry->Bytes.size()));
            // A stored entry gives 0 as its packed size.
            PutU32be(out, uint32_t(f.Entry->Method == 0x20 ? 0 : f.Packed.size()));
            // Advances by the real packed size, so a shifted or false entry does not disturb the
            // ones after it.
            offset += f.Packed.size();
        }
    }
    // Must follow the same order as the loop that gave out the offsets.
    for (const auto &d : dirs)
        for (const TFile &f : d.second)
            out.insert(out.end(), f.Packed.begin(), f.Packed.end());
    return out;
}

// A ZIP archive (no ZIP64, no data descriptors); names as given.
inline TBytes ZipBytes(const std::vector<TTestEntry> &entries)
{
    TBytes out, central;
    for (const TTestEntry &e : entries) {
        const TBytes packed = e.Packed ? *e.Packed : e.Method == 8 ? RawDeflate(e.Bytes) : e.Bytes;
        const uint32_t crc = uint32_t(crc32(0, e.Bytes.data(), uInt(e.Bytes.size())));
        const uint32_t claimed =
            uint32_t(e.ClaimedSize >= 0 ? uint64_t(e.ClaimedSize) : e.Bytes.size());
        // Taken before the local header is appended, because the central record points at that
        // header.
        const uint32_t offset = uint32_t(out.size());
        // Both kinds of header share the middle fields; the central one adds a version in front
        // and, after the lengths, the fields ending in the offset.
        auto header = [&](TBytes &to, bool isCentral) {
            PutU32le(to, isCentral ? 0x02014b50 : 0x04034b50);
            if (isCentral)
                PutU16le(to, 20);
            PutU16le(to, 20);
            PutU16le(to, 0);
            PutU16le(to, uint16_t(e.Method));
            PutU16le(to, 0);
            PutU16le(to, 0x21);
            PutU32le(to, crc);
            PutU32le(to, uint32_t(packed.size()));
            PutU32le(to, claimed);
            PutU16le(to, uint16_t(e.Name.size()));
            PutU16le(to, 0);
            if (isCentral) {
                PutU16le(to, 0);
                PutU16le(to, 0);
                PutU16le(to, 0);
                PutU32le(to, 0);
                PutU32le(to, offset);
            }
            to.insert(to.end(), e.Name.begin(), e.Name.end());
        };
        header(out, false);
        out.insert(out.end(), packed.begin(), packed.end());
        header(central, true);
    }
    // The end record needs the central directory's start, so it is noted before the append.
    const uint32_t centralAt = uint32_t(out.size());
    out.insert(out.end(), central.begin(), central.end());
    PutU32le(out, 0x06054b50);
    PutU16le(out, 0);
    PutU16le(out, 0);
    PutU16le(out, uint16_t(entries.size()));
    PutU16le(out, uint16_t(entries.size()));
    PutU32le(out, uint32_t(central.size()));
    PutU32le(out, centralAt);
    PutU16le(out, 0);
    return out;
}

// Writes bytes to `path`, making its folders.
inline void PutFile(const QString &path, const TBytes &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // WriteOnly truncates, so nothing of an earlier, longer file remains.
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
}

// An empty result means either an empty file or one that could not be opened.
inline TBytes GetFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return TBytes(all.begin(), all.end());
}

// A sparse DAT2 of nearly 4 GiB whose trailer states a directory of all but
// its first bytes; the directory holds `font` (zlib-packed) as font3.aaf at
// its start, right after the packed bytes. False when the file cannot be made.
inline bool WriteSparseDat2(const QString &path, const TBytes &font)
{
    const TBytes packed = ZlibPack(font);
    const uint64_t fileSize = 0xFFFFFF00;
    TBytes head = packed;
    const uint64_t treeSize = fileSize - 8 - head.size();
    PutU32le(head, 1);
    const std::string name = "font3.aaf";
    PutU32le(head, uint32_t(name.size()));
    head.insert(head.end(), name.begin(), name.end());
    head.push_back(1);
    PutU32le(head, uint32_t(font.size()));
    PutU32le(head, uint32_t(packed.size()));
    PutU32le(head, 0);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(reinterpret_cast<const char *>(head.data()), qint64(head.size()));
    if (!file.resize(qint64(fileSize)) || !file.seek(qint64(fileSize - 8)))
        return false;
    TBytes trailer;
    PutU32le(trailer, uint32_t(treeSize));
    PutU32le(trailer, uint32_t(fileSize));
    return file.write(reinterpret_cast<const char *>(trailer.data()), 8) == 8;
}

// A DAT2 of `count` texts (text\english\game\m10.msg …) that all point at one
// packed range, each claiming `size` bytes: each alone is sound.
inline TBytes SharedRangesDat2(int count, const TBytes &packed, uint64_t size)
{
    TBytes data = packed, tree;
    PutU32le(tree, uint32_t(count));
    for (int i = 0; i < count; ++i) {
        const std::string name = "text\\english\\game\\m" + std::to_string(10 + i) + ".msg";
        PutU32le(tree, uint32_t(name.size()));
        tree.insert(tree.end(), name.begin(), name.end());
        tree.push_back(1);
        PutU32le(tree, uint32_t(size));
        PutU32le(tree, uint32_t(packed.size()));
        PutU32le(tree, 0);
    }
    data.insert(data.end(), tree.begin(), tree.end());
    PutU32le(data, uint32_t(tree.size()));
    PutU32le(data, uint32_t(data.size() + 4));
    return data;
}
