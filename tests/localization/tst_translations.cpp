#include "platform/StringTable.h"
#include "resources/translations/SourceTexts.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// The string tables as Qt Linguist maintains them: every key that the code
// or an interface file uses is listed with its English text and has a
// finished entry in each language, every listed key is used, the compiled
// tables deliver the entries, and the translators' own update command keeps
// every entry.
namespace {

const QString sourceDir = QStringLiteral(QUORVANE_SOURCE_DIR);
const QString translationsDir = sourceDir + QStringLiteral("/src/resources/translations");
const QString sourceTextsFile = translationsDir + QStringLiteral("/SourceTexts.h");

struct Entry
{
    QString source; // the English text
    QString translation;
    bool finished = false;

    bool operator==(const Entry &) const = default;
};

struct Catalogue
{
    QString language;
    QMap<QString, Entry> entries; // by id
    QStringList withoutId;        // sources of messages that have no id
};

Catalogue readCatalogue(const QString &path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return catalogue;
    QXmlStreamReader xml(&file);
    QString id;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            if (id.isEmpty())
                catalogue.withoutId.append(entry.source);
            else
                catalogue.entries.insert(id, entry);
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("TS")) {
            catalogue.language = xml.attributes().value("language").toString();
        } else if (xml.name() == QLatin1String("message")) {
            id = xml.attributes().value("id").toString();
            entry = Entry();
        } else if (xml.name() == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QStringView type = xml.attributes().value("type");
            entry.translation = xml.readElementText();
            entry.finished = type.isEmpty() && !entry.translation.trimmed().isEmpty();
        }
    }
    return catalogue;
}

QString catalogueFile(const QString &language)
{
    return translationsDir + QStringLiteral("/quorvane_%1.ts").arg(language);
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Keys carried by controls in the interface files.
QSet<QString> interfaceKeys()
{
    QSet<QString> keys;
    QDirIterator it(sourceDir + "/src", {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            if (xml.readNextStartElement() && xml.name() == QLatin1String("property")
                && xml.attributes().value("name") == QLatin1String("xibLocKey")) {
                xml.readNextStartElement(); // <string>
                keys.insert(xml.readElementText());
            }
        }
    }
    return keys;
}

// The program's sources, but for the list of source texts.
QStringList codeFiles()
{
    QStringList files;
    QDirIterator it(sourceDir + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (QFileInfo(file) != QFileInfo(sourceTextsFile))
            files.append(file);
    }
    return files;
}

// The first captured text of every match in the code.
QSet<QString> capturedInCode(const QRegularExpression &pattern)
{
    QSet<QString> found;
    for (const QString &file : codeFiles()) {
        for (const auto &match : pattern.globalMatch(readText(file)))
            found.insert(match.captured(1));
    }
    return found;
}

// Keys looked up in the code: Localizable{QStringLiteral("key")},
// Localizable{"key"}, localized("key"), and the keys that a function picks
// from among several, marked QT_TRID_NOOP("key") or qtTrId("key").
QSet<QString> codeKeys()
{
    return capturedInCode(QRegularExpression(QStringLiteral(
        R"re((?:Localizable\{\s*(?:QStringLiteral\(\s*|QString::fromLatin1\(\s*)?|localized\(\s*|QT_TRID_NOOP\(\s*|qtTrId\(\s*)"([a-z0-9_]+)")re")));
}

// Every text in double quotes in the code: a listed key found among them is
// in use, however the code hands it to the table.
QSet<QString> quotedTexts()
{
    return capturedInCode(QRegularExpression(QStringLiteral(R"re("([a-z0-9_]+)")re")));
}

// Keys that the templates of the desktop entry and the AppStream metadata
// name as @key@.
QSet<QString> metadataKeys()
{
    static const QRegularExpression placeholder(QStringLiteral("@([a-z0-9_]+)@"));
    QSet<QString> keys;
    QDirIterator it(sourceDir + "/src/resources/desktop", {"*.in"}, QDir::Files);
    while (it.hasNext()) {
        for (const auto &match : placeholder.globalMatch(readText(it.next())))
            keys.insert(match.captured(1));
    }
    keys.remove(QStringLiteral("lang"));
    return keys;
}

QSet<QString> listedKeys()
{
    QSet<QString> keys;
    for (const char *key : SourceTexts::keys)
        keys.insert(QString::fromLatin1(key));
    return keys;
}

QStringList placeholders(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("%[0-9]+"));
    QStringList found;
    for (const auto &match : marker.globalMatch(text))
        found.append(match.captured());
    found.sort();
    return found;
}

QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

// The program's languages, English first, as the build read them from
// their list.
const QStringList languages = QStringLiteral(QUORVANE_LANGUAGES).split(QLatin1Char(' '));

void addLanguageRows()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : languages)
        QTest::newRow(qPrintable(language)) << language;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void everyUsedKeyIsListedAndEveryListedKeyIsUsed()
    {
        const QSet<QString> used = interfaceKeys() | codeKeys() | metadataKeys();
        // The scans found what they look for, the picked keys too.
        QVERIFY(interfaceKeys().contains("request_send"));
        QVERIFY(codeKeys().contains("error_invalid_app"));
        QVERIFY(codeKeys().contains("failure_timed_out"));
        QVERIFY(metadataKeys().contains("metadata_summary"));

        const QSet<QString> listed = listedKeys();
        QCOMPARE(qsizetype(std::size(SourceTexts::keys)), listed.size()); // each key once
        QVERIFY2((used - listed).isEmpty(),
                 qPrintable("used but not listed in SourceTexts.h: " + sorted(used - listed).join(' ')));
        const QSet<QString> unused = listed - interfaceKeys() - quotedTexts() - metadataKeys();
        QVERIFY2(unused.isEmpty(), qPrintable("listed in SourceTexts.h but used nowhere: " + sorted(unused).join(' ')));
    }

    void everyListedKeyHasItsEntries_data() { addLanguageRows(); }

    void everyListedKeyHasItsEntries()
    {
        QFETCH(QString, language);
        const Catalogue catalogue = readCatalogue(catalogueFile(language));
        QVERIFY(!catalogue.entries.isEmpty());
        QVERIFY2(catalogue.withoutId.isEmpty(),
                 qPrintable("messages without an id: " + catalogue.withoutId.join(", ")));
        QCOMPARE(QSet<QString>(catalogue.entries.keyBegin(), catalogue.entries.keyEnd()), listedKeys());

        const StringTable table{QLocale(language)};
        QVERIFY(table.language().startsWith(language));
        const bool sourceLanguage = language == QLatin1String("en");
        for (auto it = catalogue.entries.cbegin(); it != catalogue.entries.cend(); ++it) {
            const QString &key = it.key();
            QVERIFY2(!it->source.trimmed().isEmpty(), qPrintable(key + " has no English text"));
            // The English table is its sources; every other language
            // translates each of them.
            if (sourceLanguage) {
                QCOMPARE(table.text(key), it->source);
            } else {
                QVERIFY2(it->finished, qPrintable(language + ": unfinished entry " + key));
                QCOMPARE(table.text(key), it->translation);
            }
        }
    }

    void translationsKeepThePlaceholders_data() { addLanguageRows(); }

    void translationsKeepThePlaceholders()
    {
        QFETCH(QString, language);
        const Catalogue catalogue = readCatalogue(catalogueFile(language));
        QVERIFY(!catalogue.entries.isEmpty());
        for (auto it = catalogue.entries.cbegin(); it != catalogue.entries.cend(); ++it) {
            if (it->finished)
                QCOMPARE(placeholders(it->translation), placeholders(it->source));
        }
    }

    // A name the eye reads as one word is never split at the end of a line
    // of a wrapping label.
    void productNamesNeverBreak_data() { addLanguageRows(); }

    void productNamesNeverBreak()
    {
        QFETCH(QString, language);
        const Catalogue catalogue = readCatalogue(catalogueFile(language));
        static const QRegularExpression breakable(QStringLiteral(R"(App\s+Store)"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
        bool named = false;
        for (auto it = catalogue.entries.cbegin(); it != catalogue.entries.cend(); ++it) {
            for (const QString &text : {it->source, it->translation}) {
                for (const auto &match : breakable.globalMatch(text)) {
                    named = true;
                    QVERIFY2(match.captured() == QStringLiteral("App\u00a0Store"),
                             qPrintable(language + ": " + it.key() + " may break “App Store”"));
                }
            }
        }
        QVERIFY(named);
    }

    // French sets a narrow or plain no-break space before ":", ";", "?"
    // and "!", so that the sign never starts a line of its own.
    void frenchPunctuationKeepsItsSpace()
    {
        const Catalogue catalogue = readCatalogue(catalogueFile(QStringLiteral("fr")));
        QVERIFY(!catalogue.entries.isEmpty());
        static const QRegularExpression breakable(QStringLiteral(R"(\s[:;?!](\s|$))"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
        for (auto it = catalogue.entries.cbegin(); it != catalogue.entries.cend(); ++it) {
            for (const auto &match : breakable.globalMatch(it->translation)) {
                const QChar space = match.captured().at(0);
                QVERIFY2(space == QChar(0x00a0) || space == QChar(0x202f),
                         qPrintable("fr: " + it.key() + " may break before “" + match.captured().at(1) + "”"));
            }
        }
    }

    // The launcher's entry and the software centre's metadata, as the build
    // fills them: every line that holds a text in each language, and a
    // language's own screenshots where it has them.
    void launcherAndSoftwareCentreSpeakEveryLanguage_data() { addLanguageRows(); }

    void launcherAndSoftwareCentreSpeakEveryLanguage()
    {
        QFETCH(QString, language);
        const QString entry = readText(QStringLiteral(QUORVANE_METADATA_DIR "/com.tarnvik.QuorvaneMigrator.desktop"));
        const QString metainfo =
            readText(QStringLiteral(QUORVANE_METADATA_DIR "/com.tarnvik.QuorvaneMigrator.metainfo.xml"));
        QVERIFY(!entry.isEmpty() && !metainfo.isEmpty());

        const StringTable table{QLocale(language)};
        const bool english = language == QLatin1String("en");
        const QString entryTag = english ? QString() : QStringLiteral("[%1]").arg(language);
        const QString xmlTag = english ? QString() : QStringLiteral(" xml:lang=\"%1\"").arg(language);
        const auto entryLines = entry.split(QLatin1Char('\n'));
        for (const auto &[field, key] : {std::pair{"GenericName", "metadata_generic_name"},
                                         {"Comment", "metadata_summary"},
                                         {"Keywords", "metadata_keywords"}}) {
            const QString line = QString::fromLatin1(field) + entryTag + QLatin1Char('=') + table.text(key);
            QVERIFY2(entryLines.contains(line), qPrintable("desktop entry lacks " + line));
        }
        for (const auto &[element, key] : {std::pair{"summary", "metadata_summary"},
                                           {"p", "metadata_description"},
                                           {"caption", "metadata_screenshot_choose"},
                                           {"caption", "metadata_screenshot_refused"}}) {
            const QString line = QStringLiteral("<%1%2>%3</%1>").arg(element, xmlTag, table.text(key).toHtmlEscaped());
            QVERIFY2(metainfo.contains(line), qPrintable("metadata lacks " + line));
        }

        for (const QString picture : {"choose", "request", "sent", "invalid-request"}) {
            const QString file = QStringLiteral("%1-%2.png").arg(language, picture);
            const bool taken = QFileInfo::exists(sourceDir + "/doc/screenshots/" + file);
            QCOMPARE(metainfo.contains(QStringLiteral("<image%1>").arg(xmlTag)) && metainfo.contains("/" + file + "<"),
                     taken || english);
        }
    }

    // What a translator runs (the update_translations target: lupdate over
    // the program's sources), run on copies of the catalogues: it finds
    // every key with its English text, so it loses, changes and adds
    // nothing.
    void updatingTheCataloguesKeepsEveryEntry()
    {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        QStringList copies;
        for (const QString &language : languages) {
            const QString copy = work.filePath(QFileInfo(catalogueFile(language)).fileName());
            QVERIFY(QFile::copy(catalogueFile(language), copy));
            copies.append(copy);
        }

        // The project file that the target hands to lupdate, made the way
        // the target makes it.
        const QString project = work.filePath("project.json");
        QProcess generate;
        generate.start(QStringLiteral(QUORVANE_CMAKE),
                       {"-DIN_FILE=" QUORVANE_LUPDATE_PROJECT, "-DOUT_FILE=" + project, "-P",
                        QStringLiteral(QUORVANE_LUPDATE_PROJECT_SCRIPT)});
        QVERIFY(generate.waitForFinished(60000));
        QVERIFY2(generate.exitCode() == 0, generate.readAllStandardError().constData());

        // The same project, on the copies.
        QFile projectFile(project);
        QVERIFY(projectFile.open(QIODevice::ReadWrite));
        QJsonObject description = QJsonDocument::fromJson(projectFile.readAll()).object();
        QCOMPARE(description.value("translations").toArray().size(), languages.size());
        description.insert("translations", QJsonArray::fromStringList(copies));
        projectFile.resize(0);
        projectFile.write(QJsonDocument(description).toJson());
        projectFile.close();

        QProcess lupdate;
        QStringList arguments{"-project", project};
        arguments += QStringLiteral(QUORVANE_LUPDATE_OPTIONS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        lupdate.start(QStringLiteral(QUORVANE_LUPDATE), arguments);
        QVERIFY(lupdate.waitForFinished(120000));
        const QString errors = QString::fromLocal8Bit(lupdate.readAllStandardError());
        QVERIFY2(lupdate.exitCode() == 0, qPrintable(errors));
        QVERIFY2(!errors.contains(QLatin1String("warning")), qPrintable(errors));

        for (qsizetype i = 0; i < languages.size(); ++i) {
            const Catalogue before = readCatalogue(catalogueFile(languages[i]));
            const Catalogue after = readCatalogue(copies[i]);
            QVERIFY(!before.entries.isEmpty());
            QCOMPARE(after.language, before.language);
            for (auto it = before.entries.cbegin(); it != before.entries.cend(); ++it) {
                QVERIFY2(after.entries.contains(it.key()), qPrintable(languages[i] + ": lost " + it.key()));
                QVERIFY2(
                    after.entries[it.key()] == *it,
                    qPrintable(languages[i] + ": " + it.key() + " changed; is its English text in SourceTexts.h?"));
            }
            const QStringList added = sorted(QSet<QString>(after.entries.keyBegin(), after.entries.keyEnd())
                                             - QSet<QString>(before.entries.keyBegin(), before.entries.keyEnd()));
            QVERIFY2(added.isEmpty(),
                     qPrintable(languages[i]
                                + ": not yet in the catalogue (build update_translations): " + added.join(' ')));
            QVERIFY2(after.withoutId.isEmpty(), qPrintable("texts without an id: " + after.withoutId.join(", ")));
        }
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
