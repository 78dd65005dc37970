// aaftool info: what a file holds, with warnings.
#include "font/model/FonFile.h"
#include "FontFiles.h"
#include "font/model/FontReport.h"
#include "Tool.h"

#include <cstdio>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Reports what one font file holds, as text or JSON, and turns the outcome into the exit status.
// cmdInfo reads the bytes once and hands them to InspectFont; only when that answers NotAFont does
// it pass the same bytes to infoFon, which either prints a complete FON report and returns a
// status, or returns -1 to decline. After a decline, cmdInfo goes on to print its own report of
// the failure. Reports go out through out(), while failures are also named on stderr.
int cmdInfo(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"),
                                 QStringLiteral("the AAF or FON file; with --game, its name in the "
                                                "game (font3.aaf)"));
    parser.addOptions(installOptionDefinitions());
    parser.addOption({QStringLiteral("json"), QStringLiteral("Print one JSON object.")});
    parseCommand(parser, args,
                 QStringLiteral("What an AAF file holds, with warnings for what the "
                                "editor would change or drop and what the game "
                                "would show wrongly."),
                 1);
    // Read once: a pipe or a device gives its bytes only once. A copy in an
    // archive is named ARCHIVE:NAME.
    QString path;
    // Filled in together with path and the bytes. infoFon counts trailing bytes from this size and
    // not from bytes.size(), so it must belong to the same read.
    int64_t size = 0;
    const std::vector<uint8_t> bytes =
        fontArgumentBytesOrFail(parser, parser.positionalArguments()[0], path, size);
    const TFontReport report = InspectFont(bytes.data(), bytes.size(), size);
    // Any other failure is reported as an AAF outcome without trying FON. A negative status means
    // "not FON either", so every real status infoFon returns has to be 0 or more.
    if (report.Result == TLoadResult::NotAFont)
        if (const int status = infoFon(path, bytes, size, parser.isSet(QStringLiteral("json")));
            status >= 0)
            return status;

    if (parser.isSet(QStringLiteral("json"))) {
        QJsonObject o;
        o[QStringLiteral("file")] = path;
        o[QStringLiteral("outcome")] = outcomeName(report.Result);
        // The test is for glyphs, not for a Loaded result, so a file that failed after yielding
        // glyphs still shows its figures. Without glyphs these keys are absent, not zero.
        if (!report.Glyphs.empty()) {
            o[QStringLiteral("maxHeight")] = report.MaxHeight;
            o[QStringLiteral("hgap")] = report.HGap;
            o[QStringLiteral("spaceWidth")] = report.SpaceWidth;
            o[QStringLiteral("vgap")] = report.VGap;
            o[QStringLiteral("nonEmptyGlyphs")] = report.NonEmpty;
            o[QStringLiteral("largestWidth")] = report.LargestWidth;
            o[QStringLiteral("largestHeight")] = report.LargestHeight;
            // Stored as a double, which holds whole numbers exactly up to 2^53.
            o[QStringLiteral("trailingBytes")] = double(report.TrailingBytes);
            QJsonArray glyphs;
            for (const auto &g : report.Glyphs)
                glyphs.append(QJsonObject{{QStringLiteral("code"), g.Code},
                                          {QStringLiteral("width"), g.Width},
                                          {QStringLiteral("height"), g.Height},
                                          {QStringLiteral("offset"), double(g.Offset)}});
            o[QStringLiteral("glyphs")] = glyphs;
        }
        // Warnings and notes are written even when empty, so a reader can count on both arrays
        // whatever the outcome.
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
        // The text form gives the summary figures only; the list of single glyphs is in the JSON
        // form.
        if (!report.Glyphs.empty()) {
            out(QStringLiteral(
                    "max height %1, horizontal gap %2, space width %3, vertical gap %4\n")
                    .arg(report.MaxHeight)
                    .arg(report.HGap)
                    .arg(report.SpaceWidth)
                    .arg(report.VGap));
            out(QStringLiteral("%1, largest width %2, largest height %3\n")
                    .arg(counted(report.NonEmpty, "non-empty glyph"))
                    .arg(report.LargestWidth)
                    .arg(report.LargestHeight));
        }
        for (const auto &w : report.Warnings)
            out(QStringLiteral("warning: %1\n").arg(QString::fromStdString(w)));
        for (const auto &n : report.Notes)
            out(QStringLiteral("note: %1\n").arg(QString::fromStdString(n)));
    }
    // Goes to stderr, so the JSON on standard output stays parseable when the load failed.
    if (report.Result != TLoadResult::Loaded)
        std::fprintf(stderr, "aaftool: %s: %s\n", path.toUtf8().constData(),
                     outcomeName(report.Result).toUtf8().constData());
    return statusOf(report.Result);
}

// Returns -1 with nothing printed when the file is not taken for a FON font, BadFormat when its
// name says FON but parsing fails, and Success otherwise. In the last two cases the output is
// complete and the caller must print nothing more.
int infoFon(const QString &path, const std::vector<uint8_t> &bytes, int64_t size, bool json)
{
    TFonFont fon;
    if (ParseFon(bytes.data(), bytes.size(), fon) != TLoadResult::Loaded) {
        // Without a signature only the name tells a damaged FON file.
        if (QFileInfo(path).suffix().compare(QStringLiteral("fon"), Qt::CaseInsensitive) != 0)
            return -1;
        // A damaged file gets an object with just these three keys, so a reader must look at
        // "outcome" before asking for glyphs or warnings.
        if (json)
            out(QString::fromUtf8(
                QJsonDocument(
                    QJsonObject{{QStringLiteral("file"), path},
                                {QStringLiteral("format"), QStringLiteral("fon")},
                                {QStringLiteral("outcome"), outcomeName(TLoadResult::BadFormat)}})
                    .toJson(QJsonDocument::Indented)));
        else
            out(QStringLiteral("%1: FON font, bad format\n").arg(path));
        std::fprintf(stderr,
                     "aaftool: %s: bad format (no AAF signature, and the FON header, glyph table "
                     "or pixel data do not agree with the file)\n",
                     path.toUtf8().constData());
        return BadFormat;
    }
    // A glyph counts as non-empty by its size, not by its pixels. All glyphs share the line
    // height: widths 0, 5 and 7 at line height 10 give 2 non-empty and widest 7, while at line
    // height 0 they give 0 non-empty and still widest 7.
    int nonEmpty = 0, widest = 0;
    for (const TFonGlyph &g : fon.Glyphs) {
        nonEmpty += g.Width > 0 && fon.LineHeight > 0;
        widest = std::max(widest, int(g.Width));
    }
    // The table may end before the space: with 32 glyphs the last code is 31, so the size is
    // checked before indexing and the width is given as 0.
    const int spaceWidth =
        fon.Glyphs.size() > std::size_t(SpaceCode) ? fon.Glyphs[SpaceCode].Width : 0;
    // What is left after the header, 8 bytes of table for each glyph and the pixel data; 256
    // glyphs take 2048 bytes of table. The casts keep the sum signed, so a shortfall comes out
    // negative instead of wrapping to a huge number.
    const int64_t trailing =
        size - int64_t(FonHeaderSize) - 8 * int64_t(fon.Glyphs.size()) - int64_t(fon.Data.size());
    QStringList warnings;
    const int count = int(fon.Glyphs.size());
    // The count is also the first code without a glyph. With 100 glyphs the warning names codes
    // 100 to 127 as skipped; with 200 it takes the second branch and names codes from 200 on. At
    // most one of the two is given.
    if (count < 128)
        warnings << QStringLiteral("only %1: the game skips codes %2 to 127 without "
                                   "moving on, and reads past the table for codes 128 and above")
                        .arg(counted(count, "glyph"))
                        .arg(count);
    else if (count < FonMaxGlyphs)
        warnings << QStringLiteral("only %1: the game reads past the table for codes "
                                   "from %2 on")
                        .arg(counted(count, "glyph"))
                        .arg(count);
    // A data size of 0 means the game refuses the file, so the list of single glyphs drawn from
    // outside the data is worked out only when the size is not 0.
    if (FonGameDataSize(fon) == 0)
        warnings << QStringLiteral("the last glyph's rows end at 0: the game takes the pixel data "
                                   "to be empty and refuses to load the file");
    else if (const std::vector<int> beyond = FonGlyphsBeyondData(fon); !beyond.empty())
        warnings << QStringLiteral("rows beyond the end of the last glyph in glyphs %1: the game "
                                   "takes the pixel data to end there and draws these glyphs "
                                   "from outside it")
                        .arg(QString::fromStdString(CodeList(beyond)));
    // Either measure alone is enough: 32 x 32 passes, while 33 in width or line height warns.
    if (widest > 32 || fon.LineHeight > 32)
        warnings << QStringLiteral("glyphs larger than 32 x 32: the AAF model keeps 32 x 32");
    if (trailing > 0)
        warnings << QStringLiteral("%1 bytes after the last glyph").arg(trailing);
    if (json) {
        QJsonArray glyphs;
        // The position in the table is the character code. No height is listed per glyph, since
        // "lineHeight" holds for all of them.
        for (std::size_t i = 0; i < fon.Glyphs.size(); ++i)
            glyphs.append(QJsonObject{{QStringLiteral("code"), int(i)},
                                      {QStringLiteral("width"), fon.Glyphs[i].Width},
                                      {QStringLiteral("offset"), fon.Glyphs[i].Offset}});
        // Trailing bytes are raised to 0 here if the sum was negative, in line with the warning,
        // which is given only above 0.
        QJsonObject o{{QStringLiteral("file"), path},
                      {QStringLiteral("format"), QStringLiteral("fon")},
                      {QStringLiteral("outcome"), outcomeName(TLoadResult::Loaded)},
                      {QStringLiteral("glyphCount"), int(fon.Glyphs.size())},
                      {QStringLiteral("lineHeight"), fon.LineHeight},
                      {QStringLiteral("letterSpacing"), fon.LetterSpacing},
                      {QStringLiteral("spaceWidth"), spaceWidth},
                      {QStringLiteral("nonEmptyGlyphs"), nonEmpty},
                      {QStringLiteral("largestWidth"), widest},
                      {QStringLiteral("trailingBytes"), double(std::max<int64_t>(trailing, 0))},
                      {QStringLiteral("glyphs"), glyphs},
                      {QStringLiteral("warnings"), QJsonArray::fromStringList(warnings)}};
        out(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)));
        return Success;
    }
    out(QStringLiteral("%1: FON font, %2\n")
            .arg(path, counted(qint64(fon.Glyphs.size()), "glyph")));
    out(QStringLiteral("line height %1, letter spacing %2, space width %3 (glyph 32)\n")
            .arg(fon.LineHeight)
            .arg(fon.LetterSpacing)
            .arg(spaceWidth));
    out(QStringLiteral("%1, largest width %2\n")
            .arg(counted(nonEmpty, "non-empty glyph"))
            .arg(widest));
    // Warnings are part of the report on standard output and do not change the status: a FON file
    // that parses ends with Success however many there are.
    for (const QString &w : warnings)
        out(QStringLiteral("warning: %1\n").arg(w));
    return Success;
}
