// aaftool diff: what differs between two fonts, in words and in a picture.
#include "font/model/FontDiff.h"
#include "FontFiles.h"
#include "Tool.h"

#include <algorithm>
#include <cstdio>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Compares two fonts and reports their differing spacing values and glyphs as text or JSON, with
// an optional PNG of the glyphs. The command reads each font into its parsed form and its stored
// glyphs, and compares both pairs once. That single result then sizes the picture, chooses its
// rows, fills the report and decides the exit status. The layout is worked out apart from the
// drawing, so the picture's size can be checked before memory is taken for it.
const QRgb Outside = qRgb(40, 40, 64);
const QRgb Border = qRgb(96, 96, 96);

QRgb grey(int v)
{
    return ColorToArgb(IntensityColor(v));
}

// A font and its glyphs as its file stores them.
struct TDiffSide
{
    // The reports take glyph sizes from the font in Read, while the layout and the picture take
    // theirs from Glyphs.
    TReadFont Read;
    TStoredGlyphs Glyphs;
};

TDiffSide readSide(const QString &path)
{
    const std::vector<uint8_t> bytes = readFontBytesOrFail(path);
    // Glyphs starts empty because the way to fill it depends on the format, which is known only
    // once the bytes have been parsed.
    TDiffSide side{fontFromBytesOrFail(path, bytes.data(), bytes.size()), {}};
    // An AAF file's glyphs whole, also beyond 32 x 32; a FON font's as converted.
    side.Glyphs = side.Read.Format == TFontFormat::Aaf ? StoredGlyphs(bytes.data(), bytes.size())
                                                       : StoredGlyphs(*side.Read.Font);
    return side;
}

// The cells of the picture: three a row (A, B, and the differing pixels
// alone), each as large as the largest differing glyph and at least 32 x 32,
// with a 1-pixel border each side.
struct TDiffLayout
{
    // Sizes are in unscaled pixels, borders included: 34 is 32 plus a border on both sides, so the
    // default picture is 102 x 34.
    int CellWidth = 34, CellHeight = 34, Rows = 1;
    int Width() const { return 3 * CellWidth; }
    int Height() const { return Rows * CellHeight; }
};

TDiffLayout diffLayout(const TStoredGlyphs &a, const TStoredGlyphs &b, const TFontDiff &diff)
{
    TDiffLayout layout;
    // Starting at 32 gives the minimum cell, and larger glyphs of either font widen every cell
    // alike. A largest glyph of 40 x 20 gives cells of 42 x 34 and a picture 126 wide.
    int width = 32, height = 32;
    for (const TGlyphDiff &g : diff.Glyphs) {
        width = std::max({width, a.Widths[g.Code], b.Widths[g.Code]});
        height = std::max({height, a.Heights[g.Code], b.Heights[g.Code]});
    }
    layout.CellWidth = width + 2;
    layout.CellHeight = height + 2;
    // With no differing glyph one row is still kept, since a QImage of height 0 would be null and
    // diffPicture would throw.
    layout.Rows = std::max<int>(1, int(diff.Glyphs.size()));
    return layout;
}

// Each differing glyph in a row: A, B, and the differing pixels, every glyph
// whole on its cell's bottom line, the pixels compared marked in red.
QImage diffPicture(const TStoredGlyphs &a, const TStoredGlyphs &b, const TFontDiff &diff,
                   const TDiffLayout &layout, int scale)
{
    QImage picture(layout.Width() * scale, layout.Height() * scale, QImage::Format_RGB32);
    if (picture.isNull())
        throw TToolError{CannotWrite, QStringLiteral("not enough memory for a picture of %1 x %2 "
                                                     "pixels")
                                          .arg(layout.Width() * scale)
                                          .arg(layout.Height() * scale)};
    // The whole picture takes the border colour first. The cells are then painted only inside
    // their edges, so what stays uncovered forms the borders.
    picture.fill(Border);
    // Takes unscaled coordinates and paints a block of scale x scale: at scale 4, x = 1 covers
    // columns 4 to 7. It checks no bounds, so the layout must have been made from the same glyphs
    // and the same diff.
    const auto put = [&](int x, int y, QRgb colour) {
        for (int dy = 0; dy < scale; ++dy) {
            QRgb *line = reinterpret_cast<QRgb *>(picture.scanLine(y * scale + dy));
            std::fill(line + x * scale, line + (x + 1) * scale, colour);
        }
    };
    const int innerWidth = layout.CellWidth - 2, innerHeight = layout.CellHeight - 2;
    int top = 0;
    for (const TGlyphDiff &g : diff.Glyphs) {
        const int code = g.Code;
        const int height = std::max(a.Heights[code], b.Heights[code]);
        const int width = std::max(a.Widths[code], b.Widths[code]);
        // The common box is as large as the larger of the two glyphs in each direction, and its
        // last row touches the bottom border. With top 0, an inner height of 32 and a box 10 high,
        // it starts at 1 + 32 - 10 = 23 and ends at row 32, just above the border in row 33.
        const int bottom = top + 1 + innerHeight - height; // where row 0 of the common box goes
        for (int cell = 0; cell < 3; ++cell)
            for (int x = 0; x < innerWidth; ++x)
                for (int y = 0; y < innerHeight; ++y)
                    put(cell * layout.CellWidth + 1 + x, top + 1 + y, Outside);
        for (int side = 0; side < 2; ++side) {
            const TStoredGlyphs &glyphs = side == 0 ? a : b;
            const int h = glyphs.Heights[code];
            for (int x = 0; x < glyphs.Widths[code]; ++x)
                for (int y = 0; y < h; ++y) {
                    // Aligns the shorter glyph at the bottom: one 8 high in a box of 10 has its
                    // row 0 at box row 2. PixelDiffers is asked with the box row, whereas At needs
                    // the glyph's own y.
                    const int row = height - h + y; // the row in the common box of both glyphs
                    const int v = glyphs.At(code, x, y);
                    QRgb colour = grey(v);
                    // Green and blue rise with the stored value, so the glyph's shape shows
                    // through the red: 0 gives pure red, 9 gives 126 for both, and from 19 on the
                    // cap of 255 turns the mark white.
                    if (PixelDiffers(a, b, code, x, row, height))
                        colour = qRgb(255, std::min(255, 28 * v / 2), std::min(255, 28 * v / 2));
                    put(side * layout.CellWidth + 1 + x, bottom + row, colour);
                }
        }
        // This cell covers the whole common box, so it can also show differences outside the
        // smaller glyph, which that glyph's own cell leaves in the outside colour. Equal pixels
        // inside the box are black.
        for (int x = 0; x < width; ++x)
            for (int row = 0; row < height; ++row)
                put(2 * layout.CellWidth + 1 + x, bottom + row,
                    PixelDiffers(a, b, code, x, row, height) ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
        top += layout.CellHeight;
    }
    return picture;
}

// The differences as the plain report lists them.
QString diffText(const TAafFont &a, const TAafFont &b, const TFontDiff &diff,
                 const TEncoding &encoding)
{
    if (diff.Equal())
        return QStringLiteral("the fonts are equal\n");
    QString text;
    for (const auto &v : diff.Values)
        text += QStringLiteral("%1: %2 -> %3\n").arg(QString::fromUtf8(v.Name)).arg(v.A).arg(v.B);
    for (const TGlyphDiff &g : diff.Glyphs) {
        // Codes that decode below 0x20 are listed by number alone, which keeps control characters
        // out of the report.
        const char32_t ch = encoding.Decode(g.Code);
        text += QStringLiteral("code %1%2: %3x%4 -> %5x%6, %7 differ\n")
                    .arg(g.Code)
                    .arg(ch >= 0x20 ? QStringLiteral(" ") + charText(ch) : QString())
                    .arg(a.Widths[g.Code])
                    .arg(a.Heights[g.Code])
                    .arg(b.Widths[g.Code])
                    .arg(b.Heights[g.Code])
                    .arg(counted(g.Pixels, "pixel"));
    }
    text += QStringLiteral("%1 and %2 differ\n")
                .arg(counted(qint64(diff.Values.size()), "spacing value"),
                     counted(qint64(diff.Glyphs.size()), "glyph"));
    return text;
}

// The differences as one JSON object.
QString diffJson(const QStringList &paths, const TAafFont &a, const TAafFont &b,
                 const TFontDiff &diff, const TEncoding &encoding)
{
    // Equal fonts still give the full object, with "equal" set to true, whereas the text report
    // shrinks to one line. The character is also given for every listed code, without the text
    // report's lower limit.
    QJsonArray values, glyphs;
    for (const auto &v : diff.Values)
        values.append(QJsonObject{{QStringLiteral("name"), QString::fromUtf8(v.Name)},
                                  {QStringLiteral("a"), v.A},
                                  {QStringLiteral("b"), v.B}});
    for (const TGlyphDiff &g : diff.Glyphs)
        glyphs.append(
            QJsonObject{{QStringLiteral("code"), g.Code},
                        {QStringLiteral("char"), charText(encoding.Decode(g.Code))},
                        {QStringLiteral("size_a"),
                         QStringLiteral("%1x%2").arg(a.Widths[g.Code]).arg(a.Heights[g.Code])},
                        {QStringLiteral("size_b"),
                         QStringLiteral("%1x%2").arg(b.Widths[g.Code]).arg(b.Heights[g.Code])},
                        {QStringLiteral("pixels"), g.Pixels}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("a"), paths[0]},
                                                       {QStringLiteral("b"), paths[1]},
                                                       {QStringLiteral("equal"), diff.Equal()},
                                                       {QStringLiteral("values"), values},
                                                       {QStringLiteral("glyphs"), glyphs}})
                                 .toJson(QJsonDocument::Indented));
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
        scaleOptionDefinition(4),
        {QStringLiteral("json"), QStringLiteral("Print the differences as one JSON object.")},
    });
    parseCommand(parser, args,
                 QStringLiteral("What differs between two fonts: the spacing values, and each "
                                "code whose size or pixels differ, with the count of pixels. "
                                "Exit status 0 when they are equal, 1 when they differ, 2 and "
                                "above for trouble."),
                 2);
    const TEncoding encoding = encodingOption(parser);
    const int scale = scaleOption(parser, 4);
    // The two paths are indexed without a length check, relying on parseCommand having been told
    // to expect 2 of them.
    const QStringList paths = parser.positionalArguments();
    const TDiffSide sideA = readSide(paths[0]);
    const TDiffSide sideB = readSide(paths[1]);
    const TReadFont &a = sideA.Read, &b = sideB.Read;
    const TFontDiff diff = DiffFonts(*a.Font, sideA.Glyphs, *b.Font, sideB.Glyphs);
    if (parser.isSet(QStringLiteral("output"))) {
        // The size depends on the differences, so it can be checked only after the comparison. The
        // check gets unscaled sizes and the scale separately; at scale 4 a picture without
        // differing glyphs is 408 x 136.
        const TDiffLayout layout = diffLayout(sideA.Glyphs, sideB.Glyphs, diff);
        // Refused before anything is drawn, as render and sheet refuse theirs.
        checkPictureSize(layout.Width(), layout.Height(), scale);
        savePngOrFail(parser.value(QStringLiteral("output")),
                      diffPicture(sideA.Glyphs, sideB.Glyphs, diff, layout, scale));
    }

    const QString report = parser.isSet(QStringLiteral("json"))
                               ? diffJson(paths, *a.Font, *b.Font, diff, encoding)
                               : diffText(*a.Font, *b.Font, diff, encoding);
    // With the picture on standard output, the words go to standard error.
    if (parser.isSet(QStringLiteral("output")) &&
        isStandardOutput(parser.value(QStringLiteral("output"))))
        std::fputs(report.toUtf8().constData(), stderr);
    else
        out(report);
    // A difference is a normal result, not a failure: the report, and the picture if asked for,
    // have already been written when 1 is returned.
    return diff.Equal() ? Success : 1;
}
