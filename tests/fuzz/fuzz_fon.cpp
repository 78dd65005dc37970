// Fuzz target for the FON reader: any bytes are loaded or bad format; a font
// that loaded has every glyph's rows inside its data, writes out and reads back
// to the same bytes, and converts to the AAF model and back without harm.
#include "font/model/FonFile.h"

#include "FuzzCheck.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    TFonFont fon;
    const TLoadResult result = ParseFon(data, size, fon);
    check(result == TLoadResult::Loaded || result == TLoadResult::BadFormat);
    if (result != TLoadResult::Loaded)
        return 0;
    check(!fon.Glyphs.empty() && fon.Glyphs.size() <= std::size_t(FonMaxGlyphs));
    check(fon.Data.size() <= size);
    for (const TFonGlyph &g : fon.Glyphs)
        check(std::size_t(g.Offset) +
                  std::size_t(TFonFont::RowBytes(g.Width)) * std::size_t(fon.LineHeight) <=
              fon.Data.size());

    const std::vector<uint8_t> first = SerializeFon(fon);
    TFonFont again;
    check(ParseFon(first.data(), first.size(), again) == TLoadResult::Loaded);
    check(SerializeFon(again) == first);

    static auto *font = new TAafFont;
    FonToAaf(fon, 9, *font);
    const std::vector<uint8_t> written = SerializeFon(AafToFon(*font, 1));
    check(ParseFon(written.data(), written.size(), again) == TLoadResult::Loaded);
    return 0;
}
