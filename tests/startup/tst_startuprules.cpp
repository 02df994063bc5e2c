#include "platform/StringTable.h"
#include "startup/CommandLine.h"
#include "startup/GraphicalSession.h"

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
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("refused"); // the argument the refusal names

        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale french(QLocale::French, QLocale::France);
        const QString program = QStringLiteral("quorvane-migrator");
        const auto row = [&](const char *name, const QLocale &locale, QStringList arguments, Answer answer,
                             const QString &refused = {}) {
            arguments.prepend(program);
            QTest::newRow(name) << locale << arguments << int(answer) << refused;
        };

        row("no argument", english, {}, start);
        QTest::newRow("no program name either") << english << QStringList() << int(start) << QString();
        row("--help", english, {"--help"}, help);
        row("-h", french, {"-h"}, help);
        row("--version", english, {"--version"}, version);
        row("-v", french, {"-v"}, version);
        row("-hv: help wins", english, {"-hv"}, help);
        row("--version --help: help wins", english, {"--version", "--help"}, help);
        row("unknown long option", english, {"--frobnicate"}, refuse, "--frobnicate");
        row("unknown short option", french, {"-x"}, refuse, "-x");
        row("a file", english, {"/Applications/Quorvane.app"}, refuse, "/Applications/Quorvane.app");
        row("value after a flag", french, {"--help=yes"}, refuse, "--help=yes");
        row("stray word after help", english, {"--help", "extra"}, refuse, "extra");
        row("Qt's own option", english, {"-platform", "xcb"}, refuse, "-platform");
        row("lone --", english, {"--"}, refuse, "--");
        // Each argument is fine alone, so the refusal names them together.
        row("word after --", english, {"--", "-h"}, refuse, "-- -h");
        row("empty argument", english, {""}, refuse, "");
    }

    void commandLine()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, arguments);
        QFETCH(int, answer);
        QFETCH(QString, refused);

        const StringTable strings(locale);
        const CommandLine::Reply reply = CommandLine(strings, QStringLiteral("9.8.7")).interpret(arguments);
        using Stream = CommandLine::Reply::Stream;
        const QStringList lines = reply.text.split(QLatin1Char('\n'));

        QCOMPARE(reply.startsProgram, answer == start);
        switch (Answer(answer)) {
        case start:
            QCOMPARE(reply.stream, Stream::none);
            QVERIFY(reply.text.isEmpty());
            break;
        case help:
            QCOMPARE(reply.stream, Stream::standardOutput);
            QCOMPARE(reply.exitStatus, 0);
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
        if (locale.language() == QLocale::French && answer != start && answer != version)
            QVERIFY2(!reply.text.contains(QLatin1String("Usage")) && !reply.text.contains(QLatin1String("unknown")),
                     qPrintable(reply.text));
    }

    void programNameIsTheFileNameStartedBy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("name");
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

        QTest::newRow("nothing set") << QStringList{} << false;
        QTest::newRow("X11") << QStringList{"DISPLAY=:0"} << true;
        QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true;
        QTest::newRow("Wayland socket handed in") << QStringList{"WAYLAND_SOCKET=5"} << true;
        QTest::newRow("empty DISPLAY") << QStringList{"DISPLAY="} << false;
        QTest::newRow("offscreen") << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
        QTest::newRow("offscreen with options") << QStringList{"QT_QPA_PLATFORM=offscreen:fontengine=freetype"} << true;
        QTest::newRow("minimal") << QStringList{"QT_QPA_PLATFORM=minimal"} << true;
        QTest::newRow("vnc") << QStringList{"QT_QPA_PLATFORM=vnc"} << true;
        QTest::newRow("xcb without display") << QStringList{"QT_QPA_PLATFORM=xcb"} << false;
        QTest::newRow("wayland without display") << QStringList{"QT_QPA_PLATFORM=wayland"} << false;
        QTest::newRow("wayland-egl without display") << QStringList{"QT_QPA_PLATFORM=wayland-egl"} << false;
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
};

QTEST_GUILESS_MAIN(TestStartupRules)
#include "tst_startuprules.moc"
