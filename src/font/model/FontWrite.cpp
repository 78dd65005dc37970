#include "font/model/FontWrite.h"

#include "font/model/AafFile.h"
#include "font/model/FonFile.h"
#include "font/model/FontReport.h"

#include <memory>

TFontWrite WriteFont(const TAafFont &font, TFontFormat format, int threshold)
{
    TFontWrite write;
    write.Format = format;
    write.AboveGame = GlyphsAboveLevel(font, GameTopLevel);
    if (format == TFontFormat::Aaf) {
        auto written = std::make_unique<TAafFont>(font);
        RecomputeOffsets(*written);
        write.Bytes = SerializeFont(*written);
        write.NoPixelData = PixelDataSize(*written) == 0;
        return write;
    }
    TFonExport report;
    const TFonFont fon = AafToFon(font, threshold, &report);
    write.Bytes = SerializeFon(fon);
    write.Threshold = threshold;
    write.NoPixelData = FonGameDataSize(fon) == 0;
    write.Levels = report.Levels;
    write.DroppedRows = report.DroppedRows;
    write.SpacingNegative = report.SpacingNegative;
    write.LetterSpacing = fon.LetterSpacing;
    write.VGapDropped = font.VGap != 0;
    write.SizesHeld =
        font.MaxHeight > FonMaxSize || font.SpaceWidth > FonMaxSize || font.SpaceWidth < 0;
    for (int code = 0; code < 256 && !write.HalfTones; ++code)
        for (int x = 0; x < VisibleWidth(font, code); ++x)
            for (int y = 0; y < VisibleHeight(font, code); ++y) {
                const uint8_t v = font.Pixels[code][x][y];
                write.HalfTones |= v != 0 && v != FonInkLevel && v != TopIntensity;
            }
    return write;
}
