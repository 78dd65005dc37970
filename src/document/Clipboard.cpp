/*
 * Hands out one replaceable clipboard port: the installed one, or a shared system port that looks
 * the clipboard up anew on each call.
 */
#include "document/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
TClipboardPort *installed = nullptr;

// The system clipboard, when the application has one.
QClipboard *SystemClipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}
} // namespace

const QMimeData *TClipboardPort::MimeData() const
{
    const QClipboard *clipboard = SystemClipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

bool TClipboardPort::SetMimeData(QMimeData *data)
{
    QClipboard *clipboard = SystemClipboard();
    if (!clipboard) {
        // Freed here because the caller has already given the data up.
        delete data;
        return false;
    }
    clipboard->setMimeData(data);
    return true;
}

TClipboardPort &ClipboardPort()
{
    static TClipboardPort system;
    return installed ? *installed : system;
}

void SetClipboardPort(TClipboardPort *port)
{
    // Not owned, so the port must outlive its use; null brings the system port back.
    installed = port;
}
