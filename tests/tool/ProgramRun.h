#pragma once

// Runs a built program of the project (aaftool, as a user would) and collects
// what it said: the one runner of the tests that start a program and wait for
// it to end. ToolRun.h runs aaftool through it.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/resource.h>

struct TRun
{
    int Status; // the exit status; -1 when the program crashed or did not end in time
    QString Out;
    QString Err;
    QByteArray Bytes; // standard output as written, byte for byte
};

// `setup`, when given, prepares the process (its limits, its standard input
// or output, its folder) before it starts; `started`, after (to feed its
// standard input).
inline TRun RunProgram(const QString &program, const QStringList &args,
                       const std::function<void(QProcess &)> &setup = {},
                       const std::function<void(QProcess &)> &started = {}, int timeoutMs = 120000)
{
    QProcess process;
    if (setup)
        setup(process);
    process.start(program, args);
    if (started) {
        process.waitForStarted();
        started(process);
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        const QByteArray out = process.readAllStandardOutput();
        return {-1, QString::fromUtf8(out),
                QStringLiteral("(did not end in time) ") +
                    QString::fromUtf8(process.readAllStandardError()),
                out};
    }
    const QByteArray out = process.readAllStandardOutput();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(out), QString::fromUtf8(process.readAllStandardError()), out};
}

// A set-up for RunProgram that limits the program's address space to
// `mebibytes`: it must not need more than this.
inline std::function<void(QProcess &)> AddressSpace(rlim_t mebibytes)
{
    return [mebibytes](QProcess &process) {
        process.setChildProcessModifier([mebibytes] {
            const rlim_t limit = mebibytes << 20;
            struct rlimit rl = {limit, limit};
            ::setrlimit(RLIMIT_AS, &rl);
        });
    };
}
