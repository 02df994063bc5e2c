#include "network/UrlLoaderModule.h"
#include "platform/StringTable.h"
#include "startup/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The real program, started as a user starts it: its answers to the command
// line, a start without a display, and one window however often and however
// quickly it is started.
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

    // A user of their own: home, settings and runtime folder in a temporary
    // folder, so that no start meets a program running on this machine.
    struct User
    {
        QTemporaryDir home;

        // `platform` empty: no display at all.
        QProcessEnvironment environment(const QString &language, const QString &platform) const
        {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "LANGUAGE",
                                     "LC_ALL", "LC_MESSAGES", "LANG"})
                environment.remove(QString::fromLatin1(name));
            environment.insert("LANG", language == QLatin1String("fr") ? "fr_FR.UTF-8" : "en_US.UTF-8");
            environment.insert("HOME", home.path());
            environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
            environment.insert("XDG_RUNTIME_DIR", home.path());
            if (!platform.isEmpty())
                environment.insert("QT_QPA_PLATFORM", platform);
            return environment;
        }

        QString socketPath() const
        {
            return SingleInstance::socketPathFor(home.filePath(".config/tarnvik/QuorvaneMigrator.conf"), home.path(),
                                                 QDir::tempPath());
        }
    };

    std::vector<std::unique_ptr<QProcess>> m_started;

    QProcess &start(const User &user, const QStringList &arguments = {}, const QString &language = "en",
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

    // Of two starts, the one that gave way ended by itself with success, and
    // the other keeps the window and answers a third start.
    void verifyExactlyOneWindow(const User &user, QProcess &a, QProcess &b)
    {
        QTRY_VERIFY_WITH_TIMEOUT(a.state() == QProcess::NotRunning || b.state() == QProcess::NotRunning, generousMs);
        QProcess &ended = a.state() == QProcess::NotRunning ? a : b;
        QProcess &running = &ended == &a ? b : a;
        QCOMPARE(ended.exitStatus(), QProcess::NormalExit);
        QCOMPARE(ended.exitCode(), 0);
        QCOMPARE(ended.readAllStandardError(), QByteArray());

        const Ended third = run(user, {});
        QCOMPARE(third.status, 0);
        QCOMPARE(running.state(), QProcess::Running);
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
        User user;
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
        User user;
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
        User user;
        QProcess &first = start(user);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(user.socketPath()), generousMs);

        const Ended second = run(user, {});
        QCOMPARE(second.status, 0);
        QCOMPARE(second.out, QStringList());
        QCOMPARE(second.err, QStringList());
        QCOMPARE(first.state(), QProcess::Running);
    }

    void startsAtTheSameMomentOpenOneWindow()
    {
        // Each round starts two at once; the same user each time, so later
        // rounds also meet the socket the killed round left behind.
        User user;
        for (int round = 0; round < 3; ++round) {
            QProcess &a = start(user);
            QProcess &b = start(user);
            verifyExactlyOneWindow(user, a, b);
            cleanup();
        }
    }

    void startAfterACrashOpensTheWindow()
    {
        User user;
        QProcess &crashed = start(user);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(user.socketPath()), generousMs);
        crashed.kill();
        QVERIFY(crashed.waitForFinished(generousMs));
        QVERIFY(QFileInfo::exists(user.socketPath()));

        QProcess &a = start(user);
        QProcess &b = start(user);
        verifyExactlyOneWindow(user, a, b);
    }
};

QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_programstart.moc"
