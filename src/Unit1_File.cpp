// The File menu: Open, Save and Save As.
#include "Unit1.h"

#include "AafFile.h"
#include "FonFile.h"

#include <QFileInfo>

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

// The format a name chosen in a dialog stands for: its extension, and for a
// name with neither .aaf nor .fon, the filter chosen (FON is the second one).
TFontFormat formatOf(const TFileDialog &dialog)
{
    const QString suffix = QFileInfo(dialog.FileName).suffix().toLower();
    if (suffix == QStringLiteral("fon"))
        return TFontFormat::Fon;
    if (suffix == QStringLiteral("aaf"))
        return TFontFormat::Aaf;
    return dialog.FilterIndex == 2 ? TFontFormat::Fon : TFontFormat::Aaf;
}

// Whether a glyph holds an intensity that a FON file cannot keep: anything
// but 0 and the full level.
bool hasHalfTones(const TAafFont &font)
{
    for (int code = 0; code < 256; ++code)
        for (int x = 0; x < std::min<int>(font.Widths[code], GlyphBlock); ++x)
            for (int y = 0; y < std::min<int>(font.Heights[code], GlyphBlock); ++y)
                if (font.Pixels[code][x][y] != 0 && font.Pixels[code][x][y] != 9)
                    return true;
    return false;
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
    // Read over a copy: a file keeps the pixels outside its glyphs' rectangles.
    auto loaded = std::make_unique<TAafFont>(Document->FontData());
    // A FON file's ink becomes the full level.
    const TLoadResult result =
        format == TFontFormat::Fon ? LoadFon(fileName, *loaded, 9) : LoadFont(fileName, *loaded);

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
    FFonWarned = false;
    // A failed open leaves a fresh empty document.
    if (result == TLoadResult::Loaded)
        Document->OpenFont(*loaded, fileName, format);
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
    if (format == TFontFormat::Fon && !FFonWarned && hasHalfTones(Document->FontData())) {
        FFonWarned = true;
        Dialogs().ShowMessage(tr("Файл FON хранит только два цвета: при сохранении каждая точка "
                                 "с ненулевой насыщенностью станет полной, остальные "
                                 "насыщенности не сохранятся."));
    }
    return Document->SaveTo(fileName, format);
}
