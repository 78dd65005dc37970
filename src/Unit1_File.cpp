// The File menu: Open, Save and Save As.
#include "Unit1.h"

#include "AafFile.h"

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
