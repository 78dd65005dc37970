// aaftool edit: the editor's glyph tools in batch, on the listed codes of several fonts.
#include "FontFiles.h"
#include "ManyFonts.h"
#include "font/glyphs/GlyphTools.h"
#include "Tool.h"

#include <cstdio>
#include <array>
#include <cstring>
#include <functional>
#include <map>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// What an operation did to one glyph beyond what was asked: inked pixels
// lost, rows it could not add.
struct TGlyphNote
{
    // Filled through the pointer handed to GrowTop; the lambdas of the other operations ignore
    // their note, so it stays 0 for them.
    int Lost = 0;
    // Set by --grow-top only, when the glyph gained fewer rows than the option asked for.
    bool Short = false;
};

// One operation: changes one glyph, or (a copy) the font as a whole.
struct TOperation
{
    // A copy leaves this empty. Calling an empty std::function throws, so CopyFrom has to be
    // tested before the call, as editFont does.
    std::function<TGlyphClip(const TGlyphClip &, TGlyphNote &)> OnGlyph;
    // -1 marks an operation on the listed codes. A copy holds two codes here, and CopyFrom >= 0 is
    // the test that tells the two kinds apart.
    int CopyFrom = -1, CopyTo = -1;
    // The default lets the braces that build an operation stop before the name; operationsOf sets
    // it once the operation is in the list. A copy keeps it empty, and since its notes stay at
    // zero no message prints it.
    QString Name = {}; // as given, for warnings: "--shrink-top 2"
};

// What an operation did beyond what was asked, over the glyphs of one font.
struct TOperationNotes
{
    int Lost = 0;
    // A code enters each list at most once per operation, because editFont visits every listed
    // code once for each operation.
    QStringList LostIn, Short; // codes
};

QString codeListText(const QStringList &codes)
{
    return codes.join(QStringLiteral(", "));
}

// Both bounds are accepted: with 1 and 32, "32" passes while "0" and "33" throw. Empty text,
// trailing letters and a number too large for an int make toInt clear ok, so they end in the same
// usage error and callers get back only values within the range.
int countOf(const QString &text, const QString &option, int low, int high)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < low || n > high)
        throw TToolError{Usage, QStringLiteral("--%1 takes a whole number from %2 to %3, not '%4'")
                                    .arg(option)
                                    .arg(low)
                                    .arg(high)
                                    .arg(text)};
    return n;
}

// Splits the value at its first colon: "up:3" gives the direction up and 3 steps, plain "up" gives
// 1 step. With a colon the rest must be a number, so "up:" and "up:2:3" are both refused by
// countOf.
TOperation shiftOperation(const QString &value)
{
    const QString direction = value.section(QLatin1Char(':'), 0, 0);
    // The count is checked before the direction, so a value with both parts wrong is reported for
    // its count.
    const int n = value.contains(QLatin1Char(':'))
                      ? countOf(value.section(QLatin1Char(':'), 1), QStringLiteral("shift"), 1, 32)
                      : 1;
    const struct
    {
        const char *name;
        TGlyphTool tool;
    } directions[] = {{"left", TGlyphTool::ShiftLeft},
                      {"right", TGlyphTool::ShiftRight},
                      {"up", TGlyphTool::ShiftUp},
                      {"down", TGlyphTool::ShiftDown}};
    // The names are compared exactly, with case: "Left" matches no entry and falls through to the
    // throw after the loop.
    for (const auto &d : directions)
        if (direction == QLatin1String(d.name)) {
            const TGlyphTool tool = d.tool;
            // The tool and the count are captured by value, because the lambda runs long after
            // this function and its table of directions are gone.
            return {[tool, n](const TGlyphClip &g, TGlyphNote &) {
                        TGlyphClip result = g;
                        // The tool takes no distance, so it is applied n times, each time to the
                        // result of the step before.
                        for (int i = 0; i < n; ++i)
                            result = ApplyGlyphTool(result, tool);
                        return result;
                    },
                    -1, -1};
        }
    throw TToolError{Usage, QStringLiteral("--shift takes left, right, up or down, with :N for N "
                                           "cells, not '%1'")
                                .arg(value)};
}

// Collects the pairs in one table of 256 entries instead of applying them one after another. With
// 9=8,8=7 the table holds 8 for 9 and 7 for 8, so the pairs do not chain and an old 9 does not end
// up as 7. When FROM is repeated, the last pair wins.
TOperation levelsOperation(const QString &value)
{
    // Starts as the identity, so an intensity that no pair names maps to itself. A value without
    // pairs leaves the table this way.
    uint8_t map[256];
    for (int i = 0; i < 256; ++i)
        map[i] = uint8_t(i);
    // Empty parts are skipped, so a trailing or doubled comma is accepted.
    for (const QString &pair : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList sides = pair.split(QLatin1Char('='));
        if (sides.size() != 2)
            throw TToolError{
                Usage,
                QStringLiteral("--levels takes FROM=TO pairs such as 9=7,8=7, not '%1'").arg(pair)};
        // countOf holds both sides to 0..255, which keeps the index inside the array and makes the
        // narrowing to a byte lossless.
        map[countOf(sides[0].trimmed(), QStringLiteral("levels"), 0, 255)] =
            uint8_t(countOf(sides[1].trimmed(), QStringLiteral("levels"), 0, 255));
    }
    // The closure carries its own copy of the table, as the local array ends with this function
    // while the operation runs later.
    std::array<uint8_t, 256> table;
    std::copy(std::begin(map), std::end(map), table.begin());
    return {[table](const TGlyphClip &g, TGlyphNote &) {
                // A captured array is const inside the lambda, so MapLevels gets a writable copy
                // made for this call.
                uint8_t m[256];
                std::copy(table.begin(), table.end(), m);
                return MapLevels(g, m);
            },
            -1, -1};
}

// The operations in the order given: each option's values are taken in turn.
// `glyphOperations` tells whether any works on the listed codes (all but --copy).
std::vector<TOperation> operationsOf(const QCommandLineParser &parser, const TEncoding &encoding,
                                     bool &glyphOperations)
{
    // Order matters because each operation works on the result of the ones before it, for instance
    // a --trim after a --shift.
    std::vector<TOperation> operations;
    // Counts, for each option name, how many of its values are used up; operator[] starts a new
    // name at 0.
    std::map<QString, int> taken;
    // optionNames lists an option once for each time it was given, in command line order, while
    // values gathers all values of one name. For "--shift up --trim --shift left:2" the first
    // shift takes value 0, "up", and the second takes value 1, "left:2". An option without a
    // value, such as --trim, gets an empty string, since value() tolerates an index past the end.
    for (const QString &name : parser.optionNames()) {
        const QStringList values = parser.values(name);
        const QString value = values.value(taken[name]++);
        if (name == QLatin1String("shift"))
            operations.push_back(shiftOperation(value));
        else if (name == QLatin1String("flip")) {
            if (value != QLatin1String("h") && value != QLatin1String("v"))
                throw TToolError{Usage, QStringLiteral("--flip takes h or v, not '%1'").arg(value)};
            const TGlyphTool tool =
                value == QLatin1String("h") ? TGlyphTool::FlipHorizontal : TGlyphTool::FlipVertical;
            operations.push_back(
                {[tool](const TGlyphClip &g, TGlyphNote &) { return ApplyGlyphTool(g, tool); }});
        } else if (name == QLatin1String("trim"))
            operations.push_back({[](const TGlyphClip &g, TGlyphNote &) {
                return ApplyGlyphTool(g, TGlyphTool::Trim);
            }});
        else if (name == QLatin1String("clear"))
            operations.push_back({[](const TGlyphClip &g, TGlyphNote &) {
                return ApplyGlyphTool(g, TGlyphTool::Clear);
            }});
        else if (name == QLatin1String("grow-top") || name == QLatin1String("shrink-top")) {
            // Shrinking is growing by a negative count: "--shrink-top 2" gives n = -2. A count of
            // 0 is accepted and never marks a glyph as short.
            const int n =
                countOf(value, name, 0, 32) * (name == QLatin1String("grow-top") ? 1 : -1);
            operations.push_back({[n](const TGlyphClip &g, TGlyphNote &note) {
                const TGlyphClip result = GrowTop(g, n, &note.Lost);
                // Compares the rows gained with the rows asked for. A glyph of 30 rows with n = 4
                // can only reach 32, so it gains 2 and is marked. The heights are cast to int so
                // that the difference is taken as a signed number.
                note.Short = n > 0 && int(result.Height) - int(g.Height) < n;
                return result;
            }});
        } else if (name == QLatin1String("levels"))
            operations.push_back(levelsOperation(value));
        else if (name == QLatin1String("copy")) {
            // Splitting at the last colon lets the colon itself be the source: "::65" gives ":"
            // and "65". A result of -1 means no colon and 0 means nothing before it; both are
            // refused.
            const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
            if (colon <= 0)
                throw TToolError{Usage,
                                 QStringLiteral("--copy takes FROM:TO, not '%1'").arg(value)};
            TOperation copy;
            copy.CopyFrom = parseCode(value.left(colon), encoding, QStringLiteral("--copy"));
            copy.CopyTo = parseCode(value.mid(colon + 1), encoding, QStringLiteral("--copy"));
            operations.push_back(copy);
            // Skips the two lines after the chain, so a copy neither gets a name nor sets
            // glyphOperations. A command with nothing but --copy therefore passes without --codes
            // or --chars.
            continue;
        } else
            continue;
        // Names the operation just pushed, so each branch that reaches this line must have added
        // exactly one.
        operations.back().Name = QStringLiteral("--%1 %2").arg(name, value);
        // Only ever set to true here; the caller has to start it at false.
        glyphOperations = true;
    }
    return operations;
}

// What edit did to one font: the codes whose glyph changed.
struct TEditedFont
{
    QString Input, Output;
    // In ascending order, and judged by the end result, not by which codes were listed.
    std::vector<int> Changed;
    int MaxHeight = 0;
};

// Applies the operations in order to the listed codes of one font; what they
// cost (pixels lost, rows not added, the maximum height changed) is said once
// the font is written.
TEditedFont editFont(TFontJob &job, const std::vector<TOperation> &operations,
                     const TCodeSet &codes)
{
    // A reference, so the operations change the font held by the job itself.
    TAafFont &font = job.Font();
    // The copy has to be taken before the first operation: the list of changed glyphs and the old
    // maximum height both come from it.
    const auto before = std::make_unique<TAafFont>(font);
    // One entry per operation under the same index, which is how the messages below find the
    // operation's name.
    std::vector<TOperationNotes> notes(operations.size());
    // Each operation finishes all its glyphs before the next one starts. A copy therefore takes
    // its source as the earlier operations left it, and later operations on the target code work
    // on the copied glyph.
    for (std::size_t o = 0; o < operations.size(); ++o) {
        const TOperation &op = operations[o];
        // A copy touches its two codes whether or not they are in the listed set.
        if (op.CopyFrom >= 0) {
            SetGlyph(font, uint8_t(op.CopyTo), GlyphOf(font, uint8_t(op.CopyFrom)));
            continue;
        }
        for (int code = 0; code < 256; ++code)
            if (codes.test(std::size_t(code))) {
                // A fresh note for each glyph, so that losses or a short growth of one code are
                // not counted again for the next.
                TGlyphNote note;
                SetGlyph(font, uint8_t(code), op.OnGlyph(GlyphOf(font, uint8_t(code)), note));
                notes[o].Lost += note.Lost;
                if (note.Lost > 0)
                    notes[o].LostIn << QString::number(code);
                if (note.Short)
                    notes[o].Short << QString::number(code);
            }
    }
    // Has to run after the last SetGlyph and before MaxHeight is read for the result and for the
    // comparison with the old height.
    RecomputeMaxHeight(font);
    TEditedFont result{job.Input, job.Output, {}, font.MaxHeight};
    // All 256 codes are compared, not just the listed ones, because a copy can change a code
    // outside the list. Operations that cancel each other out leave a glyph equal to its old
    // state, and it is then not reported.
    for (int code = 0; code < 256; ++code) {
        const TGlyphClip a = GlyphOf(*before, uint8_t(code)), b = GlyphOf(font, uint8_t(code));
        // The size is compared first, since a glyph can change its width or height while its pixel
        // bytes stay the same.
        if (a.Width != b.Width || a.Height != b.Height ||
            std::memcmp(a.Pixels, b.Pixels, sizeof a.Pixels) != 0)
            result.Changed.push_back(code);
    }
    if (font.MaxHeight != before->MaxHeight)
        job.AfterWrite << QStringLiteral("%1: the maximum height changes from %2 to %3")
                              .arg(job.Output)
                              .arg(before->MaxHeight)
                              .arg(font.MaxHeight);
    // A font gets up to two messages per operation, in the order the operations ran. The same
    // option given twice is reported separately for each use.
    for (std::size_t o = 0; o < operations.size(); ++o) {
        const TOperationNotes &n = notes[o];
        if (n.Lost > 0)
            job.AfterWrite << QStringLiteral("%1: %2 lost %3, in %4: %5")
                                  .arg(job.Output, operations[o].Name,
                                       counted(n.Lost, "inked pixel"),
                                       n.LostIn.size() == 1 ? QStringLiteral("glyph")
                                                            : QStringLiteral("glyphs"),
                                       codeListText(n.LostIn));
        if (!n.Short.isEmpty())
            job.AfterWrite << QStringLiteral("%1: %2: a glyph grows to 32 rows at most, so %3 "
                                             "grew less or not at all (no row is lost): %4")
                                  .arg(job.Output, operations[o].Name,
                                       counted(n.Short.size(), "glyph"), codeListText(n.Short));
    }
    return result;
}

QString editText(const std::vector<TEditedFont> &fonts)
{
    QString text;
    for (const TEditedFont &f : fonts) {
        QStringList changed;
        for (const int code : f.Changed)
            changed << QString::number(code);
        // The colon before the codes is added only when there are some, so the line of an
        // unchanged font ends after the count.
        text += QStringLiteral("%1 -> %2: %3 changed%4%5\n")
                    .arg(f.Input, f.Output, counted(changed.size(), "glyph"))
                    .arg(changed.isEmpty() ? QString() : QStringLiteral(": "),
                         changed.join(QLatin1Char(' ')));
    }
    return text;
}

// Unlike the text report this one carries the maximum height, taken after the edit. A font without
// changes has an empty array under "changed", so the key is present for each font.
QString editJson(const std::vector<TEditedFont> &fonts)
{
    QJsonArray jsonFonts;
    for (const TEditedFont &f : fonts) {
        QJsonArray changed;
        for (const int code : f.Changed)
            changed.append(code);
        jsonFonts.append(QJsonObject{{QStringLiteral("font"), f.Input},
                                     {QStringLiteral("output"), f.Output},
                                     {QStringLiteral("changed"), changed},
                                     {QStringLiteral("max_height"), f.MaxHeight}});
    }
    return fontsJson(jsonFonts);
}

} // namespace

// The options are turned into codes and operations before readFontJobs is called, so a wrong value
// or a missing operation ends the command by an exception before any job exists.
int cmdEdit(const QStringList &args)
{
    QCommandLineParser parser;
    addManyFontsArguments(parser);
    parser.addOptions({
        encodingOptionDefinition(),
        {QStringLiteral("codes"),
         QStringLiteral("The codes the operations change: 168,184,192-255,Ё."),
         QStringLiteral("LIST")},
        {QStringLiteral("chars"), QStringLiteral("The same as characters, as \"ЁёЇї\"."),
         QStringLiteral("CHARS")},
        {QStringLiteral("shift"),
         QStringLiteral("Move the pixels N cells (default 1) inside the glyph; what leaves is "
                        "lost."),
         QStringLiteral("left|right|up|down[:N]")},
        {QStringLiteral("flip"), QStringLiteral("Mirror left to right (h) or top to bottom (v)."),
         QStringLiteral("h|v")},
        {QStringLiteral("trim"),
         QStringLiteral("Drop empty columns at the right and empty rows at the top.")},
        {QStringLiteral("clear"), QStringLiteral("Set every pixel to 0, keeping the size.")},
        {QStringLiteral("grow-top"),
         QStringLiteral("Add N empty rows at the top, keeping the bottom line."),
         QStringLiteral("N")},
        {QStringLiteral("shrink-top"),
         QStringLiteral("Remove N rows at the top, keeping the bottom line."), QStringLiteral("N")},
        {QStringLiteral("levels"), QStringLiteral("Map intensities, as 9=7,8=7."),
         QStringLiteral("FROM=TO,...")},
        {QStringLiteral("copy"),
         QStringLiteral("Copy the glyph of code FROM to code TO (codes or characters)."),
         QStringLiteral("FROM:TO")},
        {QStringLiteral("json"), QStringLiteral("Print the report as one JSON object.")},
    });
    parseCommand(parser, args,
                 QStringLiteral("Applies the editor's glyph tools to the listed codes of every "
                                "font, in the order the operations are given."),
                 -1);
    const QString output = requiredOutput(
        parser, QStringLiteral("edit needs -o OUT|DIR, --codes LIST and operations"));
    const TEncoding encoding = encodingOption(parser);
    // Both options may be given together: their sets are joined, and a code named by both is in
    // the result once. parser.value returns the last value of a repeated option, so "--codes 65
    // --codes 66" selects only 66.
    const TCodeSet codes =
        parseCodeList(parser.value(QStringLiteral("codes")), encoding, QStringLiteral("--codes")) |
        parseCharList(parser.value(QStringLiteral("chars")), encoding, QStringLiteral("--chars"));

    bool glyphOperations = false;
    const std::vector<TOperation> operations = operationsOf(parser, encoding, glyphOperations);
    if (operations.empty())
        throw TToolError{Usage, QStringLiteral("edit needs at least one operation; see --help")};
    // Without this check glyph operations with an empty set would run over no codes at all and
    // change nothing. Copies are exempt, as they bring their own codes.
    if (glyphOperations && codes.none())
        throw TToolError{Usage, QStringLiteral("edit needs --codes LIST or --chars CHARS for its "
                                               "operations")};

    std::vector<TFontJob> jobs = readFontJobs(parser.positionalArguments(), output);
    const bool json = parser.isSet(QStringLiteral("json"));
    // Both lambdas capture by reference, which holds because the locals outlive this call. The
    // same operations and codes serve all the jobs, so editFont takes them as const.
    return runOnEveryFont(
        jobs, output, [&](TFontJob &job) { return editFont(job, operations, codes); },
        [&](const std::vector<TEditedFont> &fonts) {
            return json ? editJson(fonts) : editText(fonts);
        });
}
