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
// outside the file. A source unpacks in all at most its budget (MaxEntrySize
// and 64 bytes for every byte of the archive, or of the folder's files read),
// and refuses an entry whose packed bytes overlap another entry's: such
// entries are how a small archive makes the same bomb unpack again and again.
// Lack of memory while a directory or an entry is read is reported as that
// archive or entry not read, never thrown. Nothing here ever writes into an
// archive.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QString>
#include <QStringList>

enum class TSourceKind { Folder, Dat2, Dat1, Zip };

// "folder", "dat2", "dat1", "zip".
QString SourceKindName(TSourceKind kind);

// The most bytes one entry may unpack to.
constexpr uint64_t MaxEntrySize = uint64_t(256) << 20;
// The most entries an archive's directory is read with, and the most bytes of
// it that are held (a real master.dat's directory has some 20,000 entries in
// about a megabyte).
constexpr uint64_t MaxArchiveEntries = uint64_t(1) << 20;
constexpr uint64_t MaxDirectoryBytes = uint64_t(64) << 20;
// For every byte of a source (an archive's size, the bytes of a folder's files
// read), the bytes it may unpack in all, above one entry of MaxEntrySize.
constexpr uint64_t UnpackBudgetRatio = 64;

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
    // separators as written, every other source takes `/` and `\` alike. In
    // a DAT1 a name without a folder is looked up in BareNameFolder(). In a
    // DAT2 the answer is the engine's: a bisection of the directory in its
    // stored order, so that an unsorted directory hides names and of two names
    // that compare alike the bisection's pick is found.
    int Find(std::string_view name) const;
    // A DAT1's first folder when it is not the root: the engine looks a name
    // without a folder up there, so the root's own files are out of its reach.
    // Empty otherwise.
    const std::string &BareNameFolder() const { return bareNameFolder; }
    // The index of an entry whose name compares alike with `name` that Find
    // does not reach (a DAT2 whose directory is not sorted, or holds the
    // name twice), or -1.
    int FindMissed(std::string_view name) const;
    // What the engine does otherwise than the order of the directory
    // suggests: a DAT2 directory that is not sorted, or holds a name twice.
    QStringList DirectoryWarnings() const;
    // Reads an entry whole (a folder's gzip-compressed file unpacked). On
    // failure returns false and `error` says why, naming the archive and entry,
    // and for an entry the engine still reads, what it reads of it. `notes`,
    // when given, gets what the engine does otherwise with an entry that was
    // read (the LZSS ring's unwritten bytes it reads).
    bool Read(std::size_t index, std::vector<uint8_t> &bytes, QString &error,
              QStringList *notes = nullptr) const;
    // "ARCHIVE:NAME" for an archive's entry, the file's path for a folder's.
    QString Describe(std::size_t index) const;
    // What the game does wrong with an entry that reads soundly here (a DAT1
    // entry whose chunks the game splits otherwise), naming it; empty when
    // nothing, and when the entry does not read (Read says why).
    virtual QString Caution(std::size_t index) const;

protected:
    TGameSource(TSourceKind kind, QString path);
    // Fills `entries` on first use (folders list lazily).
    virtual void List() const {}
    // Reads one entry for Read, unpacking at most `allowance` bytes; `input`
    // gets the bytes of the source it took (a folder's file, for the budget).
    virtual bool ReadEntry(std::size_t index, std::vector<uint8_t> &bytes, QString &error,
                           QStringList &notes, uint64_t allowance, uint64_t &input) const = 0;
    // The bytes of the source the budget counts from the start (an archive's size).
    uint64_t budgetBase = 0;
    QString EntryName(std::size_t index) const;
    // The first entry whose name compares alike with `name` (DAT2: without
    // regard to case; others: and `/` as `\`), or -1.
    int firstAlike(std::string_view name) const;
    // False, with the reason, when the entry's packed bytes overlap another's.
    bool checkShared(std::size_t index, const QString &what, QString &error) const;
    // Keeps a name that is not in the source's own bytes and returns a view of it.
    std::string_view KeepName(std::string name) const;

    TSourceKind kind;
    QString path;
    mutable std::vector<TArchiveEntry> entries;
    mutable std::unordered_map<std::string, int> index;
    mutable bool listed = false;
    mutable bool duplicates = false;  // two names compare alike
    mutable std::vector<int> sharing; // per entry, one whose packed bytes overlap, or -1
    mutable std::deque<std::string> names;
    std::string bareNameFolder;
    mutable uint64_t unpacked = 0; // the bytes unpacked so far
    mutable uint64_t taken = 0;    // the bytes of a folder's files read so far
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
// not sound; `outOfMemory`, when given, is set when the reason is a lack of
// memory (the archive may be skipped rather than the whole install refused).
std::unique_ptr<TGameSource> OpenArchive(std::unique_ptr<TByteReader> reader, TSourceKind kind,
                                         const QString &path, QString &error,
                                         bool *outOfMemory = nullptr);
// A folder read as a source (names below it matched without regard to case;
// gzip-compressed files read unpacked), listed on first use, at most two
// million files deep. A file whose links lead outside `root` (the folder
// itself when empty) is listed but not read: its reading names where it leads.
std::unique_ptr<TGameSource> OpenFolder(const QString &path, const QString &root = {});
// A file or a folder: a folder is read as one (within `root`, as OpenFolder),
// a file as the archive its content shows. Null with the reason in `error` otherwise;
// `outOfMemory` as OpenArchive's.
std::unique_ptr<TGameSource> OpenGameSource(const QString &path, QString &error,
                                            const QString &root = {}, bool *outOfMemory = nullptr);

// Unpacks one LZSS stream of the game's kind (a 4096-byte ring whose first
// 4078 bytes are spaces and whose last 18 are zeros, as the engine's first
// unpacking has them; writing from 4078) from `in`, appending to `out` until
// the input ends or `limit` bytes have been appended. Returns the count of
// input bytes used. `readUnwritten`, when given, is set when a reference read
// one of the last 18 bytes before the stream wrote it: the engine's later
// unpackings have there what the entry before left.
std::size_t UnpackLzss(const uint8_t *in, std::size_t size, std::size_t limit,
                       std::vector<uint8_t> &out, bool *readUnwritten = nullptr);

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
