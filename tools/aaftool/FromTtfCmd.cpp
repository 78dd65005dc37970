// aaftool from-ttf: a game font from an outline font.
#include "FromTtf.h"
#include "Tool.h"

#include <cstdio>

int cmdFromTtf(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"),
                                 QStringLiteral("an outline font (TrueType, OpenType) or a bitmap "
                                                "font (BDF, PCF, .pcf.gz, Windows FNT/FON)"));
    parser.addOptions({
        outputOption(QStringLiteral("The AAF file to write."), QStringLiteral("FONT.aaf")),
        {QStringLiteral("size"), QStringLiteral("Pixels per em, 4 to 32."), QStringLiteral("PX")},
        encodingOptionDefinition(),
        {QStringLiteral("levels"),
         QStringLiteral("Intensity of full coverage: 7 (default, the game's text colour) or 9."),
         QStringLiteral("7|9")},
        {QStringLiteral("mono"), QStringLiteral("One-bit rendering: only 0 and the full level.")},
        {QStringLiteral("hgap"), QStringLiteral("Horizontal gap (default 0)."),
         QStringLiteral("N")},
        {QStringLiteral("space"), QStringLiteral("Space width (default: the space's advance)."),
         QStringLiteral("N")},
        {QStringLiteral("vgap"), QStringLiteral("Vertical gap (default: the font's line gap)."),
         QStringLiteral("N")},
        {QStringLiteral("clip"),
         QStringLiteral("Cut off ink left of the pen or right of the advance (default: widen "
                        "the glyph to keep it).")},
    });
    parseCommand(parser, args,
                 QStringLiteral("Makes an AAF font from an outline font with FreeType, or from "
                                "the strike of a bitmap font nearest to --size."),
                 1);
    const QString usage = QStringLiteral("%1 needs -o FONT.aaf and --size PX")
                              .arg(args.value(0).section(QLatin1Char(' '), 1));
    const QString output = requiredOutput(parser, usage);
    if (!parser.isSet(QStringLiteral("size")))
        throw TToolError{Usage, usage};
    TFromTtfOptions options;
    options.Size = wholeOption(parser, QStringLiteral("size"), 0, 4, 32);
    if (parser.isSet(QStringLiteral("levels"))) {
        bool ok = false;
        options.Levels = parser.value(QStringLiteral("levels")).toInt(&ok);
        if (!ok || (options.Levels != 7 && options.Levels != 9))
            throw TToolError{Usage, QStringLiteral("--levels takes 7 or 9")};
    }
    options.Mono = parser.isSet(QStringLiteral("mono"));
    options.Clip = parser.isSet(QStringLiteral("clip"));
    for (auto [name, target] : {std::pair{QStringLiteral("hgap"), &options.HGap},
                                std::pair{QStringLiteral("space"), &options.SpaceWidth},
                                std::pair{QStringLiteral("vgap"), &options.VGap}}) {
        if (parser.isSet(name))
            *target = wholeOption(parser, name, 0, 0, 65535);
    }
    const TEncoding encoding = encodingOption(parser);
    auto font = std::make_unique<TAafFont>();
    TFromTtfSummary summary;
    const QString input = parser.positionalArguments()[0];
    switch (MakeFontFromOutline(input, encoding, options, *font, summary)) {
    case TFromTtfResult::Made:
        break;
    case TFromTtfResult::CannotOpen:
        throw TToolError{CannotOpen,
                         QStringLiteral("cannot open %1: %2").arg(input, summary.Error)};
    case TFromTtfResult::NotAFont:
        throw TToolError{NotAFont, QStringLiteral("%1: %2").arg(input, summary.Error)};
    case TFromTtfResult::ValueTooLarge:
        throw TToolError{BadFormat, QStringLiteral("%1: %2").arg(input, summary.Error)};
    }
    for (const QString &w : summary.Warnings)
        std::fprintf(stderr, "warning: %s\n", w.toUtf8().constData());
    QString text;
    if (!summary.Strike.isEmpty())
        text += summary.Strike + QLatin1Char('\n');
    text +=
        QStringLiteral("%1 made, %2 missing from the font, max height %3\n")
            .arg(counted(summary.GlyphsMade, "glyph"), counted(summary.Missing.size(), "character"))
            .arg(font->MaxHeight);
    if (!summary.Missing.isEmpty())
        text += QStringLiteral("missing: %1\n").arg(summary.Missing.join(QStringLiteral(", ")));
    // The game advances by a glyph's width: a widened glyph moves the text after it.
    if (!summary.Widened.isEmpty())
        text += QStringLiteral("%1 widened to keep their ink (code character: advance -> width): "
                               "%2\n")
                    .arg(counted(summary.Widened.size(), "glyph"),
                         summary.Widened.join(QStringLiteral("; ")));
    summariseThenSave(output, *font, text);
    warnAboutWrittenFont(*font);
    return Success;
}
