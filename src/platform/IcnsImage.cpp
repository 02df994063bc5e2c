/*
 * Checks the icns header and its declared length, steps through the typed entries by their
 * big-endian lengths, decodes only entries that begin with the PNG signature, and keeps the image
 * whose width best suits the requested side.
 */
#include "platform/IcnsImage.h"

#include <QtEndian>

namespace IcnsImage {

namespace {

constexpr qsizetype headerSize = 8; // four-character type, then big-endian length
const QByteArrayView pngSignature("\x89PNG\r\n\x1a\n", 8);

} // namespace

std::optional<QImage> decode(QByteArrayView icns, int preferredSide)
{
    if (icns.size() < headerSize || icns.size() > maximumFileSize || icns.first(4) != QByteArrayView("icns"))
        return std::nullopt;
    const qsizetype declared = qFromBigEndian<quint32>(icns.data() + 4);
    if (declared < headerSize || declared > icns.size())
        return std::nullopt;

    std::optional<QImage> best;
    // Reads stay within the declared length, not the whole buffer, and stop when fewer than eight
    // bytes remain, so every entry header lies in bounds.
    for (qsizetype offset = headerSize; declared - offset >= headerSize;) {
        const qsizetype length = qFromBigEndian<quint32>(icns.data() + offset + 4);
        if (length < headerSize || length > declared - offset)
            break; // a broken entry: nothing after it can be located
        const QByteArrayView contents = icns.sliced(offset + headerSize, length - headerSize);
        offset += length;
        if (!contents.startsWith(pngSignature))
            continue;
        QImage image;
        if (!image.loadFromData(contents, "PNG") || image.isNull())
            continue;
        const bool bigEnough = image.width() >= preferredSide;
        const bool bestIsBigEnough = best && best->width() >= preferredSide;
        // For preferredSide 64 and widths 32, 128, 256: 32 is kept first, 128 replaces it as big
        // enough, and 256 does not, being wider than 128.
        if (!best || (bigEnough && (!bestIsBigEnough || image.width() < best->width()))
            || (!bigEnough && !bestIsBigEnough && image.width() > best->width()))
            best = std::move(image);
    }
    return best;
}

} // namespace IcnsImage
