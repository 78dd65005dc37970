// aaftool dump: a font as text.
#include "font/model/FontText.h"
#include "FontFiles.h"
#include "Tool.h"

#include <cstdio>
#include <string_view>

int cmdDump(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"),
                                 QStringLiteral("the AAF or FON file; with --game, its name in the "
                                                "game (font3.aaf)"));
    parser.addOptions(installOptionDefinitions());
    parseCommand(parser, args,
                 QStringLiteral("Prints the font as text (see docs/aaftool.md for the "
                                "format); 'aaftool build' reads it back."),
                 1);
    auto font = loadFontArgumentOrFail(parser, parser.positionalArguments()[0]).Font;
    const std::string text = DumpFontText(*font);
    outBytes(QByteArray(text.data(), qsizetype(text.size())));
    return Success;
}
