#pragma once

#include <QByteArray>

#include <brotli/encode.h>
#include <zlib.h>

// Compressed bodies for the tests of decoding, made by the reference
// encoders (zlib's and brotli's own).
namespace CompressedFixtures {

// windowBits as zlib takes them: 31 gzip, 15 zlib, -15 bare deflate.
inline QByteArray deflated(const QByteArray &data, int windowBits)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

inline QByteArray gzip(const QByteArray &data)
{
    return deflated(data, MAX_WBITS + 16);
}

inline QByteArray zlib(const QByteArray &data)
{
    return deflated(data, MAX_WBITS);
}

inline QByteArray brotli(const QByteArray &data)
{
    size_t size = BrotliEncoderMaxCompressedSize(size_t(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, size_t(data.size()),
                               reinterpret_cast<const uint8_t *>(data.constData()), &size,
                               reinterpret_cast<uint8_t *>(out.data())))
        return {};
    out.resize(qsizetype(size));
    return out;
}

// The data in the named coding: "gzip", "deflate" (zlib's format) or "br".
inline QByteArray encoded(const QByteArray &coding, const QByteArray &data)
{
    if (coding == "gzip")
        return gzip(data);
    if (coding == "deflate")
        return zlib(data);
    if (coding == "br")
        return brotli(data);
    return {};
}

// The same stream with one byte changed, `fromEnd` bytes before its end.
inline QByteArray withByteChanged(QByteArray data, qsizetype fromEnd)
{
    data[data.size() - fromEnd] = char(data[data.size() - fromEnd] ^ 0x55);
    return data;
}

} // namespace CompressedFixtures
