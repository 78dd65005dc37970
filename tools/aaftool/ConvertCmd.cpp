// aaftool resave, dump and build: a font saved again, as text, and back.
#include "FontText.h"
#include "Tool.h"

#include <cstdio>

#include <QFile>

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
