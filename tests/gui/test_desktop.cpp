// What every desktop editor does: the standard keys, recent files, fonts
// dropped on the windows, the format told by the content, a code field that
// shows its three digits.
#include "EditorFixture.h"
#include "views/GlyphOverview.h"
#include "../core/Fixtures.h"
#include "font/model/FonFile.h"
#include "document/RecentFiles.h"
#include "views/TextPreview.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QUndoStack>
#include <QUrl>

namespace {

// The bytes count as FON only if the whole font parses, not by a signature alone.
bool IsFon(const std::vector<uint8_t> &bytes)
{
    TFonFont fon;
    return ParseFon(bytes.data(), bytes.size(), fon) == TLoadResult::Loaded;
}

// Looks at the signature alone; the size test keeps the comparison within the bytes.
bool IsAaf(const std::vector<uint8_t> &bytes)
{
    return bytes.size() > 4 && std::memcmp(bytes.data(), "AAFF", 4) == 0;
}

// Drags the files over the widget and drops them there, as a file manager does.
bool Drop(QWidget *target, const QStringList &files)
{
    // The events are built by hand and sent straight to the widget, so no pointer has to move. The
    // result is false if the widget refuses either the enter or the drop.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // A drop follows only an accepted enter, as in a real drag.
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The open waits until the drop is over.
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

// The columns of a picture that hold ink (text darker than the field's base).
std::pair<int, int> InkSpan(const QImage &image)
{
    // A picture with no ink gives -1 for both ends.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 140) {
                if (first < 0)
                    first = x;
                // Columns are visited from left to right, so the latest one with ink is the last.
                // One dark pixel is enough, and the rest of the column is skipped.
                last = x;
                break;
            }
    return {first, last};
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT
    std::unique_ptr<TEditor> editor;
    // Goes through the current editor at each call, so it stays right after a test has replaced
    // the editor.
    TFakeDialogs &fake() { return editor->Fake; }
    QString path(const char *name) { return editor->Path(name); }

    void open(const QString &file)
    {
        fake().Answers = {file};
        Parts().Load1->trigger();
    }
    QStringList recentItems()
    {
        Form1->UpdateRecentFiles();
        QStringList items;
        for (QAction *a : Parts().RecentFiles1->actions())
            items << a->text();
        return items;
    }

private Q_SLOTS:
    void init()
    {
        editor = std::make_unique<TEditor>();
        // Removed after the editor is made: its constructor isolates the settings, so this clears
        // the test's list and not the user's.
        QSettings().remove(QStringLiteral("recentFiles"));
    }
    void cleanup() { editor.reset(); }

    void keysReachTheirItemsFromEveryControl()
    {
        const struct
        {
            QAction *action;
            QKeyCombination key;
        } items[] = {
            {Parts().New1, Qt::CTRL | Qt::Key_N},
            {Parts().Load1, Qt::CTRL | Qt::Key_O},
            {Parts().Save1, Qt::CTRL | Qt::Key_S},
            {Parts().SaveAs1, Qt::CTRL | Qt::SHIFT | Qt::Key_S},
            {Parts().Exit1, Qt::CTRL | Qt::Key_Q},
            {Parts().Copyglyph1, Qt::CTRL | Qt::Key_C},
            {Parts().Pasteglyph1, Qt::CTRL | Qt::Key_V},
        };
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QList<QWidget *> controls;
        for (QWidget *w : Form1->findChildren<QWidget *>())
            if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus &&
                !w->focusProxy() && w->window() == Form1)
                controls << w;
        // The four header fields, the button under them, the code, width and
        // height edits and "Выбор...".
        QVERIFY2(controls.size() >= 9, qPrintable(QString::number(controls.size())));
        Parts().Copyglyph1->trigger(); // paste enabled
        for (const auto &item : items) {
            // Shown in the menu: the item carries the key.
            QVERIFY2(item.action->shortcuts().contains(QKeySequence(item.key)),
                     qPrintable(item.action->text()));
            for (QWidget *control : controls) {
                // Every dialog cancelled; Exit meets a question answered Отмена.
                fake().Answers = {std::nullopt};
                FillGlyph(66, 1, 1, 9);
                Doc().MarkModified();
                fake().Replies = {TAnswer::Cancel};
                control->setFocus();
                QCOMPARE(QApplication::focusWidget(), control);
                QSignalSpy triggered(item.action, &QAction::triggered);
                QTest::keyClick(control, item.key.key(), item.key.keyboardModifiers());
                QVERIFY2(triggered.count() == 1,
                         qPrintable(item.action->text() + QStringLiteral(" from ") +
                                    QString::fromUtf8(control->metaObject()->className())));
                QVERIFY(Form1->isVisible());
            }
        }
    }

    void theCodeFieldShowsItsThreeDigitsWhole()
    {
        QLineEdit *field = Parts().NumEdit->findChild<QLineEdit *>();
        QVERIFY(field);
        const QRect geometry = Parts().NumEdit->geometry();
        for (int code : {0, 100, 188, 255}) {
            Parts().NumEdit->SetValue(code);
            const QString text = QString::number(code);
            QCOMPARE(field->text(), text);
            // The text as the field's font draws it with nothing to cut it.
            QImage whole(200, field->height(), QImage::Format_RGB32);
            whole.fill(Qt::white);
            QPainter painter(&whole);
            painter.setFont(field->font());
            painter.setPen(Qt::black);
            painter.drawText(QRect(10, 0, 180, whole.height()), Qt::AlignVCenter, text);
            painter.end();
            const auto [wholeFirst, wholeLast] = InkSpan(whole);
            const auto [first, last] = InkSpan(field->grab().toImage());
            QVERIFY2(first > 0 && last < field->width() - 1, qPrintable(text));
            QVERIFY2(std::abs((last - first) - (wholeLast - wholeFirst)) <= 1,
                     qPrintable(QStringLiteral("%1: %2 columns of ink shown, %3 in the text")
                                    .arg(text)
                                    .arg(last - first + 1)
                                    .arg(wholeLast - wholeFirst + 1)));
        }
        // Fitted without moving the control.
        QCOMPARE(Parts().NumEdit->geometry(), geometry);
        QCOMPARE(geometry, QRect(8, 40, 41, 22));
    }

    void theContentTellsTheFormatWhateverTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fon");
        QTest::newRow("AAF named .fon") << QStringLiteral("aaf.fon") << false;
        QTest::newRow("FON named .aaf") << QStringLiteral("fon.aaf") << true;
        QTest::newRow("FON named .AAF") << QStringLiteral("FON.AAF") << true;
        QTest::newRow("FON with no extension") << QStringLiteral("fon") << true;
        QTest::newRow("AAF named .bin") << QStringLiteral("aaf.bin") << false;
    }

    void theContentTellsTheFormatWhateverTheName()
    {
        QFETCH(QString, name);
        QFETCH(bool, fon);
        const QString file = editor->Dir.filePath(name);
        WriteFile(file, fon ? FonExampleBytes() : ExampleBytes());
        open(file);
        QCOMPARE(fake().Messages, QStringList());
        QCOMPARE(DocFileName(), file);
        QCOMPARE(Doc().FileFormat(), fon ? TFontFormat::Fon : TFontFormat::Aaf);
        QCOMPARE(int(FontData().Widths[65]), fon ? 3 : 2);
        // Save writes the format the content had.
        Parts().NumEdit->SetValue(65);
        Parts().FlipHorizontal1->trigger();
        Parts().Save1->trigger();
        QCOMPARE(fake().Messages, QStringList());
        QVERIFY(!Doc().IsModified());
        const std::vector<uint8_t> bytes = ReadFile(file);
        QCOMPARE(IsAaf(bytes), !fon);
        QCOMPARE(IsFon(bytes), fon);
        if (!fon) {
            auto back = std::make_unique<TAafFont>();
            QCOMPARE(LoadFont(file, *back), TLoadResult::Loaded);
            QCOMPARE(int(back->Pixels[65][0][0]), int(ExampleFont()->Pixels[65][1][0]));
        }
    }

    void aFileThatIsNeitherGetsTheMessagesOfItsName()
    {
        const QString bad = QStringLiteral("Неверный формат файла.");
        const QByteArray text("plain text, no font here\n");
        for (const char *name : {"x.fon", "x.aaf"}) {
            // Cleared for each name, as the recorded messages would otherwise add up.
            fake().Messages.clear();
            WriteFile(path(name), std::vector<uint8_t>(text.begin(), text.end()));
            open(path(name));
            // With unknown content the name decides: .fon gives the general message alone, .aaf
            // first gives one that names the file.
            const QStringList expected =
                QString::fromUtf8(name).endsWith(QStringLiteral("fon"))
                    ? QStringList{bad}
                    : QStringList{path(name) + QStringLiteral(" не является файлом шрифтов!"), bad};
            QCOMPARE(fake().Messages, expected);
            // A failed open leaves the document without a file name.
            QVERIFY(DocFileName().isEmpty());
        }
    }

    void recentFilesAreKeptCappedAndPruned()
    {
        // The fonts outlive the editors of this test.
        QTemporaryDir dir;
        const auto path = [&](const char *name) { return dir.filePath(QString::fromUtf8(name)); };
        QVERIFY(recentItems().isEmpty());
        QVERIFY(!Parts().RecentFiles1->isEnabled());
        // Opened and saved fonts, newest first, each once.
        WriteFile(path("a.aaf"), ExampleBytes());
        WriteFile(path("b.fon"), FonExampleBytes());
        open(path("a.aaf"));
        open(path("b.fon"));
        fake().Answers = {path("c.aaf")};
        Parts().SaveAs1->trigger();
        open(path("a.aaf"));
        QCOMPARE(TRecentFiles::Files(), (QStringList{path("a.aaf"), path("c.aaf"), path("b.fon")}));
        QCOMPARE(recentItems().size(), 3);
        QVERIFY(recentItems()[1].endsWith(QDir::toNativeSeparators(path("c.aaf"))));

        // Kept across runs: a new editor lists them.
        editor.reset();
        editor = std::make_unique<TEditor>();
        QCOMPARE(TRecentFiles::Files().size(), 3);
        QCOMPARE(Parts().RecentFiles1->title(), QStringLiteral("Последние файлы"));
        QCOMPARE(recentItems().size(), 3);
        // Chosen, an item opens its font as Open does.
        Parts().RecentFiles1->actions()[2]->trigger();
        QCOMPARE(DocFileName(), path("b.fon"));
        QCOMPARE(Doc().FileFormat(), TFontFormat::Fon);

        // A file that is gone is removed with a message; the font stays.
        QVERIFY(QFile::remove(path("c.aaf")));
        fake().Messages.clear();
        Form1->UpdateRecentFiles();
        const int gone = int(TRecentFiles::Files().indexOf(path("c.aaf")));
        QVERIFY(gone >= 0);
        Parts().RecentFiles1->actions()[gone]->trigger();
        QCOMPARE(fake().Messages.size(), 1);
        QVERIFY(fake().Messages[0].contains(path("c.aaf")));
        QVERIFY(!TRecentFiles::Files().contains(path("c.aaf")));
        QCOMPARE(DocFileName(), path("b.fon"));

        // Capped at eight.
        for (int i = 0; i < 10; ++i) {
            const QString file = dir.filePath(QStringLiteral("f%1.aaf").arg(i));
            WriteFile(file, ExampleBytes());
            open(file);
        }
        const QStringList files = TRecentFiles::Files();
        QCOMPARE(files.size(), TRecentFiles::Limit);
        QCOMPARE(files.first(), dir.filePath(QStringLiteral("f9.aaf")));
        QCOMPARE(files.last(), dir.filePath(QStringLiteral("f2.aaf")));
        QCOMPARE(recentItems().size(), 8);
    }

    void saveAsStartsInTheFolderOfTheOpenFont()
    {
        QVERIFY(QDir(editor->Dir.path()).mkpath(QStringLiteral("sub")));
        WriteFile(path("sub/a.aaf"), ExampleBytes());
        open(path("sub/a.aaf"));
        fake().Answers = {std::nullopt};
        Parts().SaveAs1->trigger();
        QCOMPARE(fake().Shown.last().FileName, path("sub/flip.aaf"));
        // Open starts there too, on the font itself.
        fake().Answers = {std::nullopt};
        Parts().Load1->trigger();
        QCOMPARE(fake().Shown.last().FileName, path("sub/a.aaf"));
    }

    void aDroppedFontOpensAfterTheQuestion()
    {
        WriteFile(path("a.aaf"), ExampleBytes());
        WriteFile(path("b.fon"), FonExampleBytes());
        QVERIFY(Drop(Form1, {path("a.aaf")}));
        QCOMPARE(DocFileName(), path("a.aaf"));
        QVERIFY(fake().Questions.isEmpty());

        // Unsaved changes: the question first; Отмена keeps the font.
        Parts().NumEdit->SetValue(65);
        Parts().FlipHorizontal1->trigger();
        fake().Replies = {TAnswer::Cancel};
        QVERIFY(Drop(Form1, {path("b.fon")}));
        QCOMPARE(fake().Questions, QStringList{QStringLiteral("Сохранить изменения в шрифте?")});
        QCOMPARE(DocFileName(), path("a.aaf"));
        QVERIFY(Doc().IsModified());
        fake().Replies = {TAnswer::No};
        QVERIFY(Drop(Form1, {path("b.fon")}));
        QCOMPARE(DocFileName(), path("b.fon"));
        QCOMPARE(Doc().FileFormat(), TFontFormat::Fon);

        // Several files: the first, and a message that only one opens.
        fake().Messages.clear();
        QVERIFY(Drop(Form1, {path("a.aaf"), path("b.fon")}));
        QCOMPARE(DocFileName(), path("a.aaf"));
        QCOMPARE(fake().Messages.size(), 1);
        QVERIFY(fake().Messages[0].startsWith(QStringLiteral("Открывается только один файл")));

        // Something that is no local file is not taken.
        QMimeData text;
        text.setText(QStringLiteral("hello"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form1, &enter);
        QVERIFY(!enter.isAccepted());
    }

    void aFontDroppedOnThePreviewsTextOpens()
    {
        WriteFile(path("b.fon"), FonExampleBytes());
        Parts().TextPreview1->trigger();
        QPlainTextEdit *field = Parts().Preview->TextEdit;
        const QString before = field->toPlainText();
        QVERIFY(Drop(field->viewport(), {path("b.fon")}));
        QCOMPARE(DocFileName(), path("b.fon"));
        QCOMPARE(field->toPlainText(), before);
    }

    void aFontDroppedOnTheOverviewOpens()
    {
        WriteFile(path("b.fon"), FonExampleBytes());
        Parts().Overview1->trigger();
        QVERIFY(Drop(Parts().Overview, {path("b.fon")}));
        QCOMPARE(DocFileName(), path("b.fon"));
    }
};

QTEST_MAIN(TestDesktop)
#include "test_desktop.moc"
