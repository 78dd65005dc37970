// aaftool to-fon: one of the game's 1-bit FON fonts from an AAF font.
#include "font/model/FonFile.h"
#include "FontFiles.h"
#include "Tool.h"

#include <algorithm>
#include <cstdio>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

int cmdToFon(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"),
                                 QStringLiteral("the AAF file (or a FON file, written anew)"));
    parser.addOptions({
        outputOption(QStringLiteral("The FON file to write."), QStringLiteral("FONT.fon")),
        {QStringLiteral("threshold"), QStringLiteral("Pixels at or above N are ink (default 1)."),
         QStringLiteral("N")},
    });
    parseCommand(parser, args,
                 QStringLiteral("Makes a FON font of 256 glyphs from an AAF font: every glyph "
                                "is the maximum height high and stands on the bottom line; "
                                "the horizontal gap becomes the letter spacing, the space "
                                "width glyph 32's width."),
                 1);
    const QString output = requiredOutput(parser, QStringLiteral("to-fon needs -o FONT.fon"));
    const int threshold = wholeOption(parser, QStringLiteral("threshold"), 1, 1, 255);
    TFontReport read;
    // Told by content: a FON font is read with its ink at the full level and written anew.
    TReadFont loaded = loadAnyFontOrFail(parser.positionalArguments()[0], TopIntensity, &read);
    TAafFont *font = loaded.Font.get();
    const TFontWrite write = WriteFont(*font, TFontFormat::Fon, threshold);
    if (loaded.Format == TFontFormat::Aaf)
        warnAll(RewriteWarnings(read, true));
    warnAboutWrite(write, *font);
    saveWrittenOrFail(output, write);
    return Success;
}
