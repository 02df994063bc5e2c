#include "formats/IcnsFile.h"

#include <QtEndian>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace IcnsFile {

namespace {

constexpr qsizetype headerSize = 8; // four-character type, then big-endian length
const QByteArrayView pngSignature("\x89PNG\r\n\x1a\n", 8);

struct PngEntry
{
    int width;
    QByteArrayView png;
};

// The width a PNG declares in its header, read without decoding the image;
// none when the data does not start like a PNG.
std::optional<int> declaredWidth(QByteArrayView png)
{
    constexpr qsizetype widthOffset = 16; // signature, header length, "IHDR"
    if (png.size() < widthOffset + 4 || !png.startsWith(pngSignature) || png.sliced(12, 4) != QByteArrayView("IHDR"))
        return std::nullopt;
    const quint32 width = qFromBigEndian<quint32>(png.data() + widthOffset);
    if (width == 0 || width > quint32(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(width);
}

} // namespace

QList<QByteArrayView> pngEntries(QByteArrayView icns, int preferredSide)
{
    if (icns.size() < headerSize || icns.size() > maximumFileSize || icns.first(4) != QByteArrayView("icns"))
        return {};
    const qsizetype declared = qFromBigEndian<quint32>(icns.data() + 4);
    if (declared < headerSize || declared > icns.size())
        return {};

    std::vector<PngEntry> entries;
    for (qsizetype offset = headerSize; declared - offset >= headerSize;) {
        const qsizetype length = qFromBigEndian<quint32>(icns.data() + offset + 4);
        if (length < headerSize || length > declared - offset)
            break; // a broken entry: nothing after it can be located
        const QByteArrayView contents = icns.sliced(offset + headerSize, length - headerSize);
        offset += length;
        if (const std::optional<int> width = declaredWidth(contents))
            entries.push_back({*width, contents});
    }
    const auto preference = [preferredSide](const PngEntry &entry) {
        return entry.width >= preferredSide ? std::pair(0, entry.width) : std::pair(1, -entry.width);
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&preference](const PngEntry &a, const PngEntry &b) { return preference(a) < preference(b); });
    QList<QByteArrayView> pngs;
    pngs.reserve(qsizetype(entries.size()));
    for (const PngEntry &entry : entries)
        pngs.append(entry.png);
    return pngs;
}

} // namespace IcnsFile
