// aaftool: inspects, converts and renders AAF fonts from the command line,
// on the same font core as the editor. Each command lives in its own file.
#include "font/model/AafFile.h"
#include "font/model/FileAccess.h"
#include "Tool.h"

#include <cstdio>

#include <QCoreApplication>

#include "Version.h"

namespace {

// Printed by main as the body of the usage text, which adds the final newline. Nothing ties it to
// the command table in main, so a new command or exit status has to be entered here by hand as
// well.
const char *const ToolDescription =
    "Inspects, converts, edits and renders Fallout AAF and FON fonts.\n"
    "Every command that reads a font takes AAF and FON fonts, told apart by content.\n\n"
    "Commands:\n"
    "  info FONT [--json]           what the file holds, with warnings\n"
    "  resave IN OUT                open IN as the editor does and save it to OUT\n"
    "  dump FONT                    the font as text on standard output\n"
    "  build TEXT -o FONT           a font from its text\n"
    "  render FONT TEXT -o OUT.png  TEXT as the game draws it\n"
    "  sheet FONT -o OUT.png        all 256 glyphs in one picture\n"
    "  from-sheet SHEET.png -o FONT a font from such a picture, maybe edited\n"
    "  from-ttf OUTLINE -o FONT.aaf --size PX   a font from a TrueType or OpenType font\n"
    "  from-font FONT -o FONT.aaf --size PX     the same, also from bitmap fonts (BDF, PCF,\n"
    "                               Windows FNT/FON): the strike nearest to PX\n"
    "  from-fon FON -o FONT.aaf     a font from a FON font of the game\n"
    "  to-fon FONT -o FONT.fon      a FON font of the game from a font\n"
    "  coverage FONT --language LANG  the letters of a language the font lacks\n"
    "  coverage --game DIR --language LANG  the same for every font of a game folder\n"
    "  scan FONT PATH...            codes the game's .msg texts use that the font lacks\n"
    "  merge BASE... --from DONOR --codes LIST -o OUT|DIR   glyphs of another font (AAF,\n"
    "                               FON, outline or bitmap) copied into each BASE\n"
    "  compose FONT... --chars LIST -o OUT|DIR   letters built from a base and a mark\n"
    "  edit FONT... --codes LIST OPERATIONS -o OUT|DIR   the glyph tools in batch\n"
    "  diff A B [-o DIFF.png]       what differs between two fonts (status 1 when any)\n"
    "  game DIR [--texts] [--json]  the fonts (and texts) a game install loads, where from,\n"
    "                               and the copies they hide; --extract, --all, --install\n"
    "  identify FONT... [--encoding CP]   which letter each glyph depicts, and the code page\n"
    "  recode FONT... --from CP|auto --to CP -o OUT|DIR   glyphs moved to another code page\n"
    "  localize FONT... --language L --encoding CP [--from DONOR...] -o OUT|DIR\n"
    "                               fonts taken to a language: recoded, completed, checked\n\n"
    "info, dump, render, sheet and scan take --game DIR [--engine E] [--language L] and a\n"
    "font's name (font3.aaf): the copy the engine loads from that install, ARCHIVE:NAME in\n"
    "messages; scan --game reads the .msg texts of the language from it too.\n\n"
    "Exit status: 0 success, 2 wrong usage, 3 a file that cannot be opened, 4 not a font\n"
    "file, 5 bad format, 6 a file that cannot be written.\n"
    "Run 'aaftool COMMAND --help' for a command's options.";

} // namespace

// Only the first argument is looked at here: "aaftool --help" is answered by main, but "aaftool
// info --help" goes to cmdInfo with the option still in its list. Failures arrive as TToolError
// and become the exit status at the bottom.
int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("aaftool"));
    // AAF_VERSION has to be a string literal: it is passed to QStringLiteral here and joined to
    // other literals for --version.
    QCoreApplication::setApplicationVersion(QStringLiteral(AAF_VERSION));
    // Pictures are made with QImage alone: no display, no platform plugin.
    QCoreApplication app(argc, argv);
    // Fonts and pictures go to standard output as bytes.
    SetBinaryStandardOutput();
    QStringList args = app.arguments();
    // Drops the program's own name, so that the command is element 0.
    args.removeFirst();

    // value(0) gives an empty string when the list is empty, where args[0] would be out of range.
    // An argument that is itself empty is treated as a missing command too.
    const QString command = args.value(0);
    try {
        if (command.isEmpty() || command == QStringLiteral("--help") ||
            command == QStringLiteral("-h") || command == QStringLiteral("help")) {
            const QString usage = QStringLiteral("Usage: aaftool COMMAND [ARGUMENTS]\n%1\n")
                                      .arg(QString::fromUtf8(ToolDescription));
            // The same text serves two ends: asked for, it goes to standard output with Success;
            // for a missing command it goes to standard error with status Usage, after a line that
            // names the mistake.
            if (command.isEmpty())
                throw TToolError{Usage, QStringLiteral("a command is missing\n") + usage};
            out(usage);
            finishOutput();
            return Success;
        }
        if (command == QStringLiteral("--version")) {
            out(QStringLiteral("aaftool " AAF_VERSION "\n"));
            finishOutput();
            return Success;
        }
        // Each row pairs the word typed with the function that runs it, and all of them share one
        // signature. from-ttf and from-font lead to the same function, which can tell them apart
        // only by element 0 of its list.
        const struct
        {
            const char *name;
            int (*run)(const QStringList &);
        } commands[] = {
            {"info", cmdInfo},
            {"resave", cmdResave},
            {"dump", cmdDump},
            {"build", cmdBuild},
            {"render", cmdRender},
            {"sheet", cmdSheet},
            {"from-sheet", cmdFromSheet},
            {"from-ttf", cmdFromTtf},
            {"from-font", cmdFromTtf},
            {"from-fon", cmdFromFon},
            {"to-fon", cmdToFon},
            {"coverage", cmdCoverage},
            {"scan", cmdScan},
            {"merge", cmdMerge},
            {"compose", cmdCompose},
            {"edit", cmdEdit},
            {"diff", cmdDiff},
            {"game", cmdGame},
            {"identify", cmdIdentify},
            {"recode", cmdRecode},
            {"localize", cmdLocalize},
        };
        // The match is exact and case-sensitive, so "Info" is an unknown command.
        for (const auto &c : commands)
            if (command == QLatin1String(c.name)) {
                QStringList commandArgs = args;
                // Element 0 takes the place of a program name, which QCommandLineParser skips when
                // it parses a list. "aaftool info a.aaf --json" arrives as "aaftool info",
                // "a.aaf", "--json".
                commandArgs[0] = QStringLiteral("aaftool ") + command;
                // The status is held until finishOutput has run, and then becomes the exit status
                // unchanged; this is how diff can answer 1 without an error. A command that throws
                // skips finishOutput here.
                const int status = c.run(commandArgs);
                finishOutput();
                return status;
            }
        // Reached only when no row matched, since a match returns from inside the loop.
        throw TToolError{Usage,
                         QStringLiteral("unknown command '%1'; see aaftool --help").arg(command)};
    } catch (const TToolError &e) {
        // An empty message ends the program with the status alone and prints nothing. Only
        // TToolError is caught, so a command has to report a failure as that type to get its
        // message and status out.
        if (!e.Message.isEmpty())
            std::fprintf(stderr, "aaftool: %s\n", e.Message.toUtf8().constData());
        return e.Status;
    }
}
