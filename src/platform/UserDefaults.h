#pragma once

#include <QString>
#include <QVariantMap>

// The user's persistent preferences, over one INI file.
//
// Registered defaults live in memory only: they answer reads of keys that
// have no stored value and are never written to the file. Each read or write
// opens its own QSettings on the file, so setBool() is safe from any thread.
class UserDefaults
{
public:
    // The file holds one key; a larger one is not the program's, and is
    // neither read nor written.
    static constexpr qint64 maximumFileSize = 64 * 1024;

    explicit UserDefaults(QString settingsFile);

    // ~/.config/tarnvik/QuorvaneMigrator.conf (or the XDG equivalent).
    static QString standardSettingsFile();

    // The program stores nothing but its own settings file. Qt's widgets
    // keep settings of their own in the user's configuration (the file
    // dialog its history, last folder and side bar in ~/.config/
    // QtProject.conf); from now on, for the whole process, Qt keeps those in
    // memory for the run and writes none of them.
    static void keepQtSettingsInMemory();

    void registerDefaults(const QVariantMap &defaults);
    bool boolForKey(const QString &key) const;

    // Stores and flushes the value; false when the file could not be written,
    // is no regular file or is larger than maximumFileSize. Reads take only a
    // Boolean true as true, and a settings file that is no regular file (a
    // FIFO, a device) or is larger than maximumFileSize as absent.
    bool setBool(bool value, const QString &key) const;

    const QString &settingsFile() const { return m_settingsFile; }

private:
    const QString m_settingsFile;
    QVariantMap m_registered;
};
