#pragma once

#include "network/UrlRequest.h"

#include <QLocale>
#include <QString>

#include <chrono>

// Everything the controller takes from outside the program: where the web
// site is, where the settings live, which locale the user has, how long a
// transfer may stay idle and where the network module is. The program uses
// standard(); tests pass their own.
struct AppEnvironment
{
    QString siteRoot;
    QString settingsFile;
    QLocale locale;
    std::chrono::milliseconds transferTimeout{UrlRequest::defaultTimeoutInterval};
    QString networkModule; // loaded at the first send

    // The compiled-in web site root, the user's settings file and locale,
    // the module beside the program or in its private library folder.
    // Made once the application object exists, which knows the program's
    // folder on every system.
    static AppEnvironment standard();
};
