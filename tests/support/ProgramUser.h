#pragma once

#include "support/SessionBus.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A user of the real program, of the test's own: home, settings, runtime
// folder and session bus, so that no start meets a program running on this
// machine. The programs the bus starts itself get the environment of a
// start in English, offscreen.
class ProgramUser
{
public:
    ProgramUser();

    // The environment of a start in `language` ("en" or "fr") on
    // `platform` (a QT_QPA_PLATFORM value; empty: no display at all), on
    // this user's bus.
    QProcessEnvironment environment(const QString &language = QStringLiteral("en"),
                                    const QString &platform = QStringLiteral("offscreen")) const;

    QString home() const { return m_home.path(); }
    const SessionBus &bus() const { return m_bus; }

    // The process that owns the application's name on the user's bus; 0
    // when none does.
    qint64 windowOwner() const;

private:
    static QProcessEnvironment sessionEnvironment(const QTemporaryDir &home, const QString &language,
                                                  const QString &platform);

    QTemporaryDir m_home;
    SessionBus m_bus;
};
