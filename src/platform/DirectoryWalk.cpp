#include "platform/DirectoryWalk.h"

#include "platform/FileFacts.h"

#include <QString>

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace DirectoryWalk {

namespace {

namespace fs = std::filesystem;

// Paths are kept as plain strings: a std::filesystem::path also holds its
// parsed components, and copying those for every entry doubles the walk.
struct Entry
{
    std::string path;
    bool entered; // a plain folder, not a link, not a package
};

// The name of a listed entry: what follows the last slash of its path.
std::string_view fileName(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

// The visible entries of one folder, in listing order; none when the folder
// cannot be listed or the listing breaks off.
std::optional<std::vector<Entry>> visibleEntries(const fs::path &folder)
{
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return std::nullopt;
    std::vector<Entry> entries;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return std::nullopt;
        const fs::directory_entry &entry = *it;
        const std::string &path = entry.path().native();
        const std::string_view name = fileName(path);
        if (name.empty() || name.front() == '.')
            continue;
        // The type comes from the listing itself where the file system
        // provides it; it describes the entry, never a link's target.
        std::error_code typeError;
        const bool folderEntry = !entry.is_symlink(typeError) && entry.is_directory(typeError);
        entries.push_back({path, folderEntry && !FileFacts::hasPackageExtension(FileFacts::qtPath(name))});
    }
    if (error)
        return std::nullopt;
    return entries;
}

} // namespace

bool walk(const QUrl &folder, const Visitor &visit)
{
    if (!folder.isLocalFile() || folder.toLocalFile().isEmpty())
        return false;
    auto top = visibleEntries(FileFacts::nativePath(folder.toLocalFile()));
    if (!top)
        return false;

    struct Level
    {
        std::vector<Entry> entries;
        std::size_t next = 0;
    };
    std::vector<Level> levels;
    levels.push_back({std::move(*top)});
    while (!levels.empty()) {
        Level &level = levels.back();
        if (level.next == level.entries.size()) {
            levels.pop_back();
            continue;
        }
        const Entry entry = std::move(level.entries[level.next++]);
        visit(entry.path);
        if (!entry.entered)
            continue;
        if (auto inner = visibleEntries(fs::path(entry.path)); inner && !inner->empty())
            levels.push_back({std::move(*inner)});
    }
    return true;
}

std::optional<QList<QUrl>> contents(const QUrl &folder)
{
    QList<QUrl> urls;
    const bool listed = walk(folder, [&urls](const std::string &path) {
        urls.append(QUrl::fromLocalFile(FileFacts::qtPath(path)));
    });
    if (!listed)
        return std::nullopt;
    return urls;
}

} // namespace DirectoryWalk
