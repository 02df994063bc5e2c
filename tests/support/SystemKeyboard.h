#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>

// Key events as the windowing system delivers them: to the window that has
// the keyboard, through whatever listens to the keys on the way. With a
// screen reader on the accessibility bus, Qt's bridge holds each key back
// until the reader has heard it and then delivers a copy; so the calls that
// press keys wait until their last event has arrived.
class SystemKeyboard : public QObject
{
public:
    struct Arrival
    {
        QEvent::Type type;
        int key;
        bool spontaneous;
        quint64 timestamp;
        bool autoRepeat;
    };

    // Whether the test runs with a screen reader listening to the keys (the
    // test scripts start one and say so).
    static bool screenReaderListening();

    // Waits until keys pass the screen reader, which the bridge learns of
    // some time after start: true once a key arrives as the bridge's copy
    // (no longer spontaneous, without its timestamp), false after a while.
    [[nodiscard]] bool waitForTheScreenReader();

    // One event to the window that has the keyboard; false when none has.
    // A release goes to the window of its press when that one went away,
    // or nowhere when that one is gone too.
    bool send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false,
              const QString &text = QString());
    // Down and up.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // One repeat of a held key, as X11 sends it to a program that asked for
    // held keys as presses alone (the program does): a press, unmarked.
    void repeat(Qt::Key key);
    // Held down for the given number of repeats, repeatInterval apart.
    void hold(Qt::Key key, int repeats);
    // Each character down and up, as a plain key of a US keyboard.
    void type(const QString &text);
    // True once every release sent has arrived or its window is gone (a
    // pressed key that a shortcut took never arrives, its release does);
    // false after a while.
    [[nodiscard]] bool waitUntilDelivered();

    // What arrived at the windows, after every application-wide filter.
    const QList<Arrival> &arrivals() const { return m_arrivals; }
    void forgetArrivals() { m_arrivals.clear(); }

    static constexpr int repeatInterval = 30; // ms, as a desktop repeats a held key

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QWindow>> m_releasesOnTheWay; // the window each was sent to
    QList<Arrival> m_arrivals;
    QPointer<QWindow> m_lastWindow;
};
