#include "FromTtf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

#include <ft2build.h>
#include FT_BITMAP_H
#include FT_FREETYPE_H
#include <zlib.h>

#include "font/model/AafFile.h"
#include "font/model/FileAccess.h"

#include "font/model/FonFile.h"

namespace {

// Rounds FreeType's 26.6 fixed point (64 units a pixel) to the nearest pixel, halves upward: 96,
// which is 1.5, gives 2, and -96 gives -1.
int pixels(FT_Pos value26_6)
{
    return int((value26_6 + 32) >> 6);
}

// A bitmap strike's size in pixels per em, or its height when no size is given.
int strikePixels(const FT_Bitmap_Size &size)
{
    return size.y_ppem > 0 ? pixels(size.y_ppem) : size.height;
}

// Render skips these characters without listing them as missing.
bool isControl(char32_t ch)
{
    return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

constexpr qint64 InputLimit = OutlineInputLimit;

// Unpacks gzip data (one member or several) into `out`, no more than
// InputLimit bytes. False, with the reason, when the data is damaged or larger.
bool gunzip(const QByteArray &packed, QByteArray &out, QString &error)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        error = QStringLiteral("cannot start unpacking");
        return false;
    }
    out.clear();
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    // For use only once inflateInit2 has succeeded, since it releases the stream. The reason is
    // built before the call, so stream.msg is read while the stream is still open.
    const auto fail = [&](const QString &reason) {
        inflateEnd(&stream);
        error = reason;
        return false;
    };
    for (;;) {
        if (out.size() > InputLimit)
            return fail(QStringLiteral("unpacks to more than 256 MiB, too large for a font"));
        const qsizetype at = out.size();
        // Grows by up to 1 MiB a round, but to no more than one byte past the limit. That extra
        // byte tells data of exactly InputLimit bytes, which is accepted, from larger data.
        const qsizetype piece = std::min<qsizetype>(1 << 20, InputLimit + 1 - at);
        out.resize(at + piece);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + at);
        stream.avail_out = uInt(piece);
        const int status = inflate(&stream, Z_NO_FLUSH);
        // Cuts off the part of the piece that inflate left unwritten, so that out.size() is again
        // the true length.
        out.resize(at + piece - qsizetype(stream.avail_out));
        if (status == Z_STREAM_END) {
            if (stream.avail_in == 0)
                break;
            // The reset keeps the input position, so the next round reads the following member and
            // appends its output to what is already there.
            inflateReset(&stream); // another member follows, as gzip allows
        } else if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            // inflate could make no progress and has no input left, so the last member never
            // reached its end. With input left, the same status only asks for more output room,
            // which the next round gives.
            return fail(QStringLiteral("the compressed data ends early"));
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            return fail(QStringLiteral("damaged compressed data (%1)")
                            .arg(QString::fromLatin1(stream.msg ? stream.msg : "no reason given")));
        }
    }
    // Needed again after the loop: the stream can end in the very round that wrote the extra byte,
    // before the check at the top sees it.
    if (out.size() > InputLimit)
        return fail(QStringLiteral("unpacks to more than 256 MiB, too large for a font"));
    inflateEnd(&stream);
    return true;
}

// Whether FreeType handed a bitmap with rows and columns but no pixels (a
// BDF glyph with a bounding box and no bitmap rows does).
bool hasNoPixels(const FT_Bitmap &bitmap)
{
    return bitmap.rows == 0 || bitmap.width == 0 || bitmap.buffer == nullptr;
}

} // namespace

// FreeType's objects and the bytes its face reads, closed whichever way the
// conversion ends.
struct TOutlineFont::TState
{
    QByteArray Bytes; // FreeType reads the face from these while it is open
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
    FT_Bitmap Converted; // a glyph's bitmap at one byte a pixel
    // Initialised here so that the destructor can release the bitmap even when no glyph was ever
    // converted.
    TState() { FT_Bitmap_Init(&Converted); }
    ~TState()
    {
        // The order matters: the bitmap and the face are released while the library still exists.
        // Bytes is a member and goes only after this body, so the face never outlives the data it
        // reads.
        if (Library)
            FT_Bitmap_Done(Library, &Converted);
        if (Face)
            FT_Done_Face(Face);
        if (Library)
            FT_Done_FreeType(Library);
    }
};

// Defaulted here, where TState is a complete type, so that its destructor is known when F is
// destroyed.
TOutlineFont::TOutlineFont() = default;
TOutlineFont::~TOutlineFont() = default;

TFromTtfResult TOutlineFont::OpenFile(const QString &path, QString &error)
{
    F.reset();
    QByteArray bytes;
    if (!ReadFileAtMost(path, InputLimit, bytes, &error))
        return TFromTtfResult::CannotOpen;
    if (bytes.size() > InputLimit) {
        error = QStringLiteral("more than 256 MiB, too large for an outline font");
        return TFromTtfResult::NotAFont;
    }
    return Open(std::move(bytes), error);
}

// Everything is built in a local state that moves into F only at the end. A failure at any step
// therefore leaves the object closed and frees what was opened so far.
TFromTtfResult TOutlineFont::Open(QByteArray bytes, QString &error)
{
    F.reset();
    // A compressed font (.pcf.gz) is unpacked once here: FreeType's own
    // unpacking starts again from the beginning at every backward seek.
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0x1F && uint8_t(bytes[1]) == 0x8B) {
        QByteArray unpacked;
        if (!gunzip(bytes, unpacked, error))
            return TFromTtfResult::NotAFont;
        bytes = std::move(unpacked);
    }
    auto state = std::make_unique<TState>();
    // Moved in before the face is opened, because FreeType keeps reading from this buffer instead
    // of copying it.
    state->Bytes = std::move(bytes);
    if (FT_Init_FreeType(&state->Library)) {
        error = QStringLiteral("FreeType could not start");
        return TFromTtfResult::NotAFont;
    }
    if (FT_New_Memory_Face(state->Library,
                           reinterpret_cast<const FT_Byte *>(state->Bytes.constData()),
                           FT_Long(state->Bytes.size()), 0, &state->Face)) {
        error = QStringLiteral("FreeType cannot read it as a font");
        // Windows and the game both name fonts .fon; the game's are not FreeType's.
        TFonFont fon;
        // Tried only to give a more helpful message; the result is NotAFont either way.
        if (ParseFon(reinterpret_cast<const uint8_t *>(state->Bytes.constData()),
                     std::size_t(state->Bytes.size()), fon) == TLoadResult::Loaded)
            error += QStringLiteral(
                " (it reads as one of the game's FON fonts: use 'aaftool from-fon')");
        return TFromTtfResult::NotAFont;
    }
    if (FT_Select_Charmap(state->Face, FT_ENCODING_UNICODE)) {
        error = QStringLiteral("the font has no Unicode character map");
        return TFromTtfResult::NotAFont;
    }
    if (!FT_IS_SCALABLE(state->Face) && state->Face->num_fixed_sizes <= 0) {
        error = QStringLiteral("neither an outline font nor a bitmap font with a strike");
        return TFromTtfResult::NotAFont;
    }
    F = std::move(state);
    return TFromTtfResult::Made;
}

bool TOutlineFont::IsOpen() const
{
    return F != nullptr;
}

bool TOutlineFont::HasCharacter(char32_t ch) const
{
    // Glyph index 0 stands for a character the font lacks. A closed object has no characters.
    return F && FT_Get_Char_Index(F->Face, FT_ULong(ch)) != 0;
}

TFromTtfResult MakeFontFromOutline(const QString &path, const TEncoding &encoding,
                                   const TFromTtfOptions &options, TAafFont &font,
                                   TFromTtfSummary &summary)
{
    // Cleared before opening, so that the caller gets an empty font also when the file cannot be
    // opened.
    ClearFont(font);
    TOutlineFont outline;
    const TFromTtfResult opened = outline.OpenFile(path, summary.Error);
    if (opened != TFromTtfResult::Made)
        return opened;
    return outline.Render(encoding, options, font, summary);
}

TFromTtfResult MakeFontFromBytes(QByteArray bytes, const TEncoding &encoding,
                                 const TFromTtfOptions &options, TAafFont &font,
                                 TFromTtfSummary &summary)
{
    ClearFont(font);
    TOutlineFont outline;
    const TFromTtfResult opened = outline.Open(std::move(bytes), summary.Error);
    if (opened != TFromTtfResult::Made)
        return opened;
    return outline.Render(encoding, options, font, summary);
}

TFromTtfResult TOutlineFont::Render(const TEncoding &encoding, const TFromTtfOptions &options,
                                    TAafFont &font, TFromTtfSummary &summary)
{
    ClearFont(font);
    if (!F) {
        summary.Error = QStringLiteral("no font is open");
        return TFromTtfResult::NotAFont;
    }
    TState &ft = *F;
    FT_Face face = ft.Face;
    if (FT_IS_SCALABLE(face)) {
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(options.Size))) {
            summary.Error = QStringLiteral("FreeType cannot set the size");
            return TFromTtfResult::NotAFont;
        }
    } else if (face->num_fixed_sizes > 0) {
        // A bitmap font (BDF, PCF, Windows FNT/FON): the strike nearest to the size.
        QStringList strikes;
        int chosen = 0;
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            strikes << QString::number(strikePixels(face->available_sizes[i]));
            if (std::abs(strikePixels(face->available_sizes[i]) - options.Size) <
                std::abs(strikePixels(face->available_sizes[chosen]) - options.Size))
                chosen = i;
        }
        if (FT_Select_Size(face, chosen)) {
            summary.Error = QStringLiteral("FreeType cannot select a strike");
            return TFromTtfResult::NotAFont;
        }
        summary.StrikeSize = strikePixels(face->available_sizes[chosen]);
        summary.Strikes = strikes.join(QStringLiteral(", "));
        summary.Strike =
            QStringLiteral("bitmap font: the %1-pixel strike, the nearest to %2 (strikes: %3)")
                .arg(summary.StrikeSize)
                .arg(options.Size)
                .arg(summary.Strikes);
    }
    const int ascent = pixels(face->size->metrics.ascender);
    const int descent = std::max(0, -pixels(face->size->metrics.descender));
    const int lineGap = std::max(0, pixels(face->size->metrics.height) - ascent - descent);
    const FT_Int32 flags =
        FT_LOAD_RENDER | (options.Mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);

    struct TInk
    {
        int X, Y, Level;
    };
    std::vector<TInk> ink; // one glyph's
    QStringList tooLarge;
    QStringList clipped; // glyphs that lost inked pixels outside their box
    int clippedPixels = 0;
    int spaceAdvance = 0;
    for (int code = 0; code < 256; ++code) {
        const char32_t ch = encoding.Decode(uint8_t(code));
        if (ch == 0 || isControl(ch) || !options.Codes.test(std::size_t(code)))
            continue;
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(ch));
        if (index == 0) {
            summary.Missing << CharacterName(ch);
            continue;
        }
        if (FT_Load_Glyph(face, index, flags)) {
            summary.Missing << CharacterName(ch);
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        const int advance = std::max(0, pixels(slot->advance.x));
        if (code == SpaceCode) { // the game spaces by SpaceWidth; glyph 32 stays empty
            spaceAdvance = advance;
            continue;
        }
        const FT_Bitmap &bitmap = slot->bitmap;
        // Rows from the highest inked row down to the descender line.
        const int top = bitmap.rows > 0 ? slot->bitmap_top : 0;
        int height = bitmap.rows > 0 ? top + descent : 0;
        // The inked pixels, x from the pen, y from the bitmap's top row. Every
        // pixel mode FreeType hands back is taken at one byte a pixel: 0 to
        // num_grays - 1. A bitmap without pixels leaves the glyph empty.
        ink.clear();
        if (!hasNoPixels(bitmap) && FT_Bitmap_Convert(ft.Library, &bitmap, &ft.Converted, 1) == 0 &&
            ft.Converted.buffer != nullptr && ft.Converted.num_grays >= 2) {
            const FT_Bitmap &gray = ft.Converted;
            const bool oneBit = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
            const int full = gray.num_grays - 1;
            for (unsigned row = 0; row < gray.rows; ++row) {
                const unsigned char *line = gray.buffer + std::ptrdiff_t(row) * gray.pitch;
                for (unsigned col = 0; col < gray.width; ++col) {
                    const int coverage = std::min<int>(line[col], full);
                    if (coverage == 0)
                        continue;
                    const int level =
                        oneBit ? options.Levels
                               : int(std::lround(double(coverage) * options.Levels / full));
                    if (level > 0)
                        ink.push_back({slot->bitmap_left + int(col), int(row), level});
                }
            }
        }
        // The box: the advance, or widened to the ink on either side of it.
        int shift = 0;
        int width = advance;
        if (!options.Clip && !ink.empty()) {
            const auto [left, right] = std::minmax_element(
                ink.begin(), ink.end(), [](const TInk &a, const TInk &b) { return a.X < b.X; });
            shift = std::max(0, -left->X);
            width = shift + std::max(advance, right->X + 1);
        }
        if (width > 32 || height > 32)
            tooLarge << QStringLiteral("%1 %2").arg(code).arg(CharacterName(ch));
        // Too tall: the top rows go, so that the glyph keeps its baseline; too
        // wide: the right columns go.
        const int dropTop = std::max(0, height - 32);
        width = std::min(width, 32);
        if (width > std::min(advance, 32) || shift > 0)
            summary.Widened << QStringLiteral("%1 %2: %3 -> %4%5")
                                   .arg(code)
                                   .arg(CharacterName(ch))
                                   .arg(advance)
                                   .arg(width)
                                   .arg(shift > 0 ? QStringLiteral(", moved %1 right").arg(shift)
                                                  : QString());
        height = std::max(0, std::min(height, 32));
        font.Widths[code] = uint8_t(width);
        font.Heights[code] = uint8_t(height);
        ++summary.GlyphsMade;

        int lost = 0;
        for (const TInk &pixel : ink) {
            const int x = pixel.X + shift;
            const int y = pixel.Y - dropTop;
            if (x < 0 || x >= width || y < 0 || y >= height) {
                ++lost;
                continue;
            }
            font.Pixels[code][x][y] = uint8_t(pixel.Level);
        }
        if (lost > 0) {
            clippedPixels += lost;
            clipped << QStringLiteral("%1 %2: %3").arg(code).arg(CharacterName(ch)).arg(lost);
        }
    }
    if (!tooLarge.isEmpty())
        summary.Warnings << QStringLiteral("glyphs wider or higher than 32, clipped to 32: %1")
                                .arg(tooLarge.join(QStringLiteral(", ")));
    if (clippedPixels > 0) {
        const auto counted = [](qsizetype n, const char *noun) {
            return QStringLiteral("%1 %2%3")
                .arg(n)
                .arg(QLatin1String(noun))
                .arg(n == 1 ? QString() : QStringLiteral("s"));
        };
        summary.Warnings << QStringLiteral("%1 outside their glyph's box were clipped, in %2 "
                                           "(code character: pixels): %3")
                                .arg(counted(clippedPixels, "inked pixel"),
                                     counted(clipped.size(), "glyph"),
                                     clipped.join(QStringLiteral(", ")));
    }
    font.HGap = options.HGap;
    font.SpaceWidth = options.SpaceWidth >= 0 ? options.SpaceWidth : spaceAdvance;
    font.VGap = options.VGap >= 0 ? options.VGap : lineGap;
    for (const auto &[name, value, option] :
         {std::tuple{"the space's advance", font.SpaceWidth, "--space"},
          std::tuple{"the line gap", font.VGap, "--vgap"}})
        if (value > 65535) {
            summary.Error = QStringLiteral("%1 is %2 pixels, more than the 65535 a font file "
                                           "holds; give %3 N")
                                .arg(QLatin1String(name))
                                .arg(value)
                                .arg(QLatin1String(option));
            return TFromTtfResult::ValueTooLarge;
        }
    RecomputeMaxHeight(font);
    return TFromTtfResult::Made;
}
