// aaftool info: what a file holds, with warnings.
#include "FonFile.h"
#include "FontReport.h"
#include "Tool.h"

#include <cstdio>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

int cmdInfo(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"), QStringLiteral("the AAF or FON file"));
    parser.addOption({QStringLiteral("json"), QStringLiteral("Print one JSON object.")});
    parseCommand(parser, args,
                 QStringLiteral("What an AAF file holds, with warnings for what the "
                                "editor would change or drop and what the game "
                                "would show wrongly."),
                 1);
    const QString path = parser.positionalArguments()[0];
    // Read once: a pipe or a device gives its bytes only once.
    std::vector<uint8_t> bytes;
    QString reason;
    if (!ReadAnyFontBytes(path, bytes, &reason))
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1: %2").arg(path, reason)};
    const TFontReport report = InspectFont(bytes.data(), bytes.size(), QFileInfo(path).size());
    if (report.Result == TLoadResult::NotAFont)
        if (const int status = infoFon(path, bytes, parser.isSet(QStringLiteral("json")));
            status >= 0)
            return status;

    if (parser.isSet(QStringLiteral("json"))) {
        QJsonObject o;
        o[QStringLiteral("file")] = path;
        o[QStringLiteral("outcome")] = outcomeName(report.Result);
        if (!report.Glyphs.empty()) {
            o[QStringLiteral("maxHeight")] = report.MaxHeight;
            o[QStringLiteral("hgap")] = report.HGap;
            o[QStringLiteral("spaceWidth")] = report.SpaceWidth;
            o[QStringLiteral("vgap")] = report.VGap;
            o[QStringLiteral("nonEmptyGlyphs")] = report.NonEmpty;
            o[QStringLiteral("largestWidth")] = report.LargestWidth;
            o[QStringLiteral("largestHeight")] = report.LargestHeight;
            o[QStringLiteral("trailingBytes")] = double(report.TrailingBytes);
            QJsonArray glyphs;
            for (const auto &g : report.Glyphs)
                glyphs.append(QJsonObject{{QStringLiteral("code"), g.Code},
                                          {QStringLiteral("width"), g.Width},
                                          {QStringLiteral("height"), g.Height},
                                          {QStringLiteral("offset"), double(g.Offset)}});
            o[QStringLiteral("glyphs")] = glyphs;
        }
        QJsonArray warnings;
        for (const auto &w : report.Warnings)
            warnings.append(QString::fromStdString(w));
        o[QStringLiteral("warnings")] = warnings;
        QJsonArray notes;
        for (const auto &n : report.Notes)
            notes.append(QString::fromStdString(n));
        o[QStringLiteral("notes")] = notes;
        out(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)));
    } else {
        out(QStringLiteral("%1: %2\n").arg(path, outcomeName(report.Result)));
        if (!report.Glyphs.empty()) {
            out(QStringLiteral(
                    "max height %1, horizontal gap %2, space width %3, vertical gap %4\n")
                    .arg(report.MaxHeight)
                    .arg(report.HGap)
                    .arg(report.SpaceWidth)
                    .arg(report.VGap));
            out(QStringLiteral("%1 non-empty glyphs, largest width %2, largest height %3\n")
                    .arg(report.NonEmpty)
                    .arg(report.LargestWidth)
                    .arg(report.LargestHeight));
        }
        for (const auto &w : report.Warnings)
            out(QStringLiteral("warning: %1\n").arg(QString::fromStdString(w)));
        for (const auto &n : report.Notes)
            out(QStringLiteral("note: %1\n").arg(QString::fromStdString(n)));
    }
    if (report.Result != TLoadResult::Loaded)
        std::fprintf(stderr, "aaftool: %s: %s\n", path.toUtf8().constData(),
                     outcomeName(report.Result).toUtf8().constData());
    return statusOf(report.Result);
}
