#pragma once

// The commands that take several fonts and write each to its own output
// (merge, compose, edit, recode) run the same way: every output is checked and
// every font read, then every result is computed, then every font is written
// (each followed by what to say about it), and only then is the report printed,
// as text or as JSON from the same results. A command that fails before the
// writing writes nothing.

#include "FontFiles.h"

#include <vector>

#include <QStringList>

// One font of such a command: where it comes from and goes, the font as read
// (the command changes it in place) and the warnings said once it is written.
struct TFontJob
{
    QString Input, Output;
    TReadFont Read;
    QStringList AfterWrite;
    QString Replaces; // the input whose file the output is (by any name); empty: none
    TAafFont &Font() const { return *Read.Font; }
};

// The jobs for the inputs written to `output` (outputPaths: one file, or a
// folder for several; empty: each font over its own file), each output
// checked and each font read. Each job whose output is its input's file (by
// any name, link or folder) names it in Replaces.
std::vector<TFontJob> readFontJobs(const QStringList &inputs, const QString &output);

// --in-place, for the commands whose result must not replace the font it was
// made from unless asked (recode and localize: what a code page lacks is
// dropped): the option, and the output it leaves (-o's, or empty for each
// font over itself; wrong usage with `usage` when neither is given).
QCommandLineOption inPlaceOption();
QString inPlaceOutput(const QCommandLineParser &parser, const QString &usage);
// Refuses (wrong usage, before anything is written) a job that would replace
// its input, unless --in-place was given.
void refuseReplacingInputs(const std::vector<TFontJob> &jobs, const QCommandLineParser &parser,
                           const QString &command);
// " (replaced in place)" for a job that replaces an input, else "".
QString inPlaceNote(const TFontJob &job);

// Writes each font in the format its output's name asks (outputFormat), then
// says its warnings.
void writeFontJobs(std::vector<TFontJob> &jobs);

// Prints a report of the command that wrote to `output`: on standard output,
// or on standard error when a font went to standard output.
void printReport(const QString &output, const QString &report);

// The report of several fonts as one JSON object {"fonts": [...]}, indented.
QString fontsJson(const QJsonArray &fonts);

// Runs such a command: `compute(job)` gives each font's result (changing
// job.Font()); `print(results)` the report, text or JSON as the command was
// asked. Nothing is written before every result is computed.
template <class TCompute, class TPrint>
int runOnEveryFont(std::vector<TFontJob> &jobs, const QString &output, TCompute compute,
                   TPrint print)
{
    using TResult = decltype(compute(jobs.front()));
    std::vector<TResult> results;
    results.reserve(jobs.size());
    for (TFontJob &job : jobs)
        results.push_back(compute(job));
    writeFontJobs(jobs);
    printReport(output, print(results));
    return Success;
}
