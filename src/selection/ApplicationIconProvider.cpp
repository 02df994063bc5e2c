#include "selection/ApplicationIconProvider.h"

#include "files/FileContents.h"
#include "files/FileFacts.h"
#include "platform/Artwork.h"
#include "platform/Bundle.h"
#include "selection/IcnsImage.h"

#include <QDir>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr int iconSide = 64; // enough for the panel's list and detail views

// What a bundle's icon shows: its own picture once the worker has read it.
// Read and written on the GUI thread only.
struct IconPicture
{
    std::optional<QImage> image;
    // The widgets that showed the placeholder meanwhile, to repaint.
    QList<QPointer<QWidget>> shownOn;
};

// A bundle's icon: the placeholder until the picture is there, which is
// then drawn as pixmaps only when painted, on the GUI thread.
class BundleIconEngine : public QIconEngine
{
public:
    BundleIconEngine(std::shared_ptr<IconPicture> picture, QIcon placeholder)
        : m_picture(std::move(picture))
        , m_placeholder(std::move(placeholder))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        if (m_picture->image) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(rect, *m_picture->image);
            return;
        }
        if (auto *widget = dynamic_cast<QWidget *>(painter->device()); widget && !m_picture->shownOn.contains(widget))
            m_picture->shownOn.append(widget);
        m_placeholder.paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (!m_picture->image)
            return m_placeholder.pixmap(size, mode, state);
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new BundleIconEngine(m_picture, m_placeholder); }
    QString key() const override { return QStringLiteral("BundleIconEngine"); }

private:
    const std::shared_ptr<IconPicture> m_picture;
    const QIcon m_placeholder;
};

} // namespace

// Reads the pictures of the bundles asked for, one after another, on a
// thread that runs while there is something to read. The thread is never
// joined: the provider, and the program, end without waiting for a bundle.
class ApplicationIconProvider::IconReader
{
public:
    explicit IconReader(QObject &delivery)
        : m_delivery(&delivery)
    {
    }

    static void read(const std::shared_ptr<IconReader> &reader, const QString &bundlePath,
                     const std::shared_ptr<IconPicture> &picture)
    {
        const std::lock_guard lock(reader->m_mutex);
        if (!reader->m_delivery)
            return;
        reader->m_queue.push_back({bundlePath, picture});
        if (reader->m_working)
            return;
        try {
            std::thread([reader] { reader->work(); }).detach();
            reader->m_working = true;
        } catch (const std::system_error &) {
            reader->m_queue.clear(); // no thread: the placeholders stay
        }
    }

    // The provider goes: nothing more is read or delivered.
    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_delivery = nullptr;
        m_queue.clear();
    }

private:
    struct Request
    {
        QString bundlePath;
        std::weak_ptr<IconPicture> picture;
    };

    void work()
    {
        for (;;) {
            Request request;
            {
                const std::lock_guard lock(m_mutex);
                if (m_queue.empty() || !m_delivery) {
                    m_working = false;
                    return;
                }
                request = std::move(m_queue.front());
                m_queue.pop_front();
            }
            if (request.picture.expired())
                continue; // nobody shows that icon any more
            const std::optional<Bundle> bundle = Bundle::open(QUrl::fromLocalFile(request.bundlePath));
            std::optional<QImage> image = bundle ? readBundleIcon(*bundle) : std::nullopt;
            if (!image)
                continue; // the placeholder is the icon
            const std::lock_guard lock(m_mutex);
            if (!m_delivery)
                continue;
            QMetaObject::invokeMethod(
                m_delivery,
                [picture = std::move(request.picture), image = std::move(*image)] {
                    const std::shared_ptr<IconPicture> shown = picture.lock();
                    if (!shown)
                        return;
                    shown->image = image;
                    for (const QPointer<QWidget> &widget : std::exchange(shown->shownOn, {})) {
                        if (widget)
                            widget->update();
                    }
                },
                Qt::QueuedConnection);
        }
    }

    std::mutex m_mutex;
    QObject *m_delivery; // cleared, under the mutex, before it is destroyed
    std::deque<Request> m_queue;
    bool m_working = false;
};

ApplicationIconProvider::ApplicationIconProvider(QString applicationTypeName, QString folderTypeName)
    : m_applicationTypeName(std::move(applicationTypeName))
    , m_folderTypeName(std::move(folderTypeName))
    , m_genericApplicationIcon(QIcon::fromTheme(QStringLiteral("application-x-executable"),
                                                Artwork::icon(QStringLiteral("generic-application"))))
    , m_delivery(std::make_unique<QObject>())
    , m_reader(std::make_shared<IconReader>(*m_delivery))
{
}

ApplicationIconProvider::~ApplicationIconProvider()
{
    m_reader->stop();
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
    auto picture = std::make_shared<IconPicture>();
    IconReader::read(m_reader, info.absoluteFilePath(), picture);
    return QIcon(new BundleIconEngine(std::move(picture), m_genericApplicationIcon));
}

QString ApplicationIconProvider::type(const QFileInfo &info) const
{
    if (isApplicationBundle(info))
        return m_applicationTypeName;
    if (info.isDir() && !info.isRoot())
        return m_folderTypeName;
    return QFileIconProvider::type(info);
}

// The icon file the bundle names, looked for in its resources with and
// without the ".icns" the name may leave out.
std::optional<QImage> ApplicationIconProvider::readBundleIcon(const Bundle &bundle)
{
    const QVariant name = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleIconFile"));
    if (name.typeId() != QMetaType::QString || name.toString().isEmpty() || name.toString().contains(QLatin1Char('/')))
        return std::nullopt;
    const QDir resources(bundle.url().toLocalFile() + QStringLiteral("/Contents/Resources"));
    for (const QString &file : {name.toString() + QStringLiteral(".icns"), name.toString()}) {
        const auto data = FileContents::readRegularFile(resources.filePath(file), IcnsImage::maximumFileSize);
        if (!data)
            continue;
        if (auto image = IcnsImage::decode(*data, iconSide))
            return image;
    }
    return std::nullopt;
}
