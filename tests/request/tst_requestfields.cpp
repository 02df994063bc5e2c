#include "platform/Bundle.h"
#include "platform/Locale.h"
#include "request/RequestFields.h"
#include "support/BundleFixture.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

// The fields of a request: where each value comes from and what stands in
// for a missing source.
namespace {

using OptionalText = std::optional<QString>;

Bundle openApp(const QString &path)
{
    const std::optional<Bundle> bundle = Bundle::open(QUrl::fromLocalFile(path));
    if (!bundle)
        qFatal("the fixture bundle does not open");
    return *bundle;
}

} // namespace

Q_DECLARE_METATYPE(OptionalText)

class TestRequestFields : public QObject
{
    Q_OBJECT

private slots:
    void allElevenFields()
    {
        QTemporaryDir folder;
        const Bundle bundle = openApp(BundleFixture::makeApp(folder.path(), "Quorvane.app",
                                                             BundleFixture::quorvaneInfo(),
                                                             BundleFixture::Format::Binary, QByteArray("abc")));
        const RequestFields fields = collectRequestFields(bundle, " Ann@Example.org", QString("FR"));
        const RequestFields expected{
            {"appName", "Quorvane"},
            {"bundleID", "com.tarnvik.Quorvane"},
            {"version", "2741"},
            {"versionShort", "4.2.1"},
            {"feedback", "Please upgrade Mac App Store version to User-Licence."},
            {"name", " Ann@Example.org"},
            {"email", " Ann@Example.org"},
            {"type", "Quorvane Migration"},
            {"lang", "fr"},
            {"id", "quorvane-mas-direct"},
            {"file", "YWJj"},
        };
        QCOMPARE(fields.size(), size_t(11));
        for (const auto &[name, value] : expected)
            QCOMPARE(fields.count(name) ? fields.at(name) : QStringLiteral("<missing>"), value);
    }

    void informationValues_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: key missing
        QTest::addColumn<QString>("sent");

        QTest::newRow("plain") << QVariant("Quorvane") << "Quorvane";
        QTest::newRow("spaces and a line break around, inner spaces kept")
            << QVariant("  Quorvane  Pro \n") << "Quorvane  Pro";
        QTest::newRow("only white space gives empty text") << QVariant(" \t\r\n ") << "";
        QTest::newRow("Unicode white space and line breaks")
            << QVariant(QString::fromUtf8("\u00a0\u3000\u2028Quorvane\u0085\u2029\u2003")) << "Quorvane";
        QTest::newRow("zero-width space is no white space")
            << QVariant(QString::fromUtf8("\u200bQuorvane")) << QString::fromUtf8("\u200bQuorvane");
        QTest::newRow("missing") << QVariant() << "unknown";
        QTest::newRow("number") << QVariant(2741) << "unknown";
        QTest::newRow("Boolean") << QVariant(true) << "unknown";
        QTest::newRow("list") << QVariant(QVariantList{"Quorvane"}) << "unknown";
        QTest::newRow("dictionary") << QVariant(QVariantMap{{"a", "b"}}) << "unknown";
    }

    // The same rule holds for all four information keys.
    void informationValues()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, sent);

        const std::pair<const char *, const char *> keys[] = {
            {"CFBundleName", "appName"},
            {"CFBundleIdentifier", "bundleID"},
            {"CFBundleVersion", "version"},
            {"CFBundleShortVersionString", "versionShort"},
        };
        for (const auto &[key, field] : keys) {
            QVariantMap info = BundleFixture::quorvaneInfo();
            info.remove(key);
            if (stored.isValid())
                info.insert(key, stored);
            QTemporaryDir folder;
            const Bundle bundle = openApp(BundleFixture::makeApp(folder.path(), "Q.app", info));
            const RequestFields fields = collectRequestFields(bundle, "a@b.cd", QString("en"));
            QCOMPARE(fields.at(field), sent);
        }
    }

    void language_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("lang");

        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "fr";
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "en";
        QTest::newRow("three-letter code") << QLocale(QLocale::Filipino) << "fil";
        QTest::newRow("C locale has no language") << QLocale::c() << "unknown";
    }

    void language()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, lang);
        QTemporaryDir folder;
        const Bundle bundle = openApp(BundleFixture::makeApp(folder.path(), "Q.app", BundleFixture::quorvaneInfo()));
        QCOMPARE(collectRequestFields(bundle, "a@b.cd", Locale::languageCode(locale)).at("lang"), lang);
    }

    void languageCodeIsLowerCased()
    {
        QTemporaryDir folder;
        const Bundle bundle = openApp(BundleFixture::makeApp(folder.path(), "Q.app", BundleFixture::quorvaneInfo()));
        QCOMPARE(collectRequestFields(bundle, "a@b.cd", QString("DE")).at("lang"), QStringLiteral("de"));
    }

    void receipt_data()
    {
        QTest::addColumn<QByteArray>("contents");

        QByteArray binary(4099, Qt::Uninitialized);
        QRandomGenerator generator(7);
        for (char &byte : binary)
            byte = char(generator.bounded(256));
        QTest::newRow("three letters") << QByteArray("abc");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("binary, long enough for line breaks elsewhere") << binary;
    }

    void receipt()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir folder;
        const Bundle bundle = openApp(BundleFixture::makeApp(folder.path(), "Q.app", BundleFixture::quorvaneInfo(),
                                                             BundleFixture::Format::Xml, contents));
        const QString file = collectRequestFields(bundle, "a@b.cd", QString("en")).at("file");
        QCOMPARE(file, QString::fromLatin1(contents.toBase64()));
        QVERIFY(!file.contains('\n'));
        QCOMPARE(QByteArray::fromBase64(file.toLatin1(), QByteArray::AbortOnBase64DecodingErrors), contents);
    }

    void receiptThroughASymbolicLinkIsRead()
    {
        QTemporaryDir folder;
        const QString app = BundleFixture::makeApp(folder.path(), "Q.app", BundleFixture::quorvaneInfo());
        BundleFixture::writeFile(folder.filePath("elsewhere"), "abc");
        QDir().mkpath(app + "/Contents/_MASReceipt");
        QVERIFY(QFile::link(folder.filePath("elsewhere"), app + "/Contents/_MASReceipt/receipt"));
        QCOMPARE(receiptText(openApp(app)), QStringLiteral("YWJj"));
    }

    void unreadableReceiptGivesEmptyText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder in its place") << "folder";
        QTest::newRow("path below a regular file") << "belowFile";
        QTest::newRow("dangling symbolic link") << "dangling";
        QTest::newRow("FIFO, which would block a plain read") << "fifo";
        QTest::newRow("device") << "device";
    }

    void unreadableReceiptGivesEmptyText()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString app = BundleFixture::makeApp(folder.path(), "Q.app", BundleFixture::quorvaneInfo());
        const QString receiptFolder = app + "/Contents/_MASReceipt";
        const QString receipt = receiptFolder + "/receipt";
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(receipt));
        } else if (kind == "belowFile") {
            BundleFixture::writeFile(receiptFolder, "a file where the folder should be");
        } else if (kind == "dangling") {
            QDir().mkpath(receiptFolder);
            QVERIFY(QFile::link(folder.filePath("nothing-here"), receipt));
        } else if (kind == "fifo") {
            QDir().mkpath(receiptFolder);
            QCOMPARE(::mkfifo(QFile::encodeName(receipt).constData(), 0600), 0);
        } else if (kind == "device") {
            QDir().mkpath(receiptFolder);
            QVERIFY(QFile::link("/dev/zero", receipt));
        }

        const Bundle bundle = openApp(app);
        QCOMPARE(receiptText(bundle), QString());
        const RequestFields fields = collectRequestFields(bundle, "a@b.cd", QString("en"));
        QCOMPARE(fields.at("file"), QString());
        QCOMPARE(fields.size(), size_t(11)); // the request is still complete
    }

    void decode_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<OptionalText>("text");

        QTest::newRow("empty input gives empty text") << "key" << QByteArray() << OptionalText(QString());
        QTest::newRow("shorter than the key") << "AB" << QByteArray("\x20", 1) << OptionalText("a");
        // "AB" XOR "  " = "ab"; the key restarts at its first byte.
        QTest::newRow("longer than the key") << "AB" << QByteArray("\x20\x20\x20\x20\x20", 5) << OptionalText("abab" "a");
        QTest::newRow("zero key bytes leave the input") << QString(QChar(0)) << QByteArray("\xc3\xa9") << OptionalText(QString::fromUtf8("\u00e9"));
        QTest::newRow("result is invalid UTF-8") << "A" << QByteArray("\xbe") << OptionalText(); // 0xff
        QTest::newRow("result is a cut sequence") << QString(QChar(0)) << QByteArray("a\xc3") << OptionalText();
        QTest::newRow("result is an encoded surrogate") << QString(QChar(0)) << QByteArray("\xed\xa0\x80") << OptionalText();
        QTest::newRow("non-ASCII key uses its UTF-8 bytes")
            << QString::fromUtf8("\u00e9") << QByteArray("\xc3\xa9\xc3\xa9") << OptionalText(QString(4, QChar(0)));
    }

    void decode()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, bytes);
        QFETCH(OptionalText, text);
        QCOMPARE(Location(key).decode(bytes), text);
    }

    void identifierIsReversedByUserPerceivedCharacter_data()
    {
        QTest::addColumn<QString>("decoded");
        QTest::addColumn<OptionalText>("identifier");

        QTest::newRow("ASCII") << "tcerid" << OptionalText("direct");
        QTest::newRow("combining accent stays on its letter")
            << QString::fromUtf8("e\u0301x") << OptionalText(QString::fromUtf8("xe\u0301"));
        QTest::newRow("astral character stays whole")
            << QString::fromUtf8("a\U0001F600b") << OptionalText(QString::fromUtf8("b\U0001F600a"));
        QTest::newRow("flag of two regional indicators stays whole")
            << QString::fromUtf8("\U0001F1EB\U0001F1F7!") << OptionalText(QString::fromUtf8("!\U0001F1EB\U0001F1F7"));
        QTest::newRow("CR LF is one character") << "a\r\n" << OptionalText("\r\na");
        QTest::newRow("empty gives none") << "" << OptionalText();
    }

    void identifierIsReversedByUserPerceivedCharacter()
    {
        QFETCH(QString, decoded);
        QFETCH(OptionalText, identifier);
        // With a key of zero bytes the stored bytes are the decoded text.
        QCOMPARE(migrationIdentifier(decoded.toUtf8(), QString(QChar(0))), identifier);
    }

    void undecodableIdentifierLeavesTheFieldOut()
    {
        QCOMPARE(migrationIdentifier(QByteArray("\xff"), QString(QChar(0))), OptionalText());
    }

    void storedIdentifier()
    {
        const QString key = migrationIdKey();
        QCOMPARE(key.size(), 20);
        QVERIFY(std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; }));
        QCOMPARE(migrationIdBytes.size(), size_t(19));

        const QByteArray stored(reinterpret_cast<const char *>(migrationIdBytes.data()), 19);
        const OptionalText identifier = migrationIdentifier(stored, key);
        QCOMPARE(identifier, OptionalText("quorvane-mas-direct"));
        QCOMPARE(identifier->toUtf8().size(), 19);
        // The bytes do not carry the identifier in the clear, either way round.
        QVERIFY(!stored.contains("quorvane") && !stored.contains("enavrouq"));
        QVERIFY(!stored.contains("direct") && !stored.contains("tcerid"));
    }
};

QTEST_GUILESS_MAIN(TestRequestFields)
#include "tst_requestfields.moc"
