#include "network/UrlLoaderModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace UrlLoaderModule {

QString fileName()
{
    return QStringLiteral(QUORVANE_NETWORK_MODULE_FILE);
}

QString standardLocation(const QString &programFolder)
{
    const QDir program(programFolder);
    const QStringList folders{program.path(), program.filePath(QStringLiteral(QUORVANE_PRIVATE_LIBDIR_FROM_BINDIR))};
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(fileName());
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

std::unique_ptr<UrlLoader> makeLoader(const QString &modulePath)
{
    if (modulePath.isEmpty())
        return nullptr;
    // Never unloaded: the loader's code must stay for as long as any loader
    // or completion of it may run.
    QLibrary module(modulePath);
    const auto make = reinterpret_cast<MakeLoader>(module.resolve(entryPoint));
    if (!make)
        return nullptr;
    return std::unique_ptr<UrlLoader>(make());
}

} // namespace UrlLoaderModule
