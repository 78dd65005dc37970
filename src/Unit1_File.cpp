// The File menu: Open, Save and Save As.
#include "Unit1.h"

#include <algorithm>

#include <QFileInfo>

#include "AafFile.h"
#include "FontReport.h"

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
    OpenDialog1.FileName = Document->FileName();
    if (!Dialogs().Execute(OpenDialog1))
        return;
    OpenFile(OpenDialog1.FileName, formatOf(OpenDialog1));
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
    const TLoadResult result = Document->ReadFontFile(fileName, format, *loaded);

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
    TOwnEdit own(this);
    // A failed open leaves a fresh empty document.
    if (result == TLoadResult::Loaded)
        Document->OpenFont(*loaded, fileName, format);
    else
        Document->NewFont();
    ImagePaint();
    Repaint();
    if (result == TLoadResult::Loaded) {
        const QString warning = oversizedGlyphsWarning(Document->OversizedGlyphs());
        if (!warning.isEmpty())
            Dialogs().ShowMessage(warning);
    }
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
    if (Document->FileName().isEmpty())
        return SaveDocumentAs();
    if (SaveDocumentTo(Document->FileName(), Document->FileFormat()))
        return true;
    Dialogs().ShowMessage(tr("Ошибка записи файла."));
    return false;
}

bool TForm1::SaveDocumentAs()
{
    if (!Dialogs().Execute(SaveDialog1))
        return false;
    const bool saved = SaveDocumentTo(SaveDialog1.FileName, formatOf(SaveDialog1));
    if (!saved)
        Dialogs().ShowMessage(tr("Ошибка записи файла."));
    // Save As never becomes the file that Save writes.
    Document->SetFileName(QString());
    return saved;
}

bool TForm1::SaveDocumentTo(const QString &fileName, TFontFormat format)
{
    std::vector<int> codes;
    for (TSaveNote note : Document->SaveNotes(format, &codes))
        Dialogs().ShowMessage(saveNoteText(note, codes));
    return Document->SaveTo(fileName, format);
}
