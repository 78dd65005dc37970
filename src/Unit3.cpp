/*
 * Edits the document's three spacing values in a small window. The fields are filled from the
 * document each time the window is shown, and only OK writes them back, so Cancel has nothing to
 * undo. Both buttons end in close, and FormClose brings the main window back.
 */
#include "Unit3.h"

#include "document/EditorDocument.h"
#include "platform/Application.h"
#include "platform/Controls.h"

#include <QLabel>
#include <QPushButton>

TForm3 *Form3;

TForm3::TForm3(TEditorDocument &document, QWidget *mainWindow)
    : TToolWindow(157, 183, 49, 50), Document(document), MainWindow(mainWindow)
{
    Form3 = this;
    setWindowTitle(tr("Параметры"));
    auto label = [this](const QString &text, int top, int width) {
        auto *l = new QLabel(text, this);
        // The 13 pixel height and the given width are a starting geometry, which FitLabel then
        // gets with a limit of 145.
        l->setGeometry(8, top, width, 13);
        FitLabel(l, 145);
        return l;
    };
    auto spin = [this](int top) {
        // Each field takes 0 to 32 and starts at 0 until showEvent loads the real value.
        auto *s = new TSpinEdit(this, 0, 32, 0);
        s->setGeometry(8, top, 121, 22);
        return s;
    };
    Label1 = label(tr("Горизонтальный зазор:"), 8, 121);
    HGapEdit = spin(24);
    Label2 = label(tr("Ширина пробела:"), 48, 87);
    SpaceEdit = spin(64);
    Label3 = label(tr("Вертикальный зазор:"), 88, 110);
    VGapEdit = spin(104);
    Button1 = new QPushButton(tr("OK"), this);
    Button1->setGeometry(8, 136, 57, 25);
    Button2 = new QPushButton(tr("Cancel"), this);
    Button2->setGeometry(72, 136, 57, 25);
    // Neither button answers Enter or Escape.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    setTabOrder(HGapEdit, SpaceEdit);
    setTabOrder(SpaceEdit, VGapEdit);
    setTabOrder(VGapEdit, Button1);
    setTabOrder(Button1, Button2);
    ConnectHandler(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    ConnectHandler(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
}

void TForm3::showEvent(QShowEvent *event)
{
    // Loaded before the base class handles the event, so edits dropped by an earlier Cancel do not
    // reappear.
    const TSpacing spacing = Document.Spacing();
    HGapEdit->SetValue(spacing.HGap);
    VGapEdit->SetValue(spacing.VGap);
    SpaceEdit->SetValue(spacing.SpaceWidth);
    TToolWindow::showEvent(event);
}

// The values are passed by position: horizontal gap, space width, vertical gap. This has to match
// the field order of TSpacing.
void TForm3::Button1Click()
{
    // One step, and only when a value changed.
    Document.SetSpacing({HGapEdit->Value(), SpaceEdit->Value(), VGapEdit->Value()});
    close();
}

void TForm3::Button2Click()
{
    close();
}

void TForm3::FormClose()
{
    // Shown again, the main window shows the values.
    if (MainWindow)
        MainWindow->setVisible(true);
}
