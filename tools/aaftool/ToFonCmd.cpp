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
    TFonExport report;
    const TFonFont fon = AafToFon(*font, threshold, &report);
    // The game refuses a FON font whose pixel data it takes to be empty.
    if (FonGameDataSize(fon) == 0)
        throw TToolError{BadFormat,
                         QStringLiteral("%1: nothing to write: every glyph is empty (all widths "
                                        "0, or a maximum height of 0), and the game refuses a "
                                        "FON font without pixel data")
                             .arg(parser.positionalArguments()[0])};
    if (loaded.Format == TFontFormat::Aaf)
        warnAll(RewriteWarnings(read, true));
    if (report.SpacingNegative)
        warn(QStringLiteral("the horizontal gap %1 is read by the game as %2; the letter spacing "
                            "is %2")
                 .arg(font->HGap)
                 .arg(fon.LetterSpacing));
    if (report.Levels > 1)
        warn(QStringLiteral("the font holds %1 intensities; a FON file keeps ink (%2 and above) "
                            "or none")
                 .arg(report.Levels)
                 .arg(threshold));
    if (report.DroppedRows > 0)
        warn(QStringLiteral("%1 taller than the maximum height lost their top rows")
                 .arg(counted(report.DroppedRows, "glyph")));
    if (font->VGap != 0)
        warn(QStringLiteral("a FON file has no vertical gap; %1 is dropped").arg(font->VGap));
    if (font->MaxHeight > FonMaxSize || font->SpaceWidth > FonMaxSize || font->SpaceWidth < 0)
        warn(QStringLiteral("the line height and glyph 32's width are held to 0..%1")
                 .arg(FonMaxSize));
    const std::vector<uint8_t> bytes = SerializeFon(fon);
    saveOrFail(output,
               QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
    return Success;
}
