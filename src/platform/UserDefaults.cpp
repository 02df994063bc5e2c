#include "platform/UserDefaults.h"

#include <QSettings>
#include <QStandardPaths>

UserDefaults::UserDefaults(QString settingsFile)
    : m_settingsFile(std::move(settingsFile))
{
}

QString UserDefaults::standardSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/tarnvik/QuorvaneMigrator.conf");
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    m_registered.insert(defaults);
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    if (settings.contains(key))
        return settings.value(key).toBool();
    return m_registered.value(key, false).toBool();
}

bool UserDefaults::setBool(bool value, const QString &key) const
{
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    // Reading the value back proves nothing: QSettings keeps it in memory
    // even when the file cannot be written. Only the status tells.
    return settings.status() == QSettings::NoError;
}
