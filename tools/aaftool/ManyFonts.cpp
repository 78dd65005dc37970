/*
 * Turns a command's inputs into jobs, writes the fonts those jobs hold once the command has
 * changed them in place, and prints the report. An output belongs to the input at the same index.
 */
#include "ManyFonts.h"

#include <cstdio>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::vector<TFontJob> readFontJobs(const QStringList &inputs, const QString &output)
{
    const QStringList outputs = outputPaths(output, inputs);
    std::vector<TFontJob> jobs;
    jobs.reserve(std::size_t(inputs.size()));
    for (qsizetype i = 0; i < inputs.size(); ++i)
        jobs.push_back({inputs[i], outputs[i], loadAnyFontOrFail(inputs[i]), {}});
    return jobs;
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
