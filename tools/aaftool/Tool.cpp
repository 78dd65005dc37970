#include "Tool.h"

#include "font/model/FileAccess.h"
#include "font/model/FontReport.h"
#include "font/model/FontWrite.h"
#include "font/text/TextLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The first reason a write to standard output failed; 0 while all went well.
int OutputErrno = 0;

// The system's message comes in the locale's encoding, so it is decoded as such and not as UTF-8.
QString reasonOf(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

// Doesn't throw: a short write is kept in OutputErrno, and later failures don't replace the first
// reason.
void outBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    // Cleared so that an old error from another call is not reported as the reason; if the write
    // fails without setting errno, EIO stands in.
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) !=
            std::size_t(bytes.size()) &&
        OutputErrno == 0)
        OutputErrno = errno != 0 ? errno : EIO;
}

void out(const QString &text)
{
    outBytes(text.toUtf8());
}

// OutputErrno is not reset, so once a write has failed each later call throws again.
void finishOutput()
{
    errno = 0;
    // Buffered text may fail only now, for example on a full disk, although the fwrite before it
    // reported success.
    if (std::fflush(stdout) != 0 && OutputErrno == 0)
        OutputErrno = errno != 0 ? errno : EIO;
    // The stream's error flag stays set, so this also catches a failed write that did not go
    // through outBytes.
    if (std::ferror(stdout) && OutputErrno == 0)
        OutputErrno = EIO;
    if (OutputErrno != 0)
        throw TToolError{
            CannotWrite,
            QStringLiteral("cannot write to standard output: %1").arg(reasonOf(OutputErrno))};
}

void parseCommand(QCommandLineParser &parser, const QStringList &args, const QString &description,
                  int positionals)
{
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    // Makes "-scale 2" mean "--scale 2" instead of a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // parse returns false on bad arguments, where process would end the program itself, so the
    // failure can be thrown with the Usage status.
    if (!parser.parse(args))
        throw TToolError{Usage, parser.errorText()};
    // Help is handled before arguments are counted, so "--help" works without the required file
    // names.
    if (parser.isSet(QStringLiteral("help"))) {
        // Qt names the program by the path it was started with; the help names the command.
        QString help = parser.helpText();
        const QString usage = QStringLiteral("Usage: ");
        const qsizetype options = help.indexOf(QStringLiteral(" [options]"));
        // Turns "Usage: /path/aaftool [options]" into "Usage: aaftool sheet [options]". When the
        // marker is not found, indexOf gives -1, the test fails and the text stays as it is.
        if (help.startsWith(usage) && options > usage.size())
            help.replace(usage.size(), options - usage.size(), args.value(0));
        out(help);
        // Flushed before the Success below is thrown, so help that could not be written ends with
        // CannotWrite instead.
        finishOutput();
        throw TToolError{Success, QString()};
    }
    const qsizetype given = parser.positionalArguments().size();
    // With 2, exactly two arguments pass; with -2, two or more do.
    if (positionals >= 0 ? given != positionals : given < -positionals) {
        // main names the program; the message names the command.
        const QString command = args.value(0).section(QLatin1Char(' '), 1);
        throw TToolError{Usage, QStringLiteral("%1 needs %2%3; see --help")
                                    .arg(command.isEmpty() ? args.value(0) : command,
                                         positionals >= 0 ? QString() : QStringLiteral("at least "),
                                         counted(std::abs(positionals), "argument"))};
    }
}

QString counted(qint64 n, const char *one, const char *many)
{
    // The temporary string with the added "s" lives until the whole expression ends, so c_str()
    // stays valid while fromUtf8 copies it. Zero takes the plural: "0 glyphs".
    return QStringLiteral("%1 %2").arg(n).arg(
        QString::fromUtf8(n == 1 ? one
                          : many ? many
                                 : (std::string(one) + "s").c_str()));
}

// The remark about '-' is appended directly, so the text passed in has to be a complete sentence.
QCommandLineOption outputOption(const QString &what, const QString &valueName)
{
    return {{QStringLiteral("o"), QStringLiteral("output")},
            what + QStringLiteral(" '-' is standard output."),
            valueName};
}

QString requiredOutput(const QCommandLineParser &parser, const QString &usage)
{
    if (!parser.isSet(QStringLiteral("output")))
        throw TToolError{Usage, usage};
    return parser.value(QStringLiteral("output"));
}

// The fallback only appears in the help text here. A command with another default must pass the
// same number to scaleOption, or help and behaviour differ.
QCommandLineOption scaleOptionDefinition(int fallback)
{
    return {QStringLiteral("scale"),
            QStringLiteral("Enlarge every pixel to N x N. Default %1.").arg(fallback),
            QStringLiteral("N")};
}

QCommandLineOption encodingOptionDefinition()
{
    return {QStringLiteral("encoding"),
            QStringLiteral("Character set of the font's codes (latin1, cp1250, cp1251, cp1252, "
                           "cp866, ...). Default latin1."),
            QStringLiteral("NAME")};
}

namespace {

// Does the work for both public overloads. A report is filled only after the font has parsed, from
// the very bytes it was parsed from, so the two cannot describe different states of the file.
std::unique_ptr<TAafFont> loadOrFail(const QString &path, TFontReport *report)
{
    auto font = std::make_unique<TAafFont>();
    // Fields that the load does not reach are then zero; this needs TAafFont to stay a plain
    // structure that may be cleared bytewise.
    std::memset(font.get(), 0, sizeof(TAafFont));
    QString reason;
    // Remains in force when ReadFontBytes fails, which leads to the "cannot open" message with its
    // reason.
    TLoadResult result = TLoadResult::CannotOpen;
    if (report) {
        std::vector<uint8_t> bytes;
        std::size_t got = 0;
        if (ReadFontBytes(path, bytes, got, &reason)) {
            result = ParseFont(bytes.data(), got, *font);
            if (result == TLoadResult::Loaded)
                *report = InspectFont(bytes.data(), got, int64_t(got));
        }
    } else {
        result = LoadFont(path, *font, &reason);
    }
    switch (result) {
    case TLoadResult::Loaded:
        return font;
    case TLoadResult::CannotOpen:
        throw TToolError{CannotOpen, QStringLiteral("cannot open %1: %2").arg(path, reason)};
    case TLoadResult::NotAFont:
        throw TToolError{NotAFont, QStringLiteral("%1 is not a font file").arg(path)};
    // Leaves the switch for the throw below, which also ends the function for a value that is none
    // of the four.
    case TLoadResult::BadFormat:
        break;
    }
    throw TToolError{BadFormat, QStringLiteral("%1: bad format (the file ends early)").arg(path)};
}

} // namespace

std::unique_ptr<TAafFont> loadOrFail(const QString &path)
{
    // nullptr cannot bind to a reference, so this picks the pointer overload above.
    return loadOrFail(path, nullptr);
}

std::unique_ptr<TAafFont> loadOrFail(const QString &path, TFontReport &report)
{
    // The address selects the pointer overload; passing report itself would make this function
    // call itself without end.
    return loadOrFail(path, &report);
}

bool isStandardOutput(const QString &path)
{
    return path == QStringLiteral("-");
}

void saveOrFail(const QString &path, const QByteArray &bytes)
{
    if (isStandardOutput(path)) {
        outBytes(bytes);
        // Flushes at once, so a failure is thrown here, as it is for a file.
        finishOutput();
        return;
    }
    QString reason;
    if (!SaveBytes(path, reinterpret_cast<const uint8_t *>(bytes.constData()),
                   std::size_t(bytes.size()), &reason))
        throw TToolError{CannotWrite, QStringLiteral("cannot write %1: %2").arg(path, reason)};
}

void saveFontOrFail(const QString &path, TAafFont &font)
{
    // The font keeps the offsets it is written with.
    RecomputeOffsets(font);
    const std::vector<uint8_t> bytes = WriteFont(font, TFontFormat::Aaf).Bytes;
    saveOrFail(path,
               QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
}

void summariseThenSave(const QString &path, TAafFont &font, const QString &summary)
{
    // The destination decides the order. For '-' the summary goes to standard error, because on
    // standard output it would end up among the font's bytes.
    if (isStandardOutput(path)) {
        std::fputs(summary.toUtf8().constData(), stderr);
        saveFontOrFail(path, font);
    } else if (QFileInfo::exists(path) && !IsRegularFile(path)) {
        // A device or a pipe (/dev/stdout among them) has nothing to commit:
        // the font goes first, as it was asked for first.
        saveFontOrFail(path, font);
        out(summary);
    } else {
        out(summary);
        // Throws if the summary did not arrive, which leaves an existing font file untouched.
        finishOutput();
        saveFontOrFail(path, font);
    }
}

void savePngOrFail(const QString &path, const QImage &picture)
{
    // The picture is encoded in memory first, so an encoding failure happens before the output is
    // opened, and '-' takes the same path as a file.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        throw TToolError{CannotWrite, QStringLiteral("cannot encode the picture")};
    saveOrFail(path, png);
}

QString shownName(const QString &name)
{
    QString shown;
    shown.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            shown += QStringLiteral("\\n");
        else if (u == u'\r')
            shown += QStringLiteral("\\r");
        else if (u == u'\t')
            shown += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            shown += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        else if (u >= 0xA0 &&
                 (c.category() == QChar::Other_Format || c.category() == QChar::Separator_Line ||
                  c.category() == QChar::Separator_Paragraph))
            shown += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

void warn(const QString &text)
{
    // The text is passed as an argument and not as the format, so a percent sign in it prints
    // unchanged.
    std::fprintf(stderr, "warning: %s\n", text.toUtf8().constData());
}

void warnAll(const std::vector<std::string> &warnings)
{
    for (const std::string &w : warnings)
        std::fprintf(stderr, "warning: %s\n", w.c_str());
}

void warnAboutWrittenFont(const TAafFont &font)
{
    warnAll(FontWarnings(font));
}

QString outcomeName(TLoadResult result)
{
    switch (result) {
    case TLoadResult::Loaded:
        return QStringLiteral("loaded");
    case TLoadResult::CannotOpen:
        return QStringLiteral("cannot open");
    case TLoadResult::NotAFont:
        return QStringLiteral("not a font file");
    case TLoadResult::BadFormat:
        return QStringLiteral("bad format");
    }
    return {};
}

int statusOf(TLoadResult result)
{
    switch (result) {
    case TLoadResult::Loaded:
        return Success;
    case TLoadResult::CannotOpen:
        return CannotOpen;
    case TLoadResult::NotAFont:
        return NotAFont;
    case TLoadResult::BadFormat:
        return BadFormat;
    }
    // Reached only by a value outside the enumerators; it counts as a failure and not as Success.
    return BadFormat;
}

// The name is given without dashes, and the fallback is returned as it is, alpha included.
QRgb colourOption(const QCommandLineParser &parser, const QString &name, QRgb fallback)
{
    if (!parser.isSet(name))
        return fallback;
    const QString value = parser.value(name);
    // Exactly six hexadecimal digits, after an optional '#': no sign, space or 0x.
    const QString digits = value.startsWith(QLatin1Char('#')) ? value.mid(1) : value;
    const bool six =
        digits.size() == 6 && std::all_of(digits.begin(), digits.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        });
    if (!six)
        throw TToolError{
            Usage,
            QStringLiteral("--%1 takes RRGGBB in hexadecimal (six digits, '#' allowed), not '%2'")
                .arg(name, value)};
    // Cannot fail after the digit check, so no result flag is asked for. "#FF8000" becomes 255,
    // 128, 0, and qRgb makes it opaque.
    const uint rgb = digits.toUInt(nullptr, 16);
    return qRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

// The fallback is not checked against the range, so the caller must pass a sensible one. Text that
// is no number and a number too large for int both clear ok and are refused like a value out of
// range.
int wholeOption(const QCommandLineParser &parser, const QString &name, int fallback, int low,
                int high)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        throw TToolError{
            Usage,
            QStringLiteral("--%1 takes a whole number from %2 to %3").arg(name).arg(low).arg(high)};
    return value;
}

int scaleOption(const QCommandLineParser &parser, int fallback)
{
    return wholeOption(parser, QStringLiteral("scale"), fallback, 1, 64);
}

TEncoding encodingOption(const QCommandLineParser &parser)
{
    const QString name = parser.isSet(QStringLiteral("encoding"))
                             ? parser.value(QStringLiteral("encoding"))
                             : QStringLiteral("latin1");
    TEncoding encoding(name);
    // Asked before IsValid, so that a misspelt name and a known encoding with several bytes per
    // character get different messages. The default name passes through the same checks.
    if (!encoding.IsKnown())
        throw TToolError{Usage, QStringLiteral("unknown encoding '%1'").arg(name)};
    if (!encoding.IsValid())
        throw TToolError{Usage, QStringLiteral("'%1' is not a single-byte encoding: a font's 256 "
                                               "codes need one byte per character")
                                    .arg(name)};
    return encoding;
}

// Expects a scale of at least 1, as scaleOption ensures; 0 would divide by zero below.
void checkPictureSize(int64_t width, int64_t height, int scale)
{
    // The PNG writer refuses a side longer than a million pixels.
    constexpr int64_t MaxSide = 1000000;
    if (width * scale > MaxSide || height * scale > MaxSide)
        throw TToolError{Usage,
                         QStringLiteral("the picture would be %1 x %2 pixels; a PNG picture's "
                                        "side holds at most %3 pixels")
                             .arg(width * scale)
                             .arg(height * scale)
                             .arg(MaxSide)};
    const TTextRect rect{0, 0, width, height};
    // Divides the limit instead of multiplying the area, which keeps the numbers small. Rounding
    // down loses nothing: with a limit of 1000 and scale 3, 1000 / 9 gives 111, and 111 * 9 = 999
    // fits while 112 * 9 = 1008 does not.
    if (rect.Area() <= MaxPicturePixels / (int64_t(scale) * scale))
        return;
    throw TToolError{Usage, QStringLiteral("the picture would be %1 x %2 pixels, more than the "
                                           "limit of %3 pixels")
                                .arg(width * scale)
                                .arg(height * scale)
                                .arg(MaxPicturePixels)};
}
