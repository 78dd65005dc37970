#include "Dialogs.h"

#include "Application.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
TDialogs *installed = nullptr;
}

TDialogs &Dialogs()
{
    static TDialogs real;
    return installed ? *installed : real;
}

void SetDialogs(TDialogs *dialogs)
{
    installed = dialogs;
}

QString QtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses; the description may hold them already.
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (") + pattern + QLatin1Char(')');
        entries << description;
    }
    return entries.join(QStringLiteral(";;"));
}

bool TDialogs::Execute(TFileDialog &dialog)
{
    QFileDialog box(QApplication::activeWindow());
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(dialog.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A name of a file that does not exist can be confirmed; it fails later.
    box.setFileMode(QFileDialog::AnyFile);
    if (dialog.Save)
        box.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtFilter(dialog.Filter).split(QStringLiteral(";;"));
    box.setNameFilters(filters);
    box.setDefaultSuffix(dialog.DefaultExt);
    // A name typed without an extension takes the chosen filter's, when it names one.
    const auto suffixOf = [&](const QString &filter) {
        const qsizetype star = filter.indexOf(QStringLiteral("(*."));
        const QString ext =
            star < 0 ? QString() : filter.mid(star + 3).section(QLatin1Char(')'), 0, 0);
        return ext.isEmpty() || ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char(' '))
                   ? dialog.DefaultExt
                   : ext;
    };
    if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size()) {
        box.selectNameFilter(filters[dialog.FilterIndex - 1]);
        if (!dialog.DefaultExt.isEmpty())
            box.setDefaultSuffix(suffixOf(filters[dialog.FilterIndex - 1]));
    }
    if (!dialog.DefaultExt.isEmpty())
        QObject::connect(&box, &QFileDialog::filterSelected, &box,
                         [&](const QString &filter) { box.setDefaultSuffix(suffixOf(filter)); });
    if (!dialog.FileName.isEmpty())
        box.selectFile(dialog.FileName);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    dialog.FileName = box.selectedFiles().constFirst();
    dialog.FilterIndex = int(filters.indexOf(box.selectedNameFilter())) + 1;
    if (dialog.FilterIndex < 1)
        dialog.FilterIndex = 1;
    return true;
}

void TDialogs::ShowMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

TAnswer TDialogs::Ask(const QString &text)
{
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton *yes =
        box.addButton(QCoreApplication::translate("TDialogs", "Да"), QMessageBox::YesRole);
    QPushButton *no =
        box.addButton(QCoreApplication::translate("TDialogs", "Нет"), QMessageBox::NoRole);
    QPushButton *cancel =
        box.addButton(QCoreApplication::translate("TDialogs", "Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return TAnswer::Yes;
    if (box.clickedButton() == no)
        return TAnswer::No;
    return TAnswer::Cancel;
}

void TDialogs::ShowError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool TDialogs::Run(QDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

bool TDialogs::InputText(const QString &prompt, QString &text)
{
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(ApplicationTitle());
    box.setLabelText(prompt);
    box.setTextValue(text);
    if (box.exec() != QDialog::Accepted)
        return false;
    text = box.textValue();
    return true;
}
