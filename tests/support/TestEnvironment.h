#pragma once

#include "app/AppEnvironment.h"

#include <QTemporaryDir>

// A private settings folder and an environment that points the controller
// at it, at a web site root of the test's choosing and at a given locale.
class TestEnvironment
{
public:
    explicit TestEnvironment(const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedStates),
                             const QString &siteRoot = QStringLiteral("https://127.0.0.1:9"));

    const AppEnvironment &environment() const { return m_environment; }
    AppEnvironment &environment() { return m_environment; }
    QString settingsFile() const { return m_environment.settingsFile; }

    // Writes the given contents into the settings file, as a user would.
    void writeSettings(const QByteArray &contents) const;
    QByteArray readSettings() const;

private:
    QTemporaryDir m_folder;
    AppEnvironment m_environment;
};
