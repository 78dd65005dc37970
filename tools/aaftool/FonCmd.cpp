// aaftool from-fon and to-fon: the game's 1-bit FON fonts to and from AAF;
// and what info says about a FON file.
#include "FonFile.h"
#include "Tool.h"

#include <algorithm>
#include <cstdio>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

void warn(const QString &text)
{
    // The temporary byte array lives until fprintf returns, so the pointer taken from it stays
    // valid for the call.
    std::fprintf(stderr, "warning: %s\n", text.toUtf8().constData());
}

} // namespace

int cmdFromFon(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FON"), QStringLiteral("the FON file"));
    parser.addOptions({
        outputOption(QStringLiteral("The AAF file to write."), QStringLiteral("FONT.aaf")),
        {QStringLiteral("level"),
         QStringLiteral("The intensity of ink: 7 (default, the game's text colour) or 9."),
         QStringLiteral("7|9")},
    });
    parseCommand(parser, args,
                 QStringLiteral("Makes an AAF font from a FON font: ink becomes the level, the "
                                "letter spacing the horizontal gap, the line height every "
                                "glyph's height, glyph 32's width the space width."),
                 1);
    const QString output = requiredOutput(parser, QStringLiteral("from-fon needs -o FONT.aaf"));
    // Two checks in a row: wholeOption supplies 7 when the option is absent and holds the number
    // to 0..255, then the next line narrows it to the two accepted levels. 8 passes the first and
    // is refused by the second.
    const int level = wholeOption(parser, QStringLiteral("level"), 7, 0, 255);
    if (level != 7 && level != 9)
        throw TToolError{Usage, QStringLiteral("--level takes 7 or 9")};
    const QString input = parser.positionalArguments()[0];
    auto font = std::make_unique<TAafFont>();
    TFonImport report;
    QString reason;
    // Each outcome other than Loaded throws, so the code after the switch can rely on a filled
    // font and report. The reason text is used only for a file that cannot be opened.
    switch (LoadFon(input, *font, level, &report, &reason)) {
    case TLoadResult::Loaded:
        break;
    case TLoadResult::CannotOpen:
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1: %2").arg(input, reason)};
    case TLoadResult::NotAFont:
    case TLoadResult::BadFormat:
        throw TToolError{BadFormat,
                         QStringLiteral("%1: bad format (not a FON font: its header, glyph table "
                                        "or pixel data do not agree with the file)")
                             .arg(input)};
    }
    // Checked before anything is saved, so a spacing that cannot be expressed ends the command
    // without an output file. Dropped ink, in contrast, costs a warning and the conversion goes
    // on.
    if (report.SpacingUnfit)
        throw TToolError{BadFormat,
                         QStringLiteral("%1: the letter spacing is outside -32768..32767, which "
                                        "no horizontal gap of an AAF font means")
                             .arg(input)};
    if (report.DroppedInk > 0)
        warn(QStringLiteral("%1 inked pixels beyond 32 x 32 were dropped").arg(report.DroppedInk));
    // A negative letter spacing is stored as the gap the game reads as the
    // same number, and warned about with the other spacing values.
    summariseThenSave(output, *font,
                      QStringLiteral("line height %1, horizontal gap %2, space width %3\n")
                          .arg(font->MaxHeight)
                          .arg(font->HGap)
                          .arg(font->SpaceWidth));
    warnAboutWrittenFont(*font);
    return Success;
}

int cmdToFon(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FONT"), QStringLiteral("the AAF file"));
    parser.addOptions({
        outputOption(QStringLiteral("The FON file to write."), QStringLiteral("FONT.fon")),
        {QStringLiteral("threshold"), QStringLiteral("Pixels at or above N are ink (default 1)."),
         QStringLiteral("N")},
    });
    parseCommand(parser, args,
                 QStringLiteral("Makes a FON font of 256 glyphs from an AAF font: every glyph "
                                "is the maximum height high and stands on the bottom line; "
                                "the horizontal gap becomes the letter spacing, the space "
                                "width glyph 32's width."),
                 1);
    const QString output = requiredOutput(parser, QStringLiteral("to-fon needs -o FONT.fon"));
    // The lower bound is 1 because pixels at or above the threshold are ink: with 0, empty pixels
    // would count as ink too.
    const int threshold = wholeOption(parser, QStringLiteral("threshold"), 1, 1, 255);
    // Two reports are kept apart: this one is filled while the AAF file is loaded and feeds the
    // rewrite warnings, the other tells what the conversion to FON could not keep.
    TFontReport read;
    auto font = loadOrFail(parser.positionalArguments()[0], read);
    TFonExport report;
    const TFonFont fon = AafToFon(*font, threshold, &report);
    // The game refuses a FON font whose pixel data it takes to be empty.
    if (FonGameDataSize(fon) == 0)
        throw TToolError{BadFormat,
                         QStringLiteral("%1: nothing to write: every glyph is empty (all widths "
                                        "0, or a maximum height of 0), and the game refuses a "
                                        "FON font without pixel data")
                             .arg(parser.positionalArguments()[0])};
    // The warnings start only after the refusal of an empty font, so a command that ends there
    // does not print warnings about a file it never writes.
    warnAll(RewriteWarnings(read, true));
    // The placeholder %2 stands twice in the text and a single arg call fills both places.
    if (report.SpacingNegative)
        warn(QStringLiteral("the horizontal gap %1 is read by the game as %2; the letter spacing "
                            "is %2")
                 .arg(font->HGap)
                 .arg(fon.LetterSpacing));
    // With the default threshold of 1, pixels of 7 and 9 both become ink and can no longer be told
    // apart. Turning the file back with from-fon gives all ink one level, so the difference does
    // not return.
    if (report.Levels > 1)
        warn(QStringLiteral("the font holds %1 intensities; a FON file keeps ink (%2 and above) "
                            "or none")
                 .arg(report.Levels)
                 .arg(threshold));
    if (report.DroppedRows > 0)
        warn(QStringLiteral("%1 glyphs taller than the maximum height lost their top rows")
                 .arg(report.DroppedRows));
    if (font->VGap != 0)
        warn(QStringLiteral("a FON file has no vertical gap; %1 is dropped").arg(font->VGap));
    // One message covers three cases: a line height above the limit, a space width above it, and a
    // negative space width, which is held to 0.
    if (font->MaxHeight > FonMaxSize || font->SpaceWidth > FonMaxSize || font->SpaceWidth < 0)
        warn(QStringLiteral("the line height and glyph 32's width are held to 0..%1")
                 .arg(FonMaxSize));
    // The data is binary, so the vector's own size goes along with the pointer; zero bytes are
    // part of the file.
    const std::vector<uint8_t> bytes = SerializeFon(fon);
    saveOrFail(output,
               QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
    return Success;
}

// Returns -1, printing nothing, when the bytes do not parse as a FON font and the name does not
// claim one, so the caller can tell "not a FON file" from a damaged one. Otherwise it prints a
// report and returns an exit code. The bytes should be the content of the file at path, since the
// file size is read again from disk below.
int infoFon(const QString &path, const std::vector<uint8_t> &bytes, bool json)
{
    TFonFont fon;
    // The content decides first: bytes that parse are reported as a FON font whatever the file is
    // called. The suffix is looked at only after a failure, without regard to case, so "FONT1.FON"
    // counts as well.
    if (ParseFon(bytes.data(), bytes.size(), fon) != TLoadResult::Loaded) {
        // Without a signature only the name tells a damaged FON file.
        if (QFileInfo(path).suffix().compare(QStringLiteral("fon"), Qt::CaseInsensitive) != 0)
            return -1;
        if (json)
            out(QString::fromUtf8(
                QJsonDocument(
                    QJsonObject{{QStringLiteral("file"), path},
                                {QStringLiteral("format"), QStringLiteral("fon")},
                                {QStringLiteral("outcome"), outcomeName(TLoadResult::BadFormat)}})
                    .toJson(QJsonDocument::Indented)));
        else
            out(QStringLiteral("%1: FON font, bad format\n").arg(path));
        // The error goes to stderr in both modes, so with JSON the report itself stays a
        // well-formed object.
        std::fprintf(stderr,
                     "aaftool: %s: bad format (no AAF signature, and the FON header, glyph table "
                     "or pixel data do not agree with the file)\n",
                     path.toUtf8().constData());
        return BadFormat;
    }
    int nonEmpty = 0, widest = 0;
    for (const TFonGlyph &g : fon.Glyphs) {
        // The comparison adds 1 or 0. A line height of 0 makes every glyph empty, whatever its
        // width.
        nonEmpty += g.Width > 0 && fon.LineHeight > 0;
        widest = std::max(widest, int(g.Width));
    }
    // A font may hold too few glyphs to have one for the space, so the index is checked first and
    // the width reported as 0 in that case.
    const int spaceWidth = fon.Glyphs.size() > std::size_t(SpaceCode) ? fon.Glyphs[SpaceCode].Width : 0;
    // What is left of the file after the header, 8 bytes of table per glyph and the pixel data;
    // 256 glyphs take 2048 bytes of table. All terms are signed 64-bit numbers, so a file that has
    // become shorter or vanished since it was read gives a negative result instead of wrapping to
    // a huge one.
    const int64_t trailing = QFileInfo(path).size() - int64_t(FonHeaderSize) -
                             8 * int64_t(fon.Glyphs.size()) - int64_t(fon.Data.size());
    QStringList warnings;
    const int count = int(fon.Glyphs.size());
    // Below 128 glyphs both troubles apply, from 128 up only the second. With 100 glyphs the
    // message names codes 100 to 127 as skipped; with 200 it names the codes from 200 on.
    if (count < 128)
        warnings << QStringLiteral("only %1 glyphs: the game skips codes %1 to 127 without "
                                   "moving on, and reads past the table for codes 128 and above")
                        .arg(count);
    else if (count < FonMaxGlyphs)
        warnings << QStringLiteral("only %1 glyphs: the game reads past the table for codes "
                                   "from %1 on")
                        .arg(count);
    // The two cases exclude each other: the second measures glyphs against the end of the last
    // one, and with that end at 0 the refusal to load is the message that matters.
    if (FonGameDataSize(fon) == 0)
        warnings << QStringLiteral("the last glyph's rows end at 0: the game takes the pixel data "
                                   "to be empty and refuses to load the file");
    else if (const std::vector<int> beyond = FonGlyphsBeyondData(fon); !beyond.empty())
        warnings << QStringLiteral("rows beyond the end of the last glyph in glyphs %1: the game "
                                   "takes the pixel data to end there and draws these glyphs "
                                   "from outside it")
                        .arg(QString::fromStdString(CodeList(beyond)));
    if (widest > 32 || fon.LineHeight > 32)
        warnings << QStringLiteral("glyphs larger than 32 x 32: the AAF model keeps 32 x 32");
    // A negative remainder is passed over here and shown as 0 in the JSON object.
    if (trailing > 0)
        warnings << QStringLiteral("%1 bytes after the last glyph").arg(trailing);
    // Both forms are built from the same values and the same warnings, so a new warning has to be
    // added above this point to appear in both.
    if (json) {
        QJsonArray glyphs;
        // The position in the table is the character code, which is why the index is written out
        // as "code".
        for (std::size_t i = 0; i < fon.Glyphs.size(); ++i)
            glyphs.append(QJsonObject{{QStringLiteral("code"), int(i)},
                                      {QStringLiteral("width"), fon.Glyphs[i].Width},
                                      {QStringLiteral("offset"), fon.Glyphs[i].Offset}});
        // The byte count is passed as a double, the number type of JSON in Qt's constructors that
        // holds whole numbers exactly up to 2 to the power of 53.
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
    out(QStringLiteral("%1: FON font, %2 glyphs\n").arg(path).arg(fon.Glyphs.size()));
    out(QStringLiteral("line height %1, letter spacing %2, space width %3 (glyph 32)\n")
            .arg(fon.LineHeight)
            .arg(fon.LetterSpacing)
            .arg(spaceWidth));
    out(QStringLiteral("%1 non-empty glyphs, largest width %2\n").arg(nonEmpty).arg(widest));
    // Warnings are part of the report and do not affect the exit code: a font the game would
    // refuse still returns Success, because it was parsed.
    for (const QString &w : warnings)
        out(QStringLiteral("warning: %1\n").arg(w));
    return Success;
}
