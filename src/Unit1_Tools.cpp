// The drawing tools of the grid, its cell size, and the neighbours' preview.
#include "Unit1.h"

#include "font/text/Encoding.h"
#include "font/text/TextLayout.h"
#include "platform/Application.h"
#include "platform/Controls.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QSettings>

namespace {

// The keys under which the view choices are stored. A renamed key no longer finds the stored
// value, and BuildZoomMenu then falls back to its defaults.
const QString CellSizeKey = QStringLiteral("view/cellSize");
const QString NeighboursKey = QStringLiteral("view/neighbours");
const QString NeighbourTextKey = QStringLiteral("view/neighbourLetters");

// Each tool's key, and the Cyrillic letter on the same key of the ЙЦУКЕН
// layout, which a key press there arrives as.
struct TToolKey
{
    TDrawTool Tool;
    const char *Text;
    Qt::Key Latin;
    char16_t Cyrillic;
};

// The order of the rows is tied to two lists: BuildToolsMenu stores the action of row i through
// the i-th member pointer, and ToolChanged indexes the same six actions by int(tool). A tool added
// or moved here has to move there too, in step with the values of TDrawTool. QT_TRANSLATE_NOOP
// only marks a name for translation; tr looks it up when the menu is built.
const TToolKey ToolKeys[] = {
    {TDrawTool::Pencil, QT_TRANSLATE_NOOP("TForm1", "Карандаш"), Qt::Key_B, u'И'},
    {TDrawTool::Line, QT_TRANSLATE_NOOP("TForm1", "Линия"), Qt::Key_L, u'Д'},
    {TDrawTool::Rectangle, QT_TRANSLATE_NOOP("TForm1", "Прямоугольник"), Qt::Key_U, u'Г'},
    {TDrawTool::Fill, QT_TRANSLATE_NOOP("TForm1", "Заливка"), Qt::Key_G, u'П'},
    {TDrawTool::Select, QT_TRANSLATE_NOOP("TForm1", "Выделение"), Qt::Key_M, u'Ь'},
    {TDrawTool::Pipette, QT_TRANSLATE_NOOP("TForm1", "Пипетка"), Qt::Key_I, u'Ш'},
};

// The neighbours' preview: its place below the glyph's properties, and its
// height for a scale (a line of 32 rows and a little room).
constexpr int NeighboursLeft = 8, NeighboursTop = 328, NeighboursWidth = 265;
int neighboursHeight(int scale)
{
    // With a glyph block of 32 this gives 34 * 2 + 4 = 72 pixels at scale 2 and 106 at scale 3.
    return (GlyphBlock + 2) * scale + 4;
}

// Lets through only a size listed in CellSizes and replaces any other with CellSize. A stored text
// that is no number reads as 0 and is replaced as well, which matters because the mouse handlers
// divide by FCellSize.
int validCellSize(int size)
{
    return std::find(std::begin(CellSizes), std::end(CellSizes), size) != std::end(CellSizes)
               ? size
               : CellSize;
}

} // namespace

void TForm1::BuildToolsMenu()
{
    // A section of the Glyph menu rather than a submenu: every item of the
    // menu carries its key.
    Tools1 = Glyph1;
    Glyph1->addSection(tr("Инструменты"));
    auto *group = new QActionGroup(Glyph1);
    QAction **const actions[] = {&Pencil1, &Line1, &Rectangle1, &Fill1, &Select1, &Pipette1};
    for (std::size_t i = 0; i < std::size(ToolKeys); ++i) {
        const TToolKey &key = ToolKeys[i];
        QAction *action = Glyph1->addAction(tr(key.Text));
        action->setCheckable(true);
        action->setChecked(key.Tool == Document->Tools().Tool());
        action->setShortcuts(
            {QKeySequence(key.Latin),
             QKeySequence(QKeyCombination(Qt::Key(QChar(key.Cyrillic).unicode())))});
        action->setShortcutContext(Qt::WindowShortcut);
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, tool = key.Tool] { Guarded([&] { ToolClick(tool); }); });
        *actions[i] = action;
    }
    // Escape has no other use in the window: always there.
    DropSelection1 = Glyph1->addAction(tr("Снять выделение"));
    DropSelection1->setShortcut(Qt::Key_Escape);
    DropSelection1->setShortcutContext(Qt::WindowShortcut);
    ConnectHandler(DropSelection1, &QAction::triggered, this, &TForm1::DropSelection1Click);

    // Enabled only while there is a selection: otherwise the arrows are the
    // spin edits' and the fields' own.
    const int moves[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const Qt::Key arrows[4] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    for (int i = 0; i < 4; ++i) {
        auto *action = new QAction(this);
        action->setShortcut(arrows[i]);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(false);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, dx = moves[i][0], dy = moves[i][1]] {
            Guarded([&] { MoveSelectionKey(dx, dy); });
        });
        MoveSelection1[i] = action;
    }
}

// Restores the stored view choices first, because the check marks below are set from them. Nothing
// is laid out or painted here; that is left to LayOutView and the paint methods.
void TForm1::BuildZoomMenu()
{
    const QSettings settings;
    FCellSize = validCellSize(settings.value(CellSizeKey, CellSize).toInt());
    FNeighboursScale = settings.value(NeighboursKey, 0).toInt();
    // Zero means no preview, and any stored number other than 2 or 3 counts as zero.
    if (FNeighboursScale != 2 && FNeighboursScale != 3)
        FNeighboursScale = 0;
    FNeighbourText =
        settings.value(NeighbourTextKey, QString::fromLatin1(DefaultNeighbourText)).toString();

    View1->addSeparator();
    CellSize1 = View1->addMenu(tr("Размер клетки"));
    auto *sizes = new QActionGroup(CellSize1);
    for (const int size : CellSizes) {
        QAction *action = CellSize1->addAction(tr("%1 пикселей").arg(size));
        action->setCheckable(true);
        action->setChecked(size == FCellSize);
        action->setData(size);
        sizes->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, size] { Guarded([&] { CellSizeClick(size); }); });
    }
    ZoomIn1 = View1->addAction(tr("Крупнее"));
    SetStandardKeys(ZoomIn1, QKeySequence::ZoomIn, Qt::CTRL | Qt::Key_Plus);
    ZoomOut1 = View1->addAction(tr("Мельче"));
    SetStandardKeys(ZoomOut1, QKeySequence::ZoomOut, Qt::CTRL | Qt::Key_Minus);
    connect(ZoomIn1, &QAction::triggered, this, [this] { Guarded([this] { ZoomClick(1); }); });
    connect(ZoomOut1, &QAction::triggered, this, [this] { Guarded([this] { ZoomClick(-1); }); });

    View1->addSeparator();
    auto *scales = new QActionGroup(View1);
    // ExclusiveOptional lets the checked item be unchecked by a second click or key press. The
    // handler then gets on == false and passes scale 0, which hides the preview.
    scales->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const auto scaleItem = [&](int scale, Qt::Key key) {
        QAction *action = View1->addAction(tr("Соседи крупно, ×%1").arg(scale));
        action->setCheckable(true);
        action->setChecked(FNeighboursScale == scale);
        action->setShortcut(key);
        scales->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, scale](bool on) { Guarded([&] { NeighboursClick(on ? scale : 0); }); });
        return action;
    };
    Neighbours2x1 = scaleItem(2, Qt::Key_F4);
    Neighbours3x1 = scaleItem(3, Qt::Key_F5);
    NeighbourLetters1 = View1->addAction(tr("Буквы по бокам..."));
    NeighbourLetters1->setShortcut(Qt::Key_F6);
    ConnectHandler(NeighbourLetters1, &QAction::triggered, this, &TForm1::NeighbourLetters1Click);
}

void TForm1::ToolClick(TDrawTool tool)
{
    Document->Tools().SetTool(tool);
}

void TForm1::DropSelection1Click()
{
    Document->Tools().DropCellSelection();
}

void TForm1::MoveSelectionKey(int dx, int dy)
{
    Document->Tools().MoveCellSelection(dx, dy);
}

// Brings the check marks in line with the document's tool. setChecked does not emit triggered, so
// this never leads back into ToolClick.
void TForm1::ToolChanged(TDrawTool tool)
{
    for (QAction *action : {Pencil1, Line1, Rectangle1, Fill1, Select1, Pipette1})
        action->setChecked(false);
    QAction *const actions[] = {Pencil1, Line1, Rectangle1, Fill1, Select1, Pipette1};
    actions[int(tool)]->setChecked(true);
}

void TForm1::SketchChanged()
{
    const bool selected = !Document->Tools().CellSelection().Empty();
    for (QAction *action : MoveSelection1)
        action->setEnabled(selected);
    GridPaint();
}

void TForm1::CellSizeClick(int size)
{
    FCellSize = validCellSize(size);
    QSettings().setValue(CellSizeKey, FCellSize);
    // A size can also come from ZoomClick, where no size item was clicked, so the marks are set
    // for the whole list.
    for (QAction *action : CellSize1->actions())
        action->setChecked(action->data().toInt() == FCellSize);
    // LayOutView has to come first: for a new size it replaces the picture with a blank white one,
    // which ImagePaint then fills.
    LayOutView();
    ImagePaint();
}

void TForm1::ZoomClick(int step)
{
    // Steps to the neighbouring entry of CellSizes, so the list has to run from small to large for
    // +1 to mean larger. At either end the size stays as it is.
    const auto at = std::find(std::begin(CellSizes), std::end(CellSizes), FCellSize);
    const auto next = at + step;
    if (next >= std::begin(CellSizes) && next < std::end(CellSizes))
        CellSizeClick(*next);
}

void TForm1::NeighboursClick(int scale)
{
    FNeighboursScale = scale;
    QSettings().setValue(NeighboursKey, scale);
    // Set from the scale rather than left to the click, so scale 0 clears both marks.
    Neighbours2x1->setChecked(scale == 2);
    Neighbours3x1->setChecked(scale == 3);
    // Gives the preview's picture the height for the new scale before anything is painted into it.
    LayOutView();
    if (scale > 0)
        NeighboursPaint();
}

void TForm1::NeighbourLetters1Click()
{
    QString text = FNeighbourText;
    // A cancelled dialog or an empty answer keeps the former letters and leaves the setting
    // untouched.
    if (!Dialogs().InputText(tr("Буквы слева и справа от символа (первая и последняя):"), text) ||
        text.isEmpty())
        return;
    FNeighbourText = text;
    QSettings().setValue(NeighbourTextKey, text);
    if (FNeighboursScale > 0)
        NeighboursPaint();
}

void TForm1::LayOutView()
{
    // The grid: 32 cells a side, its last pixel column and row left out as at
    // the specified size.
    const int side = GlyphBlock * FCellSize - 1;
    // A new picture is made only when the side changes; otherwise the drawn grid survives, as when
    // just the preview is switched.
    if (Image1->Picture().width() != side) {
        Image1->Picture() = QImage(side, side, QImage::Format_RGB32);
        Image1->Picture().fill(Qt::white);
        Image1->resize(side, side);
    }
    const int specified = GlyphBlock * CellSize - 1;
    // The window grows by as much as the grid exceeds its specified side, 32 pixels for each extra
    // pixel of cell size. A smaller grid does not shrink it.
    const int grownWidth = std::max(0, side - specified);
    int grownHeight = grownWidth;
    if (FNeighboursScale > 0) {
        const int height = neighboursHeight(FNeighboursScale);
        if (Image4->Picture().height() != height) {
            Image4->Picture() = QImage(NeighboursWidth, height, QImage::Format_RGB32);
            Image4->Picture().fill(Qt::black);
            Image4->resize(NeighboursWidth, height);
        }
        Image4->move(NeighboursLeft, NeighboursTop);
        Image4->show();
        // The client area ends about 400 pixels down at the specified size.
        grownHeight = std::max(grownHeight, NeighboursTop + height + 8 - 400);
    } else {
        Image4->hide();
    }
    // With the grid at its specified size, the preview adds 328 + 72 + 8 - 400 = 8 pixels of
    // height at scale 2 and 42 at scale 3. The larger of the two growths counts, not their sum.
    SetOuterSize(630 + grownWidth, 450 + grownHeight);
}

std::vector<uint8_t> TForm1::NeighbourCodes() const
{
    // The first and the last letter of the text, where the code page has them,
    // around the current glyph.
    const TEncoding encoding(Document->CodePage());
    // UCS-4 keeps a character outside the basic plane as one letter instead of two surrogates. A
    // text of one letter puts that letter on both sides.
    const QList<uint> letters = FNeighbourText.toUcs4();
    std::vector<uint8_t> codes;
    const auto add = [&](uint letter) {
        uint8_t code = 0;
        if (encoding.IsValid() && encoding.Encode(char32_t(letter), code))
            codes.push_back(code);
    };
    if (!letters.isEmpty())
        add(letters.constFirst());
    // Added without a condition, so the result has one to three codes and is never empty.
    codes.push_back(Document->CurChar());
    if (!letters.isEmpty())
        add(letters.constLast());
    return codes;
}

// Expects a scale above zero and a picture already sized by LayOutView. If the layout does not
// report Drawn, the preview stays black.
void TForm1::NeighboursPaint()
{
    QImage &picture = Image4->Picture();
    picture.fill(Qt::black);
    const std::vector<uint8_t> codes = NeighbourCodes();
    TTextPicture text;
    if (LayOutText(Document->FontData(), {codes}, TTextStyle{}, text) == TLayoutResult::Drawn) {
        // Centred, each pixel a square of the scale's side; what does not fit is cut.
        const int s = FNeighboursScale;
        // A text 100 pixels wide at scale 3 gives (265 - 300) / 2 = -17: the first 17 columns fall
        // outside the picture and the last 18 go past its right edge. The checks on py and px drop
        // such pixels before they are written.
        const int left = (picture.width() - text.Width * s) / 2;
        const int top = (picture.height() - text.Height * s) / 2;
        for (int y = 0; y < text.Height; ++y)
            for (int x = 0; x < text.Width; ++x)
                for (int dy = 0; dy < s; ++dy) {
                    const int py = top + y * s + dy;
                    if (py < 0 || py >= picture.height())
                        continue;
                    // The cast relies on the Format_RGB32 that LayOutView gives the picture, one
                    // 32-bit QRgb per pixel.
                    QRgb *row = reinterpret_cast<QRgb *>(picture.scanLine(py));
                    for (int dx = 0; dx < s; ++dx) {
                        const int px = left + x * s + dx;
                        if (px >= 0 && px < picture.width())
                            row[px] = text.Pixel(x, y);
                    }
                }
    }
    Image4->Changed();
}
