// The Edit menu: copy and paste a glyph, fill a glyph from a BMP picture.
#include "Unit1.h"

#include "views/ImportDialog.h"
#include "platform/Bmp.h"

void TForm1::Copyglyph1Click()
{
    // Both paste items are switched on, though they sit in different menus. BuildGlyphMenu creates
    // PasteOver1, so it has to run before the first copy.
    Pasteglyph1->setEnabled(true);
    PasteOver1->setEnabled(true);
    Document->CopyGlyph();
}

void TForm1::Pasteglyph1Click()
{
    TClipOffer offer = TClipOffer::None;
    Document->PasteGlyph(&offer);
    // An over-long text is reported even when the document has a clip of its own; a clipboard
    // without glyphs is reported only when HasClip is false too.
    if (offer == TClipOffer::TooLarge)
        Dialogs().ShowMessage(
            tr("Текст в буфере обмена длиннее %1 МБ: столько символов шрифта не бывает, он не "
               "вставляется.")
                .arg(TEditorDocument::ClipTextLimit / (1024 * 1024)));
    else if (offer == TClipOffer::NoGlyphs && !Document->HasClip())
        Dialogs().ShowMessage(tr("В буфере обмена нет символов шрифта."));
}

void TForm1::Pastefromfile1Click()
{
    if (!Dialogs().Execute(OPictureDialog))
        return;
    const QByteArray bytes = ReadPictureFile(OPictureDialog.FileName);
    const QImage picture = DecodeBmp(bytes);
    // The read result is not checked separately, so one message answers for reading and decoding.
    // Returning here leaves ImportBitmap with its earlier picture.
    if (picture.isNull()) {
        Dialogs().ShowMessage(tr("Неправильный формат файла или файл повреждён."));
        Document->ShowCurrentGlyph();
        return;
    }
    *ImportBitmap = picture;
    Document->FillFromPicture(*ImportBitmap, tr("вставка из файла"));
}

void TForm1::ImportFont1Click()
{
    ImportFontDialog.Filter = tr("Шрифты (*.aaf *.fon *.ttf *.otf *.ttc *.bdf *.pcf *.pcf.gz)|"
                                 "*.aaf *.fon *.ttf *.otf *.ttc *.bdf *.pcf *.pcf.gz|"
                                 "Все файлы (*.*)|*.*");
    if (!Dialogs().Execute(ImportFontDialog))
        return;
    TImportDialog dialog(*Document, this);
    QString error;
    // Load comes before Run: a font that fails to load shows its error text and the dialog never
    // opens.
    if (!dialog.Load(ImportFontDialog.FileName, error)) {
        Dialogs().ShowMessage(error);
        return;
    }
    if (!Dialogs().Run(dialog))
        return;
    // Result is read while the dialog, a local, still exists.
    Document->TakeGlyphs(dialog.Result(), tr("символы из шрифта"));
}
