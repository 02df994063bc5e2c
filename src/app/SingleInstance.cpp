#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Every step is local and either succeeds at once or not at all; the waits
// only bound a program that hangs.
constexpr int connectTimeoutMs = 2000;
constexpr int lockTimeoutMs = 10000;

// A socket in a shared temporary folder could belong to someone else, who
// would then hear of our starts and keep us from opening a window.
bool peerIsThisUser(qintptr descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == geteuid();
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
    // Only this user may connect; the socket file is 0600.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

QString SingleInstance::socketPathFor(const QString &settingsFile, const QString &runtimeFolder,
                                      const QString &temporaryFolder)
{
    const QByteArray settings = QFileInfo(settingsFile).absoluteFilePath().toUtf8();
    const QString name = QStringLiteral("quorvane-migrator-%1-%2")
                             .arg(geteuid())
                             .arg(QString::fromLatin1(
                                 QCryptographicHash::hash(settings, QCryptographicHash::Sha256).toHex().left(16)));
    const QString folder = runtimeFolder.isEmpty() ? temporaryFolder : runtimeFolder;
    return QDir(folder).filePath(name);
}

SingleInstance::Claim SingleInstance::claim()
{
    // Two starts at the same moment take turns: whoever holds the lock either
    // finds a listening program or becomes it before letting the other look.
    // A lock left by a crashed start is stale as soon as its process is gone.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(lockTimeoutMs))
        return Claim::unavailable;
    if (handOver())
        return Claim::handedOver;
    // Nobody answered, so a socket file still there is left over from a
    // program that crashed.
    QLocalServer::removeServer(m_socketPath);
    return m_server.listen(m_socketPath) ? Claim::first : Claim::unavailable;
}

bool SingleInstance::handOver() const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    // The connection itself is the request; there is nothing else to say.
    const bool ours = peerIsThisUser(socket.socketDescriptor());
    socket.abort();
    return ours;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        socket->abort();
        socket->deleteLater();
        emit activationRequested();
    }
}
