#pragma once

#include <QFileIconProvider>
#include <QIcon>
#include <QString>

// Icons and type names for the open panel: an application bundle shows with
// the application's own icon (or a generic application icon) and the type
// "Application", like a file manager shows it, rather than as a folder.
// Folders are typed from the string table too: Qt's own translations lack
// the word in some languages.
//
// The panel asks from its file-information thread, so nothing here makes
// pixmaps: icons are drawn when the panel paints them.
class ApplicationIconProvider : public QFileIconProvider
{
public:
    // Made on the GUI thread, which alone may make the generic icon's pixmaps.
    ApplicationIconProvider(QString applicationTypeName, QString folderTypeName);

    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;
    using QFileIconProvider::icon;

    static bool isApplicationBundle(const QFileInfo &info);

private:
    const QString m_applicationTypeName;
    const QString m_folderTypeName;
    const QIcon m_genericApplicationIcon;
};
