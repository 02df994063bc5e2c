#include "platform/Workspace.h"

#include <QDesktopServices>
#include <QUrl>

#include <atomic>

namespace {

// The handler that was in place before the open; every other message goes on to it.
std::atomic<QtMessageHandler> forwardedHandler = nullptr;

// Qt announces on stderr that it found no browser, or that the platform
// cannot open URLs at all. Here either is an answer (false), which the
// caller turns into something the user sees; the program writes no log.
bool saysNoBrowser(const QString &message)
{
    return message.startsWith(QLatin1String("Unable to detect a web browser"))
        || (message.startsWith(QLatin1String("This plugin does not support"))
            && message.contains(QLatin1String("openUrl()")));
}

void withoutNoBrowserWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && saysNoBrowser(message))
        return;
    if (const QtMessageHandler forward = forwardedHandler.load())
        forward(type, context, message);
}

} // namespace

namespace Workspace {

bool openURL(const QUrl &url)
{
    forwardedHandler = qInstallMessageHandler(withoutNoBrowserWarning);
    const bool opened = QDesktopServices::openUrl(url);
    qInstallMessageHandler(forwardedHandler.load());
    return opened;
}

} // namespace Workspace
