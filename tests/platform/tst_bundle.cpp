/*
 * Tests reading an application bundle and its property lists. Bundle::open takes a local directory
 * URL and an optional language, reads Contents/Info.plist or a root Info.plist, and answers
 * objectForInfoDictionaryKey from it; a localized InfoPlist.strings overrides its texts.
 * PropertyList::isWithinLimits is the structure guard run before the parser, and parseDictionary
 * the parse itself, which takes an optional time limit. Helpers build binary and XML property
 * lists byte by byte, so deep, cyclic, exploding, oversized or NUL-bearing files can be fed in.
 * Every unreadable file must still open the bundle, only without values.
 */
#include "formats/PropertyList.h"
#include "platform/Bundle.h"
#include "support/BundleFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>

using BundleFixture::Format;

namespace {

// A binary property list of `levels` nested arrays; each array holds
// `fanout` references to the next level (fanout 2 shares one child twice).
QByteArray nestedBinary(quint64 levels, int fanout = 1)
{
    // Each reference holds the next level's index, so its width follows the object count: 200
    // levels need one byte, 300 need two.
    const int refSize = levels < 0x100 ? 1 : levels < 0x10000 ? 2 : levels < 0x1000000 ? 3 : 4;
    QByteArray out("bplist00");
    QList<quint64> offsets;
    auto appendBigEndian = [&out](quint64 value, int width) {
        for (int i = width - 1; i >= 0; --i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    // Each level's offset is recorded before its bytes; the last level is an empty array, each
    // other holds fanout references, all to level i + 1.
    for (quint64 i = 0; i < levels; ++i) {
        offsets.append(quint64(out.size()));
        if (i + 1 == levels) {
            out.append(char(0xA0));
            continue;
        }
        out.append(char(0xA0 | fanout));
        for (int f = 0; f < fanout; ++f)
            appendBigEndian(i + 1, refSize);
    }
    const quint64 offsetTable = quint64(out.size());
    // Offsets never exceed the table's start, so its position picks a width that fits them all: a
    // table starting at byte 4,000 gives two-byte offsets.
    const int offsetSize = offsetTable < 0x100 ? 1 : offsetTable < 0x10000 ? 2 : offsetTable < 0x1000000 ? 3 : 4;
    for (quint64 offset : offsets)
        appendBigEndian(offset, offsetSize);
    // The 32-byte trailer: six zero bytes, the offset and reference widths, then object count, top
    // object 0 and the table's position, each eight bytes big-endian.
    out.append(QByteArray(6, '\0'));
    out.append(char(offsetSize));
    out.append(char(refSize));
    appendBigEndian(levels, 8);
    appendBigEndian(0, 8);
    appendBigEndian(offsetTable, 8);
    return out;
}

QByteArray nestedXml(int levels, bool closed = true)
{
    QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">");
    // With closed false only opening tags are written, so the document ends inside its deepest
    // array and is never well-formed.
    out += QByteArray("<array>").repeated(levels);
    if (closed)
        out += QByteArray("</array>").repeated(levels) + "</plist>\n";
    return out;
}

// The largest nesting that still fits under the size cap.
QByteArray maximallyNestedBinary()
{
    // Starts from about seven bytes per level and drops a thousand levels at a time until the
    // result fits, so the row keeps as much depth as the cap allows.
    quint64 levels = PropertyList::maximumFileSize / 7;
    QByteArray data = nestedBinary(levels);
    while (data.size() > PropertyList::maximumFileSize)
        data = nestedBinary(levels -= 1000);
    return data;
}

QByteArray twoObjectCycle()
{
    // Object 0 is an array holding object 1, an array holding object 0.
    QByteArray out("bplist00");
    out.append("\xA1\x01\xA1\x00", 4);
    out.append("\x08\x0A", 2);
    out.append(QByteArray(6, '\0'));
    out.append("\x01\x01", 2);
    out.append(QByteArray("\0\0\0\0\0\0\0\x02", 8));
    out.append(QByteArray(8, '\0'));
    out.append(QByteArray("\0\0\0\0\0\0\0\x0C", 8));
    return out;
}

// One object of a binary property list, already encoded: a marker with
// the count, spelled out in a following integer from 15 on.
QByteArray sizedObject(int kind, int count, const QByteArray &payload)
{
    Q_ASSERT(count < 256);
    // Below 15 the count sits in the marker's low four bits; from 15 on those bits are all ones
    // and a one-byte integer object follows, so 18 becomes the marker, 0x10 and 18. The assertion
    // keeps the count within that byte.
    if (count < 15)
        return char((kind << 4) | count) + payload;
    return QByteArray(1, char((kind << 4) | 0x0F)) + char(0x10) + char(count) + payload;
}

QByteArray asciiObject(const QByteArray &bytes)
{
    return sizedObject(0x5, int(bytes.size()), bytes);
}

QByteArray utf16Object(const QString &text)
{
    QByteArray payload;
    // Each UTF-16 unit goes out high byte first; the count is in units, so each half of a
    // surrogate pair counts once.
    for (QChar c : text)
        payload.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return sizedObject(0x6, int(text.size()), payload);
}

QByteArray dateObject(double secondsSince2001)
{
    quint64 bits = 0;
    // Copies the double's bits into an integer so they can be written high byte first after the
    // marker, without any numeric conversion.
    std::memcpy(&bits, &secondsSince2001, sizeof bits);
    QByteArray out(1, char(0x33));
    for (int i = 7; i >= 0; --i)
        out.append(char((bits >> (8 * i)) & 0xFF));
    return out;
}

// A binary property list whose root dictionary holds the given key and
// value objects, in order.
QByteArray binaryDictionary(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    const int count = int(entries.size());
    // Keeps every object index below 255, within the one-byte references the trailer declares.
    Q_ASSERT(count < 15 && 1 + 2 * count < 255);
    QByteArray out("bplist00");
    // Object 0 is the dictionary; keys take indexes 1 to count and values count + 1 to 2 × count,
    // so two entries give keys 1 and 2, values 3 and 4, five objects in all.
    QList<quint64> offsets{quint64(out.size())};
    out.append(char(0xD0 | count));
    for (int i = 0; i < count; ++i)
        out.append(char(1 + i));
    for (int i = 0; i < count; ++i)
        out.append(char(1 + count + i));
    for (const auto &entry : entries) {
        offsets.append(quint64(out.size()));
        out.append(entry.first);
    }
    for (const auto &entry : entries) {
        offsets.append(quint64(out.size()));
        out.append(entry.second);
    }
    // Offsets are written as two bytes each, which this size bound makes sufficient.
    Q_ASSERT(out.size() < 0x10000);
    const quint64 offsetTable = quint64(out.size());
    for (quint64 offset : offsets)
        out.append(char(offset >> 8)).append(char(offset & 0xFF));
    out.append(QByteArray(6, '\0'));
    out.append(char(2)).append(char(1));
    for (quint64 value : {quint64(offsets.size()), quint64(0), offsetTable}) {
        for (int i = 7; i >= 0; --i)
            out.append(char((value >> (8 * i)) & 0xFF));
    }
    return out;
}

QByteArray xmlDictionary(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n"
        + body + "</dict>\n</plist>\n";
}

const QByteArray productIdentifierXml = "<key>CFBundleIdentifier</key><string>com.tarnvik.Quorvane</string>\n";

// A NUL inside a text or a key makes libplist's getters abort, and its
// binary reader silently cuts ASCII text at the NUL. Such a file is refused
// as a whole: nothing in it counts, least of all the identifier.
// The ids of this process's threads that carry the name.
QStringList threadsNamed(const QByteArray &name)
{
    QStringList ids;
    // Lists this process's per-thread folders on Linux and matches each one's comm file, which
    // holds the thread's name followed by a newline that trim removes.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(id + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            ids.append(id);
    }
    return ids;
}

void addRowsWithANul()
{
    const QString product = QStringLiteral("com.tarnvik.Quorvane");
    const QByteArray name = asciiObject("CFBundleName");
    const QByteArray identifierKey = asciiObject("CFBundleIdentifier");

    // Raw NULs need explicit lengths, since a C string ends at the first one; the rows place a NUL
    // in the identifier, in a key or in another text, and each must leave the identifier unread.
    QTest::newRow("XML, raw NUL in the identifier")
        << xmlDictionary(QByteArray("<key>CFBundleIdentifier</key><string>com.tarnvik.Quorvane\0junk</string>\n", 73));
    QTest::newRow("XML, raw NUL in a key")
        << xmlDictionary(QByteArray("<key>CFBundleIdentifier\0x</key><string>com.tarnvik.Quorvane</string>\n", 70));
    QTest::newRow("XML, raw NUL in another text")
        << xmlDictionary(productIdentifierXml + QByteArray("<key>CFBundleName</key><string>Q\0</string>\n", 44));
    QTest::newRow("XML, decimal NUL reference")
        << xmlDictionary(productIdentifierXml + "<key>CFBundleName</key><string>Q&#0;</string>\n");
    QTest::newRow("XML, hexadecimal NUL reference")
        << xmlDictionary("<key>CFBundleIdentifier&#x0;</key><string>com.tarnvik.Quorvane</string>\n");
    // The binary rows reach the same places through UTF-16 and ASCII objects, which carry U+0000
    // or a zero byte directly.
    QTest::newRow("binary, U+0000 in the identifier")
        << binaryDictionary({{identifierKey, utf16Object(product + QChar(0) + "junk")}});
    QTest::newRow("binary, NUL byte in an ASCII identifier")
        << binaryDictionary({{identifierKey, asciiObject(product.toLatin1() + QByteArray("\0junk", 5))}});
    QTest::newRow("binary, U+0000 in a UTF-16 key") << binaryDictionary(
        {{utf16Object(QStringLiteral("CFBundleIdentifier") + QChar(0) + "x"), asciiObject(product.toLatin1())}});
    QTest::newRow("binary, NUL byte in an ASCII key")
        << binaryDictionary({{asciiObject(QByteArray("CFBundleIdentifier\0x", 20)), asciiObject(product.toLatin1())}});
    QTest::newRow("binary, U+0000 in another text") << binaryDictionary(
        {{identifierKey, asciiObject(product.toLatin1())}, {name, utf16Object(QStringLiteral("Q") + QChar(0))}});
    // libplist drops a surrogate without its partner and would read the
    // product's identifier here.
    QTest::newRow("binary, lone surrogate after the identifier")
        << binaryDictionary({{identifierKey, utf16Object(product + QChar(0xD800))}});
}

} // namespace

class TestBundle : public QObject
{
    Q_OBJECT

private slots:
    // Parses one after another share one parser thread, started once: a
    // thread (and its large stack) per parse made each parse cost far more
    // than itself. First, so that no earlier parse (one that outlasted its
    // time, and left its thread busy) adds a thread.
    void parsesShareOneParserThread()
    {
        const QByteArray info = BundleFixture::propertyList(BundleFixture::quorvaneInfo(), Format::Xml);
        QVERIFY(PropertyList::parseDictionary(info));
        const QStringList first = threadsNamed("plist parser");
        QCOMPARE(first.size(), 1);
        for (int i = 0; i < 100; ++i)
            QVERIFY(PropertyList::parseDictionary(info));
        // Same ids in the same order: none of the hundred parses started or replaced a thread.
        QCOMPARE(threadsNamed("plist parser"), first);
    }

    void readsTheInformationDictionaryWithItsTypes_data()
    {
        QTest::addColumn<Format>("format");
        QTest::newRow("XML") << Format::Xml;
        QTest::newRow("binary") << Format::Binary;
    }

    void readsTheInformationDictionaryWithItsTypes()
    {
        QFETCH(Format, format);
        QTemporaryDir folder;
        QVariantMap info = BundleFixture::quorvaneInfo();
        info.insert("NumberValue", 42);
        info.insert("ListValue", QVariantList{"a", "b"});
        info.insert("DictValue", QVariantMap{{"k", "v"}});
        info.insert("DateValue", QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc()));
        info.insert("FlagValue", true);
        const QString path = BundleFixture::makeApp(folder.path(), "Quorvane.app", info, format);

        const auto bundle = Bundle::open(QUrl::fromLocalFile(path));
        QVERIFY(bundle);
        const QVariant identifier = bundle->objectForInfoDictionaryKey("CFBundleIdentifier");
        QCOMPARE(identifier.typeId(), QMetaType::QString);
        QCOMPARE(identifier.toString(), QStringLiteral("com.tarnvik.Quorvane"));
        // Numbers, lists and dictionaries must keep their types rather than turn into text, and
        // the date must come back as the same UTC instant.
        QVERIFY(bundle->objectForInfoDictionaryKey("NumberValue").typeId() != QMetaType::QString);
        QCOMPARE(bundle->objectForInfoDictionaryKey("NumberValue").toInt(), 42);
        QVERIFY(bundle->objectForInfoDictionaryKey("ListValue").typeId() != QMetaType::QString);
        QCOMPARE(bundle->objectForInfoDictionaryKey("ListValue").toList().size(), 2);
        QVERIFY(bundle->objectForInfoDictionaryKey("DictValue").typeId() != QMetaType::QString);
        QCOMPARE(bundle->objectForInfoDictionaryKey("DateValue").typeId(), QMetaType::QDateTime);
        QCOMPARE(bundle->objectForInfoDictionaryKey("DateValue").toDateTime(),
                 QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc()));
        QVERIFY(!bundle->objectForInfoDictionaryKey("Missing").isValid());
        QCOMPARE(bundle->url(), QUrl::fromLocalFile(path));
        // The receipt URL follows from the bundle's path alone, whether or not the file exists.
        QCOMPARE(bundle->appStoreReceiptURL(), QUrl::fromLocalFile(path + "/Contents/_MASReceipt/receipt"));
    }

    void fallsBackToInfoPlistAtTheRoot()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("Flat.bundle");
        BundleFixture::writeFile(path + "/Info.plist",
                                 BundleFixture::propertyList({{"CFBundleIdentifier", "x.y"}}, Format::Xml));
        const auto bundle = Bundle::open(QUrl::fromLocalFile(path));
        QVERIFY(bundle);
        QCOMPARE(bundle->objectForInfoDictionaryKey("CFBundleIdentifier").toString(), QStringLiteral("x.y"));
    }

    void opensOnlyReadableLocalDirectories_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<bool>("opens");
        QTest::newRow("plain folder without Info.plist") << "Empty.app" << true;
        QTest::newRow("regular file") << "file.app" << false;
        QTest::newRow("missing path") << "missing.app" << false;
        // A path through a regular file cannot be a directory, so it fails like a missing one.
        QTest::newRow("below a regular file") << "file.app/Inner.app" << false;
    }

    void opensOnlyReadableLocalDirectories()
    {
        QFETCH(QString, relativePath);
        QFETCH(bool, opens);
        QTemporaryDir folder;
        QDir(folder.path()).mkdir("Empty.app");
        BundleFixture::writeFile(folder.filePath("file.app"), "not a bundle");

        const auto bundle = Bundle::open(QUrl::fromLocalFile(folder.filePath(relativePath)));
        QCOMPARE(bool(bundle), opens);
        // Even the folder that opens has no Info.plist, so no key has a value.
        if (bundle)
            QVERIFY(!bundle->objectForInfoDictionaryKey("CFBundleIdentifier").isValid());
    }

    void remoteUrlIsNoBundle() { QVERIFY(!Bundle::open(QUrl("https://example.com/Quorvane.app"))); }

    // Every one of these opens the bundle without values, and returns.
    void unreadableInfoPlistGivesNoValues_data()
    {
        QTest::addColumn<QByteArray>("contents");
        const QByteArray binary = BundleFixture::propertyList(BundleFixture::quorvaneInfo(), Format::Binary);
        QTest::newRow("empty") << QByteArray();
        // Half a binary file loses its offset table and trailer; cutting the last 32 bytes removes
        // exactly the trailer.
        QTest::newRow("truncated binary") << binary.left(binary.size() / 2);
        QTest::newRow("binary without trailer") << binary.left(binary.size() - 32);
        QTest::newRow("garbage XML") << QByteArray("<?xml version=\"1.0\"?><plist><dict><key>CFBundle");
        QTest::newRow("not a property list") << QByteArray("\x00\x01\x02 random bytes \xff\xfe", 20);
        QTest::newRow("wrong root type")
            << BundleFixture::propertyList({}, Format::Xml).replace("<dict/>", "<array><string>x</string></array>");
        // Valid apart from its size: the identifier comes first and the padding sits inside a
        // comment, so only the size cap keeps the identifier out.
        QTest::newRow("over the size cap") << QByteArray("<?xml "
                                                         "version=\"1.0\"?><plist><dict><key>CFBundleIdentifier</"
                                                         "key><string>com.tarnvik.Quorvane</string><!--")
                + QByteArray(PropertyList::maximumFileSize, ' ') + "--></dict></plist>";
        QTest::newRow("maximally nested binary") << maximallyNestedBinary();
        // A closed level costs 15 bytes, seven for the opening tag and eight for the closing one,
        // with 100 left for the header and root tags; an unclosed level costs seven.
        QTest::newRow("maximally nested XML") << nestedXml(int((PropertyList::maximumFileSize - 100) / 15));
        QTest::newRow("deep unclosed XML") << nestedXml(int((PropertyList::maximumFileSize - 100) / 7), false);
        QTest::newRow("binary reference cycle") << twoObjectCycle();
        QTest::newRow("binary shared references") << nestedBinary(64, 2); // 2^64 nodes once expanded
        addRowsWithANul();
        // libplist takes these for opening tags: once some 47,000 levels deep.
        QTest::newRow("quoted slash in container tags")
            << xmlDictionary(productIdentifierXml + "<key>Deep</key>" + QByteArray("<array \"/>\">").repeated(47000)
                             + QByteArray("</array>").repeated(47000));
    }

    void unreadableInfoPlistGivesNoValues()
    {
        QFETCH(QByteArray, contents);
        // Every row but the one built to exceed the cap fits under it, so the others reach the
        // guard and parser rather than the size check.
        QVERIFY(contents.size() <= PropertyList::maximumFileSize
                || QTest::currentDataTag() == QByteArray("over the size cap"));
        QTemporaryDir folder;
        const QString path = folder.filePath("Quorvane.app");
        // Written where a packaged bundle keeps it, so each row is read on the normal path.
        BundleFixture::writeFile(path + "/Contents/Info.plist", contents);

        const auto bundle = Bundle::open(QUrl::fromLocalFile(path));
        QVERIFY(bundle);
        QVERIFY(!bundle->objectForInfoDictionaryKey("CFBundleIdentifier").isValid());
    }

    // The guard in front of the parser, on its own: deep or exploding
    // structures are refused before libplist sees them.
    void structureLimits_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("withinLimits");
        QTest::newRow("real Info.plist, binary")
            << BundleFixture::propertyList(BundleFixture::quorvaneInfo(), Format::Binary) << true;
        QTest::newRow("real Info.plist, XML")
            << BundleFixture::propertyList(BundleFixture::quorvaneInfo(), Format::Xml) << true;
        // maximumDepth nested arrays pass and one more fails, in both formats, so the limit counts
        // the outermost container too.
        QTest::newRow("binary at the depth limit") << nestedBinary(PropertyList::maximumDepth) << true;
        QTest::newRow("binary past the depth limit") << nestedBinary(PropertyList::maximumDepth + 1) << false;
        QTest::newRow("XML at the depth limit") << nestedXml(PropertyList::maximumDepth) << true;
        QTest::newRow("XML past the depth limit") << nestedXml(PropertyList::maximumDepth + 1) << false;
        QTest::newRow("maximally nested binary") << maximallyNestedBinary() << false;
        QTest::newRow("binary reference cycle") << twoObjectCycle() << false;
        QTest::newRow("binary shared references") << nestedBinary(64, 2) << false;
        // Eight levels each sharing its child twice expand to 1 + 2 + … + 128 = 255 nodes, which
        // the guard accepts; 64 such levels expand far past any count.
        QTest::newRow("binary shared references, small") << nestedBinary(8, 2) << true;
        QTest::newRow("XML, quoted slash in container tags")
            << nestedXml(PropertyList::maximumDepth + 1).replace("<array>", "<array \"/>\">") << false;
        QTest::newRow("XML, single-quoted attribute with a slash")
            << nestedXml(PropertyList::maximumDepth + 1).replace("<array>", "<array a='/'>") << false;
        QTest::newRow("XML, not well-formed") << QByteArray("<plist><dict></array></plist>") << false;
        // A raw NUL in XML is refused by the guard even in a tiny, otherwise empty document.
        QTest::newRow("XML, raw NUL") << QByteArray("<plist><dict/>\0</plist>", 23) << false;
    }

    void structureLimits()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, withinLimits);
        QCOMPARE(PropertyList::isWithinLimits(contents), withinLimits);
    }

    void infoPlistThatIsAFifoDoesNotHang()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("Quorvane.app");
        QVERIFY(QDir().mkpath(path + "/Contents"));
        // Opening a FIFO for reading waits for a writer that never comes; the bundle must still
        // open, only without values.
        QCOMPARE(mkfifo(QFile::encodeName(path + "/Contents/Info.plist").constData(), 0600), 0);
        const auto bundle = Bundle::open(QUrl::fromLocalFile(path));
        QVERIFY(bundle);
        QVERIFY(!bundle->objectForInfoDictionaryKey("CFBundleIdentifier").isValid());
    }

    void moderateNestingStillReads()
    {
        QVariant nested = QVariantList{"leaf"};
        // Wraps the leaf a hundred times, 101 lists deep; both formats must still give the
        // identifier.
        for (int i = 0; i < 100; ++i)
            nested = QVariantList{nested};
        QVariantMap info = BundleFixture::quorvaneInfo();
        info.insert("Nested", nested);
        for (Format format : {Format::Xml, Format::Binary}) {
            const auto parsed = PropertyList::parseDictionary(BundleFixture::propertyList(info, format));
            QVERIFY(parsed);
            QCOMPARE(parsed->value("CFBundleIdentifier").toString(), QStringLiteral("com.tarnvik.Quorvane"));
        }
    }

    // Lists built to be slow read in full, in time that grows with their
    // size alone: an array of 200,000 items took minutes when each item was
    // looked up by its index; it now takes milliseconds. The generous time
    // limit only turns such a regression into a failure rather than a hang.
    void hostileListsReadInFull_data()
    {
        using BundleFixture::HostileItem;
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<qsizetype>("items");
        for (const qsizetype kilobytes : {25, 50, 100, 200}) {
            // kilobytes × 1024 goes to the helper as its size, from 25 KB to 200 KB, so a cost
            // growing faster than the size shows as a jump across the rows.
            const auto list = BundleFixture::hostileBinaryList("org.example.hostile", kilobytes * 1024);
            QTest::addRow("binary, %lld KB of Booleans", qlonglong(kilobytes)) << list.contents << list.items;
        }
        const auto atTheLimit =
            BundleFixture::hostileBinaryList("org.example.hostile", PropertyList::maximumNodeCount - 10);
        QTest::newRow("binary, at the node limit") << atTheLimit.contents << atTheLimit.items;
        const auto dates = BundleFixture::hostileBinaryList("org.example.hostile", 200 * 1024, HostileItem::date);
        QTest::newRow("binary, 200 KB of dates") << dates.contents << dates.items;
        const auto xml = BundleFixture::hostileXmlList("org.example.hostile", 1000 * 1024);
        QTest::newRow("XML, 1000 KB of Booleans") << xml.contents << xml.items;
    }

    void hostileListsReadInFull()
    {
        QFETCH(QByteArray, contents);
        QFETCH(qsizetype, items);
        QVERIFY(contents.size() <= PropertyList::maximumFileSize);
        // Thirty seconds replaces the parser's default time limit for these rows only.
        const auto info = PropertyList::parseDictionary(contents, std::chrono::seconds(30));
        QVERIFY(info);
        QCOMPARE(info->value("CFBundleIdentifier").toString(), QStringLiteral("org.example.hostile"));
        const QVariantList list = info->value("Hostile").toList();
        QCOMPARE(list.size(), items);
        // The last item matching the first shows the list was read to its end with the same value
        // as at its start.
        QCOMPARE(list.last(), list.first());
    }

    // The same files as the French InfoPlist.strings are ignored whole.
    void localizedStringsWithANulAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("contents");
        // The same NUL rows, now as a French strings file: each must leave both name and
        // identifier as Info.plist has them.
        addRowsWithANul();
    }

    void localizedStringsWithANulAreIgnored()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir folder;
        const QString path = BundleFixture::makeApp(folder.path(), "Quorvane.app", BundleFixture::quorvaneInfo());
        BundleFixture::writeFile(path + "/Contents/Resources/fr.lproj/InfoPlist.strings", contents);

        const auto bundle = Bundle::open(QUrl::fromLocalFile(path), QStringLiteral("fr"));
        QVERIFY(bundle);
        QCOMPARE(bundle->objectForInfoDictionaryKey("CFBundleName").toString(), QStringLiteral("Quorvane"));
        QCOMPARE(bundle->objectForInfoDictionaryKey("CFBundleIdentifier").toString(),
                 QStringLiteral("com.tarnvik.Quorvane"));
    }

    // libplist turns a date into a 32-bit count of seconds for its getter;
    // dates beyond that range are read exactly all the same, and values
    // that are no date at all are left out.
    void datesAreReadExactlyOrNotAtAll_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QDateTime>("date"); // invalid: no value
        // Binary dates count seconds from this instant, so each binary row expects the epoch plus
        // its seconds.
        const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        const QByteArray identifier = asciiObject("CFBundleIdentifier");
        const QByteArray product = asciiObject("com.tarnvik.Quorvane");
        const QByteArray dateKey = asciiObject("Date");

        QTest::newRow("XML, year 9999") << xmlDictionary(productIdentifierXml
                                                         + "<key>Date</key><date>9999-12-31T23:59:59Z</date>\n")
                                        << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
        QTest::newRow("XML, year 1") << xmlDictionary(productIdentifierXml
                                                      + "<key>Date</key><date>0001-01-01T00:00:00Z</date>\n")
                                     << QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
        QTest::newRow("XML, inside the 32-bit range")
            << xmlDictionary(productIdentifierXml + "<key>Date</key><date>2024-05-01T12:00:00Z</date>\n")
            << QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());
        // ±4e9 seconds lies outside a signed 32-bit count, which reaches about ±2.1e9, yet must
        // come back exact.
        QTest::newRow("binary, 4e9 seconds")
            << binaryDictionary({{identifier, product}, {dateKey, dateObject(4e9)}}) << epoch.addSecs(4000000000);
        QTest::newRow("binary, -4e9 seconds")
            << binaryDictionary({{identifier, product}, {dateKey, dateObject(-4e9)}}) << epoch.addSecs(-4000000000);
        // Magnitudes no date can hold, NaN and infinity must leave the key out, while the
        // identifier is still read.
        QTest::newRow("binary, 1e300 seconds")
            << binaryDictionary({{identifier, product}, {dateKey, dateObject(1e300)}}) << QDateTime();
        QTest::newRow("binary, -1e18 seconds")
            << binaryDictionary({{identifier, product}, {dateKey, dateObject(-1e18)}}) << QDateTime();
        QTest::newRow("binary, not a number")
            << binaryDictionary({{identifier, product}, {dateKey, dateObject(std::nan(""))}}) << QDateTime();
        QTest::newRow("binary, infinity")
            << binaryDictionary({{identifier, product}, {dateKey, dateObject(std::numeric_limits<double>::infinity())}})
            << QDateTime();
    }

    void datesAreReadExactlyOrNotAtAll()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QDateTime, date);
        const auto info = PropertyList::parseDictionary(contents);
        QVERIFY(info);
        QCOMPARE(info->value("CFBundleIdentifier").toString(), QStringLiteral("com.tarnvik.Quorvane"));
        const QVariant value = info->value("Date");
        if (!date.isValid()) {
            QVERIFY(!value.isValid());
            return;
        }
        QCOMPARE(value.typeId(), QMetaType::QDateTime);
        QCOMPARE(value.toDateTime(), date);
    }

    // Comments, CDATA sections and processing instructions hold text, not
    // structure: markup inside them neither counts nor hides anything.
    void markupInsideCommentsAndTextIsNoStructure()
    {
        // Ten more opening tags than the depth limit, so counting any of them would make the guard
        // fail.
        const QByteArray tags = QByteArray("<array>").repeated(PropertyList::maximumDepth + 10);
        const QByteArray contents =
            xmlDictionary("<!-- " + tags + " -->\n<?note " + tags + " ?>\n" + productIdentifierXml
                          + "<key>CFBundleName</key><string><![CDATA[" + tags + "]]></string>\n");
        QVERIFY(PropertyList::isWithinLimits(contents));
        const auto info = PropertyList::parseDictionary(contents);
        QVERIFY(info);
        QCOMPARE(info->value("CFBundleIdentifier").toString(), QStringLiteral("com.tarnvik.Quorvane"));
        // The CDATA section comes back as the literal tags, not as structure.
        QCOMPARE(info->value("CFBundleName").toString(), QString::fromLatin1(tags));
    }

    void localizedStringsWinForTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("fr.lproj for French") << "fr.lproj"
                                             << "fr"
                                             << "Quorvane (FR)";
        // A language folder named by the language's English name also matches.
        QTest::newRow("French.lproj for French") << "French.lproj"
                                                 << "fr"
                                                 << "Quorvane (FR)";
        QTest::newRow("fr.lproj ignored for German") << "fr.lproj"
                                                     << "de"
                                                     << "Quorvane";
    }

    void localizedStringsWinForTheUsersLanguage()
    {
        QFETCH(QString, folderName);
        QFETCH(QString, language);
        QFETCH(QString, expectedName);
        QTemporaryDir folder;
        const QString path = BundleFixture::makeApp(folder.path(), "Quorvane.app", BundleFixture::quorvaneInfo());
        BundleFixture::writeFile(
            path + "/Contents/Resources/" + folderName + "/InfoPlist.strings",
            BundleFixture::propertyList({{"CFBundleName", "Quorvane (FR)"}, {"Count", 3}}, Format::Binary));
        const auto bundle = Bundle::open(QUrl::fromLocalFile(path), language);
        QVERIFY(bundle);
        QCOMPARE(bundle->objectForInfoDictionaryKey("CFBundleName").toString(), expectedName);
        QVERIFY(!bundle->objectForInfoDictionaryKey("Count").isValid()); // only texts are taken
    }

    // The text form, as most bundles ship it: its texts win too, and a
    // malformed file changes nothing.
    void textFormOfLocalizedStrings_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("expectedName");
        const QByteArray file = "/* Localized versions of Info.plist keys */\n\"CFBundleName\" = \"Quorvane FR\";\n";
        // WriteBom makes each UTF-16 file begin with its byte order mark.
        QStringEncoder littleEndian(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QStringEncoder bigEndian(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        QTest::newRow("UTF-8") << file << "Quorvane FR";
        QTest::newRow("UTF-16, little-endian")
            << QByteArray(littleEndian.encode(QString::fromUtf8(file))) << "Quorvane FR";
        QTest::newRow("UTF-16, big-endian") << QByteArray(bigEndian.encode(QString::fromUtf8(file))) << "Quorvane FR";
        // Dropping the semicolon breaks the only entry, so the name falls back to the one in
        // Info.plist.
        QTest::newRow("malformed") << QByteArray(file).replace(";", "") << "Quorvane";
    }

    void textFormOfLocalizedStrings()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, expectedName);
        QTemporaryDir folder;
        const QString path = BundleFixture::makeApp(folder.path(), "Quorvane.app", BundleFixture::quorvaneInfo());
        BundleFixture::writeFile(path + "/Contents/Resources/fr.lproj/InfoPlist.strings", contents);
        const auto bundle = Bundle::open(QUrl::fromLocalFile(path), QStringLiteral("fr"));
        QVERIFY(bundle);
        QCOMPARE(bundle->objectForInfoDictionaryKey("CFBundleName").toString(), expectedName);
        QCOMPARE(bundle->objectForInfoDictionaryKey("CFBundleIdentifier").toString(),
                 QStringLiteral("com.tarnvik.Quorvane"));
    }
};

QTEST_GUILESS_MAIN(TestBundle)
#include "tst_bundle.moc"
