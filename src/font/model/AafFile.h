#pragma once

#include "font/model/AafFont.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <QByteArray>
#include <QString>

// The four outcomes of reading a font file.
enum class TLoadResult { Loaded, CannotOpen, NotAFont, BadFormat };

// The layout of a file's beginning: the signature "AAFF", four 16-bit
// font-wide values, then one descriptor per code: a 16-bit width, a 16-bit
// height and a 32-bit offset, all big-endian.
constexpr std::size_t AafDescriptorsAt = 12;
constexpr std::size_t AafDescriptorSize = 8;

// Size of the signature, the header and the 256 descriptors: where the pixel data begin.
constexpr std::size_t AafHeaderSize = AafDescriptorsAt + 256 * AafDescriptorSize;
static_assert(AafHeaderSize == 2060);

// One glyph's descriptor as stored: the whole 16-bit sizes (the editor keeps
// their low bytes) and the 32-bit offset.
struct TGlyphDescriptor
{
    int32_t Width = 0;
    int32_t Height = 0;
    uint32_t Offset = 0;
};

// Decodes the descriptor of `code` from the first `size` bytes of a file: the
// one place that reads descriptors. Returns how many of its three fields
// (width, height, offset, in that order) the bytes hold; fields past the end are 0.
int DecodeDescriptor(const uint8_t *data, std::size_t size, int code, TGlyphDescriptor &descriptor);

// The most a file can need: the header and 256 glyphs of 255 x 255.
constexpr std::size_t AafMaxFileSize = AafHeaderSize + 256u * 255u * 255u;

// Reads a font from the bytes of a file, exactly as the file reader does:
// - fewer than four bytes: BadFormat, font untouched;
// - a signature other than "AAFF": NotAFont, font untouched;
// - the bytes end before everything the header and descriptors announce:
//   BadFormat, with the font holding what was stored before the end;
// - otherwise Loaded. Bytes after the last pixel are ignored.
// Pixels outside each glyph's new width and height keep what they held; pixels
// of glyphs wider or higher than 32 beyond the 32 x 32 block are passed over.
TLoadResult ParseFont(const uint8_t *data, std::size_t size, TAafFont &font);

// How many pixel bytes the descriptors in the first AafHeaderSize bytes announce.
// The bytes must hold at least AafHeaderSize bytes.
std::size_t PixelDataSize(const uint8_t *header);

// The bytes of a font file for the font as it stands, offsets as stored (the
// caller recomputes them). Columns and rows beyond a glyph's 32 x 32 block are
// written as 0.
std::vector<uint8_t> SerializeFont(const TAafFont &font);

// Reads the bytes of a font file, no more than the font needs: into bytes
// (grown as needed), their count into got. False when the file cannot be
// opened; error, when given, then receives the reason in the system's words.
bool ReadFontBytes(const QString &fileName, std::vector<uint8_t> &bytes, std::size_t &got,
                   QString *error = nullptr);

// Reads the named file into font; reads no more than the font needs. For
// CannotOpen, error (when given) receives the reason in the system's words.
TLoadResult LoadFont(const QString &fileName, TAafFont &font, QString *error = nullptr);

// Recomputes the offsets, then writes the font to the named file:
// - a new file, or an existing regular file, through a temporary file in the
//   same folder that replaces the target only when every write succeeded
//   (permissions and symbolic links kept);
// - an existing writable file in a folder that refuses new files: in place,
//   once the disk holds room for the whole new file (a full disk fails the
//   save before the old bytes are touched);
// - an existing file that is not a regular one (a device, a FIFO): directly.
// Every write's count is checked. Returns false, leaving any existing regular
// file as it was, when the target cannot be written (read-only even for the
// superuser, a folder, no such folder, a full disk, ...); error, when given,
// then receives the reason in the system's words.
bool SaveFont(const QString &fileName, TAafFont &font, QString *error = nullptr);

// Writes bytes to the named file the same way as SaveFont.
bool SaveBytes(const QString &fileName, const uint8_t *data, std::size_t size,
               QString *error = nullptr);
