// Writes the desktop entry or the AppStream metadata from its template, in
// every language of the program, with the texts of the compiled string
// tables: what the translators translate in the catalogues also names the
// program in launchers and software centres.
//
//   localize_metadata TEMPLATE OUTPUT TABLES SCREENSHOTS LANGUAGE...
//
// TABLES holds quorvane_<language>.qm for each language, English first.
// In the template, @key@ stands for the key's text. A line that holds keys
// is written in English, then once for each other language whose texts for
// that line differ from the English ones: as Key[xx]=... in a desktop
// entry, with xml:lang="xx" on the line's first element in XML. A line that
// holds @lang@ (a screenshot) is written for English, then for each other
// language whose file it names is in the SCREENSHOTS folder.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <cstdio>
#include <memory>

namespace {

const QString languageMark = QStringLiteral("@lang@");

struct Language
{
    QString code;
    std::unique_ptr<QTranslator> table;
};

bool isXml(const QString &path)
{
    return path.endsWith(QLatin1String(".xml"));
}

QString escaped(const QString &text, bool xml)
{
    if (xml)
        return text.toHtmlEscaped();
    QString value = text;
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return value;
}

// The line in one language: its keys replaced with their texts. Empty
// when a text is missing from the table.
QString filled(QString line, const QTranslator &table, bool xml)
{
    static const QRegularExpression key(QStringLiteral("@([a-z0-9_]+)@"));
    QRegularExpressionMatch match;
    while ((match = key.match(line)).hasMatch()) {
        const QString text = table.translate(nullptr, match.captured(1).toLatin1().constData());
        if (text.isEmpty())
            return QString();
        line.replace(match.capturedStart(), match.capturedLength(), escaped(text, xml));
    }
    return line;
}

// Marks the line as the given language's.
QString tagged(const QString &line, const QString &language, bool xml)
{
    QString result = line;
    if (xml) {
        static const QRegularExpression firstElement(QStringLiteral("<[A-Za-z_][A-Za-z0-9_]*"));
        const QRegularExpressionMatch match = firstElement.match(result);
        if (match.hasMatch())
            result.insert(match.capturedEnd(), QStringLiteral(" xml:lang=\"%1\"").arg(language));
        return result;
    }
    const qsizetype equals = result.indexOf(QLatin1Char('='));
    if (equals > 0)
        result.insert(equals, QLatin1Char('[') + language + QLatin1Char(']'));
    return result;
}

// The file a screenshot line names: what follows the last slash, up to the
// end of the element.
QString namedFile(const QString &line)
{
    static const QRegularExpression file(QStringLiteral("([^/<>\\s]+)<"));
    const QRegularExpressionMatch match = file.match(line);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 6) {
        std::fputs("usage: localize_metadata TEMPLATE OUTPUT TABLES SCREENSHOTS LANGUAGE...\n", stderr);
        return 2;
    }
    const QString templatePath = arguments.at(1);
    const QString outputPath = arguments.at(2);
    const QString tables = arguments.at(3);
    const QString screenshots = arguments.at(4);
    const bool xml = isXml(outputPath);

    std::vector<Language> languages;
    for (const QString &code : arguments.mid(5)) {
        auto table = std::make_unique<QTranslator>();
        const QString file = tables + QStringLiteral("/quorvane_%1.qm").arg(code);
        if (!table->load(file)) {
            std::fprintf(stderr, "localize_metadata: cannot read %s\n", qPrintable(file));
            return 1;
        }
        languages.push_back({code, std::move(table)});
    }

    QFile input(templatePath);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "localize_metadata: cannot read %s\n", qPrintable(templatePath));
        return 1;
    }
    QStringList output;
    const Language &english = languages.front();
    for (const QString &line : QString::fromUtf8(input.readAll()).split(QLatin1Char('\n'))) {
        if (line.contains(languageMark)) {
            output.append(QString(line).replace(languageMark, english.code));
            for (const Language &language : languages) {
                const QString localized =
                    tagged(QString(line).replace(languageMark, language.code), language.code, xml);
                if (&language != &english && QFileInfo::exists(screenshots + QLatin1Char('/') + namedFile(localized)))
                    output.append(localized);
            }
            continue;
        }
        const QString inEnglish = filled(line, *english.table, xml);
        if (inEnglish.isEmpty() && !line.isEmpty()) {
            std::fprintf(stderr, "localize_metadata: a key of this line has no English text: %s\n", qPrintable(line));
            return 1;
        }
        output.append(inEnglish);
        if (inEnglish == line)
            continue; // no key
        for (const Language &language : languages) {
            const QString localized = filled(line, *language.table, xml);
            if (&language != &english && !localized.isEmpty() && localized != inEnglish)
                output.append(tagged(localized, language.code, xml));
        }
    }

    QFile result(outputPath);
    if (!result.open(QIODevice::WriteOnly | QIODevice::Text)
        || result.write(output.join(QLatin1Char('\n')).toUtf8()) < 0) {
        std::fprintf(stderr, "localize_metadata: cannot write %s\n", qPrintable(outputPath));
        return 1;
    }
    return 0;
}
