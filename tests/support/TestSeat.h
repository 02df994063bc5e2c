#pragma once

#include <QList>
#include <QLocalSocket>
#include <QString>
#include <QStringList>

// The keyboard of the Weston that tests/support/weston/weston-run started,
// and what that compositor reports: which process's window has the
// keyboard, and which activation requests came with which token. Keys go
// through the compositor to whichever window it gave the keyboard to, as a
// user's keys do.
class TestSeat : public QObject
{
public:
    // Connects to the socket named in QUORVANE_TEST_SEAT_SOCKET.
    TestSeat();

    bool isConnected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    QString error() const { return m_error; }

    // Linux input codes (linux/input-event-codes.h). Each returns once the
    // compositor sent the key on.
    bool key(int code);
    bool keys(std::initializer_list<int> codes);
    // Text on a US keyboard: letters, digits and "/._-@:+ ".
    bool type(const QString &text);
    // A key held while another is pressed, such as Alt+C.
    bool chord(int modifier, int code);
    // The keyboard leaves every window, as when the user goes to another
    // program.
    bool unfocus();
    // A token as a launcher gets one for a program it starts.
    QString issueToken();

    struct Focus
    {
        qint64 pid = -1; // -1: nothing reported yet; 0: no window
        QString title;
        int reports = 0; // how many focus reports came so far
    };
    // The window that has the keyboard, as last reported.
    Focus focus();

    struct Activation
    {
        qint64 pid = 0;
        QString token;
        bool granted = false;
    };
    QList<Activation> activations();

private:
    // Sends a command and reads until its answer; reports on the way are
    // kept.
    QString command(const QString &line, const QString &answerPrefix);
    void readReports();
    void take(const QString &line);

    QLocalSocket m_socket;
    QString m_error;
    QStringList m_answers;
    Focus m_focus;
    QList<Activation> m_activations;
};
