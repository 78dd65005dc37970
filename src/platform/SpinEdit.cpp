#include "SpinEdit.h"

#include <QLineEdit>

TSpinEdit::TSpinEdit(QWidget *parent, int minValue, int maxValue, int value) : QSpinBox(parent)
{
    setRange(minValue, maxValue);
    setValue(value);
    setSingleStep(1);
    setKeyboardTracking(false);
    lineEdit()->setReadOnly(true);
}
