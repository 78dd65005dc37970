// aaftool resave: a font opened and saved again with no edit, as the editor does.
#include "font/model/FontText.h"
#include "FontFiles.h"
#include "Tool.h"

#include <cstdio>
#include <string_view>

// Takes AAF and FON input through one loader, which also reports the format found, and writes the
// font back in that same format. The maximum height is recomputed before either save. FON output
// returns early, so the warnings at the end concern AAF output alone.
int cmdResave(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("IN"),
                                 QStringLiteral("the AAF or FON file to open"));
    parser.addPositionalArgument(QStringLiteral("OUT"),
                                 QStringLiteral("the file to write ('-': standard output)"));
    parseCommand(parser, args,
                 QStringLiteral("Opens IN as the editor does and saves it to OUT "
                                "with no edit (offsets and maximum height "
                                "recomputed, sizes above 32 cut, trailing bytes "
                                "dropped). IN is an AAF or a FON font by its content, "
                                "whatever its name, and OUT is written in the same "
                                "format (to-fon and from-fon convert)."),
                 2);
    const QString input = parser.positionalArguments()[0];
    TFontReport read;
    TFonImport import;
    TReadFont font = loadAnyFontOrFail(input, FonReadLevel, &read, &import, TUnfitSpacing::Refuse);
    // Codes are gathered here but reported after the AAF save, so the warning follows a file that
    // was written.
    QStringList oversized;
    for (int code : OversizedGlyphs(*font.Font))
        oversized << QString::number(code);
    RecomputeMaxHeight(*font.Font);
    if (font.Format == TFontFormat::Fon) {
        // The FON font as the editor saves it back.
        saveAnyFontOrFail(parser.positionalArguments()[1], *font.Font, TFontFormat::Fon);
        return Success;
    }
    saveFontOrFail(parser.positionalArguments()[1], *font.Font);
    if (!oversized.isEmpty()) {
        // At most ten codes are printed: with 12 oversized glyphs, the first ten are joined by
        // commas and ", …" stands for the other two.
        const bool more = oversized.size() > 10;
        std::fprintf(stderr,
                     "warning: glyphs wider or higher than 32: %s%s; their parts beyond 32 x 32 "
                     "are dropped\n",
                     oversized.mid(0, 10).join(QStringLiteral(", ")).toUtf8().constData(),
                     more ? ", …" : "");
    }
    // Two sources of warnings: what the reader noted about IN, then the font as it was written.
    warnAll(RewriteWarnings(read));
    warnAboutWrittenFont(*font.Font);
    return Success;
}
