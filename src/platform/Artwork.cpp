#include "platform/Artwork.h"

#include <QGuiApplication>
#include <QImage>
#include <QResource>

#include <algorithm>
#include <map>

namespace Artwork {

namespace {

// The sides at which pictures may be stored (see src/resources/CMakeLists.txt).
constexpr int storedSides[] = {16, 32, 64, 128};

// Window icons go to the desktop up to this size; the launcher and larger
// views take the installed SVG icon instead.
constexpr int largestWindowIcon = 64;

// The stored pictures of the name, by side.
std::map<int, QImage> stored(const QString &name)
{
    std::map<int, QImage> pictures;
    for (const int side : storedSides) {
        const QResource resource(QStringLiteral(":/artwork/%1-%2.argb").arg(name).arg(side));
        if (!resource.isValid() || resource.size() != qint64(side) * side * 4
            || resource.compressionAlgorithm() != QResource::NoCompression)
            continue;
        // The pixels stay where the resource is: nothing is decoded.
        pictures.emplace(side, QImage(resource.data(), side, side, QImage::Format_ARGB32_Premultiplied));
    }
    return pictures;
}

} // namespace

QPixmap pixmap(const QString &name, int side)
{
    const std::map<int, QImage> pictures = stored(name);
    if (pictures.empty())
        return QPixmap();
    const qreal ratio = qGuiApp->devicePixelRatio();
    const int wanted = qRound(side * ratio);
    const auto fitting = pictures.lower_bound(wanted);
    const QImage &picture = fitting != pictures.end() ? fitting->second : pictures.rbegin()->second;
    QPixmap result = QPixmap::fromImage(
        picture.width() == wanted ? picture
                                  : picture.scaled(wanted, wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    result.setDevicePixelRatio(ratio);
    return result;
}

QIcon icon(const QString &name)
{
    QIcon result;
    for (const auto &[side, picture] : stored(name)) {
        if (side <= largestWindowIcon)
            result.addPixmap(QPixmap::fromImage(picture));
    }
    return result;
}

} // namespace Artwork
