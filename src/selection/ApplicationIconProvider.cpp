#include "selection/ApplicationIconProvider.h"

#include "files/FileContents.h"
#include "files/FileFacts.h"
#include "platform/Artwork.h"
#include "platform/Bundle.h"
#include "selection/IcnsImage.h"

#include <QDir>
#include <QIconEngine>
#include <QPainter>

namespace {

constexpr int iconSide = 64; // enough for the panel's list and detail views

// An icon over an image, turned into pixmaps only when painted, on the GUI
// thread: the panel's file-information thread must not make pixmaps.
class ImageIconEngine : public QIconEngine
{
public:
    explicit ImageIconEngine(QImage image)
        : m_image(std::move(image))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect, m_image);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new ImageIconEngine(m_image); }
    QString key() const override { return QStringLiteral("ImageIconEngine"); }

private:
    const QImage m_image;
};

// The image of the icon file the bundle names, looked for in its resources
// with and without the ".icns" the name may leave out.
std::optional<QImage> bundleIconImage(const QString &bundlePath)
{
    const std::optional<Bundle> bundle = Bundle::open(QUrl::fromLocalFile(bundlePath));
    const QVariant name = bundle ? bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleIconFile")) : QVariant();
    if (name.typeId() != QMetaType::QString || name.toString().isEmpty() || name.toString().contains(QLatin1Char('/')))
        return std::nullopt;
    const QDir resources(bundlePath + QStringLiteral("/Contents/Resources"));
    for (const QString &file : {name.toString() + QStringLiteral(".icns"), name.toString()}) {
        const auto data = FileContents::readRegularFile(resources.filePath(file), IcnsImage::maximumFileSize);
        if (!data)
            continue;
        if (auto image = IcnsImage::decode(*data, iconSide))
            return image;
    }
    return std::nullopt;
}

} // namespace

ApplicationIconProvider::ApplicationIconProvider(QString applicationTypeName, QString folderTypeName)
    : m_applicationTypeName(std::move(applicationTypeName))
    , m_folderTypeName(std::move(folderTypeName))
    , m_genericApplicationIcon(QIcon::fromTheme(QStringLiteral("application-x-executable"),
                                                Artwork::icon(QStringLiteral("generic-application"))))
{
}

bool ApplicationIconProvider::isApplicationBundle(const QFileInfo &info)
{
    // The panel lists links by what they point at, and so does this.
    return info.isDir() && info.suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) == 0;
}

QIcon ApplicationIconProvider::icon(const QFileInfo &info) const
{
    if (!isApplicationBundle(info))
        return QFileIconProvider::icon(info);
    if (std::optional<QImage> image = bundleIconImage(info.absoluteFilePath()))
        return QIcon(new ImageIconEngine(std::move(*image)));
    return m_genericApplicationIcon;
}

QString ApplicationIconProvider::type(const QFileInfo &info) const
{
    if (isApplicationBundle(info))
        return m_applicationTypeName;
    if (info.isDir() && !info.isRoot())
        return m_folderTypeName;
    return QFileIconProvider::type(info);
}
