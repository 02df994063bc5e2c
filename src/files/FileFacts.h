#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <filesystem>
#include <optional>
#include <string_view>

// What the file manager knows about one file URL: whether it names a folder,
// and whether that folder is a package, a folder shown to the user as one
// item (an application bundle, a framework, a plug-in...).
//
// A symbolic link is judged as itself, the way the file manager lists it:
// it is neither a folder nor a package, whatever it points at.
namespace FileFacts {

// The extensions, in lower case, that make a folder a package on the desktop
// platform the product comes from: the loadable bundle kinds, and the few
// document kinds that are stored as folders but shown as files.
const QStringList &packageExtensions();

// Whether the name ends in one of packageExtensions(), whatever its case.
bool hasPackageExtension(const QString &path);

// None when the URL is no local file URL or the item cannot be looked at
// (missing, or below something that is not a folder).
std::optional<bool> isDirectory(const QUrl &url);

// A folder whose extension, compared without regard to case, is one of
// packageExtensions(). None exactly when isDirectory() gives none.
std::optional<bool> isPackage(const QUrl &url);

// The text after the last dot of the last path component, without the dot;
// empty when there is none. A leading dot only marks a hidden name, so
// ".profile" has no extension. A trailing slash is ignored.
QString pathExtension(const QUrl &url);
QString pathExtension(const QString &path);

// Local paths between Qt and the standard library, in the file-name encoding
// that QFile uses, so that both name the same file.
std::filesystem::path nativePath(const QString &path);
QString qtPath(std::string_view path);

} // namespace FileFacts
