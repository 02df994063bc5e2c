/*
 * Gives each test user a temporary home and a private session bus, and builds the process
 * environment for starting the program as that user. The bus is built from an English, offscreen
 * environment, so programs it activates run that way; environment() adds the bus address on top of
 * the same base.
 */
#include "support/ProgramUser.h"

#include "startup/SingleInstance.h"

// m_home is declared before m_bus, so the folder exists when the bus takes its environment.
ProgramUser::ProgramUser()
    : m_bus(sessionEnvironment(m_home, QStringLiteral("en"), QStringLiteral("offscreen")))
{
}

QProcessEnvironment ProgramUser::environment(const QString &language, const QString &platform) const
{
    QProcessEnvironment environment = sessionEnvironment(m_home, language, platform);
    // The address is added here, not in sessionEnvironment(), because the bus has no address yet
    // while it is being built from that environment.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    return environment;
}

qint64 ProgramUser::windowOwner() const
{
    return m_bus.ownerOf(SingleInstance::serviceName);
}

QProcessEnvironment ProgramUser::sessionEnvironment(const QTemporaryDir &home, const QString &language,
                                                    const QString &platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Drops every variable that could lead a start to the machine's display, language or bus, so
    // only the lines below decide them.
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES",
          "LANG", "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    // Any language other than "fr" gives English; for example "de" becomes en_US.UTF-8.
    environment.insert(QStringLiteral("LANG"),
                       language == QLatin1String("fr") ? QStringLiteral("fr_FR.UTF-8") : QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    // An empty platform leaves QT_QPA_PLATFORM unset, since it was removed above.
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    return environment;
}
