#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <chrono>
#include <memory>

#include <sys/types.h>

// One window per user and settings file. The first start listens on a local
// socket; a later start connects to it, which asks the running program to
// raise its window, and ends there. Plain Unix sockets watched by Qt Core:
// Qt Network would cost its libraries (Kerberos, proxy lookup) at every
// start, for one connection.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        first,       // this start listens: it opens the window
        handedOver,  // a running program was asked to raise its window
        unavailable, // neither worked: better a second window than none
    };

    // A start waits at most lockTimeout for another start of this user
    // to let go of the lock.
    explicit SingleInstance(QString socketPath, std::chrono::milliseconds lockTimeout = std::chrono::seconds(10),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket of the program that uses this settings file: in the user's
    // runtime folder (or, without one, in a folder of the user's own in the
    // temporary folder, the user's id in its name), named after the file, so
    // that a test with its own settings never meets the program the user is
    // running.
    static QString socketPathFor(const QString &settingsFile, const QString &runtimeFolder,
                                 const QString &temporaryFolder);

    // Unavailable at once, without waiting, when the socket's folder or the
    // lock file is not this user's alone: a folder that is a link, belongs
    // to someone else, or that others may write to; a lock file that is a
    // link, no regular file or someone else's. The user's own folder in the
    // temporary folder is made, private, when missing.
    Claim claim();
    const QString &socketPath() const { return m_socketPath; }

signals:
    // A later start asked for the window.
    void activationRequested();

private:
    bool handOver() const;
    bool listen();
    void acceptConnections();

    const QString m_socketPath;
    const std::chrono::milliseconds m_lockTimeout;
    int m_listener = -1;
    dev_t m_socketDevice = 0; // the socket file this program bound, to
    ino_t m_socketInode = 0;  // tell it from a later program's
    std::unique_ptr<QSocketNotifier> m_connections;
};
