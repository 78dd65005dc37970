#pragma once

#include <QKeySequence>

class QAction;
class QLabel;
class QWidget;

// The windows' font: "MS Sans Serif", 11 pixels high (8 points at 96 dpi), or
// what the platform puts in its place.
void SetFormFont(QWidget *form);

// Lets a label show its whole caption in the platform's font: it grows to the
// right up to `room` pixels, and past that its font shrinks a little.
void FitLabel(QLabel *label, int room);

// Gives the action the platform's keys for a standard command (Qt's standard
// key sequence), or `fallback` where the platform has none.
void SetStandardKeys(QAction *action, QKeySequence::StandardKey key, QKeyCombination fallback);

// Lets every shortcut of the window's actions through the line edits and spin
// edits in it: a read-only field would otherwise keep Copy and the like for
// itself, and the key would never reach the window's item. Call it once the
// window's fields exist.
void PassShortcutsThroughFields(QWidget *window);
