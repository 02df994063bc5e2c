#include "formats/Utf8.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace Utf8 {

std::optional<QByteArray> encode(QStringView text)
{
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

bool appendEncoded(QByteArray &buffer, QStringView text)
{
    constexpr qsizetype piece = 16384;
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes(encoder.requiredSpace(piece), Qt::Uninitialized);
    const qsizetype start = buffer.size();
    for (qsizetype done = 0; done < text.size();) {
        qsizetype length = std::min(piece, text.size() - done);
        // Pieces never end between the two halves of a surrogate pair, so
        // each one encodes on its own.
        if (done + length < text.size() && text.at(done + length - 1).isHighSurrogate()
            && text.at(done + length).isLowSurrogate())
            --length;
        const char *end = encoder.appendToBuffer(bytes.data(), text.mid(done, length));
        if (encoder.hasError()) {
            buffer.truncate(start);
            return false;
        }
        buffer.append(bytes.constData(), end - bytes.constData());
        done += length;
    }
    return true;
}

std::optional<QString> decode(QByteArrayView bytes)
{
    // Stateless: a sequence cut short at the end is an error, not a pending
    // state. A leading byte order mark is kept as the character it encodes.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace Utf8
