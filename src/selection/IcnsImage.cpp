#include "selection/IcnsImage.h"

#include "formats/IcnsFile.h"

namespace IcnsImage {

std::optional<QImage> decode(QByteArrayView icns, int preferredSide)
{
    // Icon files carry pictures up to 1024 wide: only the one to be shown
    // is decoded, the next best when it turns out broken.
    for (const QByteArrayView png : IcnsFile::pngEntries(icns, preferredSide)) {
        QImage image;
        if (image.loadFromData(png, "PNG") && !image.isNull())
            return image;
    }
    return std::nullopt;
}

} // namespace IcnsImage
