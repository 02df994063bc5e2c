#include "platform/StringTable.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

// Every key that the code or an interface file uses must have a finished
// entry in each language, and the compiled tables must deliver it.
namespace {

const QString sourceDir = QStringLiteral(QUORVANE_SOURCE_DIR);

struct Entry
{
    QString text;
    bool finished = false;
};

QMap<QString, Entry> readCatalogue(const QString &path)
{
    QMap<QString, Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const bool unfinished = xml.attributes().value("type") == QLatin1String("unfinished");
            const QString text = xml.readElementText();
            entries.insert(source, {text, !unfinished && !text.trimmed().isEmpty()});
        }
    }
    return entries;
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

// Keys looked up in the code: Localizable{QStringLiteral("key")},
// Localizable{"key"} and localized("key").
QSet<QString> codeKeys()
{
    static const QRegularExpression lookup(QStringLiteral(
        R"re((?:Localizable\{\s*(?:QStringLiteral\(\s*|QString::fromLatin1\(\s*)?|localized\(\s*)"([a-z0-9_]+)")re"));
    QSet<QString> keys;
    QDirIterator it(sourceDir + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString code = readText(it.next());
        for (const auto &match : lookup.globalMatch(code))
            keys.insert(match.captured(1));
    }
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

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void everyUsedKeyHasFinishedEntries_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("French") << "fr";
    }

    void everyUsedKeyHasFinishedEntries()
    {
        QFETCH(QString, language);
        const auto catalogue =
            readCatalogue(sourceDir + QStringLiteral("/src/resources/translations/quorvane_%1.ts").arg(language));
        QVERIFY(!catalogue.isEmpty());
        const QSet<QString> used = interfaceKeys() | codeKeys();
        // Both scans found what they look for.
        QVERIFY(interfaceKeys().contains("request_send"));
        QVERIFY(codeKeys().contains("error_invalid_app"));

        const StringTable table{QLocale(language)};
        for (const QString &key : used) {
            QVERIFY2(catalogue.contains(key), qPrintable(language + ": no entry for " + key));
            QVERIFY2(catalogue[key].finished, qPrintable(language + ": unfinished entry " + key));
            QCOMPARE(table.text(key), catalogue[key].text);
        }
        for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it)
            QVERIFY2(it->finished, qPrintable(language + ": unfinished entry " + it.key()));
    }

    // A name the eye reads as one word is never split at the end of a line
    // of a wrapping label.
    void productNamesNeverBreak_data() { everyUsedKeyHasFinishedEntries_data(); }

    void productNamesNeverBreak()
    {
        QFETCH(QString, language);
        const auto catalogue =
            readCatalogue(sourceDir + QStringLiteral("/src/resources/translations/quorvane_%1.ts").arg(language));
        static const QRegularExpression breakable(QStringLiteral(R"(App\s+Store)"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
        bool named = false;
        for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it) {
            for (const auto &match : breakable.globalMatch(it->text)) {
                named = true;
                QVERIFY2(match.captured() == QStringLiteral("App\u00a0Store"),
                         qPrintable(language + ": " + it.key() + " may break “App Store”"));
            }
        }
        QVERIFY(named);
    }

    // French sets a narrow or plain no-break space before ":", ";", "?"
    // and "!", so that the sign never starts a line of its own.
    void frenchPunctuationKeepsItsSpace()
    {
        const auto catalogue = readCatalogue(sourceDir + QStringLiteral("/src/resources/translations/quorvane_fr.ts"));
        QVERIFY(!catalogue.isEmpty());
        static const QRegularExpression breakable(QStringLiteral(R"(\s[:;?!](\s|$))"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
        for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it) {
            for (const auto &match : breakable.globalMatch(it->text)) {
                const QChar space = match.captured().at(0);
                QVERIFY2(space == QChar(0x00a0) || space == QChar(0x202f),
                         qPrintable("fr: " + it.key() + " may break before “" + match.captured().at(1) + "”"));
            }
        }
    }

    void bothLanguagesHaveTheSameKeysAndPlaceholders()
    {
        const QString folder = sourceDir + "/src/resources/translations/";
        const auto english = readCatalogue(folder + "quorvane_en.ts");
        const auto french = readCatalogue(folder + "quorvane_fr.ts");
        QCOMPARE(QStringList(french.keys()), QStringList(english.keys()));
        for (auto it = english.cbegin(); it != english.cend(); ++it)
            QCOMPARE(placeholders(french[it.key()].text), placeholders(it->text));
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
