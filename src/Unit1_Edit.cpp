// The Edit menu: copy and paste a glyph, fill a glyph from a BMP picture.
#include "Unit1.h"

#include "views/ImportDialog.h"
#include "platform/Bmp.h"

void TForm1::Copyglyph1Click()
{
    Pasteglyph1->setEnabled(true);
    PasteOver1->setEnabled(true);
    Document->CopyGlyph();
}

void TForm1::Pasteglyph1Click()
{
    TClipOffer offer = TClipOffer::None;
    {
        TOwnEdit own(this);
        Document->PasteGlyph(&offer);
        ImagePaint();
        Repaint();
    }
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
    if (!picture.isNull()) {
        *ImportBitmap = picture;
        const int w = ImportBitmap->width();
        const int h = ImportBitmap->height();
        const int c = Document->CurChar();
        TGlyph glyph = Document->Glyph(c);
        // Never beyond the glyph's rectangle, nor beyond its block.
        const int glyphW = VisibleWidth(glyph);
        const int glyphH = VisibleHeight(glyph);
        for (int x = 0; x < glyphW; ++x) {
            for (int y = 0; y < glyphH; ++y) {
                if (x < w && y < h)
                    glyph.Pixels[x][y] = ColorToIntensity(FromRgb(ImportBitmap->pixel(x, y)));
            }
        }
        TOwnEdit own(this);
        Document->ReplaceGlyph(c, glyph, tr("вставка из файла"));
    } else {
        Dialogs().ShowMessage(tr("Неправильный формат файла или файл повреждён."));
    }
    ImagePaint();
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
    if (!dialog.Load(ImportFontDialog.FileName, error)) {
        Dialogs().ShowMessage(error);
        return;
    }
    if (!Dialogs().Run(dialog))
        return;
    TOwnEdit own(this);
    Document->TakeGlyphs(dialog.Result(), tr("символы из шрифта"));
    ImagePaint();
    Repaint();
}
