/*
 * Tests collectRequestFields and its helpers: the eleven fields read from a bundle made by
 * BundleFixture, trimming and fallbacks for information values, the language code, the receipt
 * file and decoding of the stored identifier. The receipt is not read when fields are collected;
 * its field is a file reference, read and Base64-encoded only when encodeMultipartBody runs.
 * sentBytes therefore encodes a one-field body and cuts out the value to show what would be sent.
 * A source that is missing, of the wrong type or unreadable gives the text unknown or empty text,
 * and the request still holds all eleven fields.
 */
#include "platform/Bundle.h"
#include "platform/Locale.h"
#include "request/MigrationRequest.h"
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
    // qFatal ends the whole run, since no test can proceed without its fixture bundle.
    const std::optional<Bundle> bundle = Bundle::open(QUrl::fromLocalFile(path));
    if (!bundle)
        qFatal("the fixture bundle does not open");
    return *bundle;
}

// The bytes a value takes in a request body.
QByteArray sentBytes(const FieldValue &value)
{
    // Boundary b keeps head and tail short; the value is whatever lies between them.
    const QByteArray body = encodeMultipartBody(RequestFields{{"file", value}}, "b");
    const QByteArray head = "--b\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\n";
    const QByteArray tail = "\r\n--b--\r\n";
    // <no part> cannot be Base64 output, since < and the space lie outside that alphabet, so a
    // missing part never matches an expected value.
    if (!body.startsWith(head) || !body.endsWith(tail))
        return "<no part>";
    return body.mid(head.size(), body.size() - head.size() - tail.size());
}

QString receiptPath(const QString &app)
{
    return app + "/Contents/_MASReceipt/receipt";
}

} // namespace

// Lets QTest columns and QFETCH hold std::optional<QString>.
Q_DECLARE_METATYPE(OptionalText)

class TestRequestFields : public QObject
{
    Q_OBJECT

private slots:
    void allElevenFields()
    {
        QTemporaryDir folder;
        // A binary property list and a three-byte receipt.
        const QString app = BundleFixture::makeApp(folder.path(), "Quorvane.app", BundleFixture::quorvaneInfo(),
                                                   BundleFixture::Format::Binary, QByteArray("abc"));
        // The email has a leading space and mixed case and appears unchanged in both name and
        // email, while the language FR arrives as fr.
        const RequestFields fields = collectRequestFields(openApp(app), " Ann@Example.org", QString("FR"));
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
            {"file", FieldValue::base64OfFile(receiptPath(app), 3)},
        };
        QCOMPARE(fields.size(), size_t(11));
        for (const auto &[name, value] : expected)
            QCOMPARE(fields.count(name) ? fields.at(name) : FieldValue("<missing>"), value);
        // abc in Base64 is YWJj.
        QCOMPARE(sentBytes(fields.at("file")), QByteArray("YWJj"));
    }

    void informationValues_data()
    {
        QTest::addColumn<QVariant>("stored"); // invalid: key missing
        QTest::addColumn<QString>("sent");

        QTest::newRow("plain") << QVariant("Quorvane") << "Quorvane";
        QTest::newRow("spaces and a line break around, inner spaces kept")
            << QVariant("  Quorvane  Pro \n") << "Quorvane  Pro";
        QTest::newRow("only white space gives empty text") << QVariant(" \t\r\n ") << "";
        // No-break space, ideographic space, line and paragraph separators, next line and em space
        // are all trimmed.
        QTest::newRow("Unicode white space and line breaks")
            << QVariant(QString::fromUtf8("\u00a0\u3000\u2028Quorvane\u0085\u2029\u2003")) << "Quorvane";
        // U+200B is not white space, so trimming keeps it.
        QTest::newRow("zero-width space is no white space")
            << QVariant(QString::fromUtf8("\u200bQuorvane")) << QString::fromUtf8("\u200bQuorvane");
        QTest::newRow("missing") << QVariant() << "unknown";
        // Any stored value that is not a string gives unknown, as a missing key does.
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
            // Each key is tested in a fresh bundle where only that key changed; removing it first
            // makes the missing row truly lack the key.
            info.remove(key);
            if (stored.isValid())
                info.insert(key, stored);
            QTemporaryDir folder;
            const Bundle bundle = openApp(BundleFixture::makeApp(folder.path(), "Q.app", info));
            const RequestFields fields = collectRequestFields(bundle, "a@b.cd", QString("en"));
            QCOMPARE(fields.at(field).text(), sent);
        }
    }

    void language_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("lang");

        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "fr";
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "en";
        // A three-letter code is kept whole, not cut to two letters.
        QTest::newRow("three-letter code") << QLocale(QLocale::Filipino) << "fil";
        // The C locale has no language, so unknown is sent.
        QTest::newRow("C locale has no language") << QLocale::c() << "unknown";
    }

    void language()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, lang);
        QTemporaryDir folder;
        const Bundle bundle = openApp(BundleFixture::makeApp(folder.path(), "Q.app", BundleFixture::quorvaneInfo()));
        QCOMPARE(collectRequestFields(bundle, "a@b.cd", Locale::languageCode(locale)).at("lang").text(), lang);
    }

    void languageCodeIsLowerCased()
    {
        QTemporaryDir folder;
        const Bundle bundle = openApp(BundleFixture::makeApp(folder.path(), "Q.app", BundleFixture::quorvaneInfo()));
        // The upper-case code is passed directly, so the lowering happens inside
        // collectRequestFields.
        QCOMPARE(collectRequestFields(bundle, "a@b.cd", QString("DE")).at("lang").text(), QStringLiteral("de"));
    }

    void receipt_data()
    {
        QTest::addColumn<QByteArray>("contents");

        const auto randomBytes = [](qsizetype size) {
            QByteArray bytes(size, Qt::Uninitialized);
            // Seeded by the size, so each row's bytes are reproducible.
            QRandomGenerator generator{quint32(size)};
            for (char &byte : bytes)
                byte = char(generator.bounded(256));
            return bytes;
        };
        QTest::newRow("three letters") << QByteArray("abc");
        QTest::newRow("empty file") << QByteArray();
        // 4099 bytes give 5468 Base64 characters, more than a line-wrapping encoder puts on one
        // line, so the check for line breaks below has something to find; in the sizes that
        // follow, 196608 is 3 × 65536, so a whole piece encodes with no padding, and 196609 bytes
        // give 4 × 65537 = 262148 characters.
        QTest::newRow("binary, long enough for line breaks elsewhere") << randomBytes(4099);
        // The file is read in pieces of 196,608 bytes: around their seams.
        for (const qsizetype size : {196607, 196608, 196609, 393218})
            QTest::addRow("%lld random bytes", qlonglong(size)) << randomBytes(size);
        // The limit itself is still read; one byte more is refused in
        // unreadableReceiptGivesEmptyText.
        QTest::newRow("exactly the largest receipt") << QByteArray(maximumReceiptSize, '\x7f');
    }

    // Collecting only notes the file; its Base64 text is written into the
    // body when the request is built.
    void receipt()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir folder;
        const QString app = BundleFixture::makeApp(folder.path(), "Q.app", BundleFixture::quorvaneInfo(),
                                                   BundleFixture::Format::Xml, contents);
        const FieldValue file = collectRequestFields(openApp(app), "a@b.cd", QString("en")).at("file");
        // Equality with a fresh file reference shows that collecting records only the path and
        // size.
        QCOMPARE(file, FieldValue::base64OfFile(receiptPath(app), contents.size()));
        QCOMPARE(file.text(), QString());
        // encodedSize is 4 × ceil(n / 3); for the three-letter row it is 4, and for the empty file
        // 0.
        QCOMPARE(file.encodedSize(), contents.toBase64().size());

        const QByteArray sent = sentBytes(file);
        QCOMPARE(sent, contents.toBase64());
        QVERIFY(!sent.contains('\n'));
        // AbortOnBase64DecodingErrors makes decoding fail on any stray byte rather than skip it,
        // so a round trip proves the text is exact Base64.
        QCOMPARE(QByteArray::fromBase64(sent, QByteArray::AbortOnBase64DecodingErrors), contents);
    }

    void receiptThroughASymbolicLinkIsRead()
    {
        QTemporaryDir folder;
        const QString app = BundleFixture::makeApp(folder.path(), "Q.app", BundleFixture::quorvaneInfo());
        BundleFixture::writeFile(folder.filePath("elsewhere"), "abc");
        QDir().mkpath(app + "/Contents/_MASReceipt");
        QVERIFY(QFile::link(folder.filePath("elsewhere"), receiptPath(app)));
        const FieldValue file = receiptValue(openApp(app));
        // The size is that of the file the link points to, not of the link.
        QCOMPARE(file.fileSize(), 3);
        QCOMPARE(sentBytes(file), QByteArray("YWJj"));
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
        QTest::newRow("one byte over the largest receipt") << "tooLarge";
        // 2 GiB of holes takes almost no disk space but is far over the limit.
        QTest::newRow("2 GiB, sparse") << "huge";
    }

    void unreadableReceiptGivesEmptyText()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString app = BundleFixture::makeApp(folder.path(), "Q.app", BundleFixture::quorvaneInfo());
        const QString receiptFolder = app + "/Contents/_MASReceipt";
        const QString receipt = receiptFolder + "/receipt";
        if (kind == "folder") {
            // The receipt path itself becomes a folder.
            QVERIFY(QDir().mkpath(receipt));
        } else if (kind == "belowFile") {
            // The receipt's parent is a regular file, so the receipt path below it cannot exist.
            BundleFixture::writeFile(receiptFolder, "a file where the folder should be");
        } else if (kind == "dangling") {
            QDir().mkpath(receiptFolder);
            QVERIFY(QFile::link(folder.filePath("nothing-here"), receipt));
        } else if (kind == "fifo") {
            QDir().mkpath(receiptFolder);
            QCOMPARE(::mkfifo(QFile::encodeName(receipt).constData(), 0600), 0);
        } else if (kind == "device") {
            QDir().mkpath(receiptFolder);
            // A link to /dev/zero, a device that a plain read would never finish.
            QVERIFY(QFile::link("/dev/zero", receipt));
        } else if (kind == "tooLarge" || kind == "huge") {
            QDir().mkpath(receiptFolder);
            QFile file(receipt);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // qint64(2) << 30 is 2 GiB; resize extends the file without writing data.
            QVERIFY(file.resize(kind == "huge" ? qint64(2) << 30 : maximumReceiptSize + 1));
        }

        const Bundle bundle = openApp(app);
        // Every unreadable kind gives a plain empty text value, not a file reference.
        QCOMPARE(receiptValue(bundle), FieldValue(QString()));
        const RequestFields fields = collectRequestFields(bundle, "a@b.cd", QString("en"));
        QCOMPARE(fields.at("file"), FieldValue(QString()));
        QVERIFY(!fields.at("file").isFile());
        QCOMPARE(fields.size(), size_t(11)); // the request is still complete
        // The part is still sent, with an empty value.
        QCOMPARE(sentBytes(fields.at("file")), QByteArray());
    }

    // Between collecting and building, the receipt may change: what is
    // sent is what can be read then, within the same limit.
    void receiptChangedAfterCollectingIsReadAsItIsThen_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("sent");
        // def in Base64 is ZGVm, which shows the file is read when encoding, not when collecting.
        QTest::newRow("rewritten") << "rewritten" << QByteArray("ZGVm");
        QTest::newRow("removed") << "removed" << QByteArray();
        QTest::newRow("grown past the largest receipt") << "grown" << QByteArray();
        QTest::newRow("replaced by a FIFO") << "fifo" << QByteArray();
    }

    void receiptChangedAfterCollectingIsReadAsItIsThen()
    {
        QFETCH(QString, change);
        QFETCH(QByteArray, sent);
        QTemporaryDir folder;
        const QString app = BundleFixture::makeApp(folder.path(), "Q.app", BundleFixture::quorvaneInfo(),
                                                   BundleFixture::Format::Xml, QByteArray("abc"));
        const FieldValue file = receiptValue(openApp(app));
        QVERIFY(file.isFile());
        if (change == "rewritten") {
            BundleFixture::writeFile(receiptPath(app), "def");
        } else if (change == "removed") {
            QVERIFY(QFile::remove(receiptPath(app)));
        } else if (change == "grown") {
            QFile grown(receiptPath(app));
            QVERIFY(grown.open(QIODevice::ReadWrite));
            // The file now exceeds the limit by one byte, so the read at encoding time refuses it.
            QVERIFY(grown.resize(maximumReceiptSize + 1));
        } else {
            QVERIFY(QFile::remove(receiptPath(app)));
            QCOMPARE(::mkfifo(QFile::encodeName(receiptPath(app)).constData(), 0600), 0);
        }
        // sentBytes encodes now, so it sees the file as changed.
        QCOMPARE(sentBytes(file), sent);
    }

    void decode_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<OptionalText>("text");

        QTest::newRow("empty input gives empty text") << "key" << QByteArray() << OptionalText(QString());
        // Input shorter than the key uses only the key's first byte: A (0x41) XOR 0x20 gives a
        // (0x61).
        QTest::newRow("shorter than the key") << "AB" << QByteArray("\x20", 1) << OptionalText("a");
        // "AB" XOR "  " = "ab"; the key restarts at its first byte.
        QTest::newRow("longer than the key") << "AB" << QByteArray("\x20\x20\x20\x20\x20", 5)
                                             << OptionalText("abab"
                                                             "a");
        // A key of one NUL character is one zero byte, and XOR with zero changes nothing, so the
        // input bytes are the result.
        QTest::newRow("zero key bytes leave the input")
            << QString(QChar(0)) << QByteArray("\xc3\xa9") << OptionalText(QString::fromUtf8("\u00e9"));
        // A result that is not valid UTF-8 gives no text at all.
        QTest::newRow("result is invalid UTF-8") << "A" << QByteArray("\xbe") << OptionalText(); // 0xff
        QTest::newRow("result is a cut sequence") << QString(QChar(0)) << QByteArray("a\xc3") << OptionalText();
        // Cut sequences and encoded surrogates are rejected too; decoding accepts only exact
        // UTF-8.
        QTest::newRow("result is an encoded surrogate")
            << QString(QChar(0)) << QByteArray("\xed\xa0\x80") << OptionalText();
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
        // Reversal works by grapheme cluster: a letter and its combining accent move together.
        QTest::newRow("combining accent stays on its letter")
            << QString::fromUtf8("e\u0301x") << OptionalText(QString::fromUtf8("xe\u0301"));
        QTest::newRow("astral character stays whole")
            << QString::fromUtf8("a\U0001F600b") << OptionalText(QString::fromUtf8("b\U0001F600a"));
        QTest::newRow("flag of two regional indicators stays whole")
            << QString::fromUtf8("\U0001F1EB\U0001F1F7!") << OptionalText(QString::fromUtf8("!\U0001F1EB\U0001F1F7"));
        // CR LF forms one cluster, so it is not reversed into LF CR.
        QTest::newRow("CR LF is one character") << "a\r\n" << OptionalText("\r\na");
        // An empty decoded text gives no identifier.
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
        // 0xFF is never valid UTF-8, so no identifier results.
        QCOMPARE(migrationIdentifier(QByteArray("\xff"), QString(QChar(0))), OptionalText());
    }

    void storedIdentifier()
    {
        const QString key = migrationIdKey();
        // Twenty characters, each printable ASCII from 0x21 to 0x7E, with no space or control
        // character.
        QCOMPARE(key.size(), 20);
        QVERIFY(
            std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; }));
        // XOR keeps the length, so 19 stored bytes give a 19-byte identifier, which is checked
        // below.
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
