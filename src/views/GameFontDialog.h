#pragma once

#include "font/game/GameInstall.h"

#include <cstdint>
#include <vector>

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Открыть из игры...": the fonts a game install loads (font0.aaf to
// font15.aaf, font0.fon to font9.fon), each with the copy that wins (a file of
// a patch folder, or ARCHIVE:NAME) and the copies it hides, for the engine
// and language chosen. The folder is remembered.
class TGameFontDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TGameFontDialog(QWidget *parent);
    ~TGameFontDialog() override;

    // Reads the install named in the folder field with the engine and
    // language chosen, and lists its fonts; false with the reason in the
    // information line when it cannot be read.
    bool ReadInstall();
    // After the dialog is accepted: the chosen font's bytes as the engine
    // loads them, where they come from ("patch000.dat:font3.aaf", "data/font3.aaf":
    // from the game folder when inside it), its name ("font3.aaf"), and where a save puts it so
    // that the engine loads it first (in the patch folder, with the engine's spelling),
    // that path named as Described() names a file ("data/font3.aaf"), and the file
    // of the patch folder the font was read from, which a save writes back (empty
    // when the copy is an archive's or lies elsewhere).
    const std::vector<uint8_t> &Bytes() const { return FBytes; }
    const QString &Described() const { return FDescribed; }
    const QString &Name() const { return FName; }
    const QString &PatchPath() const { return FPatchPath; }
    const QString &PatchDescribed() const { return FPatchDescribed; }
    const QString &PatchFile() const { return FPatchFile; }

    QLineEdit *FolderEdit;
    QPushButton *BrowseButton;
    QComboBox *EngineBox;    // "авто", then the engines by name
    QLineEdit *LanguageEdit; // empty: the language fallout2.cfg names
    QTreeWidget *FontList;   // name, winner, hidden copies
    QLabel *InfoLabel;
    QDialogButtonBox *Buttons;

    // Reads the chosen font and closes the dialog; stays open when it cannot be read.
    void accept() override;

private:
    void updateButtons();
    QString describe(const TGameCopy &copy) const;
    QString describePath(const QString &path) const;
    TGameInstall FInstall;
    bool FOpen = false;
    std::vector<uint8_t> FBytes;
    QString FDescribed, FName, FPatchPath, FPatchDescribed, FPatchFile;
};
