#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The program's SVG artwork drawn with Qt SVG directly. Going through
// QIcon's file lookup instead would load the SVG icon engine and, with it,
// every image-format plugin, for a picture that is always SVG.
namespace SvgImage {

// The image at the given size in device-independent pixels, drawn for the
// screens' highest pixel ratio; a null pixmap when it cannot be read.
QPixmap pixmap(const QString &path, QSize size);

// An icon holding the image at the sizes desktops use for windows.
QIcon icon(const QString &path);

} // namespace SvgImage
