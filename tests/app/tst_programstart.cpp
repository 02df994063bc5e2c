#include "network/UrlLoaderModule.h"
#include "platform/StringTable.h"
#include "startup/SingleInstance.h"
#include "support/BundleFixture.h"
#include "support/ProgramUser.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <memory>

#include <csignal>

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

    std::vector<std::unique_ptr<QProcess>> m_started;

    QProcess &start(const ProgramUser &user, const QStringList &arguments = {}, const QString &language = "en",
                    const QString &platform = "offscreen")
    {
        return startIn(user.environment(language, platform), arguments);
    }

    QProcess &startIn(const QProcessEnvironment &environment, const QStringList &arguments = {})
    {
        auto &process = *m_started.emplace_back(std::make_unique<QProcess>());
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        return process;
    }

    // Starts the program in the environment and waits for it to end with
    // status 1; gives what it wrote to standard error.
    QString failingStart(const QProcessEnvironment &environment)
    {
        QProcess &process = startIn(environment);
        if (!process.waitForFinished(generousMs) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 1 || !process.readAllStandardOutput().isEmpty())
            return QStringLiteral("(did not end with status 1 and nothing on standard output)");
        return QString::fromUtf8(process.readAllStandardError());
    }

    // Runs the program to its end and gives its status and both streams.
    struct Ended
    {
        int status = -1;
        QStringList out;
        QStringList err;
    };

    Ended run(const ProgramUser &user, const QStringList &arguments, const QString &language = "en",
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
    void verifyExactlyOneWindow(const ProgramUser &user, const QList<QProcess *> &starts)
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

    // Started by a bus, not by the test.
    QList<qint64> m_startedByTheBus;

private slots:
    void cleanup()
    {
        for (auto &process : m_started) {
            process->kill();
            process->waitForFinished();
        }
        m_started.clear();
        for (const qint64 pid : std::as_const(m_startedByTheBus))
            ::kill(pid_t(pid), SIGKILL);
        m_startedByTheBus.clear();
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
            ProgramUser user;
            const Ended ended = run(user, {argument}, language, platform);
            QCOMPARE(ended.status, 0);
            QVERIFY(!ended.out.isEmpty());
            QCOMPARE(ended.out.first(), expected);
            QCOMPARE(ended.err, QStringList());
        }
    }

    void versionIsTheProjectVersion()
    {
        ProgramUser user;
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
        ProgramUser user;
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
        ProgramUser user;
        QProcessEnvironment environment = user.environment(language, QString());
        for (const QString &variable : variables)
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        QCOMPARE(failingStart(environment), strings.text(message).arg("quorvane-migrator") + '\n');
    }

    // A platform plugin that Qt does not have is named as such, even with a
    // display set: the display is not the cause.
    void aPlatformPluginQtLacksIsNamed_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("fr") << "fr";
    }

    void aPlatformPluginQtLacksIsNamed()
    {
        QFETCH(QString, language);
        const StringTable strings(localeOf(language));
        ProgramUser user;
        QProcessEnvironment environment = user.environment(language, "nosuch");
        environment.insert("DISPLAY", ":87");
        const QStringList lines = failingStart(environment).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), strings.text("startup_platform_plugin_missing").arg("quorvane-migrator", "nosuch"));
        const QString available = strings.text("startup_platform_plugins_available").arg("quorvane-migrator");
        QVERIFY2(lines.last().startsWith(available.section("%2", 0, 0)), qPrintable(lines.last()));
        QVERIFY2(lines.last().contains("offscreen"), qPrintable(lines.last()));
    }

    // Quiet by default (the tests above and below read an empty stderr),
    // Qt speaks when one of its own switches asks.
    void qtSpeaksWhenItsSwitchesAsk_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::newRow("plugin loader") << "QT_DEBUG_PLUGINS=1";
        QTest::newRow("logging rules") << "QT_LOGGING_RULES=qt.core.plugin.factoryloader.debug=true";
    }

    void qtSpeaksWhenItsSwitchesAsk()
    {
        QFETCH(QString, variable);
        ProgramUser user;
        QProcessEnvironment environment = user.environment("en", "offscreen");
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        QProcess &process = startIn(environment);
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += process.readAllStandardError()).contains("qt.core.plugin.factoryloader: "),
                                 generousMs);
        QCOMPARE(process.state(), QProcess::Running);
    }

    void secondStartRaisesTheRunningWindow()
    {
        ProgramUser user;
        QVERIFY2(user.bus().isRunning(), qPrintable(user.bus().error()));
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
        ProgramUser user;
        QVERIFY2(user.bus().isRunning(), qPrintable(user.bus().error()));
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
        ProgramUser user;
        QVERIFY2(user.bus().isRunning(), qPrintable(user.bus().error()));
        QProcess &crashed = start(user);
        QTRY_VERIFY_WITH_TIMEOUT(user.windowOwner() == crashed.processId(), generousMs);
        crashed.kill();
        QVERIFY(crashed.waitForFinished(generousMs));

        verifyExactlyOneWindow(user, {&start(user), &start(user)});
    }

    // A launcher that takes the desktop entry as D-Bus activatable calls
    // Activate on the application's name, with its token: the session bus
    // starts the program from its service file, and the program takes the
    // call. A later start of the user's own reaches it.
    void theSessionBusStartsTheProgram()
    {
        ProgramUser user;
        QVERIFY2(user.bus().isRunning(), qPrintable(user.bus().error()));
        BundleFixture::writeFile(
            QDir(user.bus().serviceFolder()).filePath(SingleInstance::serviceName + QStringLiteral(".service")),
            "[D-BUS Service]\nName=" + SingleInstance::serviceName.toUtf8() + "\nExec=" + program.toUtf8() + '\n');

        QDBusMessage call = QDBusMessage::createMethodCall(SingleInstance::serviceName, SingleInstance::objectPath,
                                                           "org.freedesktop.Application", "Activate");
        call << QVariantMap{{"desktop-startup-id", "launcher-1_TIME1"}, {"activation-token", "token-1"}};
        const QDBusMessage answer = user.bus().connect().call(call, QDBus::Block, generousMs);
        const qint64 owner = user.windowOwner();
        if (owner > 0)
            m_startedByTheBus.append(owner);
        QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
        QVERIFY(owner > 0);

        const Ended later = run(user, {});
        QCOMPARE(later.status, 0);
        QCOMPARE(user.windowOwner(), owner);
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
        ProgramUser user;
        QVERIFY2(user.bus().isRunning(), qPrintable(user.bus().error()));
        const QDBusConnection other = user.bus().connect();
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
