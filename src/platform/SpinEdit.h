#pragma once

#include <QSpinBox>

// A spin edit: step 1, typing disabled, arrows and the Up and Down keys working.
// Setting its value limits it to the range and emits valueChanged (its change
// handler) once, before SetValue returns, exactly when the shown number changes.
// Every step is one: the Page Up and Page Down keys do nothing, and neither a
// modifier key nor a wheel event carrying several notches steps further.
// The widest value fits its field whole: the field has no text margins and,
// where that is not enough, a smaller font.
class TSpinEdit : public QSpinBox
{
public:
    TSpinEdit(QWidget *parent, int minValue, int maxValue, int value);

    int Value() const { return value(); }
    void SetValue(int v) { setValue(v); }

    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FitText();
};
