#include "views/RememberedWindow.h"

#include "platform/Application.h"

#include "font/text/Coverage.h"
#include "font/text/Encoding.h"

#include <QByteArray>
#include <QComboBox>
#include <QLocale>

TRememberedWindow::TRememberedWindow(const QString &group, QWidget *parent)
    : QWidget(parent, Qt::Window), FGroup(group)
{
    // Otherwise this window would count among those whose closing can end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
}

// The key is relative, so the caller must already have entered this window's group in `settings`.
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

QComboBox *TRememberedWindow::NewCodePageBox()
{
    auto *box = new QComboBox(this);
    box->addItems(OfferedCodePages());
    box->setToolTip(tr("Кодовая страница, в которой игра получает текст"));
    return box;
}

QComboBox *TRememberedWindow::NewLanguageBox()
{
    auto *box = new QComboBox(this);
    box->addItem(tr("нет"), QString());
    // The caption is only for reading; the bare code in the item's data lets callers use findData
    // and currentData.
    for (const QString &code : OfferedLanguages())
        box->addItem(QStringLiteral("%1 — %2").arg(code, QLocale(code).nativeLanguageName()), code);
    box->setToolTip(tr("Буквы какого языка проверить"));
    return box;
}
