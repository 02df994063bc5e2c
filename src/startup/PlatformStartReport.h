#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class StringTable;

// Why no window can open, read from what Qt says while it starts its
// platform plugin, which it does before anything else and gives up with a
// fatal message: a display that does not answer, a plugin that Qt does not
// have, or one that it has but that does not start. The program ends with
// its own lines, one per cause, instead of Qt's account.
class PlatformStartReport
{
public:
    // One of Qt's messages, in the order Qt gave them.
    void note(QtMsgType type, const QString &message);

    // The program's lines, each ending with a newline, in the table's
    // language.
    QString explanation(const StringTable &strings, const QString &program) const;

private:
    enum class Outcome { missing, displayUnreachable, failed };

    struct Attempt
    {
        QString plugin; // empty when the plugin gave up without Qt naming it
        Outcome outcome;
        QString reason; // the plugin's own last word, when it gave up itself
    };

    QList<Attempt> m_attempts;
    bool m_displayUnreachable = false; // said before Qt names the plugin
    QString m_available;               // the plugins Qt has, as it lists them
};
