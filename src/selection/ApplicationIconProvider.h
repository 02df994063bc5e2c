#pragma once

#include <QFileIconProvider>
#include <QIcon>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class Bundle;

// Icons and type names for the open panel: an application bundle shows with
// the application's own icon (or a generic application icon) and the type
// "Application", like a file manager shows it, rather than as a folder.
// Folders are typed from the string table too: Qt's own translations lack
// the word in some languages.
//
// The panel asks from its file-information thread and from the GUI thread
// alike, so icon() returns at once: reading a bundle's icon means parsing
// its Info.plist, which anyone who can write to a folder can make slow. A
// bundle's icon shows the generic application icon until a worker thread
// has read the bundle's own picture; the widgets that showed it meanwhile
// are then repainted. Nothing here makes pixmaps off the GUI thread.
class ApplicationIconProvider : public QFileIconProvider
{
public:
    // Made on the GUI thread, which alone may make the generic icon's
    // pixmaps, and which receives the pictures the worker reads.
    ApplicationIconProvider(QString applicationTypeName, QString folderTypeName);
    // Never waits for the worker: what it still reads is thrown away.
    ~ApplicationIconProvider() override;
    ApplicationIconProvider(const ApplicationIconProvider &) = delete;
    ApplicationIconProvider &operator=(const ApplicationIconProvider &) = delete;

    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;
    using QFileIconProvider::icon;

    static bool isApplicationBundle(const QFileInfo &info);
    // The bundle's own picture, read here and now from a bundle already
    // opened; none when it names no icon that can be read.
    static std::optional<QImage> readBundleIcon(const Bundle &bundle);

private:
    class IconReader;

    const QString m_applicationTypeName;
    const QString m_folderTypeName;
    const QIcon m_genericApplicationIcon;
    const std::unique_ptr<QObject> m_delivery; // on the GUI thread: takes the pictures read
    const std::shared_ptr<IconReader> m_reader;
};
