// A language across fonts: merging 66 glyphs from an outline font into a base
// font, and composing every letter of a language in 10 fonts, each against
// making one whole font of the same size from the outline font (from-ttf).
// Each side reads its files as the commands do; the safe write of each output
// (a temporary file, synced, then renamed) is timed on its own, since it costs
// the same for every font written and outweighs the work itself.
#include "AafFile.h"
#include "BenchUtil.h"
#include "Compose.h"
#include "Coverage.h"
#include "Encoding.h"
#include "FromTtf.h"
#include "GlyphMerge.h"

#include <memory>

#include <QTemporaryDir>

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
    return 0;
}
