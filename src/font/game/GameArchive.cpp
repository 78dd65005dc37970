#include "font/game/GameArchive.h"

#include "font/model/ByteOrder.h"
#include "font/model/FileAccess.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>
#include <zlib.h>

namespace {

// The most a zlib stream can grow (its deflate blocks at their densest, plus a
// margin for headers): an entry claiming more than this was never packed from
// those bytes.
constexpr uint64_t ZlibMaxRatio = 1032;
// The same for the game's LZSS: one flag byte and eight two-byte references
// give 8 * 18 bytes from 17.
constexpr uint64_t LzssMaxRatio = 9;
// The most entries a folder's listing takes.
constexpr std::size_t MaxFolderEntries = 2000000;

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

QString mib(uint64_t bytes)
{
    return QString::number(bytes >> 20);
}

// "N MiB" for whole mebibytes, "N bytes" otherwise.
QString sizeText(uint64_t bytes)
{
    if (bytes >= (uint64_t(1) << 20) && bytes % (uint64_t(1) << 20) == 0)
        return QStringLiteral("%1 MiB").arg(mib(bytes));
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Refuses an entry whose unpacking would take the source past its budget.
bool checkBudget(uint64_t claimed, uint64_t allowance, const QString &what, QString &error)
{
    if (claimed <= allowance)
        return true;
    error = QStringLiteral("%1: its %2 bytes would take what this archive unpacks past its budget "
                           "(%3 for each byte of the archive, and %4 MiB); not read")
                .arg(what)
                .arg(claimed)
                .arg(UnpackBudgetRatio)
                .arg(mib(MaxEntrySize));
    return false;
}

// Compares two names as the DAT2 engine's bisection does: byte by byte,
// ASCII letters without regard to case, the bytes unsigned.
int compareDat2(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = uint8_t(lowerAscii(a[i])), cb = uint8_t(lowerAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// For every entry, another entry whose packed bytes (`span` of them each)
// overlap its own, or -1.
std::vector<int> overlappingEntries(const std::vector<TArchiveEntry> &entries,
                                    const std::vector<uint64_t> &span)
{
    std::vector<int> partner(entries.size(), -1);
    std::vector<int> order;
    order.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (span[i] != 0)
            order.push_back(int(i));
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return entries[std::size_t(a)].Offset < entries[std::size_t(b)].Offset;
    });
    int holder = -1; // the entry that reaches furthest so far
    uint64_t reach = 0;
    for (const int i : order) {
        const TArchiveEntry &e = entries[std::size_t(i)];
        if (holder >= 0 && e.Offset < reach) {
            partner[std::size_t(i)] = holder;
            if (partner[std::size_t(holder)] < 0)
                partner[std::size_t(holder)] = i;
        }
        const uint64_t end = e.Offset + span[std::size_t(i)];
        if (holder < 0 || end > reach) {
            holder = i;
            reach = end;
        }
    }
    return partner;
}

class FileReader final : public TByteReader
{
public:
    explicit FileReader(const QString &path) : file(path) {}
    bool open(QString &error)
    {
        // Reads go where they are asked to, without Qt's buffer in between.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            error = QStringLiteral("%1: cannot open: %2").arg(file.fileName(), file.errorString());
            return false;
        }
        size = uint64_t(file.size());
        return true;
    }
    uint64_t Size() const override { return size; }
    bool ReadAt(uint64_t offset, uint64_t count, uint8_t *out) const override
    {
        if (offset > size || count > size - offset)
            return false;
        if (count == 0)
            return true;
        if (!file.seek(qint64(offset)))
            return false;
        return file.read(reinterpret_cast<char *>(out), qint64(count)) == qint64(count);
    }

private:
    mutable QFile file;
    uint64_t size = 0;
};

class MemoryReader final : public TByteReader
{
public:
    explicit MemoryReader(std::vector<uint8_t> b) : bytes(std::move(b)) {}
    uint64_t Size() const override { return bytes.size(); }
    bool ReadAt(uint64_t offset, uint64_t count, uint8_t *out) const override
    {
        if (offset > bytes.size() || count > bytes.size() - offset)
            return false;
        if (count != 0)
            std::memcpy(out, bytes.data() + offset, count);
        return true;
    }
    const std::vector<uint8_t> &data() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
};

// Inflates a zlib (windowBits 15) or gzip (31) stream into exactly `claimed`
// bytes; `what` names the entry in the reasons.
bool inflateExactly(const uint8_t *in, std::size_t size, int windowBits, uint64_t claimed,
                    std::vector<uint8_t> &out, const QString &what, QString &error)
{
    z_stream s{};
    if (inflateInit2(&s, windowBits) != Z_OK) {
        error = QStringLiteral("%1: cannot start zlib").arg(what);
        return false;
    }
    out.resize(claimed);
    s.next_in = const_cast<Bytef *>(in);
    s.avail_in = uInt(size);
    uint8_t none; // zlib wants somewhere to write even when nothing is claimed
    s.next_out = claimed != 0 ? out.data() : &none;
    s.avail_out = uInt(claimed);
    int rc = inflate(&s, Z_FINISH);
    const uint64_t produced = s.total_out;
    if (rc == Z_BUF_ERROR && s.avail_out == 0) {
        // Full: one more byte tells a stream that goes on from one that ends here.
        uint8_t extra;
        s.next_out = &extra;
        s.avail_out = 1;
        rc = inflate(&s, Z_FINISH);
        if (s.avail_out == 0) {
            inflateEnd(&s);
            error = QStringLiteral("%1: unpacks to more than the %2 bytes it claims")
                        .arg(what)
                        .arg(claimed);
            return false;
        }
    }
    inflateEnd(&s);
    if (rc != Z_STREAM_END) {
        if (produced < claimed && (rc == Z_BUF_ERROR || rc == Z_OK))
            error = QStringLiteral(
                        "%1: unpacks to %2 bytes, not the %3 it claims (the packed data end early)")
                        .arg(what)
                        .arg(produced)
                        .arg(claimed);
        else
            error = QStringLiteral("%1: the packed data are damaged (%2)")
                        .arg(what, QString::fromLatin1(s.msg ? s.msg : "zlib error"));
        return false;
    }
    if (produced != claimed) {
        error = QStringLiteral("%1: unpacks to %2 bytes, not the %3 it claims")
                    .arg(what)
                    .arg(produced)
                    .arg(claimed);
        return false;
    }
    return true;
}

// Reads `packed` bytes at `offset` of an archive, refusing what lies past its end.
bool readPacked(const TByteReader &reader, uint64_t offset, uint64_t packed, uint64_t end,
                std::vector<uint8_t> &bytes, const QString &what, QString &error)
{
    if (offset > end || packed > end - offset) {
        error = QStringLiteral("%1: its %2 bytes at offset %3 lie past the end of the archive")
                    .arg(what)
                    .arg(packed)
                    .arg(offset);
        return false;
    }
    bytes.resize(packed);
    if (!reader.ReadAt(offset, packed, bytes.data())) {
        error = QStringLiteral("%1: cannot read its %2 bytes").arg(what).arg(packed);
        return false;
    }
    return true;
}

bool checkClaim(uint64_t claimed, uint64_t packed, uint64_t ratio, const QString &what,
                QString &error)
{
    if (claimed > MaxEntrySize) {
        error = QStringLiteral("%1: claims %2 bytes, more than the %3 MiB an entry may unpack to")
                    .arg(what)
                    .arg(claimed)
                    .arg(mib(MaxEntrySize));
        return false;
    }
    if (claimed > packed * ratio + 64) {
        error = QStringLiteral("%1: claims %2 bytes, more than its %3 packed bytes can hold")
                    .arg(what)
                    .arg(claimed)
                    .arg(packed);
        return false;
    }
    return true;
}

// ---- DAT2 -------------------------------------------------------------------

class Dat2Source final : public TGameSource
{
public:
    Dat2Source(std::unique_ptr<TByteReader> r, const QString &path)
        : TGameSource(TSourceKind::Dat2, path), reader(std::move(r))
    {
    }

    bool open(QString &error)
    {
        const uint64_t fileSize = reader->Size();
        uint8_t trailer[8];
        if (fileSize < 12 || !reader->ReadAt(fileSize - 8, 8, trailer)) {
            error = QStringLiteral("%1: too short for a DAT2 archive (%2 bytes)")
                        .arg(path)
                        .arg(fileSize);
            return false;
        }
        const uint64_t treeSize = readU32le(trailer);
        const uint64_t dataSize = readU32le(trailer + 4);
        if (dataSize > fileSize || treeSize < 4 || treeSize + 8 > dataSize) {
            error = QStringLiteral(
                        "%1: its trailer (directory %2 bytes, archive %3 bytes) does not fit "
                        "the file's %4 bytes")
                        .arg(path)
                        .arg(treeSize)
                        .arg(dataSize)
                        .arg(fileSize);
            return false;
        }
        dataStart = fileSize - dataSize;
        const uint64_t treeStart = fileSize - treeSize - 8;
        dataEnd = treeStart;
        budgetBase = fileSize;
        // The directory is read as far as its entries go, not as far as its
        // stated size: a sparse file can state gigabytes. The bytes read stay:
        // the entries' names point into them.
        const uint64_t held = std::min(treeSize, MaxDirectoryBytes);
        // Moves the bytes read so far, and the names pointing into them, to a
        // buffer of `size` bytes.
        auto move = [&](uint64_t size) {
            std::unique_ptr<uint8_t[]> bigger(new uint8_t[size]);
            const uint64_t kept = std::min(size, treeHeld);
            if (kept != 0)
                std::memcpy(bigger.get(), tree.get(), kept);
            const char *from = reinterpret_cast<const char *>(tree.get());
            const char *to = reinterpret_cast<const char *>(bigger.get());
            for (TArchiveEntry &e : entries)
                e.Name = std::string_view(to + (e.Name.data() - from), e.Name.size());
            tree = std::move(bigger);
            treeHeld = size;
        };
        auto have = [&](uint64_t end) {
            if (end <= treeHeld)
                return true;
            if (end > held)
                return false;
            const uint64_t before = treeHeld;
            // A directory of a real size is read whole, at once.
            const uint64_t grown =
                held <= (uint64_t(16) << 20)
                    ? held
                    : std::min(held, std::max({end, before * 2, uint64_t(1) << 20}));
            move(grown);
            return reader->ReadAt(treeStart + before, grown - before, tree.get() + before);
        };
        if (!have(4)) {
            error = QStringLiteral("%1: cannot read its directory").arg(path);
            return false;
        }
        const uint64_t count = readU32le(tree.get());
        // Each entry takes at least its 4-byte name length, one name byte and 13 bytes.
        constexpr uint64_t minEntry = 4 + 1 + 13;
        if (count > (treeSize - 4) / minEntry) {
            error =
                QStringLiteral("%1: the directory claims %2 entries, more than its %3 bytes hold")
                    .arg(path)
                    .arg(count)
                    .arg(treeSize);
            return false;
        }
        if (count > MaxArchiveEntries) {
            error = QStringLiteral("%1: the directory claims %2 entries, more than the %3 an "
                                   "archive is read with")
                        .arg(path)
                        .arg(count)
                        .arg(MaxArchiveEntries);
            return false;
        }
        entries.reserve(count);
        uint64_t at = 4;
        auto tooLarge = [&] {
            entries.clear();
            error = QStringLiteral("%1: the directory's entries take more than %2 MiB")
                        .arg(path)
                        .arg(mib(MaxDirectoryBytes));
            return false;
        };
        for (uint64_t i = 0; i < count; ++i) {
            if (treeSize - at >= 4 && at + 4 > held)
                return tooLarge();
            const uint64_t nameLength =
                treeSize - at >= 4 && have(at + 4) ? readU32le(tree.get() + at) : treeSize;
            at = std::min<uint64_t>(at + 4, treeSize);
            if (nameLength > treeSize - at || treeSize - at - nameLength < 13) {
                entries.clear();
                error = QStringLiteral("%1: the directory ends inside entry %2").arg(path).arg(i);
                return false;
            }
            if (at + nameLength + 13 > held)
                return tooLarge();
            if (!have(at + nameLength + 13)) {
                entries.clear();
                error = QStringLiteral("%1: cannot read its directory").arg(path);
                return false;
            }
            // Filled where it lies: an entry built aside and copied in costs
            // more than the rest of the parse (its copy waits for the stores).
            TArchiveEntry &e = entries.emplace_back();
            e.Name = std::string_view(reinterpret_cast<const char *>(tree.get() + at), nameLength);
            at += nameLength;
            const uint8_t *p = tree.get() + at;
            e.Flags = p[0];
            e.Size = readU32le(p + 1);
            e.Packed = readU32le(p + 5);
            e.Offset = readU32le(p + 9);
            at += 13;
        }
        // What was read beyond the last entry of a large directory is let go.
        if (treeHeld - at > (uint64_t(1) << 20))
            move(at);
        listed = true;
        return true;
    }

    bool ReadEntry(std::size_t i, std::vector<uint8_t> &bytes, QString &error, QStringList &,
                   uint64_t allowance, uint64_t &) const override
    {
        const TArchiveEntry &e = entries.at(i);
        const QString what = Describe(i);
        if (!checkClaim(e.Size, e.Packed, e.Flags != 0 ? ZlibMaxRatio : 1, what, error))
            return false;
        if (e.Flags == 0 && e.Packed != e.Size) {
            error = QStringLiteral("%1: stored, it claims %2 bytes but takes %3; the engine reads "
                                   "the %2 bytes from where it starts")
                        .arg(what)
                        .arg(e.Size)
                        .arg(e.Packed);
            return false;
        }
        if (!checkShared(i, what, error) || !checkBudget(e.Size, allowance, what, error))
            return false;
        std::vector<uint8_t> packed;
        if (!readPacked(*reader, dataStart + e.Offset, e.Packed, dataEnd, packed, what, error))
            return false;
        if (e.Flags == 0) {
            bytes = std::move(packed);
            return true;
        }
        if (inflateExactly(packed.data(), packed.size(), 15, e.Size, bytes, what, error))
            return true;
        // What the engine makes of it: it unpacks no more than the entry claims.
        if (error.contains(QLatin1String("unpacks to more than")))
            error += QStringLiteral("; the engine reads its first %1 bytes").arg(e.Size);
        else
            error += QStringLiteral("; the engine's read of it fails");
        return false;
    }

private:
    std::unique_ptr<TByteReader> reader;
    std::unique_ptr<uint8_t[]> tree; // the directory's bytes read, which the names point into
    uint64_t treeHeld = 0;
    uint64_t dataStart = 0;
    uint64_t dataEnd = 0;
};

// ---- DAT1 -------------------------------------------------------------------

class Dat1Source final : public TGameSource
{
public:
    Dat1Source(std::unique_ptr<TByteReader> r, const QString &path)
        : TGameSource(TSourceKind::Dat1, path), reader(std::move(r))
    {
    }

    bool open(QString &error)
    {
        const uint64_t fileSize = reader->Size();
        budgetBase = fileSize;
        uint64_t at = 0;
        auto fail = [&](const QString &why) {
            error = QStringLiteral("%1: %2").arg(path, why);
            return false;
        };
        auto readInts = [&](uint32_t *v, int n) {
            uint8_t b[16];
            if (!reader->ReadAt(at, uint64_t(4 * n), b))
                return false;
            for (int k = 0; k < n; ++k)
                v[k] = readU32be(b + 4 * k);
            at += uint64_t(4 * n);
            return true;
        };
        auto readName = [&](std::string &name) {
            uint8_t length;
            if (!reader->ReadAt(at, 1, &length))
                return false;
            name.resize(length);
            if (!reader->ReadAt(at + 1, length, reinterpret_cast<uint8_t *>(name.data())))
                return false;
            at += 1 + uint64_t(length);
            return true;
        };
        uint32_t root[4];
        if (!readInts(root, 4))
            return fail(QStringLiteral("too short for a DAT1 archive (%1 bytes)").arg(fileSize));
        const uint64_t dirCount = root[0], rootValue = root[2];
        // Each directory takes at least its length byte here and 16 bytes of header below.
        if (dirCount > (fileSize - at) / 17)
            return fail(
                QStringLiteral("the root claims %1 directories, more than the file's %2 bytes hold")
                    .arg(dirCount)
                    .arg(fileSize));
        if (rootValue > fileSize)
            return fail(QStringLiteral("the root claims values of %1 bytes").arg(rootValue));
        std::vector<std::string> dirs(dirCount);
        for (uint64_t d = 0; d < dirCount; ++d) {
            if (!readName(dirs[d]))
                return fail(QStringLiteral("the root ends inside directory %1").arg(d));
            at += rootValue;
        }
        if (dirCount > 0 && dirs[0] != ".")
            bareNameFolder = dirs[0];
        for (uint64_t d = 0; d < dirCount; ++d) {
            uint32_t header[4];
            if (!readInts(header, 4))
                return fail(QStringLiteral("the directory %1 ends early")
                                .arg(QString::fromLatin1(dirs[d])));
            const uint64_t fileCount = header[0];
            if (header[2] != 16)
                return fail(QStringLiteral("the directory %1 has values of %2 bytes, not 16")
                                .arg(QString::fromLatin1(dirs[d]))
                                .arg(header[2]));
            if (at > fileSize || fileCount > (fileSize - at) / 17)
                return fail(
                    QStringLiteral(
                        "the directory %1 claims %2 files, more than the file's %3 bytes hold")
                        .arg(QString::fromLatin1(dirs[d]))
                        .arg(fileCount)
                        .arg(fileSize));
            entries.reserve(entries.size() + fileCount);
            const std::string prefix = dirs[d] == "." ? std::string() : dirs[d] + '\\';
            for (uint64_t f = 0; f < fileCount; ++f) {
                TArchiveEntry e;
                uint32_t value[4];
                std::string name;
                if (!readName(name) || !readInts(value, 4))
                    return fail(QStringLiteral("the directory %1 ends inside file %2")
                                    .arg(QString::fromLatin1(dirs[d]))
                                    .arg(f));
                e.Name = KeepName(prefix + name);
                e.Flags = value[0];
                e.Offset = value[1];
                e.Size = value[2];
                e.Packed = value[3];
                entries.push_back(std::move(e));
            }
        }
        listed = true;
        return true;
    }

    bool ReadEntry(std::size_t i, std::vector<uint8_t> &bytes, QString &error, QStringList &notes,
                   uint64_t allowance, uint64_t &) const override
    {
        const TArchiveEntry &e = entries.at(i);
        const QString what = Describe(i);
        const uint32_t method = e.Flags & 0xF0;
        const uint64_t end = reader->Size();
        if (method == 0x20) {
            if (!checkClaim(e.Size, e.Size, 1, what, error) || !checkShared(i, what, error) ||
                !checkBudget(e.Size, allowance, what, error))
                return false;
            return readPacked(*reader, e.Offset, e.Size, end, bytes, what, error);
        }
        if (method != 0x10 && method != 0x40 && e.Flags != 0) {
            error =
                QStringLiteral("%1: unknown packing (flags 0x%2)").arg(what).arg(e.Flags, 0, 16);
            return false;
        }
        if (!checkClaim(e.Size, e.Packed, LzssMaxRatio, what, error) ||
            !checkShared(i, what, error) || !checkBudget(e.Size, allowance, what, error))
            return false;
        std::vector<uint8_t> packed;
        if (!readPacked(*reader, e.Offset, e.Packed, end, packed, what, error))
            return false;
        bytes.clear();
        bytes.reserve(e.Size);
        std::size_t used = 0;
        bool unwritten = false;
        if (method == 0x40)
            used = unpackChunks(packed, e.Size, bytes, nullptr, &unwritten);
        else
            used = UnpackLzss(packed.data(), packed.size(), e.Size, bytes, &unwritten);
        if (unwritten)
            notes << QStringLiteral(
                         "%1: reads the last 18 bytes of the LZSS ring before it writes them: "
                         "they are zeros when it is the first entry the game unpacks, and what "
                         "the entry unpacked before it left otherwise")
                         .arg(what);
        if (bytes.size() != e.Size) {
            error = QStringLiteral("%1: unpacks to %2 bytes, not the %3 it claims")
                        .arg(what)
                        .arg(bytes.size())
                        .arg(e.Size);
            if (method == 0x40)
                error += QStringLiteral(" (its chunks fall short: Fallout 1 CE never ends "
                                        "reading it)");
            return false;
        }
        if (used < packed.size()) {
            error = QStringLiteral("%1: unpacks to more than the %2 bytes it claims")
                        .arg(what)
                        .arg(e.Size);
            return false;
        }
        return true;
    }

    QString Caution(std::size_t i) const override
    {
        const TArchiveEntry &e = entries.at(i);
        if ((e.Flags & 0xF0) != 0x40)
            return {};
        const QString what = Describe(i);
        QString error;
        std::vector<uint8_t> packed, bytes;
        if (!checkShared(i, what, error) ||
            !checkClaim(e.Size, e.Packed, LzssMaxRatio, what, error) ||
            !readPacked(*reader, e.Offset, e.Packed, reader->Size(), packed, what, error))
            return {};
        bytes.reserve(e.Size);
        std::vector<std::size_t> sizes;
        unpackChunks(packed, e.Size, bytes, &sizes);
        if (bytes.size() != e.Size)
            return {};
        for (std::size_t k = 0; k < sizes.size(); ++k)
            if (k + 1 < sizes.size() ? sizes[k] != GameChunk : sizes[k] > GameChunk)
                return QStringLiteral("%1: its chunk %2 of %3 unpacks to %4 bytes; the game reads "
                                      "this entry %5 bytes at a time, expecting each chunk but "
                                      "the last to give that many, and so reads it wrong")
                    .arg(what)
                    .arg(k + 1)
                    .arg(sizes.size())
                    .arg(sizes[k])
                    .arg(GameChunk);
        return {};
    }

private:
    // What the game unpacks of a chunked entry at a time.
    static constexpr std::size_t GameChunk = 0x4000;

    // Unpacks the chunks of an entry with flags 0x40 (a big-endian uint16 header
    // each: high bit set, a literal chunk of the low 15 bits' bytes; clear, an
    // LZSS chunk of that many packed bytes) until `size` bytes are out or the
    // packed bytes end. `sizes`, when given, gets what each chunk gave, and
    // `unwritten` whether one read the LZSS ring before writing it. Returns
    // the count of packed bytes used.
    static std::size_t unpackChunks(const std::vector<uint8_t> &packed, uint64_t size,
                                    std::vector<uint8_t> &bytes, std::vector<std::size_t> *sizes,
                                    bool *unwritten = nullptr)
    {
        std::size_t used = 0;
        while (bytes.size() < size && packed.size() - used >= 2) {
            const uint16_t h = readU16be(packed.data() + used);
            used += 2;
            const std::size_t chunk = std::min<std::size_t>(h & 0x7FFF, packed.size() - used);
            const std::size_t room = size - bytes.size();
            const std::size_t before = bytes.size();
            if (h & 0x8000) {
                const std::size_t n = std::min(chunk, room);
                bytes.insert(bytes.end(), packed.begin() + std::ptrdiff_t(used),
                             packed.begin() + std::ptrdiff_t(used + n));
            } else {
                UnpackLzss(packed.data() + used, chunk, room, bytes, unwritten);
            }
            if (sizes)
                sizes->push_back(bytes.size() - before);
            used += chunk;
        }
        return used;
    }

    std::unique_ptr<TByteReader> reader;
};

// ---- ZIP --------------------------------------------------------------------

class ZipSource final : public TGameSource
{
public:
    ZipSource(std::unique_ptr<TByteReader> r, const QString &path)
        : TGameSource(TSourceKind::Zip, path), reader(std::move(r))
    {
    }
    ~ZipSource() override
    {
        if (archive)
            zip_discard(archive);
    }

    bool open(QString &error)
    {
        zip_error_t ze;
        zip_error_init(&ze);
        zip_source_t *source = nullptr;
        if (auto *memory = dynamic_cast<MemoryReader *>(reader.get())) {
            source = zip_source_buffer_create(memory->data().data(), memory->data().size(), 0, &ze);
        } else {
            source = zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, &ze);
        }
        if (source)
            archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
        if (!archive) {
            error = QStringLiteral("%1: not a readable ZIP archive (%2)")
                        .arg(path, QString::fromLocal8Bit(zip_error_strerror(&ze)));
            if (source)
                zip_source_free(source);
            zip_error_fini(&ze);
            return false;
        }
        zip_error_fini(&ze);
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        entries.reserve(std::size_t(std::max<zip_int64_t>(count, 0)));
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 ||
                !(st.valid & ZIP_STAT_NAME)) {
                error =
                    QStringLiteral("%1: cannot read entry %2 of its directory").arg(path).arg(i);
                return false;
            }
            const std::string_view name(st.name);
            if (!name.empty() && name.back() == '/')
                continue; // a folder
            TArchiveEntry e;
            e.Name = KeepName(std::string(name));
            e.Size = st.size;
            e.Packed = st.comp_size;
            e.Offset = uint64_t(i);
            e.Flags =
                uint32_t(st.comp_method) | (st.encryption_method != ZIP_EM_NONE ? 0x10000u : 0u);
            entries.push_back(e);
        }
        listed = true;
        return true;
    }

    bool ReadEntry(std::size_t i, std::vector<uint8_t> &bytes, QString &error, QStringList &,
                   uint64_t allowance, uint64_t &) const override
    {
        const TArchiveEntry &e = entries.at(i);
        const QString what = Describe(i);
        const uint32_t method = e.Flags & 0xFFFF;
        if (e.Flags & 0x10000) {
            error = QStringLiteral("%1: encrypted entries are not read").arg(what);
            return false;
        }
        if (method != ZIP_CM_STORE && method != ZIP_CM_DEFLATE) {
            error = QStringLiteral("%1: packing method %2 is not read (only stored and deflate)")
                        .arg(what)
                        .arg(method);
            return false;
        }
        if (!checkClaim(e.Size, e.Packed, method == ZIP_CM_STORE ? 1 : ZlibMaxRatio, what, error) ||
            !checkBudget(e.Size, allowance, what, error))
            return false;
        zip_file_t *file = zip_fopen_index(archive, e.Offset, 0);
        if (!file) {
            error = QStringLiteral("%1: cannot open (%2)")
                        .arg(what, QString::fromLocal8Bit(zip_strerror(archive)));
            return false;
        }
        bytes.resize(e.Size + 1);
        uint64_t got = 0;
        bool failed = false;
        while (got < bytes.size()) {
            const zip_int64_t n = zip_fread(file, bytes.data() + got, bytes.size() - got);
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0)
                break;
            got += uint64_t(n);
        }
        if (failed)
            error = QStringLiteral("%1: cannot unpack (%2)")
                        .arg(what, QString::fromLocal8Bit(zip_file_strerror(file)));
        zip_fclose(file);
        if (failed)
            return false;
        if (got != e.Size) {
            error = got > e.Size ? QStringLiteral("%1: unpacks to more than the %2 bytes it claims")
                                       .arg(what)
                                       .arg(e.Size)
                                 : QStringLiteral("%1: unpacks to %2 bytes, not the %3 it claims")
                                       .arg(what)
                                       .arg(got)
                                       .arg(e.Size);
            return false;
        }
        bytes.resize(e.Size);
        return true;
    }

private:
    std::unique_ptr<TByteReader> reader;
    zip_t *archive = nullptr;
};

// ---- Folders ----------------------------------------------------------------

class FolderSource final : public TGameSource
{
public:
    FolderSource(const QString &path, const QString &root)
        : TGameSource(TSourceKind::Folder, path), root(root.isEmpty() ? path : root)
    {
    }

    void List() const override
    {
        const QString base = QFileInfo(path).absoluteFilePath();
        const QDir root(base);
        QDirIterator it(base, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext() && entries.size() < MaxFolderEntries) {
            const QString file = it.next();
            TArchiveEntry e;
            e.Name = KeepName(root.relativeFilePath(file).toStdString());
            e.Size = uint64_t(it.fileInfo().size());
            entries.push_back(std::move(e));
        }
        std::sort(entries.begin(), entries.end(),
                  [](const TArchiveEntry &a, const TArchiveEntry &b) { return a.Name < b.Name; });
    }

    bool ReadEntry(std::size_t i, std::vector<uint8_t> &bytes, QString &error, QStringList &,
                   uint64_t allowance, uint64_t &input) const override
    {
        const QString what = Describe(i);
        // A link that leads out of the install is not followed.
        if (!IsInsideFolder(what, root)) {
            error = QStringLiteral("%1: a link leading outside %2 (to %3), not followed")
                        .arg(what, root, ResolvedPath(what));
            return false;
        }
        QFile file(what);
        // Reads go where they are asked to, without Qt's buffer in between.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            error = QStringLiteral("%1: cannot open: %2").arg(what, file.errorString());
            return false;
        }
        const uint64_t size = uint64_t(file.size());
        if (size > MaxEntrySize) {
            error = QStringLiteral("%1: %2 bytes, more than the %3 MiB a file may have here")
                        .arg(what)
                        .arg(size)
                        .arg(mib(MaxEntrySize));
            return false;
        }
        std::vector<uint8_t> raw(size);
        if (file.read(reinterpret_cast<char *>(raw.data()), qint64(size)) != qint64(size)) {
            error = QStringLiteral("%1: cannot read: %2").arg(what, file.errorString());
            return false;
        }
        input = size;
        if (raw.size() >= 2 && raw[0] == 0x1F && raw[1] == 0x8B) {
            // No more than a deflate stream can make of these bytes, nor than
            // the folder's budget (this file's bytes counted in) leaves.
            const uint64_t limit = std::min(
                {MaxEntrySize, size * ZlibMaxRatio + 64, allowance + UnpackBudgetRatio * size});
            QString reason;
            if (!UnpackGzip(raw.data(), raw.size(), std::size_t(limit), bytes, reason)) {
                error = QStringLiteral("%1: %2").arg(what, reason);
                return false;
            }
            return true;
        }
        bytes = std::move(raw);
        return true;
    }

private:
    QString root;
};

} // namespace

QString SourceKindName(TSourceKind kind)
{
    switch (kind) {
    case TSourceKind::Folder:
        return QStringLiteral("folder");
    case TSourceKind::Dat2:
        return QStringLiteral("dat2");
    case TSourceKind::Dat1:
        return QStringLiteral("dat1");
    case TSourceKind::Zip:
        return QStringLiteral("zip");
    }
    return {};
}

std::string NormalizedName(std::string_view name)
{
    std::string n(name.size(), '\0');
    std::transform(name.begin(), name.end(), n.begin(),
                   [](char c) { return c == '/' ? '\\' : lowerAscii(c); });
    return n;
}

std::string CaseFoldedName(std::string_view name)
{
    std::string n(name.size(), '\0');
    std::transform(name.begin(), name.end(), n.begin(), lowerAscii);
    return n;
}

TGameSource::TGameSource(TSourceKind k, QString p) : kind(k), path(std::move(p)) {}
TGameSource::~TGameSource() = default;

const std::vector<TArchiveEntry> &TGameSource::Entries() const
{
    if (!listed) {
        listed = true;
        List();
    }
    return entries;
}

int TGameSource::firstAlike(std::string_view name) const
{
    const auto &all = Entries();
    const bool literal = kind == TSourceKind::Dat2;
    if (index.empty() && !all.empty()) {
        index.reserve(all.size());
        // The first of several names that compare alike is the one found.
        for (std::size_t i = all.size(); i-- > 0;) {
            auto [it, added] = index.try_emplace(
                literal ? CaseFoldedName(all[i].Name) : NormalizedName(all[i].Name), int(i));
            if (!added) {
                it->second = int(i);
                duplicates = true;
            }
        }
    }
    std::string key = literal ? CaseFoldedName(name) : NormalizedName(name);
    if (!bareNameFolder.empty() && key.find('\\') == std::string::npos)
        key = NormalizedName(bareNameFolder) + '\\' + key;
    const auto it = index.find(key);
    return it == index.end() ? -1 : it->second;
}

QString TGameSource::Caution(std::size_t) const
{
    return {};
}

int TGameSource::Find(std::string_view name) const
{
    if (kind != TSourceKind::Dat2)
        return firstAlike(name);
    // The engine's binary search over the directory as stored.
    const auto &all = Entries();
    std::size_t low = 0, high = all.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        const int c = compareDat2(name, all[middle].Name);
        if (c < 0)
            high = middle;
        else if (c > 0)
            low = middle + 1;
        else
            return int(middle);
    }
    return -1;
}

int TGameSource::FindMissed(std::string_view name) const
{
    if (kind != TSourceKind::Dat2)
        return -1;
    const int first = firstAlike(name), found = Find(name);
    if (first != found)
        return first;
    if (first < 0 || !duplicates)
        return -1;
    const auto &all = Entries();
    for (std::size_t i = std::size_t(first) + 1; i < all.size(); ++i)
        if (compareDat2(name, all[i].Name) == 0)
            return int(i);
    return -1;
}

QStringList TGameSource::DirectoryWarnings() const
{
    QStringList warnings;
    if (kind != TSourceKind::Dat2)
        return warnings;
    const auto &all = Entries();
    for (std::size_t i = 1; i < all.size(); ++i)
        if (compareDat2(all[i - 1].Name, all[i].Name) > 0) {
            warnings << QStringLiteral("%1: its directory is not sorted by name (%2 comes before "
                                       "%3): the engine's binary search misses names in it")
                            .arg(path, EntryName(i - 1), EntryName(i));
            break;
        }
    firstAlike({});
    if (!duplicates)
        return warnings;
    // Each name held more than once, with the entry the engine reads.
    std::unordered_map<std::string, std::pair<std::size_t, int>> seen; // first, count
    int named = 0, more = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto [it, added] = seen.try_emplace(CaseFoldedName(all[i].Name), i, 1);
        if (added || ++it->second.second != 2)
            continue;
        if (named == 5) {
            ++more;
            continue;
        }
        ++named;
        const int found = Find(all[i].Name);
        warnings << QStringLiteral("%1: its directory holds %2 more than once: the engine reads %3")
                        .arg(path, EntryName(it->second.first),
                             found >= 0 ? QStringLiteral("entry %1 (%2)")
                                              .arg(found)
                                              .arg(EntryName(std::size_t(found)))
                                        : QStringLiteral("none of them"));
    }
    if (more > 0)
        warnings << QStringLiteral("%1: its directory holds %2 more names more than once")
                        .arg(path)
                        .arg(more);
    return warnings;
}

bool TGameSource::checkShared(std::size_t i, const QString &what, QString &error) const
{
    if (sharing.size() != entries.size()) {
        // A stored DAT1 entry takes the bytes it claims (its packed size is 0).
        std::vector<uint64_t> span(entries.size());
        for (std::size_t k = 0; k < entries.size(); ++k)
            span[k] = kind == TSourceKind::Dat1 && (entries[k].Flags & 0xF0) == 0x20
                          ? entries[k].Size
                          : entries[k].Packed;
        sharing = overlappingEntries(entries, span);
    }
    const int other = sharing[i];
    if (other < 0)
        return true;
    error = QStringLiteral("%1: its packed bytes overlap those of %2; not unpacked (entries that "
                           "share their bytes unpack the same data again and again)")
                .arg(what, EntryName(std::size_t(other)));
    return false;
}

bool TGameSource::Read(std::size_t i, std::vector<uint8_t> &bytes, QString &error,
                       QStringList *notes) const
{
    const uint64_t budget = MaxEntrySize + UnpackBudgetRatio * (budgetBase + taken);
    const uint64_t allowance = unpacked < budget ? budget - unpacked : 0;
    QStringList found;
    uint64_t input = 0;
    bool ok = false;
    try {
        ok = ReadEntry(i, bytes, error, found, allowance, input);
    } catch (const std::bad_alloc &) {
        std::vector<uint8_t>().swap(bytes);
        error = kind == TSourceKind::Folder
                    ? QStringLiteral("%1: not enough memory to read it; skipped").arg(Describe(i))
                    : QStringLiteral("%1: not enough memory to read it (it claims %2 bytes); "
                                     "skipped")
                          .arg(Describe(i))
                          .arg(entries.at(i).Size);
    }
    taken += input;
    if (ok && kind != TSourceKind::Folder)
        unpacked += bytes.size();
    else if (ok && bytes.size() > input)
        unpacked += bytes.size();
    if (notes)
        *notes << found;
    return ok;
}

QString TGameSource::EntryName(std::size_t i) const
{
    const std::string_view n = entries.at(i).Name;
    return kind == TSourceKind::Dat2 || kind == TSourceKind::Dat1
               ? QString::fromLatin1(n.data(), qsizetype(n.size()))
               : QString::fromUtf8(n.data(), qsizetype(n.size()));
}

std::string_view TGameSource::KeepName(std::string name) const
{
    names.push_back(std::move(name));
    return names.back();
}

QString TGameSource::Describe(std::size_t i) const
{
    if (kind == TSourceKind::Folder)
        return QDir(path).filePath(EntryName(i));
    return path + QLatin1Char(':') + EntryName(i);
}

TByteReader::~TByteReader() = default;

std::unique_ptr<TByteReader> FileByteReader(const QString &path, QString &error)
{
    auto reader = std::make_unique<FileReader>(path);
    if (!reader->open(error))
        return nullptr;
    return reader;
}

std::unique_ptr<TByteReader> MemoryByteReader(std::vector<uint8_t> bytes)
{
    return std::make_unique<MemoryReader>(std::move(bytes));
}

bool DetectArchive(const TByteReader &bytes, TSourceKind &kind)
{
    const uint64_t size = bytes.Size();
    uint8_t head[16];
    if (size >= 4 && bytes.ReadAt(0, 4, head) && head[0] == 'P' && head[1] == 'K' &&
        ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6))) {
        kind = TSourceKind::Zip;
        return true;
    }
    uint8_t trailer[8];
    if (size >= 12 && bytes.ReadAt(size - 8, 8, trailer)) {
        const uint64_t treeSize = readU32le(trailer), dataSize = readU32le(trailer + 4);
        if (dataSize <= size && treeSize >= 4 && treeSize + 8 <= dataSize) {
            kind = TSourceKind::Dat2;
            return true;
        }
    }
    if (size >= 16 && bytes.ReadAt(0, 16, head)) {
        const uint32_t count = readU32be(head), capacity = readU32be(head + 4);
        if (count <= capacity && count <= (size - 16) / 17 && readU32be(head + 8) <= size) {
            kind = TSourceKind::Dat1;
            return true;
        }
    }
    return false;
}

namespace {

std::unique_ptr<TGameSource> openArchive(std::unique_ptr<TByteReader> reader, TSourceKind kind,
                                         const QString &path, QString &error)
{
    switch (kind) {
    case TSourceKind::Dat2: {
        auto s = std::make_unique<Dat2Source>(std::move(reader), path);
        return s->open(error) ? std::move(s) : nullptr;
    }
    case TSourceKind::Dat1: {
        auto s = std::make_unique<Dat1Source>(std::move(reader), path);
        return s->open(error) ? std::move(s) : nullptr;
    }
    case TSourceKind::Zip: {
        auto s = std::make_unique<ZipSource>(std::move(reader), path);
        return s->open(error) ? std::move(s) : nullptr;
    }
    case TSourceKind::Folder:
        break;
    }
    error = QStringLiteral("%1: not an archive").arg(path);
    return nullptr;
}

} // namespace

std::unique_ptr<TGameSource> OpenArchive(std::unique_ptr<TByteReader> reader, TSourceKind kind,
                                         const QString &path, QString &error, bool *outOfMemory)
{
    if (outOfMemory)
        *outOfMemory = false;
    try {
        return openArchive(std::move(reader), kind, path, error);
    } catch (const std::bad_alloc &) {
        if (outOfMemory)
            *outOfMemory = true;
        error = QStringLiteral("%1: not enough memory to read its directory").arg(path);
        return nullptr;
    }
}

std::unique_ptr<TGameSource> OpenFolder(const QString &path, const QString &root)
{
    return std::make_unique<FolderSource>(path, root);
}

std::unique_ptr<TGameSource> OpenGameSource(const QString &path, QString &error,
                                            const QString &root, bool *outOfMemory)
{
    if (outOfMemory)
        *outOfMemory = false;
    const QFileInfo info(path);
    if (info.isDir())
        return OpenFolder(path, root);
    if (!info.isFile()) {
        error = QStringLiteral("%1: neither a file nor a folder").arg(path);
        return nullptr;
    }
    auto reader = FileByteReader(path, error);
    if (!reader)
        return nullptr;
    TSourceKind kind;
    if (!DetectArchive(*reader, kind)) {
        error = QStringLiteral("%1: not a DAT1, DAT2 or ZIP archive").arg(path);
        return nullptr;
    }
    return OpenArchive(std::move(reader), kind, path, error, outOfMemory);
}

std::size_t UnpackLzss(const uint8_t *in, std::size_t size, std::size_t limit,
                       std::vector<uint8_t> &out, bool *readUnwritten)
{
    constexpr std::size_t ringSize = 4096;
    constexpr std::size_t start = ringSize - 18;
    uint8_t ring[ringSize];
    std::memset(ring, ' ', start);
    std::memset(ring + start, 0, ringSize - start);
    std::size_t write = start;
    std::size_t at = 0;
    std::size_t produced = 0;
    while (at < size && produced < limit) {
        const uint8_t flags = in[at++];
        for (int bit = 0; bit < 8 && at < size && produced < limit; ++bit) {
            if (flags & (1 << bit)) {
                const uint8_t c = in[at++];
                out.push_back(c);
                ++produced;
                ring[write] = c;
                write = (write + 1) % ringSize;
            } else {
                if (size - at < 2) {
                    at = size;
                    break;
                }
                const uint8_t b0 = in[at], b1 = in[at + 1];
                at += 2;
                std::size_t from = std::size_t(b0) | (std::size_t(b1 & 0xF0) << 4);
                const int length = (b1 & 0x0F) + 3;
                for (int k = 0; k < length && produced < limit; ++k) {
                    // The ring's last bytes are written in order from the start.
                    if (from >= start && from - start >= produced && readUnwritten)
                        *readUnwritten = true;
                    const uint8_t c = ring[from];
                    from = (from + 1) % ringSize;
                    out.push_back(c);
                    ++produced;
                    ring[write] = c;
                    write = (write + 1) % ringSize;
                }
            }
        }
    }
    return at;
}

bool UnpackGzip(const uint8_t *in, std::size_t size, std::size_t limit, std::vector<uint8_t> &out,
                QString &reason)
{
    z_stream s{};
    if (inflateInit2(&s, 15 + 16) != Z_OK) {
        reason = QStringLiteral("cannot start zlib");
        return false;
    }
    out.clear();
    s.next_in = const_cast<Bytef *>(in);
    s.avail_in = uInt(size);
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (out.size() > limit) {
            inflateEnd(&s);
            reason = QStringLiteral("unpacks to more than %1").arg(sizeText(limit));
            return false;
        }
        const std::size_t step =
            std::min<std::size_t>(std::max<std::size_t>(out.size(), 65536), limit + 1 - out.size());
        const std::size_t before = out.size();
        out.resize(before + step);
        s.next_out = out.data() + before;
        s.avail_out = uInt(step);
        rc = inflate(&s, Z_NO_FLUSH);
        out.resize(before + step - s.avail_out);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&s);
            reason = rc == Z_BUF_ERROR ? QStringLiteral("the gzip data end early")
                                       : QStringLiteral("the gzip data are damaged");
            return false;
        }
    }
    inflateEnd(&s);
    if (out.size() > limit) {
        reason = QStringLiteral("unpacks to more than %1").arg(sizeText(limit));
        return false;
    }
    return true;
}

std::vector<uint8_t> WriteDat2(std::vector<TDatFile> files)
{
    std::stable_sort(files.begin(), files.end(), [](const TDatFile &a, const TDatFile &b) {
        return CaseFoldedName(a.Name) < CaseFoldedName(b.Name);
    });
    std::vector<uint8_t> out;
    std::vector<uint8_t> tree;
    writeU32le(tree, uint32_t(files.size()));
    for (const TDatFile &f : files) {
        uLongf packedSize = compressBound(uLong(f.Bytes.size()));
        std::vector<uint8_t> packed(packedSize);
        compress2(packed.data(), &packedSize, f.Bytes.data(), uLong(f.Bytes.size()),
                  Z_BEST_COMPRESSION);
        writeU32le(tree, uint32_t(f.Name.size()));
        tree.insert(tree.end(), f.Name.begin(), f.Name.end());
        tree.push_back(1);
        writeU32le(tree, uint32_t(f.Bytes.size()));
        writeU32le(tree, uint32_t(packedSize));
        writeU32le(tree, uint32_t(out.size()));
        out.insert(out.end(), packed.begin(), packed.begin() + std::ptrdiff_t(packedSize));
    }
    out.insert(out.end(), tree.begin(), tree.end());
    writeU32le(out, uint32_t(tree.size()));
    writeU32le(out, uint32_t(out.size() + 4));
    return out;
}
