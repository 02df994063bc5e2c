#pragma once

#include <QString>
#include <QStringList>

class StringTable;

// The program's answer to its command line, settled before any window
// exists. It takes --help and --version, like every command-line program;
// started without an argument it opens its window, and it refuses anything
// else rather than guess what was meant.
class CommandLine
{
public:
    // The status of a refused command line, as for any usage error.
    static constexpr int usageErrorStatus = 2;

    struct Reply
    {
        enum class Stream { none, standardOutput, standardError };

        bool startsProgram = false;
        Stream stream = Stream::none;
        QString text; // one or more lines, each ending with a newline
        int exitStatus = 0;
    };

    CommandLine(const StringTable &strings, QString version);

    // The name the program was started by, for its messages.
    static QString programName(const QStringList &arguments);

    // `arguments` as the program received them, its own name first.
    Reply interpret(const QStringList &arguments) const;

private:
    QString localized(const char *key) const;
    QString helpText(const QString &program) const;
    QString versionText() const;
    QString refusal(const QString &program, const QString &argument) const;

    const StringTable &m_strings;
    const QString m_version;
};
