#include "views/RememberedWindow.h"

#include "platform/Application.h"

#include <QByteArray>

TRememberedWindow::TRememberedWindow(const QString &group, QWidget *parent)
    : QWidget(parent, Qt::Window), FGroup(group)
{
    setAttribute(Qt::WA_QuitOnClose, false);
}

void TRememberedWindow::RestoreGeometry(QSettings &settings,
                                        QPoint (*firstPlace)(const QRect &parentFrame))
{
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    else if (parentWidget())
        move(firstPlace(parentWidget()->frameGeometry()));
}

void TRememberedWindow::SaveGeometry(QSettings &settings) const
{
    if (isVisible())
        settings.setValue(QStringLiteral("geometry"), saveGeometry());
}

void TRememberedWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Guarded([this] {
        Refresh();
        Shown();
    });
}

void TRememberedWindow::hideEvent(QHideEvent *event)
{
    Guarded([this] { SaveSettings(); });
    QWidget::hideEvent(event);
}
