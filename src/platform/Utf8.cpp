#include "platform/Utf8.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Utf8 {

std::optional<QByteArray> encode(QStringView text)
{
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

std::optional<QString> decode(QByteArrayView bytes)
{
    // Stateless: a sequence cut short at the end is an error, not a pending
    // state. A leading byte order mark is kept as the character it encodes.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                       | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace Utf8
