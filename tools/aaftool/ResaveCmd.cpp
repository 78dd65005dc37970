// aaftool resave: a font opened and saved again with no edit, as the editor does.
#include "FontText.h"
#include "FontFiles.h"
#include "Tool.h"

#include <cstdio>
#include <string_view>

int cmdResave(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("IN"), QStringLiteral("the AAF file to open"));
    parser.addPositionalArgument(QStringLiteral("OUT"),
                                 QStringLiteral("the AAF file to write ('-': standard output)"));
    parseCommand(parser, args,
                 QStringLiteral("Opens IN as the editor does and saves it to OUT "
                                "with no edit (offsets and maximum height "
                                "recomputed, sizes above 32 cut, trailing bytes "
                                "dropped)."),
                 2);
    TFontReport read;
    auto font = loadOrFail(parser.positionalArguments()[0], read);
    QStringList oversized;
    for (int code : OversizedGlyphs(*font))
        oversized << QString::number(code);
    RecomputeMaxHeight(*font);
    saveFontOrFail(parser.positionalArguments()[1], *font);
    if (!oversized.isEmpty()) {
        const bool more = oversized.size() > 10;
        std::fprintf(stderr,
                     "warning: glyphs wider or higher than 32: %s%s; their parts beyond 32 x 32 "
                     "are dropped\n",
                     oversized.mid(0, 10).join(QStringLiteral(", ")).toUtf8().constData(),
                     more ? ", …" : "");
    }
    warnAll(RewriteWarnings(read));
    warnAboutWrittenFont(*font);
    return Success;
}
