#include "Unit1.h"

#include "Unit2.h"
#include "Unit3.h"
#include "views/GlyphOverview.h"
#include "document/Recovery.h"
#include "views/TextPreview.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "Version.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QActionGroup>
#include <QSettings>
#include <QUndoStack>
#include <QUrl>
#include <QWindow>

TForm1 *Form1;

QString AppTitle()
{
    return TForm1::tr("Редактор AAF-шрифтов для FALLOUT");
}

namespace {

const QString GuidesKey = QStringLiteral("view/guides");

QString AboutText()
{
    return QStringList{
        TForm1::tr("Редактор шрифтов формата AAF."),
        TForm1::tr("Версия %1").arg(QStringLiteral(AAF_VERSION)),
        TForm1::tr("Свободный редактор шрифтов для игр Fallout и Fallout 2."),
        QString(),
        TForm1::tr(
            "Краткая справка: Программа позволяет редактировать и создавать шрифты в формате AAF. "
            "Отдельный символ в поле редактирования представляется прямоугольной областью, "
            "разбитой на цветные квадратики. Насыщенность цветом (цвет шрифта в AAF-файле не "
            "определяется) каждого квадратика области определяется целым значением от 0 до 9 (0 "
            "соответствует минимуму, т.е. цвету фона). Этим значениям сопоставлены цвета от "
            "чёрного до белого палитры насыщенности, расположенной сверху в окне редактора. Щёлкая "
            "мышкой по палитре правой и левой кнопками можно выбрать два одновременно используемых "
            "цвета. Синий кружок обозначает цвет, используемый по нажатию левой кнопки мыши, а "
            "красный - правой кнопки. Зелёной рамкой подсвечивается цвет квадратика под указателем "
            "мыши, если тот находится в поле редактирования. Если вам не нравится рисовать символы "
            "в этом редакторе, можете нарисовать изображение в любом другом. Сохраните его в BMP и "
            "загрузите, использовав функцию \"Вставить из файла\" в меню \"Изменить\". Если вы "
            "прочитали всё это до конца, то готов вас поздравить - вы такой же нудный как и я."),
        QString(),
        TForm1::tr("Замечания и предложения направляйте на страницу проекта."),
    }
        .join(QStringLiteral("\r\n"));
}

} // namespace

TLabeledEdit::TLabeledEdit(QWidget *parent, int left, int top, int width, int height,
                           const QString &caption, const QString &hint)
    : QLineEdit(parent), EditLabel(new QLabel(caption, parent))
{
    setGeometry(left, top, width, height);
    EditLabel->setGeometry(left, top - 16, width, 13);
    FitLabel(EditLabel, std::min(130, parent->width() - left - 4));
    // Read-only: no typing, so the two-character typing limit has nothing to
    // limit (Qt's maxLength would also cut the longer texts the program shows).
    setReadOnly(true);
    setText(QStringLiteral("0"));
    setToolTip(hint);
    EditLabel->setToolTip(hint);
}

TForm1::TForm1() : TForm1Parts{.Document = new TEditorDocument(this)}
{
    // Handlers that run while the window is being built already find it here.
    Form1 = this;
    // The [*] placeholder shows the modified mark and nothing otherwise.
    setWindowTitle(AppTitle() + QStringLiteral("[*]"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    SetFormFont(this);
    move(9, 15);
    BuildMenu();
    BuildControls();
    PassShortcutsThroughFields(this);
    setAcceptDrops(true);
    SetOuterSize(635, 395 + MainMenu1->sizeHint().height());
    connect(Document, &TEditorDocument::Changed, this, [this](TDocumentChange what, int code) {
        Guarded([&] { DocumentChanged(what, code); });
    });
    connect(Document, &TEditorDocument::CurCharChanged, this,
            [this] { Guarded([this] { CurCharChanged(); }); });
    connect(Document, &TEditorDocument::IntensitiesChanged, this,
            [this] { Guarded([this] { PalPaint(); }); });
    connect(&Document->Tools(), &TToolSession::ToolChanged, this,
            [this](TDrawTool tool) { Guarded([&] { ToolChanged(tool); }); });
    connect(&Document->Tools(), &TToolSession::SketchChanged, this,
            [this] { Guarded([this] { SketchChanged(); }); });
    connect(Document, &TEditorDocument::ModifiedChanged, this, &QWidget::setWindowModified);
    // A font from a game's archive names where it came from.
    connect(Document, &TEditorDocument::GameOriginChanged, this, [this](const QString &origin) {
        setWindowTitle(origin.isEmpty() ? AppTitle() + QStringLiteral("[*]")
                                        : QStringLiteral("%1 — %2[*]").arg(AppTitle(), origin));
    });
    // The guides find the capital and the small letter in the code page.
    connect(Document, &TEditorDocument::CodePageChanged, this,
            [this] { Guarded([this] { CodePageChanged(); }); });
    QUndoStack *stack = &Document->UndoStack();
    for (auto signal : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged})
        connect(stack, signal, this, &TForm1::UpdateUndoItems);
    for (auto signal : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged})
        connect(stack, signal, this, &TForm1::UpdateUndoItems);
    FormCreate();
    // The cell size and the neighbours' preview chosen in an earlier run.
    LayOutView();
    // The picker and the parameters dialog, owned here, are handed the
    // document they change and this window, which they hide while they are up.
    Picker = new TForm2(*Document, this);
    Parameters = new TForm3(*Document, this);
    // Glyphs that another editor put on the system clipboard can be pasted.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        Pasteglyph1->setEnabled(Document->CanPaste());
        PasteOver1->setEnabled(Document->HasClip());
    });
}

TForm1::~TForm1()
{
    FormDestroy();
    // The tool windows watch the document, so they go before it.
    if (Form3 == Parameters)
        Form3 = nullptr;
    if (Form2 == Picker)
        Form2 = nullptr;
    delete Parameters;
    delete Picker;
    Parameters = nullptr;
    Picker = nullptr;
    // The preview, the overview and the recovery copies watch the document, so
    // they go before it.
    delete Preview;
    Preview = nullptr;
    delete Overview;
    Overview = nullptr;
    delete Recovery;
    Recovery = nullptr;
    // The document goes first, while this is still a TForm1: its undo stack
    // signals as it empties, and nothing here may hear it any more.
    QObject::disconnect(&Document->UndoStack(), nullptr, this, nullptr);
    QObject::disconnect(Document, nullptr, this, nullptr);
    delete Document;
    Document = nullptr;
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::BuildMenu()
{
    MainMenu1 = menuBar();
    F1 = MainMenu1->addMenu(tr("Файл"));
    New1 = F1->addAction(tr("Новый"));
    Save1 = F1->addAction(tr("Сохранить..."));
    SaveAs1 = F1->addAction(tr("Сохранить как..."));
    Load1 = F1->addAction(tr("Открыть..."));
    Exit1 = F1->addAction(tr("Выход"));
    F1->addSeparator();
    OpenFromGame1 = F1->addAction(tr("Открыть из игры..."));
    RecentFiles1 = F1->addMenu(tr("Последние файлы"));
    Edit1 = MainMenu1->addMenu(tr("Изменить"));
    Copyglyph1 = Edit1->addAction(tr("Скопировать символ в буфер"));
    Pasteglyph1 = Edit1->addAction(tr("Вставить символ из буфера"));
    Pastefromfile1 = Edit1->addAction(tr("Вставить из файла..."));
    Edit1->addSeparator();
    Undo1 = Edit1->addAction(tr("Отменить"));
    Undo1->setShortcut(QKeySequence::Undo);
    Redo1 = Edit1->addAction(tr("Повторить"));
    Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    About1 = MainMenu1->addAction(tr("О программе"));
    SetStandardKeys(New1, QKeySequence::New, Qt::CTRL | Qt::Key_N);
    SetStandardKeys(Load1, QKeySequence::Open, Qt::CTRL | Qt::Key_O);
    SetStandardKeys(Save1, QKeySequence::Save, Qt::CTRL | Qt::Key_S);
    SetStandardKeys(SaveAs1, QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    SetStandardKeys(Exit1, QKeySequence::Quit, Qt::CTRL | Qt::Key_Q);
    SetStandardKeys(Copyglyph1, QKeySequence::Copy, Qt::CTRL | Qt::Key_C);
    SetStandardKeys(Pasteglyph1, QKeySequence::Paste, Qt::CTRL | Qt::Key_V);
    connect(RecentFiles1, &QMenu::aboutToShow, this, &TForm1::UpdateRecentFiles);

    ConnectHandler(New1, &QAction::triggered, this, &TForm1::New1Click);
    ConnectHandler(Save1, &QAction::triggered, this, &TForm1::Save1Click);
    ConnectHandler(SaveAs1, &QAction::triggered, this, &TForm1::SaveAs1Click);
    ConnectHandler(Load1, &QAction::triggered, this, &TForm1::Load1Click);
    ConnectHandler(OpenFromGame1, &QAction::triggered, this, &TForm1::OpenFromGame1Click);
    ConnectHandler(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    ConnectHandler(Copyglyph1, &QAction::triggered, this, &TForm1::Copyglyph1Click);
    ConnectHandler(Pasteglyph1, &QAction::triggered, this, &TForm1::Pasteglyph1Click);
    ConnectHandler(Pastefromfile1, &QAction::triggered, this, &TForm1::Pastefromfile1Click);
    ConnectHandler(Undo1, &QAction::triggered, this, &TForm1::Undo1Click);
    ConnectHandler(Redo1, &QAction::triggered, this, &TForm1::Redo1Click);
    ConnectHandler(About1, &QAction::triggered, this, &TForm1::About1Click);
    BuildGlyphMenu();
    BuildToolsMenu();

    View1 = new QMenu(QCoreApplication::translate("TForm1", "Вид"), MainMenu1);
    MainMenu1->insertMenu(About1, View1);
    TextPreview1 = View1->addAction(QCoreApplication::translate("TForm1", "Просмотр текста..."));
    TextPreview1->setShortcut(Qt::Key_F2);
    ConnectHandler(TextPreview1, &QAction::triggered, this, &TForm1::TextPreview1Click);
    Overview1 = View1->addAction(tr("Все символы"));
    Overview1->setShortcut(Qt::Key_F3);
    ConnectHandler(Overview1, &QAction::triggered, this, &TForm1::Overview1Click);
    View1->addSeparator();
    Guides1 = View1->addAction(tr("Направляющие"));
    Guides1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    Guides1->setCheckable(true);
    Guides1->setChecked(QSettings().value(GuidesKey, false).toBool());
    connect(Guides1, &QAction::toggled, this,
            [this](bool on) { Guarded([&] { GuidesToggled(on); }); });
    View1->addSeparator();
    BuildPickerCodePageMenu();
    BuildZoomMenu();

    Edit1->addSeparator();
    ImportFont1 = Edit1->addAction(tr("Вставить символы из шрифта..."));
    ImportFont1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    ConnectHandler(ImportFont1, &QAction::triggered, this, &TForm1::ImportFont1Click);

    OpenDialog1.Filter = QStringLiteral("Fallout font file (*.aaf)|*.aaf|Fallout FON font "
                                        "(*.fon)|*.fon|All files (*.*)|*.*");
    OpenDialog1.DefaultExt = QStringLiteral("aaf");
    SaveDialog1.Filter =
        QStringLiteral("Fallout font file (*.aaf)|*.aaf|Fallout FON font (*.fon)|*.fon");
    SaveDialog1.DefaultExt = QStringLiteral("aaf");
    SaveDialog1.Save = true;
    SaveDialog1.FileName = QDir::home().filePath(QStringLiteral("flip.aaf"));
    OPictureDialog.Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
}

void TForm1::BuildPickerCodePageMenu()
{
    // The code page of the picker's table: the text-mode screen picture of 866
    // unless the user chooses another.
    PickerCodePage1 = View1->addMenu(tr("Таблица выбора символа"));
    auto *group = new QActionGroup(PickerCodePage1);
    const auto add = [&](const QString &text, const QString &choice) {
        QAction *action = PickerCodePage1->addAction(text);
        action->setCheckable(true);
        action->setData(choice);
        action->setChecked(choice == TForm2::TableCodePage());
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, choice] { Guarded([&] { Picker->SetTableCodePage(choice); }); });
    };
    add(tr("866, как на экране DOS"), QString());
    add(tr("Кодовая страница документа"), QStringLiteral("document"));
    for (const QString &name : TForm2::TableCodePages())
        add(name, name);
}

void TForm1::TextPreview1Click()
{
    // One window, made on first use; it stays beside the main window.
    if (!Preview) {
        Preview = new TTextPreview(*Document, this);
        connect(Preview, &TTextPreview::FilesDropped, this,
                [this](const QList<QUrl> &urls) { Guarded([&] { OpenDroppedFiles(urls); }); });
    }
    Preview->show();
    Preview->raise();
    Preview->activateWindow();
}

void TForm1::Overview1Click()
{
    if (!Overview) {
        Overview = new TGlyphOverview(*Document, this);
        // A font dropped on the overview opens as one dropped on this window,
        // once the drop is over.
        connect(
            Overview, &TGlyphOverview::FilesDropped, this,
            [this](const QStringList &paths) {
                QList<QUrl> urls;
                for (const QString &path : paths)
                    urls << QUrl::fromLocalFile(path);
                Guarded([&] { OpenDroppedFiles(urls); });
            },
            Qt::QueuedConnection);
        // The menus' commands work from the overview too: they act on its selection.
        for (QMenu *menu : {Edit1, Glyph1, View1})
            Overview->addActions(menu->actions());
    }
    Overview->show();
    Overview->raise();
    Overview->activateWindow();
}

void TForm1::BuildControls()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);

    Palette = new TImage(client, 300, 30);
    Palette->move(280, 16);
    Palette->setToolTip(tr("Палитра насыщенности"));
    ConnectHandler(Palette, &TImage::MouseUp, this, &TForm1::PaletteMouseUp);

    // The grid's hint exists but is never shown.
    Image1 = new TImage(client, 319, 319);
    Image1->move(280, 48);
    Image1->setProperty("Hint", tr("Поле редактирования"));
    Image1->setMouseTracking(true);
    ConnectHandler(Image1, &TImage::MouseDown, this, &TForm1::Image1MouseDown);
    ConnectHandler(Image1, &TImage::MouseMove, this, &TForm1::Image1MouseMove);
    ConnectHandler(Image1, &TImage::MouseUp, this, &TForm1::Image1MouseUp);

    // The hidden holder of the palette picture.
    Image3 = new TImage(client, 300, 30);
    Image3->setGeometry(40, 328, 33, 33);
    Image3->Picture() =
        QImage(QStringLiteral(":/palette.bmp")).convertToFormat(QImage::Format_RGB32);
    Image3->hide();

    GroupBox1 = new QGroupBox(tr("Параметры шрифта:"), client);
    GroupBox1->setGeometry(8, 8, 265, 153);
    MaxHeightEdit =
        new TLabeledEdit(GroupBox1, 8, 40, 105, 21, tr("Макс. высота символа:"),
                         tr("Максимальная высота символа (в пикселах), считая выступающие части"));
    HGapEdit =
        new TLabeledEdit(GroupBox1, 8, 80, 105, 21, tr("Горизонтальный зазор:"),
                         tr("Ширина зазора (в пикселах) между соседними символами в строке"));
    SpaceWidthEdit = new TLabeledEdit(GroupBox1, 144, 40, 105, 21, tr("Ширина пробела:"),
                                      tr("Ширина (в пикселах) символа \"пробел\""));
    VGapEdit = new TLabeledEdit(GroupBox1, 144, 80, 105, 21, tr("Вертикальный зазор:"),
                                tr("Расстояние (в пикселах) между соседними строками текста"));
    PropBut = new QPushButton(tr("Изменить..."), GroupBox1);
    PropBut->setGeometry(8, 112, 105, 25);
    PropBut->setToolTip(tr("Щёлкните чтобы изменить общие параметры шрифта"));
    ConnectHandler(PropBut, &QPushButton::clicked, this, &TForm1::PropButClick);
    setTabOrder(MaxHeightEdit, HGapEdit);
    setTabOrder(HGapEdit, SpaceWidthEdit);
    setTabOrder(SpaceWidthEdit, VGapEdit);
    setTabOrder(VGapEdit, PropBut);

    GroupBox2 = new QGroupBox(tr("Свойства текущего символа:"), client);
    GroupBox2->setGeometry(8, 168, 265, 153);
    CharIndexLabel = new QLabel(tr("Код:"), GroupBox2);
    CharIndexLabel->setGeometry(8, 24, 22, 13);
    NumEdit = new TSpinEdit(GroupBox2, 0, 255, 0);
    NumEdit->setGeometry(8, 40, 41, 22);
    ConnectHandler(NumEdit, &QSpinBox::valueChanged, this, &TForm1::NumEditChange);
    SelectBut = new QPushButton(tr("Выбор..."), GroupBox2);
    SelectBut->setGeometry(56, 40, 57, 22);
    SelectBut->setToolTip(tr("Щёлкните чтобы выбрать символ прямо из таблицы ASC-II"));
    ConnectHandler(SelectBut, &QPushButton::clicked, this, &TForm1::SelectButClick);
    Label1 = new QLabel(tr("Ширина:"), GroupBox2);
    Label1->setGeometry(8, 64, 42, 13);
    Label1->setToolTip(tr("Ширина символа в пикселах"));
    WidthEdit = new TSpinEdit(GroupBox2, 0, 32, 1);
    WidthEdit->setGeometry(8, 80, 105, 22);
    ConnectHandler(WidthEdit, &QSpinBox::valueChanged, this, &TForm1::WidthEditChange);
    Label2 = new QLabel(tr("Высота:"), GroupBox2);
    Label2->setGeometry(8, 104, 41, 13);
    Label2->setToolTip(tr("Высота символа в пикселах"));
    HeightEdit = new TSpinEdit(GroupBox2, 0, 32, 1);
    HeightEdit->setGeometry(8, 120, 105, 22);
    ConnectHandler(HeightEdit, &QSpinBox::valueChanged, this, &TForm1::HeightEditChange);
    Label3 = new QLabel(tr("Просмотр:"), GroupBox2);
    Label3->setGeometry(128, 24, 54, 13);
    for (QLabel *label : {CharIndexLabel, Label1, Label2, Label3})
        FitLabel(label, 100);
    Image2 = new TImage(GroupBox2, 105, 57);
    Image2->move(128, 40);
    // Below the group, shown when chosen in "Вид"; LayOutView sizes it.
    Image4 = new TImage(client, 265, 1);
    Image4->move(8, 328);
    Image4->setToolTip(tr("Символ между соседними буквами"));
    Image4->hide();
    setTabOrder(SelectBut, WidthEdit);
    setTabOrder(WidthEdit, NumEdit);
    setTabOrder(NumEdit, HeightEdit);
}

void TForm1::SetOuterSize(int width, int height)
{
    FOuterSize = QSize(width, height);
    const QSize frame = frameGeometry().size() - geometry().size();
    if (size() != FOuterSize - frame || minimumSize() != maximumSize())
        setFixedSize(FOuterSize - frame);
}

TColor TForm1::clBtnFace() const
{
    return FromRgb(palette().color(QPalette::Window).rgb());
}

void TForm1::FormCreate()
{
    Pasteglyph1->setEnabled(false);
    PasteOver1->setEnabled(false);
    UpdateUndoItems();
    OpenDialog1.FileName.clear();
    ImportBitmap = new QImage();
    PaletteGraphic = &Image3->Picture();
    SetOuterSize(630, 450);
    // A fresh document holds an empty font and no file name. The window is
    // not shown yet: the document's signals draw the images, and its repaint
    // waits for the first showing.
    Document->SetCurChar(65);
    Document->SetLeftIntensity(9);
    Document->SetRightIntensity(0);
    NumEdit->SetValue(Document->CurChar());
}

void TForm1::Repaint()
{
    if (!isVisible())
        return;
    FormPaint();
    update();
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The frame is known only now; keep the outer size as set.
    if (!FOuterSize.isEmpty())
        SetOuterSize(FOuterSize.width(), FOuterSize.height());
    Guarded([this] { FormPaint(); });
}

void TForm1::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (!FOuterSize.isEmpty() && frameGeometry().size() != FOuterSize)
        SetOuterSize(FOuterSize.width(), FOuterSize.height());
}

void TForm1::FormPaint()
{
    // Steps 3, 4 and 9 may run a spin edit's change handler, whose repaint runs
    // this handler again before this run goes on; every step therefore reads
    // CurChar afresh, and each run only writes back what it has just shown.
    const TAafFont &FontData = Document->FontData();
    CharIndexLabel->setToolTip(tr("ASCII-код символа %1").arg(Document->CurChar()));
    WidthEdit->SetValue(FontData.Widths[Document->CurChar()]);
    HeightEdit->SetValue(FontData.Heights[Document->CurChar()]);
    MaxHeightEdit->setText(QString::number(FontData.MaxHeight));
    HGapEdit->setText(QString::number(FontData.HGap));
    VGapEdit->setText(QString::number(FontData.VGap));
    SpaceWidthEdit->setText(QString::number(FontData.SpaceWidth));
    NumEdit->SetValue(Document->CurChar());
}

void TForm1::FormDestroy()
{
    delete ImportBitmap;
    ImportBitmap = nullptr;
}

void TForm1::New1Click()
{
    if (!QuerySave())
        return;
    Document->NewFont();
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    bool leave = true;
    Guarded([&] { leave = QuerySave(); });
    if (!leave) {
        event->ignore();
        return;
    }
    event->accept();
    // A normal exit: the changes were saved or given up.
    if (Recovery)
        Recovery->Discard();
    QApplication::quit();
}

bool TForm1::QuerySave()
{
    if (!Document->IsModified())
        return true;
    switch (Dialogs().Ask(tr("Сохранить изменения в шрифте?"))) {
    case TAnswer::Yes:
        return SaveDocument();
    case TAnswer::No:
        return true;
    case TAnswer::Cancel:
        break;
    }
    return false;
}

bool TForm1::StartRecovery(const QString &folder)
{
    if (!Recovery)
        Recovery = new TRecovery(*Document, folder, this);
    for (const QString &copy : Recovery->OrphanCopies()) {
        // The question names the font's file (the one Save will write) and
        // when the copy was made; a copy that cannot be read is not offered.
        TRecoveryCopy stored;
        if (!TRecovery::ReadCopy(copy, stored)) {
            Dialogs().ShowMessage(tr("Копия шрифта повреждена и не может быть восстановлена."));
            Recovery->RemoveOrphan(copy);
            continue;
        }
        const QString name = stored.FileName.isEmpty() ? tr("новый шрифт")
                                                       : QDir::toNativeSeparators(stored.FileName);
        const QString made =
            QLocale().toString(QFileInfo(copy).lastModified(), QLocale::ShortFormat);
        const QString question = tr("Восстановить несохранённый шрифт?") + QStringLiteral("\n\n") +
                                 name + QLatin1Char('\n') + tr("копия от %1").arg(made);
        switch (Dialogs().Ask(question)) {
        case TAnswer::Yes:
            if (!Recovery->Restore(copy)) {
                Dialogs().ShowMessage(tr("Копия шрифта повреждена и не может быть восстановлена."));
                Recovery->RemoveOrphan(copy);
                continue;
            }
            return true;
        case TAnswer::No:
            Recovery->RemoveOrphan(copy);
            break;
        case TAnswer::Cancel: // kept for the next start
            break;
        }
    }
    return false;
}

void TForm1::DocumentChanged(TDocumentChange what, int code)
{
    // The grid and the preview show the current glyph and its two neighbours.
    const int c = Document->CurChar();
    if (what == TDocumentChange::Glyph && (code < c - 1 || code > c + 1) &&
        GuideRows() == FGuideRows)
        return;
    // The spacing values are shown in their fields; the preview takes up a
    // new gap at its next drawing.
    if (what != TDocumentChange::Spacing)
        ImagePaint();
    Repaint();
}

void TForm1::CurCharChanged()
{
    // The new code's glyph, then the fields: its code, width and height.
    ImagePaint();
    Repaint();
}

void TForm1::CodePageChanged()
{
    if (GuideRows() == FGuideRows)
        return;
    ImagePaint();
    Repaint();
}

void TForm1::GuidesToggled(bool on)
{
    QSettings().setValue(GuidesKey, on);
    ImagePaint();
    Image1->update();
}

void TForm1::Undo1Click()
{
    // The step's glyph becomes the current one; the document's signals draw it.
    Document->Undo();
}

void TForm1::Redo1Click()
{
    Document->Redo();
}

void TForm1::UpdateUndoItems()
{
    const QUndoStack &stack = Document->UndoStack();
    Undo1->setEnabled(stack.canUndo());
    Redo1->setEnabled(stack.canRedo());
    Undo1->setText(stack.canUndo() ? tr("Отменить: %1").arg(stack.undoText()) : tr("Отменить"));
    Redo1->setText(stack.canRedo() ? tr("Повторить: %1").arg(stack.redoText()) : tr("Повторить"));
}

void TForm1::About1Click()
{
    Dialogs().ShowMessage(AboutText());
}

void TForm1::SelectButClick()
{
    Picker->show();
    Picker->raise();
    Picker->activateWindow();
    setVisible(false);
}

void TForm1::PropButClick()
{
    // The dialog reads the spacing values from the document as it opens.
    Parameters->show();
    Parameters->raise();
    Parameters->activateWindow();
    setVisible(false);
}
