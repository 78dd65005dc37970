// aaftool resave, dump and build: a font saved again, as text, and back.
#include "FontText.h"
#include "FontFiles.h"
#include "Tool.h"

#include <cstdio>
#include <string_view>

// The order matters: the oversized glyphs are noted while the font still has the sizes it was read
// with, the height is recomputed before the save so that the file carries it, and the warnings
// follow only once the save has succeeded.
int cmdResave(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("IN"), QStringLiteral("the AAF file to open"));
    parser.addPositionalArgument(QStringLiteral("OUT"),
                                 QStringLiteral("the AAF file to write ('-': standard output)"));
    parseCommand(parser, args,
                 QStringLiteral("Opens IN as the editor does and saves it to OUT "
                                "with no edit (offsets and maximum height "
                                "recomputed, sizes above 32 cut, trailing bytes "
                                "dropped)."),
                 2);
    TFontReport read;
    auto font = loadOrFail(parser.positionalArguments()[0], read);
    QStringList oversized;
    for (int code : OversizedGlyphs(*font))
        oversized << QString::number(code);
    RecomputeMaxHeight(*font);
    saveFontOrFail(parser.positionalArguments()[1], *font);
    if (!oversized.isEmpty()) {
        // At most ten codes are named: with 12 oversized glyphs the first ten are printed,
        // followed by an ellipsis.
        const bool more = oversized.size() > 10;
        // Goes to stderr because OUT may be '-', where standard output carries the font itself.
        // The temporary behind constData lives until the end of this statement, long enough for
        // fprintf.
        std::fprintf(stderr,
                     "warning: glyphs wider or higher than 32: %s%s; their parts beyond 32 x 32 "
                     "are dropped\n",
                     oversized.mid(0, 10).join(QStringLiteral(", ")).toUtf8().constData(),
                     more ? ", …" : "");
    }
    // These warnings come from the report of the file as read, the next ones from the font as
    // written.
    warnAll(RewriteWarnings(read));
    warnAboutWrittenFont(*font);
    return Success;
}

int cmdDump(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"), QStringLiteral("the AAF or FON file"));
    parseCommand(parser, args,
                 QStringLiteral("Prints the font as text (see the README for the "
                                "format); 'aaftool build' reads it back."),
                 1);
    // Either format ends up as the same kind of font in memory, so a FON file can be dumped and
    // then built as an AAF.
    auto font = loadAnyFontOrFail(parser.positionalArguments()[0]).Font;
    const std::string text = DumpFontText(*font);
    // Passed on with its length, so the output does not depend on a terminating zero.
    outBytes(QByteArray(text.data(), qsizetype(text.size())));
    return Success;
}

namespace {

// The largest text build reads: the dump of the largest font, 256 glyphs of
// 255 x 255 with every pixel written as an escape {N}, is about 84 MB.
constexpr qint64 FontTextLimit = 96 * 1024 * 1024;

} // namespace

// Needs -o before it reads anything, then fills a new font from the text and saves it only if the
// whole text parsed. The parser's own message is shown after the path.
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
    if (text.size() > FontTextLimit)
        throw TToolError{
            BadFormat, QStringLiteral("%1: more than 96 MiB, too large for a font text").arg(path)};
    auto font = std::make_unique<TAafFont>();
    std::string error;
    // The view borrows the bytes of text, which therefore has to stay unchanged until parsing is
    // done.
    if (!ParseFontText(std::string_view(text.constData(), std::size_t(text.size())), *font, error))
        throw TToolError{BadFormat, path + QStringLiteral(": ") + QString::fromStdString(error)};
    saveFontOrFail(output, *font);
    // Checked after the save, since such levels are allowed in the file: 9 passes silently, 10 and
    // above are listed by glyph.
    if (const std::vector<int> codes = GlyphsAboveLevel(*font, 9); !codes.empty())
        warnAll({"intensities 10 to 13 in glyphs " + CodeList(codes) +
                 ": the editor cannot paint them, and the game draws them from the colour "
                 "toward white"});
    warnAboutWrittenFont(*font);
    return Success;
}
