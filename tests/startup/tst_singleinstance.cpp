#include "app/MigratorApplication.h"
#include "startup/SingleInstance.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Leaves a socket file behind with nobody listening, as a program that
// crashed does.
bool leaveDeadSocket(const QString &path)
{
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
    const bool bound = bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(descriptor);
    return bound && QFile::exists(path);
}

// The id of a process that has ended.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForStarted();
    const qint64 id = process.processId();
    process.waitForFinished();
    return id;
}

sockaddr_un addressOf(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    return address;
}

// Another user, for real: a child process that becomes `nobody`, does the
// work (system calls only: it runs between fork and exit) and stays until
// this object ends, so that a lock it took stays held.
class Stranger
{
public:
    explicit Stranger(const std::function<bool()> &work)
    {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody || ::pipe(m_ready) != 0 || ::pipe(m_hold) != 0)
            return;
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(m_ready[0]);
            ::close(m_hold[1]);
            const bool done = ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 && work();
            const char answer = done ? '1' : '0';
            (void)!::write(m_ready[1], &answer, 1);
            char ignored;
            (void)!::read(m_hold[0], &ignored, 1); // until the test lets go
            ::_exit(0);
        }
        ::close(m_ready[1]);
        ::close(m_hold[0]);
        char answer = '0';
        m_done = m_child > 0 && ::read(m_ready[0], &answer, 1) == 1 && answer == '1';
    }

    ~Stranger()
    {
        if (m_child <= 0)
            return;
        ::close(m_hold[1]);
        ::close(m_ready[0]);
        ::waitpid(m_child, nullptr, 0);
    }

    bool done() const { return m_done; }

private:
    pid_t m_child = -1;
    int m_ready[2] = {-1, -1};
    int m_hold[2] = {-1, -1};
    bool m_done = false;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QString socketPath(const char *name) const { return m_folder.filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
    }

    void firstStartListensLaterStartsHandOver()
    {
        SingleInstance first(socketPath("plain"));
        QSignalSpy requests(&first, &SingleInstance::activationRequested);
        QCOMPARE(first.claim(), SingleInstance::Claim::first);

        SingleInstance second(first.socketPath());
        QCOMPARE(second.claim(), SingleInstance::Claim::handedOver);
        SingleInstance third(first.socketPath());
        QCOMPARE(third.claim(), SingleInstance::Claim::handedOver);
        QTRY_COMPARE(requests.count(), 2);
    }

    void socketLeftByACrashIsTakenOver()
    {
        const QString path = socketPath("crashed");
        QVERIFY(leaveDeadSocket(path));

        SingleInstance next(path);
        QCOMPARE(next.claim(), SingleInstance::Claim::first);
        QSignalSpy requests(&next, &SingleInstance::activationRequested);
        SingleInstance later(path);
        QCOMPARE(later.claim(), SingleInstance::Claim::handedOver);
        QTRY_COMPARE(requests.count(), 1);
    }

    void lockLeftByACrashedStartDoesNotBlock()
    {
        const QString path = socketPath("locked");
        QFile lock(path + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QStringLiteral("%1\nquorvane-migrator\n%2\n")
                       .arg(endedProcessId())
                       .arg(QSysInfo::machineHostName())
                       .toUtf8());
        lock.close();

        SingleInstance next(path);
        QCOMPARE(next.claim(), SingleInstance::Claim::first);
    }

    void startWaitsWhileAnotherStartHoldsTheLock()
    {
        const QString path = socketPath("busy");
        const int held =
            ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX), 0);
        // The other start looks for a program, finds none and lets go.
        std::thread other([held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ::close(held);
        });
        SingleInstance next(path);
        const SingleInstance::Claim claim = next.claim();
        other.join();
        QCOMPARE(claim, SingleInstance::Claim::first);
    }

    // A running program busy elsewhere may have a full queue of starts to
    // accept: a later start waits its turn instead of taking it for dead.
    void startWaitsWhileTheRunningProgramsQueueIsFull()
    {
        const QString path = socketPath("queue");
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(::listen(listener, 0), 0);
        // One start already waits to be accepted: the queue is full.
        const int waiting = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QCOMPARE(::connect(waiting, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        std::thread program([listener] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Both starts, or as many as come within a few seconds.
            for (int accepted = 0; accepted < 2; ++accepted) {
                pollfd incoming{listener, POLLIN, 0};
                if (::poll(&incoming, 1, 5000) != 1)
                    break;
                ::close(::accept(listener, nullptr, nullptr));
            }
        });

        SingleInstance later(path);
        const SingleInstance::Claim claim = later.claim();
        program.join();
        ::close(waiting);
        ::close(listener);
        QCOMPARE(claim, SingleInstance::Claim::handedOver);
        QVERIFY(QFileInfo::exists(path)); // the running program's socket stays
    }

    void unusableFolderStillLetsTheProgramStart()
    {
        SingleInstance instance(QStringLiteral("/nonexistent-folder/quorvane-migrator-test"));
        QCOMPARE(instance.claim(), SingleInstance::Claim::unavailable);
    }

    void socketPathIsPerUserAndPerSettings()
    {
        const QString runtime = QStringLiteral("/run/user/1000");
        const QString temporary = QStringLiteral("/tmp");
        const QString settings = QStringLiteral("/home/anna/.config/tarnvik/QuorvaneMigrator.conf");
        const QString path = SingleInstance::socketPathFor(settings, runtime, temporary);

        QCOMPARE(QFileInfo(path).path(), runtime);
        QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("quorvane-migrator-%1-").arg(geteuid())));
        QCOMPARE(SingleInstance::socketPathFor(settings, runtime, temporary), path);
        QVERIFY(SingleInstance::socketPathFor(settings + "2", runtime, temporary) != path);
        // Without a runtime folder, a folder of the user's own in the
        // temporary folder; the name stays.
        const QString fallback = SingleInstance::socketPathFor(settings, QString(), temporary);
        QCOMPARE(QFileInfo(fallback).path(), QStringLiteral("/tmp/quorvane-migrator-%1").arg(geteuid()));
        QCOMPARE(QFileInfo(fallback).fileName(), QFileInfo(path).fileName());
        // Unix socket paths are short (108 bytes); the name leaves room.
        QVERIFY(QFileInfo(path).fileName().size() <= 48);
    }

    // The user's own folder in a shared one is made when missing, private.
    void missingFolderIsMadePrivate()
    {
        QTemporaryDir shared;
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
        const QString socketPath = SingleInstance::socketPathFor("settings.conf", QString(), shared.path());
        const QString folder = QFileInfo(socketPath).path();
        SingleInstance first(socketPath);
        QCOMPARE(first.claim(), SingleInstance::Claim::first);
        struct stat status
        {
        };
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &status), 0);
        QVERIFY(S_ISDIR(status.st_mode));
        QCOMPARE(status.st_mode & 07777, mode_t(0700));
        QCOMPARE(status.st_uid, geteuid());
    }

    // Whatever another user put where the lock and the socket belong, a
    // start gives up at once (no single instance, the window opens) and
    // never waits for a lock someone else holds. The lock timeout is far
    // longer than any check takes.
    void strangersObjectsAreGivenUpAtOnce_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("folder of another user") << "folder";
        QTest::newRow("folder of another user, open to all") << "open folder";
        QTest::newRow("link to a folder of ours") << "folder link";
        QTest::newRow("socket where the folder belongs") << "folder socket";
        QTest::newRow("our folder, open to all") << "our open folder";
        QTest::newRow("lock of another user, held") << "held lock";
        QTest::newRow("lock of another user, mode 0600") << "private lock";
        QTest::newRow("lock that is a link") << "lock link";
        QTest::newRow("lock that is a folder") << "lock folder";
    }

    void strangersObjectsAreGivenUpAtOnce()
    {
        QFETCH(QString, planted);
        if (geteuid() != 0)
            QSKIP("making files of another user takes root");
        QTemporaryDir shared; // as the temporary folder: anyone may add to it
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
        const QString socketName = SingleInstance::socketPathFor("settings.conf", QString(), shared.path());
        const QByteArray folder = QFile::encodeName(QFileInfo(socketName).path()); // one the start would make
        const QByteArray ours = QFile::encodeName(shared.filePath("ours"));
        const QByteArray socketPath = QFile::encodeName(socketName);
        const QByteArray lockPath = socketPath + ".lock";
        QVERIFY(::mkdir(ours.constData(), 0700) == 0);
        const bool inOurFolder = planted.contains("lock");
        if (inOurFolder || planted == "our open folder") {
            // Open for the stranger's work, made private again below.
            QVERIFY(::mkdir(folder.constData(), 0700) == 0);
            QVERIFY(::chmod(folder.constData(), 0777) == 0);
        }

        const std::string kind = planted.toStdString(); // compared without allocating, in the child
        const Stranger stranger([&]() -> bool {
            if (kind == "folder")
                return ::mkdir(folder.constData(), 0700) == 0;
            if (kind == "open folder")
                return ::mkdir(folder.constData(), 0777) == 0 && ::chmod(folder.constData(), 0777) == 0;
            if (kind == "folder link")
                return ::symlink(ours.constData(), folder.constData()) == 0;
            if (kind == "folder socket") {
                const sockaddr_un address = addressOf(folder);
                const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
                return ::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                    && ::listen(listener, 8) == 0;
            }
            if (kind == "our open folder")
                return true;
            if (kind == "held lock") {
                const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT, 0666);
                return lock >= 0 && ::fchmod(lock, 0666) == 0 && ::flock(lock, LOCK_EX) == 0;
            }
            if (kind == "private lock")
                return ::close(::open(lockPath.constData(), O_RDWR | O_CREAT, 0600)) == 0;
            if (kind == "lock link")
                return ::symlink("/etc/passwd", lockPath.constData()) == 0;
            if (kind == "lock folder")
                return ::mkdir(lockPath.constData(), 0700) == 0;
            return false;
        });
        QVERIFY(stranger.done());
        if (inOurFolder)
            QVERIFY(::chmod(folder.constData(), 0700) == 0);

        SingleInstance start(QFile::decodeName(socketPath), std::chrono::minutes(10));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(start.claim(), SingleInstance::Claim::unavailable);
        QVERIFY2(clock.elapsed() < 60000, "the start waited for a lock that is not ours");
        struct stat status
        {
        };
        QVERIFY(::lstat(socketPath.constData(), &status) != 0); // nothing listens there
    }

    // After a flood of starts, a newer program may listen under the name
    // while an older one still ends: the older one leaves the newer
    // program's socket alone.
    void endingProgramLeavesANewerProgramsSocket()
    {
        const QString path = socketPath("newer");
        auto older = std::make_unique<SingleInstance>(path);
        QCOMPARE(older->claim(), SingleInstance::Claim::first);
        QVERIFY(::unlink(QFile::encodeName(path).constData()) == 0); // as a start that took it for dead
        SingleInstance newer(path);
        QCOMPARE(newer.claim(), SingleInstance::Claim::first);
        QSignalSpy requests(&newer, &SingleInstance::activationRequested);

        older.reset();
        QVERIFY(QFileInfo::exists(path));
        SingleInstance later(path);
        QCOMPARE(later.claim(), SingleInstance::Claim::handedOver);
        QTRY_COMPARE(requests.count(), 1);
    }

    void laterStartRaisesTheWindow_data()
    {
        QTest::addColumn<bool>("minimized");
        QTest::newRow("minimized") << true;
        QTest::newRow("behind another window") << false;
    }

    void laterStartRaisesTheWindow()
    {
        QFETCH(bool, minimized);
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        QMainWindow &window = app.window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        SingleInstance running(socketPath(minimized ? "raise-minimized" : "raise-behind"));
        QCOMPARE(running.claim(), SingleInstance::Claim::first);
        connect(&running, &SingleInstance::activationRequested, &window, [&app] { app.raiseWindow(); });

        QWidget other;
        if (minimized) {
            window.showMinimized();
            QTRY_VERIFY(window.isMinimized());
        } else {
            other.show();
            other.activateWindow();
            QTRY_VERIFY(other.isActiveWindow());
            QVERIFY(!window.isActiveWindow());
        }

        SingleInstance secondStart(running.socketPath());
        QCOMPARE(secondStart.claim(), SingleInstance::Claim::handedOver);
        QTRY_VERIFY(!window.isMinimized() && window.isActiveWindow());
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
