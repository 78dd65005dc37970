#include "views/TextPreview.h"

#include <algorithm>
#include <cstring>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <QSpinBox>
#include <QTextBlock>
#include <QVBoxLayout>

#include "font/text/Coverage.h"
#include "document/EditorDocument.h"
#include "document/ForeignGlyphs.h"
#include "picture/GlyphPicture.h"
#include "platform/Application.h"

// A replaceable function rather than a direct call, so the dialog can be substituted. An invalid
// colour means the choice was cancelled, and both callers then keep the old one.
std::function<QColor(const QColor &, const QString &)> TTextPreview::ChooseColor =
    [](const QColor &initial, const QString &title) {
        return QColorDialog::getColor(initial, nullptr, title);
    };

namespace {

// The default text of a code page: a pangram in its language and the digits.
QString DefaultText(const QString &encoding)
{
    // EncodingChanged compares the user's text with these strings exactly, so changing even one
    // character here or in the editor makes the text count as the user's own.
    if (encoding == QLatin1String("cp1251") || encoding == QLatin1String("cp866"))
        return QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.\n"
                              "0123456789");
    if (encoding == QLatin1String("cp1250"))
        return QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy.\n0123456789");
    return QStringLiteral("The quick brown fox jumps over the lazy dog.\n0123456789");
}

QIcon Swatch(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

// ---- The canvas.

TPreviewCanvas::TPreviewCanvas(TTextPreview *preview) : QWidget(nullptr), FPreview(preview)
{
    // paintEvent covers only the picture, the marks and the figures; the rest has to be cleared by
    // Qt before each painting.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
}

void TPreviewCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TTextPreview &p = *FPreview;
    const QImage &image = p.FScaled;
    if (!image.isNull())
        painter.drawImage(Margin, Margin, image);
    const int scale = p.Scale();
    const int limit = p.WidthLimit();
    const TTextPicture &layout = p.FModel.Picture();
    const int64_t step = LineStep(p.FDocument.FontData());
    // A step of zero or less would make the over-limit bar invisible, so it is at least one font
    // row high.
    const int band = int(std::max<int64_t>(step, 1)) * scale;
    if (limit > 0) {
        // The limit is counted from the text's origin, not from the picture's left edge, which may
        // lie further left. With OriginX 2, a limit of 100 and scale 2, the line stands 204 pixels
        // right of the margin.
        const int x = Margin + (layout.OriginX + limit) * scale;
        painter.fillRect(x, 0, 1, height(), QColor::fromRgb(LimitColor));
    }
    // Each line's width beside it, right of the picture and of the limit.
    int figuresX = Margin + image.width() + 6;
    // A limit wider than the picture would otherwise run through the figures.
    if (limit > 0)
        figuresX = std::max(figuresX, Margin + (layout.OriginX + limit) * scale + 6);
    painter.setFont(font());
    const int ascent = painter.fontMetrics().ascent();
    for (int i = 0; i < p.FModel.WidthFigures().size(); ++i) {
        const int top = Margin + int(layout.OriginY + int64_t(i) * step) * scale;
        // OverLimit is indexed in step with WidthFigures, so the model must keep an entry in it
        // for every figure.
        const bool over = p.FModel.OverLimit()[std::size_t(i)];
        // The bar lies in the left margin and stops 3 pixels short of the picture, so it never
        // covers glyphs.
        if (over)
            painter.fillRect(0, top, Margin - 3, band, QColor::fromRgb(OverColor));
        painter.setPen(over ? QColor::fromRgb(OverColor) : palette().color(QPalette::WindowText));
        painter.drawText(figuresX, top + ascent, p.FModel.WidthFigures()[i]);
    }
}

void TPreviewCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Guarded([&] { FPreview->Clicked(event->position().toPoint()); });
}

// ---- The window.

TTextPreview::TTextPreview(TEditorDocument &document, QWidget *parent)
    : TRememberedWindow(QStringLiteral("preview"), parent), FDocument(document)
{
    setWindowTitle(tr("Просмотр текста"));
    // The controls must exist before LoadSettings fills them, and the document's signals are
    // connected only after that, so loading cannot trigger a redraw through them.
    BuildControls();
    LoadSettings();
    connect(&FDocument, &TEditorDocument::Changed, this, [this](TDocumentChange what, int code) {
        Guarded([&] { DocumentChanged(what, code); });
    });
    // The code page is the document's setting: a change made elsewhere shows here.
    connect(&FDocument, &TEditorDocument::CodePageChanged, this, [this](const QString &name) {
        const int e = EncodingBox->findText(name);
        // FLoading is left alone on purpose: moving the box runs EncodingChanged, which replaces
        // FEncoding, saves and redraws. When the change began in this box, the index already
        // matches and nothing runs twice.
        if (e >= 0 && e != EncodingBox->currentIndex())
            EncodingBox->setCurrentIndex(e);
    });
    connect(&FDocument, &TEditorDocument::LanguageChanged, this, [this](const QString &language) {
        // Unlike the code page, the box is moved silently, because its handler would only send the
        // language back to the document. Saving and redrawing follow even if the box did not move:
        // a choice made in this window's own box arrives here too, after SetLanguage.
        const int l = LanguageBox->findData(language);
        if (l >= 0 && l != LanguageBox->currentIndex()) {
            FLoading = true;
            LanguageBox->setCurrentIndex(l);
            FLoading = false;
        }
        Guarded([this] {
            SaveSettings();
            Refresh();
        });
    });
    Refresh();
}

TTextPreview::~TTextPreview()
{
    // The controls are child widgets, which QWidget's destructor deletes later, so their values
    // can still be read here.
    SaveSettings();
}

QStringList TTextPreview::EncodingNames()
{
    return OfferedCodePages();
}

QString TTextPreview::BoxTitle(TGameBoxId box)
{
    switch (box) {
    case TGameBoxId::Reply:
        return tr("реплика в диалоге");
    case TGameBoxId::Option:
        return tr("вариант ответа");
    case TGameBoxId::Review:
        return tr("запись в журнале диалога");
    case TGameBoxId::Monitor:
        return tr("окно сообщений");
    case TGameBoxId::Inventory:
        return tr("описание предмета");
    case TGameBoxId::Float:
        return tr("текст над персонажем");
    case TGameBoxId::Quest:
        return tr("задание в Пип-Бое");
    case TGameBoxId::Card:
        return tr("карточка в окне персонажа");
    case TGameBoxId::LoadSave:
        return tr("место ячейки сохранения");
    case TGameBoxId::EndGame:
        return tr("титры финала");
    case TGameBoxId::Death:
        return tr("экран смерти");
    }
    // Reached only by a value outside the cases above. Having no default label lets compilers that
    // check enum switches point out a box without a title.
    return {};
}

QStringList TTextPreview::LanguageCodes()
{
    return OfferedLanguages();
}

void TTextPreview::BuildControls()
{
    TextEdit = new QPlainTextEdit(this);
    TextEdit->setToolTip(tr("Текст для просмотра; каждая строка текста — строка в игре"));
    TextEdit->setMaximumHeight(72);
    // In a scrolling text edit the drag and drop events arrive at the viewport, so eventFilter has
    // to watch that and not TextEdit itself.
    TextEdit->viewport()->installEventFilter(this);

    EncodingBox = NewCodePageBox();

    ColorBox = new QComboBox(this);
    ColorBox->addItem(tr("Зелёный"), QColor(GameGreen));
    ColorBox->addItem(tr("Жёлтый"), QColor(GameYellow));
    ColorBox->addItem(tr("Красный"), QColor(GameRed));
    ColorBox->addItem(tr("Белый"), QColor(GameWhite));
    // This item must stay last: it carries no colour, and the code that loads, chooses and draws
    // colours recognises it by its position, count() - 1.
    ColorBox->addItem(tr("Другой..."));
    ColorBox->setToolTip(tr("Цвет текста: цвета игры или любой другой"));

    BackgroundBut = new QPushButton(tr("Фон..."), this);
    BackgroundBut->setToolTip(tr("Цвет фона"));
    ShadowBox = new QCheckBox(tr("Тень"), this);
    ShadowBox->setToolTip(tr("Тень, как в игре: текст чёрным на пиксел правее и ниже"));
    ScaleEdit = new QSpinBox(this);
    ScaleEdit->setRange(1, 8);
    ScaleEdit->setSuffix(tr("×"));
    ScaleEdit->setToolTip(tr("Увеличение"));
    LimitEdit = new QSpinBox(this);
    LimitEdit->setRange(0, 9999);
    LimitEdit->setSpecialValueText(tr("нет"));
    LimitEdit->setToolTip(tr("Предельная ширина строки в пикселах (0 — нет)"));
    LanguageBox = NewLanguageBox();
    WrapBox = new QComboBox(this);
    // The first item must stay the one without wrapping, since Wrapping() tests for an index above
    // 0. The data of the items is what gets saved under "wrap" and passed to the model, so
    // captions can be translated freely.
    WrapBox->addItem(tr("нет"), QString());
    for (const TGameBox &box : GameBoxes())
        WrapBox->addItem(BoxTitle(box.Id), QString::fromLatin1(box.Name));
    WrapBox->addItem(tr("ширина, общее правило"), QStringLiteral("general"));
    WrapBox->addItem(tr("ширина, правило диалога"), QStringLiteral("dialog"));
    WrapBox->setToolTip(tr("Перенос строк, как в игре: окно игры или ширина с правилом. Текст — "
                           "одно сообщение; переводы строк игра из сообщений убирает"));
    WrapWidthEdit = new QSpinBox(this);
    WrapWidthEdit->setRange(1, 9999);
    WrapWidthEdit->setToolTip(tr("Ширина переноса в пикселах"));
    WrapLabel = new QLabel(this);

    Canvas = new TPreviewCanvas(this);
    Scroll = new QScrollArea(this);
    Scroll->setWidget(Canvas);
    Scroll->setBackgroundRole(QPalette::Mid);

    MissingLabel = new QLabel(this);
    EmptyLabel = new QLabel(this);
    StatusLabel = new QLabel(this);
    LanguageLabel = new QLabel(this);
    for (QLabel *label : {MissingLabel, EmptyLabel, StatusLabel, LanguageLabel}) {
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    LetterList = new QListWidget(this);
    LetterList->setFlow(QListView::LeftToRight);
    LetterList->setWrapping(true);
    LetterList->setResizeMode(QListView::Adjust);
    LetterList->setMaximumHeight(48);
    LetterList->setToolTip(tr("Щёлкните букву, чтобы выбрать её символ"));

    // Two rows of settings: how the text is drawn, then how it is shown and checked.
    auto *drawing = new QHBoxLayout;
    auto *showing = new QHBoxLayout;
    auto add = [this](QHBoxLayout *row, const QString &caption, QWidget *w) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(w);
        row->addWidget(label);
        row->addWidget(w);
    };
    add(drawing, tr("Кодировка:"), EncodingBox);
    add(drawing, tr("Цвет:"), ColorBox);
    drawing->addWidget(BackgroundBut);
    drawing->addWidget(ShadowBox);
    drawing->addStretch();
    add(showing, tr("Масштаб:"), ScaleEdit);
    add(showing, tr("Ширина:"), LimitEdit);
    add(showing, tr("Язык:"), LanguageBox);
    add(showing, tr("Перенос:"), WrapBox);
    showing->addWidget(WrapWidthEdit);
    showing->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TextEdit);
    layout->addLayout(drawing);
    layout->addLayout(showing);
    layout->addWidget(Scroll, 1);
    layout->addWidget(WrapLabel);
    layout->addWidget(StatusLabel);
    layout->addWidget(MissingLabel);
    layout->addWidget(EmptyLabel);
    layout->addWidget(LanguageLabel);
    layout->addWidget(LetterList);
    resize(640, 480);

    // Without the FLoading check, the first value LoadSettings puts into a control would save the
    // whole group, writing over stored values not read yet.
    auto changed = [this] {
        if (!FLoading)
            Guarded([this] {
                SaveSettings();
                Refresh();
            });
    };
    connect(TextEdit, &QPlainTextEdit::textChanged, this, changed);
    connect(ShadowBox, &QCheckBox::toggled, this, changed);
    connect(ScaleEdit, &QSpinBox::valueChanged, this, changed);
    connect(LimitEdit, &QSpinBox::valueChanged, this, changed);
    // The language is the document's setting, which the overview shares.
    connect(LanguageBox, &QComboBox::currentIndexChanged, this, [this] {
        // Nothing is saved or redrawn here; the handler of the document's LanguageChanged does
        // both.
        if (!FLoading)
            Guarded([this] { FDocument.SetLanguage(LanguageBox->currentData().toString()); });
    });
    connect(WrapBox, &QComboBox::currentIndexChanged, this, changed);
    connect(WrapWidthEdit, &QSpinBox::valueChanged, this, changed);
    connect(EncodingBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading)
            Guarded([this] { EncodingChanged(); });
    });
    // activated comes only from the user, and also when the current item is picked again. So
    // "Другой..." can be chosen twice in a row to change the colour, and the setCurrentIndex calls
    // in this class do not open the dialog.
    connect(ColorBox, &QComboBox::activated, this,
            [this](int index) { Guarded([&] { ColorChosen(index); }); });
    ConnectHandler(BackgroundBut, &QPushButton::clicked, this, &TTextPreview::BackgroundClicked);
    connect(LetterList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Guarded([&] { LetterClicked(item); }); });
}

// The code page is set before the text, because the default text depends on it. The group stays
// open until RestoreGeometry has read its key.
void TTextPreview::LoadSettings()
{
    FLoading = true;
    QSettings settings;
    settings.beginGroup(SettingsGroup());
    const int e = EncodingBox->findText(FDocument.CodePage());
    // findText gives -1 for a code page that is not offered; the first one is then shown instead
    // of an empty box.
    EncodingBox->setCurrentIndex(e < 0 ? 0 : e);
    // Set by hand, since EncodingChanged is silenced while loading.
    FEncoding = TEncoding(EncodingBox->currentText());
    TextEdit->setPlainText(
        settings.value(QStringLiteral("text"), DefaultText(EncodingBox->currentText())).toString());
    FColor = QColor::fromRgb(settings.value(QStringLiteral("color"), GameGreen).toUInt());
    FBackground =
        QColor::fromRgb(settings.value(QStringLiteral("background"), 0xFF000000u).toUInt());
    // Starts from the last item, which stands for a colour of the user's own, and moves to a fixed
    // one only if its colour equals the stored one. The loop leaves out the last item, as it has
    // no colour to compare.
    FColorIndex = ColorBox->count() - 1;
    for (int i = 0; i + 1 < ColorBox->count(); ++i)
        if (ColorBox->itemData(i).value<QColor>() == FColor)
            FColorIndex = i;
    ColorBox->setCurrentIndex(FColorIndex);
    ShadowBox->setChecked(settings.value(QStringLiteral("shadow"), true).toBool());
    ScaleEdit->setValue(settings.value(QStringLiteral("scale"), 2).toInt());
    LimitEdit->setValue(settings.value(QStringLiteral("limit"), 0).toInt());
    const int l = LanguageBox->findData(FDocument.Language());
    LanguageBox->setCurrentIndex(l < 0 ? 0 : l);
    const int w = WrapBox->findData(settings.value(QStringLiteral("wrap")).toString());
    WrapBox->setCurrentIndex(w < 0 ? 0 : w);
    WrapWidthEdit->setValue(settings.value(QStringLiteral("wrapWidth"), 200).toInt());
    // First opened: below the main window, which it should not cover.
    RestoreGeometry(settings, [](const QRect &main) { return main.bottomLeft() + QPoint(0, 8); });
    settings.endGroup();
    // Needs FColor and FBackground, so it comes after both are read.
    UpdateColorIcons();
    FLoading = false;
}

// The code page and the language are not written, because they are settings of the document and
// LoadSettings takes them from there.
void TTextPreview::SaveSettings() const
{
    QSettings settings;
    settings.beginGroup(SettingsGroup());
    settings.setValue(QStringLiteral("text"), TextEdit->toPlainText());
    settings.setValue(QStringLiteral("color"), uint(FColor.rgb()));
    settings.setValue(QStringLiteral("background"), uint(FBackground.rgb()));
    settings.setValue(QStringLiteral("shadow"), ShadowBox->isChecked());
    settings.setValue(QStringLiteral("scale"), ScaleEdit->value());
    settings.setValue(QStringLiteral("limit"), LimitEdit->value());
    settings.setValue(QStringLiteral("wrap"), WrapBox->currentData().toString());
    settings.setValue(QStringLiteral("wrapWidth"), WrapWidthEdit->value());
    SaveGeometry(settings);
}

int TTextPreview::Scale() const
{
    return ScaleEdit->value();
}

int TTextPreview::WidthLimit() const
{
    return LimitEdit->value();
}

bool TTextPreview::Wrapping() const
{
    return WrapBox->currentIndex() > 0;
}

void TTextPreview::EncodingChanged()
{
    // A default text follows the code page into its own language.
    const QString text = TextEdit->toPlainText();
    // The encoding and the document are brought up to date before the text is touched, while
    // `text` keeps what the editor held before the switch.
    FEncoding = TEncoding(EncodingBox->currentText());
    FDocument.SetCodePage(EncodingBox->currentText());
    FLoading = true;
    // An untouched default of one code page gives way to the default of the new one: the Czech
    // pangram becomes the Russian one on going from cp1250 to cp1251. With one letter added it
    // equals no default and stays. FLoading holds back the redraw for the text change, as one
    // follows below.
    for (const QString &name : EncodingNames())
        if (text == DefaultText(name))
            TextEdit->setPlainText(DefaultText(EncodingBox->currentText()));
    FLoading = false;
    SaveSettings();
    Refresh();
}

void TTextPreview::ColorChosen(int index)
{
    if (index + 1 < ColorBox->count()) {
        FColor = ColorBox->itemData(index).value<QColor>();
    } else {
        const QColor color = ChooseColor(FColor, tr("Цвет текста"));
        if (!color.isValid()) {
            // The box already shows "Другой..." by now, so a cancelled dialog has to put the
            // earlier item back.
            ColorBox->setCurrentIndex(FColorIndex);
            return;
        }
        FColor = color;
    }
    // Stored only once a colour is accepted, so that FColorIndex is always the item to return to
    // after a cancel.
    FColorIndex = index;
    UpdateColorIcons();
    SaveSettings();
    Refresh();
}

void TTextPreview::BackgroundClicked()
{
    const QColor color = ChooseColor(FBackground, tr("Цвет фона"));
    if (!color.isValid())
        return;
    FBackground = color;
    UpdateColorIcons();
    SaveSettings();
    Refresh();
}

// The last item's swatch shows the colour in use, even when that is one of the fixed ones, while
// the other swatches come from their items' data.
void TTextPreview::UpdateColorIcons()
{
    for (int i = 0; i + 1 < ColorBox->count(); ++i)
        ColorBox->setItemIcon(i, Swatch(ColorBox->itemData(i).value<QColor>()));
    ColorBox->setItemIcon(ColorBox->count() - 1, Swatch(FColor));
    BackgroundBut->setIcon(Swatch(FBackground));
}

void TTextPreview::DocumentChanged(TDocumentChange what, int code)
{
    // A hidden window draws again when it is shown.
    if (!isVisible())
        return;
    // A change of a glyph the text does not use changes nothing here, unless
    // its height moves the line (the maximum height).
    if (what == TDocumentChange::Glyph) {
        const bool used = FModel.UsesCode(code);
        // Both reasons to redraw for an unused glyph are excluded here: a maximum height other
        // than the one last drawn, and a chosen language, whose list of lacking letters can change
        // with any glyph.
        if (!used && FDrawnMaxHeight == FDocument.FontData().MaxHeight &&
            LanguageBox->currentIndex() == 0)
            return;
        // An unused glyph has no block in the picture to enlarge, so -1 asks for the whole
        // picture.
        Redraw(used ? code : -1);
        return;
    }
    // The text is the same; only the font changed.
    Redraw(-1);
}

// Hands the text to the model and marks the characters the code page lacks. The marks are extra
// selections, not formatting of the document, so setting them does not emit textChanged and start
// another refresh.
void TTextPreview::EncodeText()
{
    QList<QTextEdit::ExtraSelection> marks;
    QTextCharFormat missingFormat;
    missingFormat.setBackground(QColor(255, 170, 170));
    missingFormat.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    missingFormat.setUnderlineColor(Qt::red);
    FModel.SetText(TextEdit->toPlainText(), FEncoding);
    for (const TMissingChar &m : FModel.MissingPlaces()) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(TextEdit->document());
        // The first call places the anchor and the second extends the selection from it: a
        // character at position 5 with length 1 is selected from 5 to 6.
        mark.cursor.setPosition(int(m.Position));
        mark.cursor.setPosition(int(m.Position + m.Length), QTextCursor::KeepAnchor);
        mark.format = missingFormat;
        marks << mark;
    }
    // Replaces the earlier marks as a whole, so an empty list removes them.
    TextEdit->setExtraSelections(marks);
}

void TTextPreview::Refresh()
{
    // Redraw lays out the codes the model already holds, so the text must be encoded first.
    EncodeText();
    Redraw(-1);
}

// `changedCode` is the one code whose glyph changed, or -1 for anything wider. It only allows the
// shorter way: if sizes or the wrapping rule it out, the whole picture is enlarged as with -1.
void TTextPreview::Redraw(int changedCode)
{
    const TAafFont &font = FDocument.FontData();
    TTextStyle style;
    style.Color = FColor.rgb() | 0xFF000000u;
    style.Background = FBackground.rgb() | 0xFF000000u;
    style.Shadow = ShadowBox->isChecked();
    const int scale = Scale();
    // Only the pixels of one glyph changed when its sizes, the maximum height
    // and the text stay: the picture keeps its size, and only the blocks where
    // that glyph lies need enlarging again.
    const bool oneGlyph = changedCode >= 0 && !FScaled.isNull() && !Wrapping() &&
                          FDrawnMaxHeight == font.MaxHeight &&
                          FDrawnWidths[changedCode] == font.Widths[changedCode] &&
                          FDrawnHeights[changedCode] == font.Heights[changedCode];
    // `layout` refers to the model's own picture, which Lay changes in place. The size and origin
    // from before must therefore be copied now to be compared afterwards.
    const TTextPicture &layout = FModel.Picture();
    const QSize oldSize(layout.Width, layout.Height);
    const QPoint oldOrigin(layout.OriginX, layout.OriginY);
    // These record what the picture is about to be drawn with. They may be updated only after
    // oneGlyph has been worked out, or its comparisons would find no difference every time.
    FDrawnMaxHeight = font.MaxHeight;
    std::memcpy(FDrawnWidths, font.Widths, sizeof FDrawnWidths);
    std::memcpy(FDrawnHeights, font.Heights, sizeof FDrawnHeights);
    StatusLabel->clear();
    const TLayoutResult result = FModel.Lay(
        font, style, {WrapBox->currentData().toString(), WrapWidthEdit->value()}, scale, oneGlyph);
    // The width matters only to the two rules that take one.
    WrapWidthEdit->setVisible(WrapBox->currentData().toString() == QLatin1String("general") ||
                              WrapBox->currentData().toString() == QLatin1String("dialog"));
    WrapLabel->setText(WrapSummary());
    WrapLabel->setVisible(Wrapping());
    // Equal glyph sizes are not enough: FScaled can be patched only if the new picture has the
    // same size and origin as the one it was enlarged from.
    if (result == TLayoutResult::Drawn && oneGlyph &&
        oldSize == QSize(layout.Width, layout.Height) &&
        oldOrigin == QPoint(layout.OriginX, layout.OriginY)) {
        // The glyph's whole block, and one pixel more for its shadow.
        const int64_t top = GameValue(font.MaxHeight) - font.Heights[changedCode];
        // `top` is where the glyph begins below its place, as glyphs stand on the line's bottom:
        // if GameValue gives 12 and the glyph is 8 rows high, it begins at row 4.
        const int w = VisibleWidth(font, changedCode) + 1;
        const int h = VisibleHeight(font, changedCode) + 1;
        // The code may occur many times in the text, and each of its places needs the new pixels.
        for (const TPlacedCode &place : layout.Places)
            if (place.Code == changedCode)
                EnlargeArea(layout, scale, FScaled,
                            QRect(int(place.X + layout.OriginX),
                                  int(place.Y + top + layout.OriginY), w, h));
    } else if (result == TLayoutResult::Drawn) {
        EnlargeInto(layout, scale, FScaled);
    } else {
        // The picture and its enlarged copy go together. A null FScaled makes the canvas draw no
        // image, Clicked ignore the mouse and the next Redraw enlarge everything.
        FModel.ClearPicture();
        FScaled = QImage();
        StatusLabel->setText(result == TLayoutResult::Empty
                                 ? tr("Текст не даёт ни одного пиксела.")
                                 : tr("Картинка слишком велика для просмотра."));
    }
    StatusLabel->setVisible(!StatusLabel->text().isEmpty());

    const QString &missing = FModel.MissingChars();
    MissingLabel->setText(missing.isEmpty()
                              ? QString()
                              : tr("нет в кодовой странице (не рисуются): %1")
                                    .arg(QStringList(missing.begin(), missing.end()).join(u' ')));
    MissingLabel->setVisible(!missing.isEmpty());
    // Codes the text uses whose glyphs are empty; the space is drawn by its width.
    const QStringList empty = FModel.EmptyGlyphs(font, FEncoding);
    EmptyLabel->setText(empty.isEmpty() ? QString() : tr("нет глифов: %1").arg(empty.join(u' ')));
    EmptyLabel->setVisible(!empty.isEmpty());
    UpdateLetters();

    // Wrapped lines lie on pages at the box's steps: the summary stands for the figures.
    FModel.MeasureLines(font, WidthLimit());

    // The canvas holds the picture, the limit and the width figures.
    const int64_t step = LineStep(font);
    const int lines = int(FModel.Lines().size());
    // Stays 0 without a limit, so it drops out of the maximum below.
    const int limitRight =
        WidthLimit() > 0 ? TPreviewCanvas::Margin + (layout.OriginX + WidthLimit()) * scale : 0;
    // Room for a sample of a long figure, the 6 pixels paintEvent leaves before it and 6 more
    // after it.
    const int figures =
        Canvas->fontMetrics().horizontalAdvance(QStringLiteral("00000 > 0000")) + 12;
    // The lines can reach below the picture, for example when the last ones are blank. With
    // OriginY 0, three lines, a step of 12 and scale 2, the bottom is 72 pixels below the margin.
    // The inner maximum counts a step below 1 as one row, and the outer one keeps a negative
    // origin from giving a negative height.
    const int bottom =
        TPreviewCanvas::Margin +
        int(std::max<int64_t>(layout.OriginY + lines * std::max<int64_t>(step, 1), 0)) * scale;
    // The scroll area does not resize its widget, so this size alone decides how far one can
    // scroll. The added font height leaves room for the figure of the last line.
    Canvas->resize(std::max(TPreviewCanvas::Margin + FScaled.width(), limitRight) + figures,
                   std::max(TPreviewCanvas::Margin * 2 + FScaled.height(),
                            bottom + Canvas->fontMetrics().height()));
    Canvas->update();
}

void TTextPreview::UpdateLetters()
{
    LetterList->clear();
    const QString language = LanguageBox->currentData().toString();
    LetterList->setVisible(!language.isEmpty());
    LanguageLabel->setVisible(!language.isEmpty());
    if (language.isEmpty())
        return;
    std::vector<char32_t> letters;
    if (!LanguageLetters(language, letters)) {
        LanguageLabel->setText(tr("Язык %1 неизвестен.").arg(language));
        return;
    }
    const TLetterCoverage coverage = SplitLetters(letters, FEncoding, FDocument.FontData());
    // A letter whose glyph depicts another character lacks its own as well.
    const std::vector<TForeignLetter> foreign = FDocument.ForeignGlyphs().Letters();
    if (coverage.Empty.empty() && coverage.NotInCodePage.empty() && foreign.empty()) {
        LanguageLabel->setText(tr("Все буквы языка есть в шрифте."));
        LetterList->hide();
        return;
    }
    LanguageLabel->setText(tr("Буквы языка без глифов (серые — нет в кодовой странице):"));
    for (char32_t ch : coverage.Empty) {
        uint8_t code = 0;
        FEncoding.Encode(ch, code);
        auto *item = new QListWidgetItem(QString::fromUcs4(&ch, 1), LetterList);
        item->setData(Qt::UserRole, int(code));
        item->setToolTip(tr("код %1").arg(code));
    }
    for (const TForeignLetter &f : foreign) {
        auto *item = new QListWidgetItem(QString::fromUcs4(&f.Letter, 1), LetterList);
        item->setData(Qt::UserRole, int(f.Code));
        item->setForeground(QColor::fromRgb(ForeignLetterColor));
        item->setToolTip(tr("код %1: чужой глиф, похож на %2")
                             .arg(f.Code)
                             .arg(QString::fromUcs4(&f.LooksLike, 1)));
    }
    for (char32_t ch : coverage.NotInCodePage) {
        auto *item = new QListWidgetItem(QString::fromUcs4(&ch, 1), LetterList);
        item->setData(Qt::UserRole, -1);
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        item->setToolTip(tr("нет в кодовой странице"));
    }
}

// Turns a point of the canvas back into a font pixel and makes the character there current. At
// scale 2, a point 45 pixels right of the margin falls on column 22.
void TTextPreview::Clicked(QPoint point)
{
    const int scale = Scale();
    const int x = point.x() - TPreviewCanvas::Margin, y = point.y() - TPreviewCanvas::Margin;
    // The signs are checked before dividing, because integer division rounds towards zero: -1 / 2
    // is 0, and a click in the margin would hit the first column.
    if (x < 0 || y < 0 || FScaled.isNull())
        return;
    const int hit = HitTest(FModel.Picture(), x / scale, y / scale);
    // HitTest gives an index into Places, not a code; a negative one means that no character was
    // hit.
    if (hit >= 0)
        FDocument.SetCurChar(FModel.Picture().Places[std::size_t(hit)].Code);
}

void TTextPreview::LetterClicked(QListWidgetItem *item)
{
    const int code = item ? item->data(Qt::UserRole).toInt() : -1;
    if (code >= 0)
        FDocument.SetCurChar(uint8_t(code));
}

// Takes over drags of local files onto the text field and passes everything else on, so dragging
// plain text still works as usual. Returning true keeps the event from the editor, which could
// otherwise insert the files' addresses as text.
bool TTextPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != TextEdit->viewport())
        return QWidget::eventFilter(watched, event);
    const auto localFiles = [](const QMimeData *data) {
        if (!data || !data->hasUrls())
            return false;
        const QList<QUrl> urls = data->urls();
        // One local file among the addresses is enough; FilesDropped still receives the full list,
        // so its receiver must expect others in it.
        return std::any_of(urls.begin(), urls.end(), [](const QUrl &u) { return u.isLocalFile(); });
    };
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so this cast holds for both cases.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!localFiles(drag->mimeData()))
            break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!localFiles(drop->mimeData()))
            break;
        drop->acceptProposedAction();
        // The list is copied here and again into the lambda, since the event and its data may be
        // gone when the queued call runs. With `this` as the context object, Qt drops the call if
        // the window is destroyed first.
        const QList<QUrl> urls = drop->mimeData()->urls();
        // Handed on once the drop is over, so that a question does not keep the source waiting.
        QMetaObject::invokeMethod(
            this, [this, urls] { Q_EMIT FilesDropped(urls); }, Qt::QueuedConnection);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
