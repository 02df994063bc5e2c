#include "network/UrlLoaderModule.h"
#include "platform/StringTable.h"
#include "startup/SingleInstance.h"
#include "support/SessionBus.h"

#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

// The real program, started as a user starts it: its answers to the command
// line, a start without a display, and one window however often and however
// quickly it is started, on a session bus of the test's own.
namespace {

const QString program = QStringLiteral(QUORVANE_PROGRAM);
constexpr int generousMs = 60000; // a bound for a stuck program, not a speed target

QLocale localeOf(const QString &language)
{
    return language == QLatin1String("fr") ? QLocale(QLocale::French, QLocale::France)
                                           : QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

class TestProgramStart : public QObject
{
    Q_OBJECT

    // A user of their own: home, settings, runtime folder and session bus,
    // so that no start meets a program running on this machine.
    struct User
    {
        QTemporaryDir home;
        SessionBus bus;

        // `platform` empty: no display at all.
        QProcessEnvironment environment(const QString &language, const QString &platform) const
        {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "LANGUAGE",
                                     "LC_ALL", "LC_MESSAGES", "LANG", "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
                environment.remove(QString::fromLatin1(name));
            environment.insert("LANG", language == QLatin1String("fr") ? "fr_FR.UTF-8" : "en_US.UTF-8");
            environment.insert("HOME", home.path());
            environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
            environment.insert("XDG_RUNTIME_DIR", home.path());
            environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
            if (!platform.isEmpty())
                environment.insert("QT_QPA_PLATFORM", platform);
            return environment;
        }

        // The process that owns the application's name on the user's bus.
        qint64 windowOwner() const { return bus.ownerOf(SingleInstance::serviceName); }
    };

    std::vector<std::unique_ptr<QProcess>> m_started;

    QProcess &start(const User &user, const QStringList &arguments = {}, const QString &language = "en",
                    const QString &platform = "offscreen")
    {
        auto &process = *m_started.emplace_back(std::make_unique<QProcess>());
        process.setProcessEnvironment(user.environment(language, platform));
        process.start(program, arguments);
        return process;
    }

    // Runs the program to its end and gives its status and both streams.
    struct Ended
    {
        int status = -1;
        QStringList out;
        QStringList err;
    };

    Ended run(const User &user, const QStringList &arguments, const QString &language = "en",
              const QString &platform = "offscreen")
    {
        QProcess &process = start(user, arguments, language, platform);
        Ended ended;
        if (!process.waitForFinished(generousMs) || process.exitStatus() != QProcess::NormalExit)
            return ended;
        ended.status = process.exitCode();
        ended.out = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ended.err = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        return ended;
    }

    // Of starts at the same moment, all but one gave way and ended by
    // themselves with success; the other keeps the window, owns the name and
    // answers one more start.
    void verifyExactlyOneWindow(const User &user, const QList<QProcess *> &starts)
    {
        const auto running = [&starts] {
            return std::count_if(starts.cbegin(), starts.cend(),
                                 [](const QProcess *start) { return start->state() != QProcess::NotRunning; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(running() <= 1, generousMs);
        QProcess *window = nullptr;
        for (QProcess *start : starts) {
            if (start->state() != QProcess::NotRunning) {
                window = start;
                continue;
            }
            QCOMPARE(start->exitStatus(), QProcess::NormalExit);
            QCOMPARE(start->exitCode(), 0);
            QCOMPARE(start->readAllStandardError(), QByteArray());
        }
        QVERIFY2(window, "every start ended");
        QCOMPARE(user.windowOwner(), window->processId());

        const Ended later = run(user, {});
        QCOMPARE(later.status, 0);
        QCOMPARE(window->state(), QProcess::Running);
        QCOMPARE(user.windowOwner(), window->processId());
    }

private slots:
    void cleanup()
    {
        for (auto &process : m_started) {
            process->kill();
            process->waitForFinished();
        }
        m_started.clear();
    }

    void helpAndVersion_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("firstLineKey");
        QTest::newRow("en --help") << "en"
                                   << "--help"
                                   << "cli_usage";
        QTest::newRow("fr --help") << "fr"
                                   << "--help"
                                   << "cli_usage";
        QTest::newRow("en -h") << "en"
                               << "-h"
                               << "cli_usage";
        QTest::newRow("en --version") << "en"
                                      << "--version"
                                      << "about_name_version";
        QTest::newRow("fr -v") << "fr"
                               << "-v"
                               << "about_name_version";
    }

    void helpAndVersion()
    {
        QFETCH(QString, language);
        QFETCH(QString, argument);
        QFETCH(QString, firstLineKey);
        const StringTable strings(localeOf(language));
        const QString expected = firstLineKey == QLatin1String("cli_usage")
            ? strings.text(firstLineKey).arg("quorvane-migrator")
            : strings.text(firstLineKey).arg(QStringLiteral(QUORVANE_VERSION));
        // Both answer with or without a display.
        for (const QString platform : {"offscreen", ""}) {
            User user;
            const Ended ended = run(user, {argument}, language, platform);
            QCOMPARE(ended.status, 0);
            QVERIFY(!ended.out.isEmpty());
            QCOMPARE(ended.out.first(), expected);
            QCOMPARE(ended.err, QStringList());
        }
    }

    void versionIsTheProjectVersion()
    {
        User user;
        QCOMPARE(run(user, {"--version"}).out.value(0), QStringLiteral("Quorvane Migrator " QUORVANE_PROJECT_VERSION));
    }

    // A program started from the build folder sends with the module built
    // beside it, as an installed one does with its private folder's.
    void theProgramFindsItsNetworkModule()
    {
        const QString module = UrlLoaderModule::standardLocation(QFileInfo(program).absolutePath());
        QVERIFY2(!module.isEmpty(), qPrintable(QFileInfo(program).absolutePath()));
        QVERIFY(UrlLoaderModule::makeLoader(module));
    }

    void otherArgumentsAreRefused_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("refused");
        QTest::newRow("en unknown option") << "en" << QStringList{"--frobnicate"} << "--frobnicate";
        QTest::newRow("fr file") << "fr" << QStringList{"Quorvane.app"} << "Quorvane.app";
        QTest::newRow("en Qt option") << "en" << QStringList{"-platform", "offscreen"} << "-platform";
    }

    void otherArgumentsAreRefused()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, arguments);
        QFETCH(QString, refused);
        const StringTable strings(localeOf(language));
        User user;
        const Ended ended = run(user, arguments, language);
        QCOMPARE(ended.status, 2);
        QCOMPARE(ended.out, QStringList());
        QCOMPARE(ended.err,
                 QStringList({strings.text("cli_refused_argument").arg("quorvane-migrator", refused),
                              strings.text("cli_try_help").arg("quorvane-migrator")}));
    }

    // No display, or one that is set but cannot be used whichever way the
    // platform plugin fails to start: one line, status 1, no abort and
    // nothing of Qt's own.
    void withoutAUsableDisplayItSaysSoAndEnds_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("message");
        const QString none = QStringLiteral("startup_no_graphical_session");
        const QString unusable = QStringLiteral("startup_cannot_open_display");
        QTest::newRow("en") << "en" << QStringList() << none;
        QTest::newRow("fr") << "fr" << QStringList() << none;
        QTest::newRow("en, xcb asked for") << "en" << QStringList{"QT_QPA_PLATFORM=xcb"} << none;
        QTest::newRow("fr, Wayland or X11 asked for") << "fr" << QStringList{"QT_QPA_PLATFORM=wayland;xcb"} << none;
        QTest::newRow("X11 display nobody serves") << "en" << QStringList{"DISPLAY=:87"} << unusable;
        QTest::newRow("X11 display on a host that does not exist")
            << "fr" << QStringList{"DISPLAY=nohost.invalid:0"} << unusable;
        QTest::newRow("Wayland display nobody serves")
            << "en" << QStringList{"WAYLAND_DISPLAY=nothing-here", "QT_QPA_PLATFORM=wayland"} << unusable;
        QTest::newRow("Wayland, then X11, neither served")
            << "fr" << QStringList{"WAYLAND_DISPLAY=nothing-here", "DISPLAY=:87", "QT_QPA_PLATFORM=wayland;xcb"}
            << unusable;
    }

    void withoutAUsableDisplayItSaysSoAndEnds()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, variables);
        QFETCH(QString, message);
        QVERIFY2(!QFileInfo::exists("/tmp/.X11-unix/X87"), "an X server serves display :87 here");
        const StringTable strings(localeOf(language));
        User user;
        QProcessEnvironment environment = user.environment(language, QString());
        for (const QString &variable : variables)
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        QProcess &process = *m_started.emplace_back(std::make_unique<QProcess>());
        process.setProcessEnvironment(environment);
        process.start(program, {});
        QVERIFY(process.waitForFinished(generousMs));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
                 strings.text(message).arg("quorvane-migrator") + '\n');
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }

    void secondStartRaisesTheRunningWindow()
    {
        User user;
        QVERIFY2(user.bus.isRunning(), qPrintable(user.bus.error()));
        QProcess &first = start(user);
        QTRY_VERIFY_WITH_TIMEOUT(user.windowOwner() == first.processId(), generousMs);

        const Ended second = run(user, {});
        QCOMPARE(second.status, 0);
        QCOMPARE(second.out, QStringList());
        QCOMPARE(second.err, QStringList());
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(user.windowOwner(), first.processId());
    }

    void startsAtTheSameMomentOpenOneWindow()
    {
        // Ten at once, twice; the same user each time, so that the second
        // round also meets the name the killed round held.
        User user;
        QVERIFY2(user.bus.isRunning(), qPrintable(user.bus.error()));
        for (int round = 0; round < 2; ++round) {
            QList<QProcess *> starts;
            for (int i = 0; i < 10; ++i)
                starts.append(&start(user));
            verifyExactlyOneWindow(user, starts);
            cleanup();
        }
    }

    void startAfterACrashOpensTheWindow()
    {
        User user;
        QVERIFY2(user.bus.isRunning(), qPrintable(user.bus.error()));
        QProcess &crashed = start(user);
        QTRY_VERIFY_WITH_TIMEOUT(user.windowOwner() == crashed.processId(), generousMs);
        crashed.kill();
        QVERIFY(crashed.waitForFinished(generousMs));

        verifyExactlyOneWindow(user, {&start(user), &start(user)});
    }

    // Another program of the user holds the application's name and knows
    // nothing of it: the start says so in one line and ends, rather than
    // wait or open a window that no later start could reach.
    void nameHeldByAnotherProgram_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("fr") << "fr";
    }

    void nameHeldByAnotherProgram()
    {
        QFETCH(QString, language);
        User user;
        QVERIFY2(user.bus.isRunning(), qPrintable(user.bus.error()));
        const QDBusConnection other = user.bus.connect();
        QCOMPARE(other.interface()->registerService(SingleInstance::serviceName).value(),
                 QDBusConnectionInterface::ServiceRegistered);

        const Ended ended = run(user, {}, language);
        QCOMPARE(ended.status, 1);
        QCOMPARE(ended.out, QStringList());
        QCOMPARE(ended.err,
                 QStringList{StringTable(localeOf(language))
                                 .text("startup_name_taken")
                                 .arg("quorvane-migrator", SingleInstance::serviceName)});
        QCOMPARE(user.windowOwner(), QCoreApplication::applicationPid());
    }
};

QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_programstart.moc"
