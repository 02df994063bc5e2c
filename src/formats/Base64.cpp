#include "formats/Base64.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace Base64 {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12-bit value: one look-up writes half of the
// four characters of three bytes, which makes a receipt of megabytes
// about twice as quick to encode as one look-up per character.
constexpr std::array<std::array<char, 2>, 4096> characterPairs = [] {
    std::array<std::array<char, 2>, 4096> pairs{};
    for (unsigned value = 0; value < 4096; ++value)
        pairs[value] = {alphabet[value >> 6], alphabet[value & 63]};
    return pairs;
}();

} // namespace

void append(QByteArray &text, QByteArrayView bytes)
{
    const qsizetype start = text.size();
    text.resize(start + qsizetype(encodedLength(bytes.size())));
    char *out = text.data() + start;
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype whole = bytes.size() / 3 * 3;
    for (qsizetype i = 0; i < whole; i += 3) {
        const std::uint32_t group = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8 | in[i + 2];
        std::memcpy(out, characterPairs[group >> 12].data(), 2);
        std::memcpy(out + 2, characterPairs[group & 0xfff].data(), 2);
        out += 4;
    }
    const qsizetype rest = bytes.size() - whole;
    if (rest > 0) {
        const std::uint32_t group =
            std::uint32_t(in[whole]) << 16 | (rest == 2 ? std::uint32_t(in[whole + 1]) << 8 : 0u);
        out[0] = alphabet[group >> 18];
        out[1] = alphabet[(group >> 12) & 63];
        out[2] = rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        out[3] = '=';
    }
}

} // namespace Base64
