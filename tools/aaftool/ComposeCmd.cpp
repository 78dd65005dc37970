// aaftool compose: letters built from a base letter and a mark the font already holds.
#include "font/glyphs/Compose.h"
#include "font/text/Coverage.h"
#include "font/text/Encoding.h"
#include "FontFiles.h"
#include "font/glyphs/GlyphIdentity.h"
#include "ManyFonts.h"
#include "Tool.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One --mark-from: the mark it is for (0: every mark) and where its glyph is.
struct TMarkOption
{
    char32_t Mark = 0;
    QString Font; // empty: the font being composed
    // Kept as typed, because parseCode needs the encoding and this struct is filled without it.
    QString Code;
};

// Splits [MARK=][FONT:]CODE from the outside in: first the mark at the first '=', then the font at
// the last ':'. For "¨=other.aaf:168" the mark is taken from ¨, Font becomes "other.aaf" and Code
// "168". The code itself is not checked here beyond being non-empty.
TMarkOption parseMarkOption(const QString &value)
{
    TMarkOption option;
    QString source = value;
    const qsizetype equals = value.indexOf(QLatin1Char('='));
    if (equals > 0) {
        const QList<uint> mark = value.left(equals).toUcs4();
        // Only a single character before '=' counts as a mark. Otherwise source keeps the whole
        // value, so in "my=font.aaf:65" the "my=" stays part of the font's path. Counting in UCS-4
        // makes a character outside the BMP count as one, not as two surrogates.
        if (mark.size() == 1) {
            const char32_t ch = char32_t(mark[0]);
            // A character with a combining counterpart is replaced by it, so the mark can be typed
            // in its spacing form. One for which CombiningMarkOf gives 0 is kept as it is.
            option.Mark = CombiningMarkOf(ch) != 0 ? CombiningMarkOf(ch) : ch;
            source = value.mid(equals + 1);
        }
    }
    // The last colon separates the code, so a path may hold colons itself: "C:/fonts/a.aaf:65"
    // gives the font "C:/fonts/a.aaf" and the code "65". A colon in first place does not split,
    // which leaves ":" alone usable as a code.
    const qsizetype colon = source.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        option.Font = source.left(colon);
        option.Code = source.mid(colon + 1);
    } else {
        option.Code = source;
    }
    // An empty value, "¨=" and "a.aaf:" all end here, before any font is read.
    if (option.Code.isEmpty())
        throw TToolError{Usage, QStringLiteral("--mark-from takes [MARK=]CODE or "
                                               "[MARK=]FONT:CODE, not '%1'")
                                    .arg(value)};
    return option;
}

QString describe(const TComposeResult &r)
{
    const QString base = charText(r.Base);
    const QString mark = CodePointName(r.Mark);
    switch (r.Outcome) {
    case TComposeOutcome::Composed: {
        QString source;
        switch (r.Source) {
        case TMarkSource::Given:
            source = QStringLiteral("the mark given");
            break;
        case TMarkSource::SpacingMark:
            source = QStringLiteral("the mark from %1").arg(charText(r.SourceLetter));
            break;
        case TMarkSource::Letter:
            source = QStringLiteral("the mark from %1").arg(charText(r.SourceLetter));
            break;
        case TMarkSource::None:
            break;
        }
        return QStringLiteral("composed: %1 + %2 (%3)%4")
            .arg(base, mark, source,
                 r.GrewRows > 0
                     ? QStringLiteral(", %1 higher than %2").arg(counted(r.GrewRows, "row"), base)
                     : QString());
    }
    case TComposeOutcome::Present:
        return QStringLiteral("present already");
    case TComposeOutcome::NotInCodePage:
        return QStringLiteral("not in the code page");
    case TComposeOutcome::NoDecomposition:
        return QStringLiteral("no decomposition: draw by hand");
    case TComposeOutcome::BaseMissing:
        return QStringLiteral("base %1 missing").arg(base);
    case TComposeOutcome::MarkMissing:
        return QStringLiteral("mark %1 missing: give --mark-from").arg(mark);
    case TComposeOutcome::NoRoom:
        return QStringLiteral("no room: the letter would be larger than 32 x 32 or than %1's box")
            .arg(base);
    }
    return {};
}

// These keys are the "outcome" values of the JSON report. Scripts reading the report depend on
// their spelling, so they are kept apart from the wording in describe, which can change freely.
QString outcomeKey(TComposeOutcome outcome)
{
    switch (outcome) {
    case TComposeOutcome::Composed:
        return QStringLiteral("composed");
    case TComposeOutcome::Present:
        return QStringLiteral("present");
    case TComposeOutcome::NotInCodePage:
        return QStringLiteral("not_in_code_page");
    case TComposeOutcome::NoDecomposition:
        return QStringLiteral("no_decomposition");
    case TComposeOutcome::BaseMissing:
        return QStringLiteral("base_missing");
    case TComposeOutcome::MarkMissing:
        return QStringLiteral("mark_missing");
    case TComposeOutcome::NoRoom:
        return QStringLiteral("no_room");
    }
    return {};
}

// What compose did to one font.
struct TComposedFont
{
    QString Input, Output;
    std::vector<TComposeResult> Letters;
    // The font's maximum height after the letters were composed, not the one it was read with.
    int MaxHeight = 0;
    // What each foreign glyph of the font looked like.
    std::map<uint8_t, TLooksLike> LooksLike;
};

// A letter's line: its outcome, and for a foreign glyph what it looked like
// and whether it was replaced.
QString describe(const TComposeResult &r, const TComposedFont &f)
{
    if (!r.Foreign)
        return describe(r);
    // Looked up by the letter's code. The count check is needed because at throws for a code
    // without an entry; the text is then empty.
    const QString looks = f.LooksLike.count(r.Code) ? f.LooksLike.at(r.Code).Text() : QString();
    if (r.Outcome == TComposeOutcome::Composed)
        return QStringLiteral("%1, replacing %2").arg(describe(r), looks);
    return QStringLiteral("foreign (looks like %1), kept: %2").arg(looks, describe(r));
}

// One font's composition: the marks given for it (codes of its own, then the
// other fonts'), the letters composed, and the warning when it grew.
TComposedFont composeFont(TFontJob &job, const TEncoding &encoding,
                          const std::vector<char32_t> &letters,
                          const std::vector<TMarkOption> &markOptions,
                          const std::vector<TGivenMark> &foreignMarks,
                          const QString &identifyAgainst)
{
    // The job's font is changed in place through this reference; nothing is written to disk in
    // this function.
    TAafFont &font = job.Font();
    // With --missing, a glyph that depicts another character counts as missing.
    std::bitset<256> foreign;
    std::map<uint8_t, TLooksLike> looksLike;
    // With --chars identifyAgainst is empty, so no bit of foreign is set and no glyph is treated
    // as depicting another character.
    if (!identifyAgainst.isEmpty())
        foreign = foreignGlyphs(font, identifyAgainst, looksLike);
    std::vector<TGivenMark> given;
    // Codes without a font are looked up again for each job, because the same code can hold a
    // different glyph in every font. They go before the marks of other fonts whatever the order of
    // the options: "--mark-from b.aaf:10 --mark-from 168" puts 168 first.
    for (const TMarkOption &m : markOptions)
        if (m.Font.isEmpty())
            given.push_back({m.Mark, GlyphOf(font, parseCode(m.Code, encoding,
                                                             QStringLiteral("--mark-from")))});
    given.insert(given.end(), foreignMarks.begin(), foreignMarks.end());
    // Must be copied before ComposeLetters runs, as that call may raise MaxHeight and the
    // comparison below needs the old value.
    const int oldMaxHeight = font.MaxHeight;
    // A braced list is evaluated from left to right, so ComposeLetters has finished when
    // font.MaxHeight is read for the next field. Computing the height earlier, or reordering the
    // fields, would report the old one.
    TComposedFont result{job.Input, job.Output,
                         ComposeLetters(font, encoding, letters, given, foreign), font.MaxHeight,
                         looksLike};
    // The message is queued on the job instead of being printed here, as the grown font has not
    // been written yet.
    if (font.MaxHeight > oldMaxHeight)
        job.AfterWrite << QStringLiteral("%1: the maximum height grows from %2 to %3, and the "
                                         "game's line height with it")
                              .arg(job.Output)
                              .arg(oldMaxHeight)
                              .arg(font.MaxHeight);
    return result;
}

// For each font, a summary line, then the letters' lines, then the count of those present already.
// The letters' lines are gathered separately because the summary above them needs totals known
// only after the loop.
QString composeText(const std::vector<TComposedFont> &fonts, bool verbose)
{
    QString text;
    for (const TComposedFont &f : fonts) {
        int composed = 0, present = 0, replaced = 0;
        QString lines;
        for (const TComposeResult &r : f.Letters) {
            composed += r.Outcome == TComposeOutcome::Composed;
            replaced += r.Outcome == TComposeOutcome::Composed && r.Foreign;
            // Without --verbose a present letter is only counted. With it the letter gets its own
            // line and present stays 0, which also drops the closing count.
            if (r.Outcome == TComposeOutcome::Present && !verbose) {
                ++present;
                continue;
            }
            // The code in brackets is left out for a letter outside the code page, which has no
            // code to show.
            lines += QStringLiteral("  %1%2: %3\n")
                         .arg(charText(r.Letter),
                              r.Outcome == TComposeOutcome::NotInCodePage
                                  ? QString()
                                  : QStringLiteral(" (%1)").arg(r.Code),
                              describe(r, f));
        }
        text += QStringLiteral("%1 -> %2: %3 composed%4\n")
                    .arg(f.Input, f.Output)
                    .arg(composed)
                    .arg(replaced > 0 ? QStringLiteral(" (%1 over a foreign glyph)").arg(replaced)
                                      : QString());
        text += lines;
        if (present > 0)
            text += QStringLiteral("  %1 present already (--verbose lists them)\n")
                        .arg(counted(present, "letter"));
    }
    return text;
}

// Lists every letter, those present included, so --verbose makes no difference here. Keys that do
// not apply to a letter are left out, and a reader must test for them.
QString composeJson(const std::vector<TComposedFont> &fonts)
{
    QJsonArray jsonFonts;
    for (const TComposedFont &f : fonts) {
        int composed = 0;
        QJsonArray jsonLetters;
        for (const TComposeResult &r : f.Letters) {
            composed += r.Outcome == TComposeOutcome::Composed;
            QJsonObject o{{QStringLiteral("letter"), charText(r.Letter)},
                          {QStringLiteral("outcome"), outcomeKey(r.Outcome)}};
            if (r.Outcome != TComposeOutcome::NotInCodePage)
                o[QStringLiteral("code")] = r.Code;
            // A Base of 0 means there is no decomposition to report, so base and mark appear
            // together or not at all.
            if (r.Base != 0) {
                o[QStringLiteral("base")] = charText(r.Base);
                o[QStringLiteral("mark")] = charText(r.Mark);
            }
            // SourceLetter is 0 when no letter supplied the mark, and the key is then absent.
            if (r.Outcome == TComposeOutcome::Composed && r.SourceLetter != 0)
                o[QStringLiteral("mark_from")] = charText(r.SourceLetter);
            if (r.GrewRows > 0)
                o[QStringLiteral("grew_rows")] = r.GrewRows;
            // The foreign glyph the letter's code held: replaced when composed.
            if (r.Foreign) {
                // Three cases can be told apart: no key for a glyph that is not foreign, null for
                // a foreign one without a LooksLike entry, and otherwise what it looked like.
                o[QStringLiteral("foreign")] = f.LooksLike.count(r.Code)
                                                   ? f.LooksLike.at(r.Code).Json()
                                                   : QJsonValue(QJsonValue::Null);
                // False means the foreign glyph was kept, for example because the base or the mark
                // was missing.
                o[QStringLiteral("replaced")] = r.Outcome == TComposeOutcome::Composed;
            }
            jsonLetters.append(o);
        }
        jsonFonts.append(QJsonObject{{QStringLiteral("font"), f.Input},
                                     {QStringLiteral("output"), f.Output},
                                     {QStringLiteral("composed"), composed},
                                     {QStringLiteral("max_height"), f.MaxHeight},
                                     {QStringLiteral("letters"), jsonLetters}});
    }
    return fontsJson(jsonFonts);
}

} // namespace

// Settles the options and letters first, then reads the fonts and the marks, and only then
// composes. A usage mistake found in the options therefore ends the command before any font is
// opened.
int cmdCompose(const QStringList &args)
{
    QCommandLineParser parser;
    addManyFontsArguments(parser);
    parser.addOptions({
        encodingOptionDefinition(),
        {QStringLiteral("chars"), QStringLiteral("The letters to compose, as \"ЁёЇїЙй\"."),
         QStringLiteral("CHARS")},
        {QStringLiteral("missing"),
         QStringLiteral("Compose every letter of a language (an ICU name: uk, pl, cs ...) "
                        "whose glyph is blank or foreign (it depicts another character, as "
                        "identify finds); a foreign glyph is replaced."),
         QStringLiteral("LANG")},
        {QStringLiteral("mark-from"),
         QStringLiteral("A glyph holding just a mark: a code of the font, or FONT:CODE of "
                        "another. MARK=... limits it to the letters with that mark (¨=168). "
                        "May be repeated."),
         QStringLiteral("[MARK=]SOURCE")},
        {QStringLiteral("verbose"),
         QStringLiteral("List every letter, also those present already (otherwise counted in "
                        "one line).")},
        {QStringLiteral("json"), QStringLiteral("Print the report as one JSON object.")},
    });
    parseCommand(parser, args,
                 QStringLiteral("Builds letters from parts already in the font by their "
                                "canonical decomposition (Ё = Е + diaeresis, ś = s + acute). "
                                "The mark comes from --mark-from, else the font's spacing mark, "
                                "else a letter that carries it; it is centred over (or under) "
                                "the base letter's ink with one empty row between."),
                 -1);
    const QString usage =
        QStringLiteral("compose needs --chars CHARS or --missing LANG, and -o OUT|DIR");
    const QString output = requiredOutput(parser, usage);
    // Equal means both options or neither were given; exactly one must say which letters to
    // compose.
    if (parser.isSet(QStringLiteral("chars")) == parser.isSet(QStringLiteral("missing")))
        throw TToolError{Usage, usage};
    const TEncoding encoding = encodingOption(parser);
    const bool verbose = parser.isSet(QStringLiteral("verbose"));
    std::vector<char32_t> letters;
    if (parser.isSet(QStringLiteral("missing"))) {
        if (!LanguageLetters(parser.value(QStringLiteral("missing")), letters))
            throw TToolError{Usage, QStringLiteral("unknown language '%1'")
                                        .arg(parser.value(QStringLiteral("missing")))};
    } else {
        // Blanks are skipped and repeats dropped, keeping the order typed: "Ё ЁЙ" gives Ё, Й.
        // Going through UCS-4 keeps a character outside the BMP whole.
        for (const uint ch : parser.value(QStringLiteral("chars")).toUcs4())
            if (!QChar::isSpace(ch) &&
                std::find(letters.begin(), letters.end(), char32_t(ch)) == letters.end())
                letters.push_back(char32_t(ch));
    }
    std::vector<TMarkOption> markOptions;
    for (const QString &value : parser.values(QStringLiteral("mark-from")))
        markOptions.push_back(parseMarkOption(value));

    std::vector<TFontJob> jobs = readFontJobs(parser.positionalArguments(), output);
    // Marks from other fonts are read once, before any font is written.
    std::vector<TGivenMark> foreignMarks;
    for (const TMarkOption &m : markOptions)
        if (!m.Font.isEmpty()) {
            // Reading here means that a source which is also an output gives its glyph as it was
            // before this run. source ends with each pass, so the stored mark must not refer into
            // it.
            const TReadFont source = loadAnyFontOrFail(m.Font);
            foreignMarks.push_back(
                {m.Mark, GlyphOf(*source.Font,
                                 parseCode(m.Code, encoding, QStringLiteral("--mark-from")))});
        }
    const bool json = parser.isSet(QStringLiteral("json"));
    // --missing identifies each font against the code page: a foreign glyph is missing.
    const QString identifyAgainst = !parser.isSet(QStringLiteral("missing")) ? QString()
                                    : parser.isSet(QStringLiteral("encoding"))
                                        ? parser.value(QStringLiteral("encoding"))
                                        : QStringLiteral("latin1");
    // The first function handles one font, the second turns all the results into a single report.
    // Both capture locals by reference, so they must not be kept beyond this call.
    return runOnEveryFont(
        jobs, output,
        [&](TFontJob &job) {
            return composeFont(job, encoding, letters, markOptions, foreignMarks, identifyAgainst);
        },
        [&](const std::vector<TComposedFont> &fonts) {
            return json ? composeJson(fonts) : composeText(fonts, verbose);
        });
}
