#pragma once

// What every aaftool command shares: exit statuses, failures, argument parsing,
// and loading and saving with the right status and message.

#include "AafFile.h"
#include "Encoding.h"

#include <memory>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QImage>
#include <QStringList>

enum ExitStatus {
    Success = 0,
    Usage = 2,
    CannotOpen = 3,
    NotAFont = 4,
    BadFormat = 5,
    CannotWrite = 6,
};

// A failure with its exit status; main prints it on standard error.
struct TToolError
{
    int Status;
    QString Message;
};

// Writes text to standard output as UTF-8.
void out(const QString &text);

// Parses a command's arguments; --help prints the command's help and exits 0.
void parseCommand(QCommandLineParser &parser, const QStringList &args, const QString &description,
                  int positionals);

// The -o option of the commands that write a file.
QCommandLineOption outputOption(const QString &what, const QString &valueName);
// The file that -o names; wrong usage without it.
QString requiredOutput(const QCommandLineParser &parser, const QString &usage);
QCommandLineOption scaleOptionDefinition();
QCommandLineOption encodingOptionDefinition();

// The values of the options above; wrong usage for a bad value.
QRgb colourOption(const QCommandLineParser &parser, const QString &name, QRgb fallback);
int scaleOption(const QCommandLineParser &parser);
TEncoding encodingOption(const QCommandLineParser &parser);

// Loading and saving, each failure thrown with its status and message.
std::unique_ptr<TAafFont> loadOrFail(const QString &path);
void saveOrFail(const QString &path, const QByteArray &bytes);
void saveFontOrFail(const QString &path, TAafFont &font);
void savePngOrFail(const QString &path, const QImage &picture);

QString outcomeName(TLoadResult result);
int statusOf(TLoadResult result);

// The commands: each takes its arguments, the first being "aaftool COMMAND".
int cmdInfo(const QStringList &args);
int cmdResave(const QStringList &args);
int cmdDump(const QStringList &args);
int cmdBuild(const QStringList &args);
int cmdRender(const QStringList &args);
int cmdSheet(const QStringList &args);
int cmdFromTtf(const QStringList &args);
int cmdCoverage(const QStringList &args);
int cmdScan(const QStringList &args);
