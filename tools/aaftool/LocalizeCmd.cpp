// aaftool localize: a set of game fonts taken to a language in one command.
#include "font/text/Coverage.h"
#include "FontFiles.h"
#include "DonorFont.h"
#include "FromTtf.h"
#include "font/glyphs/GlyphIdentity.h"
#include "font/glyphs/Localize.h"
#include "ManyFonts.h"
#include "ReferenceFaces.h"
#include "Tool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <bitset>
#include <map>
#include <memory>

#include <QFileInfo>

namespace {

// A donor as read once: an AAF or FON font used as it is (its codes taken to
// follow the target code page), or a font FreeType reads, rendered for each
// font at that font's capital height.
struct TDonorFile
{
    QString Path;
    QString ForFont; // the file name of the one font it serves; empty: every font
    TDonorFont Donor;
    bool Reference = false; // one of the reference faces, taken when no donor is given
};

struct TLocalized
{
    QString Input, Output;
    QString Found;               // how the code page was found, for the report
    QString InPlace;             // inPlaceNote of the job
    std::vector<QString> Donors; // the donors used, with how each was made ready
    TLocalization Done;
};

// A reference face as a donor, opened once for every font that takes it.
TDonorFile &referenceDonor(std::map<QString, TDonorFile> &opened, const QString &path)
{
    const auto found = opened.find(path);
    if (found != opened.end())
        return found->second;
    TDonorFile &donor = opened[path];
    donor.Path = path;
    donor.Reference = true;
    auto outline = std::make_unique<TOutlineFont>();
    QString reason;
    if (outline->OpenFile(path, reason) != TFromTtfResult::Made)
        throw TToolError{CannotOpen,
                         QStringLiteral("cannot open the reference face %1: %2").arg(path, reason)};
    donor.Donor.Outline = std::move(outline);
    return donor;
}

// The reference faces a font takes when no donor is given: those its
// identification drew with (the nearest to its own letters first), else the first.
QStringList referenceDonorFiles(const TFontIdentity &identity)
{
    TDejaVuFaces &faces = referenceFacesOrFail();
    QStringList files;
    for (const QString &name : identity.Faces)
        for (int f = 0; f < faces.Count(); ++f)
            if (faces.Name(f) == name && !files.contains(faces.File(f)))
                files << faces.File(f);
    if (files.isEmpty())
        files << faces.File(0);
    return files;
}

// --from DONOR or --from FONTNAME=DONOR, where FONTNAME is the file name of one of the fonts.
TDonorFile parseDonorOption(const QString &value, const QStringList &inputs)
{
    TDonorFile donor;
    donor.Path = value;
    const qsizetype at = value.indexOf(QLatin1Char('='));
    if (at > 0) {
        const QString name = value.left(at);
        for (const QString &input : inputs)
            if (QFileInfo(input).fileName() == name) {
                donor.ForFont = name;
                donor.Path = value.mid(at + 1);
                break;
            }
    }
    donor.Donor = OpenDonor(readDonorBytes(donor.Path));
    donorOpenOrFail(donor.Path, donor.Donor);
    for (const QString &w : donor.Donor.Read.Warnings)
        warn(QStringLiteral("%1: %2").arg(donor.Path, w));
    return donor;
}

// The donors of one font, made ready for it as the localization asks: its own
// (FONTNAME=DONOR) when it has any, else those given to every font, else the
// reference faces its identification drew with. A donor that cannot be made
// ready is said and left out.
class TJobDonors : public TLocalizeDonors
{
public:
    TJobDonors(const TFontJob &job, std::vector<TDonorFile> &given,
               std::map<QString, TDonorFile> &references, std::vector<QString> &described)
        : FJob(job), FGiven(given), FReferences(references), FDescribed(described)
    {
    }

    std::vector<TLetterDonor> DonorsFor(const TAafFont &font, const TFontIdentity &identity,
                                        const TEncoding &encoding,
                                        const std::bitset<256> &codes) override
    {
        std::vector<TDonorFile *> files;
        const QString fileName = QFileInfo(FJob.Input).fileName();
        // A font given donors of its own takes those alone.
        bool ownDonors = false;
        for (const TDonorFile &file : FGiven)
            ownDonors = ownDonors || file.ForFont == fileName;
        for (TDonorFile &file : FGiven)
            if (file.ForFont == (ownDonors ? fileName : QString()))
                files.push_back(&file);
        // No donor given: the reference faces, as --from would take them.
        if (FGiven.empty())
            for (const QString &path : referenceDonorFiles(identity))
                files.push_back(&referenceDonor(FReferences, path));
        std::vector<TLetterDonor> donors;
        for (TDonorFile *file : files) {
            TReadyDonor donor = PrepareDonor(file->Donor, font,
                                             FJob.Read.Format == TFontFormat::Fon, encoding, codes);
            if (!donor.Font) {
                warn(QStringLiteral("%1: %2 not used: %3")
                         .arg(FJob.Input, file->Path, notReadyReason(donor)));
                continue;
            }
            FDescribed.push_back(
                QStringLiteral("%1 (%2%3)")
                    .arg(QFileInfo(file->Path).fileName(),
                         file->Reference ? QStringLiteral("reference face, ") : QString(),
                         file->Donor.IsBitmap() ? QStringLiteral("as it is") : donor.How));
            donors.push_back({file->Path, donor.Font.get(), donor.Dy});
            FReady.push_back(std::move(donor.Font));
        }
        return donors;
    }

private:
    // Why a donor was not made ready for the font.
    static QString notReadyReason(const TReadyDonor &donor)
    {
        switch (donor.Match.Outcome) {
        case TSizeMatch::NoCapital:
            return QStringLiteral("the font has none of the capitals H E I T L F N M to match");
        case TSizeMatch::NoGlyph:
            return QStringLiteral("no glyph for '%1' to match the height by")
                .arg(QChar(donor.Match.Reference));
        case TSizeMatch::Matched:
        case TSizeMatch::RenderFailed:
            break;
        }
        return donor.Summary.Error;
    }

    const TFontJob &FJob;
    std::vector<TDonorFile> &FGiven;
    std::map<QString, TDonorFile> &FReferences;
    std::vector<QString> &FDescribed;
    std::vector<std::unique_ptr<TAafFont>> FReady; // the donors' glyphs, for the completion
};

QString letterList(const std::vector<char32_t> &letters)
{
    QString text;
    for (char32_t ch : letters)
        text += charText(ch);
    return text;
}

// One line of a font's block, or nothing for an empty list, so report can add the result without
// testing first. Three composed letters give "  composed (3): " and the three letters.
QString letterLine(const char *what, const std::vector<char32_t> &letters)
{
    if (letters.empty())
        return QString();
    return QStringLiteral("  %1 (%2): %3\n")
        .arg(QLatin1String(what))
        .arg(letters.size())
        .arg(letterList(letters));
}

QString report(const std::vector<TLocalized> &fonts, const QString &toName)
{
    QString text;
    int nameWidth = 4;
    for (const TLocalized &f : fonts)
        nameWidth = std::max<int>(nameWidth, int(QFileInfo(f.Input).fileName().size()));
    text += QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
                .arg(QStringLiteral("font"), -nameWidth)
                .arg(QStringLiteral("was"), -12)
                .arg(QStringLiteral("taken over"))
                .arg(QStringLiteral("merged"))
                .arg(QStringLiteral("composed"))
                .arg(QStringLiteral("missing"))
                .arg(QStringLiteral("foreign"));
    for (const TLocalized &f : fonts)
        text += QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
                    .arg(QFileInfo(f.Input).fileName(), -nameWidth)
                    .arg(f.Done.WasCodePage, -12)
                    .arg(f.Done.Done.Twins.size(), 10)
                    .arg(f.Done.Done.Merged.size(), 6)
                    .arg(f.Done.Done.Composed.size(), 8)
                    .arg(f.Done.MissingLetters.size(), 7)
                    .arg(f.Done.Foreign.size(), 7);
    for (const TLocalized &f : fonts) {
        text += QStringLiteral("\n%1 -> %2%3: %4%5")
                    .arg(f.Input, f.Output, f.InPlace, f.Done.WasCodePage, f.Found);
        if (f.Done.Recoded)
            text += QStringLiteral(", recoded to %1: %2 moved, %3 dropped\n")
                        .arg(toName, counted(f.Done.Recode.Moved, "glyph"),
                             counted(qint64(f.Done.Recode.Dropped.size()), "glyph"));
        else
            text += QStringLiteral(", kept in %1\n").arg(toName);
        if (!f.Done.Done.Twins.empty()) {
            QStringList items;
            for (const TTwinCopy &t : f.Done.Done.Twins)
                items << QStringLiteral("%1 from %2").arg(charText(t.Letter), charText(t.Twin));
            text += QStringLiteral("  taken over (%1): %2\n")
                        .arg(f.Done.Done.Twins.size())
                        .arg(items.join(QStringLiteral(", ")));
        }
        for (std::size_t d = 0; d < f.Donors.size(); ++d) {
            std::vector<char32_t> merged;
            for (const TDonatedLetter &m : f.Done.Done.Merged)
                if (m.Donor == int(d))
                    merged.push_back(m.Letter);
            if (!merged.empty())
                text += QStringLiteral("  merged from %1 (%2): %3\n")
                            .arg(f.Donors[d])
                            .arg(merged.size())
                            .arg(letterList(merged));
        }
        std::vector<char32_t> composed;
        for (const TComposeResult &c : f.Done.Done.Composed)
            composed.push_back(c.Letter);
        text += letterLine("composed", composed);
        text += letterLine("still missing", f.Done.MissingLetters);
        text += letterLine("signs still missing", f.Done.MissingSigns);
        text += letterLine("not in the code page", f.Done.Done.NotInCodePage);
        text += QStringLiteral("  identify: %1 native").arg(f.Done.Native.size());
        if (!f.Done.Unsure.empty())
            text += QStringLiteral(", %1 unsure (%2)")
                        .arg(f.Done.Unsure.size())
                        .arg(letterList(f.Done.Unsure));
        if (!f.Done.Foreign.empty())
            text += QStringLiteral(", %1 foreign (%2)")
                        .arg(f.Done.Foreign.size())
                        .arg(letterList(f.Done.Foreign));
        text += QLatin1Char('\n');
    }
    return text;
}

// The characters of a list given to --extra, each once, white space left out
// (the game draws a space by the space width, not a glyph).
std::vector<char32_t> extraCharacters(const QString &list)
{
    std::vector<char32_t> chars;
    for (const uint ch : list.toUcs4())
        if (!QChar::isSpace(ch) &&
            std::find(chars.begin(), chars.end(), char32_t(ch)) == chars.end())
            chars.push_back(char32_t(ch));
    return chars;
}

// What makes localize fail once every font is written: the letters still
// blank or foreign, font by font; empty when every font is complete.
QString incompleteFonts(const std::vector<TLocalized> &fonts)
{
    QStringList items;
    for (const TLocalized &f : fonts) {
        QStringList parts;
        if (!f.Done.MissingLetters.empty())
            parts << QStringLiteral("%1 still blank (%2)")
                         .arg(counted(qint64(f.Done.MissingLetters.size()), "letter"),
                              letterList(f.Done.MissingLetters));
        if (!f.Done.Foreign.empty())
            parts << QStringLiteral("%1 foreign (%2)")
                         .arg(counted(qint64(f.Done.Foreign.size()), "letter"),
                              letterList(f.Done.Foreign));
        if (!parts.isEmpty())
            items << QStringLiteral("%1: %2").arg(f.Output, parts.join(QStringLiteral(", ")));
    }
    return items.join(QStringLiteral("; "));
}

} // namespace

int cmdLocalize(const QStringList &args)
{
    QCommandLineParser parser;
    addManyFontsArguments(parser);
    parser.addOptions({
        inPlaceOption(),
        {QStringLiteral("language"),
         QStringLiteral("The language whose letters the fonts get (uk, pl, ru, pt_BR ...)."),
         QStringLiteral("L")},
        encodingOptionDefinition(),
        {QStringLiteral("from"),
         QStringLiteral("A font the missing letters come from (repeatable, first first): "
                        "TrueType/OpenType or a bitmap font rendered at each font's capital "
                        "height, or an AAF or FON font in the target code page taken as it is. "
                        "FONTNAME=DONOR gives a donor to the font of that file name, which "
                        "then takes its own donors alone. Default: the reference faces "
                        "identify draws with, the nearest to each font first."),
         QStringLiteral("DONOR")},
        {QStringLiteral("extra"),
         QStringLiteral("More characters every font needs, completed and counted as the "
                        "language's letters are, such as \"«»\"."),
         QStringLiteral("CHARS")},
        {QStringLiteral("was"),
         QStringLiteral("The code page the fonts follow now. Default: the one identify finds."),
         QStringLiteral("CP")},
    });
    parseCommand(parser, args,
                 QStringLiteral("Takes fonts to a language: each font's code page is found (or "
                                "given by --was) and its glyphs recoded to --encoding; blank "
                                "letters of the language, the code page's typographic signs "
                                "(quotes, dashes, ..., the bullet, the numero sign) and the "
                                "--extra characters take the glyph of a letter of the same "
                                "shape (I for І), then the donors' glyphs, then are composed "
                                "from a base letter and a mark. Prints what each font got and "
                                "what identify sees in every letter. Exit status 1 when a "
                                "letter is still blank or foreign (the fonts are written all the "
                                "same). An output that is one of the fonts read is refused "
                                "unless --in-place is given."),
                 -1);
    const QString usage =
        QStringLiteral("localize needs --language L, --encoding CP and -o OUT|DIR or --in-place");
    const QString output = inPlaceOutput(parser, usage);
    if (!parser.isSet(QStringLiteral("language")) || !parser.isSet(QStringLiteral("encoding")))
        throw TToolError{Usage, usage};
    // The code page named is checked here; the localization takes it by its name.
    encodingOption(parser);
    TLocalizeRequest request;
    request.To = parser.value(QStringLiteral("encoding"));
    const QString &toName = request.To;
    std::vector<char32_t> &letters = request.Letters;
    if (!LanguageLetters(parser.value(QStringLiteral("language")), letters))
        throw TToolError{
            Usage,
            QStringLiteral("unknown language '%1'").arg(parser.value(QStringLiteral("language")))};
    for (const char32_t ch : extraCharacters(parser.value(QStringLiteral("extra"))))
        if (std::find(letters.begin(), letters.end(), ch) == letters.end())
            letters.push_back(ch);
    if (parser.isSet(QStringLiteral("was"))) {
        request.Was = parser.value(QStringLiteral("was"));
        const TEncoding was(request.Was);
        if (!was.IsValid())
            throw TToolError{Usage, QStringLiteral("--was: '%1' is not a single-byte encoding "
                                                   "the converters know")
                                        .arg(request.Was)};
    }

    const QStringList inputs = parser.positionalArguments();
    std::vector<TFontJob> jobs = readFontJobs(inputs, output);
    refuseReplacingInputs(jobs, parser, QStringLiteral("localize"));
    std::vector<TDonorFile> donorFiles;
    for (const QString &value : parser.values(QStringLiteral("from")))
        donorFiles.push_back(parseDonorOption(value, inputs));
    std::map<QString, TDonorFile> referenceFiles;

    // Every font localized, then every one written, then the table printed.
    const auto localize = [&](TFontJob &job) {
        TLocalized result;
        result.Input = job.Input;
        result.Output = job.Output;
        result.InPlace = inPlaceNote(job);
        TJobDonors donors(job, donorFiles, referenceFiles, result.Donors);
        result.Done = LocalizeFont(job.Font(), request, referenceFacesOrFail(), donors);
        const TLocalization &done = result.Done;
        switch (done.Found) {
        case TCodePageFound::Given:
            break;
        case TCodePageFound::CannotTell:
            result.Found = QStringLiteral(" (code page cannot be told: %1; taken as %2)")
                               .arg(cannotTellReason(done.Identity), toName);
            break;
        case TCodePageFound::NoUpperHalf:
            result.Found =
                QStringLiteral(" (no glyph above 127 to judge: taken as %1)").arg(toName);
            break;
        case TCodePageFound::Identified:
            result.Found = QStringLiteral(" (found by identify, margin %1)")
                               .arg(done.Identity.Margin, 0, 'f', 2);
            break;
        }
        if (!done.Done.Clipped.empty())
            warn(QStringLiteral("%1: %2 lost ink below the bottom line or above 32 rows")
                     .arg(job.Input, counted(qint64(done.Done.Clipped.size()), "letter")));
        if (!done.Done.Relevelled.empty())
            warn(QStringLiteral("%1: %2").arg(
                job.Input, levelsWarning(done.Done.Relevelled.size(), done.Done.Levels)));
        return result;
    };
    QString incomplete;
    runOnEveryFont(jobs, output, localize, [&](const std::vector<TLocalized> &results) {
        incomplete = incompleteFonts(results);
        return report(results, toName);
    });
    if (!incomplete.isEmpty())
        throw TToolError{Incomplete,
                         QStringLiteral("not every letter is drawn: %1").arg(incomplete)};
    return Success;
}
