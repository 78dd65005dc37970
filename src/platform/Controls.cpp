#include "Controls.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>

void SetFormFont(QWidget *form)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    form->setFont(font);
}

void FitLabel(QLabel *label, int room)
{
    QFont font = label->font();
    while (QFontMetrics(font).horizontalAdvance(label->text()) > room && font.pixelSize() > 8)
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
    const int needed = QFontMetrics(font).horizontalAdvance(label->text()) + 2;
    label->resize(std::max(label->width(), std::min(needed, room)), label->height());
}
