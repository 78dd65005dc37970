// The editor's language: Russian by default and in the C locale, English when
// the preferred UI languages put English before Russian.
#include "EditorFixture.h"
#include "platform/Translation.h"
#include "Version.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QMenuBar>
#include <QRegularExpression>

namespace {

// Every text a user can read in a window: its title, its labels, buttons,
// group titles, menus and hints.
QStringList VisibleTexts(QWidget *window)
{
    // findChildren() returns descendants and not the window itself, so the window's own title is
    // put in by hand.
    QStringList texts{window->windowTitle()};
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        texts << w->toolTip();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        if (auto *group = qobject_cast<QGroupBox *>(w))
            texts << group->title();
    }
    // Menu titles arrive here as well, because a QMenu keeps its title as the text of an action
    // that it owns.
    for (QAction *action : window->findChildren<QAction *>())
        texts << action->text() << action->toolTip();
    // Widgets without a hint or label give empty strings. Dropping them makes the size of the
    // result a count of real texts.
    texts.removeAll(QString());
    return texts;
}

// Keeps the texts with at least one Cyrillic letter, so a text that is only partly translated is
// caught too. An empty result means that none was found.
QStringList Cyrillic(const QStringList &texts)
{
    return texts.filter(QRegularExpression(QStringLiteral("\\p{Cyrillic}")));
}

} // namespace

class TestTranslation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A translation belongs to the application and outlives the editor, so it is removed after
    // every row, or the next one would start in the wrong language.
    void cleanup() { RemoveTranslation(); }

    // The first of English and Russian in the list decides, and other languages are passed over:
    // de-DE, en-GB, ru gives English. A list with neither, or an empty one, gives Russian.
    void languageFollowsTheOrderOfPreference_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<bool>("english");
        QTest::newRow("C locale") << QStringList{QStringLiteral("C")} << false;
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("Russian") << QStringList{QStringLiteral("ru-RU"), QStringLiteral("ru")}
                                 << false;
        QTest::newRow("English") << QStringList{QStringLiteral("en-US"), QStringLiteral("en")}
                                 << true;
        QTest::newRow("British English") << QStringList{QStringLiteral("en-GB")} << true;
        QTest::newRow("Russian, then English")
            << QStringList{QStringLiteral("ru"), QStringLiteral("en")} << false;
        QTest::newRow("English, then Russian")
            << QStringList{QStringLiteral("en"), QStringLiteral("ru")} << true;
        QTest::newRow("German, English, Russian")
            << QStringList{QStringLiteral("de-DE"), QStringLiteral("en-GB"), QStringLiteral("ru")}
            << true;
        QTest::newRow("German, Ukrainian, Russian")
            << QStringList{QStringLiteral("de"), QStringLiteral("uk"), QStringLiteral("ru")}
            << false;
        QTest::newRow("German only") << QStringList{QStringLiteral("de-DE")} << false;
    }

    void languageFollowsTheOrderOfPreference()
    {
        QFETCH(QStringList, languages);
        QFETCH(bool, english);
        QCOMPARE(PrefersEnglish(languages), english);
        QCOMPARE(InstallTranslation(languages), english);
        TEditor editor;
        QCOMPARE(Parts().F1->title(), english ? QStringLiteral("File") : QStringLiteral("Файл"));
    }

    void russianWindowsKeepTheirTexts()
    {
        QVERIFY(!InstallTranslation({QStringLiteral("C")}));
        TEditor editor;
        QCOMPARE(Parts().F1->title(), QStringLiteral("Файл"));
        QCOMPARE(Parts().New1->text(), QStringLiteral("Новый"));
        QCOMPARE(Parts().Load1->text(), QStringLiteral("Открыть..."));
        QCOMPARE(Parts().Edit1->title(), QStringLiteral("Изменить"));
        QCOMPARE(Parts().Copyglyph1->text(), QStringLiteral("Скопировать символ в буфер"));
        QCOMPARE(Parts().About1->text(), QStringLiteral("О программе"));
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Редактор AAF-шрифтов для FALLOUT[*]"));
        QCOMPARE(Form3->windowTitle(), QStringLiteral("Параметры"));
    }

    // Every text of the three windows, the undo items, the messages and the
    // picker's caption reads in English once the translation is installed.
    void englishWindowsShowNoRussian()
    {
        QVERIFY(InstallTranslation({QStringLiteral("en-US")}));
        TEditor editor;
        QCOMPARE(Parts().F1->title(), QStringLiteral("File"));
        const QStringList menus{Parts().New1->text(),    Parts().Save1->text(),
                                Parts().SaveAs1->text(), Parts().Load1->text(),
                                Parts().Exit1->text(),   Parts().Edit1->title(),
                                Parts().Undo1->text(),   Parts().About1->text()};
        QCOMPARE(menus, (QStringList{QStringLiteral("New"), QStringLiteral("Save..."),
                                     QStringLiteral("Save as..."), QStringLiteral("Open..."),
                                     QStringLiteral("Exit"), QStringLiteral("Edit"),
                                     QStringLiteral("Undo"), QStringLiteral("About")}));
        QCOMPARE(Form1->windowTitle(), QStringLiteral("AAF Font Editor for FALLOUT[*]"));

        // A step in the undo item, the picker's caption under the pointer.
        Doc().SetSpacing({3, 4, 5});
        Form1->Repaint();
        Form2->show();
        Hover(Form2->Image1, 20, 15);
        for (QWidget *window : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form2),
                                static_cast<QWidget *>(Form3)}) {
            const QStringList texts = VisibleTexts(window);
            QVERIFY(texts.size() > 0);
            QVERIFY2(Cyrillic(texts).isEmpty(), qPrintable(Cyrillic(texts).join(u'|')));
        }
        QCOMPARE(Parts().Undo1->text(), QStringLiteral("Undo: font parameters"));
        QCOMPARE(Form2->windowTitle(), QStringLiteral("Pick a glyph: #21"));
        Form2->close();

        // The messages: About, and those of a failed open.
        Parts().About1->trigger();
        Form1->OpenFile(editor.Path("missing.aaf"));
        QCOMPARE(editor.Fake.Messages.size(), 3);
        QVERIFY(editor.Fake.Messages[0].contains(QStringLiteral("Version " AAF_VERSION)));
        QCOMPARE(editor.Fake.Messages[1], QStringLiteral("Error reading the file."));
        QCOMPARE(editor.Fake.Messages[2], QStringLiteral("Invalid file format."));
        QVERIFY2(Cyrillic(editor.Fake.Messages).isEmpty(),
                 qPrintable(Cyrillic(editor.Fake.Messages).join(u'|')));
        QCOMPARE(AppTitle(), QStringLiteral("AAF Font Editor for FALLOUT"));
    }

    // Qt's own dialogs speak the interface's language: the file dialog's
    // buttons, the colour dialog's labels and the standard buttons come from
    // Qt's Russian translation in Russian, and are Qt's English otherwise.
    void qtsOwnDialogsSpeakTheInterfacesLanguage()
    {
        // Qt's translations are installed apart from the program, so a machine without the Russian
        // file skips this test and does not fail it.
        if (!QFile::exists(QtTranslationFile(QStringLiteral("ru"))))
            QSKIP(qPrintable(QStringLiteral("Qt's Russian translation %1 is not installed "
                                            "(Debian: qt6-translations-l10n)")
                                 .arg(QtTranslationFile(QStringLiteral("ru")))));
        // Builds the dialogs afresh on each call, so that they take the language installed at that
        // moment. The file dialog's buttons come first in the list, and a check below relies on
        // that.
        const auto dialogTexts = [] {
            QStringList texts;
            QFileDialog files;
            // A native dialog is drawn by the platform and would leave no Qt button box to look
            // into.
            files.setOption(QFileDialog::DontUseNativeDialog);
            files.setAcceptMode(QFileDialog::AcceptSave);
            for (QAbstractButton *button : files.findChild<QDialogButtonBox *>()->buttons())
                texts << button->text();
            QColorDialog colours;
            // Of the colour dialog's labels, those with an & are taken, the mark of a keyboard
            // shortcut in a caption.
            colours.setOption(QColorDialog::DontUseNativeDialog);
            for (QLabel *label : colours.findChildren<QLabel *>())
                if (!label->text().isEmpty() && label->text().contains(QLatin1Char('&')))
                    texts << label->text();
            QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            for (QAbstractButton *button : box.buttons())
                texts << button->text();
            return texts;
        };
        InstallTranslation({QStringLiteral("ru")});
        QVERIFY(QtTranslationInstalled());
        const QStringList russian = dialogTexts();
        // Two file buttons and two standard buttons leave at least two colour labels, so a search
        // that found none of them would fail here.
        QVERIFY(russian.size() >= 6);
        // The file dialog's two buttons, then the colour dialog's labels ("&HTML:"
        // stays) and the standard buttons ("OK" stays).
        QVERIFY2(Cyrillic(russian.mid(0, 2)).size() == 2, qPrintable(russian.join(u'|')));
        // Two texts may stay without Cyrillic, "&HTML:" and "OK". With 12 texts, for example, at
        // least 10 must be Russian.
        QVERIFY2(Cyrillic(russian).size() >= russian.size() - 2, qPrintable(russian.join(u'|')));
        // The file dialog's Save button is Qt's own word, from Qt's translation.
        QVERIFY(russian.contains(QCoreApplication::translate("QFileDialog", "&Save")));
        // translate() returns its source text when it finds no translation, so without this line
        // the check above could pass on an untranslated button.
        QVERIFY(QCoreApplication::translate("QFileDialog", "&Save") != QStringLiteral("&Save"));

        InstallTranslation({QStringLiteral("en")});
        QVERIFY(!QtTranslationInstalled());
        const QStringList english = dialogTexts();
        // The same widgets are read in both languages, so a different count would mean that the
        // two lists cannot be compared.
        QCOMPARE(english.size(), russian.size());
        QVERIFY2(Cyrillic(english).isEmpty(), qPrintable(Cyrillic(english).join(u'|')));
        QVERIFY(english.contains(QStringLiteral("&Save")));
    }

    void removingTheTranslationBringsRussianBack()
    {
        QVERIFY(InstallTranslation({QStringLiteral("en")}));
        RemoveTranslation();
        TEditor editor;
        QCOMPARE(Parts().F1->title(), QStringLiteral("Файл"));
    }
};

QTEST_MAIN(TestTranslation)
#include "test_translation.moc"
