#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Standard Base64 (RFC 4648, with padding, no line breaks), written
// straight into a buffer that already has room for it.
namespace Base64 {

// The length of the text for this many bytes.
constexpr qint64 encodedLength(qint64 byteCount)
{
    return (byteCount + 2) / 3 * 4;
}

// Appends the Base64 text of the bytes. Texts of consecutive pieces join
// into the text of the whole as long as every piece but the last has a
// length divisible by three.
void append(QByteArray &text, QByteArrayView bytes);

} // namespace Base64
