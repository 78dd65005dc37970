#pragma once

// The one set-up that keeps a test program's settings (code page, language,
// recent files, windows' places) apart: from the user's, and from every other
// test program's, the plain and the sanitized runs of one test included,
// which may run at the same time. Call it before the first QSettings.

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

inline void IsolateSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("aafedit-tests"));
    // The executable's own name.
    QCoreApplication::setApplicationName(
        QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}
