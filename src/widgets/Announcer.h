#pragma once

#include <QTimer>
#include <QWidget>

// Says a short message to screen readers without moving the keyboard: a
// notification of the window, out of sight, that appears with each
// message, as screen readers speak notifications when they appear. For
// what changes under the focus and which a reader would not otherwise
// say ("Copied", a part of the window shown).
class Announcer : public QWidget
{
    Q_OBJECT
public:
    // The window's announcer, made on first use.
    static Announcer &of(QWidget &window);

    void announce(const QString &message);

private:
    explicit Announcer(QWidget &window);

    QTimer m_withdraw;
};
