#include "EditorFixture.h"
#include "../core/Fixtures.h"
#include "font/model/FonFile.h"
#include "font/glyphs/GlyphTools.h"
#include "../core/ArchiveFixtures.h"
#include "../core/GlyphFixtures.h"
#include "views/GameFontDialog.h"
#include "../tool/ProgramRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>

#include <QDir>
#include <QFile>
#include <QUndoStack>

#include <sys/stat.h>

class TestFileCommands : public QObject
{
    Q_OBJECT
    std::unique_ptr<TEditor> editor;
    // Shown, Messages and Questions keep growing during a test, so a size checked later counts
    // everything since the start or the last clear.
    TFakeDialogs &fake() { return editor->Fake; }
    QString path(const char *name) { return editor->Path(name); }
    // The general message for a font that could not be loaded. It comes last, after a more
    // specific one if there is such a reason.
    QString bad() { return QStringLiteral("Неверный формат файла."); }

    // A game folder whose master.dat holds font3.aaf, its A drawn as `rows`;
    // returns the font's bytes.
    std::vector<uint8_t> putFont3InMasterDat(const QString &game,
                                             std::initializer_list<const char *> rows)
    {
        auto font = NewFont();
        Draw(*font, 65, rows);
        RecomputeOffsets(*font);
        const std::vector<uint8_t> bytes = SerializeFont(*font);
        PutFile(QDir(game).filePath(QStringLiteral("master.dat")),
                Dat2Bytes({{"font3.aaf", TBytes(bytes.begin(), bytes.end())}}));
        return bytes;
    }

    // The next "Открыть из игры..." is answered with `game` read and its
    // font3.aaf chosen (only when its copy is `from`, when given); the
    // dialog's information line goes to `info`.
    void chooseFont3From(const QString &game, QString *info = nullptr, const QString &from = {})
    {
        fake().DialogAnswers.push_back([game, info, from](QDialog &dialog) {
            auto &fonts = dynamic_cast<TGameFontDialog &>(dialog);
            fonts.FolderEdit->setText(game);
            const bool read = fonts.ReadInstall();
            if (info)
                *info = fonts.InfoLabel->text();
            if (!read)
                return false;
            const auto found =
                fonts.FontList->findItems(QStringLiteral("font3.aaf"), Qt::MatchExactly);
            if (found.size() != 1 || (!from.isEmpty() && found[0]->text(1) != from))
                return false;
            found[0]->setSelected(true);
            fonts.accept();
            return fonts.result() == QDialog::Accepted;
        });
    }

    // What an open leaves behind and shows on the way, for comparing two ways of opening.
    struct TOpenOutcome
    {
        // Everything is held by value, because the first editor is destroyed before its outcome is
        // compared with the second's.
        QStringList Messages;
        QStringList FieldsDuringMessages; // the header fields while each message is up
        QString FileName;
        // The raw bytes of the whole font, so cells outside the glyph rectangles are compared too.
        QByteArray Font;
        QStringList Fields;
        QImage Grid;
        bool Modified;
        // Number of undo steps, to catch an open that leaves a step behind on one route only.
        int Steps;
    };

    TOpenOutcome openOnce(const QString &name, bool throughMenu)
    {
        // Something on screen that a failed open must clear.
        FillGlyph(65, 4, 4, 9);
        FontData().HGap = 7;
        Form1->Repaint();
        TOpenOutcome outcome;
        fake().OnMessage = [&] {
            outcome.FieldsDuringMessages << Parts().MaxHeightEdit->text()
                                         << Parts().HGapEdit->text();
        };
        if (throughMenu) {
            fake().Answers = {name};
            Parts().Load1->trigger();
        } else {
            Form1->OpenFile(name);
        }
        fake().OnMessage = nullptr;
        outcome.Messages = fake().Messages;
        outcome.FileName = DocFileName();
        outcome.Font = QByteArray(reinterpret_cast<const char *>(&FontData()), sizeof(TAafFont));
        outcome.Fields = {Parts().MaxHeightEdit->text(),  Parts().HGapEdit->text(),
                          Parts().SpaceWidthEdit->text(), Parts().VGapEdit->text(),
                          Parts().WidthEdit->text(),      Parts().HeightEdit->text()};
        outcome.Grid = Parts().Image1->Picture();
        outcome.Modified = Form1->isWindowModified();
        outcome.Steps = Doc().UndoStack().count();
        return outcome;
    }

private Q_SLOTS:
    void init() { editor = std::make_unique<TEditor>(); }
    // Lets the old editor go before init makes the next, as assigning over it would keep both
    // alive for a moment.
    void cleanup() { editor.reset(); }

    void dialogsAreSetUp()
    {
        QCOMPARE(Parts().OpenDialog1.Filter,
                 QStringLiteral("Fallout font file (*.aaf)|*.aaf|Fallout FON font (*.fon)|*.fon|"
                                "All files (*.*)|*.*"));
        QCOMPARE(Parts().OpenDialog1.DefaultExt, QStringLiteral("aaf"));
        QCOMPARE(Parts().SaveDialog1.Filter,
                 QStringLiteral("Fallout font file (*.aaf)|*.aaf|Fallout FON font (*.fon)|*.fon"));
        QCOMPARE(Parts().SaveDialog1.FileName, QDir::home().filePath(QStringLiteral("flip.aaf")));
        QCOMPARE(QtFilter(Parts().OpenDialog1.Filter),
                 QStringLiteral("Fallout font file (*.aaf);;Fallout FON font (*.fon);;All files "
                                "(*.*)"));
        QCOMPARE(QtFilter(QStringLiteral("Bitmaps|*.bmp;*.dib")),
                 QStringLiteral("Bitmaps (*.bmp *.dib)"));
    }

    void openShowsTheFontAndSaveWritesItBack()
    {
        auto bytes = ExampleBytes();
        bytes[5] = 30; // stored MaxHeight 30, largest height 3
        WriteFile(path("a.aaf"), bytes);
        QStringList fieldsDuringMessage;
        fake().Answers = {path("a.aaf")};
        Parts().Load1->trigger();
        QVERIFY(fake().Messages.isEmpty());
        QCOMPARE(DocFileName(), path("a.aaf"));
        QCOMPARE(Parts().MaxHeightEdit->text(), QStringLiteral("3"));
        QCOMPARE(Parts().HGapEdit->text(), QStringLiteral("1"));
        QCOMPARE(Parts().SpaceWidthEdit->text(), QStringLiteral("5"));
        QCOMPARE(Parts().VGapEdit->text(), QStringLiteral("2"));
        QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("2"));
        QCOMPARE(Parts().HeightEdit->text(), QStringLiteral("3"));
        QCOMPARE(GridCell(0, 0), IntensityColor(9));
        QCOMPARE(GridCell(1, 1), IntensityColor(5));

        // Save: no dialog, the opened file rewritten with the largest height.
        Parts().Save1->trigger();
        QCOMPARE(fake().Shown.size(), 1);
        QCOMPARE(ReadFile(path("a.aaf")), ExampleBytes());
    }

    // A named pipe would freeze the window until someone writes into it: it
    // is refused with the reason, and the open font stays as it was.
    void pipesAndDevicesAreNotOpened()
    {
        WriteFile(path("a.aaf"), ExampleBytes());
        fake().Answers = {path("a.aaf")};
        Parts().Load1->trigger();
        const QString fifo = path("pipe.fon");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        for (const QString &name : {fifo, QStringLiteral("/dev/zero")}) {
            fake().Messages.clear();
            fake().Answers = {name};
            Parts().Load1->trigger();
            QCOMPARE(fake().Messages.size(), 1);
            QVERIFY2(
                fake().Messages.first().startsWith(name + QStringLiteral(" — не обычный файл")),
                qPrintable(fake().Messages.first()));
            QCOMPARE(DocFileName(), path("a.aaf"));
            QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("2"));
        }
    }

    void failedOpensShowTheirMessagesAndEmptyTheFont_data()
    {
        QTest::addColumn<QByteArray>("content"); // "missing" for no file
        QTest::addColumn<int>("expectedMessages");
        QTest::addColumn<QString>("first");
        auto example = ExampleBytes();
        QByteArray good(reinterpret_cast<const char *>(example.data()), qsizetype(example.size()));
        QByteArray lower = good;
        // Only the signature's case changes and the rest is a valid font, so this row shows that
        // the signature is compared exactly.
        lower.replace(0, 4, "aaff");
        // Two messages are expected where a specific reason comes before the general one, and one
        // where only the general one is shown.
        QTest::newRow("missing") << QByteArray("missing") << 2
                                 << QStringLiteral("Ошибка чтения файла.");
        QTest::newRow("small letters")
            << lower << 2 << QStringLiteral("NAME не является файлом шрифтов!");
        QTest::newRow("empty") << QByteArray() << 1 << QStringLiteral("Неверный формат файла.");
        QTest::newRow("3 bytes") << QByteArray("AAF") << 1
                                 << QStringLiteral("Неверный формат файла.");
        // The header takes 12 bytes and the 256 descriptors 8 each, so pixels start at 2060.
        // Lengths of 9, 600 and 2063 therefore end in the header, the descriptors and the pixels.
        QTest::newRow("cut in header")
            << good.left(9) << 1 << QStringLiteral("Неверный формат файла.");
        QTest::newRow("cut in descriptors")
            << good.left(600) << 1 << QStringLiteral("Неверный формат файла.");
        QTest::newRow("cut in pixels")
            << good.left(2063) << 1 << QStringLiteral("Неверный формат файла.");
    }

    void failedOpensShowTheirMessagesAndEmptyTheFont()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, expectedMessages);
        QFETCH(QString, first);
        const QString name = path("f.aaf");
        if (content != "missing") {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        FillGlyph(65, 4, 4, 9);
        FontData().HGap = 7;
        Form1->Repaint();
        fake().Answers = {name};
        Parts().Load1->trigger();
        QCOMPARE(fake().Messages.size(), expectedMessages);
        QCOMPARE(fake().Messages.first(), QString(first).replace(QStringLiteral("NAME"), name));
        QCOMPARE(fake().Messages.last(), bad());
        QCOMPARE(FontData().Widths[65], uint8_t(0));
        QCOMPARE(FontData().Pixels[65][0][0], uint8_t(0));
        QCOMPARE(FontData().HGap, 0);
        QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("0"));
        QCOMPARE(Parts().HGapEdit->text(), QStringLiteral("0"));
        QCOMPARE(GridCell(0, 0), Form1->clBtnFace());
        QVERIFY(DocFileName().isEmpty());
        // The next Save asks for a name.
        fake().Answers = {std::nullopt};
        Parts().Save1->trigger();
        QCOMPARE(fake().Shown.size(), 2);
        QVERIFY(fake().Shown.last().Save);
    }

    // The file named on the command line opens through OpenFile, as the
    // menu's Open does once its dialog is confirmed.
    void openAtStartMatchesOpenFromTheMenu_data()
    {
        QTest::addColumn<QByteArray>("content"); // "missing" for no file
        QTest::addColumn<int>("messages");
        auto example = ExampleBytes();
        QByteArray good(reinterpret_cast<const char *>(example.data()), qsizetype(example.size()));
        QTest::newRow("good font") << good << 0;
        QTest::newRow("missing file") << QByteArray("missing") << 2;
        QTest::newRow("not a font") << QByteArray("plain text, no font here\n") << 2;
        QTest::newRow("cut font") << good.left(600) << 1;
    }

    void openAtStartMatchesOpenFromTheMenu()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, messages);
        // Outside the editor's folder, which goes with it.
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("start.aaf"));
        if (content != "missing") {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const TOpenOutcome fromMenu = openOnce(name, true);
        QCOMPARE(fake().Shown.size(), 1);
        // Dropped before the new one is made, so the second open starts without the first editor
        // still alive.
        editor.reset();
        editor = std::make_unique<TEditor>();
        const TOpenOutcome atStart = openOnce(name, false);
        QVERIFY(fake().Shown.isEmpty()); // no dialog at start
        QVERIFY(fake().Questions.isEmpty());

        QCOMPARE(atStart.Messages.size(), messages);
        QCOMPARE(atStart.Messages, fromMenu.Messages);
        QCOMPARE(atStart.FieldsDuringMessages, fromMenu.FieldsDuringMessages);
        QCOMPARE(atStart.FileName, fromMenu.FileName);
        // The name is kept only if the open succeeded; after any message the document has none.
        QCOMPARE(atStart.FileName, messages == 0 ? name : QString());
        QVERIFY(atStart.Font == fromMenu.Font);
        QCOMPARE(atStart.Fields, fromMenu.Fields);
        QCOMPARE(atStart.Grid, fromMenu.Grid);
        QCOMPARE(atStart.Modified, fromMenu.Modified);
        // Even a failed open that emptied the font counts as unmodified, so there is nothing to be
        // asked about later.
        QCOMPARE(atStart.Modified, false);
        QCOMPARE(atStart.Steps, fromMenu.Steps);
        if (messages > 0)
            QCOMPARE(atStart.Messages.last(), bad());
        if (content == "missing")
            QCOMPARE(atStart.Messages.first(), QStringLiteral("Ошибка чтения файла."));
    }

    void headerValuesShowWhileTheMessageIsUp()
    {
        auto bytes = HeaderBytes(4, 17, 23, 5);
        bytes.resize(1000); // cut among the descriptors
        WriteFile(path("cut.aaf"), bytes);
        QStringList seen;
        fake().OnMessage = [&] {
            seen << Parts().HGapEdit->text() << Parts().SpaceWidthEdit->text();
        };
        fake().Answers = {path("cut.aaf")};
        Parts().Load1->trigger();
        QCOMPARE(seen, (QStringList{QStringLiteral("17"), QStringLiteral("23")}));
        QCOMPARE(Parts().HGapEdit->text(), QStringLiteral("0"));
    }

    void cancelledDialogsChangeNothing()
    {
        FillGlyph(65, 2, 2, 4);
        Form1->Repaint();
        DocFileName() = path("kept.aaf");
        fake().Answers = {std::nullopt, std::nullopt};
        Parts().Load1->trigger();
        QCOMPARE(FontData().Widths[65], uint8_t(2));
        QCOMPARE(DocFileName(), path("kept.aaf"));
        QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("2"));
        Parts().SaveAs1->trigger();
        QCOMPARE(DocFileName(), path("kept.aaf"));
        QVERIFY(QDir(editor->Dir.path()).entryList(QDir::Files).isEmpty());
        QVERIFY(fake().Messages.isEmpty());
    }

    void saveAsForgetsTheNameAndOffersItAgain()
    {
        FillGlyph(65, 2, 3, 0);
        Form1->Repaint();
        fake().Answers = {path("one.aaf"), path("two.aaf")};
        Parts().SaveAs1->trigger();
        QVERIFY(QFile::exists(path("one.aaf")));
        QVERIFY(DocFileName().isEmpty());
        Parts().Save1->trigger();
        QCOMPARE(fake().Shown.size(), 2);
        QCOMPARE(fake().Shown[1].FileName, path("one.aaf"));
        QVERIFY(QFile::exists(path("two.aaf")));
        QCOMPARE(ReadFile(path("two.aaf")).size(), 2066u);
    }

    void writeProtectedFileIsNotChanged()
    {
        WriteFile(path("ro.aaf"), ExampleBytes());
        fake().Answers = {path("ro.aaf")};
        Parts().Load1->trigger();
        QVERIFY(QFile::setPermissions(path("ro.aaf"), QFileDevice::ReadOwner));
        FontData().Pixels[65][0][0] = 1;
        Parts().Save1->trigger();
        QCOMPARE(fake().Messages, QStringList{QStringLiteral("Ошибка записи файла.")});
        QCOMPARE(ReadFile(path("ro.aaf")), ExampleBytes());
        QCOMPARE(DocFileName(), path("ro.aaf"));
        // Save As elsewhere works.
        fake().Answers = {path("copy.aaf")};
        Parts().SaveAs1->trigger();
        QCOMPARE(fake().Messages.size(), 1);
        QCOMPARE(ReadFile(path("copy.aaf"))[2060], uint8_t(1));
        // A save that cannot create its file reports it too.
        fake().Answers = {path("missing/folder/x.aaf")};
        Parts().SaveAs1->trigger();
        QCOMPARE(fake().Messages.size(), 2);
    }

    void openKeepsPixelsOutsideTheNewRectangle()
    {
        FillGlyph(65, 10, 10, 0);
        FontData().Pixels[65][9][9] = 8;
        Form1->Repaint();
        auto bytes = HeaderBytes(5, 0, 0, 0);
        SetDescriptor(bytes, 65, 5, 5);
        bytes.resize(bytes.size() + 25, 2);
        WriteFile(path("five.aaf"), bytes);
        fake().Answers = {path("five.aaf")};
        Parts().Load1->trigger();
        QCOMPARE(Parts().WidthEdit->text(), QStringLiteral("5"));
        Parts().WidthEdit->SetValue(10);
        Parts().HeightEdit->SetValue(10);
        QCOMPARE(GridCell(9, 9), IntensityColor(8));
        QCOMPARE(GridCell(4, 4), IntensityColor(2));
    }

    // Parses the bytes and also fills fon for the caller's further checks. It sits among the slots
    // but is not run as a test, as QtTest takes only slots without parameters that return nothing.
    static bool isFon(const std::vector<uint8_t> &bytes, TFonFont &fon)
    {
        return ParseFon(bytes.data(), bytes.size(), fon) == TLoadResult::Loaded;
    }

    void fonOpensEditsAndSavesAsFon_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("fon") << QStringLiteral("a.fon");
        // The extension alone decides that a file is saved as FON, and its case must not matter.
        QTest::newRow("capital FON") << QStringLiteral("A.FON");
    }

    void fonOpensEditsAndSavesAsFon()
    {
        QFETCH(QString, name);
        const QString file = editor->Dir.filePath(name);
        WriteFile(file, FonExampleBytes());
        fake().Answers = {file};
        Parts().Load1->trigger();
        QVERIFY(fake().Messages.isEmpty());
        QCOMPARE(Doc().FileFormat(), TFontFormat::Fon);
        QCOMPARE(int(FontData().Widths[65]), 3);
        QCOMPARE(int(FontData().Pixels[65][1][1]), 7); // ink at the game's plain colour
        QCOMPARE(FontData().HGap, 2);
        QCOMPARE(FontData().SpaceWidth, 5);

        Parts().NumEdit->SetValue(65);
        Parts().FlipHorizontal1->trigger();
        QVERIFY(Doc().IsModified());
        Parts().Save1->trigger();
        QCOMPARE(fake().Shown.size(), 1); // Save asks nothing
        QVERIFY(fake().Messages.isEmpty());
        QVERIFY(!Doc().IsModified());
        TFonFont fon;
        QVERIFY(isFon(ReadFile(file), fon));
        QCOMPARE(ReadFile(file), SerializeFon(AafToFon(FontData(), 1)));
        QCOMPARE(fon.LetterSpacing, 2);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(fon.Ink(65, x, y), FontData().Pixels[65][x][y] != 0);
        QVERIFY(fon.Ink(65, 2, 0)); // flipped: the top row's ink moved from the left to the right
    }

    void saveAsChoosesTheFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("fon");
        QTest::newRow(".aaf") << QStringLiteral("b.aaf") << 1 << false;
        // A known extension wins over the chosen filter. The filter, counted from 1 with AAF
        // first, decides only when the name has no extension or another one, as with b.bin.
        QTest::newRow(".aaf, FON filter") << QStringLiteral("b.aaf") << 2 << false;
        QTest::newRow(".fon") << QStringLiteral("b.fon") << 1 << true;
        QTest::newRow("no extension, AAF filter") << QStringLiteral("b") << 1 << false;
        QTest::newRow("no extension, FON filter") << QStringLiteral("b") << 2 << true;
        QTest::newRow("other extension, FON filter") << QStringLiteral("b.bin") << 2 << true;
    }

    void saveAsChoosesTheFormat()
    {
        QFETCH(QString, name);
        QFETCH(int, filter);
        QFETCH(bool, fon);
        // Opened from a FON file; Save As writes what the name and filter say.
        WriteFile(path("a.fon"), FonExampleBytes());
        fake().Answers = {path("a.fon")};
        Parts().Load1->trigger();
        const QString file = editor->Dir.filePath(name);
        fake().Answers = {file};
        Parts().SaveDialog1.FilterIndex = filter;
        Parts().SaveAs1->trigger();
        QVERIFY(fake().Messages.isEmpty());
        const std::vector<uint8_t> bytes = ReadFile(file);
        QVERIFY(bytes.size() > 4);
        TFonFont parsed;
        QCOMPARE(std::memcmp(bytes.data(), "AAFF", 4) == 0, !fon);
        QCOMPARE(isFon(bytes, parsed), fon);
        // An AAF copy reads back as the font the FON file held.
        if (!fon) {
            auto back = std::make_unique<TAafFont>();
            QCOMPARE(LoadFont(file, *back), TLoadResult::Loaded);
            QCOMPARE(int(back->Widths[65]), 3);
            QCOMPARE(int(back->Pixels[65][0][0]), 7);
            QCOMPARE(back->SpaceWidth, 5);
        }
    }

    void fonSaveWarnsOnceAboutHalfTones()
    {
        const QString warning = QStringLiteral(
            "Файл FON хранит только два цвета: при сохранении каждая точка с ненулевой "
            "насыщенностью станет полной, остальные насыщенности не сохранятся.");
        // Only 0 and the full level: nothing to say.
        FillGlyph(65, 2, 2, 9);
        fake().Answers = {path("a.fon")};
        Parts().SaveAs1->trigger();
        QVERIFY(fake().Messages.isEmpty());
        // An AAF file keeps half tones.
        FillGlyph(66, 2, 2, 4);
        fake().Answers = {path("a.aaf")};
        Parts().SaveAs1->trigger();
        QVERIFY(fake().Messages.isEmpty());
        // The first FON save of a font with half tones says so, before writing; later ones do not.
        fake().OnMessage = [&] { QVERIFY(!QFile::exists(path("b.fon"))); };
        fake().Answers = {path("b.fon"), path("c.fon")};
        Parts().SaveAs1->trigger();
        Parts().SaveAs1->trigger();
        QCOMPARE(fake().Messages, QStringList{warning});
        TFonFont fon;
        QVERIFY(isFon(ReadFile(path("c.fon")), fon));
        QVERIFY(fon.Ink(66, 0, fon.LineHeight - 1));
        // Values above the full level are half tones too; a new font is told again.
        fake().OnMessage = nullptr;
        fake().Messages.clear();
        Parts().New1->trigger();
        FillGlyph(67, 1, 1, 12);
        fake().Answers = {path("d.fon")};
        Parts().SaveAs1->trigger();
        QCOMPARE(fake().Messages, QStringList{warning});
    }

    // Отмена at the half-tone message cancels the save: nothing written, no
    // error, still modified, and the next save asks again.
    void theHalfToneMessageCancelsTheSave()
    {
        WriteFile(path("a.fon"), FonExampleBytes());
        fake().Answers = {path("a.fon")};
        Parts().Load1->trigger();
        FillGlyph(66, 2, 2, 4);
        Doc().MarkModified();
        for (QAction *save : {Parts().Save1, Parts().SaveAs1}) {
            fake().Messages.clear();
            fake().Confirmations = {false};
            fake().Answers = {path("b.fon")};
            save->trigger();
            QCOMPARE(fake().Messages.size(), 1);
            QVERIFY(fake().Messages[0].startsWith(QStringLiteral("Файл FON хранит только")));
            QCOMPARE(ReadFile(path("a.fon")), FonExampleBytes());
            QVERIFY(!QFile::exists(path("b.fon")));
            QVERIFY(Doc().IsModified());
        }
        // A question before New: Да saves, Отмена at the message keeps the font.
        fake().Messages.clear();
        fake().Replies = {TAnswer::Yes};
        fake().Confirmations = {false};
        Parts().New1->trigger();
        QCOMPARE(DocFileName(), path("a.fon"));
        QCOMPARE(int(FontData().Widths[66]), 2);
        // OK saves.
        fake().Messages.clear();
        Parts().Save1->trigger();
        QCOMPARE(fake().Messages.size(), 1);
        QVERIFY(ReadFile(path("a.fon")) != FonExampleBytes());
        QVERIFY(!Doc().IsModified());
    }

    // The editor's Save As, aaftool merge -o x.fon and aaftool to-fon write
    // the same FON file of a font, and each says it when the game would refuse
    // that file for its empty pixel data: written all the same, nothing refused.
    void everyFonWriterWritesAnEmptyFontAndSaysSo_data()
    {
        QTest::addColumn<int>("height");     // glyph 65's and the maximum height
        QTest::addColumn<int>("width");      // glyph 65's; every other glyph is 0 wide
        QTest::addColumn<int>("spaceWidth"); // glyph 32's width in the FON file
        QTest::addColumn<bool>("refused");   // the game takes the pixel data to be empty
        QTest::newRow("a glyph") << 9 << 3 << 4 << false;
        QTest::newRow("every glyph 0 wide") << 9 << 0 << 0 << true;
        QTest::newRow("a line height of 0") << 0 << 3 << 4 << true;
        QTest::newRow("only the space") << 9 << 0 << 4 << false;
    }

    void everyFonWriterWritesAnEmptyFontAndSaysSo()
    {
        QFETCH(int, height);
        QFETCH(int, width);
        QFETCH(int, spaceWidth);
        QFETCH(bool, refused);
        auto font = NewFont();
        font->MaxHeight = height;
        font->HGap = 2;
        font->SpaceWidth = spaceWidth;
        font->Widths[65] = uint8_t(width);
        font->Heights[65] = uint8_t(height);
        for (int x = 0; x < width && height > 0; ++x)
            font->Pixels[65][x][height - 1] = FonInkLevel;
        const QString aaf = path("in.aaf");
        QVERIFY(SaveFont(aaf, *font));
        const QString empty =
            QStringLiteral("В шрифте нет ни одной точки: игра откажется загружать такой файл.");
        // aaftool names the file first when it writes several.
        const QString noPixelData =
            QStringLiteral("no pixel data at all: the game refuses to load such a file\n");

        fake().Answers = {aaf};
        Parts().Load1->trigger();
        QVERIFY(fake().Messages.isEmpty());
        fake().Answers = {path("editor.fon")};
        Parts().SaveAs1->trigger();
        QCOMPARE(fake().Messages, refused ? QStringList{empty} : QStringList{});
        const std::vector<uint8_t> written = ReadFile(path("editor.fon"));
        TFonFont fon;
        QVERIFY(isFon(written, fon));
        QCOMPARE(FonGameDataSize(fon) == 0, refused);

        const struct
        {
            const char *name;
            QStringList args;
        } tools[] = {
            {"merge",
             {QStringLiteral("merge"), aaf, QStringLiteral("--from"), aaf,
              QStringLiteral("--codes"), QStringLiteral("0"), QStringLiteral("-o"),
              path("merge.fon")}},
            {"to-fon", {QStringLiteral("to-fon"), aaf, QStringLiteral("-o"), path("to-fon.fon")}},
        };
        for (const auto &tool : tools) {
            const TRun run = RunProgram(QStringLiteral(AAFTOOL_PATH), tool.args);
            QVERIFY2(run.Status == 0,
                     qPrintable(QString::fromUtf8(tool.name) + QStringLiteral(": ") + run.Err));
            QVERIFY2(run.Err.count(noPixelData) == (refused ? 1 : 0),
                     qPrintable(QString::fromUtf8(tool.name) + QStringLiteral(": ") + run.Err));
            QVERIFY2(ReadFile(tool.args.last()) == written, tool.name);
        }
    }

    void saveSaysOnceWhatTheGameCannotDoAndStillSaves()
    {
        const QString empty =
            QStringLiteral("В шрифте нет ни одной точки: игра откажется загружать такой файл.");
        const QString above =
            QStringLiteral("В символах 66 есть насыщенности выше 13: игра не умеет их рисовать.");
        // An empty font: said once, and written all the same.
        fake().Answers = {path("e.aaf"), path("f.aaf")};
        Parts().SaveAs1->trigger();
        Parts().SaveAs1->trigger();
        QCOMPARE(fake().Messages, QStringList{empty});
        QVERIFY(QFile::exists(path("e.aaf")));
        QVERIFY(QFile::exists(path("f.aaf")));
        // An intensity above 13 (only a file brings one): said once.
        fake().Messages.clear();
        FillGlyph(66, 1, 1, 14);
        fake().Answers = {path("g.aaf"), path("h.aaf")};
        Parts().SaveAs1->trigger();
        Parts().SaveAs1->trigger();
        QCOMPARE(fake().Messages, QStringList{above});
        QVERIFY(QFile::exists(path("h.aaf")));
    }

    void badFonFilesGetTheBadFormatMessage()
    {
        const std::vector<uint8_t> good = FonExampleBytes();
        for (const std::size_t size :
             {std::size_t(0), std::size_t(19), std::size_t(100), good.size() - 1}) {
            WriteFile(path("bad.fon"), std::vector<uint8_t>(good.begin(), good.begin() + size));
            fake().Messages.clear();
            fake().Answers = {path("bad.fon")};
            Parts().Load1->trigger();
            QCOMPARE(fake().Messages, QStringList{bad()});
            QVERIFY(DocFileName().isEmpty());
            QCOMPARE(Doc().FileFormat(), TFontFormat::Aaf);
        }
    }

    // A font opened from a game's archive, edited and saved: into the patch
    // folder, where the engine then finds it first; elsewhere; or not at all.
    void fontFromAGameArchiveIsSavedWhereTheGameLoadsIt()
    {
        const struct
        {
            const char *name;
            TAnswer answer;
            bool intoPatches, elsewhere;
        } cases[] = {
            {"patch folder", TAnswer::Yes, true, false},
            {"elsewhere", TAnswer::No, false, true},
            {"cancelled", TAnswer::Cancel, false, false},
        };
        for (const auto &c : cases) {
            const QString game = path(c.name);
            QDir().mkpath(game);
            const std::vector<uint8_t> bytes = putFont3InMasterDat(game, {"#.#", "#.#"});
            chooseFont3From(game, nullptr, QStringLiteral("master.dat:font3.aaf"));
            Parts().OpenFromGame1->trigger();
            QVERIFY2(Form1->windowTitle().endsWith(QStringLiteral(" — master.dat:font3.aaf[*]")),
                     c.name);
            QCOMPARE(FontData().Pixels[65][0][0], 9);
            // An edit through the grid: the glyph's top-left cell painted 0.
            Doc().SetCurChar(65);
            LeftIntensity() = 0;
            QTest::mouseClick(Parts().Image1, Qt::LeftButton, {},
                              QPoint(CellSize / 2, CellSize / 2));
            QCOMPARE(FontData().Pixels[65][0][0], 0);

            fake().Replies = {c.answer};
            fake().Answers = {path("elsewhere.aaf")};
            Parts().Save1->trigger();
            const QString patched = QDir(game).filePath(QStringLiteral("data/font3.aaf"));
            QCOMPARE(QFile::exists(patched), c.intoPatches);
            QCOMPARE(QFile::exists(path("elsewhere.aaf")), c.elsewhere);
            QCOMPARE(fake().Questions.size(), 1);
            QVERIFY(fake().Questions[0].contains(QDir::toNativeSeparators(patched)));
            if (c.intoPatches) {
                TAafFont saved{};
                QCOMPARE(LoadFont(patched, saved), TLoadResult::Loaded);
                QCOMPARE(saved.Pixels[65][0][0], 0);
                QVERIFY(!Doc().IsModified());
                QVERIFY(!Form1->windowTitle().contains(QStringLiteral("master.dat")));
                // aaftool now names the patch folder's copy the winner, the archive's hidden.
                const TRun tool =
                    RunProgram(QStringLiteral(AAFTOOL_PATH),
                               {QStringLiteral("game"), game, QStringLiteral("--json")});
                QCOMPARE(tool.Status, 0);
                const QJsonObject listing = QJsonDocument::fromJson(tool.Bytes).object();
                bool named = false;
                for (const QJsonValue &f : listing[QStringLiteral("files")].toArray()) {
                    const QJsonObject file = f.toObject();
                    if (file[QStringLiteral("name")].toString() != QStringLiteral("font3.aaf"))
                        continue;
                    const int source =
                        file[QStringLiteral("winner")][QStringLiteral("source")].toInt();
                    const QJsonObject from = listing[QStringLiteral("sources")][source].toObject();
                    QCOMPARE(from[QStringLiteral("kind")].toString(), QStringLiteral("folder"));
                    QCOMPARE(file[QStringLiteral("hidden")].toArray().size(), 1);
                    named = true;
                }
                QVERIFY(named);
            } else {
                // Saved elsewhere, the font still comes from the game: Save asks again.
                QVERIFY(Form1->windowTitle().contains(QStringLiteral("master.dat:font3.aaf")));
            }
            QCOMPARE(Doc().IsModified(), c.answer == TAnswer::Cancel);
            QFile::remove(path("elsewhere.aaf"));
            fake().Questions.clear();
            Parts().New1->trigger();
        }
    }

    // A game whose fallout2.cfg leads outside its folder: a language that is
    // no name is refused in the dialog; a patch folder outside is none, so
    // Save asks where to write and nothing reaches the folder outside.
    void fontFromAGameNeverSavesOutsideIt()
    {
        const struct
        {
            const char *name;
            const char *cfg;
            bool opens;
        } cases[] = {
            {"language", "[system]\nlanguage=../../elsewhere\n", false},
            {"patch folder", "[system]\nmaster_patches=../elsewhere\n", true},
        };
        for (const auto &c : cases) {
            const QString game = path(c.name) + QStringLiteral("/game"),
                          elsewhere = path(c.name) + QStringLiteral("/elsewhere");
            QDir().mkpath(elsewhere);
            const std::vector<uint8_t> bytes = putFont3InMasterDat(game, {"#.#"});
            PutFile(QDir(game).filePath(QStringLiteral("ddraw.ini")), Bytes("[Main]\n"));
            PutFile(QDir(game).filePath(QStringLiteral("fallout2.cfg")), Bytes(c.cfg));
            QString info;
            chooseFont3From(game, &info);
            Parts().OpenFromGame1->trigger();
            if (!c.opens) {
                QVERIFY2(info.contains(QStringLiteral("is not a name")), qPrintable(info));
                QVERIFY(!Form1->windowTitle().contains(QStringLiteral("master.dat")));
                continue;
            }
            QVERIFY2(Form1->windowTitle().endsWith(QStringLiteral(" — master.dat:font3.aaf[*]")),
                     qPrintable(Form1->windowTitle()));
            QVERIFY2(info.contains(QStringLiteral("вне папки игры")), qPrintable(info));
            FillGlyph(65, 1, 1, 5);
            fake().Answers = {path("chosen.aaf")};
            Parts().Save1->trigger();
            QVERIFY(fake().Questions.isEmpty());
            QVERIFY(QFile::exists(path("chosen.aaf")));
            QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
            QFile::remove(path("chosen.aaf"));
            Parts().New1->trigger();
        }
    }

    // A pipe where fallout2.cfg, ddraw.ini or mods_order.txt belongs is not
    // waited for: the dialog lists the install's fonts at once.
    void gameDialogDoesNotWaitForAPipe()
    {
        const QString game = path("piped");
        const std::vector<uint8_t> bytes = putFont3InMasterDat(game, {"#"});
        QDir().mkpath(game + QStringLiteral("/mods"));
        for (const char *name : {"fallout2.cfg", "ddraw.ini", "mods/mods_order.txt"})
            QCOMPARE(
                ::mkfifo(
                    QFile::encodeName(QDir(game).filePath(QString::fromUtf8(name))).constData(),
                    0600),
                0);
        TGameFontDialog dialog(Form1);
        dialog.FolderEdit->setText(game);
        QVERIFY(dialog.ReadInstall());
        const auto found =
            dialog.FontList->findItems(QStringLiteral("font3.aaf"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0]->text(1), QStringLiteral("master.dat:font3.aaf"));
    }

    // "Открыть из игры...": Open waits for a font's row (a font the install
    // lacks has none to choose); the engine box sits below the folder field.
    void theGameFontDialogOpensOnlyAChosenFont()
    {
        const QString game = path("chosen");
        QDir().mkpath(game);
        const std::vector<uint8_t> bytes = putFont3InMasterDat(game, {"#"});
        TGameFontDialog dialog(Form1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QPushButton *open = dialog.Buttons->button(QDialogButtonBox::Open);
        const QRect folder(dialog.FolderEdit->mapTo(&dialog, QPoint(0, 0)),
                           dialog.FolderEdit->size());
        const QRect engine(dialog.EngineBox->mapTo(&dialog, QPoint(0, 0)),
                           dialog.EngineBox->size());
        QVERIFY(engine.top() > folder.bottom());
        QCOMPARE(engine.left(), folder.left());
        QVERIFY(!open->isEnabled()); // no install read yet
        dialog.FolderEdit->setText(game);
        QVERIFY(dialog.ReadInstall());
        QVERIFY(!open->isEnabled()); // read, nothing chosen
        const auto row = [&](const char *name) {
            const auto found =
                dialog.FontList->findItems(QString::fromLatin1(name), Qt::MatchExactly);
            return found.size() == 1 ? found[0] : nullptr;
        };
        QVERIFY(row("font3.aaf") && row("font0.aaf"));
        row("font0.aaf")->setSelected(true); // no copy in the install
        QVERIFY(!open->isEnabled());
        row("font3.aaf")->setSelected(true);
        QVERIFY(open->isEnabled());
        dialog.FontList->clearSelection();
        QVERIFY(!open->isEnabled());
        // Open pressed with nothing chosen keeps the dialog up.
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Another folder that cannot be read takes the choice away.
        row("font3.aaf")->setSelected(true);
        dialog.FolderEdit->setText(path("missing"));
        QVERIFY(!dialog.ReadInstall());
        QVERIFY(!open->isEnabled());
    }

    // After the save into the patch folder, and for a font that already is a
    // file there, the font is that file: the caption names it and Save (its
    // Ctrl+S) writes it without a question. The first save comes through the
    // question about unsaved changes.
    void fontSavedIntoThePatchFolderIsThatFile()
    {
        const struct
        {
            const char *name;
            bool loose;    // the winner is data/font3.aaf, hiding the archive's copy
            int questions; // asked by the first save
        } cases[] = {
            {"from the archive", false, 2},
            {"a file of the patch folder", true, 1},
        };
        for (const auto &c : cases) {
            const QString game = path(c.name);
            const QString patched = QDir(game).filePath(QStringLiteral("data/font3.aaf"));
            QDir().mkpath(QDir(game).filePath(QStringLiteral("data")));
            const std::vector<uint8_t> bytes = putFont3InMasterDat(game, {"#.#", "#.#"});
            if (c.loose)
                WriteFile(patched, bytes);
            chooseFont3From(game);
            Parts().OpenFromGame1->trigger();
            const QString caption = c.loose ? QStringLiteral(" — data/font3.aaf[*]")
                                            : QStringLiteral(" — master.dat:font3.aaf[*]");
            QVERIFY2(Form1->windowTitle().endsWith(caption), qPrintable(Form1->windowTitle()));
            // Edits through the grid: the glyph's top-left cell painted.
            const auto paint = [](uint8_t level) {
                Doc().SetCurChar(65);
                LeftIntensity() = level;
                QTest::mouseClick(Parts().Image1, Qt::LeftButton, {},
                                  QPoint(CellSize / 2, CellSize / 2));
            };
            paint(5);
            QVERIFY(Doc().IsModified());

            // Open asks about the changes: Да, and Да to the patch folder; then cancelled.
            fake().Questions.clear();
            fake().Replies = {TAnswer::Yes, TAnswer::Yes};
            fake().Answers = {std::nullopt};
            Parts().Load1->trigger();
            QCOMPARE(fake().Questions.size(), c.questions);
            QVERIFY(!Doc().IsModified());
            QVERIFY2(Form1->windowTitle().endsWith(QStringLiteral(" — data/font3.aaf[*]")),
                     qPrintable(Form1->windowTitle()));
            QCOMPARE(DocFileName(), patched);
            TAafFont saved{};
            QCOMPARE(LoadFont(patched, saved), TLoadResult::Loaded);
            QCOMPARE(saved.Pixels[65][0][0], 5);

            // Save again: no question, no file dialog, the same file.
            paint(2);
            fake().Questions.clear();
            fake().Replies.clear();
            fake().Answers.clear();
            fake().Shown.clear();
            Parts().Save1->trigger();
            QVERIFY(fake().Questions.isEmpty());
            QVERIFY(fake().Shown.isEmpty());
            QVERIFY(!Doc().IsModified());
            QCOMPARE(LoadFont(patched, saved), TLoadResult::Loaded);
            QCOMPARE(saved.Pixels[65][0][0], 2);
            QVERIFY(Form1->windowTitle().endsWith(QStringLiteral(" — data/font3.aaf[*]")));
            Parts().New1->trigger();
        }
    }
};

QTEST_MAIN(TestFileCommands)
#include "test_filecommands.moc"
