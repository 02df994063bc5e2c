#include "app/AppEnvironment.h"

#include "platform/UrlLoaderModule.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>

namespace {

// The folder of the running program, symbolic links resolved; known before
// the application object exists, which the environment is made before.
QString programFolder()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

} // namespace

AppEnvironment AppEnvironment::standard()
{
    return AppEnvironment{
        QStringLiteral(QUORVANE_SITE_ROOT),
        UserDefaults::standardSettingsFile(),
        QLocale::system(),
        std::chrono::seconds(60),
        UrlLoaderModule::standardLocation(programFolder()),
    };
}
