#include "platform/StringTable.h"
#include "startup/SingleInstance.h"
#include "support/ProgramUser.h"
#include "support/TestSeat.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <grp.h>
#include <linux/input-event-codes.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// The real program on a real Wayland compositor (run by tests/support/
// weston/weston-run), each user with a session bus of its own: the window
// maps and takes the keyboard, the open panel comes and goes, and a later
// start hands its launcher's token over, with which the compositor gives the
// keyboard back to the running window.
namespace {

const QString program = QStringLiteral(QUORVANE_PROGRAM);
constexpr int patience = 60000; // ms; a bound for a stuck program, not a speed target

const StringTable &english()
{
    static const StringTable strings(QLocale(QLocale::English, QLocale::UnitedStates));
    return strings;
}

// Another user's socket, listening and never answering, made by a child
// process that becomes `nobody`; it stays until the object ends.
class StrangersSocket
{
public:
    explicit StrangersSocket(const QByteArray &path)
    {
        const passwd *nobody = ::getpwnam("nobody");
        int ready[2];
        if (!nobody || ::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(m_hold, O_CLOEXEC) != 0)
            return;
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(m_hold[1]);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool listening = ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0
                && ::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                && ::listen(listener, 8) == 0;
            const char answer = listening ? '1' : '0';
            (void)!::write(ready[1], &answer, 1);
            char ignored;
            (void)!::read(m_hold[0], &ignored, 1); // until the test lets go
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_hold[0]);
        char answer = '0';
        m_listening = m_child > 0 && ::read(ready[0], &answer, 1) == 1 && answer == '1';
        ::close(ready[0]);
    }

    ~StrangersSocket()
    {
        if (m_child <= 0)
            return;
        ::close(m_hold[1]);
        ::waitpid(m_child, nullptr, 0);
    }

    bool isListening() const { return m_listening; }

private:
    pid_t m_child = -1;
    int m_hold[2] = {-1, -1};
    bool m_listening = false;
};

} // namespace

class TestWaylandStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(m_seat.isConnected(), qPrintable(m_seat.error()));
        QTRY_VERIFY_WITH_TIMEOUT(m_seat.focus().reports > 0, patience);
    }

    void cleanup()
    {
        for (auto &process : m_started) {
            process->kill();
            process->waitForFinished();
        }
        m_started.clear();
    }

    // The window maps and the compositor gives it the keyboard; Space on
    // Choose opens the panel, which takes the keyboard, and Escape closes it.
    void windowMapsAndTheOpenPanelComesAndGoes()
    {
        ProgramUser user;
        const int before = m_seat.focus().reports;
        const QProcess &running = start(user);
        QVERIFY(mapped(user, running, before));
        QCOMPARE(m_seat.focus().title, english().text("window_title"));

        QVERIFY(pressUntil(KEY_SPACE, [&] { return m_seat.focus().title == english().text("panel_title"); }));
        QCOMPARE(m_seat.focus().pid, running.processId());
        QVERIFY(pressUntil(KEY_ESC, [&] { return m_seat.focus().title == english().text("window_title"); }));
        QCOMPARE(m_seat.focus().pid, running.processId());
    }

    // The user went elsewhere; a launcher starts the program again with a
    // token of the compositor's. That start ends at once, and the running
    // window asks for the keyboard with the token, which the compositor
    // grants.
    void secondStartActivatesTheFirst()
    {
        ProgramUser user;
        const int before = m_seat.focus().reports;
        const QProcess &running = start(user);
        QVERIFY(mapped(user, running, before));
        QVERIFY(m_seat.unfocus());
        QTRY_COMPARE_WITH_TIMEOUT(m_seat.focus().pid, 0, patience);

        const QString token = m_seat.issueToken();
        const qsizetype activationsBefore = m_seat.activations().size();
        QProcess &second = start(user, {{"XDG_ACTIVATION_TOKEN", token}});
        QVERIFY(second.waitForFinished(patience));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardError(), QByteArray());

        QTRY_VERIFY_WITH_TIMEOUT(m_seat.activations().size() > activationsBefore, patience);
        const TestSeat::Activation activation = m_seat.activations().at(activationsBefore);
        QCOMPARE(activation.pid, running.processId());
        QCOMPARE(activation.token, token);
        QVERIFY(activation.granted);
        QTRY_COMPARE_WITH_TIMEOUT(m_seat.focus().pid, running.processId(), patience);
        QCOMPARE(user.windowOwner(), running.processId());
    }

    // A first start uses its own launcher's token, which ends the launcher's
    // wait.
    void firstStartUsesItsToken()
    {
        ProgramUser user;
        const QString token = m_seat.issueToken();
        const qsizetype before = m_seat.activations().size();
        const QProcess &running = start(user, {{"XDG_ACTIVATION_TOKEN", token}});
        QTRY_VERIFY_WITH_TIMEOUT(m_seat.activations().size() > before, patience);
        const TestSeat::Activation activation = m_seat.activations().at(before);
        QCOMPARE(activation.pid, running.processId());
        QCOMPARE(activation.token, token);
        QVERIFY(activation.granted);
    }

    // No session bus, or one only another user could have put where the
    // user's belongs: the window opens all the same, at once.
    void withoutAUsableBusTheWindowOpens_data()
    {
        QTest::addColumn<bool>("strangersSocket");
        QTest::newRow("no bus at the address") << false;
        QTest::newRow("another user's socket in the runtime folder") << true;
    }

    void withoutAUsableBusTheWindowOpens()
    {
        QFETCH(bool, strangersSocket);
        ProgramUser user;
        std::unique_ptr<StrangersSocket> stranger;
        QTemporaryDir shared;
        QProcessEnvironment environment = user.environment(QStringLiteral("en"), QStringLiteral("wayland"));
        if (strangersSocket) {
            if (::geteuid() != 0)
                QSKIP("making a socket of another user takes root");
            // With no address set, the bus is looked for in the runtime
            // folder, here one that anyone may add to.
            QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
            stranger = std::make_unique<StrangersSocket>(QFile::encodeName(shared.filePath(QStringLiteral("bus"))));
            QVERIFY(stranger->isListening());
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), shared.path());
            environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        } else {
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                               QStringLiteral("unix:path=/nonexistent/bus"));
        }
        const int before = m_seat.focus().reports;
        const QProcess &running = startWith(environment);
        QTRY_VERIFY_WITH_TIMEOUT(m_seat.focus().reports > before && m_seat.focus().pid == running.processId(),
                                 patience);
        QCOMPARE(running.state(), QProcess::Running);
        QCOMPARE(user.windowOwner(), 0);
    }

private:
    // A start on the compositor, with the user's bus and the given
    // launcher's variables.
    QProcess &start(const ProgramUser &user, const QList<std::pair<QString, QString>> &variables = {})
    {
        QProcessEnvironment environment = user.environment(QStringLiteral("en"), QStringLiteral("wayland"));
        for (const auto &[name, value] : variables)
            environment.insert(name, value);
        return startWith(environment);
    }

    QProcess &startWith(QProcessEnvironment environment)
    {
        const QProcessEnvironment mine = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), mine.value(QStringLiteral("WAYLAND_DISPLAY")));
        auto &process = *m_started.emplace_back(std::make_unique<QProcess>());
        process.setProcessEnvironment(environment);
        process.start(program, {});
        return process;
    }

    // Presses the key until `arrived`: the compositor may report that a
    // window has the keyboard before the program put its focus on a
    // control, and a key pressed then goes nowhere.
    bool pressUntil(int key, const std::function<bool()> &arrived)
    {
        for (int press = 0; press < 10 && !arrived(); ++press) {
            if (!m_seat.key(key))
                return false;
            QTest::qWaitFor(arrived, patience / 10);
        }
        return arrived();
    }

    // Whether the compositor mapped the window of `running` and gave it the
    // keyboard, with the program owning the name on the user's bus, after
    // `reportsBefore` focus reports.
    bool mapped(const ProgramUser &user, const QProcess &running, int reportsBefore)
    {
        return QTest::qWaitFor(
            [&] {
                return m_seat.focus().reports > reportsBefore && m_seat.focus().pid == running.processId()
                    && user.windowOwner() == running.processId();
            },
            patience);
    }

    TestSeat m_seat;
    std::vector<std::unique_ptr<QProcess>> m_started;
};

QTEST_GUILESS_MAIN(TestWaylandStart)
#include "tst_waylandstart.moc"
