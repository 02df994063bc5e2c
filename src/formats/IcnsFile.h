#pragma once

#include <QByteArrayView>
#include <QList>

// An .icns icon file, the form in which desktop applications of the
// product's platform carry their icon.
//
// An .icns file is a list of typed entries; those of today's icons hold PNG
// images. Older entry kinds (raw bitmaps, JPEG 2000) are skipped.
namespace IcnsFile {

constexpr qint64 maximumFileSize = 8 * 1024 * 1024; // far above any real icon

// The PNG entries of the file, best first for a picture preferredSide
// wide: the smallest at least that wide, then larger ones, then the
// smaller ones from the largest down. Each is known only by the width its
// PNG header declares; none is decoded here. Empty when the data is not an
// icon file.
QList<QByteArrayView> pngEntries(QByteArrayView icns, int preferredSide);

} // namespace IcnsFile
