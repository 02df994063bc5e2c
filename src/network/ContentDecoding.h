#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Undoes the content codings of an HTTP answer (its Content-Encoding):
// gzip (also as x-gzip), deflate (zlib's format, or the bare deflate
// stream some servers send under that name), br and identity, each as many
// times as the header lists it.
//
// Strict: a coding it does not know, a stream cut short, one whose
// checksum fails, or bytes after a stream's end give nothing, never a
// body. The decoded bytes are capped: decoding stops once it has one byte
// more than the limit, and those limit + 1 bytes are the body, so that a
// small answer that unfolds into gigabytes stops there.
namespace ContentDecoding {

// The body as sent, decoded. `complete` is false when the encoded bytes
// were themselves cut at a size limit: they then give a body only when
// what they decode to passes the limit anyway.
std::optional<QByteArray> decode(QByteArrayView contentEncoding, const QByteArray &encoded, qsizetype limit,
                                 bool complete = true);

} // namespace ContentDecoding
