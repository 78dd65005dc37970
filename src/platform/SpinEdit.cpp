#include "SpinEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

TSpinEdit::TSpinEdit(QWidget *parent, int minValue, int maxValue, int value) : QSpinBox(parent)
{
    setRange(minValue, maxValue);
    setValue(value);
    setSingleStep(1);
    setKeyboardTracking(false);
    lineEdit()->setReadOnly(true);
}

void TSpinEdit::stepBy(int steps)
{
    QSpinBox::stepBy(steps > 0 ? 1 : steps < 0 ? -1 : 0);
}

void TSpinEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        event->ignore();
        return;
    }
    QSpinBox::keyPressEvent(event);
}
