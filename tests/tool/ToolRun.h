#pragma once

// Runs the built aaftool as a user would and collects what it said.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

struct TRun
{
    int Status; // the exit status; -1 when the tool crashed or did not end in time
    QString Out;
    QString Err;
};

// `setup`, when given, prepares the process (its limits, its standard input
// or output) before it starts; `started`, after (to feed its standard input).
inline TRun RunTool(const QStringList &args, const std::function<void(QProcess &)> &setup = {},
                    const std::function<void(QProcess &)> &started = {}, int timeoutMs = 120000)
{
    QProcess process;
    if (setup)
        setup(process);
    process.start(QStringLiteral(AAFTOOL_PATH), args);
    if (started) {
        process.waitForStarted();
        started(process);
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, QString::fromUtf8(process.readAllStandardOutput()),
                QStringLiteral("(did not end in time) ") +
                    QString::fromUtf8(process.readAllStandardError())};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
