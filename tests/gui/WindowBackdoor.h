#pragma once

// The main window's parts (its document, widgets, actions, windows and
// dialogs), reached by a test as the window itself reaches them: to work a
// control, read what it shows, or set up a state directly.

#include "Unit1.h"

struct TWindowBackdoor
{
    static TForm1Parts &Parts() { return *Form1; }
};
