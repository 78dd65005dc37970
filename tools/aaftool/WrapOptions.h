#pragma once

// The options that choose how render and scan wrap a text as the game does:
// --box NAME (repeatable in scan), --wrap W with --rule and --lines, --game.

#include "GameText.h"

#include <vector>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

// "reply", or "wrap 200 dialog" for a width.
QString wrapChoiceName(const TWrapChoice &choice);

// --box, --wrap, --rule, --lines and --game; `repeatBox` says that --box may be given again.
QList<QCommandLineOption> wrapOptionDefinitions(bool repeatBox);

// The choices the options ask for, none when neither --box nor --wrap is
// given; wrong usage for a bad value or a mix of --box and --wrap.
std::vector<TWrapChoice> wrapChoices(const QCommandLineParser &parser);

// What the game does with a text that ended so in this box, for reports.
QString wrapEndText(const TWrapChoice &choice, TWrapEnd end);
