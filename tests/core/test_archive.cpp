// The readers of the game's archives and folders: every entry back byte for
// byte, the game's LZSS, and archives made to hurt the readers.
#include "ArchiveFixtures.h"
#include "font/game/GameArchive.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QTemporaryDir>

namespace {

// One archive kind with one way of packing its entries; Label becomes the last part of the test's
// name, so it must be unique and made of letters and digits.
struct TKindCase
{
    const char *Label;
    TSourceKind Kind;
    // The number means something different in each kind: 0 is stored in Dat2 and Zip, but LZSS in
    // Dat1.
    int Method;
};

void PrintTo(const TKindCase &c, std::ostream *os)
{
    *os << c.Label;
}

// Packs the entries with the fixture for the kind. A folder has no single run of bytes, so it
// gives an empty result.
TBytes archiveOf(TSourceKind kind, const std::vector<TTestEntry> &entries)
{
    switch (kind) {
    case TSourceKind::Dat2:
        return Dat2Bytes(entries);
    case TSourceKind::Dat1:
        return Dat1Bytes(entries);
    case TSourceKind::Zip:
        return ZipBytes(entries);
    case TSourceKind::Folder:
        break;
    }
    return {};
}

// Opens the bytes from memory under the name test.dat, which the refusal tests expect at the front
// of the error text.
std::unique_ptr<TGameSource> openBytes(const TBytes &bytes, TSourceKind kind, QString &error)
{
    return OpenArchive(MemoryByteReader(bytes), kind, QStringLiteral("test.dat"), error);
}

class ArchiveRoundTrip : public ::testing::TestWithParam<TKindCase>
{
};

// Packs the entries with the fixtures, then reads them back through the reader under test. Entries
// are looked up by name and not by index, so the reader may list them in another order than they
// were given.
TEST_P(ArchiveRoundTrip, EveryEntryComesBackByteForByte)
{
    const TKindCase &c = GetParam();
    const bool dat1 = c.Kind == TSourceKind::Dat1;
    // The sizes matter: two longer texts that repeat, a single byte, and an empty entry, which
    // must read as success with no bytes.
    std::vector<TTestEntry> entries = {
        {dat1 ? "FONT1.AAF" : "font1.aaf", RepetitiveBytes(9000, 1), c.Method},
        {dat1 ? "TEXT\\ENGLISH\\GAME\\MISC.MSG" : "text\\english\\game\\misc.msg",
         RepetitiveBytes(3000, 2), c.Method},
        {dat1 ? "ART\\ONE.FRM" : "art\\one.frm", Bytes("x"), c.Method},
        {dat1 ? "ART\\EMPTY.FRM" : "art\\empty.frm", {}, c.Method},
        // Spaces at the start: references into the ring's first contents.
        {dat1 ? "SPACES.TXT" : "spaces.txt", Bytes(std::string(100, ' ') + "end"), c.Method},
    };
    const TBytes archive = archiveOf(c.Kind, entries);
    QString error;
    auto source = openBytes(archive, c.Kind, error);
    ASSERT_TRUE(source) << error.toStdString();
    EXPECT_EQ(source->Kind(), c.Kind);
    ASSERT_EQ(source->Entries().size(), entries.size());
    for (const TTestEntry &e : entries) {
        const int found = source->Find(e.Name);
        ASSERT_GE(found, 0) << e.Name;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(source->Read(std::size_t(found), bytes, error)) << error.toStdString();
        EXPECT_EQ(bytes, e.Bytes) << e.Name;
    }

    // The same through a file, its kind told from its content.
    QTemporaryDir dir;
    // The file's extension says nothing about the kind, so OpenGameSource has only the bytes to go
    // by.
    const QString path = dir.filePath(QStringLiteral("some.archive"));
    PutFile(path, archive);
    auto fromFile = OpenGameSource(path, error);
    ASSERT_TRUE(fromFile) << error.toStdString();
    EXPECT_EQ(fromFile->Kind(), c.Kind);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(fromFile->Read(std::size_t(fromFile->Find(entries[0].Name)), bytes, error));
    EXPECT_EQ(bytes, entries[0].Bytes);
}

// The Dat1 rows cover both flag values that mean LZSS, 0x10 and 0, besides stored (0x20) and
// chunks (0x40). For Zip the numbers are the format's own method codes, 0 for stored and 8 for
// deflate.
INSTANTIATE_TEST_SUITE_P(Kinds, ArchiveRoundTrip,
                         ::testing::Values(TKindCase{"Dat2Stored", TSourceKind::Dat2, 0},
                                           TKindCase{"Dat2Zlib", TSourceKind::Dat2, 1},
                                           TKindCase{"Dat1Stored", TSourceKind::Dat1, 0x20},
                                           TKindCase{"Dat1Lzss", TSourceKind::Dat1, 0x10},
                                           TKindCase{"Dat1LzssFlagsZero", TSourceKind::Dat1, 0},
                                           TKindCase{"Dat1Chunks", TSourceKind::Dat1, 0x40},
                                           TKindCase{"ZipStored", TSourceKind::Zip, 0},
                                           TKindCase{"ZipDeflate", TSourceKind::Zip, 8}),
                         [](const auto &info) { return std::string(info.param.Label); });

// Checks the fixture, not the reader: a packer that wrote only literals would still pass the round
// trips, and the decoding of references in them would go untested.
TEST(ArchiveFixture, LzssPackerMakesBackReferences)
{
    int refs = 0;
    const TBytes data = RepetitiveBytes(9000, 1);
    const TBytes packed = LzssPack(data, &refs);
    EXPECT_GT(refs, 500);
    // 9000 bytes must pack into fewer than 4500, which literals alone could not do, as each of
    // them costs a full byte plus its flag bit.
    EXPECT_LT(packed.size(), data.size() / 2);
    int chunkRefs = 0;
    LzssChunks(data, 1500, &chunkRefs);
    EXPECT_GT(chunkRefs, 100);
}

struct TLzssCase
{
    const char *Label;
    TBytes Packed;
    std::size_t Limit;
    std::string Expected;
    std::size_t Used;
    bool ReadsUnwritten = false; // a reference reads the ring's last bytes before they are written
};

void PrintTo(const TLzssCase &c, std::ostream *os)
{
    *os << c.Label;
}

class Lzss : public ::testing::TestWithParam<TLzssCase>
{
};

TEST_P(Lzss, UnpacksAsTheGameDoes)
{
    const TLzssCase &c = GetParam();
    std::vector<uint8_t> out;
    bool unwritten = false;
    const std::size_t used = UnpackLzss(c.Packed.data(), c.Packed.size(), c.Limit, out, &unwritten);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.Expected);
    EXPECT_EQ(used, c.Used);
    EXPECT_EQ(unwritten, c.ReadsUnwritten);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Lzss,
    ::testing::Values(
        TLzssCase{"Literals", {0x07, 'a', 'b', 'c'}, 100, "abc", 4},
        // A reference to 4078 (0xFEE): the three bytes just written, copied
        // while they are written (overlapping).
        TLzssCase{"OverlappingReference", {0x01, 'x', 0xEE, 0xF0 | 2}, 100, "xxxxxx", 4},
        // A reference into the first spaces of the ring: position 0, length 4.
        TLzssCase{"RingStartsWithSpaces", {0x05, 'a', 0x00, 0x01, 'b'}, 100, "a    b", 5},
        // The packed bytes end inside a reference: nothing more.
        TLzssCase{"EndsInsideReference", {0x01, 'a', 0x00}, 100, "a", 3},
        // The limit stops a reference halfway.
        TLzssCase{"LimitStopsEarly", {0x01, 'q', 0xEE, 0xFF}, 4, "qqqq", 4},
        // A flag byte's items beyond the input are not read.
        TLzssCase{"FlagItemsBeyondTheInput", {0xFF, 'z'}, 100, "z", 2},
        // The ring's last 18 bytes start as zeros, as in the engine's first
        // unpacking: a reference to 4078 first thing reads three of them.
        TLzssCase{"RingEndStartsAsZeros", {0x00, 0xEE, 0xF0}, 100, std::string(3, '\0'), 3, true},
        // One literal written at 4078, then a reference from 4080: 4079 and
        // 4080 are read before anything was written there.
        TLzssCase{"ReadsPastWhatWasWritten",
                  {0x01, 'k', 0xF0, 0xF0 | 1},
                  100,
                  std::string("k") + std::string(4, '\0'),
                  4,
                  true},
        // Reading only what was written is not reading the ring's unwritten end.
        TLzssCase{"ReadsOnlyWhatWasWritten", {0x03, 'a', 'b', 0xEE, 0xF0}, 100, "ababa", 5}),
    [](const auto &info) { return std::string(info.param.Label); });

struct THostileCase
{
    const char *Label;
    TSourceKind Kind;
    TBytes Archive;
    bool OpenFails;      // refused as a whole
    // When opening fails, this text may stand anywhere in the error. When reading fails, it must
    // directly follow "test.dat:", so it starts with the entry's name.
    std::string Message; // what the refusal says, besides the archive's name
};

void PrintTo(const THostileCase &c, std::ostream *os)
{
    *os << c.Label;
}

// Makes an entry whose directory record disagrees with its data. A claimed size of -1 is passed
// where only the offset is wrong. The packed bytes are handed over by address, so they must
// outlive the entry; the callers here pass function statics.
TTestEntry lying(std::string name, TBytes bytes, int method, int64_t claimed, int64_t shift = 0,
                 const TBytes *packed = nullptr)
{
    TTestEntry e{std::move(name), std::move(bytes), method};
    e.ClaimedSize = claimed;
    e.OffsetShift = shift;
    e.Packed = packed;
    return e;
}

// 50 MiB of zeros, built on the first call and shared by both packed forms below.
const TBytes &zeros()
{
    static const TBytes z(50 << 20, 0);
    return z;
}

// The zeros as a zlib stream, the form a compressed Dat2 entry holds.
const TBytes &bomb()
{
    static const TBytes packed = ZlibPack(zeros());
    return packed;
}

// The same zeros as bare deflate data, since a ZIP entry carries no zlib header or trailer.
const TBytes &rawBomb()
{
    static const TBytes packed = RawDeflate(zeros());
    return packed;
}

// Each reference is the pair 0x00, 0x0F: position 0 and the greatest length, 15 + 3 = 18. Two
// groups of 1 + 16 bytes make 34 packed bytes, and 16 references of 18 make the 288 unpacked; the
// Dat1 cases depend on both numbers.
const TBytes &lzssSpaces()
{
    // Two flag bytes of eight references each into the ring's spaces: 288 bytes.
    static const TBytes packed = [] {
        TBytes p;
        for (int f = 0; f < 2; ++f) {
            p.push_back(0);
            for (int i = 0; i < 8; ++i) {
                p.push_back(0);
                p.push_back(0x0F);
            }
        }
        return p;
    }();
    return packed;
}

std::vector<THostileCase> hostileCases()
{
    std::vector<THostileCase> cases;
    const TBytes good = Dat2Bytes({{"font1.aaf", RepetitiveBytes(4000, 3), 1}});
    // The cut loses the sizes that a Dat2 archive keeps in its last eight bytes, so the reader
    // takes other bytes for them.
    cases.push_back({"Dat2CutShort", TSourceKind::Dat2, TBytes(good.begin(), good.begin() + 100),
                     true, "does not fit"});
    {
        TBytes huge = Dat2Bytes({{"font1.aaf", Bytes("abc"), 0}});
        // Counts back from the end to the entry count: 8 bytes of trailer, then one record of 4
        // for the name's length, 9 for "font1.aaf" and 13 for the rest, with the count's own 4
        // before it. The bytes 00 00 00 80, lowest first, make 2147483648.
        const std::size_t tree = huge.size() - 8 - (4 + 4 + 9 + 13);
        huge[tree] = 0;
        huge[tree + 1] = 0;
        huge[tree + 2] = 0;
        huge[tree + 3] = 0x80;
        cases.push_back(
            {"Dat2CountOf2To31", TSourceKind::Dat2, huge, true, "claims 2147483648 entries"});
    }
    // The directory itself is sound, so the archive opens and the wrong offset shows only when the
    // entry is read.
    cases.push_back({"Dat2EntryPastTheEnd", TSourceKind::Dat2,
                     Dat2Bytes({lying("font1.aaf", Bytes("abcdef"), 0, -1, 1000)}), false,
                     "font1.aaf: its 6 bytes at offset 1000 lie past the end"});
    // Unpacking has to stop once the output passes the 1000 bytes claimed, long before the 50 MiB
    // are out.
    cases.push_back({"Dat2ZlibBomb", TSourceKind::Dat2,
                     Dat2Bytes({lying("font1.aaf", {}, 1, 1000, 0, &bomb())}), false,
                     "font1.aaf: unpacks to more than the 1000 bytes it claims"});
    cases.push_back({"Dat2UnpacksShort", TSourceKind::Dat2,
                     Dat2Bytes({lying("font1.aaf", RepetitiveBytes(500, 4), 1, 600)}), false,
                     "font1.aaf: unpacks to 500 bytes, not the 600 it claims"});
    cases.push_back({"Dat2Claims4GiB", TSourceKind::Dat2,
                     Dat2Bytes({lying("font1.aaf", Bytes("abc"), 1, 0xFFFFFFFF)}), false,
                     "font1.aaf: claims 4294967295 bytes, more than the 256 MiB"});
    cases.push_back({"Dat1LzssClaims4GiB", TSourceKind::Dat1,
                     Dat1Bytes({lying("FONT1.AAF", {}, 0x10, 0xFFFFFFFF, 0, &lzssSpaces())}), false,
                     "FONT1.AAF: claims 4294967295 bytes"});
    // 100000 is far below the 256 MiB limit, so it takes a second check, of the claim against the
    // packed size, to refuse it before unpacking.
    cases.push_back({"Dat1LzssClaimsBeyondItsRatio", TSourceKind::Dat1,
                     Dat1Bytes({lying("FONT1.AAF", {}, 0x10, 100000, 0, &lzssSpaces())}), false,
                     "FONT1.AAF: claims 100000 bytes, more than its 34 packed bytes can hold"});
    cases.push_back({"Dat1LzssUnpacksLong", TSourceKind::Dat1,
                     Dat1Bytes({lying("FONT1.AAF", {}, 0x10, 200, 0, &lzssSpaces())}), false,
                     "FONT1.AAF: unpacks to more than the 200 bytes it claims"});
    // A claim of 300 is close enough to 288 to pass the check against the packed size, so the
    // mismatch is found only after unpacking.
    cases.push_back({"Dat1LzssUnpacksShort", TSourceKind::Dat1,
                     Dat1Bytes({lying("FONT1.AAF", {}, 0x10, 300, 0, &lzssSpaces())}), false,
                     "FONT1.AAF: unpacks to 288 bytes, not the 300 it claims"});
    cases.push_back({"Dat1DirectoryCount", TSourceKind::Dat1,
                     Dat1Bytes({{"FONT1.AAF", Bytes("abc"), 0x20}}, 0x7FFFFFFF), true,
                     "claims 2147483647 directories"});
    {
        // The name "." takes a length byte and one character, which puts the count at offset 18,
        // highest byte first. Setting that byte turns the count of 1 into 0x7F000001, or
        // 2130706433.
        TBytes files = Dat1Bytes({{"FONT1.AAF", Bytes("abc"), 0x20}});
        // The root directory's file count, after the 16-byte root and ".".
        files[16 + 2] = 0x7F;
        cases.push_back(
            {"Dat1FileCount", TSourceKind::Dat1, files, true, "claims 2130706433 files"});
    }
    cases.push_back({"Dat1EntryPastTheEnd", TSourceKind::Dat1,
                     Dat1Bytes({lying("FONT1.AAF", Bytes("abcdef"), 0x20, -1, 5000)}), false,
                     "FONT1.AAF: its 6 bytes at offset"});
    {
        // A ZIP archive is found through the record at its very end, at least 22 bytes long, so
        // cutting 30 bytes removes it.
        const TBytes zip = ZipBytes({{"font1.aaf", RepetitiveBytes(3000, 5), 8}});
        cases.push_back({"ZipCutShort", TSourceKind::Zip, TBytes(zip.begin(), zip.end() - 30), true,
                         "not a readable ZIP archive"});
    }
    // For damaged ZIP entries only the entry's name is required in the error, not the wording of
    // the reason.
    cases.push_back({"ZipClaimsMore", TSourceKind::Zip,
                     ZipBytes({lying("font1.aaf", RepetitiveBytes(3000, 6), 8, 5000)}), false,
                     "font1.aaf"});
    cases.push_back({"ZipBomb", TSourceKind::Zip,
                     ZipBytes({lying("font1.aaf", zeros(), 8, 1000, 0, &rawBomb())}), false,
                     "font1.aaf"});
    return cases;
}

class HostileArchive : public ::testing::TestWithParam<THostileCase>
{
};

// A case follows one of two paths: the archive is refused on opening, with an error that starts
// with its name, or it opens with its single entry listed and the refusal comes from Read.
TEST_P(HostileArchive, RefusedWithTheArchiveAndEntryNamed)
{
    const THostileCase &c = GetParam();
    QString error;
    auto source = openBytes(c.Archive, c.Kind, error);
    if (c.OpenFails) {
        EXPECT_FALSE(source);
        EXPECT_TRUE(error.startsWith(QStringLiteral("test.dat: "))) << error.toStdString();
        EXPECT_NE(error.toStdString().find(c.Message), std::string::npos) << error.toStdString();
        return;
    }
    ASSERT_TRUE(source) << error.toStdString();
    ASSERT_EQ(source->Entries().size(), 1u);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(source->Read(0, bytes, error));
    EXPECT_NE(error.toStdString().find("test.dat:" + c.Message), std::string::npos)
        << error.toStdString();
    // Capacity and not size is measured, because a vector that was filled and then cleared still
    // holds its memory. The limit of 2 MiB would catch both a buffer allocated from a false claim
    // and a bomb unpacked in full.
    EXPECT_LE(bytes.capacity(), std::size_t(2) << 20);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileArchive, ::testing::ValuesIn(hostileCases()),
                         [](const auto &info) { return std::string(info.param.Label); });

// Case is ignored in both kinds, but a slash finds a backslash only in the ZIP; in Dat2 the same
// lookup gives -1.
TEST(ArchiveNames, DatTwoComparesSeparatorsAsStoredOthersAlike)
{
    const std::vector<TTestEntry> entries = {{"text\\Russian\\FONT3.aaf", Bytes("r"), 0}};
    QString error;
    auto dat2 = openBytes(Dat2Bytes(entries), TSourceKind::Dat2, error);
    auto zip =
        openBytes(ZipBytes({{"text/Russian/FONT3.aaf", Bytes("r"), 0}}), TSourceKind::Zip, error);
    ASSERT_TRUE(dat2 && zip);
    EXPECT_EQ(dat2->Find("text\\russian\\font3.aaf"), 0);
    EXPECT_EQ(dat2->Find("text/russian/font3.aaf"), -1);
    EXPECT_EQ(zip->Find("text\\russian\\font3.aaf"), 0);
    EXPECT_EQ(zip->Find("TEXT/russian/font3.AAF"), 0);
}

// The engine looks a DAT1 name without a folder up in the root list's first
// folder: when that is not the root, the root's files are out of its reach.
TEST(ArchiveNames, DatOneLooksABareNameUpInItsFirstFolder)
{
    const std::vector<TTestEntry> entries = {{"FONT3.AAF", Bytes("root"), 0x20},
                                             {"ART\\FONT3.AAF", Bytes("art"), 0x20}};
    QString error;
    auto rootFirst = openBytes(Dat1Bytes(entries), TSourceKind::Dat1, error);
    ASSERT_TRUE(rootFirst) << error.toStdString();
    EXPECT_EQ(rootFirst->BareNameFolder(), "");
    ASSERT_GE(rootFirst->Find("font3.aaf"), 0);
    EXPECT_EQ(rootFirst->Entries()[std::size_t(rootFirst->Find("font3.aaf"))].Name, "FONT3.AAF");

    std::vector<TTestEntry> modFirst = entries;
    modFirst.push_back({"!MOD\\FONT3.AAF", Bytes("mod"), 0x20});
    auto source = openBytes(Dat1Bytes(modFirst), TSourceKind::Dat1, error);
    ASSERT_TRUE(source) << error.toStdString();
    EXPECT_EQ(source->BareNameFolder(), "!MOD");
    const int found = source->Find("font3.aaf");
    ASSERT_GE(found, 0);
    EXPECT_EQ(source->Entries()[std::size_t(found)].Name, "!MOD\\FONT3.AAF");
    EXPECT_EQ(source->Entries()[std::size_t(source->Find("art\\font3.aaf"))].Name,
              "ART\\FONT3.AAF");
}

// The game reads a chunked DAT1 entry 16 KiB at a time and expects every chunk
// but the last to give that many bytes; this reader takes any chunk size.
TEST(DatOneChunks, ChunksTheGameSplitsOtherwiseAreNamed)
{
    const TBytes data = RepetitiveBytes(40000, 5);
    const TBytes gameSized = LzssChunks(data, 0x4000);
    const TBytes small = LzssChunks(data, 1500);
    const TBytes lastTooLong = LzssChunks(TBytes(data.begin(), data.begin() + 20000), 20000);
    const struct
    {
        const char *Label;
        TTestEntry Entry;
        const char *Caution; // "" when none
    } cases[] = {
        {"SixteenKiB", {"A.MSG", data, 0x40, -1, 0, &gameSized}, ""},
        {"Small",
         {"A.MSG", data, 0x40, -1, 0, &small},
         "test.dat:A.MSG: its chunk 1 of 27 unpacks to 1500 bytes; the game reads this entry "
         "16384 bytes at a time, expecting each chunk but the last to give that many, and so "
         "reads it wrong"},
        {"LastTooLong",
         {"A.MSG", TBytes(data.begin(), data.begin() + 20000), 0x40, -1, 0, &lastTooLong},
         "its chunk 1 of 1 unpacks to 20000 bytes"},
        {"OneLzssStream", {"A.MSG", data, 0x10}, ""},
        {"Stored", {"A.MSG", data, 0x20}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        QString error;
        auto source = openBytes(Dat1Bytes({c.Entry}), TSourceKind::Dat1, error);
        ASSERT_TRUE(source) << error.toStdString();
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(source->Read(0, bytes, error)) << error.toStdString();
        EXPECT_EQ(bytes, c.Entry.Bytes);
        const std::string caution = source->Caution(0).toStdString();
        if (*c.Caution)
            EXPECT_NE(caution.find(c.Caution), std::string::npos) << caution;
        else
            EXPECT_EQ(caution, "");
    }

    // Chunks that give fewer bytes than the entry claims: not read, and why.
    TTestEntry shortOne{"A.MSG", data, 0x40, 50000, 0, &gameSized};
    QString error;
    auto source = openBytes(Dat1Bytes({shortOne}), TSourceKind::Dat1, error);
    ASSERT_TRUE(source) << error.toStdString();
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(source->Read(0, bytes, error));
    EXPECT_EQ(error.toStdString(), "test.dat:A.MSG: unpacks to 40000 bytes, not the 50000 it "
                                   "claims (its chunks fall short: Fallout 1 CE never ends "
                                   "reading it)");
    EXPECT_EQ(source->Caution(0).toStdString(), "");
}

struct TLookupCase
{
    const char *Label;
    std::vector<std::string> Stored; // the directory's names, in this order
    std::string Query;
    int Found;           // the entry the engine's bisection finds, or -1
    int Missed;          // an entry alike that it does not reach, or -1
    const char *Warning; // what the directory's warnings say, or "" for none
};

void PrintTo(const TLookupCase &c, std::ostream *os)
{
    *os << c.Label;
}

class DatTwoLookup : public ::testing::TestWithParam<TLookupCase>
{
};

TEST_P(DatTwoLookup, AnswersAsTheEnginesBisection)
{
    const TLookupCase &c = GetParam();
    std::vector<TTestEntry> entries;
    for (const std::string &name : c.Stored)
        entries.push_back({name, Bytes(name), 0});
    QString error;
    auto source = openBytes(Dat2Bytes(entries, false), TSourceKind::Dat2, error);
    ASSERT_TRUE(source) << error.toStdString();
    EXPECT_EQ(source->Find(c.Query), c.Found);
    EXPECT_EQ(source->FindMissed(c.Query), c.Missed);
    const QString warnings = source->DirectoryWarnings().join(QLatin1Char('\n'));
    if (*c.Warning == 0)
        EXPECT_TRUE(warnings.isEmpty()) << warnings.toStdString();
    else
        EXPECT_TRUE(warnings.contains(QString::fromUtf8(c.Warning))) << warnings.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Directories, DatTwoLookup,
    ::testing::Values(
        TLookupCase{"Sorted",
                    {"art\\a.frm", "font1.aaf", "font3.aaf", "text\\x.msg"},
                    "FONT3.AAF",
                    2,
                    -1,
                    ""},
        // Two names alike, in stored order: the bisection lands on the second.
        TLookupCase{"NameTwice",
                    {"FONT3.AAF", "font3.aaf"},
                    "font3.aaf",
                    1,
                    0,
                    "test.dat: its directory holds FONT3.AAF more than once: the engine reads "
                    "entry 1 (font3.aaf)"},
        // Sorted as the engine compares, letters in lower case: '_' (0x5F)
        // comes before 'b'; a compare in upper case ('B' is 0x42) goes astray.
        TLookupCase{"LowerCaseOrder", {"a_b", "aB", "c", "d", "e"}, "A_B", 0, -1, ""},
        // Unsorted: the bisection goes left from font5.aaf and never meets font0.aaf.
        TLookupCase{"Unsorted",
                    {"font9.aaf", "font1.aaf", "font5.aaf", "font0.aaf"},
                    "font0.aaf",
                    -1,
                    3,
                    "test.dat: its directory is not sorted by name (font9.aaf comes before "
                    "font1.aaf): the engine's binary search misses names in it"},
        TLookupCase{"UnsortedStillFindsSome",
                    {"font9.aaf", "font1.aaf", "font5.aaf", "font0.aaf"},
                    "font5.aaf",
                    2,
                    -1,
                    "not sorted"}),
    [](const auto &info) { return std::string(info.param.Label); });

TEST(ArchiveBudget, EntriesSharingPackedBytesAreNotUnpackedAgain)
{
    const TBytes text = RepetitiveBytes(5000, 11);
    const TBytes packed = ZlibPack(text);
    QString error;
    auto dat2 = openBytes(SharedRangesDat2(3, packed, text.size()), TSourceKind::Dat2, error);
    ASSERT_TRUE(dat2) << error.toStdString();
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(dat2->Read(i, bytes, error));
        EXPECT_TRUE(error.contains(QStringLiteral("its packed bytes overlap those of")))
            << error.toStdString();
    }
    // Entries side by side, sharing nothing, an empty one among them, read.
    std::vector<TTestEntry> apart = {{"a.msg", text, 1}, {"b.msg", {}, 0}, {"c.msg", text, 0}};
    auto sound = openBytes(Dat2Bytes(apart), TSourceKind::Dat2, error);
    ASSERT_TRUE(sound);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(sound->Read(i, bytes, error)) << error.toStdString();

    // DAT1: an entry placed over another's bytes.
    TBytes dat1 = Dat1Bytes({{"A.TXT", text, 0x20}, {"B.TXT", text, 0x20}});
    auto one = openBytes(dat1, TSourceKind::Dat1, error);
    ASSERT_TRUE(one);
    const uint64_t shift = one->Entries()[1].Offset - one->Entries()[0].Offset;
    auto overlapping = openBytes(
        Dat1Bytes({{"A.TXT", text, 0x20}, lying("B.TXT", text, 0x20, -1, -int64_t(shift) + 10)}),
        TSourceKind::Dat1, error);
    ASSERT_TRUE(overlapping);
    EXPECT_FALSE(overlapping->Read(1, bytes, error));
    EXPECT_TRUE(error.contains(QStringLiteral("test.dat:B.TXT: its packed bytes overlap those of "
                                              "A.TXT")))
        << error.toStdString();
}

TEST(ArchiveBudget, ASourceUnpacksNoMoreThanItsBudget)
{
    // 200 entries of 2 MiB of zeros, each in its own 2 KiB: 400 MiB from an
    // archive of about 400 KiB. The budget stops the reads past 256 MiB and
    // 64 bytes for each of the archive's bytes.
    const TBytes zeros(2 << 20, 0);
    const TBytes packed = ZlibPack(zeros);
    std::vector<TTestEntry> entries;
    for (int i = 0; i < 200; ++i)
        entries.push_back(
            {"z" + std::to_string(1000 + i), {}, 1, int64_t(zeros.size()), 0, &packed});
    const TBytes archive = Dat2Bytes(entries);
    QString error;
    auto source = openBytes(archive, TSourceKind::Dat2, error);
    ASSERT_TRUE(source);
    const uint64_t budget = MaxEntrySize + UnpackBudgetRatio * archive.size();
    uint64_t unpacked = 0;
    int refused = 0;
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (source->Read(i, bytes, error)) {
            unpacked += bytes.size();
            continue;
        }
        ++refused;
        EXPECT_TRUE(error.contains(QStringLiteral("past its budget"))) << error.toStdString();
    }
    EXPECT_LE(unpacked, budget);
    EXPECT_GT(unpacked, budget - zeros.size());
    EXPECT_GT(refused, 0);

    // A folder's gzip files: no more than their bytes can make, within the same budget.
    QTemporaryDir dir;
    const TBytes gz = GzipPack(zeros);
    for (int i = 0; i < 200; ++i)
        PutFile(dir.filePath(QStringLiteral("z%1.gz").arg(1000 + i)), gz);
    auto folder = OpenFolder(dir.path());
    unpacked = 0;
    refused = 0;
    for (std::size_t i = 0; i < folder->Entries().size(); ++i) {
        if (folder->Read(i, bytes, error)) {
            unpacked += bytes.size();
            continue;
        }
        ++refused;
        EXPECT_TRUE(error.contains(QStringLiteral("unpacks to more than"))) << error.toStdString();
    }
    EXPECT_LE(unpacked, MaxEntrySize + UnpackBudgetRatio * gz.size() * 200);
    EXPECT_GT(unpacked, MaxEntrySize);
    EXPECT_GT(refused, 0);
}

TEST(ArchiveBudget, ADirectoryIsReadAsFarAsItsEntriesGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sparse.dat"));
    // A sparse file of nearly 4 GiB whose trailer states a directory of all
    // but the first bytes; the directory holds one entry at its start.
    const TBytes font = RepetitiveBytes(3000, 12);
    ASSERT_TRUE(WriteSparseDat2(path, font));
    // The directory starts right after the packed bytes.
    const uint64_t treeStart = ZlibPack(font).size();
    QString error;
    auto source = OpenGameSource(path, error);
    ASSERT_TRUE(source) << error.toStdString();
    ASSERT_EQ(source->Entries().size(), 1u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(source->Read(std::size_t(source->Find("FONT3.AAF")), bytes, error))
        << error.toStdString();
    EXPECT_EQ(bytes, font);

    // Entries that really take more than a directory is held with: refused.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(qint64(treeStart + 4)));
        TBytes length;
        PutU32le(length, uint32_t(MaxDirectoryBytes));
        file.write(reinterpret_cast<const char *>(length.data()), 4);
    }
    EXPECT_FALSE(OpenGameSource(path, error));
    EXPECT_TRUE(error.contains(QStringLiteral("the directory's entries take more than 64 MiB")))
        << error.toStdString();
}

TEST(ArchiveKinds, AnEmptyZipIsAZip)
{
    // The end record alone: "PK\5\6" and 18 zeros.
    TBytes empty = {'P', 'K', 5, 6};
    empty.resize(22, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.zip"));
    PutFile(path, empty);
    QString error;
    auto source = OpenGameSource(path, error);
    ASSERT_TRUE(source) << error.toStdString();
    EXPECT_EQ(source->Kind(), TSourceKind::Zip);
    EXPECT_TRUE(source->Entries().empty());
}

TEST(ArchiveKinds, ZipMethodsNotReadAreNamed)
{
    for (const int method : {9, 93}) {
        SCOPED_TRACE(method);
        const TBytes data = RepetitiveBytes(300, 13);
        TTestEntry e{"font1.aaf", data, method};
        e.Packed = &data;
        QString error;
        auto source = openBytes(ZipBytes({e}), TSourceKind::Zip, error);
        ASSERT_TRUE(source) << error.toStdString();
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(source->Read(0, bytes, error));
        EXPECT_TRUE(error.contains(
            QStringLiteral("test.dat:font1.aaf: packing method %1 is not read").arg(method)))
            << error.toStdString();
    }
}

TEST(ArchiveWriter, WritesASortedCompressedDatTwoTheReaderReadsBack)
{
    // Given out of order and in mixed case, with an empty file and one of a single byte among
    // them.
    const std::vector<TDatFile> files = {{"fonts\\russian\\font3.aaf", RepetitiveBytes(2000, 7)},
                                         {"FONT1.AAF", RepetitiveBytes(1000, 8)},
                                         {"art\\a.frm", Bytes("a")},
                                         {"Font0.aaf", {}}};
    QString error;
    auto source = openBytes(WriteDat2(files), TSourceKind::Dat2, error);
    ASSERT_TRUE(source) << error.toStdString();
    std::vector<std::string> names;
    for (const TArchiveEntry &e : source->Entries()) {
        names.emplace_back(e.Name);
        // Flag 1 marks a compressed entry, and it is expected even where packing gains nothing, as
        // for the empty file.
        EXPECT_EQ(e.Flags, 1u) << e.Name;
    }
    // The order ignores case: by plain byte values FONT1.AAF would come before Font0.aaf, and both
    // before art\a.frm.
    EXPECT_EQ(names, (std::vector<std::string>{"art\\a.frm", "Font0.aaf", "FONT1.AAF",
                                               "fonts\\russian\\font3.aaf"}));
    for (const TDatFile &f : files) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(source->Read(std::size_t(source->Find(f.Name)), bytes, error));
        EXPECT_EQ(bytes, f.Bytes);
    }
}

TEST(FolderSource, MatchesNamesWithoutCaseAndUnpacksGzip)
{
    QTemporaryDir dir;
    const TBytes font = RepetitiveBytes(3000, 9);
    PutFile(dir.filePath(QStringLiteral("Fonts/Russian/FONT3.AAF")), font);
    // The name has no gzip ending, so the reader must know the packed file by its content.
    PutFile(dir.filePath(QStringLiteral("font5.aaf")), GzipPack(font));
    TBytes damaged = GzipPack(font);
    // Half of the stream is gone, and with it the checksum and length at the end, so the damage
    // can be noticed.
    damaged.resize(damaged.size() / 2);
    PutFile(dir.filePath(QStringLiteral("font6.aaf")), damaged);
    auto folder = OpenFolder(dir.path());
    QString error;
    std::vector<uint8_t> bytes;
    const int three = folder->Find("fonts\\russian\\font3.aaf");
    ASSERT_GE(three, 0);
    // The entry keeps the spelling and slashes of the disk, though it was found by a small-letter
    // name with backslashes.
    EXPECT_EQ(folder->Entries()[std::size_t(three)].Name, "Fonts/Russian/FONT3.AAF");
    ASSERT_TRUE(folder->Read(std::size_t(three), bytes, error));
    EXPECT_EQ(bytes, font);
    ASSERT_TRUE(folder->Read(std::size_t(folder->Find("font5.aaf")), bytes, error))
        << error.toStdString();
    EXPECT_EQ(bytes, font);
    EXPECT_FALSE(folder->Read(std::size_t(folder->Find("FONT6.aaf")), bytes, error));
    // The error names the file as it is on disk, font6.aaf, and not as it was asked for.
    EXPECT_TRUE(error.contains(QStringLiteral("font6.aaf: the gzip data end early")))
        << error.toStdString();
}

} // namespace
