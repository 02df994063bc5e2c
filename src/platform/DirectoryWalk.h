#pragma once

#include <QList>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>

// A deep walk over a folder, the way the file manager presents it: every
// item below the folder, depth first, each folder's entries in the order the
// file system lists them and each folder followed at once by its contents.
//
// - Hidden items (names starting with a dot) are skipped, with their contents.
// - Packages (see FileFacts) are visited but never entered.
// - Symbolic links are visited as themselves and never followed, so a link
//   loop cannot make the walk endless.
// - A folder below the starting one that cannot be listed is visited but
//   contributes no contents.
//
// Each folder is read completely before the walk goes deeper, so the number
// of open folders stays at one however deep the tree is.
namespace DirectoryWalk {

// Receives each item's local path in the file-name encoding (see
// FileFacts::qtPath).
using Visitor = std::function<void(const std::string &path)>;

// Calls visit for every item; false, without any call, when the folder
// itself cannot be listed (not a local file URL, missing, not a folder).
bool walk(const QUrl &folder, const Visitor &visit);

// Every item as a file URL, in the order of the walk; none when the folder
// cannot be listed.
std::optional<QList<QUrl>> contents(const QUrl &folder);

} // namespace DirectoryWalk
