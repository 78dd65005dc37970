// The Glyph menu: tools that change the current glyph as a whole, moving
// through the codes, and the keys that choose the two intensities.
#include "Unit1.h"

#include "Encoding.h"
#include "platform/Application.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The shortcuts avoid every key a spin edit or a dialog takes: the spin edits
// step with Up and Down, a line edit moves, selects and deletes with the arrow,
// Home, End, Delete and Backspace keys alone and with Ctrl or Shift, and takes
// Ctrl with A, C, V, X, Y, Z. Alt with an arrow and Ctrl+Shift with a letter are
// left alone by all of them.
struct TToolItem
{
    TGlyphTool Tool;
    const char *Text; // the item
    const char *Step; // the undo step's name
    QKeyCombination Key;
};

const TToolItem ToolItems[] = {
    {TGlyphTool::ShiftLeft, QT_TRANSLATE_NOOP("TForm1", "Сдвинуть влево"),
     QT_TRANSLATE_NOOP("TForm1", "сдвиг влево"), Qt::ALT | Qt::Key_Left},
    {TGlyphTool::ShiftRight, QT_TRANSLATE_NOOP("TForm1", "Сдвинуть вправо"),
     QT_TRANSLATE_NOOP("TForm1", "сдвиг вправо"), Qt::ALT | Qt::Key_Right},
    {TGlyphTool::ShiftUp, QT_TRANSLATE_NOOP("TForm1", "Сдвинуть вверх"),
     QT_TRANSLATE_NOOP("TForm1", "сдвиг вверх"), Qt::ALT | Qt::Key_Up},
    {TGlyphTool::ShiftDown, QT_TRANSLATE_NOOP("TForm1", "Сдвинуть вниз"),
     QT_TRANSLATE_NOOP("TForm1", "сдвиг вниз"), Qt::ALT | Qt::Key_Down},
    {TGlyphTool::FlipHorizontal, QT_TRANSLATE_NOOP("TForm1", "Отразить по горизонтали"),
     QT_TRANSLATE_NOOP("TForm1", "отражение по горизонтали"), Qt::CTRL | Qt::SHIFT | Qt::Key_H},
    {TGlyphTool::FlipVertical, QT_TRANSLATE_NOOP("TForm1", "Отразить по вертикали"),
     QT_TRANSLATE_NOOP("TForm1", "отражение по вертикали"), Qt::CTRL | Qt::SHIFT | Qt::Key_J},
    {TGlyphTool::Trim, QT_TRANSLATE_NOOP("TForm1", "Обрезать"),
     QT_TRANSLATE_NOOP("TForm1", "обрезка"), Qt::CTRL | Qt::SHIFT | Qt::Key_T},
    {TGlyphTool::Clear, QT_TRANSLATE_NOOP("TForm1", "Очистить"),
     QT_TRANSLATE_NOOP("TForm1", "очистка"), Qt::CTRL | Qt::SHIFT | Qt::Key_Delete},
};
} // namespace

void TForm1::BuildGlyphMenu()
{
    // Right after the Edit menu, before whatever menu follows it.
    Glyph1 = new QMenu(tr("Символ"), MainMenu1);
    const QList<QAction *> menus = MainMenu1->actions();
    const qsizetype edit = menus.indexOf(Edit1->menuAction());
    MainMenu1->insertMenu(edit >= 0 && edit + 1 < menus.size() ? menus[edit + 1] : nullptr, Glyph1);

    const auto item = [this](const QString &text, QKeySequence key) {
        QAction *action = Glyph1->addAction(text);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        return action;
    };
    PasteOver1 = item(tr("Вставить поверх"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    ConnectHandler(PasteOver1, &QAction::triggered, this, &TForm1::PasteOver1Click);
    Glyph1->addSeparator();

    QAction **const actions[] = {&ShiftLeft1,      &ShiftRight1,   &ShiftUp1, &ShiftDown1,
                                 &FlipHorizontal1, &FlipVertical1, &Trim1,    &Clear1};
    for (std::size_t i = 0; i < std::size(ToolItems); ++i) {
        const TToolItem &tool = ToolItems[i];
        QAction *action = item(tr(tool.Text), QKeySequence(tool.Key));
        *actions[i] = action;
        connect(action, &QAction::triggered, this,
                [this, tool = tool.Tool] { Guarded([&] { GlyphToolClick(tool); }); });
        // Shifts, flips, then trim and clear.
        if (i == 3 || i == 5)
            Glyph1->addSeparator();
    }
    Glyph1->addSeparator();

    PrevChar1 = item(tr("Предыдущий символ"), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    NextChar1 = item(tr("Следующий символ"), QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    GoToChar1 = item(tr("Перейти к символу..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    ConnectHandler(PrevChar1, &QAction::triggered, this, &TForm1::PrevChar1Click);
    ConnectHandler(NextChar1, &QAction::triggered, this, &TForm1::NextChar1Click);
    ConnectHandler(GoToChar1, &QAction::triggered, this, &TForm1::GoToChar1Click);

    // The digits alone for the left intensity, with Ctrl for the right one. With
    // Shift the key would arrive as whatever the layout puts above the digit
    // (!, ", § ...); with Ctrl it stays the digit on the QWERTY, QWERTZ and
    // ЙЦУКЕН layouts. A spin edit, which takes no typing, has no use for either.
    for (int v = 0; v < 10; ++v) {
        for (bool right : {false, true}) {
            auto *action = new QAction(this);
            const auto digit = Qt::Key(Qt::Key_0 + v);
            action->setShortcut(right ? QKeySequence(Qt::CTRL | digit) : QKeySequence(digit));
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
            connect(action, &QAction::triggered, this,
                    [this, right, v] { Guarded([&] { IntensityKey(right, uint8_t(v)); }); });
            (right ? RightIntensity1 : LeftIntensity1)[v] = action;
        }
    }
}

void TForm1::PasteOver1Click()
{
    if (!Document->HasClip())
        return;
    TOwnEdit own(this);
    const int c = Document->CurChar();
    Document->ReplaceGlyph(c, PasteOver(Document->Glyph(c), Document->GlyphClip()),
                           tr("вставка поверх"));
    ImagePaint();
    Repaint();
}

void TForm1::GlyphToolClick(TGlyphTool tool)
{
    for (const TToolItem &item : ToolItems) {
        if (item.Tool != tool)
            continue;
        TOwnEdit own(this);
        const int c = Document->CurChar();
        Document->ReplaceGlyph(c, ApplyGlyphTool(Document->Glyph(c), tool), tr(item.Step));
        ImagePaint();
        Repaint();
    }
}

void TForm1::PrevChar1Click()
{
    // As the spin edit's own arrow steps: no wrap below 0.
    NumEdit->stepBy(-1);
}

void TForm1::NextChar1Click()
{
    NumEdit->stepBy(1);
}

void TForm1::GoToChar1Click()
{
    QString text;
    if (!Dialogs().InputText(tr("Введите символ:"), text))
        return;
    const QList<uint> chars = text.toUcs4();
    if (chars.isEmpty())
        return;
    if (chars.size() != 1) {
        Dialogs().ShowMessage(tr("Введите один символ, а не %1.").arg(chars.size()));
        return;
    }
    const QString name = Document->CodePage();
    const TEncoding encoding(name);
    if (!encoding.IsValid()) {
        Dialogs().ShowMessage(tr("Кодовая страница «%1» неизвестна.").arg(name));
        return;
    }
    uint8_t code = 0;
    if (!encoding.Encode(char32_t(chars.constFirst()), code)) {
        // The text keeps its own "U+" so that the translation does not change.
        const QString hex = CodePointName(char32_t(chars.constFirst())).mid(2);
        Dialogs().ShowMessage(
            tr("Символа «%1» (U+%2) нет в кодовой странице %3.").arg(text, hex, name));
        return;
    }
    // As if typed into the code spin edit: its handler makes the code current.
    NumEdit->SetValue(code);
}

void TForm1::IntensityKey(bool right, uint8_t value)
{
    // Exactly what a click on the value's swatch does.
    PaletteMouseUp(right ? mbRight : mbLeft, value * SwatchWidth + SwatchWidth / 2, 0);
}
