/*
 * Keeps the application title and sends exceptions thrown by event handlers to an error box.
 */
#include "Application.h"

#include "Dialogs.h"

namespace {
QString &titleStore()
{
    static QString title;
    return title;
}
} // namespace

QString ApplicationTitle()
{
    return titleStore();
}

void SetApplicationTitle(const QString &title)
{
    titleStore() = title;
}

void HandleFailure(const QString &text)
{
    Dialogs().ShowError(text);
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // Stays false when the handler throws, so the event is then reported as not handled.
    bool result = false;
    Guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}
