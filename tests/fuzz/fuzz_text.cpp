// Fuzz target for the text form of a font: any text ends in a font or in an
// error naming a line, and a font that was built writes out as a text that
// builds the same font again.
#include "font/model/FontText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    static auto *font = new TAafFont;
    static auto *again = new TAafFont;
    std::string error;
    const std::string text(reinterpret_cast<const char *>(data), size);
    if (!ParseFontText(text, *font, error)) {
        if (error.rfind("line ", 0) != 0) {
            std::fprintf(stderr, "error without a line: %s\n", error.c_str());
            std::abort();
        }
        return 0;
    }
    const std::string dumped = DumpFontText(*font);
    if (!ParseFontText(dumped, *again, error) || DumpFontText(*again) != dumped) {
        std::fprintf(stderr, "dump does not build back: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
