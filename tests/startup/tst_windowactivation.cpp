#include "startup/WindowActivation.h"

#include <QHash>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

// A window brought forward for a launch on a real X server with a window
// manager (run by tests/support/x11/x11-run): the window manager activates
// it at the time of the user's click, the window names the launch, and the
// launcher hears that the launch is complete, which ends its busy cursor.
namespace {

template<typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// What a launcher sees of the X server: the startup-notification messages
// sent to the root window, and the server's clock.
class Launcher
{
public:
    Launcher()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_begin = atom("_NET_STARTUP_INFO_BEGIN");
        m_more = atom("_NET_STARTUP_INFO");
        const uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &rootEvents);
        m_clock = xcb_generate_id(m_connection);
        const uint32_t clockEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_clock, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &clockEvents);
        xcb_flush(m_connection);
    }

    ~Launcher() { xcb_disconnect(m_connection); }

    bool isConnected() const { return !xcb_connection_has_error(m_connection); }

    // The server's time now, as the launcher takes it from the click that
    // starts a program.
    quint32 now()
    {
        const xcb_atom_t tick = atom("QUORVANE_TEST_TICK");
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_clock, tick, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(m_connection);
        for (;;) {
            const XcbReply<xcb_generic_event_t> event(xcb_wait_for_event(m_connection), &std::free);
            if (!event)
                return 0;
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
                if (notify->window == m_clock)
                    return notify->time;
            }
            take(event.get());
        }
    }

    // The complete startup-notification messages received so far.
    QList<QByteArray> messages()
    {
        while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection), &std::free})
            take(event.get());
        return m_messages;
    }

    // A text property of a window, as UTF-8.
    QByteArray property(xcb_window_t window, const char *name)
    {
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(m_connection, false, window, atom(name), atom("UTF8_STRING"), 0, 1024);
        const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr),
                                                       &std::free);
        if (!reply || reply->format != 8)
            return {};
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

private:
    xcb_atom_t atom(const char *name)
    {
        const XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, false, std::strlen(name), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // Pieces of 20 bytes per sending window, the first marked as the
    // beginning; a NUL ends the message.
    void take(const xcb_generic_event_t *event)
    {
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return;
        const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (message->format != 8 || (message->type != m_begin && message->type != m_more))
            return;
        QByteArray &pending = m_pending[message->window];
        if (message->type == m_begin)
            pending.clear();
        const QByteArray piece(reinterpret_cast<const char *>(message->data.data8), 20);
        const qsizetype end = piece.indexOf('\0');
        pending += end < 0 ? piece : piece.left(end);
        if (end >= 0)
            m_messages.append(m_pending.take(message->window));
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_clock = XCB_WINDOW_NONE;
    xcb_atom_t m_begin = XCB_ATOM_NONE;
    xcb_atom_t m_more = XCB_ATOM_NONE;
    QHash<xcb_window_t, QByteArray> m_pending;
    QList<QByteArray> m_messages;
};

} // namespace

class TestWindowActivation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(m_launcher.isConnected(), "no X server: run the test under tests/support/x11/x11-run");
    }

    void launchBringsTheWindowForward_data()
    {
        QTest::addColumn<QString>("name");     // of the launch, before its time
        QTest::addColumn<QByteArray>("heard"); // the launcher's message, with ID
        QTest::newRow("plain") << "launcher-1-host-quorvane-0"
                               << QByteArray("remove: ID=launcher-1-host-quorvane-0_TIME%1");
        QTest::newRow("with a space and a quote")
            << "launch \"one\"" << QByteArray("remove: ID=\"launch \\\"one\\\"_TIME%1\"");
    }

    void launchBringsTheWindowForward()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, heard);
        QWidget window;
        window.setWindowTitle(QStringLiteral("launched"));
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget other;
        other.setWindowTitle(QStringLiteral("other"));
        other.resize(300, 200);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!window.isActiveWindow());

        const quint32 click = m_launcher.now();
        QVERIFY(click != 0);
        const QString id = QStringLiteral("%1_TIME%2").arg(name).arg(click);
        WindowActivation::activate(window, ActivationToken{{}, id});

        QTRY_VERIFY(window.isActiveWindow());
        QCOMPARE(m_launcher.property(xcb_window_t(window.winId()), "_NET_STARTUP_ID"), id.toUtf8());
        const QByteArray expected = QString::fromUtf8(heard).arg(click).toUtf8();
        QTRY_VERIFY2(m_launcher.messages().contains(expected), m_launcher.messages().join('\n').constData());
    }

    // Started from a terminal, with no launch to name: the window asks as it
    // can, and the launcher hears nothing.
    void withoutALaunchNothingIsAnnounced()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const qsizetype before = m_launcher.messages().size();
        WindowActivation::activate(window, ActivationToken{});
        QTest::qWait(200); // room for a message that must not come
        QCOMPARE(m_launcher.messages().size(), before);
        QCOMPARE(m_launcher.property(xcb_window_t(window.winId()), "_NET_STARTUP_ID"), QByteArray());
    }

private:
    Launcher m_launcher;
};

QTEST_MAIN(TestWindowActivation)
#include "tst_windowactivation.moc"
