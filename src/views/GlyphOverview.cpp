#include "views/GlyphOverview.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "font/text/Coverage.h"
#include "font/text/Encoding.h"
#include "document/EditorDocument.h"
#include "document/ForeignGlyphs.h"
#include "picture/GlyphPicture.h"
#include "platform/Application.h"

namespace {
// Space around the glyph's block within its cell, in pixels.
constexpr int Pad = 4;
} // namespace

// ---- The canvas.

TOverviewCanvas::TOverviewCanvas(TGlyphOverview *overview) : QWidget(nullptr), FOverview(overview)
{
    setCursor(Qt::PointingHandCursor);
}

void TOverviewCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The canvas has exactly the picture's size, so one rectangle serves as both source and
    // target.
    painter.drawImage(event->rect().topLeft(), FOverview->Picture(), event->rect());
}

void TOverviewCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The position is relative to the canvas, which the scroll area moves as a whole, so no scroll
    // offset has to be added.
    const int code = FOverview->CodeAt(event->position().toPoint());
    if (code >= 0)
        Guarded([&] { FOverview->ClickCode(code, event->modifiers()); });
}

// ---- The window.

TGlyphOverview::TGlyphOverview(TEditorDocument &document, QWidget *parent)
    : TRememberedWindow(QStringLiteral("overview"), parent), FDocument(document)
{
    setAcceptDrops(true);
    setWindowTitle(tr("Все символы"));
    BuildControls();
    LoadSettings();
    // Changes to the glyphs, the current code or the selection redraw only a visible window, as
    // each redraw paints all 256 cells.
    connect(&FDocument, &TEditorDocument::Changed, this, [this] {
        if (isVisible())
            Guarded([this] { Refresh(); });
    });
    for (auto signal : {&TEditorDocument::CurCharChanged})
        connect(&FDocument, signal, this, [this] {
            if (isVisible())
                Guarded([this] { Refresh(); });
        });
    connect(&FDocument, &TEditorDocument::SelectionChanged, this, [this] {
        if (isVisible())
            Guarded([this] { Refresh(); });
    });
    // The change may come from elsewhere, so the box is brought in line. Comparing the indexes
    // keeps a change that began in the box from setting it again. A name the box does not hold
    // leaves it alone, but the cells are still redrawn.
    connect(&FDocument, &TEditorDocument::CodePageChanged, this, [this](const QString &name) {
        const int e = EncodingBox->findText(name);
        if (e >= 0 && e != EncodingBox->currentIndex())
            EncodingBox->setCurrentIndex(e);
        Guarded([this] { Refresh(); });
    });
    // Languages are matched by the entry's data, not by the text shown.
    connect(&FDocument, &TEditorDocument::LanguageChanged, this, [this](const QString &language) {
        const int l = LanguageBox->findData(language);
        if (l >= 0 && l != LanguageBox->currentIndex())
            LanguageBox->setCurrentIndex(l);
        Guarded([this] { Refresh(); });
    });
    // Drawn once even before the window is shown, so that the picture and the cell sizes exist
    // from the start.
    Refresh();
}

TGlyphOverview::~TGlyphOverview()
{
    // The controls are child widgets and are destroyed later, by the base class, so the scale can
    // still be read here.
    SaveSettings();
}

void TGlyphOverview::BuildControls()
{
    EncodingBox = NewCodePageBox();
    LanguageBox = NewLanguageBox();
    ScaleEdit = new QSpinBox(this);
    ScaleEdit->setRange(1, 4);
    ScaleEdit->setSuffix(tr("×"));
    ScaleEdit->setToolTip(tr("Увеличение"));

    Canvas = new TOverviewCanvas(this);
    Scroll = new QScrollArea(this);
    // The scroll area takes ownership of the canvas, which was created without a parent.
    Scroll->setWidget(Canvas);
    Scroll->setBackgroundRole(QPalette::Mid);
    StatusLabel = new QLabel(this);
    StatusLabel->setWordWrap(true);
    StatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *settings = new QHBoxLayout;
    auto add = [this, settings](const QString &caption, QWidget *w) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(w);
        settings->addWidget(label);
        settings->addWidget(w);
    };
    add(tr("Кодировка:"), EncodingBox);
    add(tr("Язык:"), LanguageBox);
    add(tr("Масштаб:"), ScaleEdit);
    settings->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(settings);
    layout->addWidget(Scroll, 1);
    layout->addWidget(StatusLabel);
    resize(560, 520);

    // The scale belongs to this window, not to the document, so no signal will bring the redraw.
    // Refresh must come before FitToCells, which reads the canvas size that Refresh sets.
    connect(ScaleEdit, &QSpinBox::valueChanged, this, [this] {
        if (!FLoading)
            Guarded([this] {
                SaveSettings();
                Refresh();
                FitToCells();
            });
    });
    // Only the document is told; its CodePageChanged signal causes the redraw.
    connect(EncodingBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading)
            Guarded([this] { FDocument.SetCodePage(EncodingBox->currentText()); });
    });
    connect(LanguageBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading)
            Guarded([this] { FDocument.SetLanguage(LanguageBox->currentData().toString()); });
    });

    auto *selectAll = new QAction(this);
    selectAll->setShortcut(QKeySequence::SelectAll);
    selectAll->setShortcutContext(Qt::WindowShortcut);
    // The action sits in no menu, so adding it to the window is what makes its shortcut work.
    addAction(selectAll);
    connect(selectAll, &QAction::triggered, this, [this] { Guarded([this] { SelectAll(); }); });
}

void TGlyphOverview::LoadSettings()
{
    // Without the flag, setting the boxes below would write their values back to the document, and
    // setting the scale would save and resize halfway through loading.
    FLoading = true;
    QSettings settings;
    settings.beginGroup(SettingsGroup());
    const int e = EncodingBox->findText(FDocument.CodePage());
    // An unknown code page shows the first entry, while the document keeps its own, since the flag
    // blocks the write back.
    EncodingBox->setCurrentIndex(e < 0 ? 0 : e);
    const int l = LanguageBox->findData(FDocument.Language());
    LanguageBox->setCurrentIndex(l < 0 ? 0 : l);
    // The spin box clamps what was stored to its range: 9 becomes 4.
    ScaleEdit->setValue(settings.value(QStringLiteral("scale"), 2).toInt());
    // First opened: right of the main window, which it should not cover.
    RestoreGeometry(settings, [](const QRect &main) { return main.topRight() + QPoint(8, 0); });
    settings.endGroup();
    FLoading = false;
}

void TGlyphOverview::SaveSettings() const
{
    QSettings settings;
    settings.beginGroup(SettingsGroup());
    settings.setValue(QStringLiteral("scale"), ScaleEdit->value());
    SaveGeometry(settings);
}

void TGlyphOverview::FitToCells()
{
    // The canvas in the scroll area's frame, with room for a vertical scroll
    // bar, and the window's other controls as they are laid out now.
    const int frame = 2 * Scroll->frameWidth();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Scroll);
    // The present scroll area is swapped for one that would hold the whole canvas. With a 560×520
    // window, a 540×440 scroll area, an 800×900 canvas, a frame of 2 and a bar of 16, the result
    // is 838×982.
    QSize wanted = size() - Scroll->size() + Canvas->size() + QSize(frame + bar, frame);
    const QScreen *screen = this->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    // The screen's room has to hold the title bar and borders too, but resize counts without them,
    // so they are taken off first.
    const QSize decoration = frameGeometry().size() - geometry().size();
    if (screen)
        wanted = wanted.boundedTo(room.size() - decoration);
    // The larger of the two in each direction, so a window the user has already made bigger keeps
    // its size.
    const QSize fitted = size().expandedTo(wanted);
    if (fitted == size())
        return;
    resize(fitted);
    // Moved in from the screen's right and bottom edges as far as it grew past them.
    if (screen) {
        QPoint at = pos();
        // QRect::right is the last column inside, hence the + 1. In a room from 0 to 1919, a 900
        // wide window at 1200 moves to 1020. The left edge is applied last and wins if the window
        // is wider than the room.
        at.setX(
            std::max(room.left(), std::min(at.x(), room.right() + 1 - frameGeometry().width())));
        at.setY(
            std::max(room.top(), std::min(at.y(), room.bottom() + 1 - frameGeometry().height())));
        if (at != pos())
            move(at);
    }
}

void TGlyphOverview::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TGlyphOverview::dropEvent(QDropEvent *event)
{
    QStringList paths;
    // Links that are not local files are skipped; a drop with nothing else in it is not accepted.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    Q_EMIT FilesDropped(paths);
}

int TGlyphOverview::Scale() const
{
    return ScaleEdit->value();
}

void TGlyphOverview::Measure()
{
    const TAafFont &font = FDocument.FontData();
    int widest = 0;
    FGlyphRows = 0;
    for (int code = 0; code < 256; ++code) {
        widest = std::max(widest, VisibleWidth(font, code));
        FGlyphRows = std::max(FGlyphRows, VisibleHeight(font, code));
    }
    const int scale = Scale();
    // The canvas font is measured because DrawCell writes the labels in it.
    const QFontMetrics metrics = Canvas->fontMetrics();
    FLabelHeight = metrics.height();
    // A sample label with a three-digit code and wide letters, so that narrow glyphs do not make
    // the cells too small for their text.
    const int label = metrics.horizontalAdvance(QStringLiteral("255 WW"));
    // A glyph counts as at least 6 pixels each way, so a blank font still gets usable cells. At
    // scale 2 with a widest glyph of 12 and a label of 45, the cell is max(24, 45) + 8 = 53 wide.
    FCellWidth = std::max(std::max(widest, 6) * scale, label) + 2 * Pad;
    FCellHeight = FLabelHeight + std::max(FGlyphRows, 6) * scale + 2 * Pad;
}

QRect TGlyphOverview::CellRect(int code) const
{
    // Code 65 lies in column 65 % 16 = 1 and row 65 / 16 = 4, both counted from 0.
    return QRect((code % Columns) * FCellWidth, (code / Columns) * FCellHeight, FCellWidth,
                 FCellHeight);
}

QPoint TGlyphOverview::GlyphOrigin(int code) const
{
    const TAafFont &font = FDocument.FontData();
    const QRect cell = CellRect(code);
    const int scale = Scale();
    // The same height as in Measure and DrawCell; if the three differed, glyphs would leave their
    // ground or run into the label.
    const int area = std::max(FGlyphRows, 6) * scale;
    const int x = cell.left() + (FCellWidth - VisibleWidth(font, code) * scale) / 2;
    const int bottom = cell.top() + Pad + area;
    // Glyphs are centred across and aligned at the bottom. At scale 2 with 10 rows at most, a
    // glyph of 7 rows starts 4 + 20 - 14 = 10 pixels below the cell's top.
    return QPoint(x, bottom - VisibleHeight(font, code) * scale);
}

int TGlyphOverview::CodeAt(QPoint point) const
{
    // Cell sizes are zero until Measure has run, and dividing by them would crash. Negative
    // coordinates need their own test because integer division rounds -5 / 53 to 0, which would
    // hit the first cell.
    if (FCellWidth <= 0 || FCellHeight <= 0 || point.x() < 0 || point.y() < 0)
        return -1;
    const int column = point.x() / FCellWidth, row = point.y() / FCellHeight;
    if (column >= Columns || row >= 256 / Columns)
        return -1;
    return row * Columns + column;
}

QString TGlyphOverview::CellLabel(int code) const
{
    const char32_t ch = FEncoding.Decode(uint8_t(code));
    // Control characters and the soft hyphen (0xAD) have nothing visible to show, so their label
    // is the number alone.
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || ch == 0xAD)
        return QString::number(code);
    return QStringLiteral("%1 %2").arg(code).arg(QString::fromUcs4(&ch, 1));
}

void TGlyphOverview::Refresh()
{
    FEncoding = TEncoding(FDocument.CodePage());
    FLacking.reset();
    FForeign.reset();
    const TAafFont &font = FDocument.FontData();
    QString lackingText, foreignText;
    // The letters whose glyph depicts another character, with what it looks like.
    for (const TForeignLetter &f : FDocument.ForeignGlyphs().Letters()) {
        FForeign.set(f.Code);
        if (!foreignText.isEmpty())
            foreignText += QLatin1Char(' ');
        foreignText += f.LooksLike == 0 ? QString::fromUcs4(&f.Letter, 1)
                                        : tr("%1 (похоже на %2)")
                                              .arg(QString::fromUcs4(&f.Letter, 1),
                                                   QString::fromUcs4(&f.LooksLike, 1));
    }
    std::vector<char32_t> letters;
    if (!FDocument.Language().isEmpty() && LanguageLetters(FDocument.Language(), letters)) {
        const TLetterCoverage coverage = SplitLetters(letters, FEncoding, font);
        for (char32_t ch : coverage.Empty) {
            uint8_t code = 0;
            if (FEncoding.Encode(ch, code))
                FLacking.set(code);
            // Apart, so that a long list wraps in the status line.
            if (!lackingText.isEmpty())
                lackingText += QLatin1Char(' ');
            lackingText += QString::fromUcs4(&ch, 1);
        }
    }
    Measure();
    const QSize size(FCellWidth * Columns, FCellHeight * (256 / Columns));
    if (FPicture.size() != size)
        FPicture = QImage(size, QImage::Format_RGB32);
    for (int code = 0; code < 256; ++code)
        DrawCell(code);
    Canvas->resize(size);
    Canvas->update();

    const std::size_t selected = FDocument.Selection().count();
    QStringList status;
    if (selected > 1)
        status << tr("выбрано символов: %1").arg(selected);
    if (!lackingText.isEmpty())
        status << tr("буквы языка без глифов: %1").arg(lackingText);
    if (!foreignText.isEmpty())
        status << tr("буквы языка с чужими глифами: %1").arg(foreignText);
    StatusLabel->setText(status.join(QStringLiteral("; ")));
    StatusLabel->setVisible(!status.isEmpty());
}

void TGlyphOverview::DrawCell(int code)
{
    const TAafFont &font = FDocument.FontData();
    const QRect cell = CellRect(code);
    const int scale = Scale();
    const bool selected = FDocument.Selection()[std::size_t(code)];
    QPainter painter(&FPicture);
    painter.fillRect(cell, QColor::fromRgb(selected ? SelectedColor : CellColor));
    // The glyph's area: the widest glyph's width, down to the common bottom line.
    const int areaHeight = std::max(FGlyphRows, 6) * scale;
    const QRect area(cell.left() + Pad, cell.top() + Pad, FCellWidth - 2 * Pad, areaHeight);
    const bool blank = code != SpaceCode && GlyphIsBlank(font, uint8_t(code));
    const QRgb ground = FLacking[std::size_t(code)]   ? LackingColor
                        : FForeign[std::size_t(code)] ? ForeignLetterColor
                        : blank                       ? EmptyColor
                                                      : GlyphGround;
    painter.fillRect(area, QColor::fromRgb(ground));
    painter.end();
    DrawGlyph(FPicture, font, code, GlyphOrigin(code), scale);
    painter.begin(&FPicture);
    painter.setPen(QColor(Qt::black));
    painter.setFont(Canvas->font());
    painter.drawText(QRect(cell.left(), area.bottom() + 1, FCellWidth, FLabelHeight + Pad),
                     Qt::AlignCenter, CellLabel(code));
    if (code == FDocument.CurChar()) {
        painter.setPen(
            QPen(QColor::fromRgb(FrameColor), Frame, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRectF(cell).adjusted(Frame / 2.0, Frame / 2.0, -Frame / 2.0, -Frame / 2.0));
    }
}

void TGlyphOverview::ClickCode(int code, Qt::KeyboardModifiers modifiers)
{
    TCodes selection = FDocument.Selection();
    if (modifiers & Qt::ShiftModifier) {
        // Shift does not move the anchor, so ranges can be adjusted: after a click on 65,
        // Shift+click on 70 selects 65 to 70, and then on 60 selects 60 to 65. Before any anchor
        // is set, the current code serves. With Ctrl held as well, the range is added to the
        // selection.
        const int from = FAnchor >= 0 ? FAnchor : FDocument.CurChar();
        if (!(modifiers & Qt::ControlModifier))
            selection.reset();
        for (int c = std::min(from, code); c <= std::max(from, code); ++c)
            selection.set(std::size_t(c));
    } else if (modifiers & Qt::ControlModifier) {
        // With nothing selected, the current code counts as the first one chosen: at 65,
        // Ctrl+click on 70 selects both.
        if (selection.none())
            selection.set(FDocument.CurChar());
        selection.flip(std::size_t(code));
        FAnchor = code;
        if (!selection[std::size_t(code)]) {
            // Taken out: the current code stays, unless it was this one.
            FDocument.SetSelection(selection);
            // If the current code was the one removed, the lowest code still selected takes over;
            // if none is left, it remains current.
            if (code == FDocument.CurChar() && selection.any())
                for (int c = 0; c < 256; ++c)
                    if (selection[std::size_t(c)]) {
                        FDocument.SetCurChar(uint8_t(c));
                        break;
                    }
            return;
        }
    } else {
        // A plain click leaves the selection empty and only makes the code current.
        selection.reset();
        FAnchor = code;
    }
    FDocument.SetSelection(selection);
    FDocument.SetCurChar(uint8_t(code));
}

void TGlyphOverview::SelectAll()
{
    FDocument.SetSelection(TCodes().set());
}
