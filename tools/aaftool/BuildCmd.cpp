// aaftool build: a font from its text.
#include "font/model/FontText.h"
#include "FontFiles.h"
#include "Tool.h"

#include <cstdio>
#include <string_view>

namespace {

// The largest text build reads: the dump of the largest font, 256 glyphs of
// 255 x 255 with every pixel written as an escape {N}, is about 84 MB.
constexpr qint64 FontTextLimit = 96 * 1024 * 1024;

} // namespace

// Everything up to the save happens in memory: the text is read, measured and parsed first, so an
// unreadable, oversized or malformed text ends in a TToolError before saveFontOrFail is reached.
int cmdBuild(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("the font as text"));
    parser.addOption(
        outputOption(QStringLiteral("The AAF file to write."), QStringLiteral("FONT")));
    parseCommand(parser, args, QStringLiteral("Builds an AAF font from its text."), 1);
    const QString output = requiredOutput(parser, QStringLiteral("build needs -o FONT"));
    const QString path = parser.positionalArguments()[0];
    QByteArray text;
    QString reason;
    if (!ReadFileAtMost(path, FontTextLimit, text, &reason))
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1: %2").arg(path, reason)};
    // A failed read is CannotOpen, an oversized text BadFormat. Exactly 96 * 1024 * 1024 =
    // 100663296 bytes still pass. The test can fire only if ReadFileAtMost hands back more than
    // FontTextLimit bytes for a longer file.
    if (text.size() > FontTextLimit)
        throw TToolError{
            BadFormat, QStringLiteral("%1: more than 96 MiB, too large for a font text").arg(path)};
    auto font = std::make_unique<TAafFont>();
    std::string error;
    if (!ParseFontText(std::string_view(text.constData(), std::size_t(text.size())), *font, error))
        throw TToolError{BadFormat, path + QStringLiteral(": ") + QString::fromStdString(error)};
    saveFontOrFail(output, *font);
    // A level above 9 is a warning, not an error: the font is already saved by now and the command
    // still returns Success.
    if (const std::vector<int> codes = GlyphsAboveLevel(*font, 9); !codes.empty())
        warnAll({"intensities 10 to 13 in glyphs " + CodeList(codes) +
                 ": the editor cannot paint them, and the game draws them from the colour "
                 "toward white"});
    warnAboutWrittenFont(*font);
    return Success;
}
