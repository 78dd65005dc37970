// Start-up: the application, its language, its title, the main window and the
// two tool windows, the recovery copies left by a run that did not end
// normally, then the file named on the command line, if any.
#include <memory>
#include <string_view>

#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include "Unit1.h"
#include "platform/Application.h"
#include "platform/Translation.h"
#include "Version.h"

#ifdef AAFEDIT_TEST_HOOK
// The editor's test twin: driven by a script from its environment.
#include "TestScript.h"
#else
// The shipped editor takes no script.
struct TTestScript
{
    static std::unique_ptr<TTestScript> FromEnvironment() { return nullptr; }
    void Run() {}
};
#endif

namespace {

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
    std::unique_ptr<TTestScript> script = TTestScript::FromEnvironment();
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
