#include "support/SystemKeyboard.h"
#include "widgets/KeyRepeatGuard.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <xcb/xcb.h>
// The XKB header names a member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <memory>

// Return and Enter act once per press, whichever way the keys come, and not
// before the user can be where the keyboard went.
namespace {

// A key event as it reaches a window; the time is the windowing system's.
struct Key
{
    QEvent::Type type;
    Qt::Key key;
    bool autoRepeat;
    quint64 time;
};

Key down(quint64 time, Qt::Key key = Qt::Key_Return, bool autoRepeat = false)
{
    return {QEvent::KeyPress, key, autoRepeat, time};
}

Key up(quint64 time, Qt::Key key = Qt::Key_Return, bool autoRepeat = false)
{
    return {QEvent::KeyRelease, key, autoRepeat, time};
}

// How the events reach the window: straight from the windowing system, or
// as Qt's accessibility bridge hands them on once a screen reader heard
// them: copies, posted later, without the timestamp.
enum class Road { windowingSystem, screenReader };

QKeyEvent *eventFor(const Key &key, Road road)
{
    auto *event = new QKeyEvent(key.type, key.key, Qt::NoModifier, QStringLiteral("\r"), key.autoRepeat);
    event->setTimestamp(road == Road::windowingSystem ? key.time : 0);
    return event;
}

} // namespace

Q_DECLARE_METATYPE(QList<Key>)
Q_DECLARE_METATYPE(Road)

class TestKeyRepeatGuard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_field = new QLineEdit(m_window.get());
        m_field->setFocus();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Made once the window has the keyboard: nothing changed since.
        m_guard = new KeyRepeatGuard(m_window.get());
        m_returns = 0;
        connect(m_field, &QLineEdit::returnPressed, this, [this] { ++m_returns; });
    }

    void cleanup() { m_window.reset(); }

    void eachPressActsOnce_data()
    {
        QTest::addColumn<QList<Key>>("keys");
        QTest::addColumn<Road>("road");
        QTest::addColumn<int>("actions");
        for (const Road road : {Road::windowingSystem, Road::screenReader}) {
            const char *by = road == Road::windowingSystem ? "" : ", through a screen reader";
            QTest::addRow("one press%s", by) << QList{down(1000), up(1090)} << road << 1;
            QTest::addRow("held, repeats as marked pairs of release and press%s", by)
                << QList{down(1000),
                         up(1660, Qt::Key_Return, true),
                         down(1660, Qt::Key_Return, true),
                         up(1700, Qt::Key_Return, true),
                         down(1700, Qt::Key_Return, true),
                         up(1720)}
                << road << 1;
            QTest::addRow("held, repeats as marked presses%s", by)
                << QList{down(1000), down(1660, Qt::Key_Return, true), down(1700, Qt::Key_Return, true), up(1720)}
                << road << 1;
            QTest::addRow("held, presses alone, unmarked (X11)%s", by)
                << QList{down(1000), down(1660), down(1700), up(1720)} << road << 1;
            // What automation and assistive tools send: the next press in the
            // millisecond of the release.
            QTest::addRow("pressed again in the millisecond of the release%s", by)
                << QList{down(1000), up(1040), down(1040), up(1080)} << road << 2;
            // The release went to the window the press closed; the keys
            // typed next show that Return is up again.
            QTest::addRow("release lost, then another key%s", by)
                << QList{down(1000), down(1500, Qt::Key_A), up(1540, Qt::Key_A), down(2000), up(2050)} << road << 2;
            QTest::addRow("keypad Enter while Return is held%s", by)
                << QList{down(1000), down(1010, Qt::Key_Enter), up(1050, Qt::Key_Enter),
                         down(1660, Qt::Key_Return, true), up(1700)}
                << road << 2;
        }
    }

    void eachPressActsOnce()
    {
        QFETCH(QList<Key>, keys);
        QFETCH(Road, road);
        QFETCH(int, actions);
        QWindow *window = m_window->windowHandle();
        for (const Key &key : keys) {
            QKeyEvent *event = eventFor(key, road);
            if (road == Road::screenReader) {
                QCoreApplication::postEvent(window, event);
            } else {
                QCoreApplication::sendEvent(window, event);
                delete event;
            }
        }
        QCoreApplication::processEvents();
        QCOMPARE(m_returns, actions);
    }

    // Another page: Return waits until the user is there, as another key
    // shows, or for a moment.
    void aNewPageHoldsReturnBack()
    {
        m_guard->settle();
        m_keyboard.press(Qt::Key_Return);
        m_keyboard.press(Qt::Key_Enter);
        QCOMPARE(m_returns, 0);
        m_keyboard.press(Qt::Key_Shift); // no key of its own
        m_keyboard.press(Qt::Key_Return);
        QCOMPARE(m_returns, 0);

        m_keyboard.type(QStringLiteral("a"));
        m_keyboard.press(Qt::Key_Return);
        QCOMPARE(m_returns, 1);

        m_guard->settle();
        QTest::qWait(int(KeyRepeatGuard::settleTime.count()) + 100);
        m_keyboard.press(Qt::Key_Enter);
        QCOMPARE(m_returns, 2);
    }

    // Another window taking the keyboard is another page; a menu or a list
    // of completions that comes and goes in front of the window is not.
    void anotherWindowHoldsReturnBack()
    {
        auto *menu = new QMenu(m_window.get());
        menu->addAction(QStringLiteral("Item"));
        menu->popup(m_window->geometry().center());
        QTRY_VERIFY(menu->isVisible());
        menu->close();
        QTRY_COMPARE(QGuiApplication::focusWindow(), m_window->windowHandle());
        m_keyboard.press(Qt::Key_Return);
        QCOMPARE(m_returns, 1);

        QDialog dialog(m_window.get());
        auto *dialogField = new QLineEdit(&dialog);
        int dialogReturns = 0;
        connect(dialogField, &QLineEdit::returnPressed, this, [&dialogReturns] { ++dialogReturns; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Qt calls a dialog active while its parent still has the keyboard;
        // keys go where the window manager has put it.
        QTRY_COMPARE(QGuiApplication::focusWindow(), dialog.windowHandle());
        m_keyboard.press(Qt::Key_Return);
        QCOMPARE(dialogReturns, 0);
        m_keyboard.type(QStringLiteral("a"));
        m_keyboard.press(Qt::Key_Return);
        QCOMPARE(dialogReturns, 1);
        QCOMPARE(m_returns, 1);
    }

    // X11 sends a held key to the program as presses alone, without the
    // releases it otherwise makes up between them, which nobody can tell
    // from the user's own.
    void x11SendsHeldKeysAsPresses()
    {
        const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            QSKIP("only an X server makes up releases for a held key");
        xcb_xkb_per_client_flags_reply_t *flags = xcb_xkb_per_client_flags_reply(
            connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 0, 0, 0), nullptr);
        QVERIFY(flags);
        const bool pressesAlone = flags->value & XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        std::free(flags);
        QVERIFY(pressesAlone);
    }

    // A key that widgets make and send each other never passes a window.
    void keysSentStraightToAWidgetAreLeftAlone()
    {
        m_guard->settle();
        for (int i = 0; i < 2; ++i) {
            QKeyEvent event(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(m_field, &event);
        }
        QCOMPARE(m_returns, 2);
    }

private:
    SystemKeyboard m_keyboard;
    std::unique_ptr<QWidget> m_window;
    QLineEdit *m_field = nullptr;
    KeyRepeatGuard *m_guard = nullptr;
    int m_returns = 0;
};

QTEST_MAIN(TestKeyRepeatGuard)
#include "tst_keyrepeatguard.moc"
