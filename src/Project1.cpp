// Start-up: the application, its language, its title, the main window and the
// two tool windows, the recovery copies left by a run that did not end
// normally, then the file named on the command line, if any.
#include <cstdio>
#include <string_view>

#include <QAction>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QTimer>

#include "document/Recovery.h"
#include "Unit1.h"
#include "platform/Application.h"
#include "platform/Translation.h"
#include "Version.h"

namespace {

// The test hook for the tests that run the editor as a process (a crash
// leaves nothing else to drive it by): AAFEDIT_TEST_SCRIPT holds steps
// separated by ";", run once the start-up is over:
//   answer=yes|no|cancel  how every question is answered, from the start
//                         (messages and questions are printed on standard error)
//   key=SEQUENCE          triggers the main window's item with that shortcut
//   waitcopy              waits until this run's recovery copy is written
//   quit                  closes the main window as its close box does
// With no such variable nothing here is used.
class TScriptedDialogs : public TDialogs
{
public:
    TAnswer Answer = TAnswer::Cancel;
    bool Execute(TFileDialog &) override { return false; }
    void ShowMessage(const QString &text) override { print("message", text); }
    bool Confirm(const QString &text) override
    {
        print("message", text);
        return true;
    }
    TAnswer Ask(const QString &text) override
    {
        print("question", text);
        return Answer;
    }
    bool InputText(const QString &prompt, QString &) override
    {
        print("input", prompt);
        return false;
    }
    void ShowError(const QString &text) override { print("error", text); }

private:
    static void print(const char *what, const QString &text)
    {
        std::fprintf(stderr, "%s: %s\n", what, text.toUtf8().constData());
        std::fflush(stderr);
    }
};

class TTestScript : public QObject
{
public:
    explicit TTestScript(const QString &script) : FSteps(script.split(QLatin1Char(';')))
    {
        for (const QString &step : FSteps)
            if (step.startsWith(QStringLiteral("answer=")))
                FDialogs.Answer = step.endsWith(QStringLiteral("yes"))  ? TAnswer::Yes
                                  : step.endsWith(QStringLiteral("no")) ? TAnswer::No
                                                                        : TAnswer::Cancel;
        SetDialogs(&FDialogs);
    }
    ~TTestScript() override { SetDialogs(nullptr); }

    void Run()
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
            } else if (step == QStringLiteral("waitcopy") && Form1->Recovery) {
                connect(Form1->Recovery, &TRecovery::CopyWritten, this, [this] {
                    disconnect(Form1->Recovery, nullptr, this, nullptr);
                    QTimer::singleShot(0, this, [this] { Run(); });
                });
                return;
            } else if (step == QStringLiteral("quit")) {
                Form1->close();
                return;
            }
        }
    }

private:
    QStringList FSteps;
    qsizetype FNext = 0;
    TScriptedDialogs FDialogs;
};

// The program's names (QSettings keeps the windows' settings under them, and
// the recovery copies find their folder by them) and its language.
void SetUpApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("aafedit"));
    QCoreApplication::setApplicationName(QStringLiteral("aafedit"));
    QCoreApplication::setApplicationVersion(QStringLiteral(AAF_VERSION));
    InstallTranslation();
}

void DescribeCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(AppTitle());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QCoreApplication::translate("main", "Файл шрифта для открытия."),
                                 QStringLiteral("[FILE]"));
}

// Whether the command line holds one of the options that only print.
bool AsksToPrint(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            return false;
        for (const std::string_view option :
             {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (arg == option)
                return true;
    }
    return false;
}

// Prints the help or the version and ends the program when the command line
// asks for one, before any window system is needed (so that they work without
// a display, where the manual page is made). A command line that also holds
// the window system's own options (-platform ...) goes on to the application,
// which takes those out first.
void PrintWithoutWindows(int argc, char *argv[])
{
    if (!AsksToPrint(argc, argv))
        return;
    QCoreApplication core(argc, argv);
    SetUpApplication();
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    if (parser.parse(core.arguments()))
        parser.process(core); // prints and exits
    RemoveTranslation();
}

} // namespace

int main(int argc, char *argv[])
{
    PrintWithoutWindows(argc, argv);
    TApplication application(argc, argv);
    SetUpApplication();

    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.process(application);

    SetApplicationTitle(AppTitle());
    // Once installed, the desktop finds the editor's entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(AAF_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(AAF_APP_ID)));
    std::unique_ptr<TTestScript> script;
    if (qEnvironmentVariableIsSet("AAFEDIT_TEST_SCRIPT"))
        script = std::make_unique<TTestScript>(qEnvironmentVariable("AAFEDIT_TEST_SCRIPT"));
    // The main window makes and owns the picker and the parameters dialog.
    new TForm1;
    Form1->show();
    // Once the window is up: a copy left by a crash is offered first; the
    // named file opens as Open would open it, unless a copy was restored. The
    // messages of a bad file stand over the window.
    const QStringList files = parser.positionalArguments();
    const QString fileName =
        files.isEmpty() ? QString() : QFileInfo(files.constFirst()).absoluteFilePath();
    QTimer::singleShot(0, Form1, [fileName, &script] {
        Guarded([&] {
            const bool restored = Form1->StartRecovery();
            if (!restored && !fileName.isEmpty())
                Form1->OpenFile(fileName);
        });
        if (script)
            script->Run();
    });
    const int result = application.exec();
    delete Form1;
    script.reset();
    return result;
}
