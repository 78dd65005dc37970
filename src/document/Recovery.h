#pragma once

#include "document/EditorDocument.h"

#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QLockFile;

// What a recovery copy holds: the font as the bytes of an AAF file, and the
// file and format the document came from.
struct TRecoveryCopy
{
    QString FileName; // empty for a font never saved
    TFontFormat Format = TFontFormat::Aaf;
    QByteArray Font;
};

// The recovery copies of one run of the editor. While the document has
// unsaved changes, a copy of it is written into the folder DelayMs after the
// last change, through a temporary file that replaces the copy only when
// whole; it goes when the document has no unsaved changes any more (a save,
// a new or opened font) and on Discard (a normal exit that drops the changes).
//
// Each run has its own copy (`ID.aafrecovery`) beside a lock file (`ID.lock`)
// that the run holds while it lives, so that editors running at once keep
// separate copies and a copy whose lock is free was left by a run that did
// not end normally. The folder and the copies are the user's alone (0700 and
// 0600 where the system has such modes). Links Qt Core and the document only.
class TRecovery : public QObject
{
    Q_OBJECT
public:
    static constexpr int DelayMs = 2000;

    // `folder` empty: "recovery" in the user's data folder
    // (QStandardPaths::AppDataLocation).
    explicit TRecovery(TEditorDocument &document, const QString &folder = QString(),
                       QObject *parent = nullptr);
    ~TRecovery() override;

    static QString DefaultFolder();
    const QString &Folder() const { return FFolder; }
    // This run's copy, whether it exists or not.
    const QString &CopyPath() const { return FCopyPath; }

    // The copies of runs that did not end normally, newest first.
    QStringList OrphanCopies() const;
    // Reads a copy; false when it is not one (or cannot be read), and when
    // the file name it holds has a NUL or a control character, which no name
    // the editor keeps has.
    static bool ReadCopy(const QString &path, TRecoveryCopy &copy);
    // Opens the copy in the document, named as its font was and marked
    // modified, then makes it this run's copy (the old one goes). False, and
    // the document unchanged, when the copy cannot be read or holds no font.
    bool Restore(const QString &path);
    // Removes a copy that a run left (and its lock), once the user declined it.
    void RemoveOrphan(const QString &path);

    // Writes this run's copy of the document as it stands now; false when it could not.
    bool WriteCopy();
    // Drops this run's copy: the changes are given up (a normal exit).
    void Discard();

Q_SIGNALS:
    // This run's copy was written.
    void CopyWritten();

private:
    void DocumentChanged();
    void RemoveCopy();
    static QString LockPathOf(const QString &copyPath);

    TEditorDocument &FDocument;
    QString FFolder;
    QString FCopyPath;
    std::unique_ptr<QLockFile> FLock;
    QTimer FTimer;
};
