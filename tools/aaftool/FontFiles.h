#pragma once

// The fonts commands read and write whatever their format, told by content;
// the lists of codes they work on; where several outputs go.

#include "font/text/CodeList.h"
#include "font/text/Encoding.h"
#include "font/model/FileAccess.h"
#include "font/model/FonFile.h"
#include "font/model/FontRead.h"
#include "font/model/FontWrite.h"
#include "font/game/GameInstall.h"
#include "font/model/FontReport.h"
#include "font/glyphs/GlyphMerge.h"
#include "Tool.h"
#include "DonorFont.h"

#include <cstddef>
#include <optional>
#include <memory>
#include <vector>

struct TReadFont
{
    std::unique_ptr<TAafFont> Font;
    TFontFormat Format = TFontFormat::Aaf;
};

// The ink level a FON font's pixels get when read, as in the editor: the
// level the game draws in the FON's plain colour.
constexpr int FonReadLevel = FonInkLevel;

// Reads an AAF font (by its signature) or else a FON font whose header, table
// and pixel data hold together, at FonReadLevel. Failures are thrown with the
// statuses of loadOrFail; a file that is neither is "not a font file" (4).
TReadFont loadAnyFontOrFail(const QString &path);
// The same with a FON font's ink at `fonLevel`; for an AAF font, `report`
// (when given) receives what the file holds as stored (InspectFont), and for a
// FON font `import` (when given) what the conversion met, from the same read.
// A FON font whose letter spacing no gap means is refused (BadFormat) under
// TUnfitSpacing::Refuse.
TReadFont loadAnyFontOrFail(const QString &path, int fonLevel, TFontReport *report,
                            TFonImport *import = nullptr,
                            TUnfitSpacing spacing = TUnfitSpacing::Keep);

// The bytes of a font file, read once, no more than an AAF or FON font needs;
// CannotOpen with the system's reason when it cannot be read.
std::vector<uint8_t> readFontBytesOrFail(const QString &path);
// The font the bytes of `path` hold, as loadAnyFontOrFail takes it; nothing is read again.
TReadFont fontFromBytesOrFail(const QString &path, const uint8_t *data, std::size_t size,
                              int fonLevel = FonReadLevel, TFontReport *report = nullptr,
                              TFonImport *import = nullptr,
                              TUnfitSpacing spacing = TUnfitSpacing::Keep);

// --game DIR, --engine E and --language NAME: the font (or texts) a command
// reads taken from a game install, as the engine finds them. With
// `oldFallout`, a bare 1 or 2 after --game is the old spelling of --fallout.
QList<QCommandLineOption> installOptionDefinitions(bool oldFallout = false);
// Whether --game names a game install (given, and not the old spelling of --fallout).
bool installGiven(const QCommandLineParser &parser);
// Opens the install `dir` with the engine and language the options give;
// CannotOpen for a missing folder, BadFormat for an archive that cannot be
// read; what was noticed while building the chain goes out as warnings.
// The engine --engine names, none without it; a usage error for a name that is no engine's.
std::optional<TEngine> engineOption(const QCommandLineParser &parser);
void openInstallOrFail(const QCommandLineParser &parser, const QString &dir, TGameInstall &install);
// The bytes of the font FONT names: the file, or with --game DIR the copy of
// that name the engine loads from the install (through its language folders
// and archives); a FONT with a '/' in it is a file all the same. `described`
// receives the file's path, or ARCHIVE:NAME for a copy inside an archive;
// `size` the file's size (for a copy, its bytes').
std::vector<uint8_t> fontArgumentBytesOrFail(const QCommandLineParser &parser, const QString &font,
                                             QString &described, int64_t &size);
// loadAnyFontOrFail for FONT as fontArgumentBytesOrFail takes it.
TReadFont loadFontArgumentOrFail(const QCommandLineParser &parser, const QString &font);

// The bytes of a donor font's file (any font merge or localize takes: AAF,
// FON, or one FreeType reads), read once so that a pipe works, at most 256 MiB;
// CannotOpen with the system's reason, NotAFont for a larger file.
QByteArray readDonorBytes(const QString &path);

// Fails unless the donor (OpenDonor) was opened: an AAF or FON font its
// reader refused as loadAnyFontOrFail does, else NotAFont with FreeType's reason.
void donorOpenOrFail(const QString &path, const TDonorFont &donor);

// The format to write: FON for a name ending in .fon, AAF for one ending in
// .aaf (any case), else the format the font was read in.
TFontFormat outputFormat(const QString &path, TFontFormat read);

// Says on standard error, each line after `prefix`, what the write could not
// keep and what the game would make of the file: an AAF font's FontWarnings,
// or what a FON file (ink at the write's threshold and above) lost, and that the game
// refuses a file without pixel data. Either is written all the same.
void warnAboutWrite(const TFontWrite &write, const TAafFont &font,
                    const QString &prefix = QString());
// Writes the bytes of the write to `path` (or standard output); CannotWrite on failure.
void saveWrittenOrFail(const QString &path, const TFontWrite &write);

// Writes the font in the format and says what it lost (warnAboutWrite, a FON
// file's lines after its name).
void saveAnyFontOrFail(const QString &path, TAafFont &font, TFontFormat format);

// The codes of a list such as "168,184,192-255,ЁёЇї" (ParseCodeList's grammar)
// and of a string of characters; wrong usage for a bad item or a character
// the encoding lacks. `what` names the option.
TCodeSet parseCodeList(const QString &list, const TEncoding &encoding, const QString &what);
TCodeSet parseCharList(const QString &chars, const TEncoding &encoding, const QString &what);
// A single code or character, as one item of a code list.
uint8_t parseCode(const QString &item, const TEncoding &encoding, const QString &what);

// Refuses (CannotWrite, naming the file) when any of the files could not be
// written (CanWriteFile), before anything is written.
void checkOutputsOrFail(const QStringList &paths);

// The file each input is written to: with one input, `output` itself unless it
// is an existing folder or ends in a slash (a folder's name: refused when there
// is no such folder); with several, `output` must be a folder (made when
// missing) and each goes there under its own name. Every one is checked
// (checkOutputsOrFail) before the command writes any.
QStringList outputPaths(const QString &output, const QStringList &inputs);

// What a merge says of the glyphs that took the base's intensities
// (TMergeReport::Relevelled): how many, and the intensities they took.
QString levelsWarning(std::size_t glyphs, const TLevelSet &levels);

// A character as text, for reports; "" for 0.
QString charText(char32_t ch);

// The arguments of the commands that take several fonts and write each to
// its own output: FONT... and -o OUT|DIR.
void addManyFontsArguments(QCommandLineParser &parser);
