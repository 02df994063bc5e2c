#include "app/AppEnvironment.h"

#include "platform/UserDefaults.h"

AppEnvironment AppEnvironment::standard()
{
    return AppEnvironment{
        QStringLiteral(QUORVANE_SITE_ROOT),
        UserDefaults::standardSettingsFile(),
        QLocale::system(),
    };
}
