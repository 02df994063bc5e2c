/*
 * Talks to a test seat over a local socket in text lines and sorts what comes back into command
 * answers, focus reports and activation reports. command() writes one line and then reads until a
 * line with the expected prefix arrives. Every line read on the way goes through take(), so
 * reports that come between commands are kept. readReports() also runs on readyRead, and focus()
 * and activations() call it first so they include lines already buffered.
 */
#include "support/TestSeat.h"

#include <QHash>
#include <QProcessEnvironment>

#include <linux/input-event-codes.h>

namespace {

constexpr int patience = 30000; // ms; a bound for a compositor that hangs

struct KeyStroke
{
    int code = 0;
    bool shifted = false;
};

// Where a character sits on a US keyboard.
KeyStroke strokeFor(QChar character)
{
    // Built once, on first use; each letter maps to its code, and its capital maps to the same key
    // with Shift.
    static const QHash<QChar, KeyStroke> keys = [] {
        QHash<QChar, KeyStroke> table;
        const char *const letters = "qwertyuiopasdfghjklzxcvbnm";
        const int letterCodes[] = {KEY_Q, KEY_W, KEY_E, KEY_R, KEY_T, KEY_Y, KEY_U, KEY_I, KEY_O,
                                   KEY_P, KEY_A, KEY_S, KEY_D, KEY_F, KEY_G, KEY_H, KEY_J, KEY_K,
                                   KEY_L, KEY_Z, KEY_X, KEY_C, KEY_V, KEY_B, KEY_N, KEY_M};
        // letters and letterCodes are in the same order, so index i pairs a letter with its code:
        // index 0 is q with KEY_Q.
        for (int i = 0; letters[i]; ++i) {
            table.insert(QChar(letters[i]), {letterCodes[i], false});
            table.insert(QChar(letters[i]).toUpper(), {letterCodes[i], true});
        }
        const int digitCodes[] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};
        for (int digit = 0; digit < 10; ++digit)
            table.insert(QChar(u'0' + digit), {digitCodes[digit], false});
        table.insert(u'/', {KEY_SLASH, false});
        table.insert(u'.', {KEY_DOT, false});
        table.insert(u'-', {KEY_MINUS, false});
        table.insert(u'_', {KEY_MINUS, true});
        table.insert(u'@', {KEY_2, true});
        table.insert(u':', {KEY_SEMICOLON, true});
        table.insert(u'+', {KEY_EQUAL, true});
        table.insert(u' ', {KEY_SPACE, false});
        return table;
    }();
    // A character that is not in the table gives a default KeyStroke with code 0, which type()
    // treats as having no key.
    return keys.value(character);
}

} // namespace

TestSeat::TestSeat()
{
    const QString path = QProcessEnvironment::systemEnvironment().value(QStringLiteral("QUORVANE_TEST_SEAT_SOCKET"));
    if (path.isEmpty()) {
        m_error = QStringLiteral("QUORVANE_TEST_SEAT_SOCKET is not set: run the test under weston-run");
        return;
    }
    m_socket.connectToServer(path);
    // A failed connection is recorded in m_error, and the constructor still goes on.
    if (!m_socket.waitForConnected(patience))
        m_error = QStringLiteral("cannot reach the test seat at %1: %2").arg(path, m_socket.errorString());
    connect(&m_socket, &QLocalSocket::readyRead, this, &TestSeat::readReports);
}

bool TestSeat::key(int code)
{
    // The answer must be exactly "ok"; an empty result from a lost connection or a timeout counts
    // as failure.
    return command(QStringLiteral("key %1").arg(code), QStringLiteral("ok")) == QLatin1String("ok");
}

bool TestSeat::keys(std::initializer_list<int> codes)
{
    // Stops at the first key that fails, and the keys after it are not sent.
    for (const int code : codes) {
        if (!key(code))
            return false;
    }
    return true;
}

bool TestSeat::chord(int modifier, int code)
{
    // Press the modifier, send the key, release the modifier, in that order; evaluation stops at
    // the first step that fails.
    return command(QStringLiteral("press %1").arg(modifier), QStringLiteral("ok")) == QLatin1String("ok") && key(code)
        && command(QStringLiteral("release %1").arg(modifier), QStringLiteral("ok")) == QLatin1String("ok");
}

bool TestSeat::type(const QString &text)
{
    for (const QChar character : text) {
        const KeyStroke stroke = strokeFor(character);
        // A character without a key stops the typing; the characters before it have already been
        // sent.
        if (stroke.code == 0) {
            m_error = QStringLiteral("no key for %1").arg(character);
            return false;
        }
        // Capitals and shifted symbols go as a chord with left Shift; '@', for example, presses
        // Shift, sends KEY_2, then releases Shift.
        if (!(stroke.shifted ? chord(KEY_LEFTSHIFT, stroke.code) : key(stroke.code)))
            return false;
    }
    return true;
}

bool TestSeat::unfocus()
{
    return command(QStringLiteral("unfocus"), QStringLiteral("ok")) == QLatin1String("ok");
}

QString TestSeat::issueToken()
{
    // The answer starts with "token"; everything after its first space is returned, and a missing
    // answer gives an empty token.
    return command(QStringLiteral("token"), QStringLiteral("token ")).section(QLatin1Char(' '), 1);
}

TestSeat::Focus TestSeat::focus()
{
    readReports();
    return m_focus;
}

QList<TestSeat::Activation> TestSeat::activations()
{
    readReports();
    return m_activations;
}

QString TestSeat::command(const QString &line, const QString &answerPrefix)
{
    // Without a connection nothing is sent, and the empty answer makes every caller report
    // failure.
    if (!isConnected())
        return {};
    m_socket.write(line.toUtf8() + '\n');
    m_socket.flush();
    for (;;) {
        readReports();
        // Reports and answers may arrive in any order, so each pass looks through all waiting
        // answers, takes the first one with the prefix and leaves the others for later commands.
        for (qsizetype i = 0; i < m_answers.size(); ++i) {
            if (m_answers.at(i).startsWith(answerPrefix))
                return m_answers.takeAt(i);
        }
        // Gives up when no new data comes within patience.
        if (!m_socket.waitForReadyRead(patience)) {
            m_error = QStringLiteral("no answer to %1").arg(line);
            return {};
        }
    }
}

void TestSeat::readReports()
{
    // Only whole lines are taken; a partial line stays in the socket's buffer until its end
    // arrives.
    while (m_socket.canReadLine())
        take(QString::fromUtf8(m_socket.readLine()).trimmed());
}

void TestSeat::take(const QString &line)
{
    const QString kind = line.section(QLatin1Char(' '), 0, 0);
    if (kind == QLatin1String("focus")) {
        // For "focus <id> <rest>" it keeps the id as a number (0 when it does not parse),
        // everything after the second space as text, and one more report than before, so a caller
        // can tell a new report from an old one.
        m_focus = {line.section(QLatin1Char(' '), 1, 1).toLongLong(), line.section(QLatin1Char(' '), 2),
                   m_focus.reports + 1};
    } else if (kind == QLatin1String("activate")) {
        // For "activate <id> <word> <state>", granted is true only when the fourth field is
        // exactly "granted".
        m_activations.append({line.section(QLatin1Char(' '), 1, 1).toLongLong(), line.section(QLatin1Char(' '), 2, 2),
                              line.section(QLatin1Char(' '), 3, 3) == QLatin1String("granted")});
    } else {
        // Any other line counts as an answer to a command.
        m_answers.append(line);
    }
}
