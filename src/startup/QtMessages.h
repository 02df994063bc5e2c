#pragma once

#include <QProcessEnvironment>

// What becomes of Qt's own messages. The program keeps no log, and by
// default nothing of Qt's reaches the terminal: its warnings (a runtime
// folder it chose itself, no browser to open a page) say nothing to the
// customer. When support asks, Qt's standard switches let them through:
// its logging rules (QT_LOGGING_RULES, QT_LOGGING_CONF) and the plugin
// loader's account (QT_DEBUG_PLUGINS). The program adds none of its own,
// and leaves out of Qt's whatever looks like an e-mail address (a label
// that names it, say); the receipt never reaches a message.
namespace QtMessages {

// Whether the environment sets one of Qt's diagnostic switches.
bool diagnosticsRequested(const QProcessEnvironment &environment);

// From now until settle(): Qt's messages are passed on when diagnostics
// were asked for, and read for the cause should Qt give up on its platform
// plugin (when the application object is made, or when the first window
// finds no screen); then the program writes its own lines naming that
// cause (PlatformStartReport) and ends with status 1, never with Qt's
// abort.
void watchPlatformStart(bool diagnostics);

// Once the window is up: Qt's messages reach the terminal only when
// diagnostics were asked for. A fatal one still ends the program.
void settle(bool diagnostics);

} // namespace QtMessages
