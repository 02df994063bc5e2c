#include "app/AppEnvironment.h"
#include "app/MigratorApplication.h"
#include "files/SystemSpecific.h"
#include "localization/Localizable.h"
#include "platform/Artwork.h"
#include "platform/ArtworkStyle.h"
#include "platform/StringTable.h"
#include "startup/CommandLine.h"
#include "startup/GraphicalSession.h"
#include "startup/SingleInstance.h"
#include "startup/WindowActivation.h"

#include <QApplication>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The command line and the display are settled before Qt loads a platform
// plugin: --help must work anywhere, and without a display Qt would abort.
// Returns the exit status, or nothing when the window may open.
std::optional<int> answerBeforeStart(const QStringList &arguments, const QLocale &locale,
                                     const QProcessEnvironment &processEnvironment)
{
    // The usual start, with no argument and a display, prints nothing: it
    // needs no string table here.
    if (arguments.size() <= 1 && GraphicalSession::isReachable(processEnvironment))
        return std::nullopt;
    const StringTable strings(locale);
    const CommandLine::Reply reply = CommandLine(strings, QStringLiteral(QUORVANE_VERSION)).interpret(arguments);
    if (!reply.startsProgram) {
        print(reply.stream == CommandLine::Reply::Stream::standardError ? stderr : stdout, reply.text);
        return reply.exitStatus;
    }
    if (!GraphicalSession::isReachable(processEnvironment)) {
        print(stderr,
              Localizable{QStringLiteral("startup_no_graphical_session")}.localized(strings).arg(
                  CommandLine::programName(arguments))
                  + QLatin1Char('\n'));
        return 1;
    }
    return std::nullopt;
}

// Qt ends the process (qFatal, then abort) when no platform plugin starts:
// a display that does not answer, no compositor behind WAYLAND_DISPLAY, a
// plugin that does not load. Installed while the application object is
// made, this handler turns any such end into the program's one line and
// status 1, and keeps Qt's own account of the failure off the terminal.
void endOnAnUnusableDisplay(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type != QtFatalMsg)
        return;
    const StringTable strings(QLocale::system());
    print(stderr,
          Localizable{QStringLiteral("startup_cannot_open_display")}.localized(strings).arg(
              QString::fromLocal8Bit(SystemSpecific::programName()))
              + QLatin1Char('\n'));
    std::fflush(stderr);
    std::_Exit(1);
}

// The program keeps no log, and Qt's own warnings (a runtime folder it
// chose itself, no browser to open a page) say nothing to the customer:
// none reaches the terminal. A fatal message still ends the program.
void keepQuiet(QtMsgType, const QMessageLogContext &, const QString &) { }

} // namespace

int main(int argc, char *argv[])
{
    const QProcessEnvironment processEnvironment = QProcessEnvironment::systemEnvironment();
    if (const auto status = answerBeforeStart(argumentsOf(argc, argv), QLocale::system(), processEnvironment))
        return *status;

    qInstallMessageHandler(endOnAnUnusableDisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(keepQuiet);
    const AppEnvironment environment = AppEnvironment::standard();
    // Read before Qt's xcb plugin took the startup id for itself.
    const ActivationToken launch = ActivationToken::fromEnvironment(processEnvironment);
    ActivationToken::clearEnvironment();
    // A start that only raises the running window goes no further.
    SingleInstance instance(QDBusConnection::sessionBus());
    switch (instance.claim(launch)) {
    case SingleInstance::Claim::handedOver:
        return 0;
    case SingleInstance::Claim::nameTaken:
        print(stderr,
              Localizable{QStringLiteral("startup_name_taken")}
                      .localized(StringTable(QLocale::system()))
                      .arg(CommandLine::programName(QCoreApplication::arguments()), SingleInstance::serviceName)
                  + QLatin1Char('\n'));
        return 1;
    case SingleInstance::Claim::first:
    case SingleInstance::Claim::noBus:
        break;
    }

    QApplication::setStyle(new ArtworkStyle); // before any window exists
    QApplication::setApplicationName(QStringLiteral("Quorvane Migrator"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Tarnvik"));
    QApplication::setDesktopFileName(QStringLiteral("com.tarnvik.QuorvaneMigrator"));
    QApplication::setWindowIcon(Artwork::icon(QStringLiteral("com.tarnvik.QuorvaneMigrator")));

    MigratorApplication migrator(environment);
    QObject::connect(&instance, &SingleInstance::activationRequested, &app, [&migrator](const ActivationToken &token) {
        WindowActivation::activate(migrator.window(), token);
    });
    migrator.launch();
    // Qt's xcb plugin answers its startup id when the window shows; its
    // Wayland plugin uses the token only when the window asks for the focus.
    if (!launch.xdgActivationToken.isEmpty())
        WindowActivation::activate(migrator.window(), {launch.xdgActivationToken, {}});
    return app.exec();
}
