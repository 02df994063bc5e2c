#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Text to bytes and back as UTF-8, without lossy conversion: a text that
// cannot be encoded exactly (a lone surrogate) or bytes that are not valid
// UTF-8 give nothing instead of replacement characters.
namespace Utf8 {

std::optional<QByteArray> encode(QStringView text);

// Appends the UTF-8 bytes of the text to the buffer piece by piece, so that
// a long text needs no second full-size copy. False, with the buffer as it
// was, when the text cannot be encoded exactly.
bool appendEncoded(QByteArray &buffer, QStringView text);
std::optional<QString> decode(QByteArrayView bytes);

} // namespace Utf8
