#include "startup/QtMessages.h"

#include "files/SystemSpecific.h"
#include "platform/StringTable.h"
#include "startup/PlatformStartReport.h"

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace QtMessages {

namespace {

// Qt's message handler is a plain function, so what it needs lives here:
// Qt's own handler, which writes to the terminal; whether messages go on to
// it; and, while the start is watched, what Qt said of its platform plugin.
QtMessageHandler qtHandler = nullptr;
bool passOn = false;
PlatformStartReport *startReport = nullptr;

// Some of Qt's categories name what the window shows (the accessibility
// cache its labels, one of which names the address the licence goes to):
// whatever looks like an e-mail address is left out.
QString withoutAddresses(const QString &message)
{
    static const QRegularExpression address(QStringLiteral(R"re([^\s@"'<>()\[\]{},;:]+@[^\s@"'<>()\[\]{},;:]+)re"));
    QString said = message;
    return said.replace(address, QStringLiteral("<address>"));
}

void passOnToQt(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (passOn && qtHandler)
        qtHandler(type, context, withoutAddresses(message));
}

void watchStart(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    passOnToQt(type, context, message);
    if (!startReport)
        return;
    startReport->note(type, message);
    if (type != QtFatalMsg)
        return;
    const StringTable strings(QLocale::system());
    const QString explanation =
        startReport->explanation(strings, QString::fromLocal8Bit(SystemSpecific::programName()));
    std::fputs(explanation.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void keepQuiet(QtMsgType, const QMessageLogContext &, const QString &) { }

// Installs one of the handlers above, keeping the one Qt had (or a test
// installed) as the handler messages are passed on to.
void install(QtMessageHandler handler)
{
    const QtMessageHandler previous = qInstallMessageHandler(handler);
    if (previous != watchStart && previous != passOnToQt && previous != keepQuiet)
        qtHandler = previous;
}

} // namespace

bool diagnosticsRequested(const QProcessEnvironment &environment)
{
    const QString plugins = environment.value(QStringLiteral("QT_DEBUG_PLUGINS"));
    return !environment.value(QStringLiteral("QT_LOGGING_RULES")).isEmpty()
        || !environment.value(QStringLiteral("QT_LOGGING_CONF")).isEmpty()
        || (!plugins.isEmpty() && plugins != QLatin1String("0"));
}

void watchPlatformStart(bool diagnostics)
{
    passOn = diagnostics;
    if (!startReport)
        startReport = new PlatformStartReport;
    install(watchStart);
}

void settle(bool diagnostics)
{
    passOn = diagnostics;
    install(diagnostics ? passOnToQt : keepQuiet);
    delete std::exchange(startReport, nullptr);
}

} // namespace QtMessages
