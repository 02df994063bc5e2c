#pragma once

#include <QLocale>
#include <QString>

#include <chrono>

// Everything the controller takes from outside the program: where the web
// site is, where the settings live, which locale the user has and how long a
// transfer may stay idle. The program uses standard(); tests pass their own.
struct AppEnvironment
{
    QString siteRoot;
    QString settingsFile;
    QLocale locale;
    std::chrono::milliseconds transferTimeout{std::chrono::seconds(60)};

    // The compiled-in web site root, the user's settings file and locale.
    static AppEnvironment standard();
};
