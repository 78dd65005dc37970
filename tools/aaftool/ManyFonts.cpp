#include "ManyFonts.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Whether two paths name one file (the same file by another name, a link, a
// hard link); false when either does not exist or is standard output.
bool sameFile(const QString &a, const QString &b)
{
    if (isStandardOutput(a) || isStandardOutput(b))
        return false;
    std::error_code error;
    return std::filesystem::equivalent(NativePath(a), NativePath(b), error) && !error;
}

} // namespace

std::vector<TFontJob> readFontJobs(const QStringList &inputs, const QString &output)
{
    QStringList outputs = inputs;
    if (output.isEmpty())
        checkOutputsOrFail(outputs);
    else
        outputs = outputPaths(output, inputs);
    std::vector<TFontJob> jobs;
    jobs.reserve(std::size_t(inputs.size()));
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        jobs.push_back({inputs[i], outputs[i], loadAnyFontOrFail(inputs[i]), {}, {}});
        for (const QString &input : inputs)
            if (jobs.back().Replaces.isEmpty() && sameFile(outputs[i], input))
                jobs.back().Replaces = input;
    }
    return jobs;
}

QCommandLineOption inPlaceOption()
{
    return {QStringLiteral("in-place"),
            QStringLiteral("Write each font over its own file (without -o), or let -o name an "
                           "input. Without it an output that is an input is refused.")};
}

QString inPlaceOutput(const QCommandLineParser &parser, const QString &usage)
{
    if (parser.isSet(QStringLiteral("output")))
        return parser.value(QStringLiteral("output"));
    if (parser.isSet(QStringLiteral("in-place")))
        return QString();
    throw TToolError{Usage, usage};
}

void refuseReplacingInputs(const std::vector<TFontJob> &jobs, const QCommandLineParser &parser,
                           const QString &command)
{
    if (parser.isSet(QStringLiteral("in-place")))
        return;
    for (const TFontJob &job : jobs)
        if (!job.Replaces.isEmpty())
            throw TToolError{Usage, QStringLiteral("%1 would write %2 over the input %3; give "
                                                   "--in-place to replace an input (nothing was "
                                                   "written)")
                                        .arg(command, job.Output, job.Replaces)};
}

QString inPlaceNote(const TFontJob &job)
{
    return job.Replaces.isEmpty() ? QString() : QStringLiteral(" (replaced in place)");
}

void writeFontJobs(std::vector<TFontJob> &jobs)
{
    for (TFontJob &job : jobs) {
        saveAnyFontOrFail(job.Output, job.Font(), outputFormat(job.Output, job.Read.Format));
        // A font's warnings follow its own save, so a failure at a later font does not hide them.
        for (const QString &w : job.AfterWrite)
            warn(w);
    }
}

void printReport(const QString &output, const QString &report)
{
    if (isStandardOutput(output))
        std::fputs(report.toUtf8().constData(), stderr);
    else
        out(report);
}

QString fontsJson(const QJsonArray &fonts)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("fonts"), fonts}})
                                 .toJson(QJsonDocument::Indented));
}
