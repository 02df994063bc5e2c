#pragma once

#include <QList>
#include <QUrl>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

// A deep walk over a folder, the way the file manager presents it: every
// item below the folder, depth first, each folder's entries in the order the
// file system lists them and each folder followed at once by its contents.
//
// - Hidden items (names starting with a dot) are skipped, with their contents.
// - Packages (see FileFacts) are visited but never entered.
// - Symbolic links are visited as themselves and never followed, so the walk
//   cannot leave the tree through a link or loop through one.
// - A folder on another file system (a mounted disk or share) is visited but
//   not entered, so the walk stays on the starting folder's file system.
// - A folder below the starting one that cannot be opened or listed is
//   visited but contributes no contents.
// - An item is left out, with its contents, when its path would not name it:
//   a name that does not survive the conversion to text and back (bytes that
//   are not valid in the file-name encoding), or a path of PATH_MAX bytes or
//   more, which the system refuses to resolve.
//
// Folders are opened relative to their parent's open descriptor, never by
// path, so a folder swapped for a link during the walk is not followed
// either. Each folder is read completely before the walk goes deeper; at most
// a small fixed number of folders stay open however deep the tree is
// (shallower ones are closed and opened again by name on the way back up).
namespace DirectoryWalk {

// Receives each item's local path in the file-name encoding (see
// FileFacts::qtPath); answering false ends the walk there.
using Visitor = std::function<bool(const std::string &path)>;

// Calls visit for every item; false, without any call, when the folder
// itself cannot be listed (not a local file URL, missing, a link, not a
// folder). A stop request ends the walk soon, also in the middle of a large
// folder's listing; the answer then only says whether the folder opened.
bool walk(const QUrl &folder, const Visitor &visit, const std::stop_token &stop = {});

// Every item as a file URL, in the order of the walk; none when the folder
// cannot be listed.
std::optional<QList<QUrl>> contents(const QUrl &folder);

} // namespace DirectoryWalk
