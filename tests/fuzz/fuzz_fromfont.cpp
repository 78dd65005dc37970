// Fuzz target for from-font and from-ttf: any bytes, as a font file FreeType
// may read (BDF, PCF, also gzip-compressed, TrueType, Windows FNT), become an
// AAF font or a refusal; every glyph stays inside its 32 x 32 block with
// intensities no higher than the level asked for.
#include "FromTtf.h"

#include "FuzzCheck.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    static const TEncoding encoding(QStringLiteral("cp1251"));
    static auto font = std::make_unique<TAafFont>();
    TFromTtfOptions options;
    // The seeds' strikes are 16 pixels; the last byte picks one-bit rendering.
    options.Size = 16;
    options.Mono = size > 0 && (data[size - 1] & 1);
    TFromTtfSummary summary;
    const TFromTtfResult result =
        MakeFontFromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                          encoding, options, *font, summary);
    if (result != TFromTtfResult::Made)
        return 0;
    for (int code = 0; code < 256; ++code) {
        check(font->Widths[code] <= 32 && font->Heights[code] <= 32);
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y) {
                const int v = font->Pixels[code][x][y];
                check(v <= options.Levels);
                check(v == 0 || (x < font->Widths[code] && y < font->Heights[code]));
            }
    }
    return 0;
}
