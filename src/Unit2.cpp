#include "Unit2.h"

#include "EditorDocument.h"
#include "platform/Application.h"

TForm2 *Form2;

namespace {
// The caption while the pointer is off the table.
QString RestCaption()
{
    return TForm2::tr("Выбор символа:");
}
} // namespace

int CodeAtPoint(int x, int y)
{
    return x / 14 + (y / 12) * 20;
}

TForm2::TForm2(TEditorDocument &document, QWidget *mainWindow)
    : TToolWindow(276, 158, 35, 39), Document(document), MainWindow(mainWindow)
{
    Form2 = this;
    setWindowTitle(RestCaption());
    Image1 = new TImage(this, 275, 157);
    Image1->move(0, 0);
    Image1->Picture() =
        QImage(QStringLiteral(":/chartable.bmp")).convertToFormat(QImage::Format_RGB32);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setMouseTracking(true);
    ConnectHandler(Image1, &TImage::MouseMove, this, &TForm2::Image1MouseMove);
    ConnectHandler(Image1, &TImage::MouseDown, this, &TForm2::Image1MouseDown);
    ConnectHandler(Image1, &TImage::MouseUp, this, &TForm2::Image1MouseUp);
}

void TForm2::Image1MouseMove(int x, int y)
{
    if (!isVisible())
        return;
    setWindowTitle(tr("Выбор символа: #%1").arg(CodeAtPoint(x, y)));
}

void TForm2::Image1MouseDown(TMouseButton, int x, int y)
{
    const int code = CodeAtPoint(x, y);
    if (code >= 0 && code < 256)
        Document.SetCurChar(uint8_t(code));
    FPicking = true;
}

void TForm2::Image1MouseUp(TMouseButton, int, int)
{
    if (FPicking)
        close();
}

void TForm2::FormClose()
{
    FPicking = false;
    setWindowTitle(RestCaption());
    // Shown again, the main window draws the current glyph.
    if (MainWindow)
        MainWindow->setVisible(true);
}
