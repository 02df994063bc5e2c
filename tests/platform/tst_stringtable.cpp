/*
 * Tests StringTable, which picks a catalogue language from a QLocale and looks texts up by key.
 * French locales of any region map to "fr", while German and the C locale fall back to "en". Dutch
 * has a partial catalogue whose gaps show English text, and a key found in no catalogue comes back
 * unchanged.
 */
#include "platform/StringTable.h"

#include <QTest>

class TestStringTable : public QObject
{
    Q_OBJECT

private slots:
    void followsTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sendButton");

        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "en"
                                 << "&Send";
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "fr"
                                << "&Envoyer";
        // The region does not matter: Canadian French uses the same "fr" catalogue as France.
        QTest::newRow("Canadian French") << QLocale(QLocale::French, QLocale::Canada) << "fr"
                                         << "&Envoyer";
        // A language with no catalogue reports "en" as its language, not just English texts.
        QTest::newRow("German falls back to English") << QLocale(QLocale::German) << "en"
                                                      << "&Send";
        QTest::newRow("C falls back to English") << QLocale::c() << "en"
                                                 << "&Send";
    }

    void followsTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, language);
        QFETCH(QString, sendButton);

        const StringTable table(locale);
        QCOMPARE(table.language(), language);
        QCOMPARE(table.text("request_send"), sendButton);
    }

    // A language whose catalogue is not finished: what it translates, it
    // shows; an entry not yet translated, or not there at all, shows the
    // English text, never the key.
    void unfinishedLanguageFallsBackToEnglish_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("translated") << "request_send"
                                    << "&Verzenden";
        QTest::newRow("not yet translated") << "request_title"
                                            << "Where should we send your licence?";
        // Missing from the Dutch catalogue entirely, yet answered from English, ellipsis included.
        QTest::newRow("not in the catalogue") << "choose_button"
                                              << "&Choose Quorvane…";
        // A key absent from every catalogue is returned as itself.
        QTest::newRow("in no catalogue") << "no_such_key"
                                         << "no_such_key";
    }

    void unfinishedLanguageFallsBackToEnglish()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        const StringTable table(QLocale(QLocale::Dutch));
        QCOMPARE(table.language(), QStringLiteral("nl"));
        QCOMPARE(table.text(key), text);
    }

    void keyWithoutEntryYieldsTheKey_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English") << QLocale(QLocale::English);
        QTest::newRow("French") << QLocale(QLocale::French);
    }

    void keyWithoutEntryYieldsTheKey()
    {
        QFETCH(QLocale, locale);
        const StringTable table(locale);
        QCOMPARE(table.text("no_such_key"), QStringLiteral("no_such_key"));
        // An empty key yields an empty string in every language.
        QCOMPARE(table.text(QString()), QString());
    }
};

QTEST_GUILESS_MAIN(TestStringTable)
#include "tst_stringtable.moc"
