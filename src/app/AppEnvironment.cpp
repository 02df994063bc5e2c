#include "app/AppEnvironment.h"

#include "network/UrlLoaderModule.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

AppEnvironment AppEnvironment::standard()
{
    return AppEnvironment{
        QStringLiteral(QUORVANE_SITE_ROOT),
        UserDefaults::standardSettingsFile(),
        QLocale::system(),
        std::chrono::seconds(60),
        UrlLoaderModule::standardLocation(QCoreApplication::applicationDirPath()),
    };
}
