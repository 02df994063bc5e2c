/*
 * Collects Qt's start-up messages into a list of attempts, one per plugin Qt names, and turns that
 * list into the program's own lines. note() keeps a pending display-unreachable flag, which the
 * next "could not load ... even though it was found" message consumes. This tells a plugin that
 * failed because no display answered apart from one that simply failed; a "could not find" message
 * clears the flag. explanation() words each attempt, drops repeated lines, and adds the plugin
 * list only when some plugin was missing.
 */
#include "startup/PlatformStartReport.h"

#include "platform/StringTable.h"

#include <QRegularExpression>

namespace {

QString localized(const char *key, const StringTable &strings)
{
    return strings.text(QString::fromLatin1(key));
}

} // namespace

void PlatformStartReport::note(QtMsgType type, const QString &message)
{
    // Qt may warn at every start of something else (a session without a
    // runtime folder, a compositor without some protocol): the expressions
    // are made and compiled only for what can concern the platform plugin.
    if (type != QtFatalMsg && !message.contains(QLatin1String("platform plugin"))
        && !message.contains(QLatin1String("display"), Qt::CaseInsensitive))
        return;
    // Qt's own words, the same since Qt 5.
    static const QRegularExpression notFound(
        QStringLiteral(R"re(Could not find the Qt platform plugin "([^"]*)")re"));
    static const QRegularExpression foundButNotLoaded(
        QStringLiteral(R"re(Could not load the Qt platform plugin "([^"]*)".*even though it was found)re"));
    static const QRegularExpression availablePlugins(
        QStringLiteral(R"(Available platform plugins are: ([^\n]*?)\.?\s*$)"));
    static const QRegularExpression noPluginStarted(QStringLiteral("no Qt platform plugin could be initialized"));
    // What the X11 and Wayland plugins say when nobody answers at the display.
    static const QRegularExpression displayUnreachable(
        QStringLiteral("could not connect to display|Failed to create wl_display"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto match = notFound.match(message); match.hasMatch()) {
        m_attempts.append({match.captured(1), Outcome::missing, {}});
        m_displayUnreachable = false;
    } else if (const auto match = foundButNotLoaded.match(message); match.hasMatch()) {
        // Example: a "could not connect to display" message, then Qt's "could not load" message
        // naming xcb, records xcb as displayUnreachable and resets the flag.
        m_attempts.append(
            {match.captured(1), m_displayUnreachable ? Outcome::displayUnreachable : Outcome::failed, {}});
        m_displayUnreachable = false;
    } else if (displayUnreachable.match(message).hasMatch()) {
        m_displayUnreachable = true;
    } else if (type == QtFatalMsg) {
        // This final fatal message names no plugin, only the list, which explanation() shows after
        // a missing one.
        if (noPluginStarted.match(message).hasMatch()) {
            if (const auto match = availablePlugins.match(message); match.hasMatch())
                m_available = match.captured(1).trimmed();
        } else {
            // The plugin gave up by itself, before Qt could name it.
            m_attempts.append({QString(), Outcome::failed, message.trimmed()});
        }
    }
}

QString PlatformStartReport::explanation(const StringTable &strings, const QString &program) const
{
    QStringList lines;
    bool missing = false;
    for (const Attempt &attempt : m_attempts) {
        QString line;
        switch (attempt.outcome) {
        case Outcome::missing:
            missing = true;
            line = localized("startup_platform_plugin_missing", strings).arg(program, attempt.plugin);
            break;
        case Outcome::displayUnreachable:
            line = localized("startup_cannot_open_display", strings).arg(program);
            break;
        case Outcome::failed:
            line = attempt.plugin.isEmpty()
                ? localized("startup_platform_plugin_gave_up", strings).arg(program, attempt.reason)
                : localized("startup_platform_plugin_failed", strings).arg(program, attempt.plugin);
            break;
        }
        // Several attempts can read alike, such as two Wayland plugins that both fail to reach the
        // display, so each line is kept once, in first order.
        if (!lines.contains(line))
            lines.append(line);
    }
    // With no attempt recorded, a general line still tells why the program ends.
    if (lines.isEmpty())
        lines.append(localized("startup_platform_failed", strings).arg(program));
    if (missing && !m_available.isEmpty())
        lines.append(localized("startup_platform_plugins_available", strings).arg(program, m_available));
    // Joined and closed with a newline, so every line, the last included, ends with one.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
