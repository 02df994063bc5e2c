#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QVariantMap>

// What a launcher hands the program it starts so that its window may take
// the focus and the launcher's busy cursor may end: Wayland's xdg-activation
// token and X11's startup-notification id. A start that finds the program
// running passes them on to it. Either may be empty.
struct ActivationToken
{
    QString xdgActivationToken; // XDG_ACTIVATION_TOKEN
    QString desktopStartupId;   // DESKTOP_STARTUP_ID

    // The launcher's variables of this start.
    static ActivationToken fromEnvironment(const QProcessEnvironment &environment);
    // They belong to this start alone: a program started later, such as the
    // browser, must not present them as its own.
    static void clearEnvironment();

    // The platform data of org.freedesktop.Application's calls, under the
    // keys "activation-token" and "desktop-startup-id". A value that is no
    // plausible token (not text, empty, very long, or with control
    // characters) is left out: it comes from another program.
    static ActivationToken fromPlatformData(const QVariantMap &platformData);
    QVariantMap platformData() const;

    // The time of the user's action that started the launch, which X11
    // launchers put at the end of the id ("..._TIME<timestamp>"); 0 when
    // there is none.
    quint32 startupTime() const;

    bool isEmpty() const { return xdgActivationToken.isEmpty() && desktopStartupId.isEmpty(); }
    bool operator==(const ActivationToken &) const = default;
};
