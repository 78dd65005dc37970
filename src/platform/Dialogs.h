#pragma once

#include <QString>

class QDialog;
class QWidget;

// The settings of one file dialog, kept by its owner between uses.
struct TFileDialog
{
    QString Filter;      // "description|pattern|description|pattern..."
    QString DefaultExt;  // added to a name typed without an extension; empty for none
    QString FileName;    // offered when the dialog opens; the chosen name after it
    int FilterIndex = 1; // the filter offered (1 for the first); the chosen one after it
    bool Save = false;   // a save dialog (never asks before replacing a file)
};

// The answers to a question with Да / Нет / Отмена.
enum class TAnswer { Yes, No, Cancel };

// Every file dialog and message of the editor goes through this interface, so
// that tests can answer dialogs and read the messages back in order.
class TDialogs
{
public:
    virtual ~TDialogs() = default;
    // Runs the dialog; on confirm stores the chosen name in dialog.FileName and
    // returns true, on cancel returns false and leaves the dialog as it was.
    virtual bool Execute(TFileDialog &dialog);
    // A plain message box with an OK button, titled with the application title.
    virtual void ShowMessage(const QString &text);
    // A message with OK and Отмена, titled with the application title; false
    // for Отмена, Escape and the close box.
    virtual bool Confirm(const QString &text);
    // A question with the buttons Да, Нет and Отмена, titled with the
    // application title; their underlined letters answer them, Escape and
    // the close box answer Отмена.
    virtual TAnswer Ask(const QString &text);
    // A line of text typed by the user, asked with the prompt and titled with
    // the application title; false when the user cancels.
    virtual bool InputText(const QString &prompt, QString &text);
    // Runs a dialog of the editor's own (set up by its owner) modally; true
    // when it is accepted. Tests answer it by working its controls instead.
    virtual bool Run(QDialog &dialog);
    // The default error box for failures that no handler expects.
    virtual void ShowError(const QString &text);
};

// The dialogs in use: the real ones unless a test installed its own.
TDialogs &Dialogs();
void SetDialogs(TDialogs *dialogs);

// The window a dialog belongs to and is centred on: the active window, or
// else the visible main window; none when there is neither.
QWidget *DialogParent();

// "desc|pattern|desc|pattern" -> "desc (pattern);;desc (pattern)" for Qt's dialogs.
QString QtFilter(const QString &filter);
