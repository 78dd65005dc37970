/*
 * Narrows a QSpinBox to single steps without typing and fits its font to the longest number in its
 * range. Each resize runs FitText, so the range should be set before the widget is laid out.
 */
#include "SpinEdit.h"

#include <algorithm>

#include <QKeyEvent>
#include <QFontMetrics>
#include <QLineEdit>

TSpinEdit::TSpinEdit(QWidget *parent, int minValue, int maxValue, int value) : QSpinBox(parent)
{
    // The range comes first, because setValue limits the value to the range then in force.
    setRange(minValue, maxValue);
    setValue(value);
    setSingleStep(1);
    setKeyboardTracking(false);
    // Only the inner field is read-only; a read-only spin box would refuse to step as well.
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

void TSpinEdit::resizeEvent(QResizeEvent *event)
{
    QSpinBox::resizeEvent(event);
    FitText();
}

void TSpinEdit::FitText()
{
    QLineEdit *edit = lineEdit();
    edit->setTextMargins(0, 0, 0, 0);
    const qsizetype digits =
        std::max(QString::number(minimum()).size(), QString::number(maximum()).size());
    const QString widest(digits, QLatin1Char('8'));
    // QLineEdit keeps 2 pixels beside its text on each side, and one for the cursor.
    const int room = edit->contentsRect().width() - 2 * 2 - 1;
    // Starts from the spin box's own font each time, so a widened field gets its full size back.
    QFont fitted = font();
    if (fitted.pixelSize() < 0)
        fitted.setPixelSize(QFontInfo(fitted).pixelSize());
    while (QFontMetrics(fitted).horizontalAdvance(widest) > room && fitted.pixelSize() > 7)
        fitted.setPixelSize(fitted.pixelSize() - 1);
    if (edit->font() != fitted)
        edit->setFont(fitted);
}
