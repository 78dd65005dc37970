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
        return QStringLiteral("Символ %1 шире или выше 32 точек: при сохранении его часть за "
                              "пределами 32 × 32 будет потеряна.")
            .arg(codes.constFirst());
    return QStringLiteral("Символы %1 шире или выше 32 точек: при сохранении их части за "
                          "пределами 32 × 32 будут потеряны.")
        .arg(codes.join(QStringLiteral(", ")));
}

} // namespace

void TForm1::Load1Click()
{
    if (!Dialogs().Execute(OpenDialog1))
        return;
    const TLoadResult result = LoadFont(OpenDialog1.FileName, FontData);

    // Shown while a message is up; the final repaint replaces them.
    MaxHeightEdit->setText(QString::number(FontData.MaxHeight));
    HGapEdit->setText(QString::number(FontData.HGap));
    SpaceWidthEdit->setText(QString::number(FontData.SpaceWidth));
    VGapEdit->setText(QString::number(FontData.VGap));

    const QString badFormat = QStringLiteral("Неверный формат файла.");
    switch (result) {
    case TLoadResult::Loaded:
        break;
    case TLoadResult::CannotOpen:
        Dialogs().ShowMessage(QStringLiteral("Ошибка чтения файла."));
        Dialogs().ShowMessage(badFormat);
        break;
    case TLoadResult::NotAFont:
        Dialogs().ShowMessage(OpenDialog1.FileName +
                              QStringLiteral(" не является файлом шрифтов!"));
        Dialogs().ShowMessage(badFormat);
        break;
    case TLoadResult::BadFormat:
        Dialogs().ShowMessage(badFormat);
        break;
    }
    if (result != TLoadResult::Loaded)
        New1Click();
    ImagePaint();
    Repaint();
    if (result == TLoadResult::Loaded) {
        const QString warning = oversizedGlyphsWarning(FontData);
        if (!warning.isEmpty())
            Dialogs().ShowMessage(warning);
    }
}

void TForm1::Save1Click()
{
    if (OpenDialog1.FileName.isEmpty()) {
        SaveAs1Click();
        return;
    }
    if (!SaveFont(OpenDialog1.FileName, FontData))
        Dialogs().ShowMessage(QStringLiteral("Ошибка записи файла."));
}

void TForm1::SaveAs1Click()
{
    if (!Dialogs().Execute(SaveDialog1))
        return;
    if (!SaveFont(SaveDialog1.FileName, FontData))
        Dialogs().ShowMessage(QStringLiteral("Ошибка записи файла."));
    OpenDialog1.FileName.clear();
}
