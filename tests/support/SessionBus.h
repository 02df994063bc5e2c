#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A session bus of the test's own: a dbus-daemon started for it, ended with
// the object, that nothing else on the machine talks to. Programs it starts
// by bus activation find their service files in serviceFolder() and get the
// environment handed in.
class SessionBus
{
public:
    explicit SessionBus(const QProcessEnvironment &activationEnvironment = QProcessEnvironment::systemEnvironment());
    ~SessionBus();
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    QString error() const { return m_error; }
    // For DBUS_SESSION_BUS_ADDRESS.
    QString address() const { return m_address; }
    QString serviceFolder() const { return m_folder.filePath(QStringLiteral("services")); }

    // A connection of its own to this bus, under a name unique in the test.
    QDBusConnection connect() const;

    // The process that owns `name` on this bus, or 0.
    qint64 ownerOf(const QString &name) const;

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    QString m_connectionName;
};
