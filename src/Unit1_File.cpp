// The File menu: Open, Save and Save As, the recent files, dropped files.
#include "Unit1.h"

#include <algorithm>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "font/model/AafFile.h"
#include "font/model/FileAccess.h"
#include "font/model/FontReport.h"
#include "document/RecentFiles.h"
#include "platform/Application.h"
#include "views/GameFontDialog.h"

namespace {

// The warning for glyphs whose stored size exceeds the 32 x 32 block that the
// editor keeps and saves; empty when there is none.
QString oversizedGlyphsWarning(const std::vector<int> &oversized)
{
    if (oversized.empty())
        return {};
    QStringList codes;
    for (std::size_t i = 0; i < std::min<std::size_t>(oversized.size(), 10); ++i)
        codes << QString::number(oversized[i]);
    if (oversized.size() > 10)
        codes << QStringLiteral("…");
    if (oversized.size() == 1)
        return TForm1::tr("Символ %1 шире или выше 32 точек: при сохранении его часть за "
                          "пределами 32 × 32 будет потеряна.")
            .arg(codes.constFirst());
    return TForm1::tr("Символы %1 шире или выше 32 точек: при сохранении их части за "
                      "пределами 32 × 32 будут потеряны.")
        .arg(codes.join(QStringLiteral(", ")));
}

// The format a name chosen in a dialog stands for (FON is the second filter).
TFontFormat formatOf(const TFileDialog &dialog)
{
    return TEditorDocument::FormatOf(dialog.FileName, dialog.FilterIndex == 2);
}

// The text of a note a save tells.
QString saveNoteText(TSaveNote note, const std::vector<int> &codes)
{
    switch (note) {
    case TSaveNote::HalfTones:
        return TForm1::tr("Файл FON хранит только два цвета: при сохранении каждая точка с "
                          "ненулевой насыщенностью станет полной, остальные насыщенности не "
                          "сохранятся.");
    case TSaveNote::AboveGame:
        return TForm1::tr("В символах %1 есть насыщенности выше 13: игра не умеет их рисовать.")
            .arg(QString::fromStdString(CodeList(codes)));
    case TSaveNote::NoPixelData:
        return TForm1::tr("В шрифте нет ни одной точки: игра откажется загружать такой файл.");
    }
    return {};
}

} // namespace

void TForm1::Load1Click()
{
    if (!QuerySave())
        return;
    // The open font's own name: the dialog starts in its folder.
    OpenDialog1.FileName = Document->FileName();
    if (!Dialogs().Execute(OpenDialog1))
        return;
    OpenFile(OpenDialog1.FileName, formatOf(OpenDialog1));
}

void TForm1::StartDialogInFontFolder(TFileDialog &dialog) const
{
    if (Document->FileName().isEmpty())
        return;
    // The name offered stays (the preset one, or the one last chosen).
    const QString folder = QFileInfo(Document->FileName()).absolutePath();
    dialog.FileName = QDir(folder).filePath(QFileInfo(dialog.FileName).fileName());
}

void TForm1::OpenFile(const QString &fileName)
{
    TFileDialog byName;
    byName.FileName = fileName;
    OpenFile(fileName, formatOf(byName));
}

void TForm1::OpenFile(const QString &fileName, TFontFormat format)
{
    // A pipe would freeze the window until something writes into it, and a
    // device may never end: fonts open from regular files only.
    if (QFileInfo::exists(fileName) && !IsRegularFile(fileName)) {
        Dialogs().ShowMessage(
            tr("%1 — не обычный файл (канал или устройство): шрифт открывается только из "
               "обычного файла.")
                .arg(fileName));
        return;
    }
    auto loaded = std::make_unique<TAafFont>();
    const TFontFormat named = format;
    const TLoadResult result = Document->ReadFontFile(fileName, *loaded, format, named);

    // Shown while a message is up; the final repaint replaces them.
    MaxHeightEdit->setText(QString::number(loaded->MaxHeight));
    HGapEdit->setText(QString::number(loaded->HGap));
    SpaceWidthEdit->setText(QString::number(loaded->SpaceWidth));
    VGapEdit->setText(QString::number(loaded->VGap));

    const QString badFormat = tr("Неверный формат файла.");
    switch (result) {
    case TLoadResult::Loaded:
        break;
    case TLoadResult::CannotOpen:
        Dialogs().ShowMessage(tr("Ошибка чтения файла."));
        Dialogs().ShowMessage(badFormat);
        break;
    case TLoadResult::NotAFont:
        Dialogs().ShowMessage(tr("%1 не является файлом шрифтов!").arg(fileName));
        Dialogs().ShowMessage(badFormat);
        break;
    case TLoadResult::BadFormat:
        Dialogs().ShowMessage(badFormat);
        break;
    }
    TakeOpened(result, *loaded, fileName, format);
}

void TForm1::TakeOpened(TLoadResult result, const TAafFont &loaded, const QString &fileName,
                        TFontFormat format, const QString &origin, const QString &patchPath,
                        const QString &patchDescribed)
{
    // Taken from the font as read: showing it limits the current glyph's
    // sizes to what the spin edits hold.
    const std::vector<int> oversized = OversizedGlyphs(loaded);
    // A failed open leaves a fresh empty document. Its signal shows the font.
    if (result == TLoadResult::Loaded) {
        Document->OpenFont(loaded, fileName, format);
        Document->SetGameOrigin(origin, patchPath, patchDescribed);
    } else {
        Document->NewFont();
    }
    if (result == TLoadResult::Loaded) {
        // What showing the font limited belongs to the open, not to an edit.
        Document->SettleOpened();
        if (!fileName.isEmpty())
            TRecentFiles::Add(fileName);
        const QString warning = oversizedGlyphsWarning(oversized);
        if (!warning.isEmpty())
            Dialogs().ShowMessage(warning);
    }
}

void TForm1::OpenFromGame1Click()
{
    if (!QuerySave())
        return;
    TGameFontDialog dialog(this);
    if (!Dialogs().Run(dialog))
        return;
    OpenGameFont(dialog.Bytes(), dialog.Described(), dialog.PatchPath(), dialog.PatchDescribed(),
                 dialog.PatchFile());
}

void TForm1::OpenGameFont(const std::vector<uint8_t> &bytes, const QString &origin,
                          const QString &patchPath, const QString &patchDescribed,
                          const QString &patchFile)
{
    auto loaded = std::make_unique<TAafFont>();
    TFontFormat format = TFontFormat::Aaf;
    const TLoadResult result = Document->ReadFontBytes(bytes, *loaded, format);
    // A copy that is no font leaves the open document as it is.
    if (result != TLoadResult::Loaded) {
        Dialogs().ShowMessage(tr("%1 не является файлом шрифтов!").arg(origin));
        return;
    }
    if (!patchFile.isEmpty())
        TakeOpened(result, *loaded, patchFile, format, origin);
    else
        TakeOpened(result, *loaded, QString(), format, origin, patchPath, patchDescribed);
}

void TForm1::Save1Click()
{
    SaveDocument();
}

void TForm1::SaveAs1Click()
{
    SaveDocumentAs();
}

bool TForm1::SaveDocument()
{
    if (!Document->GamePatchPath().isEmpty())
        return SaveGameFont();
    if (Document->FileName().isEmpty())
        return SaveDocumentAs();
    bool cancelled = false;
    if (SaveDocumentTo(Document->FileName(), Document->FileFormat(), cancelled))
        return true;
    if (!cancelled)
        Dialogs().ShowMessage(tr("Ошибка записи файла."));
    return false;
}

bool TForm1::SaveDocumentAs()
{
    StartDialogInFontFolder(SaveDialog1);
    if (!Dialogs().Execute(SaveDialog1))
        return false;
    bool cancelled = false;
    const bool saved = SaveDocumentTo(SaveDialog1.FileName, formatOf(SaveDialog1), cancelled);
    if (cancelled)
        return false;
    if (!saved)
        Dialogs().ShowMessage(tr("Ошибка записи файла."));
    // Save As never becomes the file that Save writes.
    Document->SetFileName(QString());
    return saved;
}

bool TForm1::SaveGameFont()
{
    const QString target = Document->GamePatchPath();
    const TAnswer answer = Dialogs().Ask(
        tr("Шрифт открыт из игры (%1). Сохранить его в папку патчей, откуда игра загрузит его "
           "первым:\n%2?\n\nДа — в папку патчей, Нет — в другое место.")
            .arg(Document->GameOrigin(), QDir::toNativeSeparators(target)));
    if (answer == TAnswer::Cancel)
        return false;
    if (answer == TAnswer::No)
        return SaveDocumentAs();
    const TFontFormat format = TEditorDocument::FormatOf(target);
    bool cancelled = false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) ||
        !SaveDocumentTo(target, format, cancelled)) {
        if (!cancelled)
            Dialogs().ShowMessage(tr("Ошибка записи файла."));
        return false;
    }
    // Now a file of the patch folder, which Save writes again without asking;
    // the caption names it.
    const QString named = Document->GamePatchDescribed();
    Document->SetFileName(target, format);
    Document->SetGameOrigin(named, QString());
    return true;
}

bool TForm1::SaveDocumentTo(const QString &fileName, TFontFormat format, bool &cancelled)
{
    cancelled = false;
    std::vector<int> codes;
    const std::vector<TSaveNote> notes = Document->SaveNotes(format, &codes);
    for (TSaveNote note : notes) {
        // What a FON file loses can still be kept by not saving.
        if (note != TSaveNote::HalfTones) {
            Dialogs().ShowMessage(saveNoteText(note, codes));
        } else if (!Dialogs().Confirm(saveNoteText(note, codes))) {
            for (TSaveNote told : notes)
                Document->ForgetNote(told);
            cancelled = true;
            return false;
        }
    }
    if (!Document->SaveTo(fileName, format))
        return false;
    TRecentFiles::Add(fileName);
    return true;
}

void TForm1::UpdateRecentFiles()
{
    RecentFiles1->clear();
    const QStringList files = TRecentFiles::Files();
    for (int i = 0; i < files.size(); ++i) {
        // The number is the item's key; a file's own & is no mnemonic.
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(
            QDir::toNativeSeparators(files[i]).replace(QLatin1Char('&'), QStringLiteral("&&")));
        QAction *item = RecentFiles1->addAction(text);
        const QString file = files[i];
        connect(item, &QAction::triggered, this,
                [this, file] { Guarded([&] { OpenRecentFile(file); }); });
    }
    RecentFiles1->setEnabled(!files.isEmpty());
}

void TForm1::OpenRecentFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName)) {
        TRecentFiles::Remove(fileName);
        UpdateRecentFiles();
        Dialogs().ShowMessage(
            tr("Файл %1 не найден; он убран из списка последних файлов.").arg(fileName));
        return;
    }
    if (!QuerySave())
        return;
    OpenFile(fileName);
}

namespace {

QStringList localFiles(const QList<QUrl> &urls)
{
    QStringList files;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

bool holdsLocalFiles(const QMimeData *data)
{
    return data && data->hasUrls() && !localFiles(data->urls()).isEmpty();
}

} // namespace

bool TForm1::OpenDroppedFiles(const QList<QUrl> &urls)
{
    const QStringList files = localFiles(urls);
    if (files.isEmpty())
        return false;
    if (!QuerySave())
        return true;
    if (files.size() > 1)
        Dialogs().ShowMessage(
            tr("Открывается только один файл: %1.").arg(QDir::toNativeSeparators(files.first())));
    OpenFile(files.first());
    return true;
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (holdsLocalFiles(event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent *event)
{
    if (holdsLocalFiles(event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    if (!holdsLocalFiles(event->mimeData()))
        return;
    event->acceptProposedAction();
    // The questions and messages wait until the drop is over: the program the
    // file came from is not kept waiting for them.
    const QList<QUrl> urls = event->mimeData()->urls();
    QMetaObject::invokeMethod(
        this, [this, urls] { Guarded([&] { OpenDroppedFiles(urls); }); }, Qt::QueuedConnection);
}
