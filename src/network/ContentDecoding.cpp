#include "network/ContentDecoding.h"

#include <QList>

#include <brotli/decode.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace ContentDecoding {
namespace {

enum class Coding { gzip, deflate, brotli };

// Decoded output is made in pieces of at most this size.
constexpr qsizetype outputPiece = 64 * 1024;

// The codings in the order they were applied; identity adds none. Nothing
// when one is unknown.
std::optional<QList<Coding>> codingsOf(QByteArrayView header)
{
    QList<Coding> codings;
    for (QByteArrayView token : QLatin1StringView(header).tokenize(QLatin1Char(','))) {
        const QByteArray name = token.trimmed().toByteArray().toLower();
        if (name.isEmpty() || name == "identity")
            continue;
        if (name == "gzip" || name == "x-gzip")
            codings.append(Coding::gzip);
        else if (name == "deflate")
            codings.append(Coding::deflate);
        else if (name == "br")
            codings.append(Coding::brotli);
        else
            return std::nullopt;
    }
    return codings;
}

// What one coding's stream decodes to, at most limit + 1 bytes; `cut`
// once the limit was passed and decoding stopped there.
struct Decoded
{
    QByteArray bytes;
    bool cut = false;
};

// What a decoder made of the room it was given.
enum class Step { goOn, ended, failed };

// Gives the decoder room for its output piece by piece, never past
// limit + 1 bytes, until its stream ends or fails or the limit is passed.
// The decoder takes the room and its size, and sets how much it wrote.
template<typename Decoder>
std::optional<Decoded> decodeInPieces(qsizetype limit, Decoder decoder)
{
    Decoded decoded;
    for (;;) {
        const qsizetype before = decoded.bytes.size();
        const qsizetype room = std::min(outputPiece, limit + 1 - before);
        if (room <= 0) {
            decoded.cut = true;
            return decoded;
        }
        decoded.bytes.resize(before + room);
        qsizetype written = 0;
        const Step step = decoder(decoded.bytes.data() + before, room, written);
        decoded.bytes.resize(before + written);
        if (step == Step::ended)
            return decoded;
        if (step == Step::failed)
            return std::nullopt;
    }
}

bool startsGzipMember(const Bytef *bytes, uInt length)
{
    return length >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

// zlib's inflate over the whole input: gzip members one after another, or
// one zlib or bare deflate stream. Anything but the end of the last stream
// at the end of the input fails.
std::optional<Decoded> inflateAll(QByteArrayView input, int windowBits, qsizetype limit)
{
    if (input.size() > qsizetype(UINT_MAX))
        return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return std::nullopt;
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> owner(&stream, &inflateEnd);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
    stream.avail_in = uInt(input.size());
    const bool gzip = windowBits > MAX_WBITS;

    return decodeInPieces(limit, [&stream, gzip](char *room, qsizetype size, qsizetype &written) {
        stream.next_out = reinterpret_cast<Bytef *>(room);
        stream.avail_out = uInt(size);
        const int result = inflate(&stream, Z_NO_FLUSH);
        written = size - qsizetype(stream.avail_out);
        if (result == Z_OK)
            return Step::goOn;
        if (result != Z_STREAM_END)
            return Step::failed; // broken, a checksum that fails, or cut short (Z_BUF_ERROR)
        if (stream.avail_in == 0)
            return Step::ended;
        // A gzip body may hold several members; nothing else may follow.
        if (!gzip || !startsGzipMember(stream.next_in, stream.avail_in) || inflateReset(&stream) != Z_OK)
            return Step::failed;
        return Step::goOn;
    });
}

// zlib's format announces itself in its first two bytes; the bare deflate
// stream some servers send as "deflate" has no header at all.
bool hasZlibHeader(QByteArrayView input)
{
    if (input.size() < 2)
        return false;
    const uint first = uchar(input[0]);
    const uint second = uchar(input[1]);
    return (first & 0x0F) == Z_DEFLATED && (first >> 4) <= 7 && ((first << 8) | second) % 31 == 0;
}

std::optional<Decoded> brotliDecode(QByteArrayView input, qsizetype limit)
{
    const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!state)
        return std::nullopt;
    size_t availableIn = size_t(input.size());
    const uint8_t *nextIn = reinterpret_cast<const uint8_t *>(input.data());

    return decodeInPieces(limit, [&](char *room, qsizetype size, qsizetype &written) {
        size_t availableOut = size_t(size);
        uint8_t *nextOut = reinterpret_cast<uint8_t *>(room);
        const BrotliDecoderResult result =
            BrotliDecoderDecompressStream(state.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
        written = size - qsizetype(availableOut);
        switch (result) {
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
            return Step::goOn;
        case BROTLI_DECODER_RESULT_SUCCESS:
            return availableIn == 0 ? Step::ended : Step::failed; // nothing may follow the end
        case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:              // cut short
        case BROTLI_DECODER_RESULT_ERROR:
            break;
        }
        return Step::failed;
    });
}

std::optional<Decoded> decodeOne(Coding coding, QByteArrayView input, qsizetype limit)
{
    switch (coding) {
    case Coding::gzip:
        return inflateAll(input, MAX_WBITS + 16, limit);
    case Coding::deflate:
        return inflateAll(input, hasZlibHeader(input) ? MAX_WBITS : -MAX_WBITS, limit);
    case Coding::brotli:
        return brotliDecode(input, limit);
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> decode(QByteArrayView contentEncoding, const QByteArray &encoded, qsizetype limit,
                                 bool complete)
{
    const std::optional<QList<Coding>> codings = codingsOf(contentEncoding);
    if (!codings)
        return std::nullopt;
    if (codings->isEmpty())
        return encoded;
    // No bytes at all hold nothing to misread, whatever the header says.
    if (encoded.isEmpty() && complete)
        return QByteArray();

    // The last coding applied comes off first.
    QByteArray layer = encoded;
    bool whole = complete;
    for (auto coding = codings->crbegin(); coding != codings->crend(); ++coding) {
        const std::optional<Decoded> decoded = decodeOne(*coding, layer, limit);
        // What was cut gives a body only past the limit, and a layer taken
        // only in part cannot be decoded further.
        if (!decoded || (!decoded->cut && !whole) || (decoded->cut && coding + 1 != codings->crend()))
            return std::nullopt;
        layer = decoded->bytes;
        whole = !decoded->cut;
    }
    // Past the limit or not, that much is the body, as for an answer sent
    // as it is.
    return layer;
}

} // namespace ContentDecoding
