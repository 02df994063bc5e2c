#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The program's artwork, drawn from its SVG sources at build time into raw
// pixels (resources ":/artwork/NAME-SIDE.argb"). Showing it needs neither
// Qt SVG nor an image plugin: QIcon's file lookup would load the SVG icon
// engine and every image-format plugin for a picture that is always ours.
namespace Artwork {

// The square picture at the given side in device-independent pixels, for
// the screens' highest pixel ratio: the stored size that fits, or the next
// larger one scaled down. A null pixmap when the name has no picture.
QPixmap pixmap(const QString &name, int side);

// An icon holding the stored sizes of the picture up to 64 pixels, the
// sizes of window icons.
QIcon icon(const QString &name);

} // namespace Artwork
