#include "font/model/FonFile.h"
#include "font/model/FontRead.h"

#include "Fixtures.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// One glyph of a hand-made FON file: its rows, '#' ink and '.' not.
struct TRowsGlyph
{
    int Code;
    std::vector<std::string> Rows; // LineHeight rows of the same length (the width)
};

void putI32le(std::vector<uint8_t> &bytes, std::size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

// The bytes of a FON file of `count` glyphs, packed in code order; glyphs not
// listed are 0 wide.
std::vector<uint8_t> FonBytes(int count, int lineHeight, int spacing,
                              const std::vector<TRowsGlyph> &glyphs)
{
    std::vector<std::vector<uint8_t>> data{std::size_t(count)};
    std::vector<int> widths(std::size_t(count), 0);
    for (const TRowsGlyph &g : glyphs) {
        const int width = g.Rows.empty() ? 0 : int(g.Rows[0].size());
        widths[std::size_t(g.Code)] = width;
        for (const std::string &row : g.Rows) {
            std::vector<uint8_t> packed(std::size_t((width + 7) / 8), 0);
            for (int x = 0; x < width; ++x)
                if (row[std::size_t(x)] == '#')
                    packed[std::size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            data[std::size_t(g.Code)].insert(data[std::size_t(g.Code)].end(), packed.begin(),
                                             packed.end());
        }
    }
    std::vector<uint8_t> bytes(20 + 8 * std::size_t(count), 0);
    putI32le(bytes, 0, count);
    putI32le(bytes, 4, lineHeight);
    putI32le(bytes, 8, spacing);
    std::size_t offset = 0;
    for (int i = 0; i < count; ++i) {
        putI32le(bytes, 20 + 8 * std::size_t(i), widths[std::size_t(i)]);
        putI32le(bytes, 24 + 8 * std::size_t(i), int32_t(offset));
        bytes.insert(bytes.end(), data[std::size_t(i)].begin(), data[std::size_t(i)].end());
        offset += data[std::size_t(i)].size();
    }
    return bytes;
}

// A row of `width` pixels, ink where (x + salt) % 3 == 0.
std::string PatternRow(int width, int salt)
{
    std::string row;
    for (int x = 0; x < width; ++x)
        row += (x + salt) % 3 == 0 ? '#' : '.';
    return row;
}

std::vector<std::string> PatternRows(int width, int height, int salt)
{
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y)
        rows.push_back(PatternRow(width, salt + y));
    return rows;
}

TLoadResult Parse(const std::vector<uint8_t> &bytes, TFonFont &font)
{
    return ParseFon(bytes.data(), bytes.size(), font);
}

} // namespace

// Widths that fill no byte, part of one, exactly one, one bit into the next,
// and four bytes: read bit for bit, converted, and written back to the same bytes.
TEST(FonFormat, GlyphWidthsReadConvertAndWriteBack)
{
    for (int width : {0, 1, 8, 9, 32}) {
        SCOPED_TRACE(width);
        const auto rows = PatternRows(width, 3, width);
        const std::vector<uint8_t> file =
            FonBytes(256, 3, 2, {{65, rows}, {32, {"....", "....", "...."}}});
        TFonFont fon;
        ASSERT_EQ(Parse(file, fon), TLoadResult::Loaded);
        ASSERT_EQ(fon.Glyphs.size(), 256u);
        EXPECT_EQ(fon.LineHeight, 3);
        EXPECT_EQ(fon.LetterSpacing, 2);
        EXPECT_EQ(fon.Glyphs[65].Width, width);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(fon.Ink(65, x, y), rows[std::size_t(y)][std::size_t(x)] == '#')
                    << x << "," << y;
        EXPECT_EQ(SerializeFon(fon), file);

        auto font = NewFont();
        FonToAaf(fon, 9, *font);
        EXPECT_EQ(font->Widths[65], width);
        EXPECT_EQ(font->Heights[65], 3);
        EXPECT_EQ(font->MaxHeight, 3);
        EXPECT_EQ(font->HGap, 2);
        EXPECT_EQ(font->SpaceWidth, 4);
        EXPECT_EQ(font->VGap, 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(font->Pixels[65][x][y],
                          rows[std::size_t(y)][std::size_t(x)] == '#' ? 9 : 0);
        EXPECT_EQ(SerializeFon(AafToFon(*font, 1)), file);
    }
}

// A file of fewer than 256 glyphs: codes from N on are empty, and the writer
// pads the table to 256 entries so that the game never indexes past it.
TEST(FonFormat, FewerThan256GlyphsArePaddedOnWriting)
{
    const std::vector<uint8_t> file =
        FonBytes(40, 2, 1, {{32, {"...", "..."}}, {33, {"#", "#"}}, {39, {"##", ".#"}}});
    TFonFont fon;
    ASSERT_EQ(Parse(file, fon), TLoadResult::Loaded);
    ASSERT_EQ(fon.Glyphs.size(), 40u);

    auto font = NewFont();
    std::memset(font->Pixels[200], 7, sizeof font->Pixels[200]);
    font->Widths[200] = 5;
    FonToAaf(fon, 7, *font);
    EXPECT_EQ(font->SpaceWidth, 3);
    EXPECT_EQ(font->Widths[39], 2);
    EXPECT_EQ(font->Pixels[39][1][1], 7);
    EXPECT_EQ(font->Pixels[39][0][1], 0);
    for (int code = 40; code < 256; ++code) {
        EXPECT_EQ(font->Widths[code], 0) << code;
        EXPECT_EQ(font->Heights[code], 0) << code;
    }
    EXPECT_EQ(font->Pixels[200][0][0], 0) << "the conversion starts from an empty font";

    const std::vector<uint8_t> written = SerializeFon(fon);
    ASSERT_EQ(written.size(), 20 + 8 * 256 + fon.Data.size());
    EXPECT_EQ(written[0], 0);
    EXPECT_EQ(written[1], 1); // 256, little-endian
    TFonFont again;
    ASSERT_EQ(Parse(written, again), TLoadResult::Loaded);
    ASSERT_EQ(again.Glyphs.size(), 256u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(again.Glyphs[std::size_t(i)].Width, fon.Glyphs[std::size_t(i)].Width);
    for (int i = 40; i < 256; ++i) {
        EXPECT_EQ(again.Glyphs[std::size_t(i)].Width, 0);
        EXPECT_EQ(again.Glyphs[std::size_t(i)].Offset, 0);
    }
    EXPECT_EQ(again.Data, fon.Data);
}

// Every proper prefix of a small file is bad format and is read without going
// past its end (the sanitized build checks that); the whole file loads.
TEST(FonFormat, EveryTruncationIsBadFormat)
{
    const std::vector<uint8_t> file =
        FonBytes(3, 2, 0, {{0, {"#.", ".#"}}, {1, {}}, {2, PatternRows(9, 2, 1)}});
    for (std::size_t size = 0; size < file.size(); ++size) {
        const std::vector<uint8_t> prefix(file.begin(), file.begin() + std::ptrdiff_t(size));
        TFonFont fon;
        EXPECT_EQ(ParseFon(prefix.empty() ? nullptr : prefix.data(), size, fon),
                  TLoadResult::BadFormat)
            << size;
    }
    TFonFont fon;
    EXPECT_EQ(Parse(file, fon), TLoadResult::Loaded);
    std::vector<uint8_t> longer = file;
    longer.insert(longer.end(), {1, 2, 3});
    ASSERT_EQ(Parse(longer, fon), TLoadResult::Loaded);
    EXPECT_EQ(SerializeFon(fon).size(), 20 + 8 * 256 + 2 + 4) << "trailing bytes are not kept";
}

// Headers and tables that no file of the game holds.
TEST(FonFormat, ImpossibleTablesAreBadFormat)
{
    // Three glyphs of line height 2: 0 is 2 wide (2 bytes at 0), 1 is empty, 2 is 9 wide (4 bytes
    // at 2).
    const std::vector<uint8_t> file =
        FonBytes(3, 2, 0, {{0, {"#.", ".#"}}, {1, {}}, {2, PatternRows(9, 2, 1)}});
    const struct
    {
        const char *what;
        std::size_t at;
        int32_t value;
    } cases[] = {
        {"no glyphs", 0, 0},
        {"negative count", 0, -1},
        {"count above 256", 0, 257},
        {"count beyond the file", 0, 200},
        {"negative line height", 4, -1},
        {"line height above 255", 4, 256},
        {"a taller line than the data holds", 4, 3},
        {"negative width", 20, -8},
        {"width above 255", 20, 256},
        {"a width whose rows run past the end", 36, 17},
        {"negative offset", 24, -1},
        {"an offset past the end", 32, 7},
        {"an empty glyph's offset far outside", 32, 0x7FFFFFFF},
        {"rows that run past the end", 40, 3},
        {"an offset near the top of the range", 40, 0x7FFFFFF0},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> bytes = file;
        putI32le(bytes, c.at, c.value);
        TFonFont fon;
        EXPECT_EQ(Parse(bytes, fon), TLoadResult::BadFormat) << c.what;
    }
    // Offsets may point anywhere inside the data, even at the same rows.
    std::vector<uint8_t> shared = file;
    putI32le(shared, 32, 0);
    putI32le(shared, 40, 0);
    TFonFont fon;
    EXPECT_EQ(Parse(shared, fon), TLoadResult::Loaded);
    // The two values the game overwrites are ignored on reading, written as 0.
    std::vector<uint8_t> stale = file;
    putI32le(stale, 12, 0x12345678);
    putI32le(stale, 16, -1);
    ASSERT_EQ(Parse(stale, fon), TLoadResult::Loaded);
    const std::vector<uint8_t> written = SerializeFon(fon);
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + 12, written.begin() + 20),
              std::vector<uint8_t>(8, 0));
}

// A FON font through the AAF model and back is the same file; a one-level AAF
// font whose glyphs are all the line high comes back the same through FON.
TEST(FonFormat, RoundTripsOfOneBitFonts)
{
    std::vector<TRowsGlyph> glyphs;
    for (int code = 0; code < 256; ++code)
        glyphs.push_back({code, PatternRows(code % 13, 7, code)});
    const std::vector<uint8_t> file = FonBytes(256, 7, 1, glyphs);
    TFonFont fon;
    ASSERT_EQ(Parse(file, fon), TLoadResult::Loaded);
    auto font = NewFont();
    EXPECT_EQ(FonToAaf(fon, 7, *font).DroppedInk, 0);
    TFonExport report;
    EXPECT_EQ(SerializeFon(AafToFon(*font, 1, &report)), file);
    EXPECT_EQ(report.Levels, 1);
    EXPECT_EQ(report.DroppedRows, 0);

    auto back = NewFont();
    ASSERT_EQ(Parse(SerializeFon(AafToFon(*font, 7)), fon), TLoadResult::Loaded);
    FonToAaf(fon, 7, *back);
    EXPECT_EQ(std::memcmp(back.get(), font.get(), sizeof(TAafFont)), 0);
}

// Writing an AAF font: the threshold decides ink, short glyphs stand on the
// bottom line, tall ones lose their top rows, glyph 32 takes the space width.
TEST(FonFormat, AafFontsBecomeOneBitGlyphsOnTheBottomLine)
{
    auto font = NewFont();
    font->MaxHeight = 4;
    font->HGap = 3;
    font->SpaceWidth = 6;
    font->Widths[32] = 2; // its pixels are not the space
    font->Heights[32] = 4;
    font->Pixels[32][0][0] = 9;
    font->Widths[65] = 2;
    font->Heights[65] = 2;
    font->Pixels[65][0][0] = 3;
    font->Pixels[65][1][1] = 9;
    font->Widths[66] = 1;
    font->Heights[66] = 6; // taller than the line
    for (int y = 0; y < 6; ++y)
        font->Pixels[66][0][y] = uint8_t(y < 2 ? 9 : 5);

    TFonExport report;
    const TFonFont fon = AafToFon(*font, 4, &report);
    EXPECT_EQ(fon.LineHeight, 4);
    EXPECT_EQ(fon.LetterSpacing, 3);
    EXPECT_EQ(fon.Glyphs[32].Width, 6);
    EXPECT_TRUE(fon.Ink(32, 0, 0));
    EXPECT_FALSE(fon.Ink(32, 2, 0));
    EXPECT_EQ(fon.Glyphs[65].Width, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(fon.Ink(65, x, y), x == 1 && y == 3) << x << "," << y;
    for (int y = 0; y < 4; ++y)
        EXPECT_TRUE(fon.Ink(66, 0, y)) << y << ": rows 2..5 of the glyph";
    EXPECT_EQ(report.Levels, 3);
    EXPECT_EQ(report.DroppedRows, 1);

    EXPECT_TRUE(AafToFon(*font, 1).Ink(65, 0, 2));
}

TEST(FonFormat, FilesLoadAndSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font1.fon"));
    auto font = NewFont();
    font->MaxHeight = 2;
    std::memset(font->Heights, 2, sizeof font->Heights);
    font->Widths[65] = 9;
    font->Pixels[65][8][1] = 7;
    ASSERT_TRUE(SaveFon(path, *font, 1));
    auto back = NewFont();
    TFonImport import;
    ASSERT_EQ(LoadFon(path, *back, 7, &import), TLoadResult::Loaded);
    EXPECT_EQ(std::memcmp(back.get(), font.get(), sizeof(TAafFont)), 0);
    EXPECT_EQ(LoadFon(dir.filePath(QStringLiteral("none.fon")), *back, 7), TLoadResult::CannotOpen);
    EXPECT_EQ(LoadFon(dir.path(), *back, 7), TLoadResult::CannotOpen);

    // A table that points two gigabytes into a small file is refused without
    // reading (or holding) what it announces.
    std::vector<uint8_t> bytes = FonBytes(1, 255, 0, {{0, {}}});
    putI32le(bytes, 20, 255);
    putI32le(bytes, 24, 0x7FFFFF00);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
    file.close();
    std::vector<uint8_t> read;
    ASSERT_TRUE(ReadFonBytes(path, read));
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(LoadFon(path, *back, 7), TLoadResult::BadFormat);
}

TEST(FonFile, LetterSpacingIsTheValueTheGameReads)
{
    // FON to AAF: the gap the game reads back as the same number; none for a
    // spacing outside 16 bits.
    const struct
    {
        int32_t spacing;
        int32_t gap;
        bool negative, unfit;
    } imports[] = {
        {0, 0, false, false},     {2, 2, false, false},     {32767, 32767, false, false},
        {-1, 65535, true, false}, {-2, 65534, true, false}, {-32768, 32768, true, false},
        {32768, 0, false, true},  {65534, 0, false, true},  {-32769, 0, false, true},
    };
    for (const auto &c : imports) {
        SCOPED_TRACE(c.spacing);
        const std::vector<uint8_t> bytes = FonBytes(66, 1, c.spacing, {{65, {"#"}}});
        TFonFont fon;
        ASSERT_EQ(ParseFon(bytes.data(), bytes.size(), fon), TLoadResult::Loaded);
        auto font = NewFont();
        const TFonImport report = FonToAaf(fon, 7, *font);
        EXPECT_EQ(font->HGap, c.gap);
        EXPECT_EQ(report.SpacingNegative, c.negative);
        EXPECT_EQ(report.SpacingUnfit, c.unfit);
    }
    // AAF to FON: the gap as the game reads it, so "AB" keeps its width.
    const struct
    {
        int32_t gap;
        int32_t spacing;
    } exports[] = {{0, 0}, {5, 5}, {32767, 32767}, {32768, -32768}, {65534, -2}, {65535, -1}};
    for (const auto &c : exports) {
        SCOPED_TRACE(c.gap);
        auto font = NewFont();
        font->HGap = c.gap;
        font->MaxHeight = font->Heights[65] = font->Widths[65] = 1;
        TFonExport report;
        const TFonFont fon = AafToFon(*font, 1, &report);
        EXPECT_EQ(fon.LetterSpacing, c.spacing);
        EXPECT_EQ(report.SpacingNegative, c.spacing < 0);
    }
}

TEST(FonFile, TheGameTakesTheDataToEndAtTheLastEntry)
{
    // The last entry's offset plus its rows; glyphs beyond that are named.
    const std::vector<uint8_t> bytes =
        FonBytes(3, 2, 0, {{0, {"#", "#"}}, {1, {"#########", "#########"}}});
    TFonFont fon;
    ASSERT_EQ(ParseFon(bytes.data(), bytes.size(), fon), TLoadResult::Loaded);
    EXPECT_EQ(FonGameDataSize(fon), 6); // glyph 2 is 0 wide at the end of the data
    EXPECT_TRUE(FonGlyphsBeyondData(fon).empty());
    fon.Glyphs[2].Offset = 2; // the last entry ends inside glyph 1
    EXPECT_EQ(FonGameDataSize(fon), 2);
    EXPECT_EQ(FonGlyphsBeyondData(fon), std::vector<int>{1});
    fon.Glyphs[2].Offset = 0;
    EXPECT_EQ(FonGameDataSize(fon), 0);

    // The writer lays glyphs out in code order: the last entry ends the data,
    // even when the last glyph is empty.
    auto font = NewFont();
    font->MaxHeight = font->Heights[65] = font->Widths[65] = 3;
    const TFonFont written = AafToFon(*font, 1);
    EXPECT_EQ(FonGameDataSize(written), int64_t(written.Data.size()));
    EXPECT_GT(written.Data.size(), 0u);
    EXPECT_TRUE(FonGlyphsBeyondData(written).empty());
}

TEST(FontRead, FilesAreTakenForWhatTheirBytesAre)
{
    // The one reader: the format by content, the outcome by what is wrong,
    // the spacing policy, and for a file that is neither the named format's outcome.
    std::vector<uint8_t> shortAaf = ExampleBytes();
    shortAaf.resize(100);
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', '\n'};
    const std::vector<uint8_t> fon = FonBytes(66, 1, 2, {{65, {"#"}}});
    const std::vector<uint8_t> unfit = FonBytes(66, 1, 40000, {{65, {"#"}}});
    const struct
    {
        const char *name;
        std::vector<uint8_t> bytes;
        TUnfitSpacing spacing;
        TFontFormat named;
        TLoadResult result;
        bool recognised;
        TFontFormat format;
        bool refused;
    } cases[] = {
        {"AAF", ExampleBytes(), TUnfitSpacing::Refuse, TFontFormat::Fon, TLoadResult::Loaded, true,
         TFontFormat::Aaf, false},
        {"AAF cut short", shortAaf, TUnfitSpacing::Keep, TFontFormat::Fon, TLoadResult::BadFormat,
         true, TFontFormat::Aaf, false},
        {"FON", fon, TUnfitSpacing::Refuse, TFontFormat::Aaf, TLoadResult::Loaded, true,
         TFontFormat::Fon, false},
        {"FON, unfit spacing kept", unfit, TUnfitSpacing::Keep, TFontFormat::Aaf,
         TLoadResult::Loaded, true, TFontFormat::Fon, false},
        {"FON, unfit spacing refused", unfit, TUnfitSpacing::Refuse, TFontFormat::Aaf,
         TLoadResult::BadFormat, true, TFontFormat::Fon, true},
        {"neither, named AAF", text, TUnfitSpacing::Keep, TFontFormat::Aaf, TLoadResult::NotAFont,
         false, TFontFormat::Aaf, false},
        {"neither, named FON", text, TUnfitSpacing::Keep, TFontFormat::Fon, TLoadResult::BadFormat,
         false, TFontFormat::Fon, false},
        {"empty: an AAF file that ends early",
         {},
         TUnfitSpacing::Keep,
         TFontFormat::Aaf,
         TLoadResult::BadFormat,
         false,
         TFontFormat::Aaf,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto font = NewFont();
        TFontReadOptions options;
        options.UnfitSpacing = c.spacing;
        options.Named = c.named;
        const TFontRead read = ReadFontBytes(c.bytes.data(), c.bytes.size(), *font, options);
        EXPECT_EQ(read.Result, c.result);
        EXPECT_EQ(read.Recognised, c.recognised);
        EXPECT_EQ(read.Format, c.format);
        EXPECT_EQ(read.SpacingRefused, c.refused);
        EXPECT_EQ(read.Error.isEmpty(), !c.refused);
        EXPECT_EQ(FontFormatOf(c.bytes.data(), c.bytes.size()),
                  c.recognised ? std::optional<TFontFormat>(c.format) : std::nullopt);
    }

    // The conversion's notes and what was lost, from the same read.
    const std::vector<uint8_t> wide = FonBytes(66, 1, -1, {{65, {std::string(40, '#')}}});
    auto font = NewFont();
    TFontReadOptions nine;
    nine.FonLevel = 9;
    const TFontRead read = ReadFontBytes(wide.data(), wide.size(), *font, nine);
    EXPECT_EQ(read.Result, TLoadResult::Loaded);
    EXPECT_TRUE(read.FonNotes.SpacingNegative);
    EXPECT_EQ(read.FonNotes.DroppedInk, 8);
    EXPECT_EQ(read.Warnings,
              QStringList{QStringLiteral("8 inked pixels beyond 32 x 32 were dropped")});
    EXPECT_EQ(font->Pixels[65][0][0], 9);

    // A file: read once, CannotOpen with the system's reason.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("font.bin"));
    {
        std::ofstream out(path.toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char *>(fon.data()), std::streamsize(fon.size()));
    }
    EXPECT_EQ(ReadFontFile(path, *font).Format, TFontFormat::Fon);
    const TFontRead missing = ReadFontFile(dir.filePath(QStringLiteral("none.aaf")), *font);
    EXPECT_EQ(missing.Result, TLoadResult::CannotOpen);
    EXPECT_FALSE(missing.Error.isEmpty());
}

TEST(FontRead, FileNamesStandForTheirFormat)
{
    const struct
    {
        const char *name;
        TFontFormat otherwise, format;
    } cases[] = {
        {"font3.aaf", TFontFormat::Fon, TFontFormat::Aaf},
        {"FONT3.AAF", TFontFormat::Fon, TFontFormat::Aaf},
        {"font0.fon", TFontFormat::Aaf, TFontFormat::Fon},
        {"dir.fon/Font0.Fon", TFontFormat::Aaf, TFontFormat::Fon},
        {"font0", TFontFormat::Fon, TFontFormat::Fon},
        {"font0", TFontFormat::Aaf, TFontFormat::Aaf},
        {"font.fon.bak", TFontFormat::Aaf, TFontFormat::Aaf},
        {"-", TFontFormat::Fon, TFontFormat::Fon},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FontFormatOfName(QString::fromUtf8(c.name), c.otherwise), c.format);
    }
}
