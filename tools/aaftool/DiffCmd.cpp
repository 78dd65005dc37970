// aaftool diff: what differs between two fonts, in words and in a picture.
#include "FontDiff.h"
#include "FontFiles.h"
#include "Tool.h"

#include <cstdio>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int Cell = 34;       // a 32 x 32 glyph and a 1-pixel border each side
constexpr int CellsPerRow = 3; // A, B, and the differing pixels alone
const QRgb Outside = qRgb(40, 40, 64);
const QRgb Border = qRgb(96, 96, 96);

QRgb grey(int v)
{
    return ColorToArgb(IntensityColor(v));
}

// Draws the glyph's rectangle into a cell at (left, top), on the cell's bottom
// line; `mark` says which pixels to show in red.
template <class Mark>
void drawGlyph(QImage &picture, int left, int top, const TAafFont &font, uint8_t code, int height,
               Mark &&mark)
{
    const int w = std::min<int>(font.Widths[code], 32), h = std::min<int>(font.Heights[code], 32);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const int row = height - h + y; // the row in the common box of both glyphs
            const int v = font.Pixels[code][x][y];
            QRgb colour = grey(v);
            if (mark(x, row))
                colour = qRgb(255, std::min(255, 28 * v / 2), std::min(255, 28 * v / 2));
            picture.setPixel(left + 1 + x, top + 1 + (32 - height) + row, colour);
        }
}

// Each differing glyph in a row: A, B, and the differing pixels; red marks them.
QImage diffPicture(const TAafFont &a, const TAafFont &b, const TFontDiff &diff, int scale)
{
    QImage picture(CellsPerRow * Cell, std::max<int>(1, int(diff.Glyphs.size())) * Cell,
                   QImage::Format_RGB32);
    picture.fill(Border);
    int top = 0;
    for (const TGlyphDiff &g : diff.Glyphs) {
        const int height = std::min(32, std::max<int>(a.Heights[g.Code], b.Heights[g.Code]));
        const auto differs = [&](int x, int row) {
            return VisiblePixel(a, g.Code, x, a.Heights[g.Code] - height + row) !=
                   VisiblePixel(b, g.Code, x, b.Heights[g.Code] - height + row);
        };
        for (int cell = 0; cell < CellsPerRow; ++cell)
            for (int x = 0; x < 32; ++x)
                for (int y = 0; y < 32; ++y)
                    picture.setPixel(cell * Cell + 1 + x, top + 1 + y, Outside);
        drawGlyph(picture, 0, top, a, g.Code, height, differs);
        drawGlyph(picture, Cell, top, b, g.Code, height, differs);
        const int width = std::min(32, std::max<int>(a.Widths[g.Code], b.Widths[g.Code]));
        for (int x = 0; x < width; ++x)
            for (int row = 0; row < height; ++row)
                picture.setPixel(2 * Cell + 1 + x, top + 1 + (32 - height) + row,
                                 differs(x, row) ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
        top += Cell;
    }
    return scale == 1 ? picture : picture.scaled(picture.width() * scale, picture.height() * scale);
}

} // namespace

int cmdDiff(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("A"), QStringLiteral("an AAF or FON font"));
    parser.addPositionalArgument(QStringLiteral("B"), QStringLiteral("another"));
    parser.addOptions({
        outputOption(QStringLiteral("A PNG with each differing glyph in a row: A, B and the "
                                    "differing pixels, marked in red."),
                     QStringLiteral("DIFF.png")),
        encodingOptionDefinition(),
        scaleOptionDefinition(),
        {QStringLiteral("json"), QStringLiteral("Print the differences as one JSON object.")},
    });
    parseCommand(parser, args,
                 QStringLiteral("What differs between two fonts: the spacing values, and each "
                                "code whose size or pixels differ, with the count of pixels. "
                                "Exit status 0 when they are equal, 1 when they differ, 2 and "
                                "above for trouble."),
                 2);
    const TEncoding encoding = encodingOption(parser);
    const int scale = parser.isSet(QStringLiteral("scale")) ? scaleOption(parser) : 4;
    const QStringList paths = parser.positionalArguments();
    const TReadFont a = loadAnyFontOrFail(paths[0]);
    const TReadFont b = loadAnyFontOrFail(paths[1]);
    const TFontDiff diff = DiffFonts(*a.Font, *b.Font);
    if (parser.isSet(QStringLiteral("output")))
        savePngOrFail(parser.value(QStringLiteral("output")),
                      diffPicture(*a.Font, *b.Font, diff, scale));

    // With the picture on standard output, the words go to standard error.
    const bool pictureOut = parser.isSet(QStringLiteral("output")) &&
                            isStandardOutput(parser.value(QStringLiteral("output")));
    const auto say = [pictureOut](const QString &text) {
        if (pictureOut)
            std::fputs(text.toUtf8().constData(), stderr);
        else
            out(text);
    };
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray values, glyphs;
        for (const auto &v : diff.Values)
            values.append(QJsonObject{{QStringLiteral("name"), QString::fromUtf8(v.Name)},
                                      {QStringLiteral("a"), v.A},
                                      {QStringLiteral("b"), v.B}});
        for (const TGlyphDiff &g : diff.Glyphs)
            glyphs.append(QJsonObject{
                {QStringLiteral("code"), g.Code},
                {QStringLiteral("char"), charText(encoding.Decode(g.Code))},
                {QStringLiteral("size_a"),
                 QStringLiteral("%1x%2").arg(a.Font->Widths[g.Code]).arg(a.Font->Heights[g.Code])},
                {QStringLiteral("size_b"),
                 QStringLiteral("%1x%2").arg(b.Font->Widths[g.Code]).arg(b.Font->Heights[g.Code])},
                {QStringLiteral("pixels"), g.Pixels}});
        say(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("a"), paths[0]},
                                                        {QStringLiteral("b"), paths[1]},
                                                        {QStringLiteral("equal"), diff.Equal()},
                                                        {QStringLiteral("values"), values},
                                                        {QStringLiteral("glyphs"), glyphs}})
                                  .toJson(QJsonDocument::Indented)));
    } else if (diff.Equal()) {
        say(QStringLiteral("the fonts are equal\n"));
    } else {
        for (const auto &v : diff.Values)
            say(QStringLiteral("%1: %2 -> %3\n").arg(QString::fromUtf8(v.Name)).arg(v.A).arg(v.B));
        for (const TGlyphDiff &g : diff.Glyphs) {
            const char32_t ch = encoding.Decode(g.Code);
            say(QStringLiteral("code %1%2: %3x%4 -> %5x%6, %7 pixels differ\n")
                    .arg(g.Code)
                    .arg(ch >= 0x20 ? QStringLiteral(" ") + charText(ch) : QString())
                    .arg(a.Font->Widths[g.Code])
                    .arg(a.Font->Heights[g.Code])
                    .arg(b.Font->Widths[g.Code])
                    .arg(b.Font->Heights[g.Code])
                    .arg(g.Pixels));
        }
        say(QStringLiteral("%1 spacing values and %2 glyphs differ\n")
                .arg(diff.Values.size())
                .arg(diff.Glyphs.size()));
    }
    return diff.Equal() ? Success : 1;
}
