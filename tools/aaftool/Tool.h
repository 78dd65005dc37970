#pragma once

// What every aaftool command shares: exit statuses, failures, argument parsing,
// and loading and saving with the right status and message.

#include "font/model/AafFile.h"
#include "font/text/Encoding.h"
#include "font/model/FontReport.h"

#include <bitset>
#include <map>
#include <memory>
#include <vector>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QImage>
#include <QJsonValue>
#include <QStringList>

enum ExitStatus {
    Success = 0,
    Incomplete = 1, // the work is done and written, but not whole (localize: letters left)
    Usage = 2,
    CannotOpen = 3,
    NotAFont = 4,
    BadFormat = 5,
    CannotWrite = 6,
};

// A failure with its exit status; main prints it on standard error.
struct TToolError
{
    int Status;
    QString Message;
};

// Write text (as UTF-8) or bytes to standard output; a failed write is
// remembered for finishOutput.
void out(const QString &text);
void outBytes(const QByteArray &bytes);
// Flushes standard output; throws CannotWrite with the reason when anything
// written to it so far did not arrive. main runs it after every command.
void finishOutput();

// Parses a command's arguments; --help prints the command's help and throws
// a TToolError with status Success and no message. A negative count of
// positional arguments means at least that many.
void parseCommand(QCommandLineParser &parser, const QStringList &args, const QString &description,
                  int positionals);

// The -o option of the commands that write a file.
QCommandLineOption outputOption(const QString &what, const QString &valueName);
// The file that -o names; wrong usage without it.
QString requiredOutput(const QCommandLineParser &parser, const QString &usage);
// --scale N, its help naming the default.
QCommandLineOption scaleOptionDefinition(int fallback = 1);
QCommandLineOption encodingOptionDefinition();

// The whole number an option gives, from low to high; fallback when it is not
// given; wrong usage ("--NAME takes a whole number from LOW to HIGH") otherwise.
int wholeOption(const QCommandLineParser &parser, const QString &name, int fallback, int low,
                int high);

// The values of the options above; wrong usage for a bad value.
QRgb colourOption(const QCommandLineParser &parser, const QString &name, QRgb fallback);
int scaleOption(const QCommandLineParser &parser, int fallback = 1);
TEncoding encodingOption(const QCommandLineParser &parser);

// A count with its noun: "1 glyph", "2 glyphs"; `many` defaults to `one` + "s".
QString counted(qint64 n, const char *one, const char *many = nullptr);

// Whether an output path names standard output ("-").
bool isStandardOutput(const QString &path);

// Loading and saving, each failure thrown with its status and a message with
// the system's reason. An output path "-" writes to standard output.
std::unique_ptr<TAafFont> loadOrFail(const QString &path);
// The same, for a command that writes the font again: report receives what the
// file holds as stored (InspectFont), from the same read.
std::unique_ptr<TAafFont> loadOrFail(const QString &path, TFontReport &report);
void saveOrFail(const QString &path, const QByteArray &bytes);
void saveFontOrFail(const QString &path, TAafFont &font);
// Prints a summary of a font about to be written (on standard error when the
// font goes to standard output), checks that it arrived, and only then writes
// the font: a command that fails writes nothing.
void summariseThenSave(const QString &path, TAafFont &font, const QString &summary);
void savePngOrFail(const QString &path, const QImage &picture);

// Refuses (wrong usage, naming the size) a picture of width x height pixels at
// scale 1 that, enlarged by `scale`, would be larger than the core ever draws
// or than a PNG picture's side may be.
void checkPictureSize(int64_t width, int64_t height, int scale);

// Prints on standard error what the game would do wrongly with a font just written.
void warnAboutWrittenFont(const TAafFont &font);
// A text from a file (a name, a reason that quotes a file, a message's text)
// as a plain report shows it: control characters, and the characters that
// break lines or turn the text's direction, escaped, so that no file can make
// report lines of its own or send the terminal a command.
QString shownName(const QString &name);
// Prints "warning: TEXT" on standard error.
void warn(const QString &text);
// Prints each text on standard error as a warning.
void warnAll(const std::vector<std::string> &warnings);

QString outcomeName(TLoadResult result);
int statusOf(TLoadResult result);

// The commands: each takes its arguments, the first being "aaftool COMMAND".
int cmdInfo(const QStringList &args);
int cmdResave(const QStringList &args);
int cmdDump(const QStringList &args);
int cmdBuild(const QStringList &args);
int cmdRender(const QStringList &args);
int cmdSheet(const QStringList &args);
int cmdFromTtf(const QStringList &args);
int cmdFromFon(const QStringList &args);
int cmdToFon(const QStringList &args);
int cmdFromSheet(const QStringList &args);
// What info prints for a file that is not an AAF font but may be a FON font,
// from the bytes read of it and its size: its exit status, or -1 when it is neither a FON
// font nor named as one.
int infoFon(const QString &path, const std::vector<uint8_t> &bytes, int64_t size, bool json);
int cmdCoverage(const QStringList &args);
int cmdScan(const QStringList &args);
int cmdMerge(const QStringList &args);
int cmdCompose(const QStringList &args);
int cmdEdit(const QStringList &args);
int cmdDiff(const QStringList &args);
int cmdGame(const QStringList &args);

int cmdIdentify(const QStringList &args);
int cmdRecode(const QStringList &args);
int cmdLocalize(const QStringList &args);

// The reference faces glyphs are identified against, opened once; their
// absence is thrown with status 3 (CannotOpen).
class TDejaVuFaces;
TDejaVuFaces &referenceFacesOrFail();

// A font identified against `encoding` for a command that counts letters
// (coverage, compose and merge --missing, scan): a glyph foreign to the code
// page counts as missing. Without the reference faces nothing is foreign,
// and a warning says so once; the result is then the identity of no glyph.
struct TFontIdentity;
TFontIdentity identifyForCounting(const TAafFont &font, const QString &encoding);
// Why no code page can be told from an identification (its CannotTell): the
// best page's share of the judged glyphs and the share that is needed.
QString cannotTellReason(const TFontIdentity &identity);
// What a foreign glyph looks like, for the reports: the character and the
// code page that puts it at the glyph's code.
struct TLooksLike
{
    char32_t Char = 0;
    QString CodePage;
    QString Text() const;    // "¯ (cp1252)"
    QJsonValue Json() const; // {"char": "¯", "codepage": "cp1252"}
};
// The foreign codes of a font against `encoding` (identifyForCounting), and
// what each glyph there looks like.
std::bitset<256> foreignGlyphs(const TAafFont &font, const QString &encoding,
                               std::map<uint8_t, TLooksLike> &looksLike);
