#pragma once

#include <QString>
#include <QStringList>

// The fonts last opened or saved, newest first, as full paths: at most Limit,
// kept in QSettings ("recentFiles") so that every run (and every editor
// running at once) shares one list. Each call reads the list afresh.
class TRecentFiles
{
public:
    static constexpr int Limit = 8;

    static QStringList Files();
    // Puts the file first (its full path), dropping an older entry for it and
    // the oldest past the limit.
    static void Add(const QString &fileName);
    static void Remove(const QString &fileName);
};
