// aaftool from-fon: an AAF font from one of the game's 1-bit FON fonts.
#include "font/model/FonFile.h"
#include "FontFiles.h"
#include "Tool.h"

#include <algorithm>
#include <cstdio>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

int cmdFromFon(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FON"),
                                 QStringLiteral("the FON file (an AAF file is written as read)"));
    parser.addOptions({
        outputOption(QStringLiteral("The AAF file to write."), QStringLiteral("FONT.aaf")),
        {QStringLiteral("level"),
         QStringLiteral("The intensity of ink: 7 (default, the game's text colour) or 9."),
         QStringLiteral("7|9")},
    });
    parseCommand(parser, args,
                 QStringLiteral("Makes an AAF font from a FON font: ink becomes the level, the "
                                "letter spacing the horizontal gap, the line height every "
                                "glyph's height, glyph 32's width the space width."),
                 1);
    const QString output = requiredOutput(parser, QStringLiteral("from-fon needs -o FONT.aaf"));
    const int level = wholeOption(parser, QStringLiteral("level"), 7, 0, 255);
    if (level != 7 && level != 9)
        throw TToolError{Usage, QStringLiteral("--level takes 7 or 9")};
    const QString input = parser.positionalArguments()[0];
    TFonImport report;
    // Told by content: an AAF font needs no conversion and is written as read.
    TReadFont loaded;
    try {
        loaded = loadAnyFontOrFail(input, level, nullptr, &report, TUnfitSpacing::Refuse);
    } catch (const TToolError &error) {
        // Neither format: what the FON reader says of a file it cannot read.
        if (error.Status != NotAFont)
            throw;
        throw TToolError{BadFormat,
                         QStringLiteral("%1: bad format (not a FON font: its header, glyph table "
                                        "or pixel data do not agree with the file)")
                             .arg(input)};
    }
    TAafFont *font = loaded.Font.get();
    if (loaded.Format == TFontFormat::Aaf)
        warn(QStringLiteral("%1 is an AAF font already: written as read").arg(input));
    // A negative letter spacing is stored as the gap the game reads as the
    // same number, and warned about with the other spacing values.
    summariseThenSave(output, *font,
                      QStringLiteral("line height %1, horizontal gap %2, space width %3\n")
                          .arg(font->MaxHeight)
                          .arg(font->HGap)
                          .arg(font->SpaceWidth));
    warnAboutWrittenFont(*font);
    return Success;
}
