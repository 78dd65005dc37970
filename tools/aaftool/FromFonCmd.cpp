// aaftool from-fon: an AAF font from one of the game's 1-bit FON fonts.
#include "FonFile.h"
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
    parser.addPositionalArgument(QStringLiteral("FON"), QStringLiteral("the FON file"));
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
    auto font = std::make_unique<TAafFont>();
    TFonImport report;
    QString reason;
    switch (LoadFon(input, *font, level, &report, &reason)) {
    case TLoadResult::Loaded:
        break;
    case TLoadResult::CannotOpen:
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1: %2").arg(input, reason)};
    case TLoadResult::NotAFont:
    case TLoadResult::BadFormat:
        throw TToolError{BadFormat,
                         QStringLiteral("%1: bad format (not a FON font: its header, glyph table "
                                        "or pixel data do not agree with the file)")
                             .arg(input)};
    }
    if (report.SpacingUnfit)
        throw TToolError{BadFormat,
                         QStringLiteral("%1: the letter spacing is outside -32768..32767, which "
                                        "no horizontal gap of an AAF font means")
                             .arg(input)};
    if (report.DroppedInk > 0)
        warn(QStringLiteral("%1 inked pixels beyond 32 x 32 were dropped").arg(report.DroppedInk));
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
