#include "startup/QtMessages.h"

#include "files/SystemSpecific.h"
#include "platform/StringTable.h"
#include "startup/PlatformStartReport.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace QtMessages {

namespace {

// The start being watched. Qt's message handler is a plain function, so
// what it needs lives here, from watchPlatformStart() to settle().
struct PlatformStartWatch
{
    bool passOn = false;
    QtMessageHandler qtHandler = nullptr;
    PlatformStartReport report;
};
PlatformStartWatch *watch = nullptr;

void watchStart(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!watch)
        return;
    if (watch->passOn)
        watch->qtHandler(type, context, message);
    watch->report.note(type, message);
    if (type != QtFatalMsg)
        return;
    const StringTable strings(QLocale::system());
    const QString explanation =
        watch->report.explanation(strings, QString::fromLocal8Bit(SystemSpecific::programName()));
    std::fputs(explanation.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void keepQuiet(QtMsgType, const QMessageLogContext &, const QString &) { }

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
    if (!watch)
        watch = new PlatformStartWatch;
    watch->passOn = diagnostics;
    watch->qtHandler = qInstallMessageHandler(watchStart);
}

void settle(bool diagnostics)
{
    const QtMessageHandler qtHandler = watch ? watch->qtHandler : nullptr;
    qInstallMessageHandler(diagnostics ? qtHandler : keepQuiet);
    delete std::exchange(watch, nullptr);
}

} // namespace QtMessages
