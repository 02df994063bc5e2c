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
        QTest::newRow("Canadian French") << QLocale(QLocale::French, QLocale::Canada) << "fr"
                                         << "&Envoyer";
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
        QCOMPARE(table.text(QString()), QString());
    }
};

QTEST_GUILESS_MAIN(TestStringTable)
#include "tst_stringtable.moc"
