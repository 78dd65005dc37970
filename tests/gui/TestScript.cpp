#include "TestScript.h"

#include "WindowBackdoor.h"
#include "document/Recovery.h"

#include <cstdio>

#include <QAction>
#include <QKeySequence>
#include <QTimer>

namespace {
void print(const char *what, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", what, text.toUtf8().constData());
    // Flushed at once, so a process reading the stream has the line even if the editor then
    // crashes.
    std::fflush(stderr);
}
} // namespace

void TScriptedDialogs::ShowMessage(const QString &text)
{
    print("message", text);
}

bool TScriptedDialogs::Confirm(const QString &text)
{
    print("message", text);
    return true;
}

TAnswer TScriptedDialogs::Ask(const QString &text)
{
    print("question", text);
    return Answer;
}

bool TScriptedDialogs::InputText(const QString &prompt, QString &)
{
    print("input", prompt);
    return false;
}

void TScriptedDialogs::ShowError(const QString &text)
{
    print("error", text);
}

std::unique_ptr<TTestScript> TTestScript::FromEnvironment()
{
    if (!qEnvironmentVariableIsSet("AAFEDIT_TEST_SCRIPT"))
        return nullptr;
    return std::make_unique<TTestScript>(qEnvironmentVariable("AAFEDIT_TEST_SCRIPT"));
}

TTestScript::TTestScript(const QString &script) : FSteps(script.split(QLatin1Char(';')))
{
    // Answers are read before any step runs; with several of them the last one holds throughout.
    for (const QString &step : FSteps)
        if (step.startsWith(QStringLiteral("answer=")))
            FDialogs.Answer = step.endsWith(QStringLiteral("yes"))  ? TAnswer::Yes
                              : step.endsWith(QStringLiteral("no")) ? TAnswer::No
                                                                    : TAnswer::Cancel;
    SetDialogs(&FDialogs);
}

TTestScript::~TTestScript()
{
    SetDialogs(nullptr);
}

void TTestScript::Run()
{
    while (FNext < FSteps.size()) {
        const QString step = FSteps[FNext++].trimmed();
        if (step.startsWith(QStringLiteral("key="))) {
            const QKeySequence key(step.mid(4));
            for (QAction *action : Form1->findChildren<QAction *>())
                if (action->shortcuts().contains(key)) {
                    action->trigger();
                    break;
                }
        } else if (step == QStringLiteral("waitcopy") && TWindowBackdoor::Parts().Recovery) {
            connect(TWindowBackdoor::Parts().Recovery, &TRecovery::CopyWritten, this, [this] {
                disconnect(TWindowBackdoor::Parts().Recovery, nullptr, this, nullptr);
                QTimer::singleShot(0, this, [this] { Run(); });
            });
            return;
        } else if (step == QStringLiteral("quit")) {
            Form1->close();
            return;
        }
    }
}
