// aaftool from-sheet: a font from the picture sheet that `aaftool sheet` writes.
#include "Sheet.h"
#include "Tool.h"

#include <algorithm>
#include <cstdio>

#include <QFile>
#include <QImageReader>

// Checks the options before it opens the picture, then fills the font in two steps: glyphs from
// the pixels by ReadSheet, spacing from the options or the PNG's text fields. A missing field
// costs a warning, a malformed one ends the command.
int cmdFromSheet(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("SHEET"),
                                 QStringLiteral("a PNG that 'aaftool sheet' wrote, maybe edited"));
    parser.addOptions({
        outputOption(QStringLiteral("The AAF file to write."), QStringLiteral("FONT.aaf")),
        {QStringLiteral("hgap"), QStringLiteral("Horizontal gap (default: the sheet's)."),
         QStringLiteral("N")},
        {QStringLiteral("space"), QStringLiteral("Space width (default: the sheet's)."),
         QStringLiteral("N")},
        {QStringLiteral("vgap"), QStringLiteral("Vertical gap (default: the sheet's)."),
         QStringLiteral("N")},
    });
    parseCommand(parser, args,
                 QStringLiteral("Makes an AAF font from a sheet of all 256 glyphs at any scale: "
                                "each glyph's size from its cell's unmarked rectangle, each "
                                "pixel's intensity from the nearest of the ten greys, the "
                                "spacing values from the PNG's text fields."),
                 1);
    const QString output = requiredOutput(parser, QStringLiteral("from-sheet needs -o FONT.aaf"));
    const QString input = parser.positionalArguments()[0];
    // -1 marks an option that was not given. It lies outside the accepted 0 to 65535, so an
    // explicit `--hgap 0` still counts as an override.
    int overrides[3] = {-1, -1, -1};
    // The order here must match `keys` and `targets` below, since one index walks through all the
    // arrays.
    const char *const names[3] = {"hgap", "space", "vgap"};
    for (int i = 0; i < 3; ++i)
        overrides[i] = wholeOption(parser, QString::fromLatin1(names[i]), -1, 0, 65535);

    QFile file(input);
    if (!file.open(QIODevice::ReadOnly))
        throw TToolError{CannotOpen,
                         QStringLiteral("cannot open %1: %2").arg(input, file.errorString())};
    // The reader only borrows the open file, so the file has to be declared first and outlive it.
    QImageReader reader(&file);
    // Room for a sheet at scale 16 (8464 pixels square).
    QImageReader::setAllocationLimit(512);
    // At four bytes a pixel, 8464 x 8464 takes 286,557,184 bytes, about 273 MiB. That is more than
    // Qt 6 allows by default (256), so the limit must be raised before this call.
    const QImage picture = reader.read();
    if (picture.isNull())
        throw TToolError{NotAFont,
                         QStringLiteral("%1: not a picture (%2)").arg(input, reader.errorString())};
    auto font = std::make_unique<TAafFont>();
    ClearFont(*font);
    QString error;
    if (!ReadSheet(picture, *font, error))
        throw TToolError{NotAFont, QStringLiteral("%1: not a font sheet: %2").arg(input, error)};

    const char *const keys[3] = {SheetHGapKey, SheetSpaceWidthKey, SheetVGapKey};
    int32_t *const targets[3] = {&font->HGap, &font->SpaceWidth, &font->VGap};
    QStringList missing;
    for (int i = 0; i < 3; ++i) {
        const QString key = QString::fromLatin1(keys[i]);
        // Negative both for an absent field and for an unusable one; the look into textKeys tells
        // the two apart.
        const int stored = SheetTextValue(picture, keys[i]);
        // A field that is there but holds no spacing value is not taken for a missing one.
        if (overrides[i] < 0 && stored < 0 && picture.textKeys().contains(key))
            throw TToolError{BadFormat,
                             QStringLiteral("%1: the text field %2 holds '%3', not a whole number "
                                            "from 0 to 65535")
                                 .arg(input, key, picture.text(key).left(40))};
        // The option wins over the sheet: `--hgap 2` beats a stored 1. With neither, the target
        // keeps its cleared value and the option's name goes into the warning.
        if (overrides[i] >= 0)
            *targets[i] = overrides[i];
        else if (stored >= 0)
            *targets[i] = stored;
        else
            missing << QStringLiteral("--") + QString::fromLatin1(names[i]);
    }
    if (!missing.isEmpty())
        std::fprintf(stderr,
                     "warning: the picture holds no %s (a paint program may have dropped the "
                     "PNG's text fields); 0 is used\n",
                     missing.join(QStringLiteral(", ")).toUtf8().constData());
    // The maximum height is the tallest glyph's, as the editor keeps it.
    RecomputeMaxHeight(*font);
    // Has to follow the height calculation, as the spacing and height in the struct are what gets
    // saved.
    saveFontOrFail(output, *font);
    // What the game would do wrongly with the font, as resave says it.
    warnAboutWrittenFont(*font);
    return Success;
}
