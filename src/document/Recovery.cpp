#include "document/Recovery.h"

#include <algorithm>
#include <atomic>

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "font/model/AafFile.h"
#include "font/model/FileAccess.h"

namespace {

// A copy: this signature, then a QDataStream (Qt 6.0) of the file name, the
// format (0 AAF, 1 FON) and the AAF bytes.
const QByteArray Signature = QByteArrayLiteral("AAFEDIT RECOVERY 1\n");
const QString CopySuffix = QStringLiteral(".aafrecovery");

// The copies and their folder are the user's alone: they hold a font and the
// name of the file that Save will write.
constexpr QFileDevice::Permissions CopyPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions FolderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

void MakeFolder(const QString &folder)
{
    QDir().mkpath(folder);
    QFile::setPermissions(folder, FolderPermissions);
}

// Whether a stored file name can be one the editor wrote: no NUL, no control
// character (a line break or a terminal escape would disguise the name shown).
bool PlainName(const QString &name)
{
    for (const QChar ch : name) {
        const ushort u = ch.unicode();
        // Invisible format characters too (the direction overrides that turn
        // a name around), except the joiners some scripts write names with.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) ||
            (ch.category() == QChar::Other_Format && u != 0x200C && u != 0x200D))
            return false;
    }
    return true;
}

} // namespace

TRecovery::TRecovery(TEditorDocument &document, const QString &folder, QObject *parent)
    : QObject(parent), FDocument(document), FFolder(folder.isEmpty() ? DefaultFolder() : folder)
{
    MakeFolder(FFolder);
    // The process, the time and a count of the copies this process named: two
    // documents opened in the same millisecond never share a copy.
    static std::atomic<quint64> copiesNamed{0};
    const QString id = QStringLiteral("%1-%2-%3")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QDateTime::currentMSecsSinceEpoch())
                           .arg(++copiesNamed);
    FCopyPath = QDir(FFolder).filePath(id + CopySuffix);
    FLock = std::make_unique<QLockFile>(LockPathOf(FCopyPath));
    FLock->setStaleLockTime(0);
    FLock->tryLock(0);
    FTimer.setSingleShot(true);
    FTimer.setInterval(DelayMs);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        if (FDocument.IsModified())
            WriteCopy();
    });
    connect(&FDocument, &TEditorDocument::Changed, this, &TRecovery::DocumentChanged);
    connect(&FDocument, &TEditorDocument::ModifiedChanged, this, &TRecovery::DocumentChanged);
}

TRecovery::~TRecovery()
{
    // The copy stays for the next run to offer: only Discard or a save drops it.
    FLock->unlock();
}

QString TRecovery::DefaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("recovery"));
}

QString TRecovery::LockPathOf(const QString &copyPath)
{
    return copyPath.chopped(CopySuffix.size()) + QStringLiteral(".lock");
}

void TRecovery::DocumentChanged()
{
    if (FDocument.IsModified()) {
        FTimer.start(); // a few seconds after the last change
    } else {
        FTimer.stop();
        RemoveCopy();
    }
}

bool TRecovery::WriteCopy()
{
    const std::vector<uint8_t> font = FDocument.AafBytes();
    QByteArray bytes = Signature;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        out.setVersion(QDataStream::Qt_6_0);
        out << FDocument.FileName() << quint8(FDocument.FileFormat() == TFontFormat::Fon ? 1 : 0)
            << QByteArray(reinterpret_cast<const char *>(font.data()), qsizetype(font.size()));
    }
    MakeFolder(FFolder);
    QSaveFile file(FCopyPath);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(CopyPermissions) ||
        file.write(bytes) != bytes.size() || !file.commit())
        return false;
    Q_EMIT CopyWritten();
    return true;
}

void TRecovery::RemoveCopy()
{
    QFile::remove(FCopyPath);
}

void TRecovery::Discard()
{
    FTimer.stop();
    RemoveCopy();
}

QStringList TRecovery::OrphanCopies() const
{
    QFileInfoList found =
        QDir(FFolder).entryInfoList({QStringLiteral("*") + CopySuffix}, QDir::Files, QDir::Time);
    QStringList orphans;
    for (const QFileInfo &info : found) {
        const QString path = info.absoluteFilePath();
        if (path == QFileInfo(FCopyPath).absoluteFilePath())
            continue;
        // A lock that can be taken belongs to no running editor.
        QLockFile lock(LockPathOf(path));
        lock.setStaleLockTime(0);
        if (lock.tryLock(0)) {
            lock.unlock();
            orphans << path;
        }
    }
    return orphans;
}

bool TRecovery::ReadCopy(const QString &path, TRecoveryCopy &copy)
{
    QByteArray bytes;
    const qint64 limit = qint64(Signature.size()) + 16 * 1024 + qint64(AafMaxFileSize);
    if (!ReadFileAtMost(path, limit, bytes) || bytes.size() > limit || !bytes.startsWith(Signature))
        return false;
    QDataStream in(bytes.mid(Signature.size()));
    in.setVersion(QDataStream::Qt_6_0);
    quint8 format = 0;
    in >> copy.FileName >> format >> copy.Font;
    copy.Format = format == 1 ? TFontFormat::Fon : TFontFormat::Aaf;
    return in.status() == QDataStream::Ok && format <= 1 && PlainName(copy.FileName);
}

bool TRecovery::Restore(const QString &path)
{
    TRecoveryCopy copy;
    if (!ReadCopy(path, copy))
        return false;
    auto font = std::make_unique<TAafFont>();
    ClearFont(*font);
    if (ParseFont(reinterpret_cast<const uint8_t *>(copy.Font.constData()),
                  std::size_t(copy.Font.size()), *font) != TLoadResult::Loaded)
        return false;
    FDocument.OpenFont(*font, copy.FileName, copy.Format);
    FDocument.MarkModified();
    // The font has a copy of this run's now; the one it came from goes.
    if (WriteCopy())
        RemoveOrphan(path);
    return true;
}

void TRecovery::RemoveOrphan(const QString &path)
{
    QLockFile lock(LockPathOf(path));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return; // its editor runs again: the copy is not an orphan
    QFile::remove(path);
    lock.unlock(); // removes the lock file
}
