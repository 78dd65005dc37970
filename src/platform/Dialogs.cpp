/*
 * Shows modal file dialogs, message boxes and text prompts through one replaceable object. Callers
 * reach it with Dialogs(), which returns the object given to SetDialogs or else a built-in one.
 * Apart from Run, which gets a finished dialog, each method builds its box on the stack under
 * DialogParent(), waits in exec() and turns the outcome into a plain result. Settings and text
 * passed by reference change only after the user accepts.
 */
#include "Dialogs.h"

#include "Application.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

namespace {
// Not owned: the object must outlive its use here, until SetDialogs replaces it. Null selects the
// built-in dialogs.
TDialogs *installed = nullptr;

// A message box no narrower than its title needs on a window manager's title
// bar (the title text, its buttons and margins), so that the title is not cut.
void fitTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    // With a title 120 pixels wide and a title bar 24 high, the room is 120 + 4 * 24 = 216.
    const int room = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) +
                     4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // A message box fixes its size from its layout, so a minimum width set on the box would not
    // hold. A spacer in a new row across all columns widens the grid instead, and the grid owns
    // it.
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

QWidget *DialogParent()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // Reached when none of the program's windows is active, for instance while another program has
    // the focus.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(top) && top->isVisible())
            return top;
    return nullptr;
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
    // Parts are taken in pairs, and a last description without a pattern is dropped.
    // "Pictures|*.bmp;*.dib" gives "Pictures (*.bmp *.dib)".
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
    QFileDialog box(DialogParent());
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(dialog.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A name of a file that does not exist can be confirmed; it fails later.
    box.setFileMode(QFileDialog::AnyFile);
    if (dialog.Save)
        box.setOption(QFileDialog::DontConfirmOverwrite);
    // Split back into a list so that FilterIndex, which counts from 1, can be matched to a
    // position.
    const QStringList filters = QtFilter(dialog.Filter).split(QStringLiteral(";;"));
    box.setNameFilters(filters);
    box.setDefaultSuffix(dialog.DefaultExt);
    // A name typed without an extension takes the chosen filter's, when it names one.
    const auto suffixOf = [&](const QString &filter) {
        // "Pictures (*.bmp)" gives "bmp". "(*.*)" gives "*" and "(*.bmp *.dib)" gives "bmp *.dib";
        // neither is one plain extension, so both fall back to DefaultExt.
        const qsizetype star = filter.indexOf(QStringLiteral("(*."));
        const QString ext =
            star < 0 ? QString() : filter.mid(star + 3).section(QLatin1Char(')'), 0, 0);
        return ext.isEmpty() || ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char(' '))
                   ? dialog.DefaultExt
                   : ext;
    };
    // An index out of range is passed over, and the dialog opens with its first filter.
    if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size()) {
        box.selectNameFilter(filters[dialog.FilterIndex - 1]);
        // An empty DefaultExt turns the added extension off altogether, whatever the filter names.
        if (!dialog.DefaultExt.isEmpty())
            box.setDefaultSuffix(suffixOf(filters[dialog.FilterIndex - 1]));
    }
    // The lambdas hold references to locals of this method. That works because the connection ends
    // with the box, which does not outlive the call.
    if (!dialog.DefaultExt.isEmpty())
        QObject::connect(&box, &QFileDialog::filterSelected, &box,
                         [&](const QString &filter) { box.setDefaultSuffix(suffixOf(filter)); });
    if (!dialog.FileName.isEmpty())
        box.selectFile(dialog.FileName);
    // Nothing has been written to the caller's settings yet, so a cancel leaves them as they were.
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    dialog.FileName = box.selectedFiles().constFirst();
    // Back to counting from 1: the third filter has position 2 and gives 3. A filter not found
    // gives -1 + 1 = 0, which is raised to 1.
    dialog.FilterIndex = int(filters.indexOf(box.selectedNameFilter())) + 1;
    if (dialog.FilterIndex < 1)
        dialog.FilterIndex = 1;
    return true;
}

void TDialogs::ShowMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, DialogParent());
    fitTitle(box);
    box.exec();
}

bool TDialogs::Confirm(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text,
                    QMessageBox::Ok | QMessageBox::Cancel, DialogParent());
    // Only the caption changes; exec() still reports the standard button.
    box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("TDialogs", "&Отмена"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    fitTitle(box);
    return box.exec() == QMessageBox::Ok;
}

TAnswer TDialogs::Ask(const QString &text)
{
    // Qt's standard buttons, with the texts of this program: each answers the
    // letter underlined in it (a message box takes it with or without Alt).
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, DialogParent());
    QAbstractButton *yes = box.button(QMessageBox::Yes);
    QAbstractButton *no = box.button(QMessageBox::No);
    QAbstractButton *cancel = box.button(QMessageBox::Cancel);
    yes->setText(QCoreApplication::translate("TDialogs", "&Да"));
    no->setText(QCoreApplication::translate("TDialogs", "&Нет"));
    cancel->setText(QCoreApplication::translate("TDialogs", "&Отмена"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(cancel);
    fitTitle(box);
    box.exec();
    // Compared by button, with Cancel as the answer for whatever is neither Yes nor No.
    if (box.clickedButton() == yes)
        return TAnswer::Yes;
    if (box.clickedButton() == no)
        return TAnswer::No;
    return TAnswer::Cancel;
}

void TDialogs::ShowError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok,
                    DialogParent());
    fitTitle(box);
    box.exec();
}

bool TDialogs::Run(QDialog &dialog)
{
    // The dialog stays the caller's, so its controls can still be read afterwards.
    return dialog.exec() == QDialog::Accepted;
}

bool TDialogs::InputText(const QString &prompt, QString &text)
{
    QInputDialog box(DialogParent());
    box.setWindowTitle(ApplicationTitle());
    box.setLabelText(prompt);
    box.setTextValue(text);
    if (box.exec() != QDialog::Accepted)
        return false;
    // An empty line can be accepted too, so true does not mean that there is text.
    text = box.textValue();
    return true;
}
