// Fuzz target: the decoding of compressed answers. The first byte picks the
// Content-Encoding header and whether the bytes count as complete; the rest
// is the body. Whatever the bytes, decoding returns, never hands on more
// than the limit and one byte, and leaves a body without coding unchanged.

#include "FuzzCheck.h"

#include "network/ContentDecoding.h"

#include <cstdint>
#include <iterator>

namespace {

constexpr qsizetype limit = 64 * 1024; // small, so that the cap is met often

constexpr const char *headers[] = {
    "gzip", "deflate", "br", "x-gzip", "gzip, br", "br, deflate", "deflate, gzip", "identity", "", "zstd",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView header(headers[data[0] % std::size(headers)]);
    const bool complete = (data[0] / std::size(headers)) % 2 == 0;
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const std::optional<QByteArray> decoded = ContentDecoding::decode(header, body, limit, complete);
    if (decoded)
        require(decoded->size() <= limit + 1, "the decoded body stops past the limit");
    if (header == "identity" || header.isEmpty())
        require(decoded == body, "a body without coding stays as it is");
    return 0;
}
