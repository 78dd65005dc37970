#pragma once

// The options that choose how render and scan wrap a text as the game does:
// --box NAME (repeatable in scan), --wrap W with --rule and --lines, --fallout.

#include "font/text/GameText.h"

#include <vector>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

// "reply", or "wrap 200 dialog" for a width.
QString wrapChoiceName(const TWrapChoice &choice);

// Whether --game is given as a bare 1 or 2, the old spelling of --fallout; the
// command defines --game itself (installOptionDefinitions).
bool gameNamesFallout(const QCommandLineParser &parser);

// --box, --wrap, --rule, --lines and --fallout; `repeatBox` says that --box may be given again.
QList<QCommandLineOption> wrapOptionDefinitions(bool repeatBox);

// The choices the options ask for, none when neither --box nor --wrap is
// given; wrong usage for a bad value or a mix of --box and --wrap. A bare
// --game 1 or 2 is taken as --fallout, with a note on standard error; any
// other --game must name a folder.
std::vector<TWrapChoice> wrapChoices(const QCommandLineParser &parser);

// What the game does with a text that ended so in this box, for reports.
QString wrapEndText(const TWrapChoice &choice, TWrapEnd end);
