// Start-up: the application, its title, the main window and the two tool windows.
#include <QIcon>

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "platform/Application.h"
#include "Version.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    SetApplicationTitle(AppTitle);
    // Where QSettings keeps the windows' settings.
    QCoreApplication::setOrganizationName(QStringLiteral("aafedit"));
    QCoreApplication::setApplicationName(QStringLiteral("aafedit"));
    // Once installed, the desktop finds the editor's entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(AAF_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(AAF_APP_ID)));
    new TForm1;
    new TForm2(*Form1->Document, Form1);
    new TForm3(*Form1->Document, Form1);
    Form1->show();
    const int result = application.exec();
    delete Form3;
    delete Form2;
    delete Form1;
    return result;
}
