#pragma once

#include "AafFont.h"
#include "platform/Dialogs.h"
#include "platform/Image.h"
#include "platform/SpinEdit.h"

#include <QLineEdit>
#include <QMainWindow>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

// The editor's shared state: one font, the editor state, the glyph clipboard
// and the two pictures. All of it lives for the whole run.
extern TAafFont FontData;
extern uint8_t CurChar;        // code of the glyph being edited
extern uint8_t LeftIntensity;  // what the left button paints
extern uint8_t RightIntensity; // what the right button paints
extern uint8_t PaintMode;      // 0 not painting, 1 left stroke, 2 right stroke
extern uint8_t HoverIntensity; // intensity of the last hovered cell inside the glyph
extern TGlyphClip GlyphClip;
extern QImage *PaletteGraphic; // the intensity palette picture, owned by Image3
extern QImage *ImportBitmap;   // the last picture loaded by paste from file

// A read-only edit with its caption label standing above it.
class TLabeledEdit : public QLineEdit
{
public:
    TLabeledEdit(QWidget *parent, int left, int top, int width, int height, const QString &caption,
                 const QString &hint);
    QLabel *EditLabel;
};

// The main window.
class TForm1 : public QMainWindow
{
public:
    TForm1();
    ~TForm1() override;

    // Runs FormPaint at once (it may re-enter through the spin-edit handlers)
    // and then schedules the window's own paint; nothing while the window is hidden.
    void Repaint();

    // Handlers, named after their control and event.
    void FormCreate();
    void FormPaint();
    void FormDestroy();
    void New1Click();
    void Exit1Click();
    void About1Click();
    void Load1Click();
    void Save1Click();
    void SaveAs1Click();
    void Copyglyph1Click();
    void Pasteglyph1Click();
    void Pastefromfile1Click();
    void SelectButClick();
    void PropButClick();
    void NumEditChange();
    void WidthEditChange();
    void HeightEditChange();
    void Image1MouseDown(TMouseButton button, int x, int y);
    void Image1MouseMove(int x, int y);
    void Image1MouseUp(TMouseButton button, int x, int y);
    void PaletteMouseUp(TMouseButton button, int x, int y);

    // Drawing of the model into the palette, the preview and the grid.
    void ImagePaint();
    void PalPaint();

    // The window's background colour, in which the grid shows cells outside the glyph.
    TColor clBtnFace() const;

    TImage *Palette;
    TImage *Image1;
    TImage *Image3;
    QGroupBox *GroupBox1;
    TLabeledEdit *MaxHeightEdit;
    TLabeledEdit *HGapEdit;
    TLabeledEdit *SpaceWidthEdit;
    TLabeledEdit *VGapEdit;
    QPushButton *PropBut;
    QGroupBox *GroupBox2;
    QLabel *CharIndexLabel;
    TSpinEdit *NumEdit;
    QPushButton *SelectBut;
    QLabel *Label1;
    TSpinEdit *WidthEdit;
    QLabel *Label2;
    TSpinEdit *HeightEdit;
    QLabel *Label3;
    TImage *Image2;

    QMenuBar *MainMenu1;
    QMenu *F1;
    QAction *New1;
    QAction *Save1;
    QAction *SaveAs1;
    QAction *Load1;
    QAction *Exit1;
    QMenu *Edit1;
    QAction *Copyglyph1;
    QAction *Pasteglyph1;
    QAction *Pastefromfile1;
    QAction *About1;

    TFileDialog OpenDialog1;
    TFileDialog SaveDialog1;
    TFileDialog OPictureDialog;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A window manager reports its frame after the window is shown, with a
    // move; the outer size is applied again then.
    void moveEvent(QMoveEvent *event) override;

private:
    void BuildControls();
    void BuildMenu();
    // Sets the outer (frame) size of the window, which stays fixed.
    void SetOuterSize(int width, int height);
    QSize FOuterSize;
};

extern TForm1 *Form1;

// The editor's title, also the caption of every message box.
extern const QString AppTitle;
