#include "startup/CommandLine.h"

#include "platform/StringTable.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

const QString fallbackProgramName = QStringLiteral("quorvane-migrator");

struct Options
{
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}};
};

// Parses the arguments; false when the parser refuses them or finds an
// argument that is not an option (the program takes no file or other value).
bool parse(QCommandLineParser &parser, const Options &options, const QStringList &arguments)
{
    parser.addOption(options.help);
    parser.addOption(options.version);
    return parser.parse(arguments) && parser.positionalArguments().isEmpty();
}

// The first argument that the program does not take. Each one is parsed on
// its own, so the answer names exactly what was typed, whether the parser
// found an unknown option, a value after a flag or a stray word.
QString firstRefusedArgument(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QCommandLineParser single;
        if (!parse(single, Options{}, {arguments.first(), arguments.at(i)}))
            return arguments.at(i);
    }
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString line(const QString &text)
{
    return text + QLatin1Char('\n');
}

} // namespace

CommandLine::CommandLine(const StringTable &strings, QString version)
    : m_strings(strings)
    , m_version(std::move(version))
{
}

QString CommandLine::programName(const QStringList &arguments)
{
    const QString name = QFileInfo(arguments.value(0)).fileName();
    return name.isEmpty() ? fallbackProgramName : name;
}

CommandLine::Reply CommandLine::interpret(const QStringList &arguments) const
{
    if (arguments.size() <= 1)
        return Reply{true, Reply::Stream::none, QString(), 0};

    const Options options;
    QCommandLineParser parser;
    // Anything but the two options is refused, even a lone "--".
    if (!parse(parser, options, arguments) || !(parser.isSet(options.help) || parser.isSet(options.version)))
        return Reply{false, Reply::Stream::standardError,
                     refusal(programName(arguments), firstRefusedArgument(arguments)), usageErrorStatus};
    // Asked for both, the help is the more useful answer; it names --version.
    if (parser.isSet(options.help))
        return Reply{false, Reply::Stream::standardOutput, helpText(programName(arguments)), 0};
    return Reply{false, Reply::Stream::standardOutput, versionText(), 0};
}

QString CommandLine::localized(const char *key) const
{
    return m_strings.text(QString::fromLatin1(key));
}

QString CommandLine::helpText(const QString &program) const
{
    const QList<std::pair<QString, QString>> options{
        {QStringLiteral("-h, --help"), localized("cli_option_help")},
        {QStringLiteral("-v, --version"), localized("cli_option_version")},
    };
    qsizetype width = 0;
    for (const auto &[names, description] : options)
        width = std::max(width, names.size());

    QString help = line(localized("cli_usage").arg(program)) + line(localized("about_description"))
        + line(localized("cli_help_window")) + line(QString()) + line(localized("cli_options"));
    for (const auto &[names, description] : options)
        help += line(QStringLiteral("  ") + names.leftJustified(width + 2) + description);
    return help;
}

QString CommandLine::versionText() const
{
    return line(localized("about_name_version").arg(m_version)) + line(localized("about_copyright"))
        + line(localized("about_licence"));
}

QString CommandLine::refusal(const QString &program, const QString &argument) const
{
    return line(localized("cli_refused_argument").arg(program, argument))
        + line(localized("cli_try_help").arg(program));
}
