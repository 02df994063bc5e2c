/*
 * Answers questions about local files without following symbolic links, and converts paths between
 * Qt and std::filesystem. isDirectory and isPackage both rest on one symlink_status look-up, so a
 * link to a folder is neither; isPackage adds an extension test against a fixed lower-case list.
 * nativePath and qtPath use QFile's file-name encoding so both libraries name the same bytes.
 */
#include "files/FileFacts.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace FileFacts {

namespace {

// An error and a not_found type both give none, so a missing item and an unreadable one look
// alike.
std::optional<std::filesystem::file_status> statusWithoutFollowingLinks(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(nativePath(path), error);
    if (error || status.type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    return status;
}

} // namespace

const QStringList &packageExtensions()
{
    // Built once, on first use; every entry must stay lower case, since hasPackageExtension
    // lower-cases the name before comparing.
    static const QStringList extensions = {
        // Loadable bundles.
        QStringLiteral("app"),
        QStringLiteral("appex"),
        QStringLiteral("bundle"),
        QStringLiteral("component"),
        QStringLiteral("dext"),
        QStringLiteral("framework"),
        QStringLiteral("kext"),
        QStringLiteral("mdimporter"),
        QStringLiteral("plugin"),
        QStringLiteral("prefpane"),
        QStringLiteral("qlgenerator"),
        QStringLiteral("saver"),
        QStringLiteral("systemextension"),
        QStringLiteral("xpc"),
        // Documents kept as folders.
        QStringLiteral("dsym"),
        QStringLiteral("mpkg"),
        QStringLiteral("photoslibrary"),
        QStringLiteral("rtfd"),
        QStringLiteral("scptd"),
        QStringLiteral("sparsebundle"),
        QStringLiteral("xcarchive"),
        QStringLiteral("xcodeproj"),
        QStringLiteral("xcworkspace"),
    };
    return extensions;
}

std::optional<bool> isDirectory(const QUrl &url)
{
    const auto status = statusWithoutFollowingLinks(url);
    if (!status)
        return std::nullopt;
    return std::filesystem::is_directory(*status);
}

std::optional<bool> isPackage(const QUrl &url)
{
    const std::optional<bool> directory = isDirectory(url);
    if (!directory)
        return std::nullopt;
    return *directory && hasPackageExtension(url.toLocalFile());
}

bool hasPackageExtension(const QString &path)
{
    const QString extension = pathExtension(path);
    return !extension.isEmpty() && packageExtensions().contains(extension.toLower());
}

QString pathExtension(const QUrl &url)
{
    return pathExtension(url.isLocalFile() ? url.toLocalFile() : url.path(QUrl::FullyDecoded));
}

QString pathExtension(const QString &path)
{
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    // Worked through for "/x/Foo.app/": end is 10, past the trailing slash; nameStart is 3 and dot
    // is 6, so the slice is "app". For ".profile" the dot sits at nameStart, and a dot in an
    // earlier folder lies before it, so both give none.
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/'), end - 1) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'), end - 1);
    if (dot <= nameStart)
        return QString();
    return path.sliced(dot + 1, end - dot - 1);
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString qtPath(std::string_view path)
{
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

} // namespace FileFacts
