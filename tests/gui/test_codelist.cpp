// The import dialog's field and aaftool's --codes read the same lists the same way.
#include "../IsolatedSettings.h"
#include "font/model/AafFile.h"
#include "font/text/CodeList.h"
#include "document/EditorDocument.h"
#include "views/ImportDialog.h"

#include "../tool/ToolRun.h"

#include <cstring>
#include <memory>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

class TCodeListTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { IsolateSettings(); }

    void theDialogAndTheToolAcceptTheSameLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<int>>("codes"); // empty: refused
        QTest::newRow("a code") << QStringLiteral("65") << QList<int>{65};
        // Expected codes are written in ascending order, whatever the order in the list, because
        // the tool's report is compared element by element.
        QTest::newRow("codes and a range")
            << QStringLiteral("10, 192-194 ,65") << QList<int>{10, 65, 192, 193, 194};
        QTest::newRow("a character") << QStringLiteral("Ё") << QList<int>{168};
        QTest::newRow("a run of characters")
            << QStringLiteral("ЁёЇї") << QList<int>{168, 175, 184, 191};
        // The space separates the characters and does not count as code 32.
        QTest::newRow("a run with a space") << QStringLiteral("Ё ё,13") << QList<int>{13, 168, 184};
        QTest::newRow("a dash alone") << QStringLiteral("-,A") << QList<int>{45, 65};
        QTest::newRow("a code too large") << QStringLiteral("256") << QList<int>{};
        QTest::newRow("a sign") << QStringLiteral("+5") << QList<int>{};
        QTest::newRow("a range backwards") << QStringLiteral("200-100") << QList<int>{};
        QTest::newRow("a digit in a run") << QStringLiteral("Ж1") << QList<int>{};
        QTest::newRow("a range of characters") << QStringLiteral("а-я") << QList<int>{};
        // One character outside the code page refuses the whole list, though the first one is
        // valid.
        QTest::newRow("a character the code page lacks") << QStringLiteral("ЁѢ") << QList<int>{};
    }

    void theDialogAndTheToolAcceptTheSameLists()
    {
        QFETCH(QString, list);
        QFETCH(QList<int>, codes);
        TCodeSet expected;
        for (int c : codes)
            expected.set(std::size_t(c));

        // The dialog's field.
        TEditorDocument document;
        // The same code page is passed to the tool below; otherwise the letters could stand for
        // different codes.
        document.SetCodePage(QStringLiteral("cp1251"));
        TImportDialog dialog(document, nullptr);
        dialog.CodesEdit->setText(list);
        TCodeSet chosen;
        QString error;
        const bool accepted = dialog.ChosenCodes(chosen, error);
        QCOMPARE(accepted, !codes.isEmpty());
        // An error text must come with a refusal and be absent on success.
        QCOMPARE(error.isEmpty(), accepted);
        if (accepted) {
            QCOMPARE(chosen, expected);
            // The list written back reads as the same codes.
            dialog.CodesEdit->setText(CodeListText(chosen, TEncoding(QStringLiteral("cp1251"))));
            TCodeSet again;
            // The sets are compared, not the texts, since the list written back may be spelled
            // differently from the one typed.
            QVERIFY(dialog.ChosenCodes(again, error));
            QCOMPARE(again, expected);
        }

        // aaftool --codes on a font whose every glyph has ink: the glyphs
        // cleared are the codes the list names.
        QTemporaryDir dir;
        auto font = std::make_unique<TAafFont>();
        std::memset(font.get(), 0, sizeof(TAafFont));
        for (int c = 0; c < 256; ++c) {
            // One inked pixel per glyph is enough for clearing to change it, so no listed code can
            // be missing from the report for having been blank.
            font->Widths[c] = 1;
            font->Heights[c] = 1;
            font->Pixels[c][0][0] = 7;
        }
        font->MaxHeight = 1;
        const QString in = dir.filePath(QStringLiteral("in.aaf"));
        QVERIFY(SaveFont(in, *font));
        const TRun run = RunTool({QStringLiteral("edit"), in, QStringLiteral("--encoding"),
                                  QStringLiteral("cp1251"), QStringLiteral("--codes"), list,
                                  QStringLiteral("--clear"), QStringLiteral("--json"),
                                  QStringLiteral("-o"), dir.filePath(QStringLiteral("out.aaf"))});
        // A refused list ends the tool with status 2, and there is no report to read.
        QCOMPARE(run.Status, accepted ? 0 : 2);
        if (!accepted)
            return;
        QList<int> cleared;
        const QJsonObject report = QJsonDocument::fromJson(run.Out.toUtf8()).object();
        for (const QJsonValue &c : report.value(QStringLiteral("fonts"))
                                       .toArray()
                                       .at(0)
                                       .toObject()
                                       .value(QStringLiteral("changed"))
                                       .toArray())
            cleared << c.toInt();
        // Equality also shows that no glyph outside the list was touched.
        QCOMPARE(cleared, codes);
    }
};

QTEST_MAIN(TCodeListTest)
#include "test_codelist.moc"
