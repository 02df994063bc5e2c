#include "app/AppEnvironment.h"
#include "app/MigratorApplication.h"
#include "localization/Localizable.h"
#include "platform/Artwork.h"
#include "platform/ArtworkStyle.h"
#include "platform/StringTable.h"
#include "startup/CommandLine.h"
#include "startup/GraphicalSession.h"
#include "startup/QtMessages.h"
#include "startup/SingleInstance.h"
#include "startup/WindowActivation.h"

#include <QApplication>
#include <QProcessEnvironment>

#include <cstdio>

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

} // namespace

int main(int argc, char *argv[])
{
    const QProcessEnvironment processEnvironment = QProcessEnvironment::systemEnvironment();
    if (const auto status = answerBeforeStart(argumentsOf(argc, argv), QLocale::system(), processEnvironment))
        return *status;

    const bool diagnostics = QtMessages::diagnosticsRequested(processEnvironment);
    QtMessages::watchPlatformStart(diagnostics);
    QApplication app(argc, argv);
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
    QtMessages::settle(diagnostics); // the platform plugin has shown the window
    return app.exec();
}
