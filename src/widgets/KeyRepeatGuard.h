#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <chrono>

class QKeyEvent;
class QWindow;

// Return and Enter act once per press, and only where they were pressed:
// a held key never sends or presses again, and a Return meant for one page
// never presses a button of the page that replaces it.
//
// Keys do not always come straight from the windowing system. A screen
// reader listens to every key: Qt holds each one back until the reader has
// heard it, then delivers a copy, late and without its timestamp. So the
// guard watches every window that takes the keyboard, where a key arrives
// once, after all such application-wide listeners, whichever road it took.
// There it drops a press of Return or Enter that
// - repeats: marked as a repeat, or made while that key is still down (no
//   release since its last press). Repeats are told by pairing presses and
//   releases, never by timestamps, which copies lack and quick presses
//   share; on X11 the guard asks the server to send a held key as presses
//   without releases, which is what makes pairing hold there;
// - comes before the user can be where the keyboard now is: after another
//   window took the keyboard, or settle() said that the window shows
//   another page, Return and Enter act only once another key was pressed
//   there, or settleTime later. A second Return of a quick pair, delivered
//   late behind a screen reader, would otherwise press the next page's
//   first button before anyone saw or heard that page.
//
// Key events that widgets make and send each other pass through no window
// and are left alone.
class KeyRepeatGuard : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds settleTime{500};

    // Watches the application's windows from now on.
    explicit KeyRepeatGuard(QObject *parent = nullptr);

    // The window shows another page.
    void settle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWindow *window);
    bool acts(const QKeyEvent &press, bool down) const;

    bool m_returnDown = false;
    bool m_enterDown = false;
    QElapsedTimer m_sinceSettle;        // invalid when nothing changed lately
    QPointer<QWindow> m_keyboardWindow; // the last window, popups aside, that had the keyboard
};
