#include "support/SystemKeyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

constexpr int patience = 30000; // ms; only a bound for a hung test

QString textOf(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    default:
        return key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde ? QString(QChar(key)).toLower() : QString();
    }
}

} // namespace

bool SystemKeyboard::screenReaderListening()
{
    return qEnvironmentVariableIsSet("QUORVANE_TEST_SCREEN_READER");
}

bool SystemKeyboard::send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                          const QString &text)
{
    // A key let go after its press closed the window goes to that window.
    QWindow *window = QGuiApplication::focusWindow();
    if (window)
        m_lastWindow = window;
    else if (type == QEvent::KeyRelease)
        window = m_lastWindow;
    if (!window)
        return type == QEvent::KeyRelease; // let go where no window of the program is
    // Last installed, first asked: it sees each key before the window's
    // other filters may drop it.
    window->installEventFilter(this);
    if (type == QEvent::KeyRelease)
        m_releasesOnTheWay.append(window);
    // What QTest does for a window, with the auto-repeat flag it leaves off.
    qt_handleKeyEvent(window, type, key, modifiers, text.isNull() ? textOf(key) : text, autoRepeat);
    QCoreApplication::processEvents();
    return true;
}

void SystemKeyboard::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QVERIFY(send(QEvent::KeyPress, key, modifiers));
    QVERIFY(send(QEvent::KeyRelease, key, modifiers));
    QVERIFY(waitUntilDelivered());
}

void SystemKeyboard::repeat(Qt::Key key)
{
    QVERIFY(send(QEvent::KeyPress, key));
}

void SystemKeyboard::hold(Qt::Key key, int repeats)
{
    QVERIFY(send(QEvent::KeyPress, key));
    for (int i = 0; i < repeats; ++i) {
        QTest::qWait(repeatInterval);
        repeat(key);
    }
    QVERIFY(send(QEvent::KeyRelease, key));
    QVERIFY(waitUntilDelivered());
}

void SystemKeyboard::type(const QString &text)
{
    for (const QChar character : text) {
        const auto key = Qt::Key(character.toUpper().unicode());
        QVERIFY(send(QEvent::KeyPress, key, Qt::NoModifier, false, character));
        QVERIFY(send(QEvent::KeyRelease, key, Qt::NoModifier, false, character));
    }
    QVERIFY(waitUntilDelivered());
}

bool SystemKeyboard::waitForTheScreenReader()
{
    QLineEdit field;
    field.show();
    if (!QTest::qWaitForWindowActive(&field))
        return false;
    return QTest::qWaitFor(
        [this] {
            forgetArrivals();
            press(Qt::Key_X);
            return !m_arrivals.isEmpty() && m_arrivals.first().type == QEvent::KeyPress
                && !m_arrivals.first().spontaneous && m_arrivals.first().timestamp == 0;
        },
        patience);
}

bool SystemKeyboard::waitUntilDelivered()
{
    // A release to a window that goes away meanwhile (the dialog its press
    // closed) may go with it.
    return QTest::qWaitFor([this] { return m_releasesOnTheWay.removeAll(nullptr), m_releasesOnTheWay.isEmpty(); },
                           patience);
}

bool SystemKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched->isWindowType() && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        m_arrivals.append({type, key->key(), event->spontaneous(), key->timestamp(), key->isAutoRepeat()});
        if (type == QEvent::KeyRelease)
            m_releasesOnTheWay.removeOne(qobject_cast<QWindow *>(watched));
    }
    return QObject::eventFilter(watched, event);
}
