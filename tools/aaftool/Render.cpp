/*
 * Makes the images that aaftool saves, drawing at scale 1 and enlarging afterwards: a laid-out
 * text arrives ready drawn, while the glyph sheet is painted here cell by cell.
 */
#include "Render.h"

#include "Sheet.h"
#include "picture/GlyphPicture.h"

QImage Enlarge(const TTextPicture &picture, int scale)
{
    return Enlarged(picture, scale);
}

QImage RenderSheet(const TAafFont &font, int scale)
{
    QImage sheet(SheetSide, SheetSide, QImage::Format_RGB32);
    sheet.fill(SheetGrid);
    for (int code = 0; code < 256; ++code) {
        // Sixteen codes make a row: code 65 is in column 1 of row 4, so left is 1 + SheetPitch and
        // top 1 + 4 * SheetPitch. The leading 1 leaves room for the outer grid line.
        const int left = 1 + SheetPitch * (code % 16), top = 1 + SheetPitch * (code / 16);
        // The cell marked outside the glyph's rectangle, the rectangle in
        // intensity 0's colour, then the glyph's ink.
        for (int y = 0; y < SheetCell; ++y)
            for (int x = 0; x < SheetCell; ++x)
                sheet.setPixel(left + x, top + y,
                               x < VisibleWidth(font, code) && y < VisibleHeight(font, code)
                                   ? ColorToArgb(IntensityColor(0)) | 0xFF000000u
                                   : SheetOutside);
        DrawGlyph(sheet, font, code, QPoint(left, top), 1);
    }
    QImage picture = Enlarged(sheet, scale);
    // Set on the enlarged image because that is the one returned and saved.
    SetSheetText(picture, font);
    return picture;
}
