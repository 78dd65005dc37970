// Recovery copies with the document alone, no window and no editor process:
// written after a change, removed by a save, adopted from an ended run,
// refused when damaged or naming no file the editor keeps, the user's alone.
#include "../IsolatedSettings.h"
#include "document/EditorDocument.h"
#include "document/Recovery.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <memory>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray Bytes(const std::vector<uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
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

class TestRecoveryDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { IsolateSettings(); }

    // Documents opened in one process within the same millisecond (a test
    // making several, the editor opening fonts at once) each get a copy of
    // their own, and each finds the others' copies once their editors end.
    void documentsOpenedAtOnceNameCopiesApart()
    {
        // In memory where the system has such a folder: there a copy is named
        // well within a millisecond of the one before it.
        const QString memory = QStringLiteral("/dev/shm");
        QTemporaryDir dir(QFileInfo(memory).isDir() && QFileInfo(memory).isWritable()
                              ? memory + QStringLiteral("/aaf-recovery-XXXXXX")
                              : QDir::tempPath() + QStringLiteral("/aaf-recovery-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("rec"));
        constexpr int Count = 200;
        std::vector<std::unique_ptr<TEditorDocument>> docs;
        std::vector<std::unique_ptr<TRecovery>> recoveries;
        QStringList paths;
        for (int i = 0; i < Count; ++i) {
            docs.push_back(std::make_unique<TEditorDocument>());
            recoveries.push_back(std::make_unique<TRecovery>(*docs.back(), folder));
            paths << recoveries.back()->CopyPath();
        }
        paths.removeDuplicates();
        QCOMPARE(paths.size(), Count);
        for (int i = 0; i < Count; ++i) {
            QVERIFY(docs[std::size_t(i)]->ReplaceGlyph(65, InkGlyph(1, 1, 3), QStringLiteral("x")));
            QVERIFY(recoveries[std::size_t(i)]->WriteCopy());
        }
        recoveries.erase(recoveries.begin() + 1, recoveries.end()); // their editors end
        QCOMPARE(recoveries.front()->OrphanCopies().size(), Count - 1);
    }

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
        QTest::newRow("carriage return")
            << QStringLiteral("/home/u/.bashrc\r/fonts/a.aaf") << false;
        QTest::newRow("terminal escape") << QStringLiteral("/x\x1b[2K/fonts/a.aaf") << false;
        QTest::newRow("DEL") << QStringLiteral("/fonts/a\x7f.aaf") << false;
        QTest::newRow("C1 control")
            << QStringLiteral("/fonts/a") + QChar(0x85) + QStringLiteral(".aaf") << false;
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
            struct stat st
            {
            };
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
};

QTEST_GUILESS_MAIN(TestRecoveryDocument)
#include "test_recovery_document.moc"
