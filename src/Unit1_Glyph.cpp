// The Glyph menu: tools that change the current glyph as a whole, moving
// through the codes, and the keys that choose the two intensities.
#include "Unit1.h"

#include "font/glyphs/Compose.h"
#include "font/text/Encoding.h"
#include "platform/Application.h"

#include <memory>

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

    Glyph1->addSeparator();
    AddTopRow1 = item(tr("Добавить строку сверху"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    RemoveTopRow1 =
        item(tr("Убрать строку сверху"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    Compose1 = item(tr("Составить символ"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    connect(AddTopRow1, &QAction::triggered, this,
            [this] { Guarded([this] { GrowTopClick(1); }); });
    connect(RemoveTopRow1, &QAction::triggered, this,
            [this] { Guarded([this] { GrowTopClick(-1); }); });
    ConnectHandler(Compose1, &QAction::triggered, this, &TForm1::Compose1Click);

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
    Document->PasteOverGlyph(tr("вставка поверх"));
}

void TForm1::GlyphToolClick(TGlyphTool tool)
{
    for (const TToolItem &item : ToolItems) {
        if (item.Tool != tool)
            continue;
        // Every selected code as one step, or the current one.
        Document->ApplyToTargets(
            [tool](const TGlyph &glyph) { return ApplyGlyphTool(glyph, tool); }, tr(item.Step));
    }
}

void TForm1::GrowTopClick(int rows)
{
    Document->ApplyToTargets([rows](const TGlyph &glyph) { return GrowTop(glyph, rows); },
                             rows > 0 ? tr("строка сверху") : tr("без строки сверху"));
}

namespace {

QString Char(char32_t ch)
{
    return QString::fromUcs4(&ch, 1);
}

// What composing one letter came to, in the words of aaftool compose.
QString ComposeOutcomeText(const TComposeResult &r)
{
    const QString mark = CodePointName(r.Mark);
    switch (r.Outcome) {
    case TComposeOutcome::Composed: {
        QString text = r.SourceLetter != 0
                           ? TForm1::tr("составлен: %1 + %2 (знак из %3)")
                                 .arg(Char(r.Base), mark, Char(r.SourceLetter))
                           : TForm1::tr("составлен: %1 + %2").arg(Char(r.Base), mark);
        if (r.GrewRows > 0)
            text += TForm1::tr(", на %1 строк выше, чем %2").arg(r.GrewRows).arg(Char(r.Base));
        return text;
    }
    case TComposeOutcome::Present:
        return TForm1::tr("уже есть, оставлен как есть");
    case TComposeOutcome::NotInCodePage:
        return TForm1::tr("нет в кодовой странице");
    case TComposeOutcome::NoDecomposition:
        return TForm1::tr("не составляется из частей: нарисуйте его");
    case TComposeOutcome::BaseMissing:
        return TForm1::tr("нет основы %1").arg(Char(r.Base));
    case TComposeOutcome::MarkMissing:
        return TForm1::tr("нет знака %1: нарисуйте его отдельным символом или в букве с ним")
            .arg(mark);
    case TComposeOutcome::NoRoom:
        return TForm1::tr("нет места: буква была бы больше 32 x 32 или блока %1").arg(Char(r.Base));
    }
    return {};
}

} // namespace

void TForm1::Compose1Click()
{
    const QString name = Document->CodePage();
    const TEncoding encoding(name);
    if (!encoding.IsValid()) {
        Dialogs().ShowMessage(tr("Кодовая страница «%1» неизвестна.").arg(name));
        return;
    }
    const int oldMaxHeight = Document->FontData().MaxHeight;
    const std::vector<TComposeResult> results =
        Document->ComposeTargets(encoding, tr("составление символа"));
    const int newMaxHeight = Document->FontData().MaxHeight;
    // A letter composed says nothing; anything else is told, letter by letter.
    const bool allComposed = std::all_of(results.begin(), results.end(), [](const auto &r) {
        return r.Outcome == TComposeOutcome::Composed;
    });
    if (results.empty()) {
        Dialogs().ShowMessage(tr("Код %1 не означает буквы в кодовой странице %2.")
                                  .arg(Document->CurChar())
                                  .arg(name));
        return;
    }
    if (allComposed && newMaxHeight <= oldMaxHeight)
        return;
    QStringList lines;
    for (const TComposeResult &r : results)
        lines << tr("%1 (%2): %3").arg(Char(r.Letter)).arg(r.Code).arg(ComposeOutcomeText(r));
    if (newMaxHeight > oldMaxHeight)
        lines << tr("Максимальная высота выросла с %1 до %2, а с ней и высота строки в игре.")
                     .arg(oldMaxHeight)
                     .arg(newMaxHeight);
    Dialogs().ShowMessage(lines.join(QLatin1Char('\n')));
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
