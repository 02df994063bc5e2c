#include "platform/Workspace.h"

#include <QDesktopServices>
#include <QUrl>

namespace Workspace {

bool openURL(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace Workspace
