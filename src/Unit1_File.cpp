// The File menu: Open, Save and Save As.
#include "Unit1.h"

#include "AafFile.h"

namespace {

// The warning for glyphs whose stored size exceeds the 32 x 32 block that the
// editor keeps and saves; empty when there is none.
QString oversizedGlyphsWarning(const TAafFont &font)
{
    QStringList codes;
    int count = 0;
    for (int code = 0; code < 256; ++code) {
        if (font.Widths[code] <= 32 && font.Heights[code] <= 32)
            continue;
        if (++count <= 10)
            codes << QString::number(code);
    }
    if (count == 0)
        return {};
    if (count > 10)
        codes << QStringLiteral("…");
    if (count == 1)
        return TForm1::tr("Символ %1 шире или выше 32 точек: при сохранении его часть за "
                          "пределами 32 × 32 будет потеряна.")
            .arg(codes.constFirst());
    return TForm1::tr("Символы %1 шире или выше 32 точек: при сохранении их части за "
                      "пределами 32 × 32 будут потеряны.")
        .arg(codes.join(QStringLiteral(", ")));
}

} // namespace

void TForm1::Load1Click()
{
    if (!QuerySave())
        return;
    OpenDialog1.FileName = Document->FileName();
    if (!Dialogs().Execute(OpenDialog1))
        return;
    OpenFile(OpenDialog1.FileName);
}

void TForm1::OpenFile(const QString &fileName)
{
    // Read over a copy: a file keeps the pixels outside its glyphs' rectangles.
    auto loaded = std::make_unique<TAafFont>(Document->FontData());
    const TLoadResult result = LoadFont(fileName, *loaded);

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
        Document->OpenFont(*loaded, fileName);
    else
        Document->NewFont();
    ImagePaint();
    Repaint();
    if (result == TLoadResult::Loaded) {
        const QString warning = oversizedGlyphsWarning(*loaded);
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
    if (Document->SaveTo(Document->FileName()))
        return true;
    Dialogs().ShowMessage(tr("Ошибка записи файла."));
    return false;
}

bool TForm1::SaveDocumentAs()
{
    if (!Dialogs().Execute(SaveDialog1))
        return false;
    const bool saved = Document->SaveTo(SaveDialog1.FileName);
    if (!saved)
        Dialogs().ShowMessage(tr("Ошибка записи файла."));
    // Save As never becomes the file that Save writes.
    Document->SetFileName(QString());
    return saved;
}
