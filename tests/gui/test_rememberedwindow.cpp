// The tool windows' shared base: one settings group, its geometry, a refresh on showing.
#include "../IsolatedSettings.h"
#include "views/RememberedWindow.h"

#include <QSettings>
#include <QTest>

namespace {

class TCountingWindow : public TRememberedWindow
{
public:
    TCountingWindow(QWidget *parent) : TRememberedWindow(QStringLiteral("counting"), parent)
    {
        QSettings settings;
        settings.beginGroup(SettingsGroup());
        RestoreGeometry(settings, [](const QRect &main) { return main.topRight() + QPoint(8, 0); });
    }
    // As the windows do: the settings written when the window goes.
    ~TCountingWindow() override { SaveSettings(); }
    void Refresh() override { ++Refreshed; }
    int Refreshed = 0, Saved = 0, ShownCalls = 0;

protected:
    void SaveSettings() const override
    {
        ++const_cast<TCountingWindow *>(this)->Saved;
        QSettings settings;
        settings.beginGroup(SettingsGroup());
        SaveGeometry(settings);
    }
    void Shown() override
    {
        // After the refresh.
        QCOMPARE(Refreshed, ShownCalls + 1);
        ++ShownCalls;
    }
};

} // namespace

class TRememberedWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        IsolateSettings();
        QSettings().clear();
    }

    void refreshedOnShowingAndRememberedOnHiding()
    {
        QWidget main;
        main.setGeometry(100, 100, 300, 200);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        {
            TCountingWindow window(&main);
            // First opened: where the window puts itself beside the main window.
            QCOMPARE(window.pos(), main.frameGeometry().topRight() + QPoint(8, 0));
            QCOMPARE(window.Refreshed, 0);
            window.show();
            QCOMPARE(window.Refreshed, 1);
            QCOMPARE(window.ShownCalls, 1);
            window.setGeometry(40, 50, 220, 160);
            window.hide();
            QCOMPARE(window.Saved, 1);
            window.show();
            QCOMPARE(window.Refreshed, 2);
            QVERIFY(!window.testAttribute(Qt::WA_QuitOnClose));
            // Destroyed while shown: its place and size are kept.
        }
        QSettings settings;
        QVERIFY(!settings.value(QStringLiteral("counting/geometry")).toByteArray().isEmpty());
        // The next window of the group comes back where the last one was.
        TCountingWindow again(&main);
        QCOMPARE(again.geometry().size(), QSize(220, 160));
    }
};

QTEST_MAIN(TRememberedWindowTest)
#include "test_rememberedwindow.moc"
