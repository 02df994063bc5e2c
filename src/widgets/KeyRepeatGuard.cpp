#include "widgets/KeyRepeatGuard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <xcb/xcb.h>
// The XKB header names a member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

// X11 repeats a held key as pairs of release and press unless the client
// asks otherwise, and Qt marks a pair as a repeat only when the press is
// already waiting behind the release: with a screen reader listening, often
// not. Asked, the server sends a held key as presses alone, which pairing
// tells apart; no release the user did not make ever reaches the program.
void askX11ForHeldKeysAsPresses()
{
    // The offscreen platform answers too, without a connection.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    constexpr uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    // Qt's connection has XKB on; the start of the program waits for no answer.
    const auto request =
        xcb_xkb_per_client_flags_unchecked(connection, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0);
    xcb_discard_reply(connection, request.sequence);
    xcb_flush(connection);
}

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

} // namespace

KeyRepeatGuard::KeyRepeatGuard(QObject *parent)
    : QObject(parent)
{
    askX11ForHeldKeysAsPresses();
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeyRepeatGuard::follow);
    if (QWindow *window = QGuiApplication::focusWindow()) {
        window->installEventFilter(this);
        m_keyboardWindow = window;
    }
}

void KeyRepeatGuard::settle()
{
    m_sinceSettle.start();
}

void KeyRepeatGuard::follow(QWindow *window)
{
    if (!window) {
        // The keyboard went to another program, which gets the releases.
        m_returnDown = false;
        m_enterDown = false;
        return;
    }
    window->installEventFilter(this); // Qt keeps one filter however often it is installed
    // Menus and completion lists come and go in front of the window they serve.
    if (window->type() == Qt::Popup || window->type() == Qt::ToolTip || window == m_keyboardWindow)
        return;
    m_keyboardWindow = window;
    settle();
}

bool KeyRepeatGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!watched->isWindowType()
        || (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride))
        return QObject::eventFilter(watched, event);

    const auto &key = static_cast<const QKeyEvent &>(*event);
    bool *down = key.key() == Qt::Key_Return ? &m_returnDown : key.key() == Qt::Key_Enter ? &m_enterDown : nullptr;
    if (!down) {
        // Any other key: the user is at work where the keyboard is now, and
        // Return and Enter are up, even when their release went to a window
        // the press closed (a key pressed meanwhile ends their repeats too).
        if (type == QEvent::KeyPress && !isModifier(key.key())) {
            m_sinceSettle.invalidate();
            m_returnDown = false;
            m_enterDown = false;
        }
        return QObject::eventFilter(watched, event);
    }
    switch (type) {
    case QEvent::KeyRelease:
        // X11 repeats a held key as marked pairs of release and press: such
        // a release is no release.
        if (!key.isAutoRepeat())
            *down = false;
        return false;
    case QEvent::ShortcutOverride: // asked before the press it announces
        return !acts(key, *down);
    default: {
        const bool act = acts(key, *down);
        *down = true;
        return !act;
    }
    }
}

bool KeyRepeatGuard::acts(const QKeyEvent &press, bool down) const
{
    const bool settled = !m_sinceSettle.isValid() || m_sinceSettle.elapsed() >= settleTime.count();
    return !press.isAutoRepeat() && !down && settled;
}
