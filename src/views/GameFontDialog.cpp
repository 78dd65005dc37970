#include "views/GameFontDialog.h"

#include "platform/Controls.h"
#include "platform/Dialogs.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString FolderKey = QStringLiteral("GameFonts/Folder");
const QString EngineKey = QStringLiteral("GameFonts/Engine");
const QString LanguageKey = QStringLiteral("GameFonts/Language");

} // namespace

QString TGameFontDialog::describe(const TGameCopy &copy) const
{
    // Inside the game folder, named from there: "master.dat:font3.aaf", "data/font3.aaf".
    const TGameSource &source = *FInstall.Sources().at(std::size_t(copy.Source));
    const QString described = FInstall.Describe(copy);
    if (source.Kind() == TSourceKind::Folder)
        return FInstall.InGameFolder(described);
    return FInstall.InGameFolder(source.Path()) + described.mid(source.Path().size());
}

QString TGameFontDialog::describePath(const QString &path) const
{
    return FInstall.InGameFolder(path);
}

TGameFontDialog::TGameFontDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Открыть из игры"));
    SetFormFont(this);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    FolderEdit = new QLineEdit(this);
    BrowseButton = new QPushButton(tr("Обзор..."), this);
    EngineBox = new QComboBox(this);
    // Each entry carries its engine's name as data, not its position, so the stored setting still
    // finds its engine if the list is reordered. This first entry carries an empty string instead.
    EngineBox->addItem(tr("определить по папке"), QString());
    for (TEngine engine : {TEngine::Vanilla, TEngine::Sfall, TEngine::Ce, TEngine::Fo1})
        EngineBox->addItem(EngineName(engine), EngineName(engine));
    LanguageEdit = new QLineEdit(this);
    LanguageEdit->setPlaceholderText(tr("из fallout2.cfg"));
    auto *show = new QPushButton(tr("Показать"), this);
    grid->addWidget(new QLabel(tr("Папка игры:"), this), 0, 0);
    grid->addWidget(FolderEdit, 0, 1);
    grid->addWidget(BrowseButton, 0, 2);
    grid->addWidget(new QLabel(tr("Движок:"), this), 1, 0);
    grid->addWidget(EngineBox, 1, 1);
    grid->addWidget(new QLabel(tr("Язык:"), this), 2, 0);
    grid->addWidget(LanguageEdit, 2, 1);
    grid->addWidget(show, 2, 2);
    layout->addLayout(grid);
    FontList = new QTreeWidget(this);
    FontList->setHeaderLabels({tr("Шрифт"), tr("Откуда"), tr("Скрывает")});
    FontList->setRootIsDecorated(false);
    FontList->setSelectionMode(QAbstractItemView::SingleSelection);
    FontList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(FontList, 1);
    InfoLabel = new QLabel(this);
    InfoLabel->setWordWrap(true);
    layout->addWidget(InfoLabel);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Open)->setText(tr("Открыть"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(tr("Отмена"));
    layout->addWidget(Buttons);
    resize(640, 420);

    // The fields are restored before the signals are connected; otherwise setting the engine would
    // already start a read while the language was still unset.
    QSettings settings;
    FolderEdit->setText(settings.value(FolderKey).toString());
    // findData gives -1 for a name the box does not hold, which becomes 0, the entry that leaves
    // the engine to be detected.
    const int engine = EngineBox->findData(settings.value(EngineKey).toString());
    EngineBox->setCurrentIndex(std::max(engine, 0));
    LanguageEdit->setText(settings.value(LanguageKey).toString());

    // accept is virtual, so this reaches the override below, which reads the font before closing.
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(show, &QPushButton::clicked, this, [this] { ReadInstall(); });
    connect(FolderEdit, &QLineEdit::returnPressed, this, [this] { ReadInstall(); });
    connect(LanguageEdit, &QLineEdit::returnPressed, this, [this] { ReadInstall(); });
    // Without a folder there is nothing to read again, and changing the engine would only produce
    // a "not found" message.
    connect(EngineBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!FolderEdit->text().isEmpty())
            ReadInstall();
    });
    connect(BrowseButton, &QPushButton::clicked, this, [this] {
        const QString dir =
            QFileDialog::getExistingDirectory(this, tr("Папка игры"), FolderEdit->text());
        if (!dir.isEmpty()) {
            FolderEdit->setText(QDir::toNativeSeparators(dir));
            ReadInstall();
        }
    });
    connect(FontList, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    // A double click bypasses the Open button, so accept repeats the button's conditions itself.
    connect(FontList, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    if (!FolderEdit->text().isEmpty())
        ReadInstall();
    // Needed when no folder was stored: ReadInstall has not run then, and Open would stay enabled
    // over an empty list.
    updateButtons();
}

TGameFontDialog::~TGameFontDialog() = default;

bool TGameFontDialog::ReadInstall()
{
    FontList->clear();
    FOpen = false;
    std::optional<TEngine> engine;
    TEngine chosen;
    if (EngineFromName(EngineBox->currentData().toString(), chosen))
        engine = chosen;
    QString error;
    const QString folder = FolderEdit->text().trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        InfoLabel->setText(tr("Папка %1 не найдена.").arg(folder));
        updateButtons();
        return false;
    }
    if (!FInstall.Open(folder, engine, LanguageEdit->text().trimmed(), error)) {
        InfoLabel->setText(tr("Не удалось прочитать игру: %1").arg(error));
        updateButtons();
        return false;
    }
    FOpen = true;
    for (const std::string &name : GameFontNames()) {
        const TGameFile file = FInstall.Resolve(name);
        QStringList hidden;
        for (const TGameCopy &copy : file.Hidden)
            hidden << describe(copy);
        auto *item =
            new QTreeWidgetItem(FontList, {QString::fromStdString(name),
                                           file.Winner ? describe(*file.Winner) : tr("нет"),
                                           hidden.join(QStringLiteral(", "))});
        item->setData(0, Qt::UserRole, QString::fromStdString(name));
        if (!file.Winner)
            item->setFlags(item->flags() & ~Qt::ItemIsSelectable & ~Qt::ItemIsEnabled);
        if (!file.Warnings.isEmpty())
            item->setToolTip(0, file.Warnings.join(QLatin1Char('\n')));
    }
    // A patch folder that the configuration places outside the game is none.
    InfoLabel->setText(
        FInstall.PatchFolder().isEmpty()
            ? tr("Движок: %1, язык: %2. Папка патчей указана вне папки игры: сохранение спросит, "
                 "куда записать шрифт.")
                  .arg(EngineName(FInstall.Engine()), FInstall.Language())
            : tr("Движок: %1, язык: %2. Сохранение кладёт шрифт в папку %3.")
                  .arg(EngineName(FInstall.Engine()), FInstall.Language(),
                       QDir::toNativeSeparators(FInstall.PatchFolder())));
    QSettings settings;
    settings.setValue(FolderKey, folder);
    settings.setValue(EngineKey, EngineBox->currentData().toString());
    settings.setValue(LanguageKey, LanguageEdit->text().trimmed());
    updateButtons();
    return true;
}

void TGameFontDialog::updateButtons()
{
    const QList<QTreeWidgetItem *> chosen = FontList->selectedItems();
    Buttons->button(QDialogButtonBox::Open)->setEnabled(FOpen && !chosen.isEmpty());
}

void TGameFontDialog::accept()
{
    const QList<QTreeWidgetItem *> chosen = FontList->selectedItems();
    if (!FOpen || chosen.isEmpty())
        return;
    const std::string name = chosen.first()->data(0, Qt::UserRole).toString().toStdString();
    const TGameFile file = FInstall.Resolve(name);
    if (!file.Winner)
        return;
    QString error;
    if (!FInstall.Read(*file.Winner, FBytes, error)) {
        Dialogs().ShowMessage(tr("Ошибка чтения файла: %1").arg(error));
        return;
    }
    FName = QString::fromStdString(name);
    FDescribed = describe(*file.Winner);
    FPatchPath = FInstall.PatchFolder().isEmpty()
                     ? QString()
                     : QDir(FInstall.PatchFolder()).filePath(FInstall.InstallPath(name));
    FPatchDescribed = FPatchPath.isEmpty() ? QString() : describePath(FPatchPath);
    // A plain file of the patch folder is the font itself: a save writes it back.
    // A packed one (gzip) is not, nor is a copy in a mod's folder.
    FPatchFile.clear();
    const TGameSource &source = *FInstall.Sources().at(std::size_t(file.Winner->Source));
    const QString path = FInstall.Describe(*file.Winner);
    if (!FInstall.PatchFolder().isEmpty() && source.Kind() == TSourceKind::Folder &&
        QFileInfo(source.Path()).canonicalFilePath() ==
            QFileInfo(FInstall.PatchFolder()).canonicalFilePath()) {
        QFile loose(path);
        if (loose.open(QIODevice::ReadOnly)) {
            const QByteArray held = loose.readAll();
            if (std::size_t(held.size()) == FBytes.size() &&
                std::equal(FBytes.begin(), FBytes.end(), held.begin(),
                           [](uint8_t a, char b) { return a == uint8_t(b); }))
                FPatchFile = path;
        }
    }
    QDialog::accept();
}
