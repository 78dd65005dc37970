// aaftool render and sheet: text as the game draws it, and all glyphs at once.
#include "Render.h"
#include "Tool.h"

int cmdRender(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"), QStringLiteral("the AAF file"));
    parser.addPositionalArgument(
        QStringLiteral("TEXT"), QStringLiteral("UTF-8 text; a line feed or \\n starts a new line"));
    parser.addOptions({
        outputOption(QStringLiteral("The PNG to write."), QStringLiteral("OUT.png")),
        encodingOptionDefinition(),
        {QStringLiteral("color"), QStringLiteral("Text colour, RRGGBB. Default FFFFFF."),
         QStringLiteral("RRGGBB")},
        {QStringLiteral("background"), QStringLiteral("Background colour, RRGGBB. Default 000000."),
         QStringLiteral("RRGGBB")},
        scaleOptionDefinition(),
    });
    parseCommand(parser, args, QStringLiteral("Draws TEXT as the game draws it with this font."),
                 2);
    const QString output = requiredOutput(parser, QStringLiteral("render needs -o OUT.png"));
    const QRgb color = colourOption(parser, QStringLiteral("color"), qRgb(255, 255, 255));
    const QRgb background = colourOption(parser, QStringLiteral("background"), qRgb(0, 0, 0));
    const int scale = scaleOption(parser);
    const TEncoding encoding = encodingOption(parser);
    auto font = loadOrFail(parser.positionalArguments()[0]);

    QList<QList<uint8_t>> lines(1);
    // A new line is a line feed, or the two characters \n as a shell passes them.
    QString text = parser.positionalArguments()[1];
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    for (char32_t ch : text.toUcs4()) {
        if (ch == U'\n') {
            lines.append(QList<uint8_t>());
            continue;
        }
        uint8_t code;
        if (!encoding.Encode(ch, code))
            throw TToolError{Usage, QStringLiteral("the encoding has no character '%1' (U+%2)")
                                        .arg(QString::fromUcs4(&ch, 1))
                                        .arg(uint(ch), 4, 16, QLatin1Char('0'))};
        lines.last().append(code);
    }
    const QImage picture = RenderText(*font, lines, color, background, scale);
    if (picture.isNull())
        throw TToolError{Usage, QStringLiteral("the text gives an empty (or too large) picture")};
    savePngOrFail(output, picture);
    return Success;
}

int cmdSheet(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"), QStringLiteral("the AAF file"));
    parser.addOptions({
        outputOption(QStringLiteral("The PNG to write."), QStringLiteral("OUT.png")),
        scaleOptionDefinition(),
    });
    parseCommand(parser, args,
                 QStringLiteral("All 256 glyphs in a 16 x 16 table of 32 x 32 "
                                "cells; cells outside a glyph's rectangle are "
                                "marked; the spacing values go in the PNG's text "
                                "fields. 'aaftool from-sheet' reads it back."),
                 1);
    const QString output = requiredOutput(parser, QStringLiteral("sheet needs -o OUT.png"));
    const int scale = scaleOption(parser);
    auto font = loadOrFail(parser.positionalArguments()[0]);
    savePngOrFail(output, RenderSheet(*font, scale));
    return Success;
}
