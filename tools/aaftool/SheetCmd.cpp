// aaftool sheet: all 256 glyphs at once, as a picture to edit.
#include "FontFiles.h"
#include "Render.h"
#include "Tool.h"

// Checks the options first, then loads the font, and touches the output only in the last call, so
// a refused argument or an unreadable font leaves an existing picture as it was.
int cmdSheet(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"),
                                 QStringLiteral("the AAF or FON file; with --game, its name in the "
                                                "game (font3.aaf)"));
    parser.addOptions(installOptionDefinitions());
    parser.addOptions({
        outputOption(QStringLiteral("The PNG to write."), QStringLiteral("OUT.png")),
        scaleOptionDefinition(),
    });
    parseCommand(parser, args,
                 QStringLiteral("All 256 glyphs in a 16 x 16 table of 32 x 32 "
                                "cells; cells outside a glyph's rectangle are "
                                "marked; the spacing values go in the PNG's text "
                                "fields. 'aaftool from-sheet' reads it back. Pictures "
                                "above %1 pixels are refused.")
                     .arg(MaxPicturePixels),
                 1);
    const QString output = requiredOutput(parser, QStringLiteral("sheet needs -o OUT.png"));
    const int scale = scaleOption(parser);
    // Comes before loading, so that a scale that is too large is refused without drawing anything.
    // At scale 64 a side is 529 * 64 = 33856 pixels.
    checkPictureSize(SheetSide, SheetSide, scale);
    // Index 0 exists because parseCommand has insisted on exactly one positional argument.
    auto font = loadFontArgumentOrFail(parser, parser.positionalArguments()[0]).Font;
    savePngOrFail(output, RenderSheet(*font, scale));
    return Success;
}
