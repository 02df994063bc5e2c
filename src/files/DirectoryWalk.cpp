#include "files/DirectoryWalk.h"

#include "files/FileFacts.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DirectoryWalk {

namespace {

// Folders below the starting one that are open at the same time; the
// starting folder stays open throughout.
constexpr std::size_t maxOpenFolders = 16;

// Opening never goes through a link, and only ever yields a folder.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// An open folder descriptor, closed by its owner.
class FolderHandle
{
public:
    FolderHandle() = default;
    explicit FolderHandle(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    FolderHandle(FolderHandle &&other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    {
    }
    FolderHandle &operator=(FolderHandle &&other) noexcept
    {
        if (this != &other) {
            close();
            m_descriptor = std::exchange(other.m_descriptor, -1);
        }
        return *this;
    }
    ~FolderHandle() { close(); }

    bool isOpen() const { return m_descriptor >= 0; }
    int descriptor() const { return m_descriptor; }

    void close()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }

private:
    int m_descriptor = -1;
};

// Tells one folder from another while the walk runs.
struct FolderIdentity
{
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FolderIdentity &) const = default;
};

std::optional<FolderIdentity> identityOf(const FolderHandle &folder)
{
    struct stat status
    {
    };
    if (!folder.isOpen() || ::fstat(folder.descriptor(), &status) != 0)
        return std::nullopt;
    return FolderIdentity{status.st_dev, status.st_ino};
}

FolderHandle openFolderIn(const FolderHandle &parent, const std::string &name)
{
    return FolderHandle(::openat(parent.descriptor(), name.c_str(), folderFlags));
}

struct Entry
{
    std::string name;
    bool entered; // a plain folder: not a link, not a package
};

// A folder being walked: its entries, read at once, and how far the walk got.
struct Level
{
    std::string prefix; // the folder's path followed by a slash
    std::string name;   // its name in its parent, to open it again
    FolderIdentity identity;
    FolderHandle handle; // closed while deeper folders use the budget
    std::vector<Entry> entries;
    std::size_t next = 0;
};

// Whether the name comes back unchanged from Qt's conversion to text and
// back; a path built from one that does not names another file, or none.
bool survivesConversion(std::string_view name)
{
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
    if (ascii)
        return true;
    const QByteArray bytes(name.data(), qsizetype(name.size()));
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

// The type comes from the listing itself where the file system provides
// it; either way it describes the entry, never a link's target.
bool isPlainFolder(int folder, const dirent &item)
{
    bool directory = item.d_type == DT_DIR;
    if (item.d_type == DT_UNKNOWN) {
        struct stat status
        {
        };
        directory = ::fstatat(folder, item.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
    }
    return directory && !FileFacts::hasPackageExtension(FileFacts::qtPath(item.d_name));
}

// The visible entries of an open folder whose paths start with a prefix of
// the given length, in listing order; none when the listing fails or breaks
// off, or a stop is requested.
std::optional<std::vector<Entry>> visibleEntries(const FolderHandle &folder, std::size_t prefixLength,
                                                 const std::stop_token &stop)
{
    // The listing reads through a descriptor of its own, so that the
    // folder's stays open for opening what it holds.
    DIR *listing = nullptr;
    if (const int descriptor = ::openat(folder.descriptor(), ".", folderFlags); descriptor >= 0) {
        listing = ::fdopendir(descriptor);
        if (!listing)
            ::close(descriptor);
    }
    if (!listing)
        return std::nullopt;
    std::vector<Entry> entries;
    bool complete = true;
    while (true) {
        if (stop.stop_requested()) {
            complete = false;
            break;
        }
        errno = 0;
        const dirent *item = ::readdir(listing);
        if (!item) {
            complete = errno == 0;
            break;
        }
        const std::string_view name(item->d_name);
        if (name.front() == '.' || prefixLength + name.size() >= PATH_MAX || !survivesConversion(name))
            continue;
        entries.push_back({std::string(name), isPlainFolder(::dirfd(listing), *item)});
    }
    ::closedir(listing);
    if (!complete)
        return std::nullopt;
    return entries;
}

class TreeWalk
{
public:
    TreeWalk(const Visitor &visit, const std::stop_token &stop)
        : m_visit(visit)
        , m_stop(stop)
    {
    }

    bool run(const QByteArray &path)
    {
        FolderHandle start(::open(path.constData(), folderFlags));
        const std::optional<FolderIdentity> identity = identityOf(start);
        if (!identity)
            return false;
        std::string prefix = path.toStdString();
        while (prefix.size() > 1 && prefix.back() == '/')
            prefix.pop_back();
        if (prefix.back() != '/')
            prefix += '/';
        std::optional<std::vector<Entry>> entries = visibleEntries(start, prefix.size(), m_stop);
        if (!entries)
            return m_stop.stop_requested();
        m_device = identity->device;
        m_levels.push_back({std::move(prefix), {}, *identity, std::move(start), std::move(*entries)});

        while (!m_levels.empty() && !m_stop.stop_requested()) {
            Level &level = m_levels.back();
            if (level.next == level.entries.size()) {
                leaveDeepest();
                continue;
            }
            const Entry entry = std::move(level.entries[level.next++]);
            std::string itemPath = level.prefix + entry.name;
            if (!m_visit(itemPath))
                break;
            if (entry.entered)
                enter(entry.name, std::move(itemPath));
        }
        return true;
    }

private:
    void enter(const std::string &name, std::string path)
    {
        if (!reopenDeepest())
            return;
        FolderHandle folder = openFolderIn(m_levels.back().handle, name);
        const std::optional<FolderIdentity> identity = identityOf(folder);
        // Another file system mounted here (a disk, a share, /proc) is not
        // part of the dropped tree.
        if (!identity || identity->device != m_device)
            return;
        path += '/';
        std::optional<std::vector<Entry>> entries = visibleEntries(folder, path.size(), m_stop);
        if (!entries || entries->empty())
            return;
        m_levels.push_back({std::move(path), name, *identity, std::move(folder), std::move(*entries)});
        ++m_openBelowStart;
        keepWithinBudget();
    }

    void leaveDeepest()
    {
        if (m_levels.size() > 1 && m_levels.back().handle.isOpen())
            --m_openBelowStart;
        m_levels.pop_back();
    }

    // Closes the shallowest open folders below the start until the budget
    // holds; the deepest ones are the next to be needed.
    void keepWithinBudget()
    {
        for (std::size_t index = 1; m_openBelowStart > maxOpenFolders && index < m_levels.size(); ++index) {
            if (m_levels[index].handle.isOpen()) {
                m_levels[index].handle.close();
                --m_openBelowStart;
            }
        }
    }

    // The deepest folder was closed to stay within the budget: it is opened
    // again down from the nearest open one, by name, each step checked to be
    // the folder listed before, since the tree may have changed meanwhile.
    bool reopenDeepest()
    {
        std::size_t open = m_levels.size() - 1;
        while (!m_levels[open].handle.isOpen())
            --open; // the starting folder always is
        for (std::size_t index = open + 1; index < m_levels.size(); ++index) {
            FolderHandle folder = openFolderIn(m_levels[index - 1].handle, m_levels[index].name);
            if (identityOf(folder) != m_levels[index].identity)
                return false;
            m_levels[index].handle = std::move(folder);
            ++m_openBelowStart;
            keepWithinBudget();
        }
        return true;
    }

    const Visitor &m_visit;
    const std::stop_token &m_stop;
    std::vector<Level> m_levels;
    std::size_t m_openBelowStart = 0;
    dev_t m_device = 0;
};

} // namespace

bool walk(const QUrl &folder, const Visitor &visit, const std::stop_token &stop)
{
    if (!folder.isLocalFile() || folder.toLocalFile().isEmpty())
        return false;
    return TreeWalk(visit, stop).run(QFile::encodeName(folder.toLocalFile()));
}

std::optional<QList<QUrl>> contents(const QUrl &folder)
{
    QList<QUrl> urls;
    const bool listed = walk(folder, [&urls](const std::string &path) {
        urls.append(QUrl::fromLocalFile(FileFacts::qtPath(path)));
        return true;
    });
    if (!listed)
        return std::nullopt;
    return urls;
}

} // namespace DirectoryWalk
