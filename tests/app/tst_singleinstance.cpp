/*
 * Tests for SingleInstance, which lets only one start of the program own a Unix socket path. The
 * first claim() on a path listens on it. A later claim() on the same path connects and reports
 * handedOver, and the listener then emits activationRequested. Other cases check that a socket or
 * lock file left by a crashed start does not block, that a start waits on a held lock or a full
 * accept queue, and that an unusable folder yields unavailable. The last test connects
 * activationRequested to MigratorApplication::raiseWindow.
 */
#include "app/MigratorApplication.h"
#include "app/SingleInstance.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Leaves a socket file behind with nobody listening, as a program that
// crashed does.
bool leaveDeadSocket(const QString &path)
{
    // bind() creates the socket file, but the descriptor is closed without listen() or unlink(),
    // so the file stays behind with nothing to accept connections.
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // qstrncpy stops at the size of sun_path and always ends the copy with a null byte, so a
    // longer path would be cut short.
    qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
    const bool bound = bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(descriptor);
    return bound && QFile::exists(path);
}

// The id of a process that has ended.
qint64 endedProcessId()
{
    // The id is read while `true` runs. After waitForFinished it names a process that has already
    // exited.
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForStarted();
    const qint64 id = process.processId();
    process.waitForFinished();
    return id;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Each test uses its own name inside the temporary folder, and the folder is removed along
    // with the test object.
    QString socketPath(const char *name) const { return m_folder.filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        // Test mode points the standard paths at test locations, so the application under test
        // does not read or write the user's real settings.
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
        // Requests arrive through the event loop, so QTRY waits for them: one request for each of
        // the two handed-over starts.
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
        // The lock is written as three lines: the id of an ended process, a name, and this
        // machine's host name. It looks like a lock from a start that died on this host.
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
        const int held = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(),
                                O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(held >= 0);
        // The exclusive flock lasts until the descriptor is closed, which the thread does after
        // 200 ms. claim() is expected to wait that long and then become first, since no socket
        // exists.
        QCOMPARE(::flock(held, LOCK_EX), 0);
        // The other start looks for a program, finds none and lets go.
        std::thread other([held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ::close(held);
        });
        SingleInstance next(path);
        const SingleInstance::Claim claim = next.claim();
        // The thread is joined before QCOMPARE can return early, because destroying a joinable
        // std::thread terminates the program.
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
        // After a 200 ms delay the fake program accepts at most two connections: the one already
        // queued and the later start's. Each accept waits at most 5000 ms.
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
        // Both descriptors are closed only after the thread ends, so the listener is not closed
        // while the thread still polls it.
        program.join();
        ::close(waiting);
        ::close(listener);
        QCOMPARE(claim, SingleInstance::Claim::handedOver);
        // Handing over must not remove the socket of a program that is still running.
        QVERIFY(QFileInfo::exists(path)); // the running program's socket stays
    }

    void unusableFolderStillLetsTheProgramStart()
    {
        // The folder does not exist, so the socket cannot be made. The start is still allowed,
        // with the result unavailable.
        SingleInstance instance(QStringLiteral("/nonexistent-folder/quorvane-migrator-test"));
        QCOMPARE(instance.claim(), SingleInstance::Claim::unavailable);
    }

    void socketPathIsPerUserAndPerSettings()
    {
        const QString runtime = QStringLiteral("/run/user/1000");
        const QString temporary = QStringLiteral("/tmp");
        const QString settings = QStringLiteral("/home/anna/.config/tarnvik/QuorvaneMigrator.conf");
        // socketPathFor depends only on its arguments and the effective user id, so fixed example
        // paths give a result that can be checked.
        const QString path = SingleInstance::socketPathFor(settings, runtime, temporary);

        QCOMPARE(QFileInfo(path).path(), runtime);
        QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("quorvane-migrator-%1-").arg(geteuid())));
        QCOMPARE(SingleInstance::socketPathFor(settings, runtime, temporary), path);
        // Appending "2" to the settings path must change the name, so each settings file gets its
        // own instance.
        QVERIFY(SingleInstance::socketPathFor(settings + "2", runtime, temporary) != path);
        // Without a runtime folder, the temporary folder; the name stays.
        const QString fallback = SingleInstance::socketPathFor(settings, QString(), temporary);
        // An empty runtime folder falls back to the temporary folder, and the file name stays the
        // same.
        QCOMPARE(QFileInfo(fallback).path(), temporary);
        QCOMPARE(QFileInfo(fallback).fileName(), QFileInfo(path).fileName());
        // Unix socket paths are short (108 bytes); the name leaves room.
        QVERIFY(QFileInfo(path).fileName().size() <= 48);
    }

    void laterStartRaisesTheWindow_data()
    {
        QTest::addColumn<bool>("minimized");
        QTest::newRow("minimized") << true;
        // The two rows hide the window in two ways: minimized, or behind another active widget.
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

        // Each row listens on a name of its own.
        SingleInstance running(socketPath(minimized ? "raise-minimized" : "raise-behind"));
        QCOMPARE(running.claim(), SingleInstance::Claim::first);
        // The window is the connection's context, so the connection ends when the window is
        // destroyed.
        connect(&running, &SingleInstance::activationRequested, &window, [&app] { app.raiseWindow(); });

        // `other` is declared outside the branch so that it stays shown, and keeps the window
        // inactive, until the handover.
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
        // A handover must both restore a minimized window and make it active.
        QTRY_VERIFY(!window.isMinimized() && window.isActiveWindow());
        QVERIFY(window.isVisible());
    }
};

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
