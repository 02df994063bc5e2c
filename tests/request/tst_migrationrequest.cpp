/*
 * Tests building the multipart/form-data request: turning a site root into the endpoint URL,
 * encoding a field map into a body with a given boundary, and wrapping that body with method,
 * headers and timeout. Expected bodies are built by hand from part() and closing, so each test
 * checks the exact bytes and also parses them with MultipartReader to see that a separate reader
 * finds the same fields and no defects. RequestFields may iterate in either order, so tests with
 * two fields accept both orders or sort what is read back. Lengths follow one formula: each part
 * costs 76 fixed bytes plus the UTF-8 bytes of its name and value, and the closing line costs 33.
 */
#include "request/MigrationRequest.h"
#include "support/MultipartReader.h"

#include <QTest>

#include <algorithm>

// The request message: endpoint, settings, header fields and the body,
// checked byte for byte and read back by an independent multipart parser.
namespace {

// Twenty-seven characters; every delimiter line in the body is two hyphens plus this text, so 29
// bytes before its CR LF.
const QString boundary = QStringLiteral("-----KVRequestBoundary-----");
// The header value the reader is given to find the boundary; it names the same text as boundary,
// otherwise the reader could not split the body.
const QByteArray contentType = "multipart/form-data; boundary=-----KVRequestBoundary-----";

// One field per map, so that the byte layout does not depend on the
// map's order.
RequestFields oneField(const QString &name, const QString &value)
{
    return RequestFields{{name, value}};
}

QByteArray part(const QByteArray &name, const QByteArray &value)
{
    // Fixed bytes per part: 31 for the delimiter line with its CR LF, 38 for the disposition text
    // up to the opening quote, 5 for the closing quote and blank line, and 2 for the CR LF after
    // the value, 76 in all; lang with en takes 76 + 4 + 2 = 82 bytes.
    return "-------KVRequestBoundary-----\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value
        + "\r\n";
}

// Two hyphens, the boundary, two more hyphens and CR LF: 2 + 27 + 2 + 2 = 33 bytes, which is the
// whole body when there are no fields.
const QByteArray closing = "-------KVRequestBoundary-------\r\n";

} // namespace

class TestMigrationRequest : public QObject
{
    Q_OBJECT

private slots:
    void endpoint_data()
    {
        QTest::addColumn<QString>("siteRoot");
        QTest::addColumn<QString>("endpoint"); // empty: none

        // The fixed path is appended after the site root, and a port in the root is kept.
        QTest::newRow("site root") << "https://www.tarnvik.com"
                                   << "https://www.tarnvik.com/ressources/quorvane/migration2.php";
        QTest::newRow("with port") << "https://127.0.0.1:4443"
                                   << "https://127.0.0.1:4443/ressources/quorvane/migration2.php";
        // An empty root and a host containing a space both give no endpoint, shown by an empty
        // expected string.
        QTest::newRow("no host") << ""
                                 << "";
        QTest::newRow("not a URL") << "https://exa mple.com"
                                   << "";
    }

    void endpoint()
    {
        QFETCH(QString, siteRoot);
        QFETCH(QString, endpoint);
        const std::optional<QUrl> url = migrationEndpoint(siteRoot);
        // has_value must match whether an endpoint is expected, so a URL produced for bad input
        // fails here rather than in the string comparison.
        QCOMPARE(url.has_value(), !endpoint.isEmpty());
        if (url)
            QCOMPARE(url->toString(), endpoint);
    }

    void workedExample()
    {
        // Both orders of the map are possible; each gives the same lines with
        // the two parts exchanged, and 199 bytes.
        const RequestFields fields{{"lang", "en"}, {"file", "YWJj"}};
        const QByteArray body = encodeMultipartBody(fields, boundary);
        const QByteArray langFirst = part("lang", "en") + part("file", "YWJj") + closing;
        const QByteArray fileFirst = part("file", "YWJj") + part("lang", "en") + closing;
        QVERIFY2(body == langFirst || body == fileFirst, body.constData());
        // 82 bytes for lang, 84 for file (76 + 4 + 4) and 33 for the closing line give 199 in
        // either order.
        QCOMPARE(body.size(), 199);
        QVERIFY(body.endsWith("YWJj\r\n-------KVRequestBoundary-------\r\n")
                || body.endsWith("en\r\n-------KVRequestBoundary-------\r\n"));

        QString error;
        // Parsing with a separate reader checks that the bytes are valid multipart, not only that
        // they match the hand-built expectation.
        const auto reading = MultipartReader::read(contentType, body, &error);
        QVERIFY2(reading, qPrintable(error));
        QVERIFY(reading->multipart);
        QCOMPARE(reading->defects, QStringList());
        // The body starts directly with a delimiter line and ends right after the closing one, so
        // there is no preamble and at most an empty epilogue.
        QVERIFY(!reading->preamble);
        QCOMPARE(reading->epilogue.value_or(QString()), QString());
        QCOMPARE(reading->parts.size(), 2);
        for (const MultipartReading::Part &part : reading->parts) {
            QCOMPARE(part.disposition, QStringLiteral("form-data"));
            QCOMPARE(part.headerNames, QStringList{"Content-Disposition"});
        }
        auto fieldsRead = reading->fields();
        // Sorted by name so the comparison does not depend on which part the map put first.
        std::sort(fieldsRead.begin(), fieldsRead.end());
        const QList<std::pair<QString, QByteArray>> expected{{"file", "YWJj"}, {"lang", "en"}};
        QCOMPARE(fieldsRead, expected);
    }

    void emptyMapGivesTheClosingDelimiterAlone()
    {
        const QByteArray body = encodeMultipartBody(RequestFields(), boundary);
        QCOMPARE(body, closing);
        QCOMPARE(body.size(), 33);
        const UrlRequest request = makeMigrationRequest(QUrl("https://h.example/p"), RequestFields(), boundary);
        // Header 1 is Content-Length; value(1) yields an empty pair if that header is missing, so
        // a missing header fails the comparison instead of reading past the list.
        QCOMPARE(request.headerFields.value(1).second, QByteArray("33"));
    }

    void onePart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("valueBytes");

        QTest::newRow("empty value") << "feedback"
                                     << "" << QByteArray();
        QTest::newRow("CR LF inside and at the end") << "appName"
                                                     << "two\r\nlines\r\n"
                                                     << QByteArray("two\r\nlines\r\n");
        QTest::newRow("double quotes") << "name"
                                       << "\"Ann\" <a@b.cd>" << QByteArray("\"Ann\" <a@b.cd>");
        QTest::newRow("the boundary text inside a line")
            << "email"
            << "x-----KVRequestBoundary-----y" << QByteArray("x-----KVRequestBoundary-----y");
        // U+00E9 is 2 UTF-8 bytes, so the body is 76 + 4 + 2 + 33 = 115 bytes.
        QTest::newRow("two-byte character") << "lang" << QString::fromUtf8("\u00e9") << QByteArray("\xc3\xa9");
        // One character, two UTF-16 units, four UTF-8 bytes; the length must count the four bytes.
        QTest::newRow("astral character")
            << "type" << QString::fromUtf8("\U0001F600") << QByteArray("\xf0\x9f\x98\x80");
        // The name's UTF-8 takes 7 bytes, giving 76 + 7 + 1 + 33 = 117.
        QTest::newRow("non-ASCII name") << QString::fromUtf8("pr\u00e9nom") << "v" << QByteArray("v");
    }

    // Each value arrives exactly as given, and the length counts UTF-8 bytes.
    void onePart()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QByteArray, valueBytes);

        const UrlRequest request = makeMigrationRequest(QUrl("https://h.example/p"), oneField(name, value), boundary);
        const QByteArray expected = part(name.toUtf8(), valueBytes) + closing;
        QCOMPARE(request.body, expected);
        // The length formula again: 76 fixed bytes per part, the UTF-8 sizes of name and value,
        // and 33 for the closing line.
        QCOMPARE(request.body.size(), 76 + name.toUtf8().size() + valueBytes.size() + 33);
        // Content-Length must state the exact byte count of the body built, in decimal.
        QCOMPARE(request.headerFields.value(1).second, QByteArray::number(expected.size()));

        QString error;
        const auto reading = MultipartReader::read(contentType, request.body, &error);
        QVERIFY2(reading, qPrintable(error));
        QCOMPARE(reading->defects, QStringList());
        QCOMPARE(reading->parts.size(), 1);
        QCOMPARE(reading->parts.first().name, name);
        QCOMPARE(reading->parts.first().value, valueBytes);
    }

    // A value must never end its part early or open another: one that holds
    // a delimiter line (two hyphens and the boundary at the start of a line,
    // whether the line break is CR LF, a bare LF as PHP takes it, or a bare
    // CR as Python's parser takes it) is left out; the value's own start
    // counts as a line start, since the CR LF that ends the part's headers
    // comes right before it.
    void valuesHoldingADelimiterLineAreLeftOut_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("leftOut");

        // Two hyphens and the boundary: the text that opens a delimiter line.
        const QString delimiter = QStringLiteral("-------KVRequestBoundary-----");
        QTest::newRow("forged part after CR LF") << "anna@example.com\r\n" + delimiter
                + "\r\nContent-Disposition: form-data; name=\"type\"\r\n\r\n"
                  "Free-licence\r\n"
                + delimiter + "\r\nContent-Disposition: form-data; name=\"extra\"\r\n\r\nx"
                                                 << true;
        QTest::newRow("after a bare LF") << "a\n" + delimiter + "\nb" << true;
        QTest::newRow("after a bare CR") << "a\r" + delimiter + "\rb" << true;
        QTest::newRow("at the start of the value") << delimiter + "\r\nb" << true;
        QTest::newRow("at the very end") << "a\r\n" + delimiter << true;
        QTest::newRow("closing delimiter") << "a\r\n" + delimiter + "--\r\nepilogue" << true;
        QTest::newRow("delimiter with text after it on the line") << "a\n" + delimiter + "x" << true;

        // The rows below are not at a line start, or do not match the 29 characters exactly and
        // with the same letter case, so the value is kept.
        QTest::newRow("delimiter inside a line") << "x" + delimiter << false;
        QTest::newRow("boundary without the two hyphens") << "a\r\n-----KVRequestBoundary-----\r\nb" << false;
        // Six hyphens and then the boundary's remainder make 28 characters, one short of a
        // delimiter.
        QTest::newRow("one hyphen short") << "a\n------KVRequestBoundary-----" << false;
        QTest::newRow("boundary cut short") << "a\r\n-------KVRequestBoundary----" << false;
        QTest::newRow("other letter case") << "a\r\n-------kvrequestboundary-----" << false;
    }

    void valuesHoldingADelimiterLineAreLeftOut()
    {
        QFETCH(QString, value);
        QFETCH(bool, leftOut);

        // containsDelimiter makes the decision, and the encoder must agree with it by dropping
        // only the email part while keeping lang.
        QCOMPARE(containsDelimiter(value, boundary), leftOut);
        const RequestFields fields{{"lang", "en"}, {"email", value}};
        const QByteArray body = encodeMultipartBody(fields, boundary);
        if (leftOut) {
            QCOMPARE(body, part("lang", "en") + closing);
        } else {
            QVERIFY(body == part("lang", "en") + part("email", value.toUtf8()) + closing
                    || body == part("email", value.toUtf8()) + part("lang", "en") + closing);
        }

        QString error;
        const auto reading = MultipartReader::read(contentType, body, &error);
        QVERIFY2(reading, qPrintable(error));
        QCOMPARE(reading->defects, QStringList());
        auto fieldsRead = reading->fields();
        std::sort(fieldsRead.begin(), fieldsRead.end());
        QList<std::pair<QString, QByteArray>> expected{{"lang", "en"}};
        if (!leftOut)
            expected.prepend({"email", value.toUtf8()});
        QCOMPARE(fieldsRead, expected);
    }

    void lengthIsTheSumOverAllFields()
    {
        RequestFields fields;
        // Starts from the closing line's 33 bytes.
        qsizetype expected = 33;
        for (int i = 0; i < 11; ++i) {
            const QString name = QStringLiteral("field%1").arg(i);
            // Even i gives i * 7 letters x, odd i as many U+00E9 of 2 UTF-8 bytes each; for i = 3
            // the part is 76 + 6 + 42 = 124 bytes, and i = 0 gives an empty value.
            const QString value = QString(i * 7, QChar(i % 2 ? u'\u00e9' : u'x'));
            fields[name] = value;
            expected += 76 + name.toUtf8().size() + value.toUtf8().size();
        }
        const UrlRequest request = makeMigrationRequest(QUrl("https://h.example/p"), fields, boundary);
        QCOMPARE(request.body.size(), expected);
        QCOMPARE(request.headerFields.value(1).second, QByteArray::number(expected));

        const auto reading = MultipartReader::read(contentType, request.body);
        QVERIFY(reading);
        QCOMPARE(reading->defects, QStringList());
        QCOMPARE(qsizetype(reading->parts.size()), qsizetype(fields.size()));
        for (const MultipartReading::Part &part : reading->parts)
            QCOMPARE(part.value, fields.at(part.name).text().toUtf8());
    }

    void textThatIsNotExactUtf8IsLeftOut()
    {
        // 0xDC00 is a low surrogate with no high one before it, so it has no exact UTF-8 form.
        const QString loneSurrogate(QChar(0xdc00));
        // A bad value or name drops that part only.
        RequestFields fields{{"lang", "en"}, {"file", loneSurrogate}, {loneSurrogate, "x"}};
        // Only lang remains; the dropped parts leave no trace in the body.
        QCOMPARE(encodeMultipartBody(fields, boundary), part("lang", "en") + closing);

        // A bad boundary leaves neither parts nor a closing delimiter; the
        // length still matches what was built.
        const UrlRequest request =
            makeMigrationRequest(QUrl("https://h.example/p"), oneField("lang", "en"), loneSurrogate);
        QCOMPARE(request.body, QByteArray());
        // Content-Length 0 matches the empty body.
        QCOMPARE(request.headerFields.value(1).second, QByteArray("0"));
    }

    // Long values are encoded piece by piece; a character made of two
    // UTF-16 units must survive wherever the pieces are cut.
    void longValues_data()
    {
        QTest::addColumn<QString>("value");
        const QString smiley = QString::fromUtf8("\U0001F600");
        // The high surrogate lands at index 16382, 16383, 16384 or 32767; in two of these rows the
        // pair straddles index 16384 or 32768.
        for (const qsizetype before : {16382, 16383, 16384, 32767}) {
            QTest::addRow("astral character after %lld units", qlonglong(before))
                << QString(before, QChar('a')) + smiley + QString(20000, QChar(0xe9));
        }
        // 100000 single-byte characters, so any cut falls between whole characters.
        QTest::newRow("ASCII, a few pieces") << QString(100000, QChar('Z'));
    }

    void longValues()
    {
        QFETCH(QString, value);
        const QByteArray body = encodeMultipartBody(oneField("file", value), boundary);
        QCOMPARE(body, part("file", value.toUtf8()) + closing);
        const auto reading = MultipartReader::read(contentType, body);
        QVERIFY(reading);
        QCOMPARE(reading->parts.value(0).value, value.toUtf8());
    }

    void loneSurrogateFarIntoALongValueDropsThatPart()
    {
        // A high surrogate after 50000 units, followed by a letter rather than its low half.
        RequestFields fields{{"lang", "en"}, {"file", QString(50000, QChar('a')) + QChar(0xd800) + "b"}};
        QCOMPARE(encodeMultipartBody(fields, boundary), part("lang", "en") + closing);
        fields["file"] = QString(16383, QChar('a')) + QChar(0xd83d); // ends inside a pair
        QCOMPARE(encodeMultipartBody(fields, boundary), part("lang", "en") + closing);
    }

    void request()
    {
        const QUrl endpoint("https://www.tarnvik.com/ressources/quorvane/migration2.php");
        const UrlRequest request = makeMigrationRequest(endpoint, oneField("lang", "en"), boundary);
        QCOMPARE(request.url, endpoint);
        QCOMPARE(request.httpMethod, QByteArray("POST"));
        // No timeout is passed here, and the request carries 60000 ms.
        QCOMPARE(request.timeoutInterval, std::chrono::milliseconds(60000));
        const QList<std::pair<QByteArray, QByteArray>> headers{
            {"Content-Type", "multipart/form-data; boundary=-----KVRequestBoundary-----"},
            {"Content-Length", "115"},
        };
        QCOMPARE(request.headerFields, headers);
        // multipart/form-data; boundary= is 30 characters, and the boundary adds 27.
        QCOMPARE(headers.first().second.size(), 57);
        QCOMPARE(request.body, part("lang", "en") + closing);
        // 82 bytes for the lang part plus 33 for the closing line.
        QCOMPARE(request.body.size(), 115);
    }

    void timeoutIsHandedIn()
    {
        const UrlRequest request = makeMigrationRequest(QUrl("https://h.example/p"), RequestFields(), boundary,
                                                        std::chrono::milliseconds(250));
        QCOMPARE(request.timeoutInterval, std::chrono::milliseconds(250));
    }
};

// These tests need no application object or event loop.
QTEST_APPLESS_MAIN(TestMigrationRequest)
#include "tst_migrationrequest.moc"
