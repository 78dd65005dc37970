/*
 * Keeps a list of paths in the settings: Add and Remove edit what Files returns and write it back
 * whole.
 */
#include "document/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString Key = QStringLiteral("recentFiles");

void store(const QStringList &files)
{
    QSettings().setValue(Key, files);
}

} // namespace

QStringList TRecentFiles::Files()
{
    QStringList files = QSettings().value(Key).toStringList();
    // Empty entries go before the cut, so they use up none of the Limit places.
    files.removeAll(QString());
    return files.mid(0, Limit);
}

void TRecentFiles::Add(const QString &fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QStringList files = Files();
    files.removeAll(path);
    files.prepend(path);
    // Eight stored paths and a new one make nine; the last is dropped.
    store(files.mid(0, Limit));
}

void TRecentFiles::Remove(const QString &fileName)
{
    QStringList files = Files();
    // Compares the text as given, unlike Add: pass a path as Files returned it.
    files.removeAll(fileName);
    store(files);
}
