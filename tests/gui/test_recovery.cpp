// Recovery copies with the editor run as a process that is killed and started
// again (the document's own checks are in tests/doc/test_recovery_document.cpp).
// The processes are driven by the test hook AAFEDIT_TEST_SCRIPT of the
// editor's test twin (see TestScript.h).
#include "../core/Fixtures.h"
#include "../IsolatedSettings.h"
#include "document/EditorDocument.h"
#include "document/Recovery.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray Bytes(const std::vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

QStringList CopiesIn(const QString &folder)
{
    QStringList copies;
    for (const QFileInfo &info :
         QDir(folder).entryInfoList({QStringLiteral("*.aafrecovery")}, QDir::Files))
        copies << info.absoluteFilePath();
    return copies;
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT
    QTemporaryDir home; // the user's data and settings folders of the started editors

    QString recoveryFolder() const
    {
        return home.filePath(QStringLiteral("data/aafedit/aafedit/recovery"));
    }

    // Starts the editor offscreen in the Russian interface with the script and files.
    std::unique_ptr<QProcess> start(const QString &script, const QStringList &files = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("LANGUAGE"), QString());
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        env.insert(QStringLiteral("AAFEDIT_TEST_SCRIPT"), script);
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(AAFEDIT_PATH), files);
        if (!process->waitForStarted(10000))
            qWarning("the editor did not start");
        return process;
    }
    static bool finish(QProcess &process)
    {
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }
    static void kill(QProcess &process)
    {
        process.kill(); // SIGKILL: nothing of the editor runs any more
        process.waitForFinished(10000);
    }
    bool waitForCopies(int count, const QStringList &gone = {})
    {
        for (int i = 0; i < 300; ++i) {
            const QStringList copies = CopiesIn(recoveryFolder());
            bool left = false;
            for (const QString &copy : gone)
                left |= copies.contains(copy);
            if (copies.size() == count && !left)
                return true;
            QTest::qWait(50);
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        IsolateSettings();
        QVERIFY(home.isValid());
    }
    void init() { QDir(home.path()).removeRecursively(), QDir().mkpath(home.path()); }

    // ---- The editor as a process.

    void aKilledEditorsFontIsRestoredByteForByte()
    {
        const QString font = home.filePath(QStringLiteral("a.aaf"));
        WriteFile(font, ExampleBytes());
        // A change (the glyph "A" flipped), then the kill once the copy is there.
        auto first = start(QStringLiteral("key=Ctrl+Shift+H"), {font});
        QVERIFY(waitForCopies(1));
        kill(*first);
        const QString copyPath = CopiesIn(recoveryFolder()).constFirst();
        TRecoveryCopy before;
        QVERIFY(TRecovery::ReadCopy(copyPath, before));
        QCOMPARE(before.FileName, font);
        QCOMPARE(before.Format, TFontFormat::Aaf);
        QVERIFY(before.Font != Bytes(ExampleBytes()));
        QCOMPARE(Bytes(ReadFile(font)), Bytes(ExampleBytes())); // nothing saved

        // Started again: asked, restored, saved (under the name the font had), closed.
        auto second = start(QStringLiteral("answer=yes;key=Ctrl+S;quit"));
        QVERIFY(finish(*second));
        const QString said = QString::fromUtf8(second->readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("question: Восстановить несохранённый шрифт?")),
                 qPrintable(said));
        QCOMPARE(Bytes(ReadFile(font)), before.Font);
        // Saved and ended normally: no copy is left, nor a lock.
        QCOMPARE(CopiesIn(recoveryFolder()), QStringList());
        QCOMPARE(QDir(recoveryFolder()).entryList(QDir::Files), QStringList());
    }

    // A font named on the command line whose current glyph (A) is 40 wide:
    // its message is told, and the font opens unmodified, so that leaving
    // asks nothing and no recovery copy is written.
    void aFontOver32OnTheCommandLineIsToldAndOpensUnmodified()
    {
        const QString font = home.filePath(QStringLiteral("wide.aaf"));
        std::vector<uint8_t> bytes = HeaderBytes(5, 1, 5, 2);
        SetDescriptor(bytes, 65, 40, 5);
        bytes.resize(bytes.size() + 40 * 5, 9);
        WriteFile(font, bytes);
        // Отмена at a question would keep the editor running: it is ended then.
        auto editor = start(QStringLiteral("answer=cancel;quit"), {font});
        const bool ended = finish(*editor);
        if (!ended)
            kill(*editor);
        const QString said = QString::fromUtf8(editor->readAllStandardError());
        QVERIFY2(ended, qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("message: Символ 65 шире или выше 32 точек: при "
                                              "сохранении его часть за пределами 32 × 32 будет "
                                              "потеряна.")),
                 qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("question:")), qPrintable(said));
        QCOMPARE(CopiesIn(recoveryFolder()), QStringList());
        QCOMPARE(ReadFile(font), bytes);
    }

    void aNormalExitLeavesNoCopy()
    {
        const QString font = home.filePath(QStringLiteral("a.aaf"));
        WriteFile(font, ExampleBytes());
        // The changes dropped at the question on exit.
        auto editor = start(QStringLiteral("answer=no;key=Ctrl+Shift+H;waitcopy;quit"), {font});
        QVERIFY(finish(*editor));
        QVERIFY(QString::fromUtf8(editor->readAllStandardError())
                    .contains(QStringLiteral("question: Сохранить изменения в шрифте?")));
        QCOMPARE(CopiesIn(recoveryFolder()), QStringList());
        QCOMPARE(Bytes(ReadFile(font)), Bytes(ExampleBytes()));

        // A save (once the copy was written) removes the copy while the editor runs on.
        editor = start(QStringLiteral("key=Ctrl+Shift+H;waitcopy;key=Ctrl+S"), {font});
        QTRY_VERIFY_WITH_TIMEOUT(Bytes(ReadFile(font)) != Bytes(ExampleBytes()), 15000);
        QVERIFY(waitForCopies(0));
        QCOMPARE(editor->state(), QProcess::Running);
        kill(*editor);
        QCOMPARE(CopiesIn(recoveryFolder()), QStringList());
    }

    void twoEditorsKeepTwoCopies()
    {
        const QString a = home.filePath(QStringLiteral("a.aaf"));
        const QString b = home.filePath(QStringLiteral("b.aaf"));
        WriteFile(a, ExampleBytes());
        WriteFile(b, ExampleBytes());
        auto first = start(QStringLiteral("key=Ctrl+Shift+H"), {a});
        auto second = start(QStringLiteral("key=Ctrl+Shift+J"), {b});
        QVERIFY(waitForCopies(2));
        kill(*first);
        kill(*second);
        QStringList names;
        for (const QString &path : CopiesIn(recoveryFolder())) {
            TRecoveryCopy copy;
            QVERIFY(TRecovery::ReadCopy(path, copy));
            names << copy.FileName;
        }
        names.sort();
        QCOMPARE(names, (QStringList{a, b}));
        // The next start offers both; Отмена keeps them for later.
        auto third = start(QStringLiteral("answer=cancel;quit"));
        QVERIFY(finish(*third));
        QCOMPARE(QString::fromUtf8(third->readAllStandardError())
                     .count(QStringLiteral("question: Восстановить несохранённый шрифт?")),
                 2);
        QCOMPARE(CopiesIn(recoveryFolder()).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestRecovery)
#include "test_recovery.moc"
