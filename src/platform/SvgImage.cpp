/*
 * Loads an SVG with QSvgRenderer and paints it onto transparent pixmaps, either one scaled for the
 * application's pixel ratio or four square sizes gathered into an icon.
 */
#include "platform/SvgImage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace SvgImage {

namespace {

QPixmap draw(QSvgRenderer &renderer, QSize size, qreal pixelRatio)
{
    QPixmap image(size * pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    // The bitmap holds device pixels; the ratio makes it report the requested size, so 32×32 at
    // ratio 2 is a 64×64 bitmap.
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

} // namespace

QPixmap pixmap(const QString &path, QSize size)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QPixmap();
    return draw(renderer, size, qGuiApp->devicePixelRatio());
}

QIcon icon(const QString &path)
{
    QSvgRenderer renderer(path);
    QIcon result;
    if (!renderer.isValid())
        return result;
    for (const int side : {16, 32, 64, 128})
        result.addPixmap(draw(renderer, QSize(side, side), 1.0));
    return result;
}

} // namespace SvgImage
