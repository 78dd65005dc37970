// aaftool recode: a font's glyphs moved from one code page to another.
#include "FontFiles.h"
#include "font/glyphs/GlyphIdentity.h"
#include "ManyFonts.h"
#include "font/glyphs/Recode.h"
#include "ReferenceFaces.h"
#include "Tool.h"

#include <cstdio>

namespace {

// A Char of 0 stands for a code without a character, so code 200 is then listed as "200
// (undefined)". Otherwise the number is filled in before charText's result, so that a percent sign
// in that result cannot be taken for a place marker.
QString glyphList(const std::vector<TRecodedGlyph> &glyphs)
{
    QStringList items;
    for (const TRecodedGlyph &g : glyphs)
        items << (g.Char == 0 ? QStringLiteral("%1 (undefined)").arg(g.Code)
                              : QStringLiteral("%1 %2").arg(g.Code).arg(charText(g.Char)));
    return items.join(QStringLiteral(", "));
}

// A code page option: its name, refused as --encoding would be.
QString codePageOption(const QCommandLineParser &parser, const QString &option)
{
    // The encoding is built just to test the name, and the name itself is returned because the
    // callers also print it. An unknown name is refused before the single-byte test, so each
    // mistake gets its own message.
    const QString name = parser.value(option);
    const TEncoding encoding(name);
    if (!encoding.IsKnown())
        throw TToolError{Usage, QStringLiteral("--%1: unknown encoding '%2'").arg(option, name)};
    if (!encoding.IsValid())
        throw TToolError{Usage, QStringLiteral("--%1: '%2' is not a single-byte encoding: a "
                                               "font's 256 codes need one byte per character")
                                    .arg(option, name)};
    return name;
}

// What recode did to one font: the code page it was taken from (and how that
// was found, with --from auto) and what moved.
struct TRecodedFont
{
    QString Input, Output;
    QString InPlace; // inPlaceNote of the job
    // Found stays empty when the user named the code page; recodeText puts it straight after From,
    // so it then adds nothing to the line.
    QString From, Found;
    TRecodeReport Report;
};

// The code page a font follows: the one given, or with an empty `given` the
// one identify finds (refused when it cannot tell).
TRecodedFont recodeFont(TFontJob &job, const QString &given, const TEncoding &to)
{
    TRecodedFont result{job.Input, job.Output, inPlaceNote(job), given, QString(), {}};
    if (given.isEmpty()) {
        const TFontIdentity identity = IdentifyFont(job.Font(), referenceFacesOrFail());
        if (identity.CannotTell)
            throw TToolError{Usage, QStringLiteral("%1: --from auto cannot tell the code page: %2; "
                                                   "give --from CP")
                                        .arg(job.Input, cannotTellReason(identity))};
        if (identity.CodePage.isEmpty())
            throw TToolError{Usage, QStringLiteral("%1: --from auto cannot tell the code page: no "
                                                   "glyph above 127 to judge; give --from CP")
                                        .arg(job.Input)};
        result.From = identity.CodePage;
        result.Found = QStringLiteral(" (found by identify, margin %1%2)")
                           .arg(identity.Margin, 0, 'f', 2)
                           .arg(identity.RunnerUp.isEmpty()
                                    ? QString()
                                    : QStringLiteral(" over %1").arg(identity.RunnerUp));
    }
    result.Report = RecodeFont(job.Font(), TEncoding(result.From), to);
    return result;
}

QString recodeText(const std::vector<TRecodedFont> &fonts, const QString &toName)
{
    QString text;
    for (const TRecodedFont &f : fonts) {
        text += QStringLiteral("%1 -> %2%3: %4%5 to %6: %7 glyphs moved, %8 at the same code\n")
                    .arg(f.Input, f.Output, f.InPlace, f.From, f.Found, toName)
                    .arg(f.Report.Moved)
                    .arg(f.Report.Kept);
        if (!f.Report.Dropped.empty())
            text += QStringLiteral("  dropped, %1 has no code for them (%2): %3\n")
                        .arg(toName)
                        .arg(f.Report.Dropped.size())
                        .arg(glyphList(f.Report.Dropped));
        if (!f.Report.Needed.empty())
            text += QStringLiteral("  empty, %1 puts a character there (%2): %3\n")
                        .arg(toName)
                        .arg(f.Report.Needed.size())
                        .arg(glyphList(f.Report.Needed));
    }
    return text;
}

} // namespace

int cmdRecode(const QStringList &args)
{
    QCommandLineParser parser;
    addManyFontsArguments(parser);
    parser.addOptions({
        inPlaceOption(),
        {QStringLiteral("from"),
         QStringLiteral("The code page the fonts follow now, or auto: the one identify finds."),
         QStringLiteral("CP|auto")},
        {QStringLiteral("to"), QStringLiteral("The code page to move the glyphs to."),
         QStringLiteral("CP")},
    });
    parseCommand(parser, args,
                 QStringLiteral("Moves every glyph to the code of the same character in the "
                                "target code page. Glyphs whose character the target lacks are "
                                "dropped and named, and so are the target's codes that are left "
                                "empty. An output that is one of the fonts read is refused "
                                "unless --in-place is given."),
                 -1);
    const QString usage =
        QStringLiteral("recode needs --from CP|auto, --to CP and -o OUT|DIR or --in-place");
    const QString output = inPlaceOutput(parser, usage);
    if (!parser.isSet(QStringLiteral("from")) || !parser.isSet(QStringLiteral("to")))
        throw TToolError{Usage, usage};
    const bool automatic = parser.value(QStringLiteral("from")) == QLatin1String("auto");
    const QString fromOption =
        automatic ? QString() : codePageOption(parser, QStringLiteral("from"));
    const QString toName = codePageOption(parser, QStringLiteral("to"));
    const TEncoding to(toName);

    std::vector<TFontJob> jobs = readFontJobs(parser.positionalArguments(), output);
    refuseReplacingInputs(jobs, parser, QStringLiteral("recode"));
    return runOnEveryFont(
        jobs, output, [&](TFontJob &job) { return recodeFont(job, fromOption, to); },
        [&](const std::vector<TRecodedFont> &fonts) { return recodeText(fonts, toName); });
}
