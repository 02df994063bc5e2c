#include "startup/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace {

// Qt's Wayland plugin reads a token from XDG_ACTIVATION_TOKEN when the
// window asks to be activated, and clears the variable once the compositor
// took it. It is cleared here as well, for a compositor without
// xdg-activation: no browser the program opens later inherits it.
void activateOnWayland(QWidget &window, const QString &token)
{
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    window.activateWindow();
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

template<typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// The freedesktop.org startup-notification messages and properties, on the
// connection Qt's xcb plugin opened.
class X11Launch
{
public:
    X11Launch(xcb_connection_t *connection, xcb_window_t window)
        : m_connection(connection)
        , m_window(window)
    {
        const char *const names[] = {"_NET_STARTUP_ID", "UTF8_STRING", "_NET_STARTUP_INFO_BEGIN", "_NET_STARTUP_INFO",
                                     "_NET_ACTIVE_WINDOW"};
        xcb_intern_atom_cookie_t cookies[std::size(names)];
        for (size_t i = 0; i < std::size(names); ++i)
            cookies[i] = xcb_intern_atom(m_connection, false, uint16_t(std::strlen(names[i])), names[i]);
        const xcb_query_tree_cookie_t tree = xcb_query_tree(m_connection, m_window);
        xcb_atom_t *const atoms[] = {&m_startupIdAtom, &m_utf8String, &m_startupInfoBegin, &m_startupInfo,
                                     &m_activeWindow};
        for (size_t i = 0; i < std::size(names); ++i) {
            const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookies[i], nullptr),
                                                          &std::free);
            *atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
        const XcbReply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(m_connection, tree, nullptr), &std::free);
        m_root = reply ? reply->root : xcb_window_t(XCB_WINDOW_NONE);
    }

    bool isUsable() const
    {
        return m_root != XCB_WINDOW_NONE && m_startupIdAtom != XCB_ATOM_NONE && m_utf8String != XCB_ATOM_NONE
            && m_startupInfoBegin != XCB_ATOM_NONE && m_startupInfo != XCB_ATOM_NONE && m_activeWindow != XCB_ATOM_NONE;
    }

    // The window now belongs to this launch: window managers take the time
    // of the user's action and the workspace from it.
    void nameLaunch(const QByteArray &id)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, m_startupIdAtom, m_utf8String, 8,
                            uint32_t(id.size()), id.constData());
    }

    // Asks the window manager to activate the window as the user did at
    // `time`, which its focus-stealing prevention weighs against later
    // actions.
    void requestActivation(quint32 time)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = m_window;
        event.type = m_activeWindow;
        event.data.data32[0] = 1; // from an application
        event.data.data32[1] = time;
        xcb_send_event(m_connection, false, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&event));
    }

    // "remove: ID=...": the launch is complete, the launcher's busy cursor
    // ends. The text goes to the root window in pieces of 20 bytes, the
    // first marked as the beginning, the last ending with its NUL.
    void completeLaunch(const QByteArray &id)
    {
        const QByteArray message = "remove: ID=" + quoted(id);
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = m_window;
        const qsizetype length = message.size() + 1;
        for (qsizetype sent = 0; sent < length; sent += 20) {
            event.type = sent == 0 ? m_startupInfoBegin : m_startupInfo;
            std::memset(event.data.data8, 0, sizeof event.data.data8);
            std::memcpy(event.data.data8, message.constData() + sent, size_t(qMin<qsizetype>(20, length - sent)));
            xcb_send_event(m_connection, false, m_root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                           reinterpret_cast<const char *>(&event));
        }
    }

    void flush() { xcb_flush(m_connection); }

private:
    // A value with a space, a quote or a backslash is quoted, with the
    // quote and the backslash escaped.
    static QByteArray quoted(const QByteArray &value)
    {
        if (!value.contains(' ') && !value.contains('"') && !value.contains('\\'))
            return value;
        QByteArray escaped = value;
        escaped.replace('\\', "\\\\").replace('"', "\\\"");
        return '"' + escaped + '"';
    }

    xcb_connection_t *const m_connection;
    const xcb_window_t m_window;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_startupIdAtom = XCB_ATOM_NONE;
    xcb_atom_t m_utf8String = XCB_ATOM_NONE;
    xcb_atom_t m_startupInfoBegin = XCB_ATOM_NONE;
    xcb_atom_t m_startupInfo = XCB_ATOM_NONE;
    xcb_atom_t m_activeWindow = XCB_ATOM_NONE;
};

void activateOnX11(QWidget &window, const ActivationToken &token)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const QByteArray id = token.desktopStartupId.toUtf8();
    if (!x11 || id.isEmpty()) {
        window.activateWindow();
        return;
    }
    X11Launch launch(x11->connection(), xcb_window_t(window.winId()));
    if (!launch.isUsable()) {
        window.activateWindow();
        return;
    }
    launch.nameLaunch(id);
    // Qt's own request carries the time of the last event the program saw,
    // which the window manager may find older than the user's last action.
    if (const quint32 time = token.startupTime())
        launch.requestActivation(time);
    else
        window.activateWindow();
    launch.completeLaunch(id);
    launch.flush();
}

} // namespace

namespace WindowActivation {

void activate(QWidget &window, const ActivationToken &token)
{
    // Without the active flag: that would ask for activation at once, before
    // the token is in place.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        activateOnWayland(window, token.xdgActivationToken);
    else if (platform == QLatin1String("xcb"))
        activateOnX11(window, token);
    else
        window.activateWindow();
}

} // namespace WindowActivation
