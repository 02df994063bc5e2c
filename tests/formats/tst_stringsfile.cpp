/*
 * Feeds StringsFile::parse byte arrays and checks that it returns every key and value, or, for
 * malformed input, no map at all. The text-form rows cover encodings, escapes, unquoted tokens,
 * comments and each way a file can break. typicalFile is the shared sample; utf16 re-encodes it
 * with a byte order mark, while utf16LittleEndian writes raw code units, so lone surrogates and
 * zero units go in unchanged. The property-list rows come from BundleFixture, and sizeCap pins the
 * size limit at PropertyList::maximumFileSize.
 */
#include "formats/PropertyList.h"
#include "formats/StringsFile.h"
#include "support/BundleFixture.h"

#include <QStringEncoder>
#include <QTest>

// InfoPlist.strings in every form a bundle ships it: the old text form in
// UTF-8 or UTF-16, and the XML and binary property lists.
namespace {

using Entries = QMap<QString, QString>;

// Holds a block comment, a line comment, a blank line and a value with non-ASCII UTF-8 bytes, so
// one sample exercises comments and decoding together.
const QByteArray typicalFile =
    "/* Localized versions of Info.plist keys */\n"
    "\n"
    "\"CFBundleName\" = \"Quorvane FR\";\n"
    "// Shown under the icon\n"
    "\"CFBundleDisplayName\" = \"Quorvane\";\n"
    "\"NSHumanReadableCopyright\" = \"\xc2\xa9 2024 Tarnvik. Tous droits r\xc3\xa9serv\xc3\xa9s.\";\n";

// QMap orders its keys, so comparing with the parsed map ignores the order of entries in the file.
const Entries typicalEntries{
    {"CFBundleName", "Quorvane FR"},
    {"CFBundleDisplayName", "Quorvane"},
    {"NSHumanReadableCopyright", QString::fromUtf8("\u00a9 2024 Tarnvik. Tous droits r\u00e9serv\u00e9s.")},
};

QByteArray utf16(const QByteArray &utf8, QStringConverter::Encoding encoding)
{
    // WriteBom puts a byte order mark first, so the parser has to detect the byte order from it.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

// UTF-16 with a byte order mark, from code units as they are (lone
// surrogates included).
QByteArray utf16LittleEndian(const QList<char16_t> &units)
{
    // The FF FE mark means little-endian. Each unit is then written low byte first, so 0xD800
    // becomes 00 D8.
    QByteArray out("\xff\xfe");
    for (char16_t unit : units)
        out.append(char(unit & 0xFF)).append(char(unit >> 8));
    return out;
}

QList<char16_t> units(const char *ascii)
{
    QList<char16_t> result;
    // Widens each byte to one code unit, which is right only for ASCII text.
    for (const char *c = ascii; *c; ++c)
        result.append(char16_t(*c));
    return result;
}

} // namespace

class TestStringsFile : public QObject
{
    Q_OBJECT

private slots:
    void textForm_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<Entries>("entries");

        QTest::newRow("UTF-8 with comments") << typicalFile << true << typicalEntries;
        QTest::newRow("UTF-8 with a byte order mark") << "\xef\xbb\xbf" + typicalFile << true << typicalEntries;
        QTest::newRow("UTF-16, little-endian")
            << utf16(typicalFile, QStringConverter::Utf16LE) << true << typicalEntries;
        QTest::newRow("UTF-16, big-endian") << utf16(typicalFile, QStringConverter::Utf16BE) << true << typicalEntries;
        QTest::newRow("CR LF line ends") << QByteArray(typicalFile).replace("\n", "\r\n") << true << typicalEntries;
        QTest::newRow("escapes") << QByteArray("\"CFBundleName\" = \"Q\\\"u\\\\o\\nr\\tv\\U00E9\\u00e9\\'\";") << true
                                 << Entries{{"CFBundleName", QString::fromUtf8("Q\"u\\o\nr\tv\u00e9\u00e9'")}};
        // Two escaped halves of a surrogate pair join into one character outside the Basic
        // Multilingual Plane.
        QTest::newRow("escaped surrogate pair")
            << QByteArray("\"a\" = \"\\UD83D\\UDE00\";") << true << Entries{{"a", QString::fromUtf8("\U0001F600")}};
        // Unquoted tokens may hold letters, digits and _ . $ : / -, as the row with + shows, not
        // any other character.
        QTest::newRow("unquoted keys and values")
            << QByteArray("CFBundleName = Quorvane_2.0;\nodd.key$with:chars/and-x = \"v\";") << true
            << Entries{{"CFBundleName", "Quorvane_2.0"}, {"odd.key$with:chars/and-x", "v"}};
        QTest::newRow("comments between the tokens")
            << QByteArray("\"a\"/* one */=// two\n\"b\"/**/;//") << true << Entries{{"a", "b"}};
        QTest::newRow("line break inside a value")
            << QByteArray("\"a\" = \"line one\nline two\";") << true << Entries{{"a", "line one\nline two"}};
        // A repeated key overwrites its earlier value instead of failing the file.
        QTest::newRow("the later of two equal keys counts")
            << QByteArray("\"a\" = \"1\";\n\"a\" = \"2\";") << true << Entries{{"a", "2"}};
        // Empty and comment-only inputs give an engaged, empty map, not a failure.
        QTest::newRow("empty file") << QByteArray() << true << Entries();
        QTest::newRow("only a comment") << QByteArray("/* nothing yet */\n") << true << Entries();

        // A malformed file is ignored as a whole, never half-read.
        QTest::newRow("unterminated string") << QByteArray("\"a\" = \"b\";\n\"c\" = \"d;\n") << false << Entries();
        QTest::newRow("unterminated comment") << QByteArray("\"a\" = \"b\";\n/* never closed") << false << Entries();
        QTest::newRow("missing semicolon") << QByteArray("\"a\" = \"b\"\n\"c\" = \"d\";") << false << Entries();
        QTest::newRow("missing semicolon at the end") << QByteArray("\"a\" = \"b\"") << false << Entries();
        QTest::newRow("missing equals sign") << QByteArray("\"a\" \"b\";") << false << Entries();
        QTest::newRow("missing value") << QByteArray("\"a\" = ;") << false << Entries();
        QTest::newRow("missing key") << QByteArray("= \"b\";") << false << Entries();
        QTest::newRow("key alone") << QByteArray("\"a\";") << false << Entries();
        QTest::newRow("text after the last entry") << QByteArray("\"a\" = \"b\"; junk") << false << Entries();
        QTest::newRow("character no unquoted string may hold") << QByteArray("a+ = b;") << false << Entries();
        QTest::newRow("unknown escape") << QByteArray("\"a\" = \"\\x41\";") << false << Entries();
        // A \U escape needs exactly four hex digits; here three are followed by the closing quote.
        QTest::newRow("short \\U escape") << QByteArray("\"a\" = \"\\U00E\";") << false << Entries();
        QTest::newRow("escaped lone surrogate") << QByteArray("\"a\" = \"\\UD800\";") << false << Entries();
        // A low surrogate before a high one does not pair, so the file fails.
        QTest::newRow("escaped surrogates in the wrong order")
            << QByteArray("\"a\" = \"\\UDE00\\UD83D\";") << false << Entries();
        QTest::newRow("escaped NUL") << QByteArray("\"a\" = \"b\\U0000\";") << false << Entries();
        // The length 11 keeps the zero byte inside the value and leaves out the literal's own
        // terminator.
        QTest::newRow("raw NUL") << QByteArray("\"a\" = \"b\0\";", 11) << false << Entries();
        QTest::newRow("invalid UTF-8") << QByteArray("\"a\" = \"\xff\";") << false << Entries();
        // An odd byte count cannot be whole UTF-16 code units.
        QTest::newRow("UTF-16 of odd length")
            << utf16(typicalFile, QStringConverter::Utf16LE) + 'x' << false << Entries();
        QTest::newRow("UTF-16 with a lone surrogate")
            << utf16LittleEndian(units("\"a\" = \"") + QList<char16_t>{0xD800} + units("\";")) << false << Entries();
        QTest::newRow("UTF-16 with U+0000")
            << utf16LittleEndian(units("\"a\" = \"") + QList<char16_t>{0} + units("\";")) << false << Entries();
    }

    void textForm()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, readable);
        QFETCH(Entries, entries);

        const std::optional<Entries> read = StringsFile::parse(contents);
        QCOMPARE(read.has_value(), readable);
        if (read)
            QCOMPARE(*read, entries);
    }

    // The property-list forms go to the property-list reader, which keeps
    // only texts; a broken property list is not tried as text.
    void propertyListForms_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("readable");
        // Count is a number, so only CFBundleName survives as text.
        const QVariantMap strings{{"CFBundleName", "Quorvane (FR)"}, {"Count", 3}};
        const QByteArray xml = BundleFixture::propertyList(strings, BundleFixture::Format::Xml);
        QTest::newRow("XML") << xml << true;
        QTest::newRow("binary") << BundleFixture::propertyList(strings, BundleFixture::Format::Binary) << true;
        // An XML declaration must open the file; without one, white space
        // may come first.
        QTest::newRow("XML after white space") << "\n  " + xml.mid(xml.indexOf("<!DOCTYPE")) << true;
        // Half an XML list must fail, not be read as the old text form.
        QTest::newRow("broken XML") << xml.left(xml.size() / 2) << false;
        // Starts with the binary-list header but is not a valid binary list; the text after it
        // must not be parsed as text entries.
        QTest::newRow("broken binary") << QByteArray("bplist00 \"CFBundleName\" = \"x\";") << false;
    }

    void propertyListForms()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, readable);
        const std::optional<Entries> read = StringsFile::parse(contents);
        QCOMPARE(read.has_value(), readable);
        if (read)
            QCOMPARE(*read, (Entries{{"CFBundleName", "Quorvane (FR)"}}));
    }

    void sizeCap()
    {
        const QByteArray entry = "\"a\" = \"b\";\n";
        QByteArray contents = entry;
        // Pads with spaces to exactly maximumFileSize bytes. That size is accepted and one more
        // byte is refused, so the limit is inclusive.
        contents += QByteArray(PropertyList::maximumFileSize - contents.size(), ' ');
        QVERIFY(StringsFile::parse(contents));
        QVERIFY(!StringsFile::parse(contents + ' '));
    }
};

QTEST_GUILESS_MAIN(TestStringsFile)
#include "tst_stringsfile.moc"
