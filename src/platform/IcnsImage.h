#pragma once

#include <QByteArrayView>
#include <QImage>

#include <optional>

// The picture an .icns icon file holds, the form in which desktop
// applications of the product's platform carry their icon.
//
// An .icns file is a list of typed entries; those of today's icons hold PNG
// images, which Qt decodes itself. Older entry kinds (raw bitmaps, JPEG 2000)
// are skipped.
namespace IcnsImage {

constexpr qint64 maximumFileSize = 8 * 1024 * 1024; // far above any real icon

// The smallest PNG entry at least preferredSide wide, else the largest;
// none when the data is not an icon file or holds no PNG image.
std::optional<QImage> decode(QByteArrayView icns, int preferredSide);

} // namespace IcnsImage
