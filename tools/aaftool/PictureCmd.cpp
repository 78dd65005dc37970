// aaftool render and sheet: text as the game draws it, and all glyphs at once.
#include "Render.h"
#include "Tool.h"

namespace {

// Refuses a picture of width x height pixels at scale 1 that, enlarged by
// `scale`, would be larger than the core ever draws.
void checkPictureSize(int64_t width, int64_t height, int scale)
{
    // The limit is divided by scale squared instead of the area being multiplied, so a large area
    // cannot overflow. Rounding down loses nothing, as areas are whole numbers: with a limit of
    // 1000 pixels, scale 3 allows 1000 / 9 = 111 pixels, which enlarge to 999, while 112 would
    // give 1008. The scale must not be 0 here, because it is the divisor.
    const TTextRect rect{0, 0, width, height};
    if (rect.Area() <= MaxPicturePixels / (int64_t(scale) * scale))
        return;
    throw TToolError{Usage, QStringLiteral("the picture would be %1 x %2 pixels, more than the "
                                           "limit of %3 pixels")
                                .arg(width * scale)
                                .arg(height * scale)
                                .arg(MaxPicturePixels)};
}

// The text with the escapes \n (a new line) and \\ (a backslash) replaced;
// any other backslash stays as it is.
QString expandEscapes(const QString &text)
{
    // One pass from left to right, in which an escape uses up both its characters. The backslash
    // made from a pair is therefore not read again: two backslashes and an n give a backslash and
    // an n, not a new line.
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The second test keeps text[i + 1] inside the string. A lone backslash at the very end
        // fails it and is copied below.
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
            if (text[i + 1] == QLatin1Char('n')) {
                result += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (text[i + 1] == QLatin1Char('\\')) {
                result += QLatin1Char('\\');
                ++i;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

} // namespace

// Options, encoding and font are settled first, then TEXT is split and encoded, measured, drawn at
// scale 1 and enlarged. The PNG comes last, so a refused option or character leaves no new picture
// behind.
int cmdRender(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"), QStringLiteral("the AAF file"));
    parser.addPositionalArgument(
        QStringLiteral("TEXT"),
        QStringLiteral("UTF-8 text; a line feed starts a new line. A TEXT that begins with '-' "
                       "needs '--' before it: render FONT -o OUT.png -- -TEXT"));
    parser.addOptions({
        outputOption(QStringLiteral("The PNG to write."), QStringLiteral("OUT.png")),
        encodingOptionDefinition(),
        {QStringLiteral("color"), QStringLiteral("Text colour, RRGGBB. Default FFFFFF."),
         QStringLiteral("RRGGBB")},
        {QStringLiteral("background"), QStringLiteral("Background colour, RRGGBB. Default 000000."),
         QStringLiteral("RRGGBB")},
        {QStringLiteral("shadow"),
         QStringLiteral("Draw the game's shadow: the text in black one pixel right and one "
                        "down, under the text.")},
        {QStringLiteral("escapes"),
         QStringLiteral("Read the two characters \\n in TEXT as a new line and \\\\ as one "
                        "backslash. Without it a backslash is drawn as a glyph.")},
        scaleOptionDefinition(),
    });
    parseCommand(parser, args,
                 QStringLiteral("Draws TEXT as the game draws it with this font. Pictures above "
                                "%1 pixels are refused.")
                     .arg(MaxPicturePixels),
                 2);
    const QString output = requiredOutput(parser, QStringLiteral("render needs -o OUT.png"));
    TTextStyle style;
    style.Color = colourOption(parser, QStringLiteral("color"), qRgb(255, 255, 255));
    style.Background = colourOption(parser, QStringLiteral("background"), qRgb(0, 0, 0));
    style.Shadow = parser.isSet(QStringLiteral("shadow"));
    const int scale = scaleOption(parser);
    const TEncoding encoding = encodingOption(parser);
    // Both positional arguments are read by index without a test here, so parseCommand has to run
    // before this.
    auto font = loadOrFail(parser.positionalArguments()[0]);

    // Starts with one empty line so that lines.back() exists before the first character. Each line
    // feed adds another: "a", two line feeds and "b" make three lines, the middle one empty.
    TTextLines lines(1);
    QString text = parser.positionalArguments()[1];
    if (parser.isSet(QStringLiteral("escapes")))
        text = expandEscapes(text);
    // Going through code points rather than QChars means that a character stored as a surrogate
    // pair is looked up once, as a whole. The line feed is handled before Encode and so needs no
    // code in the encoding.
    for (char32_t ch : text.toUcs4()) {
        if (ch == U'\n') {
            lines.emplace_back();
            continue;
        }
        uint8_t code;
        // `code` has no value until Encode succeeds; the throw keeps an unset one out of the line.
        if (!encoding.Encode(ch, code))
            throw TToolError{Usage, QStringLiteral("the encoding has no character '%1' (%2)")
                                        .arg(QString::fromUcs4(&ch, 1), CodePointName(ch))};
        lines.back().push_back(code);
    }
    // Measured with the same shadow setting as the drawing, since the shadow reaches one pixel
    // further right and down. This gives the size to check before any picture is made.
    const TTextRect area = MeasureText(*font, lines, style.Shadow);
    // Has to be asked separately, because an empty area is small enough to pass the size check.
    if (area.IsEmpty())
        throw TToolError{Usage, QStringLiteral("the text gives an empty picture")};
    checkPictureSize(area.Width(), area.Height(), scale);
    TTextPicture picture;
    // Any result but Drawn ends the command, so Enlarge gets a picture only when one was really
    // drawn.
    if (LayOutText(*font, lines, style, picture) != TLayoutResult::Drawn)
        throw TToolError{Usage, QStringLiteral("the text gives no picture")};
    savePngOrFail(output, Enlarge(picture, scale));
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
                                "fields. 'aaftool from-sheet' reads it back. Pictures "
                                "above %1 pixels are refused.")
                     .arg(MaxPicturePixels),
                 1);
    const QString output = requiredOutput(parser, QStringLiteral("sheet needs -o OUT.png"));
    const int scale = scaleOption(parser);
    // A sheet has the same size for every font, so only the scale decides here and the check can
    // come before the font is loaded.
    checkPictureSize(SheetSide, SheetSide, scale);
    auto font = loadOrFail(parser.positionalArguments()[0]);
    savePngOrFail(output, RenderSheet(*font, scale));
    return Success;
}
