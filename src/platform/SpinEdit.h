#pragma once

#include <QSpinBox>

// A spin edit: step 1, typing disabled, arrows and the Up and Down keys working.
// Setting its value limits it to the range and emits valueChanged (its change
// handler) once, before SetValue returns, exactly when the shown number changes.
class TSpinEdit : public QSpinBox
{
public:
    TSpinEdit(QWidget *parent, int minValue, int maxValue, int value);

    int Value() const { return value(); }
    void SetValue(int v) { setValue(v); }
};
