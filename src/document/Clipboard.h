#pragma once

class QMimeData;

// The system clipboard as the document sees it: what it offers, and a way to
// put something there. The document reaches it through this interface, so
// that tests can stand in a clipboard of their own and need no desktop.
class TClipboardPort
{
public:
    virtual ~TClipboardPort() = default;
    // What the clipboard offers now; null when there is no clipboard (no GUI
    // application) or it offers nothing.
    virtual const QMimeData *MimeData() const;
    // Puts `data` on the clipboard, which takes it over; false (and `data`
    // deleted) when there is no clipboard.
    virtual bool SetMimeData(QMimeData *data);
};

// The clipboard in use: the system's unless a test installed its own.
TClipboardPort &ClipboardPort();
void SetClipboardPort(TClipboardPort *port);
