// Making a 256-glyph font from an outline font, against FreeType rendering the
// same glyphs alone (same file read, same library and face set-up).
#include "BenchUtil.h"
#include "font/text/Encoding.h"
#include "FromTtf.h"

#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QFile>

// Times MakeFontFromOutline and a bare FreeType loop on one outline file, named by the first
// argument or else the DejaVu path. The characters to render are decoded once, before any timing.
// The FreeType side opens the file and the library anew in each timed call, because
// MakeFontFromOutline is handed only a path.
int main(int argc, char *argv[])
{
    const QString path = argc > 1
                             ? QString::fromLocal8Bit(argv[1])
                             : QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const TEncoding encoding(QStringLiteral("cp1251"));
    TFromTtfOptions options;
    options.Size = 12;
    std::vector<char32_t> chars;
    // Control characters are left out: code 0x0A decodes to U+000A and is dropped, while 0xC0
    // gives U+0410 and stays.
    for (int code = 0; code < 256; ++code)
        if (char32_t ch = encoding.Decode(uint8_t(code)); ch >= 0x20 && !(ch >= 0x7F && ch <= 0x9F))
            chars.push_back(ch);

    auto font = std::make_unique<TAafFont>();
    const double make = MedianMicros(
        [&] {
            TFromTtfSummary summary;
            MakeFontFromOutline(path, encoding, options, *font, summary);
        },
        30);
    const double freetype = MedianMicros(
        [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            FT_Library library;
            FT_Face face;
            FT_Init_FreeType(&library);
            // FreeType does not copy this buffer, so bytes has to outlive the face.
            FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte *>(bytes.constData()),
                               FT_Long(bytes.size()), 0, &face);
            FT_Select_Charmap(face, FT_ENCODING_UNICODE);
            // A width of 0 means the same as the height; 12 has to match options.Size for a like
            // comparison.
            FT_Set_Pixel_Sizes(face, 0, 12);
            for (char32_t ch : chars)
                FT_Load_Char(face, FT_ULong(ch), FT_LOAD_RENDER);
            FT_Done_Face(face);
            FT_Done_FreeType(library);
        },
        30);
    std::printf("from-ttf, DejaVu Sans at 12 px, cp1251 (%zu characters), median\n", chars.size());
    Report("FreeType rendering the glyphs alone", freetype, "FreeType", freetype);
    Report("MakeFontFromOutline", make, "FreeType", freetype);
    return 0;
}
