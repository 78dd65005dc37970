#pragma once

// The places the game reads its files from: DAT2 archives (Fallout 2, zlib),
// DAT1 archives (Fallout 1, LZSS), ZIP archives, and folders (a patch folder,
// a folder standing in for an archive, the game's own folder). Each is a
// source behind one interface: list its entries, find a name as the engine
// compares names, read one entry whole.
//
// Every reader is bounded: a directory that claims more entries or bytes than
// the file holds is refused before anything is allocated for it; an entry is
// unpacked to at most the size it claims and at most MaxEntrySize, and one
// that unpacks to another size is refused with its name; nothing is read
// outside the file. Nothing here ever writes into an archive.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QString>

enum class TSourceKind { Folder, Dat2, Dat1, Zip };

// "folder", "dat2", "dat1", "zip".
QString SourceKindName(TSourceKind kind);

// The most bytes one entry may unpack to.
constexpr uint64_t MaxEntrySize = uint64_t(256) << 20;

struct TArchiveEntry
{
    // As stored: in an archive its bytes (`\` separators); in a folder the
    // path below the folder, UTF-8, with `/`. It points into storage the
    // source owns, valid while the source lives.
    std::string_view Name;
    uint64_t Size = 0;   // what it claims to unpack to (a folder: the file's size)
    uint64_t Packed = 0; // bytes it takes in the archive
    uint64_t Offset = 0; // where they start (archive-specific origin)
    uint32_t Flags = 0;  // archive-specific: DAT2 compressed flag, DAT1 flags
};

// A name as every source but DAT2 compares it: ASCII letters in lower case,
// `/` as `\`.
std::string NormalizedName(std::string_view name);
// A name as DAT2 compares it: ASCII letters in lower case, separators as written.
std::string CaseFoldedName(std::string_view name);

class TGameSource
{
public:
    virtual ~TGameSource();

    TSourceKind Kind() const { return kind; }
    // The archive file or the folder, as it was opened.
    const QString &Path() const { return path; }
    // Every entry, in the order the source holds them.
    const std::vector<TArchiveEntry> &Entries() const;
    // The index of the entry the engine finds for `name`, or -1. Names are
    // compared without regard to ASCII letter case; a DAT2 compares the
    // separators as written, every other source takes `/` and `\` alike.
    int Find(std::string_view name) const;
    // Reads an entry whole (a folder's gzip-compressed file unpacked). On
    // failure returns false and `error` says why, naming the archive and entry.
    virtual bool Read(std::size_t index, std::vector<uint8_t> &bytes, QString &error) const = 0;
    // "ARCHIVE:NAME" for an archive's entry, the file's path for a folder's.
    QString Describe(std::size_t index) const;

protected:
    TGameSource(TSourceKind kind, QString path);
    // Fills `entries` on first use (folders list lazily).
    virtual void List() const {}
    QString EntryName(std::size_t index) const;
    // Keeps a name that is not in the source's own bytes and returns a view of it.
    std::string_view KeepName(std::string name) const;

    TSourceKind kind;
    QString path;
    mutable std::vector<TArchiveEntry> entries;
    mutable std::unordered_map<std::string, int> index;
    mutable bool listed = false;
    mutable std::deque<std::string> names;
};

// Random access to an archive's bytes: a file, or bytes in memory.
class TByteReader
{
public:
    virtual ~TByteReader();
    virtual uint64_t Size() const = 0;
    // Reads exactly `size` bytes at `offset`; false when they are not all there.
    virtual bool ReadAt(uint64_t offset, uint64_t size, uint8_t *out) const = 0;
};
std::unique_ptr<TByteReader> FileByteReader(const QString &path, QString &error);
std::unique_ptr<TByteReader> MemoryByteReader(std::vector<uint8_t> bytes);

// The kind of archive the bytes hold, told from their content: a ZIP by its
// signature, a DAT2 by a trailer that fits the file, a DAT1 by a root header
// that fits it. Returns false when the bytes are none of these.
bool DetectArchive(const TByteReader &bytes, TSourceKind &kind);

// Opens the archive `reader` holds as `kind` (a DAT2, DAT1 or ZIP; `path`
// names it in messages). Null with the reason in `error` when its directory is
// not sound.
std::unique_ptr<TGameSource> OpenArchive(std::unique_ptr<TByteReader> reader, TSourceKind kind,
                                         const QString &path, QString &error);
// A folder read as a source (names below it matched without regard to case;
// gzip-compressed files read unpacked), listed on first use, at most two
// million files deep. A file whose links lead outside `root` (the folder
// itself when empty) is listed but not read: its reading names where it leads.
std::unique_ptr<TGameSource> OpenFolder(const QString &path, const QString &root = {});
// A file or a folder: a folder is read as one (within `root`, as OpenFolder),
// a file as the archive its content shows. Null with the reason in `error` otherwise.
std::unique_ptr<TGameSource> OpenGameSource(const QString &path, QString &error,
                                            const QString &root = {});

// Unpacks one LZSS stream of the game's kind (a 4096-byte ring of spaces,
// writing from 4078) from `in`, appending to `out` until the input ends or
// `limit` bytes have been appended. Returns the count of input bytes used.
std::size_t UnpackLzss(const uint8_t *in, std::size_t size, std::size_t limit,
                       std::vector<uint8_t> &out);

// Unpacks a gzip stream whole, to at most `limit` bytes; false with a reason otherwise.
bool UnpackGzip(const uint8_t *in, std::size_t size, std::size_t limit, std::vector<uint8_t> &out,
                QString &reason);

// A new DAT2 archive holding `files` (name as stored with `\`, bytes), each
// entry zlib-compressed, the directory sorted by name without regard to case
// as the engine's binary search needs.
struct TDatFile
{
    std::string Name;
    std::vector<uint8_t> Bytes;
};
std::vector<uint8_t> WriteDat2(std::vector<TDatFile> files);
