#include "startup/SingleInstance.h"

#include "files/FileDescriptor.h"
#include "files/SystemSpecific.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Every step is local and either succeeds at once or not at all; the waits
// only bound a program that hangs.
constexpr int connectTimeoutMs = 2000;

// The folder of the user's own in the temporary folder, used when there is
// no runtime folder.
QString ownFolderName()
{
    return QStringLiteral("quorvane-migrator-%1").arg(geteuid());
}

// The socket's folder must be this user's alone, or someone else could hold
// the lock, take the socket's name or hear each start: a real folder, not a
// link to one, owned by this user, that nobody else may write to. The
// user's own folder in the temporary folder is made 0700 when missing, as
// Qt makes its runtime folder there; any other must exist.
bool privateFolderReady(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (QFileInfo(folder).fileName() == ownFolderName() && ::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    struct stat status
    {
    };
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid()
        && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A socket in a shared temporary folder could belong to someone else, who
// would then hear of our starts and keep us from opening a window.
bool peerIsThisUser(int descriptor)
{
    const std::optional<uid_t> peer = SystemSpecific::peerUserId(descriptor);
    return peer && *peer == geteuid();
}

// The address of a socket file; none when the path is too long for one.
std::optional<sockaddr_un> socketAddress(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

// Takes the lock file's lock within the timeout; the lock lasts as long as
// the returned descriptor is open. The kernel lets go of it when the process
// ends, however it ends, so a crashed start never leaves it taken.
std::optional<FileDescriptor> lockWithin(const QByteArray &path, std::chrono::milliseconds timeout)
{
    FileDescriptor file(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR));
    if (file.get() < 0)
        return std::nullopt;
    // A lock file that is not ours could be held by anyone for ever: it is
    // not waited for.
    struct stat status
    {
    };
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid())
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return file;
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, std::chrono::milliseconds lockTimeout, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
    , m_lockTimeout(lockTimeout)
{
}

SingleInstance::~SingleInstance()
{
    if (m_listener < 0)
        return;
    // The name goes first: a start in between then finds no socket and
    // listens itself, rather than finding this one dead and having its own
    // new socket removed by this unlink. It goes only while it still names
    // this program's socket: a later program may have put its own there.
    const QByteArray path = QFile::encodeName(m_socketPath);
    struct stat status
    {
    };
    if (::lstat(path.constData(), &status) == 0 && status.st_dev == m_socketDevice && status.st_ino == m_socketInode)
        ::unlink(path.constData());
    m_connections.reset();
    ::close(m_listener);
}

QString SingleInstance::socketPathFor(const QString &settingsFile, const QString &runtimeFolder,
                                      const QString &temporaryFolder)
{
    const QByteArray settings = QFileInfo(settingsFile).absoluteFilePath().toUtf8();
    const QString name =
        QStringLiteral("quorvane-migrator-%1-%2")
            .arg(geteuid())
            .arg(QString::fromLatin1(QCryptographicHash::hash(settings, QCryptographicHash::Sha256).toHex().left(16)));
    const QString folder = runtimeFolder.isEmpty() ? QDir(temporaryFolder).filePath(ownFolderName()) : runtimeFolder;
    return QDir(folder).filePath(name);
}

SingleInstance::Claim SingleInstance::claim()
{
    // Two starts at the same moment take turns: whoever holds the lock either
    // finds a listening program or becomes it before letting the other look.
    if (!privateFolderReady(QFileInfo(m_socketPath).path()))
        return Claim::unavailable;
    const std::optional<FileDescriptor> lock =
        lockWithin(QFile::encodeName(m_socketPath + QStringLiteral(".lock")), m_lockTimeout);
    if (!lock)
        return Claim::unavailable;
    if (handOver())
        return Claim::handedOver;
    // Nobody answered, so a socket file still there is left over from a
    // program that crashed.
    ::unlink(QFile::encodeName(m_socketPath).constData());
    return listen() ? Claim::first : Claim::unavailable;
}

bool SingleInstance::handOver() const
{
    const std::optional<sockaddr_un> address = socketAddress(QFile::encodeName(m_socketPath));
    if (!address)
        return false;
    // Blocking, with a time limit: a listener whose queue is full takes the
    // connection once it has accepted the ones before.
    const FileDescriptor socket(SystemSpecific::localStreamSocket(false));
    if (socket.get() < 0)
        return false;
    const timeval limit{connectTimeoutMs / 1000, (connectTimeoutMs % 1000) * 1000};
    if (::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0
        || ::connect(socket.get(), reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0)
        return false;
    // The connection itself is the request; there is nothing else to say.
    return peerIsThisUser(socket.get());
}

bool SingleInstance::listen()
{
    const QByteArray path = QFile::encodeName(m_socketPath);
    // Bound in a private folder beside it, made 0600 there and then moved
    // into place: only this user can ever connect.
    QByteArray privateFolder = path + ".XXXXXX";
    if (!::mkdtemp(privateFolder.data()))
        return false;
    const QByteArray inside = privateFolder + "/s";
    const std::optional<sockaddr_un> address = socketAddress(inside);
    FileDescriptor listener(SystemSpecific::localStreamSocket(true));
    struct stat bound
    {
    };
    const bool listening = address && listener.get() >= 0
        && ::bind(listener.get(), reinterpret_cast<const sockaddr *>(&*address), sizeof *address) == 0
        && ::chmod(inside.constData(), S_IRUSR | S_IWUSR) == 0 && ::lstat(inside.constData(), &bound) == 0
        && ::listen(listener.get(), SOMAXCONN) == 0 && ::rename(inside.constData(), path.constData()) == 0;
    ::unlink(inside.constData());
    ::rmdir(privateFolder.constData());
    if (!listening)
        return false;
    m_listener = listener.release();
    m_socketDevice = bound.st_dev;
    m_socketInode = bound.st_ino; // a rename keeps it
    m_connections = std::make_unique<QSocketNotifier>(m_listener, QSocketNotifier::Read);
    connect(m_connections.get(), &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int connection = SystemSpecific::acceptConnection(m_listener);
        if (connection < 0)
            return;
        ::close(connection);
        emit activationRequested();
    }
}
