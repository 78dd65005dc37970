#include "font/glyphs/Recode.h"

#include "font/text/Coverage.h"

#include <cstring>
#include <memory>

#include <QChar>

TRecodeReport RecodeFont(TAafFont &font, const TEncoding &from, const TEncoding &to)
{
    TRecodeReport report;
    const auto before = std::make_unique<TAafFont>(font);
    std::memset(font.Widths, 0, sizeof font.Widths);
    std::memset(font.Heights, 0, sizeof font.Heights);
    std::memset(font.Pixels, 0, sizeof font.Pixels);
    for (int code = 0; code < 256; ++code) {
        const char32_t ch = from.Decode(uint8_t(code));
        const bool blank = GlyphIsBlank(*before, uint8_t(code));
        uint8_t target = 0;
        // Code 0 is the character U+0000 in every set that defines it.
        if ((ch == 0 && code != 0) || !to.Encode(ch, target)) {
            if (!blank)
                report.Dropped.push_back({uint8_t(code), ch});
            continue;
        }
        font.Widths[target] = before->Widths[code];
        font.Heights[target] = before->Heights[code];
        std::memcpy(font.Pixels[target], before->Pixels[code], sizeof font.Pixels[target]);
        if (!blank)
            ++(target == code ? report.Kept : report.Moved);
    }
    for (int code = 0; code < 256; ++code) {
        const char32_t ch = to.Decode(uint8_t(code));
        if (ch > 0x20 && !(ch >= 0x7F && ch <= 0x9F) && !QChar::isSpace(uint(ch)) &&
            GlyphIsBlank(font, uint8_t(code)))
            report.Needed.push_back({uint8_t(code), ch});
    }
    RecomputeMaxHeight(font);
    return report;
}
