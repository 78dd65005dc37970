#include "font/model/FontRead.h"

#include <cstring>

#include <QFileInfo>

std::optional<TFontFormat> FontFormatOf(const uint8_t *data, std::size_t size)
{
    if (size >= 4 && std::memcmp(data, "AAFF", 4) == 0)
        return TFontFormat::Aaf;
    if (HoldsFonFont(data, size))
        return TFontFormat::Fon;
    return std::nullopt;
}

TFontRead ReadFontBytes(const uint8_t *data, std::size_t size, TAafFont &font,
                        const TFontReadOptions &options)
{
    TFontRead read;
    read.Format = options.Named;
    const bool aaf = size >= 4 && std::memcmp(data, "AAFF", 4) == 0;
    TFonFont fon;
    if (!aaf && ParseFon(data, size, fon) == TLoadResult::Loaded) {
        read.Recognised = true;
        read.Format = TFontFormat::Fon;
        read.FonNotes = FonToAaf(fon, options.FonLevel, font);
        read.Result = TLoadResult::Loaded;
        if (read.FonNotes.DroppedInk > 0)
            read.Warnings << QStringLiteral("%1 inked %2 beyond 32 x 32 were dropped")
                                 .arg(read.FonNotes.DroppedInk)
                                 .arg(read.FonNotes.DroppedInk == 1 ? QStringLiteral("pixel")
                                                                    : QStringLiteral("pixels"));
        if (read.FonNotes.SpacingUnfit && options.UnfitSpacing == TUnfitSpacing::Refuse) {
            read.Result = TLoadResult::BadFormat;
            read.SpacingRefused = true;
            read.Error = QStringLiteral("the letter spacing is outside -32768..32767, which no "
                                        "horizontal gap of an AAF font means");
        }
        return read;
    }
    // An AAF font, or neither: the AAF reader names what is wrong.
    read.Result = ParseFont(data, size, font);
    if (aaf || read.Result == TLoadResult::Loaded) {
        read.Recognised = true;
        read.Format = TFontFormat::Aaf;
    } else if (options.Named == TFontFormat::Fon && read.Result == TLoadResult::NotAFont) {
        read.Result = TLoadResult::BadFormat;
    }
    return read;
}

TFontRead ReadFontFile(const QString &fileName, TAafFont &font, const TFontReadOptions &options)
{
    std::vector<uint8_t> bytes;
    QString reason;
    if (!ReadAnyFontBytes(fileName, bytes, &reason)) {
        TFontRead read;
        read.Result = TLoadResult::CannotOpen;
        read.Format = options.Named;
        read.Error = reason;
        return read;
    }
    return ReadFontBytes(bytes.data(), bytes.size(), font, options);
}

TFontFormat FontFormatOfName(const QString &fileName, TFontFormat otherwise)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.compare(QStringLiteral("fon"), Qt::CaseInsensitive) == 0)
        return TFontFormat::Fon;
    if (suffix.compare(QStringLiteral("aaf"), Qt::CaseInsensitive) == 0)
        return TFontFormat::Aaf;
    return otherwise;
}
