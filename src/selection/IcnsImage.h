#pragma once

#include "formats/IcnsFile.h"

#include <QByteArrayView>
#include <QImage>

#include <optional>

// The picture an application's .icns icon file holds, decoded by Qt's own
// PNG reader.
namespace IcnsImage {

constexpr qint64 maximumFileSize = IcnsFile::maximumFileSize;

// The smallest PNG entry at least preferredSide wide, else the largest;
// none when the data is not an icon file or holds no PNG image that
// decodes.
std::optional<QImage> decode(QByteArrayView icns, int preferredSide);

} // namespace IcnsImage
