#pragma once

// The test twin of the editor (aafedit_testable) is the editor built with
// this hook, for the tests that run it as a process (a crash leaves nothing
// else to drive it by). AAFEDIT_TEST_SCRIPT holds steps separated by ";",
// run once the start-up is over:
//   answer=yes|no|cancel  how every question is answered, from the start
//                         (messages and questions are printed on standard error)
//   key=SEQUENCE          triggers the main window's item with that shortcut
//   waitcopy              waits until this run's recovery copy is written
//   quit                  closes the main window as its close box does
// The installed editor is built without it.

#include "platform/Dialogs.h"

#include <memory>

#include <QObject>
#include <QStringList>

class TScriptedDialogs : public TDialogs
{
public:
    TAnswer Answer = TAnswer::Cancel;
    bool Execute(TFileDialog &) override { return false; }
    void ShowMessage(const QString &text) override;
    bool Confirm(const QString &text) override;
    TAnswer Ask(const QString &text) override;
    bool InputText(const QString &prompt, QString &) override;
    void ShowError(const QString &text) override;
};

class TTestScript : public QObject
{
public:
    // The script the environment holds; none without the variable.
    static std::unique_ptr<TTestScript> FromEnvironment();
    explicit TTestScript(const QString &script);
    ~TTestScript() override;
    // Runs the steps from the next one on, until one waits or the script ends.
    void Run();

private:
    QStringList FSteps;
    qsizetype FNext = 0;
    TScriptedDialogs FDialogs;
};
