/*
 * Sets up a fixed-size window whose closing runs the subclass's FormClose and then just hides it.
 */
#include "ToolWindow.h"

#include "Application.h"
#include "Controls.h"

#include <QCloseEvent>

TToolWindow::TToolWindow(int clientWidth, int clientHeight, int left, int top)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setAttribute(Qt::WA_QuitOnClose, false);
    SetFormFont(this);
    setFixedSize(clientWidth, clientHeight);
    move(left, top);
}

void TToolWindow::closeEvent(QCloseEvent *event)
{
    Guarded([this] { FormClose(); });
    // Accepted after FormClose, which has no say in whether the window closes.
    event->accept();
}
