#include "platform/Workspace.h"

#include <QDesktopServices>
#include <QUrl>

namespace Workspace {

void openURL(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

} // namespace Workspace
