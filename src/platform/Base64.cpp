/*
 * Appends the standard Base64 encoding of a byte range to a text, with '=' padding, writing in
 * place after growing the text once.
 */
#include "platform/Base64.h"

namespace Base64 {

void append(QByteArray &text, QByteArrayView bytes)
{
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const qsizetype start = text.size();
    // The loops below write through out into this space, four characters for each started group of
    // three input bytes.
    text.resize(start + qsizetype(encodedLength(bytes.size())));
    char *out = text.data() + start;
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype whole = bytes.size() / 3 * 3;
    for (qsizetype i = 0; i < whole; i += 3) {
        // Three bytes make one 24-bit group, cut into four 6-bit indices; for example 0x4D 0x61
        // 0x6E gives 19, 22, 5, 46, that is "TWFu".
        const unsigned group = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8 | in[i + 2];
        out[0] = alphabet[group >> 18];
        out[1] = alphabet[(group >> 12) & 63];
        out[2] = alphabet[(group >> 6) & 63];
        out[3] = alphabet[group & 63];
        out += 4;
    }
    const qsizetype rest = bytes.size() - whole;
    if (rest > 0) {
        // Leftover bytes are zero-filled to a group: one byte yields two characters and "==", two
        // bytes yield three characters and "=".
        const unsigned group = unsigned(in[whole]) << 16 | (rest == 2 ? unsigned(in[whole + 1]) << 8 : 0u);
        out[0] = alphabet[group >> 18];
        out[1] = alphabet[(group >> 12) & 63];
        out[2] = rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        out[3] = '=';
    }
}

} // namespace Base64
