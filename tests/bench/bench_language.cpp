// A language across fonts: merging 66 glyphs from an outline font into a base
// font, and composing every letter of a language in 10 fonts, each against
// making one whole font of the same size from the outline font (from-ttf).
// Each side reads its files as the commands do; the safe write of each output
// (a temporary file, synced, then renamed) is timed on its own, since it costs
// the same for every font written and outweighs the work itself. Last, the
// search for the size whose capital matches (merge --match-height, the import
// dialog) over a gzip-compressed bitmap donor: opened once against unpacked and
// read again for every size tried.
#include "font/model/AafFile.h"
#include "BenchUtil.h"
#include "../core/Deflate.h"
#include "font/glyphs/Compose.h"
#include "font/text/Coverage.h"
#include "font/text/Encoding.h"
#include "FromTtf.h"
#include "font/glyphs/GlyphMerge.h"

#include <memory>

#include <QTemporaryDir>

namespace {

// A BDF font of `glyphs` glyphs of 16 x 16 (H among them), about 190 bytes each.
QByteArray LargeBdf(int glyphs)
{
    QByteArray bdf = "STARTFONT 2.1\nFONT -bench-large\nSIZE 16 75 75\n"
                     "FONTBOUNDINGBOX 16 16 0 -2\nSTARTPROPERTIES 4\n"
                     "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
                     "FONT_ASCENT 14\nFONT_DESCENT 2\nENDPROPERTIES\n";
    bdf += "CHARS " + QByteArray::number(glyphs) + "\n";
    for (int i = 0; i < glyphs; ++i) {
        const int encoding = i < 95 ? 32 + i : 0x4E00 + i;
        bdf += "STARTCHAR g" + QByteArray::number(i) + "\nENCODING " +
               QByteArray::number(encoding) +
               "\nSWIDTH 500 0\nDWIDTH 16 0\nBBX 16 16 0 -2\nBITMAP\n";
        for (int row = 0; row < 16; ++row)
            bdf += row % 7 == 3 ? "FFFF\n" : "C003\n";
        bdf += "ENDCHAR\n";
    }
    return bdf + "ENDFONT\n";
}

} // namespace

int main(int argc, char *argv[])
{
    const QString outline = argc > 1
                                ? QString::fromLocal8Bit(argv[1])
                                : QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const TEncoding encoding(QStringLiteral("cp1251"));
    QTemporaryDir dir;
    const QString basePath = dir.filePath(QStringLiteral("base.aaf"));
    const QString outPath = dir.filePath(QStringLiteral("out.aaf"));
    TFromTtfOptions options;
    options.Size = 12;

    // The Ukrainian letters: 66 codes in cp1251.
    std::vector<char32_t> letters;
    LanguageLetters(QStringLiteral("uk"), letters);
    TCodeSet codes;
    for (const char32_t ch : letters)
        if (uint8_t code; encoding.Encode(ch, code))
            codes.set(code);

    // The base: the font without its Cyrillic letters.
    auto font = std::make_unique<TAafFont>();
    TFromTtfSummary summary;
    MakeFontFromOutline(outline, encoding, options, *font, summary);
    for (int code = 0; code < 256; ++code)
        if (codes.test(std::size_t(code)))
            font->Widths[code] = font->Heights[code] = 0;
    SaveFont(basePath, *font);

    auto made = std::make_unique<TAafFont>();
    const double fromTtf = MedianMicros(
        [&] {
            TFromTtfSummary s;
            MakeFontFromOutline(outline, encoding, options, *made, s);
        },
        30);

    auto base = std::make_unique<TAafFont>();
    auto donor = std::make_unique<TAafFont>();
    const double merge = MedianMicros(
        [&] {
            LoadFont(basePath, *base);
            TFromTtfOptions only = options;
            only.Codes = codes;
            TFromTtfSummary s;
            MakeFontFromOutline(outline, encoding, only, *donor, s);
            MergeGlyphs(*base, *donor, codes);
        },
        30);

    // Ten fonts whose letters with marks (Ё ё Ї ї Й й and the rest) are blank.
    MakeFontFromOutline(outline, encoding, options, *font, summary);
    std::vector<char32_t> composable;
    for (const char32_t ch : letters) {
        char32_t b, m;
        if (uint8_t code; DecomposeLetter(ch, b, m) && encoding.Encode(ch, code)) {
            font->Widths[code] = font->Heights[code] = 0;
            composable.push_back(ch);
        }
    }
    QStringList paths;
    for (int i = 0; i < 10; ++i) {
        paths << dir.filePath(QStringLiteral("font%1.aaf").arg(i));
        SaveFont(paths.back(), *font);
    }
    int composed = 0;
    const double compose = MedianMicros(
        [&] {
            composed = 0;
            for (const QString &path : paths) {
                LoadFont(path, *base);
                for (const TComposeResult &r : ComposeLetters(*base, encoding, letters))
                    composed += r.Outcome == TComposeOutcome::Composed;
            }
        },
        30);

    const double write = MedianMicros([&] { SaveFont(outPath, *base); }, 30);

    std::printf("DejaVu Sans at 12 px, cp1251; Ukrainian: %zu letters, %zu with a mark; median\n",
                codes.count(), composable.size());
    Report("from-ttf: one whole font", fromTtf, "from-ttf", fromTtf);
    Report("merge: 66 glyphs from the outline font", merge, "from-ttf", fromTtf);
    std::printf("compose: %d letters composed in 10 fonts\n", composed);
    Report("compose: every letter of uk in 10 fonts", compose, "from-ttf", fromTtf);
    std::printf("with the safe write of each output font:\n");
    Report("from-ttf + 1 write", fromTtf + write, "from-ttf + 1 write", fromTtf + write);
    Report("merge + 1 write", merge + write, "from-ttf + 1 write", fromTtf + write);
    Report("compose in 10 fonts + 10 writes", compose + 10 * write, "from-ttf + 1 write",
           fromTtf + write);

    // The size search: one glyph rendered at each size from 4 to 32.
    const QByteArray packed = Gzip(LargeBdf(BenchQuick() ? 2000 : 100000), 6);
    TFromTtfOptions search;
    search.Codes.reset();
    search.Codes.set('H');
    const double again = MedianMicros(
        [&] {
            for (int size = 4; size <= 32; ++size) {
                search.Size = size;
                TFromTtfSummary s;
                MakeFontFromBytes(packed, encoding, search, *donor, s);
            }
        },
        BenchQuick() ? 1 : 3);
    const double once = MedianMicros(
        [&] {
            TOutlineFont opened;
            QString error;
            opened.Open(packed, error);
            for (int size = 4; size <= 32; ++size) {
                search.Size = size;
                TFromTtfSummary s;
                opened.Render(encoding, search, *donor, s);
            }
        },
        BenchQuick() ? 1 : 3);
    std::printf("size search over a gzip-compressed BDF donor, %lld KB packed:\n",
                static_cast<long long>(packed.size() / 1024));
    Report("29 sizes, opened and unpacked for each", again, "opened for each", again);
    Report("29 sizes, opened and unpacked once", once, "opened for each", again);
    return 0;
}
