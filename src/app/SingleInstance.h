#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>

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

    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket of the program that uses this settings file: in the user's
    // runtime folder (or the temporary folder, the user's id in the name),
    // named after the file, so that a test with its own settings never meets the
    // program the user is running.
    static QString socketPathFor(const QString &settingsFile, const QString &runtimeFolder,
                                 const QString &temporaryFolder);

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
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_connections;
};
