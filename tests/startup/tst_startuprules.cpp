/*
 * Table-driven checks of pure start-up decisions: CommandLine::interpret and programName,
 * GraphicalSession::isReachable, PlatformStartReport and QtMessages::diagnosticsRequested. Each
 * has a _data slot of rows and a slot that feeds one row in and compares. Environments are built
 * empty from rows of NAME=value, so the real environment never leaks in. Expected texts are looked
 * up in StringTable rather than written out, so the checks hold in English and French alike.
 */
#include "platform/StringTable.h"
#include "startup/CommandLine.h"
#include "startup/GraphicalSession.h"
#include "startup/PlatformStartReport.h"
#include "startup/QtMessages.h"

#include <QTest>

// What the program decides before Qt loads a platform plugin: its answer to
// the command line, and whether a window can open at all.
class TestStartupRules : public QObject
{
    Q_OBJECT

    enum Answer { start, help, version, refuse };

private slots:
    void commandLine_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("arguments");
        // The Answer is stored as an int, so the column needs no registered metatype.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("refused"); // the argument the refusal names

        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale french(QLocale::French, QLocale::France);
        const QString program = QStringLiteral("quorvane-migrator");
        // row prepends the program name, so each row lists only the arguments after it.
        const auto row = [&](const char *name, const QLocale &locale, QStringList arguments, Answer answer,
                             const QString &refused = {}) {
            arguments.prepend(program);
            QTest::newRow(name) << locale << arguments << int(answer) << refused;
        };

        row("no argument", english, {}, start);
        // An empty list, without even argv[0], still starts the program.
        QTest::newRow("no program name either") << english << QStringList() << int(start) << QString();
        row("--help", english, {"--help"}, help);
        row("-h", french, {"-h"}, help);
        row("--version", english, {"--version"}, version);
        row("-v", french, {"-v"}, version);
        // Combined short flags are accepted, and help outranks version whatever the order.
        row("-hv: help wins", english, {"-hv"}, help);
        row("--version --help: help wins", english, {"--version", "--help"}, help);
        row("unknown long option", english, {"--frobnicate"}, refuse, "--frobnicate");
        row("unknown short option", french, {"-x"}, refuse, "-x");
        row("a file", english, {"/Applications/Quorvane.app"}, refuse, "/Applications/Quorvane.app");
        // A value glued to a known flag is refused, and the refusal names the whole argument.
        row("value after a flag", french, {"--help=yes"}, refuse, "--help=yes");
        row("stray word after help", english, {"--help", "extra"}, refuse, "extra");
        // Only -platform is named, not its value xcb, so the refusal names the first argument it
        // rejects.
        row("Qt's own option", english, {"-platform", "xcb"}, refuse, "-platform");
        row("lone --", english, {"--"}, refuse, "--");
        // Each argument is fine alone, so the refusal names them together.
        row("word after --", english, {"--", "-h"}, refuse, "-- -h");
        // The refusal text carries the empty argument itself.
        row("empty argument", english, {""}, refuse, "");
    }

    void commandLine()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, arguments);
        QFETCH(int, answer);
        QFETCH(QString, refused);

        const StringTable strings(locale);
        // A fixed version string is passed in so the version row can compare the exact first line.
        const CommandLine::Reply reply = CommandLine(strings, QStringLiteral("9.8.7")).interpret(arguments);
        using Stream = CommandLine::Reply::Stream;
        // Refusal text ends in '\n', so splitting yields an empty last element, which is why the
        // refuse case expects a trailing QString().
        const QStringList lines = reply.text.split(QLatin1Char('\n'));

        QCOMPARE(reply.startsProgram, answer == start);
        switch (Answer(answer)) {
        case start:
            QCOMPARE(reply.stream, Stream::none);
            QVERIFY(reply.text.isEmpty());
            break;
        case help:
            QCOMPARE(reply.stream, Stream::standardOutput);
            // Help and version exit with 0. A refusal exits with 2 and goes to standard error.
            QCOMPARE(reply.exitStatus, 0);
            // Every row's argv[0] is quorvane-migrator, so that is the name the usage line must
            // carry.
            QCOMPARE(lines.first(), strings.text("cli_usage").arg("quorvane-migrator"));
            QCOMPARE(lines.at(1), strings.text("about_description"));
            QVERIFY(lines.contains("  -h, --help     " + strings.text("cli_option_help")));
            QVERIFY(lines.contains("  -v, --version  " + strings.text("cli_option_version")));
            break;
        case version:
            QCOMPARE(reply.stream, Stream::standardOutput);
            QCOMPARE(reply.exitStatus, 0);
            QCOMPARE(lines.first(), QStringLiteral("Quorvane Migrator 9.8.7"));
            QCOMPARE(lines.at(1), strings.text("about_copyright"));
            break;
        case refuse:
            QCOMPARE(reply.stream, Stream::standardError);
            QCOMPARE(reply.exitStatus, 2);
            QCOMPARE(lines,
                     QStringList({strings.text("cli_refused_argument").arg("quorvane-migrator", refused),
                                  strings.text("cli_try_help").arg("quorvane-migrator"), QString()}));
            break;
        }
        // Texts come from the table in the user's language, never as keys.
        QVERIFY(!reply.text.contains(QLatin1String("cli_")));
        // The French check applies only to help and refusal replies. It looks for English words
        // that would show an untranslated text.
        if (locale.language() == QLocale::French && answer != start && answer != version)
            QVERIFY2(!reply.text.contains(QLatin1String("Usage")) && !reply.text.contains(QLatin1String("unknown")),
                     qPrintable(reply.text));
    }

    void programNameIsTheFileNameStartedBy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("name");
        // The name is the last path component of argv[0]. With no arguments, or an empty argv[0],
        // the fixed name is used instead.
        QTest::newRow("path") << QStringList{"/usr/bin/quorvane-migrator", "-x"} << "quorvane-migrator";
        QTest::newRow("renamed") << QStringList{"./qm"} << "qm";
        QTest::newRow("none") << QStringList{} << "quorvane-migrator";
        QTest::newRow("empty") << QStringList{""} << "quorvane-migrator";
    }

    void programNameIsTheFileNameStartedBy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, name);
        QCOMPARE(CommandLine::programName(arguments), name);
    }

    void graphicalSession_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<bool>("reachable");

        // A session counts as reachable through a non-empty DISPLAY, a WAYLAND_DISPLAY or a
        // WAYLAND_SOCKET, or through a platform that needs no display.
        QTest::newRow("nothing set") << QStringList{} << false;
        QTest::newRow("X11") << QStringList{"DISPLAY=:0"} << true;
        QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true;
        QTest::newRow("Wayland socket handed in") << QStringList{"WAYLAND_SOCKET=5"} << true;
        QTest::newRow("empty DISPLAY") << QStringList{"DISPLAY="} << false;
        QTest::newRow("offscreen") << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
        // Options after the platform's ':' do not change the answer.
        QTest::newRow("offscreen with options") << QStringList{"QT_QPA_PLATFORM=offscreen:fontengine=freetype"} << true;
        QTest::newRow("minimal") << QStringList{"QT_QPA_PLATFORM=minimal"} << true;
        QTest::newRow("vnc") << QStringList{"QT_QPA_PLATFORM=vnc"} << true;
        QTest::newRow("xcb without display") << QStringList{"QT_QPA_PLATFORM=xcb"} << false;
        QTest::newRow("wayland without display") << QStringList{"QT_QPA_PLATFORM=wayland"} << false;
        QTest::newRow("wayland-egl without display") << QStringList{"QT_QPA_PLATFORM=wayland-egl"} << false;
        // In a ';' list, one entry that needs no display is enough: xcb;offscreen is reachable,
        // wayland;xcb is not.
        QTest::newRow("list of display platforms") << QStringList{"QT_QPA_PLATFORM=wayland;xcb"} << false;
        QTest::newRow("list ending offscreen") << QStringList{"QT_QPA_PLATFORM=xcb;offscreen"} << true;
        QTest::newRow("blank platform") << QStringList{"QT_QPA_PLATFORM= "} << false;
        QTest::newRow("xcb with display") << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:1"} << true;
        QTest::newRow("unrelated variables") << QStringList{"HOME=/home/anna", "XDG_SESSION_TYPE=x11"} << false;
    }

    void graphicalSession()
    {
        QFETCH(QStringList, variables);
        QFETCH(bool, reachable);
        QProcessEnvironment environment;
        for (const QString &variable : variables)
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        QCOMPARE(GraphicalSession::isReachable(environment), reachable);
    }

    // What Qt says, in order, when no platform plugin starts (as Qt 6 says
    // it), and the lines the program ends with instead: one per cause.
    void platformStartFailure_data()
    {
        QTest::addColumn<QStringList>("messages"); // "W:" warning, "C:" critical, "I:" info, "F:" fatal
        QTest::addColumn<QStringList>("lines");    // key, then its arguments after the program's name

        // giveUp is the fatal ending that follows any failure, and its list of available plugins
        // becomes the argument of the available line.
        const QString giveUp = QStringLiteral(
            "F:This application failed to start because no Qt platform plugin could be initialized. Reinstalling "
            "the application may fix this problem.\n\nAvailable platform plugins are: offscreen, xcb, wayland.\n");
        const QString notLoaded = QStringLiteral("I:Could not load the Qt platform plugin \"%1\" in \"\" even though "
                                                 "it was found.");
        const QString display = QStringLiteral("startup_cannot_open_display");
        // Each expected line is a key, then its argument after a '|'.
        const QString available = QStringLiteral("startup_platform_plugins_available|offscreen, xcb, wayland");

        QTest::newRow("no such plugin") << QStringList{"W:Could not find the Qt platform plugin \"nosuch\" in \"\"",
                                                       giveUp}
                                        << QStringList{"startup_platform_plugin_missing|nosuch", available};
        QTest::newRow("X11 display that does not answer")
            << QStringList{"W:could not connect to display :87", notLoaded.arg("xcb"), giveUp} << QStringList{display};
        QTest::newRow("Wayland display that does not answer")
            << QStringList{"C:Failed to create wl_display (No such file or directory)", notLoaded.arg("wayland"),
                           giveUp}
            << QStringList{display};
        QTest::newRow("Wayland, then X11, neither answers")
            << QStringList{"C:Failed to create wl_display (No such file or directory)", notLoaded.arg("wayland"),
                           "W:could not connect to display :87", notLoaded.arg("xcb"), giveUp}
            << QStringList{display};
        QTest::newRow("no such plugin, then a display that does not answer")
            << QStringList{"W:Could not find the Qt platform plugin \"nosuch\" in \"\"",
                           "W:could not connect to display :87", notLoaded.arg("xcb"), giveUp}
            << QStringList{"startup_platform_plugin_missing|nosuch", display, available};
        QTest::newRow("plugin there but not starting")
            << QStringList{"W:QStandardPaths: XDG_RUNTIME_DIR not set", notLoaded.arg("vnc"), giveUp}
            << QStringList{"startup_platform_plugin_failed|vnc"};
        QTest::newRow("plugin giving up by itself")
            << QStringList{"F:Could not find DRM device!"}
            << QStringList{"startup_platform_plugin_gave_up|Could not find DRM device!"};
        QTest::newRow("first window without a screen")
            << QStringList{"W:linuxfb: Failed to initialize screen", "F:Cannot create window: no screens available"}
            << QStringList{"startup_platform_plugin_gave_up|Cannot create window: no screens available"};
        QTest::newRow("nothing Qt said is understood")
            << QStringList{"W:something new", "F:given up"} << QStringList{"startup_platform_plugin_gave_up|given up"};
        // With nothing but the generic ending, a generic line is given, without the plugin list.
        QTest::newRow("a generic end alone") << QStringList{giveUp} << QStringList{"startup_platform_failed"};
    }

    void platformStartFailure()
    {
        QFETCH(QStringList, messages);
        QFETCH(QStringList, lines);
        const QMap<QString, QtMsgType> types{
            {"W", QtWarningMsg}, {"C", QtCriticalMsg}, {"I", QtInfoMsg}, {"F", QtFatalMsg}};
        PlatformStartReport report;
        for (const QString &message : messages)
            report.note(types.value(message.section(':', 0, 0)), message.section(':', 1));

        // A single report is explained in two languages, so the text is built from the table only
        // when explanation() is called.
        for (const QLocale &locale : {QLocale(QLocale::English), QLocale(QLocale::French)}) {
            const StringTable strings(locale);
            QString expected;
            for (const QString &line : lines) {
                const QStringList parts = line.split('|');
                // The program name fills %1 first and the row's argument fills the next one:
                // "startup_platform_plugin_missing|nosuch" gives
                // text(key).arg(name).arg("nosuch").
                QString text = strings.text(parts.first()).arg("quorvane-migrator");
                if (parts.size() > 1)
                    text = text.arg(parts.at(1));
                // Each line, the last included, ends in '\n'.
                expected += text + '\n';
            }
            QCOMPARE(report.explanation(strings, "quorvane-migrator"), expected);
        }
    }

    // Qt's own messages reach the terminal only when one of Qt's switches asks.
    void diagnosticsOnRequest_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<bool>("requested");
        QTest::newRow("nothing set") << QStringList{} << false;
        QTest::newRow("logging rules") << QStringList{"QT_LOGGING_RULES=qt.qpa.*=true"} << true;
        QTest::newRow("logging rules file") << QStringList{"QT_LOGGING_CONF=/tmp/rules.ini"} << true;
        QTest::newRow("plugin loader") << QStringList{"QT_DEBUG_PLUGINS=1"} << true;
        // A present variable is not enough on its own: QT_DEBUG_PLUGINS=0 and empty logging rules
        // do not count as a request.
        QTest::newRow("plugin loader off") << QStringList{"QT_DEBUG_PLUGINS=0"} << false;
        QTest::newRow("empty rules") << QStringList{"QT_LOGGING_RULES="} << false;
        QTest::newRow("other Qt variables") << QStringList{"QT_QPA_PLATFORM=xcb", "QT_SCALE_FACTOR=2"} << false;
    }

    void diagnosticsOnRequest()
    {
        QFETCH(QStringList, variables);
        QFETCH(bool, requested);
        QProcessEnvironment environment;
        for (const QString &variable : variables)
            environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
        QCOMPARE(QtMessages::diagnosticsRequested(environment), requested);
    }
};

QTEST_GUILESS_MAIN(TestStartupRules)
#include "tst_startuprules.moc"
