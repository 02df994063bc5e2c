#include "platform/UserDefaults.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace {

// QSettings reads its file whole with a blocking read: a FIFO would hang it
// until a writer comes, a device would be read as settings, and a huge file
// would be read into memory before the window opens. Only a regular file
// within the size limit, or none yet, can hold the settings; any other is
// left as it is, never rewritten.
bool isRegularOrMissing(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return S_ISREG(status.st_mode) && status.st_size <= UserDefaults::maximumFileSize;
}

// Only a Boolean true counts: the text QSettings writes for it, in any case.
// QVariant::toBool() would take every other non-empty text ("no") as true.
bool isBooleanTrue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.typeId() == QMetaType::QString
        && value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

UserDefaults::UserDefaults(QString settingsFile)
    : m_settingsFile(std::move(settingsFile))
{
}

QString UserDefaults::standardSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tarnvik/QuorvaneMigrator.conf");
}

void UserDefaults::keepQtSettingsInMemory()
{
    // Qt's user-scope settings go to a folder below a device file, which
    // cannot be made, even by root: what Qt reads there is nothing, and what
    // it writes stays in its cache of the file for the run.
    const QString nowhere = QStringLiteral("/dev/null");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, nowhere);
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    m_registered.insert(defaults);
}

bool UserDefaults::boolForKey(const QString &key) const
{
    if (isRegularOrMissing(m_settingsFile)) {
        const QSettings settings(m_settingsFile, QSettings::IniFormat);
        if (settings.contains(key))
            return isBooleanTrue(settings.value(key));
    }
    return isBooleanTrue(m_registered.value(key, false));
}

bool UserDefaults::setBool(bool value, const QString &key) const
{
    if (!isRegularOrMissing(m_settingsFile))
        return false;
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    // Reading the value back proves nothing: QSettings keeps it in memory
    // even when the file cannot be written. Only the status tells.
    return settings.status() == QSettings::NoError;
}
