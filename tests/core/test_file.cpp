#include "Fixtures.h"
#include "font/model/ByteOrder.h"

#include <csignal>
#include <optional>
#if defined(__unix__) || defined(__APPLE__)
// Guards the tests that depend on fork, resource limits, device nodes or Unix permissions; the
// others build everywhere.
#define AAF_POSIX 1
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// GoogleTest creates a new fixture object for each test, so every test starts with its own empty
// folder, which is removed afterwards. That is why tests can reuse file names and count the files
// left in the folder.
class FontFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
};

// A font whose every byte is a recognisable pattern, to see what a read leaves alone.
std::unique_ptr<TAafFont> PatternFont()
{
    auto font = NewFont();
    auto *bytes = reinterpret_cast<uint8_t *>(font.get());
    // The values run 3, 10, 17 and so on modulo 256, so neighbouring bytes differ. The fill is the
    // same on each call and covers padding too, which lets two pattern fonts be compared with
    // memcmp.
    for (std::size_t i = 0; i < sizeof(TAafFont); ++i)
        bytes[i] = uint8_t(i * 7 + 3);
    return font;
}

} // namespace

// The byte orders of the formats: each number's bytes, read back to the same
// number, the top bit too.
TEST(ByteOrder, NumbersAndTheirBytes)
{
    const struct
    {
        uint32_t value;
        std::vector<uint8_t> le, be;
    } cases[] = {
        {0, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {0x12345678, {0x78, 0x56, 0x34, 0x12}, {0x12, 0x34, 0x56, 0x78}},
        {0x80000001, {0x01, 0, 0, 0x80}, {0x80, 0, 0, 0x01}},
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        std::vector<uint8_t> le, be, be16;
        writeU32le(le, c.value);
        writeU32be(be, c.value);
        EXPECT_EQ(le, c.le);
        EXPECT_EQ(be, c.be);
        EXPECT_EQ(readU32le(c.le.data()), c.value);
        EXPECT_EQ(readU32be(c.be.data()), c.value);
        EXPECT_EQ(readI32le(c.le.data()), int32_t(c.value));
        writeI32le(le, int32_t(c.value));
        EXPECT_EQ(std::vector<uint8_t>(le.begin() + 4, le.end()), c.le);
        // The low half as 16 bits.
        writeU16be(be16, c.value & 0xFFFF);
        EXPECT_EQ(be16, std::vector<uint8_t>(c.be.begin() + 2, c.be.end()));
        EXPECT_EQ(readU16be(c.be.data() + 2), c.value & 0xFFFF);
        EXPECT_EQ(readU16le(c.le.data()), c.value & 0xFFFF);
    }
}

TEST_F(FontFile, EmptyFontSavesAs2060Bytes)
{
    auto font = NewFont();
    ASSERT_TRUE(SaveFont(path("empty.aaf"), *font));
    // 4 signature bytes, 8 bytes of header values and 256 x 8 bytes of descriptors make 2060; a
    // font without glyphs adds no pixels.
    std::vector<uint8_t> expected(2060, 0);
    std::memcpy(expected.data(), "AAFF", 4);
    EXPECT_EQ(ReadFile(path("empty.aaf")), expected);
}

TEST_F(FontFile, ExampleFontSavesExactlyAndRoundTrips)
{
    auto font = ExampleFont();
    ASSERT_TRUE(SaveFont(path("a.aaf"), *font));
    EXPECT_EQ(ReadFile(path("a.aaf")), ExampleBytes());
    // Code 65 is 2 x 3, so its 6 pixels come first and code 66 starts at offset 6.
    EXPECT_EQ(font->Offsets[66], 6);

    auto back = NewFont();
    ASSERT_EQ(LoadFont(path("a.aaf"), *back), TLoadResult::Loaded);
    ASSERT_TRUE(SaveFont(path("b.aaf"), *back));
    EXPECT_EQ(ReadFile(path("b.aaf")), ExampleBytes());
    EXPECT_EQ(std::memcmp(back.get(), font.get(), sizeof(TAafFont)), 0);
}

TEST_F(FontFile, ReaderEdgeCases)
{
    // Each case: the file's bytes, then what the font must hold after the read.
    struct Case
    {
        const char *name;
        std::vector<uint8_t> bytes;
        TLoadResult result;
        std::function<void(const TAafFont &)> check;
    };
    std::vector<Case> cases;

    {
        auto bytes = HeaderBytes(0, 0, 0, 0);
        // One size is 0 in both descriptors, so neither glyph has pixels and the file is complete
        // at 2060 bytes.
        SetDescriptor(bytes, 10, 5, 0);
        SetDescriptor(bytes, 11, 0, 7);
        cases.push_back({"no pixel data needed", bytes, TLoadResult::Loaded, [](const TAafFont &f) {
                             EXPECT_EQ(f.Widths[10], 5);
                             EXPECT_EQ(f.Heights[11], 7);
                         }});
    }
    {
        auto bytes = ExampleBytes();
        // The descriptor of code 65 starts at 12 + 8 * 65 = 532, and its byte 7 is the low byte of
        // the big-endian offset. The reader keeps the stored number in the model but finds pixels
        // by adding up glyph sizes in code order, so a wrong offset moves nothing.
        bytes[532 + 7] = 99; // code 65's stored offset
        bytes[12 + 8 * 70 + 7] = 1;
        cases.push_back({"wrong stored offsets", bytes, TLoadResult::Loaded, [](const TAafFont &f) {
                             EXPECT_EQ(f.Offsets[65], 99);
                             EXPECT_EQ(f.Pixels[65][0][0], 9);
                             EXPECT_EQ(f.Pixels[65][1][2], 9);
                         }});
    }
    {
        auto bytes = ExampleBytes();
        bytes[532] = 0x01; // width 0x0102: the low byte 2 counts
        // The height gets a high byte as well, and its low byte 3 still decides.
        bytes[534] = 0x7F;
        cases.push_back(
            {"width with a high byte", bytes, TLoadResult::Loaded, [](const TAafFont &f) {
                 EXPECT_EQ(f.Widths[65], 2);
                 EXPECT_EQ(f.Heights[65], 3);
                 EXPECT_EQ(f.Pixels[65][1][1], 5);
             }});
    }
    {
        auto bytes = ExampleBytes();
        bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
        cases.push_back({"bytes after the last pixel", bytes, TLoadResult::Loaded,
                         [](const TAafFont &f) { EXPECT_EQ(f.Pixels[65][1][2], 9); }});
    }
    {
        auto bytes = ExampleBytes();
        // Byte 2060 is the first pixel of code 65. Values above 9 are loaded as they are, neither
        // clamped nor refused.
        bytes[2060] = 200;
        cases.push_back({"pixel above 9", bytes, TLoadResult::Loaded,
                         [](const TAafFont &f) { EXPECT_EQ(f.Pixels[65][0][0], 200); }});
    }
    {
        auto bytes = HeaderBytes(7, 100, 1000, 65535);
        cases.push_back(
            {"header values above 32", bytes, TLoadResult::Loaded, [](const TAafFont &f) {
                 EXPECT_EQ(f.MaxHeight, 7);
                 EXPECT_EQ(f.HGap, 100);
                 EXPECT_EQ(f.SpaceWidth, 1000);
                 EXPECT_EQ(f.VGap, 65535);
             }});
    }
    // With fewer than four bytes the signature cannot be judged, so the result is BadFormat;
    // NotAFont needs four bytes that differ from the signature.
    cases.push_back({"empty file", {}, TLoadResult::BadFormat, nullptr});
    cases.push_back({"three bytes", {'A', 'A', 'F'}, TLoadResult::BadFormat, nullptr});
    {
        auto bytes = ExampleBytes();
        std::memcpy(bytes.data(), "aaff", 4);
        cases.push_back({"small letters", bytes, TLoadResult::NotAFont, nullptr});
    }

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path("case.aaf"), c.bytes);
        auto font = PatternFont();
        // An identical second pattern serves as the reference for cases that must not touch the
        // model.
        auto before = PatternFont();
        EXPECT_EQ(LoadFont(path("case.aaf"), *font), c.result);
        if (c.check)
            c.check(*font);
        else // a file refused before its header leaves the font untouched
            EXPECT_EQ(std::memcmp(font.get(), before.get(), sizeof(TAafFont)), 0);
    }
}

TEST_F(FontFile, SavedFileAfterOddInputIsCanonical)
{
    auto bytes = ExampleBytes();
    bytes[532] = 0x01;   // high byte of the width
    bytes[532 + 7] = 42; // wrong offset
    bytes.push_back(7);  // trailing byte
    // MaxHeight is a big-endian 16-bit value at bytes 4 and 5, so this sets its low byte.
    bytes[4 + 1] = 30;   // stored MaxHeight 30
    WriteFile(path("odd.aaf"), bytes);
    auto font = NewFont();
    ASSERT_EQ(LoadFont(path("odd.aaf"), *font), TLoadResult::Loaded);
    EXPECT_EQ(font->MaxHeight, 30); // the editor recomputes it on its next paint
    // Loading takes the stored maximum as it is, so without this step the 30 would be written out
    // again and the file would differ from the example.
    RecomputeMaxHeight(*font);
    ASSERT_TRUE(SaveFont(path("out.aaf"), *font));
    EXPECT_EQ(ReadFile(path("out.aaf")), ExampleBytes());
}

TEST_F(FontFile, CannotOpen)
{
    auto font = PatternFont();
    auto before = PatternFont();
    EXPECT_EQ(LoadFont(path("missing.aaf"), *font), TLoadResult::CannotOpen);
    // A folder has to fail at opening; if it were taken for an empty file, the result would be
    // BadFormat.
    EXPECT_EQ(LoadFont(dir.path(), *font), TLoadResult::CannotOpen);
    EXPECT_EQ(std::memcmp(font.get(), before.get(), sizeof(TAafFont)), 0);
}

TEST_F(FontFile, EveryTruncationIsBadFormatAndStaysInsideTheModel)
{
    // Two glyphs so that the cut falls in the header, the descriptors, and
    // inside and between glyphs; the model's other glyphs must stay as they were.
    auto bytes = HeaderBytes(3, 1, 5, 2);
    // Both glyphs have 6 pixels, 2 x 3 at offset 0 and 3 x 2 at offset 6, which makes a file of
    // 2060 + 12 = 2072 bytes.
    SetDescriptor(bytes, 65, 2, 3, 0);
    SetDescriptor(bytes, 66, 3, 2, 6);
    bytes.insert(bytes.end(), {9, 0, 5, 5, 0, 9, 1, 2, 3, 4, 5, 6});
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        auto font = PatternFont();
        auto before = PatternFont();
        ASSERT_EQ(ParseFont(bytes.data(), length, *font), TLoadResult::BadFormat) << length;
        for (int code = 0; code < 256; ++code) {
            // These two may be partly filled before the cut is noticed, so a BadFormat result does
            // not promise an unchanged model.
            if (code == 65 || code == 66)
                continue;
            ASSERT_EQ(std::memcmp(font->Pixels[code], before->Pixels[code], 1024), 0)
                << "length " << length << " code " << code;
        }
    }
    // The file layer agrees, length by length, on a few cuts through real files.
    for (std::size_t length :
         {std::size_t(0), std::size_t(4), std::size_t(11), std::size_t(2059), bytes.size() - 1}) {
        WriteFile(path("cut.aaf"),
                  std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(length)));
        auto font = NewFont();
        EXPECT_EQ(LoadFont(path("cut.aaf"), *font), TLoadResult::BadFormat) << length;
    }
    auto font = NewFont();
    // The uncut bytes load, so the failures above come from the cuts alone.
    EXPECT_EQ(ParseFont(bytes.data(), bytes.size(), *font), TLoadResult::Loaded);
}

TEST_F(FontFile, GlyphWiderThan32IsReadAndDropped)
{
    auto bytes = HeaderBytes(0, 0, 0, 0);
    // 40 x 33 is 1320 pixels in the file, while the model holds a block of 32 x 32 for each code.
    SetDescriptor(bytes, 65, 40, 33);
    SetDescriptor(bytes, 66, 2, 1);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 40; ++x)
            bytes.push_back(uint8_t(x < 32 && y < 32 ? (x + y) % 10 : 0xEE));
    // The pixels of code 66 follow directly, so they arrive as 4 and 8 only if the reader has
    // consumed all 1320 bytes before them, the dropped ones included.
    bytes.insert(bytes.end(), {4, 8});
    WriteFile(path("wide.aaf"), bytes);

    auto font = PatternFont();
    auto before = PatternFont();
    ASSERT_EQ(LoadFont(path("wide.aaf"), *font), TLoadResult::Loaded);
    // The announced width is kept although only 32 columns have storage, so code that loops over
    // Widths must limit itself to the block.
    EXPECT_EQ(font->Widths[65], 40);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            ASSERT_EQ(font->Pixels[65][x][y], (x + y) % 10);
    EXPECT_EQ(font->Pixels[66][0][0], 4);
    EXPECT_EQ(font->Pixels[66][1][0], 8);
    // Codes 67 to 255 are 189 glyphs of 32 * 32 = 1024 bytes each.
    EXPECT_EQ(std::memcmp(font->Pixels[67], before->Pixels[67], 1024 * 189), 0);

    // The writer writes the columns and rows beyond the block as 0.
    ASSERT_TRUE(SaveFont(path("wide2.aaf"), *font));
    const auto out = ReadFile(path("wide2.aaf"));
    // The saved glyph keeps its full 40 x 33 size. Row 0, column 35 and the start of row 32 lie
    // outside the block and become 0, while column 3 of row 0 holds (3 + 0) % 10 = 3.
    ASSERT_EQ(out.size(), 2060u + 40 * 33 + 2);
    EXPECT_EQ(out[2060 + 35], 0);
    EXPECT_EQ(out[2060 + 40 * 32], 0);
    EXPECT_EQ(out[2060 + 3], 3);
}

TEST_F(FontFile, LoadingKeepsPixelsOutsideTheNewRectangles)
{
    auto font = NewFont();
    font->Widths[65] = 10;
    font->Heights[65] = 10;
    // This pixel is inside the old 10 x 10 glyph but outside the 5 x 5 one loaded over it. Loading
    // writes only the new rectangle and does not clear the rest of the block.
    font->Pixels[65][9][9] = 7;
    auto bytes = HeaderBytes(5, 0, 0, 0);
    SetDescriptor(bytes, 65, 5, 5);
    bytes.resize(bytes.size() + 25, 1);
    WriteFile(path("small.aaf"), bytes);
    ASSERT_EQ(LoadFont(path("small.aaf"), *font), TLoadResult::Loaded);
    EXPECT_EQ(font->Pixels[65][4][4], 1);
    EXPECT_EQ(font->Pixels[65][9][9], 7);
}

#ifdef AAF_POSIX
TEST_F(FontFile, ReaderReadsOnlyWhatTheFontNeeds)
{
    // A sparse file of 8 GiB whose header announces one small glyph.
    auto bytes = ExampleBytes();
    WriteFile(path("huge.aaf"), bytes);
    // Extending the file this way adds a hole that reads as zeros and takes almost no disk space.
    // A reader that fetched the whole file would need 8 GiB of memory.
    ASSERT_EQ(::truncate(path("huge.aaf").toLocal8Bit().constData(), 8LL << 30), 0);
    auto font = NewFont();
    EXPECT_EQ(LoadFont(path("huge.aaf"), *font), TLoadResult::Loaded);
    EXPECT_EQ(font->Pixels[65][1][2], 9);
    // A device that never ends is no font.
    EXPECT_EQ(LoadFont(QStringLiteral("/dev/zero"), *font), TLoadResult::NotAFont);
}
#endif

TEST_F(FontFile, SaveRefusesWhatCannotBeWrittenAndKeepsTheOldFile)
{
    const QString target = path("keep.aaf");
    WriteFile(target, ExampleBytes());
    // Replacing a file by renaming needs write permission only on the folder, so the save has to
    // respect the protection of the file itself.
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    auto font = NewFont();
    EXPECT_FALSE(SaveFont(target, *font));
    EXPECT_EQ(ReadFile(target), ExampleBytes());

    EXPECT_FALSE(SaveFont(dir.path(), *font));
    EXPECT_FALSE(SaveFont(path("no/such/folder/x.aaf"), *font));
    // Missing parent folders are not created on the way to the failure.
    EXPECT_FALSE(QFileInfo::exists(path("no")));
    // Nothing but the kept file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

#ifdef AAF_POSIX
TEST_F(FontFile, SaveKeepsPermissionsAndSymbolicLinks)
{
    const QString real = path("real.aaf");
    WriteFile(real, ExampleBytes());
    ::chmod(real.toLocal8Bit().constData(), 0640);
    ASSERT_TRUE(QFile::link(real, path("link.aaf")));
    auto font = NewFont();
    // The save goes through the link: the link must remain one, and the file behind it must
    // receive the 2060 bytes of the empty font and keep mode 0640, whatever mode a newly created
    // file would get.
    ASSERT_TRUE(SaveFont(path("link.aaf"), *font));
    EXPECT_TRUE(QFileInfo(path("link.aaf")).isSymLink());
    EXPECT_EQ(ReadFile(real).size(), 2060u);
    struct stat st;
    ASSERT_EQ(::stat(real.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
#endif

#ifdef AAF_POSIX
TEST_F(FontFile, FullDiskAtAnyPointLeavesTheOldFile)
{
    // A font whose file is large enough to be written in several pieces.
    auto font = NewFont();
    for (int c = 0; c < 256; ++c) {
        font->Widths[c] = 32;
        font->Heights[c] = 32;
        std::memset(font->Pixels[c], c % 10, 1024);
    }
    const QString target = path("full.aaf");
    WriteFile(target, ExampleBytes());
    // 2060 bytes plus 256 glyphs of 1024 pixels, 264204 in all.
    const std::size_t full = 2060 + 256 * 1024;
    for (std::size_t limit :
         {std::size_t(0), std::size_t(1), std::size_t(4), std::size_t(2059), std::size_t(2060),
          std::size_t(16384), std::size_t(65536), full / 2, full - 1}) {
        // A lowered hard limit cannot be raised again by an ordinary process, so each limit is
        // tried in a child of its own and the parent stays able to write.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child sees a disk that is full after `limit` bytes of a file.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit rl = {rlim_t(limit), rlim_t(limit)};
            setrlimit(RLIMIT_FSIZE, &rl);
            // Leaving through _exit skips destructors, so the child does not delete the temporary
            // folder the parent still uses. The status is 1 when the save claims success, which is
            // the wrong answer here.
            _exit(SaveFont(target, *font) ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "save reported success at limit " << limit;
        EXPECT_EQ(ReadFile(target), ExampleBytes()) << "limit " << limit;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // The same save succeeds without a limit, so the earlier failures were due to the limits.
    ASSERT_TRUE(SaveFont(target, *font));
    EXPECT_EQ(ReadFile(target).size(), full);
}
#endif

#ifdef AAF_POSIX
// Devices and FIFOs are written into, never replaced by a regular file; a
// device that refuses the bytes fails the save with the system's reason.
TEST_F(FontFile, SaveWritesIntoDevicesAndFifosWithoutReplacingThem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making device nodes needs the superuser";
    const QString null = path("null"), full = path("full"), fifo = path("fifo");
    // On Linux, device 1,3 discards what is written to it, and device 1,7 answers every write with
    // "No space left on device".
    ASSERT_EQ(::mknod(null.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(full.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 7)), 0);
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0666), 0);
    ASSERT_TRUE(QFile::link(null, path("link-to-null")));
    // stat follows symbolic links, so a true result describes the device itself and not a link to
    // it.
    auto isCharDevice = [](const QString &name) {
        struct stat st;
        return ::stat(name.toLocal8Bit().constData(), &st) == 0 && S_ISCHR(st.st_mode);
    };
    auto font = ExampleFont();
    QString error;
    EXPECT_TRUE(SaveFont(null, *font, &error)) << error.toStdString();
    EXPECT_TRUE(SaveFont(path("link-to-null"), *font, &error)) << error.toStdString();
    EXPECT_TRUE(isCharDevice(null));
    EXPECT_TRUE(QFileInfo(path("link-to-null")).isSymLink());

    EXPECT_FALSE(SaveFont(full, *font, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("No space left"))) << error.toStdString();
    EXPECT_TRUE(isCharDevice(full));

    // A reader on the FIFO gets exactly the file's bytes.
    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        ::alarm(20); // a FIFO replaced by a file would leave the reader waiting forever
        QFile in(fifo);
        if (!in.open(QIODevice::ReadOnly))
            _exit(2);
        // This returns once the writer has closed the FIFO, so the comparison covers the complete
        // output. The exit status is 0 for equal bytes, 1 for different ones and 2 if the FIFO
        // could not be opened.
        const QByteArray got = in.readAll();
        const auto want = ExampleBytes();
        _exit(got == QByteArray(reinterpret_cast<const char *>(want.data()), qsizetype(want.size()))
                  ? 0
                  : 1);
    }
    EXPECT_TRUE(SaveFont(fifo, *font, &error)) << error.toStdString();
    int status = 0;
    waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the FIFO's reader got other bytes";
    struct stat st;
    ASSERT_EQ(::stat(fifo.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A file the user may write, in a folder that refuses new files, is written in
// place; a file the user may not write, or a new file there, still fails.
TEST_F(FontFile, SaveWritesInPlaceWhereTheFolderRefusesNewFiles)
{
    const QString folder = path("locked");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString mine = folder + QStringLiteral("/mine.aaf");
    const QString theirs = folder + QStringLiteral("/theirs.aaf");
    auto big = NewFont();
    big->Widths[70] = 30;
    big->Heights[70] = 30;
    WriteFile(mine, SerializeFont(*big)); // longer than what replaces it
    WriteFile(theirs, ExampleBytes());
    // The superuser may create files anywhere: the save runs as an ordinary user then.
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? 65534 : ::geteuid();
    ::chmod(dir.path().toLocal8Bit().constData(), 0755);
    ASSERT_EQ(::chown(mine.toLocal8Bit().constData(), user, gid_t(-1)), 0);
    ::chmod(mine.toLocal8Bit().constData(), 0644);
    if (root)
        ::chmod(theirs.toLocal8Bit().constData(), 0644); // the superuser's, not the user's
    else
        ::chmod(theirs.toLocal8Bit().constData(), 0444);
    ::chmod(folder.toLocal8Bit().constData(), 0555);

    auto font = ExampleFont();
    const struct
    {
        QString target;
        bool saved;
    } cases[] = {{mine, true}, {theirs, false}, {folder + QStringLiteral("/new.aaf"), false}};
    for (const auto &c : cases) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (root && (::setgid(65534) != 0 || ::setuid(user) != 0))
                _exit(3);
            _exit(SaveFont(c.target, *font) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.saved ? 0 : 1) << c.target.toStdString();
    }
    ::chmod(folder.toLocal8Bit().constData(), 0755);
    EXPECT_EQ(ReadFile(mine), ExampleBytes());
    EXPECT_EQ(ReadFile(theirs), ExampleBytes());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
#endif

#ifdef AAF_POSIX
// A file written in place (its folder refuses new files) on a disk that is full
// after `limit` bytes of a file: the save fails and the old bytes stay, however
// little room there is; with room, the file holds the new font alone.
TEST_F(FontFile, FullDiskInPlaceLeavesTheOldFile)
{
    const QString folder = path("locked");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString target = folder + QStringLiteral("/font.aaf");
    WriteFile(target, ExampleBytes());
    auto font = NewFont();
    for (int c = 0; c < 256; ++c) {
        font->Widths[c] = 32;
        font->Heights[c] = 32;
        std::memset(font->Pixels[c], c % 10, 1024);
    }
    const std::size_t full = 2060 + 256 * 1024;
    // The superuser may create files anywhere: the save runs as an ordinary user then.
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? 65534 : ::geteuid();
    ::chmod(dir.path().toLocal8Bit().constData(), 0755);
    ASSERT_EQ(::chown(target.toLocal8Bit().constData(), user, gid_t(-1)), 0);
    ::chmod(target.toLocal8Bit().constData(), 0644);
    ::chmod(folder.toLocal8Bit().constData(), 0555);
    const auto saveAs = [&](std::optional<std::size_t> limit) {
        const pid_t child = fork();
        if (child == 0) {
            if (root && (::setgid(65534) != 0 || ::setuid(user) != 0))
                _exit(3);
            if (limit) {
                std::signal(SIGXFSZ, SIG_IGN);
                struct rlimit rl = {rlim_t(*limit), rlim_t(*limit)};
                setrlimit(RLIMIT_FSIZE, &rl);
            }
            _exit(SaveFont(target, *font) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    for (std::size_t limit : {std::size_t(0), std::size_t(1), std::size_t(2059), std::size_t(2060),
                              std::size_t(8192), std::size_t(65536), full / 2, full - 1}) {
        EXPECT_EQ(saveAs(limit), 1) << "limit " << limit;
        EXPECT_EQ(ReadFile(target), ExampleBytes()) << "limit " << limit;
    }
    EXPECT_EQ(saveAs(std::nullopt), 0);
    ::chmod(folder.toLocal8Bit().constData(), 0755);
    RecomputeOffsets(*font);
    EXPECT_EQ(ReadFile(target), SerializeFont(*font));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
#endif

TEST_F(FontFile, SaveAndLoadGiveTheSystemsReason)
{
    WriteFile(path("ro.aaf"), ExampleBytes());
    ASSERT_TRUE(QFile::setPermissions(path("ro.aaf"), QFileDevice::ReadOwner));
    auto font = NewFont();
    const struct
    {
        QString target;
        const char *reason;
    } saves[] = {
        {dir.path(), "directory"},
        {path("no/such/folder/x.aaf"), "No such file or directory"},
        {path("ro.aaf"), "read-only"},
    };
    for (const auto &c : saves) {
        QString error;
        EXPECT_FALSE(SaveFont(c.target, *font, &error));
        // The reason is looked for as a part of the message and without regard to case, so the
        // wording around it may vary.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason), Qt::CaseInsensitive))
            << c.target.toStdString() << ": " << error.toStdString();
    }
    QString error;
    EXPECT_EQ(LoadFont(path("missing.aaf"), *font, &error), TLoadResult::CannotOpen);
    EXPECT_TRUE(error.contains(QStringLiteral("No such file"))) << error.toStdString();
}

TEST(FontParse, EveryGlyphSizeLandsInItsColumns)
{
    // Glyphs of many sizes, below, at and above 32, with distinct bytes, so
    // that any pixel landing in the wrong place shows.
    auto bytes = HeaderBytes(0, 0, 0, 0);
    std::vector<std::pair<int, int>> sizes;
    // Widths run from 0 to 41 and heights cycle through multiples of 7 up to 35: width 5 gives
    // height 35, width 6 gives 0. Empty glyphs and glyphs too large in one or both directions are
    // thus mixed in one file.
    for (int w = 0; w <= 41; w += 1)
        sizes.push_back({w, (w * 7) % 42});
    uint32_t offset = 0;
    std::vector<uint8_t> pixels;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto [w, h] = sizes[i];
        SetDescriptor(bytes, int(i), w, h, offset);
        offset += uint32_t(w * h);
        // 251 is prime, so within a glyph a value repeats only after 251 pixels, and adding i
        // shifts the sequence from one glyph to the next.
        for (int k = 0; k < w * h; ++k)
            pixels.push_back(uint8_t((k * 31 + int(i)) % 251));
    }
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    auto font = NewFont();
    ASSERT_EQ(ParseFont(bytes.data(), bytes.size(), *font), TLoadResult::Loaded);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto [w, h] = sizes[i];
        for (int y = 0; y < std::min(h, 32); ++y)
            for (int x = 0; x < std::min(w, 32); ++x)
                ASSERT_EQ(font->Pixels[i][x][y], uint8_t(((y * w + x) * 31 + int(i)) % 251))
                    << "glyph " << i << " x " << x << " y " << y;
    }
}

TEST(FontParse, DescriptorsAreDecodedFieldByField)
{
    auto bytes = HeaderBytes(0, 0, 0, 0);
    // The two bytes of each size differ, so swapped bytes would show, and the top bit of the
    // offset shows whether it is handled as unsigned.
    SetDescriptor(bytes, 0, 0x1234, 0x0102, 0x80000001u);
    SetDescriptor(bytes, 255, 300, 40, 7);
    TGlyphDescriptor d;
    // The return value is the number of fields that lie completely inside the given size.
    ASSERT_EQ(DecodeDescriptor(bytes.data(), bytes.size(), 0, d), 3);
    EXPECT_EQ(d.Width, 0x1234);
    EXPECT_EQ(d.Height, 0x0102);
    EXPECT_EQ(d.Offset, 0x80000001u);
    ASSERT_EQ(DecodeDescriptor(bytes.data(), bytes.size(), 255, d), 3);
    EXPECT_EQ(d.Width, 300);
    EXPECT_EQ(d.Height, 40);
    EXPECT_EQ(d.Offset, 7u);
    // The low bytes of the sizes count: 44 x 40 for code 255.
    EXPECT_EQ(PixelDataSize(bytes.data()), std::size_t(0x34 * 0x02 + 44 * 40));
    // Cut inside code 0's descriptor: the fields before the cut, the rest 0.
    const struct
    {
        std::size_t size;
        int fields;
    } cuts[] = {{0, 0}, {13, 0}, {14, 1}, {15, 1}, {16, 2}, {19, 2}, {20, 3}};
    for (const auto &cut : cuts) {
        // The same d is used again and still holds earlier values, so the zeros expected below
        // show that the decoder clears the fields it cannot read.
        EXPECT_EQ(DecodeDescriptor(bytes.data(), cut.size, 0, d), cut.fields) << cut.size;
        EXPECT_EQ(d.Width, cut.fields > 0 ? 0x1234 : 0) << cut.size;
        EXPECT_EQ(d.Height, cut.fields > 1 ? 0x0102 : 0) << cut.size;
        EXPECT_EQ(d.Offset, cut.fields > 2 ? 0x80000001u : 0u) << cut.size;
    }
}
