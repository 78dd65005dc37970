#pragma once

// Runs the built aaftool as a user would and collects what it said.

#include <QProcess>
#include <QString>
#include <QStringList>

struct TRun
{
    int Status; // the exit status; -1 when the tool crashed
    QString Out;
    QString Err;
};

inline TRun RunTool(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(AAFTOOL_PATH), args);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
