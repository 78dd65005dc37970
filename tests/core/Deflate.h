#pragma once

// zlib's deflate for the tests' own packed inputs, written apart from the
// readers they check: the zlib stream (DAT2 entries), raw deflate (ZIP
// entries) and gzip (packed font files).

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArray>

#include <zlib.h>

// The wrapping of a deflate stream, as zlib's window bits choose it.
enum class TDeflateWrap {
    Zlib = MAX_WBITS,
    Raw = -MAX_WBITS,
    Gzip = MAX_WBITS + 16,
};

// `size` bytes from `data` deflated at zlib's `level` (1 fastest, 9 smallest)
// in one go; empty when zlib refuses.
inline std::vector<uint8_t> Deflate(const uint8_t *data, std::size_t size, TDeflateWrap wrap,
                                    int level)
{
    z_stream s{};
    if (deflateInit2(&s, level, Z_DEFLATED, int(wrap), 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::vector<uint8_t> out(deflateBound(&s, uLong(size)));
    s.next_in = const_cast<Bytef *>(data);
    s.avail_in = uInt(size);
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    const bool done = deflate(&s, Z_FINISH) == Z_STREAM_END;
    out.resize(done ? s.total_out : 0);
    deflateEnd(&s);
    return out;
}

inline std::vector<uint8_t> Deflate(const std::vector<uint8_t> &data, TDeflateWrap wrap,
                                    int level = 9)
{
    return Deflate(data.data(), data.size(), wrap, level);
}

// A gzip file of `bytes`.
inline QByteArray Gzip(const QByteArray &bytes, int level = 9)
{
    const std::vector<uint8_t> packed =
        Deflate(reinterpret_cast<const uint8_t *>(bytes.constData()), std::size_t(bytes.size()),
                TDeflateWrap::Gzip, level);
    return QByteArray(reinterpret_cast<const char *>(packed.data()), qsizetype(packed.size()));
}
