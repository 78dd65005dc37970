/*
 * Stores a font's spacing and unusual glyph sizes in a picture's text fields, and turns such a
 * picture back into glyph sizes and pixel intensities. SetSheetText writes the fields;
 * SheetTextValue reads one spacing value for a caller, while ReadSheet uses the sizes field itself
 * through parseSizes. ReadSheet first checks the picture's shape, then its grid, then takes the
 * 256 cells in code order, and last makes sure that at least one mark was seen. The colour tests
 * share near and MarkTolerance, so the mark, grid and glyph greys must stay further apart than
 * that tolerance.
 */
#include "Sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

const char *const SheetHGapKey = "aaf.hgap";
const char *const SheetSpaceWidthKey = "aaf.space-width";
const char *const SheetVGapKey = "aaf.vgap";
const char *const SheetSizesKey = "aaf.sizes";

namespace {

// Compares channel by channel and ignores alpha; a single channel that is too far off is enough to
// fail.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The marks lie between the greys of intensities 1 and 2 (grid: 3 and 4) and
// differ from each grey by more than this on some channel.
constexpr int MarkTolerance = 10;

// The sizes field: code -> (width, height).
std::map<int, std::pair<int, int>> parseSizes(const QString &text)
{
    // A malformed or out-of-range item is skipped without an error, and a repeated code keeps its
    // last valid size. For example "65:40x20" gives code 65 a width of 40 and a height of 20.
    std::map<int, std::pair<int, int>> sizes;
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList codeSize = item.split(QLatin1Char(':'));
        // value() yields an empty string for a missing part, so an item without ':' or 'x' fails
        // the checks below instead of indexing past the list.
        const QStringList wh = codeSize.value(1).split(QLatin1Char('x'));
        bool ok[3] = {false, false, false};
        const int code = codeSize.value(0).toInt(&ok[0]);
        const int width = wh.value(0).toInt(&ok[1]);
        const int height = wh.value(1).toInt(&ok[2]);
        // The limit of 255 lets ReadSheet narrow these sizes to uint8_t without loss.
        if (codeSize.size() == 2 && wh.size() == 2 && ok[0] && ok[1] && ok[2] && code >= 0 &&
            code < 256 && width >= 0 && width < 256 && height >= 0 && height < 256)
            sizes[code] = {width, height};
    }
    return sizes;
}

} // namespace

void SetSheetText(QImage &picture, const TAafFont &font)
{
    picture.setText(QString::fromLatin1(SheetHGapKey), QString::number(font.HGap));
    picture.setText(QString::fromLatin1(SheetSpaceWidthKey), QString::number(font.SpaceWidth));
    picture.setText(QString::fromLatin1(SheetVGapKey), QString::number(font.VGap));
    QStringList sizes;
    // Lists just the sizes that the cell would lose: one side zero, or a side above 32. A 0 x 0
    // glyph is left out, because its fully marked cell already reads back as 0 x 0.
    for (int code = 0; code < 256; ++code) {
        const int w = font.Widths[code], h = font.Heights[code];
        if ((w == 0) != (h == 0) || w > SheetCell || h > SheetCell)
            sizes << QStringLiteral("%1:%2x%3").arg(code).arg(w).arg(h);
    }
    if (!sizes.isEmpty())
        picture.setText(QString::fromLatin1(SheetSizesKey), sizes.join(QLatin1Char(' ')));
}

int SheetTextValue(const QImage &picture, const char *key)
{
    const QString text = picture.text(QString::fromLatin1(key));
    // A missing field gives an empty text, on which toInt fails, so it ends in -1 just as a
    // malformed number does.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 && value <= 65535 ? value : -1;
}

// The font is filled cell by cell, so a false result can leave it partly overwritten; use it only
// after true.
bool ReadSheet(const QImage &input, TAafFont &font, QString &error)
{
    const QString expected =
        QStringLiteral(
            "expected a sheet as 'aaftool sheet' writes it: a square picture %1 x %1 pixels (or a "
            "multiple of %1, for --scale) holding 16 x 16 cells of 32 x 32 pixels between grey "
            "(96, 96, 96) grid lines")
            .arg(SheetSide);
    // The null test is needed because a null picture is 0 x 0, which would pass both the square
    // and the multiple test.
    if (input.isNull() || input.width() != input.height() || input.width() % SheetSide != 0) {
        error = QStringLiteral("the picture is %1 x %2 pixels; %3")
                    .arg(input.width())
                    .arg(input.height())
                    .arg(expected);
        return false;
    }
    // One fixed format lets the colour tests below work alike on palette, grey and transparent
    // pictures.
    const QImage picture = input.convertToFormat(QImage::Format_RGB32);
    const int scale = picture.width() / SheetSide;
    // Takes unscaled coordinates. At scale 3, x = 2 covers columns 6 to 8 and is sampled at 2 * 3
    // + 1 = 7, away from the block's edges.
    auto sample = [&](int x, int y) {
        return picture.pixel(x * scale + scale / 2, y * scale + scale / 2);
    };

    // The grid: a few pixels painted over are forgiven, a missing grid is not.
    int gridPixels = 0, gridMatches = 0;
    // Walks the 17 vertical and 17 horizontal lines together, which makes 17 * 529 * 2 = 17986
    // samples; crossings count once for each direction.
    for (int line = 0; line < 17; ++line)
        for (int along = 0; along < SheetSide; ++along) {
            gridPixels += 2;
            gridMatches += near(sample(line * SheetPitch, along), SheetGrid, MarkTolerance);
            gridMatches += near(sample(along, line * SheetPitch), SheetGrid, MarkTolerance);
        }
    // Whole-number form of "under 90 percent": of 17986 samples at least 16188 must match.
    if (gridMatches * 10 < gridPixels * 9) {
        error = QStringLiteral("no grid found (%1 of %2 grid pixels are grid grey); %3")
                    .arg(gridMatches)
                    .arg(gridPixels)
                    .arg(expected);
        return false;
    }

    const auto sizes = parseSizes(picture.text(QString::fromLatin1(SheetSizesKey)));
    bool anyMarked = false;
    for (int code = 0; code < 256; ++code) {
        // The 1 steps over the first grid line. Code 65 is in column 1, row 4, so its cell starts
        // at x = 34, y = 133.
        const int left = 1 + SheetPitch * (code % 16), top = 1 + SheetPitch * (code / 16);
        bool inside[SheetCell][SheetCell];
        // Whatever is not the mark colour counts as part of the glyph, so a pixel painted in
        // another colour outside the rectangle makes the shape check below fail.
        for (int x = 0; x < SheetCell; ++x)
            for (int y = 0; y < SheetCell; ++y)
                inside[x][y] = !near(sample(left + x, top + y), SheetOutside, MarkTolerance);
        // The width is measured along the top row and the height down the left column. Both start
        // at the same corner, so they are either both 0 or both at least 1.
        int width = 0, height = 0;
        while (width < SheetCell && inside[width][0])
            ++width;
        for (int x = 0; x < SheetCell && !anyMarked; ++x)
            for (int y = 0; y < SheetCell && !anyMarked; ++y)
                anyMarked = !inside[x][y];
        while (height < SheetCell && inside[0][height])
            ++height;
        // Compares the whole cell with the measured rectangle, which catches holes, stray pixels
        // and shapes that are not rectangular.
        for (int x = 0; x < SheetCell; ++x)
            for (int y = 0; y < SheetCell; ++y)
                if (inside[x][y] != (x < width && y < height)) {
                    error = QStringLiteral("cell %1 (row %2, column %3): the unmarked pixels do "
                                           "not form one rectangle at the cell's top left (the "
                                           "rest of a cell is marked in (40, 40, 64))")
                                .arg(code)
                                .arg(code / 16)
                                .arg(code % 16);
                    return false;
                }
        // What the cell cannot show comes from the sizes field.
        if (const auto it = sizes.find(code); it != sizes.end()) {
            const auto [w, h] = it->second;
            // The field counts only where the picture still agrees with it. A glyph stored as 40
            // wide but now marked down to 20 keeps 20, and a stored 0 x 12 is ignored once the
            // cell has unmarked pixels.
            if (width == 0 && height == 0 && (w == 0 || h == 0)) {
                width = w;
                height = h;
            }
            if (width == SheetCell && w > SheetCell)
                width = w;
            if (height == SheetCell && h > SheetCell)
                height = h;
        }
        font.Widths[code] = uint8_t(width);
        font.Heights[code] = uint8_t(height);
        // Pixels of the cell outside the glyph are set to 0 as well, so nothing the font held
        // there before remains.
        for (int x = 0; x < SheetCell; ++x)
            for (int y = 0; y < SheetCell; ++y) {
                uint8_t v = 0;
                if (x < width && y < height) {
                    const QRgb c = sample(left + x, top + y);
                    // Ten levels lie 28 apart: (200, 100, 60) has the mean 120, and 120 / 28 =
                    // 4.29 gives intensity 4. White, at 255 / 28 = 9.1, gives 9.
                    const double mean = (qRed(c) + qGreen(c) + qBlue(c)) / 3.0;
                    v = uint8_t(std::clamp(int(std::lround(mean / 28.0)), 0, 9));
                }
                font.Pixels[code][x][y] = v;
            }
    }
    // A sheet always marks the cells' unused pixels unless every glyph is 32 x
    // 32; a copy in grey (or any copy that lost the marks' colour) reads as that.
    if (!anyMarked) {
        // No grey can pass as a mark: within the tolerance of 10 it would have to lie in 30..50
        // for red and also in 54..74 for blue.
        error = QStringLiteral("no cell holds a mark in (40, 40, 64), so every glyph would "
                               "read as 32 x 32 (a copy in grey loses the marks' colour); %1")
                    .arg(expected);
        return false;
    }
    return true;
}
