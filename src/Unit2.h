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

    // The code page the table shows: empty for the text-mode screen picture of
    // 866, "document" for the document's code page, or a code page's name.
    // Remembered in the settings.
    static QString TableCodePage();
    void SetTableCodePage(const QString &choice);
    // The choices beside the screen picture and the document's code page.
    static QStringList TableCodePages();
    // The picture of the table for a choice: cells of another code page show
    // the screen glyph of the same character where 866 has it.
    QImage TableFor(const QString &choice) const;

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
    void DrawTable();
};

extern TForm2 *Form2;
