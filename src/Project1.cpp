// Start-up: the application, its language, its title, the main window and the
// two tool windows, then the file named on the command line, if any.
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include "Unit1.h"
#include "platform/Application.h"
#include "platform/Translation.h"
#include "Version.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    // Where QSettings keeps the windows' settings.
    QCoreApplication::setOrganizationName(QStringLiteral("aafedit"));
    QCoreApplication::setApplicationName(QStringLiteral("aafedit"));
    QCoreApplication::setApplicationVersion(QStringLiteral(AAF_VERSION));
    InstallTranslation();

    QCommandLineParser parser;
    parser.setApplicationDescription(AppTitle());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QCoreApplication::translate("main", "Файл шрифта для открытия."),
                                 QStringLiteral("[FILE]"));
    parser.process(application);

    SetApplicationTitle(AppTitle());
    // Once installed, the desktop finds the editor's entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(AAF_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(AAF_APP_ID)));
    // The main window makes and owns the picker and the parameters dialog.
    new TForm1;
    Form1->show();
    // The named file opens once the window is up, as Open would open it; the
    // messages of a bad file stand over the window.
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty()) {
        const QString fileName = QFileInfo(files.constFirst()).absoluteFilePath();
        QTimer::singleShot(0, Form1, [fileName] { Guarded([&] { Form1->OpenFile(fileName); }); });
    }
    const int result = application.exec();
    delete Form1;
    return result;
}
