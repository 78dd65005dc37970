// Recovery copies: in the document's own process, and with the editor run as
// a process that is killed and started again. The processes are driven by
// the test hook AAFEDIT_TEST_SCRIPT of the editor's test twin (see TestScript.h).
#include "../core/Fixtures.h"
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

TGlyph InkGlyph(int width, int height, uint8_t value)
{
    TGlyph glyph{};
    glyph.Width = uint8_t(width);
    glyph.Height = uint8_t(height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            glyph.Pixels[x][y] = value;
    return glyph;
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
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(home.isValid());
    }
    void init() { QDir(home.path()).removeRecursively(), QDir().mkpath(home.path()); }

    // ---- In this process, with the document alone.

    void theCopyFollowsTheDocument()
    {
        QTemporaryDir dir;
        TEditorDocument doc;
        TRecovery recovery(doc, dir.filePath(QStringLiteral("rec")));
        const QString font = dir.filePath(QStringLiteral("a.fon"));
        doc.SetFileName(font, TFontFormat::Fon);
        QVERIFY(doc.ReplaceGlyph(65, InkGlyph(2, 3, 7), QStringLiteral("x")));
        // Not at once: a few seconds after the last change.
        QVERIFY(!QFile::exists(recovery.CopyPath()));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(recovery.CopyPath()), 3 * TRecovery::DelayMs);
        TRecoveryCopy copy;
        QVERIFY(TRecovery::ReadCopy(recovery.CopyPath(), copy));
        QCOMPARE(copy.FileName, font);
        QCOMPARE(copy.Format, TFontFormat::Fon);
        QCOMPARE(copy.Font, Bytes(doc.AafBytes()));
        // A save removes it; the next change brings it back; Discard removes it.
        QVERIFY(doc.SaveTo(font, TFontFormat::Fon));
        QVERIFY(!QFile::exists(recovery.CopyPath()));
        QVERIFY(doc.ReplaceGlyph(66, InkGlyph(1, 1, 7), QStringLiteral("x")));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(recovery.CopyPath()), 3 * TRecovery::DelayMs);
        recovery.Discard();
        QVERIFY(!QFile::exists(recovery.CopyPath()));
        // Undoing back to the saved font leaves nothing to recover.
        QVERIFY(recovery.WriteCopy());
        doc.Undo();
        QVERIFY(!doc.IsModified());
        QVERIFY(!QFile::exists(recovery.CopyPath()));
    }

    void aCopyLeftByAnEndedRunIsRestoredAndAReadOneIsNot()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("rec"));
        TEditorDocument crashed;
        auto lost = std::make_unique<TRecovery>(crashed, folder);
        crashed.SetFileName(QStringLiteral("/fonts/a.aaf"));
        QVERIFY(crashed.ReplaceGlyph(65, InkGlyph(3, 4, 5), QStringLiteral("x")));
        QVERIFY(lost->WriteCopy());
        const QString copy = lost->CopyPath();
        lost.reset(); // the run is gone; its copy stays

        TEditorDocument running;
        TRecovery alive(running, folder);
        QVERIFY(running.ReplaceGlyph(70, InkGlyph(1, 1, 9), QStringLiteral("x")));
        QVERIFY(alive.WriteCopy()); // a copy of an editor that runs: no orphan

        TEditorDocument doc;
        TRecovery recovery(doc, folder);
        QCOMPARE(recovery.OrphanCopies(), QStringList{copy});
        QVERIFY(recovery.Restore(copy));
        QCOMPARE(Bytes(doc.AafBytes()), Bytes(crashed.AafBytes()));
        QCOMPARE(doc.FileName(), QStringLiteral("/fonts/a.aaf"));
        QCOMPARE(doc.FileFormat(), TFontFormat::Aaf);
        QVERIFY(doc.IsModified());
        // Adopted: the old copy went, this run's holds the font.
        QVERIFY(!QFile::exists(copy));
        QVERIFY(QFile::exists(recovery.CopyPath()));
        QVERIFY(recovery.OrphanCopies().isEmpty());

        // A damaged copy is refused and leaves the document as it was.
        const QString damaged = QDir(folder).filePath(QStringLiteral("1-1.aafrecovery"));
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("AAFEDIT RECOVERY 1\nnot a stream");
        file.close();
        QCOMPARE(recovery.OrphanCopies(), QStringList{damaged});
        QVERIFY(!recovery.Restore(damaged));
        QCOMPARE(doc.FileName(), QStringLiteral("/fonts/a.aaf"));
        recovery.RemoveOrphan(damaged);
        QVERIFY(!QFile::exists(damaged));
    }

    // A copy holds a file name that Save will write: a name with a NUL or a
    // control character is none the editor keeps, and such a copy is refused.
    void aCopyNamingAFileWithControlCharactersIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a plain path") << QStringLiteral("/fonts/a b/шрифт ü.aaf") << true;
        QTest::newRow("never saved") << QString() << true;
        QTest::newRow("NUL") << QStringLiteral("/fonts/a.aaf") + QChar(0) + QStringLiteral(".x")
                             << false;
        QTest::newRow("line feed") << QStringLiteral("/fonts/a.aaf\n/etc/passwd") << false;
        QTest::newRow("carriage return") << QStringLiteral("/home/u/.bashrc\r/fonts/a.aaf")
                                         << false;
        QTest::newRow("terminal escape") << QStringLiteral("/x\x1b[2K/fonts/a.aaf") << false;
        QTest::newRow("DEL") << QStringLiteral("/fonts/a\x7f.aaf") << false;
        QTest::newRow("C1 control") << QStringLiteral("/fonts/a") + QChar(0x85) + QStringLiteral(".aaf")
                                    << false;
        QTest::newRow("right-to-left override")
            << QStringLiteral("/fonts/") + QChar(0x202E) + QStringLiteral("faa.exe") << false;
    }

    void aCopyNamingAFileWithControlCharactersIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        // A copy as the editor writes one: the signature, then a QDataStream
        // (Qt 6.0) of the name, the format and the AAF bytes.
        TEditorDocument source;
        QVERIFY(source.ReplaceGlyph(65, InkGlyph(2, 2, 9), QStringLiteral("x")));
        QByteArray bytes = QByteArrayLiteral("AAFEDIT RECOVERY 1\n");
        {
            QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
            out.setVersion(QDataStream::Qt_6_0);
            out << name << quint8(0) << Bytes(source.AafBytes());
        }
        const QString path = dir.filePath(QStringLiteral("1-1.aafrecovery"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        TRecoveryCopy copy;
        QCOMPARE(TRecovery::ReadCopy(path, copy), taken);
        TEditorDocument doc;
        TRecovery recovery(doc, dir.path());
        QCOMPARE(recovery.Restore(path), taken);
        QCOMPARE(doc.FileName(), taken ? name : QString());
    }

#ifdef Q_OS_UNIX
    // The copies and their folder are the user's alone, whatever the umask.
    void copiesAreTheUsersAlone()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data/recovery"));
        const mode_t old = umask(022);
        TEditorDocument doc;
        TRecovery recovery(doc, folder);
        QVERIFY(doc.ReplaceGlyph(65, InkGlyph(2, 2, 9), QStringLiteral("x")));
        QVERIFY(recovery.WriteCopy());
        // Written again over the first copy: still the user's alone.
        QVERIFY(doc.ReplaceGlyph(66, InkGlyph(2, 2, 9), QStringLiteral("x")));
        QVERIFY(recovery.WriteCopy());
        umask(old);
        const auto mode = [](const QString &path) {
            struct stat st{};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777)
                                                                          : -1;
        };
        QCOMPARE(mode(recovery.CopyPath()), 0600);
        QCOMPARE(mode(folder), 0700);
        // A folder made by an older run with wider modes is narrowed.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
        TEditorDocument other;
        TRecovery again(other, folder);
        QCOMPARE(mode(folder), 0700);
    }
#endif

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
