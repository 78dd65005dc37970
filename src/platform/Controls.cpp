/*
 * Adjusts ready-made Qt widgets: their font, a label's width, an action's keys and the path a key
 * press takes. The functions share no state and work on the widget passed in.
 * PassShortcutsThroughFields is the one with a lasting effect, leaving an event filter on the
 * fields it finds.
 */
#include "Controls.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

void SetFormFont(QWidget *form)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    form->setFont(font);
}

void FitLabel(QLabel *label, int room)
{
    QFont font = label->font();
    // A font sized in points reports a pixel size of -1, so only fonts sized in pixels, as
    // SetFormFont sets them, shrink here.
    while (QFontMetrics(font).horizontalAdvance(label->text()) > room && font.pixelSize() > 8)
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
    const int needed = QFontMetrics(font).horizontalAdvance(label->text()) + 2;
    // The label never gets narrower than it was, even when its text needs less.
    label->resize(std::max(label->width(), std::min(needed, room)), label->height());
}

void SetStandardKeys(QAction *action, QKeySequence::StandardKey key, QKeyCombination fallback)
{
    const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty())
        action->setShortcut(QKeySequence(fallback));
    else
        action->setShortcuts(keys);
}

namespace {

// Turns down, for the fields it watches, the keys that one of the window's
// actions answers, so that the shortcut goes to the action.
class TShortcutPass : public QObject
{
public:
    TShortcutPass(QWidget *window) : QObject(window), FWindow(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        // Searched at each key press, so actions and shortcuts added later count too.
        for (const QAction *action : FWindow->findChildren<QAction *>())
            for (const QKeySequence &shortcut : action->shortcuts())
                if (shortcut.matches(pressed) == QKeySequence::ExactMatch) {
                    // An accepted ShortcutOverride would hand the key to the field. Ignoring it
                    // and returning true keeps the field from seeing the event, and Qt goes on to
                    // the shortcut.
                    event->ignore();
                    return true;
                }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *FWindow;
};

} // namespace

void PassShortcutsThroughFields(QWidget *window)
{
    auto *pass = new TShortcutPass(window);
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        edit->installEventFilter(pass);
    // A spin box takes the keyboard focus in place of its inner line edit, so it needs the filter
    // itself.
    for (QAbstractSpinBox *spin : window->findChildren<QAbstractSpinBox *>())
        spin->installEventFilter(pass);
}
