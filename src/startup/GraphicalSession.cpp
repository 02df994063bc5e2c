#include "startup/GraphicalSession.h"

namespace GraphicalSession {

namespace {

// xcb and the Wayland plugins (wayland, wayland-egl, ...) draw on a desktop
// session; every other platform plugin draws without one.
bool needsDisplay(const QString &platform)
{
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

} // namespace

bool isReachable(const QProcessEnvironment &environment)
{
    // A list such as "wayland;xcb" is tried in order; "name:option=value"
    // passes options to the plugin.
    const QStringList platforms =
        environment.value(QStringLiteral("QT_QPA_PLATFORM")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &entry : platforms) {
        const QString platform = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (!platform.isEmpty() && !needsDisplay(platform))
            return true;
    }
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) {
        if (!environment.value(QString::fromLatin1(variable)).isEmpty())
            return true;
    }
    return false;
}

} // namespace GraphicalSession
