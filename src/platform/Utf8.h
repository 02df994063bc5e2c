#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Text to bytes and back as UTF-8, without lossy conversion: a text that
// cannot be encoded exactly (a lone surrogate) or bytes that are not valid
// UTF-8 give nothing instead of replacement characters.
namespace Utf8 {

std::optional<QByteArray> encode(QStringView text);
std::optional<QString> decode(QByteArrayView bytes);

} // namespace Utf8
