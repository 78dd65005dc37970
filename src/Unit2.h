#pragma once

#include "platform/Image.h"
#include "platform/ToolWindow.h"

class TEditorDocument;

// The code under a point of the character table: X div 14 + (Y div 12) * 20,
// truncated toward zero; 0..279 over the table.
int CodeAtPoint(int x, int y);

// The character picker: all 256 codes as a table; one click picks the code.
class TForm2 : public TToolWindow
{
    Q_OBJECT

public:
    // Picks codes for the document; mainWindow is hidden while the picker is up.
    TForm2(TEditorDocument &document, QWidget *mainWindow);

    void Image1MouseMove(int x, int y);
    void Image1MouseDown(TMouseButton button, int x, int y);
    void Image1MouseUp(TMouseButton button, int x, int y);

    TImage *Image1;
    TEditorDocument &Document;
    QWidget *MainWindow;

protected:
    void FormClose() override;

private:
    // A press picked a code: the window closes at its release, so that the
    // press and its release both reach this window and the mouse is free for
    // the main window afterwards.
    bool FPicking = false;
};

extern TForm2 *Form2;
