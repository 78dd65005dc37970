#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include <QByteArray>
#include <QString>

// Files as the programs meet them: reading one with a bound, writing one
// safely, telling a regular file from a pipe or a device, the system's file
// names and the standard output.

// Reads the named file whole, or only its first limit + 1 bytes when it is
// longer (a device or a pipe that never ends included), so that the caller
// can refuse it by its size. False when the file cannot be opened or read;
// error, when given, then receives the reason in the system's words.
bool ReadFileAtMost(const QString &fileName, qint64 limit, QByteArray &bytes,
                    QString *error = nullptr);

// A file name as the system's file functions take it, and back.
std::filesystem::path NativePath(const QString &name);
QString FromNativePath(const std::filesystem::path &path);

// Whether the path names a regular file, a symbolic link judged by what it
// names; `why`, when given, receives what it is otherwise (or the system's
// reason when it cannot be told). Pipes, devices and sockets are not.
bool IsRegularFile(const QString &path, QString *why = nullptr);

// The path as the system resolves it: absolute, the links of the part that
// exists followed, `.` and `..` taken where they stand.
QString ResolvedPath(const QString &path);

// Whether `path`, its links followed, is `folder` or lies below it (the
// folder's links followed too). A link that names nothing counts as leading
// outside: it could be made to lead anywhere.
bool IsInsideFolder(const QString &path, const QString &folder);

// Makes standard output carry bytes as they are: on Windows, where it
// translates line feeds by default, it is switched to binary; elsewhere it
// is binary already. The one place for that platform's call.
void SetBinaryStandardOutput();

// Whether SaveBytes could write the named file, judged before writing: what
// it refuses at once (a folder, a file that may not be written or is marked
// read-only), and for a new file a folder that is missing or refuses new
// files. False with the reason in the system's words; a full disk is found
// only by writing.
bool CanWriteFile(const QString &fileName, QString *error = nullptr);
