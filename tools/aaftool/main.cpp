// aaftool: inspects, converts and renders AAF fonts from the command line,
// on the same font core as the editor.
#include "AafFile.h"
#include "FontReport.h"
#include "FontText.h"
#include "FromTtf.h"
#include "Encoding.h"
#include "Render.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

enum ExitStatus {
    Success = 0,
    Usage = 2,
    CannotOpen = 3,
    NotAFont = 4,
    BadFormat = 5,
    CannotWrite = 6,
};

// A failure with its exit status; main prints it on standard error.
struct TToolError
{
    int Status;
    QString Message;
};

void out(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

const char *const ToolDescription =
    "Inspects, converts and renders Fallout AAF fonts.\n\n"
    "Commands:\n"
    "  info FONT [--json]           what the file holds, with warnings\n"
    "  resave IN OUT                open IN as the editor does and save it to OUT\n"
    "  dump FONT                    the font as text on standard output\n"
    "  build TEXT -o FONT           a font from its text\n"
    "  render FONT TEXT -o OUT.png  TEXT as the game draws it\n"
    "  sheet FONT -o OUT.png        all 256 glyphs in one picture\n"
    "  from-ttf OUTLINE -o FONT.aaf --size PX   a font from a TrueType or OpenType font\n\n"
    "Exit status: 0 success, 2 wrong usage, 3 a file that cannot be opened, 4 not a font\n"
    "file, 5 bad format, 6 a file that cannot be written.\n"
    "Run 'aaftool COMMAND --help' for a command's options.";

// Parses a command's arguments; --help prints the command's help and exits 0.
void parseCommand(QCommandLineParser &parser, const QStringList &args, const QString &description,
                  int positionals)
{
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (!parser.parse(args))
        throw TToolError{Usage, parser.errorText()};
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.positionalArguments().size() != positionals)
        throw TToolError{Usage, QStringLiteral("%1 needs %2 argument(s); see --help")
                                    .arg(args.value(0))
                                    .arg(positionals)};
}

// The -o option of the commands that write a file.
QCommandLineOption outputOption(const QString &what, const QString &valueName)
{
    return {{QStringLiteral("o"), QStringLiteral("output")}, what, valueName};
}

// The file that -o names; wrong usage without it.
QString requiredOutput(const QCommandLineParser &parser, const QString &usage)
{
    if (!parser.isSet(QStringLiteral("output")))
        throw TToolError{Usage, usage};
    return parser.value(QStringLiteral("output"));
}

QCommandLineOption scaleOptionDefinition()
{
    return {QStringLiteral("scale"), QStringLiteral("Enlarge every pixel to N x N. Default 1."),
            QStringLiteral("N")};
}

QCommandLineOption encodingOptionDefinition()
{
    return {QStringLiteral("encoding"),
            QStringLiteral("Character set of the font's codes (latin1, cp1250, cp1251, cp1252, "
                           "cp866, ...). Default latin1."),
            QStringLiteral("NAME")};
}

std::unique_ptr<TAafFont> loadOrFail(const QString &path)
{
    auto font = std::make_unique<TAafFont>();
    std::memset(font.get(), 0, sizeof(TAafFont));
    switch (LoadFont(path, *font)) {
    case TLoadResult::Loaded:
        return font;
    case TLoadResult::CannotOpen:
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1").arg(path)};
    case TLoadResult::NotAFont:
        throw TToolError{NotAFont, QStringLiteral("%1 is not a font file").arg(path)};
    case TLoadResult::BadFormat:
        break;
    }
    throw TToolError{BadFormat, QStringLiteral("%1: bad format (the file ends early)").arg(path)};
}

void saveOrFail(const QString &path, const QByteArray &bytes)
{
    if (!SaveBytes(path, reinterpret_cast<const uint8_t *>(bytes.constData()),
                   std::size_t(bytes.size())))
        throw TToolError{CannotWrite, QStringLiteral("cannot write %1").arg(path)};
}

void saveFontOrFail(const QString &path, TAafFont &font)
{
    if (!SaveFont(path, font))
        throw TToolError{CannotWrite, QStringLiteral("cannot write %1").arg(path)};
}

void savePngOrFail(const QString &path, const QImage &picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        throw TToolError{CannotWrite, QStringLiteral("cannot encode the picture")};
    saveOrFail(path, png);
}

QString outcomeName(TLoadResult result)
{
    switch (result) {
    case TLoadResult::Loaded:
        return QStringLiteral("loaded");
    case TLoadResult::CannotOpen:
        return QStringLiteral("cannot open");
    case TLoadResult::NotAFont:
        return QStringLiteral("not a font file");
    case TLoadResult::BadFormat:
        return QStringLiteral("bad format");
    }
    return {};
}

int statusOf(TLoadResult result)
{
    switch (result) {
    case TLoadResult::Loaded:
        return Success;
    case TLoadResult::CannotOpen:
        return CannotOpen;
    case TLoadResult::NotAFont:
        return NotAFont;
    case TLoadResult::BadFormat:
        return BadFormat;
    }
    return BadFormat;
}

int cmdInfo(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"), QStringLiteral("the AAF file"));
    parser.addOption({QStringLiteral("json"), QStringLiteral("Print one JSON object.")});
    parseCommand(parser, args,
                 QStringLiteral("What an AAF file holds, with warnings for what the "
                                "editor would change or drop and what the game "
                                "would show wrongly."),
                 1);
    const QString path = parser.positionalArguments()[0];
    std::vector<uint8_t> bytes;
    std::size_t got = 0;
    if (!ReadFontBytes(path, bytes, got))
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1").arg(path)};
    const TFontReport report = InspectFont(bytes.data(), got, QFileInfo(path).size());

    if (parser.isSet(QStringLiteral("json"))) {
        QJsonObject o;
        o[QStringLiteral("file")] = path;
        o[QStringLiteral("outcome")] = outcomeName(report.Result);
        if (!report.Glyphs.empty()) {
            o[QStringLiteral("maxHeight")] = report.MaxHeight;
            o[QStringLiteral("hgap")] = report.HGap;
            o[QStringLiteral("spaceWidth")] = report.SpaceWidth;
            o[QStringLiteral("vgap")] = report.VGap;
            o[QStringLiteral("nonEmptyGlyphs")] = report.NonEmpty;
            o[QStringLiteral("largestWidth")] = report.LargestWidth;
            o[QStringLiteral("largestHeight")] = report.LargestHeight;
            o[QStringLiteral("trailingBytes")] = double(report.TrailingBytes);
            QJsonArray glyphs;
            for (const auto &g : report.Glyphs)
                glyphs.append(QJsonObject{{QStringLiteral("code"), g.Code},
                                          {QStringLiteral("width"), g.Width},
                                          {QStringLiteral("height"), g.Height},
                                          {QStringLiteral("offset"), double(g.Offset)}});
            o[QStringLiteral("glyphs")] = glyphs;
        }
        QJsonArray warnings;
        for (const auto &w : report.Warnings)
            warnings.append(QString::fromStdString(w));
        o[QStringLiteral("warnings")] = warnings;
        out(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)));
    } else {
        out(QStringLiteral("%1: %2\n").arg(path, outcomeName(report.Result)));
        if (!report.Glyphs.empty()) {
            out(QStringLiteral(
                    "max height %1, horizontal gap %2, space width %3, vertical gap %4\n")
                    .arg(report.MaxHeight)
                    .arg(report.HGap)
                    .arg(report.SpaceWidth)
                    .arg(report.VGap));
            out(QStringLiteral("%1 non-empty glyphs, largest width %2, largest height %3\n")
                    .arg(report.NonEmpty)
                    .arg(report.LargestWidth)
                    .arg(report.LargestHeight));
        }
        for (const auto &w : report.Warnings)
            out(QStringLiteral("warning: %1\n").arg(QString::fromStdString(w)));
    }
    if (report.Result != TLoadResult::Loaded)
        std::fprintf(stderr, "aaftool: %s: %s\n", path.toUtf8().constData(),
                     outcomeName(report.Result).toUtf8().constData());
    return statusOf(report.Result);
}

int cmdResave(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("IN"), QStringLiteral("the AAF file to open"));
    parser.addPositionalArgument(QStringLiteral("OUT"), QStringLiteral("the AAF file to write"));
    parseCommand(parser, args,
                 QStringLiteral("Opens IN as the editor does and saves it to OUT "
                                "with no edit (offsets and maximum height "
                                "recomputed, sizes above 32 cut, trailing bytes "
                                "dropped)."),
                 2);
    auto font = loadOrFail(parser.positionalArguments()[0]);
    RecomputeMaxHeight(*font);
    saveFontOrFail(parser.positionalArguments()[1], *font);
    return Success;
}

int cmdDump(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"), QStringLiteral("the AAF file"));
    parseCommand(parser, args,
                 QStringLiteral("Prints the font as text (see the README for the "
                                "format); 'aaftool build' reads it back."),
                 1);
    auto font = loadOrFail(parser.positionalArguments()[0]);
    std::fputs(DumpFontText(*font).c_str(), stdout);
    return Success;
}

int cmdBuild(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("the font as text"));
    parser.addOption(
        outputOption(QStringLiteral("The AAF file to write."), QStringLiteral("FONT")));
    parseCommand(parser, args, QStringLiteral("Builds an AAF font from its text."), 1);
    const QString output = requiredOutput(parser, QStringLiteral("build needs -o FONT"));
    const QString path = parser.positionalArguments()[0];
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1").arg(path)};
    if (file.size() > 64 * 1024 * 1024)
        throw TToolError{BadFormat, QStringLiteral("%1: too large for a font text").arg(path)};
    const QByteArray text = file.readAll();
    auto font = std::make_unique<TAafFont>();
    std::string error;
    if (!ParseFontText(text.toStdString(), *font, error))
        throw TToolError{BadFormat, path + QStringLiteral(": ") + QString::fromStdString(error)};
    saveFontOrFail(output, *font);
    return Success;
}

QRgb colourOption(const QCommandLineParser &parser, const QString &name, QRgb fallback)
{
    if (!parser.isSet(name))
        return fallback;
    const QString value = parser.value(name);
    bool ok = false;
    const uint rgb = value.toUInt(&ok, 16);
    if (!ok || value.size() != 6)
        throw TToolError{
            Usage, QStringLiteral("--%1 takes RRGGBB in hexadecimal, not '%2'").arg(name, value)};
    return qRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

int scaleOption(const QCommandLineParser &parser)
{
    if (!parser.isSet(QStringLiteral("scale")))
        return 1;
    bool ok = false;
    const int scale = parser.value(QStringLiteral("scale")).toInt(&ok);
    if (!ok || scale < 1 || scale > 64)
        throw TToolError{Usage, QStringLiteral("--scale takes a whole number from 1 to 64")};
    return scale;
}

TEncoding encodingOption(const QCommandLineParser &parser)
{
    const QString name = parser.isSet(QStringLiteral("encoding"))
                             ? parser.value(QStringLiteral("encoding"))
                             : QStringLiteral("latin1");
    TEncoding encoding(name);
    if (!encoding.IsValid())
        throw TToolError{Usage, QStringLiteral("unknown encoding '%1'").arg(name)};
    return encoding;
}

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
                                "marked."),
                 1);
    const QString output = requiredOutput(parser, QStringLiteral("sheet needs -o OUT.png"));
    const int scale = scaleOption(parser);
    auto font = loadOrFail(parser.positionalArguments()[0]);
    savePngOrFail(output, RenderSheet(*font, scale));
    return Success;
}

int cmdFromTtf(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("OUTLINE_FONT"),
                                 QStringLiteral("a TrueType or OpenType font"));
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
    });
    parseCommand(parser, args,
                 QStringLiteral("Makes an AAF font from an outline font with FreeType."), 1);
    const QString usage = QStringLiteral("from-ttf needs -o FONT.aaf and --size PX");
    const QString output = requiredOutput(parser, usage);
    if (!parser.isSet(QStringLiteral("size")))
        throw TToolError{Usage, usage};
    TFromTtfOptions options;
    bool ok = false;
    options.Size = parser.value(QStringLiteral("size")).toInt(&ok);
    if (!ok || options.Size < 4 || options.Size > 32)
        throw TToolError{Usage, QStringLiteral("--size takes a whole number from 4 to 32")};
    if (parser.isSet(QStringLiteral("levels"))) {
        options.Levels = parser.value(QStringLiteral("levels")).toInt(&ok);
        if (!ok || (options.Levels != 7 && options.Levels != 9))
            throw TToolError{Usage, QStringLiteral("--levels takes 7 or 9")};
    }
    options.Mono = parser.isSet(QStringLiteral("mono"));
    for (auto [name, target] : {std::pair{QStringLiteral("hgap"), &options.HGap},
                                std::pair{QStringLiteral("space"), &options.SpaceWidth},
                                std::pair{QStringLiteral("vgap"), &options.VGap}}) {
        if (!parser.isSet(name))
            continue;
        const int value = parser.value(name).toInt(&ok);
        if (!ok || value < 0 || value > 65535)
            throw TToolError{Usage,
                             QStringLiteral("--%1 takes a whole number from 0 to 65535").arg(name)};
        *target = value;
    }
    const TEncoding encoding = encodingOption(parser);
    auto font = std::make_unique<TAafFont>();
    TFromTtfSummary summary;
    const QString input = parser.positionalArguments()[0];
    switch (MakeFontFromOutline(input, encoding, options, *font, summary)) {
    case TFromTtfResult::Made:
        break;
    case TFromTtfResult::CannotOpen:
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1").arg(input)};
    case TFromTtfResult::NotAFont:
        throw TToolError{NotAFont, QStringLiteral("%1: %2").arg(input, summary.Error)};
    }
    for (const QString &w : summary.Warnings)
        std::fprintf(stderr, "warning: %s\n", w.toUtf8().constData());
    saveFontOrFail(output, *font);
    out(QStringLiteral(
            "%1 glyphs made, %2 characters missing from the outline font, max height %3\n")
            .arg(summary.GlyphsMade)
            .arg(summary.Missing.size())
            .arg(font->MaxHeight));
    if (!summary.Missing.isEmpty())
        out(QStringLiteral("missing: %1\n").arg(summary.Missing.join(QLatin1Char(' '))));
    return Success;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("aaftool"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    // Pictures are made with QImage alone: no display, no platform plugin.
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();

    const QString command = args.value(0);
    try {
        if (command.isEmpty() || command == QStringLiteral("--help") ||
            command == QStringLiteral("-h") || command == QStringLiteral("help")) {
            const QString usage = QStringLiteral("Usage: aaftool COMMAND [ARGUMENTS]\n%1\n")
                                      .arg(QString::fromUtf8(ToolDescription));
            if (command.isEmpty())
                throw TToolError{Usage, QStringLiteral("a command is missing\n") + usage};
            out(usage);
            return Success;
        }
        if (command == QStringLiteral("--version")) {
            out(QStringLiteral("aaftool 1.0\n"));
            return Success;
        }
        const struct
        {
            const char *name;
            int (*run)(const QStringList &);
        } commands[] = {{"info", cmdInfo},       {"resave", cmdResave}, {"dump", cmdDump},
                        {"build", cmdBuild},     {"render", cmdRender}, {"sheet", cmdSheet},
                        {"from-ttf", cmdFromTtf}};
        for (const auto &c : commands)
            if (command == QLatin1String(c.name)) {
                QStringList commandArgs = args;
                commandArgs[0] = QStringLiteral("aaftool ") + command;
                return c.run(commandArgs);
            }
        throw TToolError{Usage,
                         QStringLiteral("unknown command '%1'; see aaftool --help").arg(command)};
    } catch (const TToolError &e) {
        std::fprintf(stderr, "aaftool: %s\n", e.Message.toUtf8().constData());
        return e.Status;
    }
}
