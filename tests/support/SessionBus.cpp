/*
 * Starts a private dbus-daemon from a configuration written into a temporary folder, reads the
 * address it prints, and keeps a named connection to it for ownerOf(). The constructor stops at
 * the first failure and leaves the reason in m_error. m_address is set only at the end, so
 * isRunning() is true only when every step succeeded. The destructor drops the connection before
 * it ends the daemon.
 */
#include "support/SessionBus.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>

#include <atomic>

namespace {

constexpr int patience = 30000; // ms; a bound for a daemon that does not start

// Qt keeps connections by name, so each call gives a new one: quorvane-test-bus-1, then
// quorvane-test-bus-2; the atomic keeps two threads from getting the same number.
QString uniqueConnectionName()
{
    static std::atomic<int> count{0};
    return QStringLiteral("quorvane-test-bus-%1").arg(++count);
}

} // namespace

SessionBus::SessionBus(const QProcessEnvironment &activationEnvironment)
{
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // Its own configuration: a socket in the test's folder, and only the
    // test's services, never those installed on the machine.
    const QString configuration = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile file(configuration);
    // mkpath creates the services folder that the servicedir entry below names.
    if (!QDir().mkpath(serviceFolder()) || !file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write %1").arg(configuration);
        return;
    }
    // %1 is the socket path in the folder and %2 the service folder; the policy lets any client
    // own any name and send to any destination.
    file.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <servicedir>%2</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                   .arg(m_folder.filePath(QStringLiteral("bus")), serviceFolder())
                   .toUtf8());
    file.close();

    // Programs that the daemon starts by activation inherit this environment.
    m_daemon.setProcessEnvironment(activationEnvironment);
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard error is discarded, while standard output stays readable for the address line.
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + configuration, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted(patience)) {
        m_error = QStringLiteral("dbus-daemon does not start (package dbus-daemon): %1").arg(m_daemon.errorString());
        return;
    }
    // Waits until a whole line is there, since the address may come in pieces; each wait is
    // bounded by patience, so a silent daemon leaves the loop with no line.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(patience)) { }
    const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon gave no address");
        return;
    }
    // The name is stored before connecting, so the destructor removes the connection even when
    // connecting failed.
    m_connectionName = uniqueConnectionName();
    if (!QDBusConnection::connectToBus(address, m_connectionName).isConnected()) {
        m_error = QStringLiteral("cannot connect to the bus at %1").arg(address);
        return;
    }
    m_address = address;
}

SessionBus::~SessionBus()
{
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
    if (m_daemon.state() != QProcess::NotRunning) {
        // Asks the daemon to end, kills it after patience runs out, then waits so that no process
        // is left behind.
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(patience))
            m_daemon.kill();
        m_daemon.waitForFinished();
    }
}

QDBusConnection SessionBus::connect() const
{
    // Each call opens a new connection under a fresh name.
    return QDBusConnection::connectToBus(m_address, uniqueConnectionName());
}

qint64 SessionBus::ownerOf(const QString &name) const
{
    const QDBusConnection bus(m_connectionName);
    // An invalid reply, such as for a name that nobody owns, gives 0.
    const QDBusReply<uint> pid = bus.interface()->servicePid(name);
    return pid.isValid() ? qint64(pid.value()) : 0;
}
