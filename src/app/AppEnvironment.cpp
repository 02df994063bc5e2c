/*
 * Builds the running program's environment from the build, the platform and the program's folder;
 * the transfer timeout, left out here, keeps its default interval.
 */
#include "app/AppEnvironment.h"

#include "network/UrlLoaderModule.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

AppEnvironment AppEnvironment::standard()
{
    return AppEnvironment{
        .siteRoot = QStringLiteral(QUORVANE_SITE_ROOT),
        .settingsFile = UserDefaults::standardSettingsFile(),
        .locale = QLocale::system(),
        .networkModule = UrlLoaderModule::standardLocation(QCoreApplication::applicationDirPath()),
    };
}
