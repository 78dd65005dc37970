#pragma once

// A game install as an engine sees it: the chain of sources (archives and
// folders, first searched first) that the engine builds from the game folder,
// its fallout2.cfg, ddraw.ini and mods/mods_order.txt, and, for any name, the
// copy that wins and the copies it hides.

#include "font/game/GameArchive.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

enum class TEngine { Vanilla, Sfall, Ce, Fo1 };

// "vanilla", "sfall", "ce", "fo1"; and back (false for an unknown name).
QString EngineName(TEngine engine);
bool EngineFromName(const QString &name, TEngine &engine);

struct TGameCopy
{
    int Source = -1;    // index into the chain
    int Entry = -1;     // index into that source's entries
    int Candidate = 0;  // which of the names the engine tries found it (0: the first)
    std::string Stored; // the name as the source stores it
};

struct TGameFile
{
    std::string Name; // as the engine spells it: "font3.aaf", "text\english\game\misc.msg"
    std::optional<TGameCopy> Winner;
    std::vector<TGameCopy> Hidden; // in the order the engine would reach them
    QStringList Warnings;
};

class TGameInstall
{
public:
    // Builds the chain of `dir` for `engine` (guessed from the folder when
    // empty) and `language` (from fallout2.cfg, "english" by default, when
    // empty). False with the reason when an archive of the chain cannot be
    // read or the language is no name (IsLanguageName). A source that the
    // configuration places outside the game folder (its links followed) is
    // named in Notes() and not read; so is a configuration file that is not
    // a regular file.
    bool Open(const QString &dir, std::optional<TEngine> engine, const QString &language,
              QString &error);

    const QString &Dir() const { return dir; }
    TEngine Engine() const { return engine; }
    // Why the engine was chosen when it was guessed; empty when it was given.
    const QString &EngineReason() const { return engineReason; }
    const QString &Language() const { return language; }
    // Looks at the install as it is for another language: the fonts of that
    // language's folders and its texts (the chain stays as it was built).
    void SetLanguage(const QString &name) { language = name; }
    // The chain, first searched first; the game's own folder is the last
    // when the engine searches it.
    const std::vector<std::unique_ptr<TGameSource>> &Sources() const { return sources; }
    // Whether a name every source misses is tried in the game's own folder
    // (Fallout 2's engines; Fallout 1's never look there).
    bool SearchesOwnFolder() const { return engine != TEngine::Fo1; }
    // What was noticed while building the chain (a mod listed but missing ...).
    const QStringList &Notes() const { return notes; }
    // The folder where the engine's master patches live (may not exist yet);
    // empty when the configuration places it outside the game folder, where
    // nothing is written.
    const QString &PatchFolder() const { return patchFolder; }
    // A path below the game folder as named from there ("data/font3.aaf"),
    // however the folder was given (relative, through a link); any other
    // path made absolute.
    QString InGameFolder(const QString &path) const;

    // The names the engine tries for `name`, first to last: for a font, its
    // language folders as this engine builds them, then the plain name; for
    // a text of the language under Fallout 2 CE, then the English one.
    std::vector<std::string> Candidates(const std::string &name) const;
    // The winner and the hidden copies of `name`, with warnings: a copy whose
    // case differs from the engine's spelling, a language font the engine
    // does not find inside a DAT2 or a ZIP, a DAT1's root file out of the
    // engine's reach, a text shown in English for want of the language's.
    // With `exact`, only `name` itself is looked up (no language folders).
    TGameFile Resolve(const std::string &name, bool exact = false) const;
    // Every .msg below text\<language>\ in any source, as the engine spells
    // them, sorted. With `fallbacks`, also the names of the language's texts
    // that this engine shows from text\english\ (Fallout 2 CE).
    std::vector<std::string> Texts(bool fallbacks = false) const;
    // Every name in any source but the game's own folder, first spelling kept, sorted.
    std::vector<std::string> AllNames() const;

    // Reads a copy; false with a reason naming it. `notes` as TGameSource::Read's.
    bool Read(const TGameCopy &copy, std::vector<uint8_t> &bytes, QString &error,
              QStringList *notes = nullptr) const;
    // "ARCHIVE:NAME", or the file's path in a folder.
    QString Describe(const TGameCopy &copy) const;

    // Where the engine loads font `name` ("font3.aaf") for the language,
    // relative to the patch folder, with the engine's spelling ("/" separators).
    QString InstallPath(const std::string &fontName) const;

private:
    void addSource(const QString &path, bool required, QString &error);
    void noteOutside(const QString &configured, const QString &path);

    QString dir;
    TEngine engine = TEngine::Vanilla;
    QString engineReason;
    QString language;
    QString patchFolder;
    std::vector<std::unique_ptr<TGameSource>> sources;
    QStringList sourceKeys;
    QStringList notes;
};

// Whether `name` is one of the fonts the game looks for: font0.aaf to
// font15.aaf, font0.fon to font9.fon (any letter case).
bool IsGameFontName(const QString &name);
// Whether `name` can be a language: the name of one folder (not empty, no
// '/', '\', '.', '..', drive letter or control character).
bool IsLanguageName(const QString &name);
// Those names, in the engine's spelling: the AAF fonts, then the FON fonts.
std::vector<std::string> GameFontNames();

// The file or folder in `dir` whose name matches `name` without regard to
// case (the exact spelling preferred); `name` may hold several components
// separated by `/` or `\`. An empty string when there is none.
QString FindIgnoringCase(const QString &dir, const QString &name);
