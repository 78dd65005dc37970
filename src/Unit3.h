#pragma once

#include "platform/SpinEdit.h"
#include "platform/ToolWindow.h"

class QLabel;
class TEditorDocument;
class QPushButton;

// The font parameters dialog: the three spacing values. OK stores them; every
// other way of closing stores nothing.
class TForm3 : public TToolWindow
{
    Q_OBJECT

public:
    // Edits the document's spacing values; mainWindow is hidden while the dialog is up.
    TForm3(TEditorDocument &document, QWidget *mainWindow);

    void Button1Click();
    void Button2Click();

    QLabel *Label1;
    TSpinEdit *HGapEdit;
    QLabel *Label2;
    TSpinEdit *SpaceEdit;
    QLabel *Label3;
    TSpinEdit *VGapEdit;
    QPushButton *Button1;
    QPushButton *Button2;
    TEditorDocument &Document;
    QWidget *MainWindow;

protected:
    // Shown, the dialog shows the document's spacing values.
    void showEvent(QShowEvent *event) override;
    void FormClose() override;
};

extern TForm3 *Form3;
