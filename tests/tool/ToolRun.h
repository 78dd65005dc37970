#pragma once

// Runs the built aaftool as a user would and collects what it said.

#include "ProgramRun.h"

// aaftool, with the runner's options (see RunProgram).
inline TRun RunTool(const QStringList &args, const std::function<void(QProcess &)> &setup = {},
                    const std::function<void(QProcess &)> &started = {}, int timeoutMs = 120000)
{
    return RunProgram(QStringLiteral(AAFTOOL_PATH), args, setup, started, timeoutMs);
}
