/*
 * Builds an AppEnvironment whose settings file lies in a temporary folder owned by the object, and
 * reads and writes that file for the tests.
 */
#include "support/TestEnvironment.h"

#include <QFile>

// m_folder is declared before m_environment, so the folder exists when the initialiser asks it for
// the settings path.
TestEnvironment::TestEnvironment(const QLocale &locale, const QString &siteRoot)
    : m_environment{.siteRoot = siteRoot,
                    .settingsFile = m_folder.filePath(QStringLiteral("QuorvaneMigrator.conf")),
                    .locale = locale,
                    .networkModule = QStringLiteral(QUORVANE_NETWORK_MODULE)}
{
}

void TestEnvironment::writeSettings(const QByteArray &contents) const
{
    QFile file(settingsFile());
    // A file that cannot be opened is left as it is, and no error is reported.
    if (file.open(QIODevice::WriteOnly))
        file.write(contents);
}

QByteArray TestEnvironment::readSettings() const
{
    QFile file(settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
