#include "font/model/FileAccess.h"

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool ReadFileAtMost(const QString &fileName, qint64 limit, QByteArray &bytes, QString *error)
{
    bytes.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A regular file's size is known: one allocation. Devices and pipes report 0.
    if (file.size() > 0)
        bytes.reserve(qsizetype(std::min(file.size(), limit + 1)));
    while (bytes.size() <= limit) {
        const qint64 want = std::min<qint64>(limit + 1 - bytes.size(), 1 << 20);
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(want));
        const qint64 got = file.read(bytes.data() + at, want);
        bytes.resize(at + qsizetype(std::max<qint64>(got, 0)));
        if (got <= 0)
            break;
    }
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Writes into an existing file that is not a regular one (a device, a FIFO):
// there is nothing to replace, only bytes to hand over, each write checked.
bool writeDirectly(const QString &fileName, const uint8_t *data, std::size_t size, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(error, file.errorString());
    const qint64 written = file.write(reinterpret_cast<const char *>(data), qint64(size));
    if (written != qint64(size))
        return fail(error, written < 0 ? file.errorString() : systemReason(ENOSPC));
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(error, file.errorString());
    return true;
}

// Writes a regular file in place, for a folder that refuses the temporary
// file a replacement needs. The whole new size is reserved on the disk first,
// so that a full disk (or a file size limit) fails the save while the old
// bytes are still there; only then are they overwritten.
bool writeInPlace(const QString &fileName, const uint8_t *data, std::size_t size, QString *error)
{
    QFile file(fileName);
    // ReadWrite keeps the old bytes: WriteOnly would cut the file to nothing.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return fail(error, file.errorString());
    const qint64 old = file.size();
    const qint64 want = qint64(size);
#ifdef _WIN32
    // Setting the end of the file allocates its clusters.
    if (want > old && !file.resize(want)) {
        const QString reason = file.errorString();
        file.resize(old);
        return fail(error, reason);
    }
#elif defined(__APPLE__)
    // macOS has no posix_fallocate: F_PREALLOCATE reserves the blocks, and
    // the end is then set within them.
    if (want > old) {
        fstore_t store{F_ALLOCATEALL, F_PEOFPOSMODE, 0, off_t(want - old), 0};
        if (::fcntl(file.handle(), F_PREALLOCATE, &store) == -1 || !file.resize(want)) {
            const int reason = errno;
            file.resize(old);
            return fail(error, systemReason(reason));
        }
    }
#else
    if (want > 0) {
        const int reserved = ::posix_fallocate(file.handle(), 0, off_t(want));
        if (reserved != 0) {
            // What the reservation may have added beyond the old end goes again.
            if (file.size() != old)
                file.resize(old);
            return fail(error, systemReason(reserved));
        }
    }
#endif
    const qint64 written = file.write(reinterpret_cast<const char *>(data), want);
    if (written != want)
        return fail(error, written < 0 ? file.errorString() : systemReason(ENOSPC));
    if (want < old && !file.resize(want))
        return fail(error, file.errorString());
#ifndef _WIN32
    if (::fsync(file.handle()) != 0)
        return fail(error, systemReason(errno));
#endif
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(error, file.errorString());
    return true;
}

} // namespace

bool CanWriteFile(const QString &fileName, QString *error)
{
    const QFileInfo target(fileName); // a symbolic link is judged by what it names
    if (target.exists()) {
        if (target.isDir())
            return fail(error, systemReason(EISDIR));
        if (!target.isWritable())
            return fail(error, systemReason(EACCES));
        // A file marked read-only is refused even where the user could override it.
        const auto writeBits =
            QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (!(target.permissions() & writeBits))
            return fail(error, QStringLiteral("the file is read-only"));
        return true;
    }
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return fail(error, systemReason(ENOENT));
    if (!folder.isDir())
        return fail(error, systemReason(ENOTDIR));
    if (!folder.isWritable())
        return fail(error, systemReason(EACCES));
    return true;
}

bool SaveBytes(const QString &fileName, const uint8_t *data, std::size_t size, QString *error)
{
    const QFileInfo target(fileName); // a symbolic link is judged by what it names
    if (target.exists()) {
        if (!CanWriteFile(fileName, error))
            return false;
        if (!target.isFile())
            return writeDirectly(fileName, data, size, error);
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        // Only where the folder refuses the temporary file is a writable file
        // written in place.
        if (target.isFile())
            return writeInPlace(fileName, data, size, error);
        return fail(error, file.errorString());
    }
    // A write cut short by a full disk may report a short count without an error.
    const qint64 written = file.write(reinterpret_cast<const char *>(data), qint64(size));
    if (written != qint64(size) || !file.flush()) {
        const QString reason = written < 0 || file.error() != QFileDevice::NoError
                                   ? file.errorString()
                                   : systemReason(ENOSPC);
        file.cancelWriting();
        file.commit();
        return fail(error, reason);
    }
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

std::filesystem::path NativePath(const QString &name)
{
#ifdef _WIN32
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

QString FromNativePath(const std::filesystem::path &path)
{
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

void SetBinaryStandardOutput()
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

bool IsRegularFile(const QString &path, QString *why)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(NativePath(path), error);
    if (error) {
        if (why)
            *why = QString::fromLocal8Bit(error.message());
        return false;
    }
    if (std::filesystem::is_regular_file(status))
        return true;
    if (why)
        *why = std::filesystem::is_directory(status)
                   ? QStringLiteral("a folder")
                   : QStringLiteral("not a regular file (a pipe, a device or a socket)");
    return false;
}

QString ResolvedPath(const QString &path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(NativePath(path), error);
    if (error)
        return path;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return FromNativePath(error ? absolute.lexically_normal() : resolved);
}

bool IsInsideFolder(const QString &path, const QString &folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path absolute = fs::absolute(NativePath(path), error);
    if (error)
        return false;
    for (fs::path at = absolute; at.has_relative_path(); at = at.parent_path()) {
        std::error_code e;
        if (fs::is_symlink(fs::symlink_status(at, e)) && !fs::exists(at, e))
            return false;
    }
    const fs::path resolved = NativePath(ResolvedPath(path));
    const fs::path root = NativePath(ResolvedPath(folder));
    auto r = root.begin();
    auto p = resolved.begin();
    for (; r != root.end(); ++r) {
        // A trailing separator makes an empty last element.
        if (r->empty())
            continue;
        if (p == resolved.end() || *p != *r)
            return false;
        ++p;
    }
    return true;
}
