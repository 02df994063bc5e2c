/*
 * Builds application bundles on disk for tests, and the property lists inside them. toPlist turns
 * a QVariant tree into a libplist tree, propertyList serializes it as XML or binary, and makeApp
 * lays out the folders through writeFile. The two hostile builders write their bytes directly
 * instead of going through libplist, and each returns the number of array items it produced.
 */
#include "support/BundleFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace BundleFixture {
namespace {

// Works recursively: each child is attached to its parent array or dictionary, so only the root is
// freed later. Every integer type, signed or not, goes through toULongLong into an unsigned node.
plist_t toPlist(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return plist_new_uint(value.toULongLong());
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        // Dates count whole seconds from 2001-01-01 UTC, cut to 32 bits, so 2001-01-02 00:00 UTC
        // becomes 86400.
        const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        return plist_new_date(int32_t(epoch.secsTo(value.toDateTime())), 0);
    }
    case QMetaType::QVariantList: {
        plist_t array = plist_new_array();
        for (const QVariant &item : value.toList())
            plist_array_append_item(array, toPlist(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), toPlist(it.value()));
        return dict;
    }
    default:
        qFatal("BundleFixture: no property-list form for %s", value.typeName());
    }
}

} // namespace

QVariantMap quorvaneInfo()
{
    return {
        {"CFBundleIdentifier", "com.tarnvik.Quorvane"},
        {"CFBundleName", "Quorvane"},
        {"CFBundleExecutable", "Quorvane"},
        {"CFBundlePackageType", "APPL"},
        {"CFBundleVersion", "2741"},
        {"CFBundleShortVersionString", "4.2.1"},
        {"LSMinimumSystemVersion", "11.0"},
    };
}

QByteArray propertyList(const QVariantMap &info, Format format)
{
    plist_t root = toPlist(info);
    char *bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml)
        plist_to_xml(root, &bytes, &length);
    else
        plist_to_bin(root, &bytes, &length);
    // The buffer from libplist is copied here and then released with std::free. plist_free on the
    // root releases the whole tree.
    const QByteArray result(bytes, qsizetype(length));
    std::free(bytes);
    plist_free(root);
    return result;
}

HostileList hostileBinaryList(const QString &identifier, qsizetype bytes, HostileItem item)
{
    // Objects: 0 the top dictionary, 1 and 2 its keys, 3 the identifier,
    // 4 the array, 5 the one item every entry of the array refers to. Six
    // objects take one byte per reference.
    const qsizetype items = std::max<qsizetype>(bytes - 100, 1);
    // Each array item costs one reference byte, which leaves about 100 bytes for everything else.
    // With bytes 1000 there are 900 items; at 101 or less there is 1.
    QByteArray out("bplist00");
    QList<quint32> offsets;
    auto bigEndian = [&out](quint64 value, int width) {
        for (int i = width - 1; i >= 0; --i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    // Records the object's offset before writing it. A text under 15 bytes carries its length in
    // the marker byte and a longer one is followed by a one-byte count, so "Hostile" (7) takes one
    // byte of overhead and "CFBundleIdentifier" (18) takes three.
    auto ascii = [&](const QByteArray &text) {
        offsets.append(quint32(out.size()));
        if (text.size() < 15) {
            out.append(char(0x50 | text.size()));
        } else {
            out.append(char(0x5F));
            out.append(char(0x10)); // a one-byte count follows
            bigEndian(quint64(text.size()), 1);
        }
        out.append(text);
    };
    offsets.append(quint32(out.size()));
    out.append("\xD2\x01\x02\x03\x04", 5);
    ascii("CFBundleIdentifier");
    ascii("Hostile");
    ascii(identifier.toLatin1());
    offsets.append(quint32(out.size()));
    out.append(char(0xAF));
    out.append(char(0x12)); // a four-byte count follows
    bigEndian(quint64(items), 4);
    // Every entry is the same reference, 5, so a reader resolves one object `items` times.
    out.append(QByteArray(items, char(5)));
    offsets.append(quint32(out.size()));
    // The form depends on item: a single byte for boolean, otherwise a marker followed by an
    // 8-byte big-endian double.
    if (item == HostileItem::boolean) {
        out.append(char(0x09));
    } else {
        out.append(char(0x33));
        const double seconds = 7.5e8;
        quint64 bits = 0;
        std::memcpy(&bits, &seconds, sizeof bits);
        bigEndian(bits, 8);
    }
    const quint64 offsetTable = quint64(out.size());
    for (quint32 offset : offsets)
        bigEndian(offset, 4);
    // The trailer is six zero bytes, then the offset and reference sizes, then 8-byte fields for
    // the object count (6), the top object (0) and where the offset table starts.
    out.append(QByteArray(6, '\0'));
    out.append(char(4)); // offset size
    out.append(char(1)); // reference size
    bigEndian(quint64(offsets.size()), 8);
    bigEndian(0, 8);
    bigEndian(offsetTable, 8);
    return {out, items};
}

HostileList hostileXmlList(const QString &identifier, qsizetype bytes)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>CFBundleIdentifier</key><string>"
        + identifier.toUtf8() + "</string><key>Hostile</key><array>";
    const QByteArray tail = "</array></dict></plist>\n";
    // Each <true/> is 7 bytes, so what remains after head and tail is divided by 7. If head and
    // tail total 150, bytes 7150 gives 1000 items; at least one is always written.
    const qsizetype items = std::max<qsizetype>((bytes - head.size() - tail.size()) / 7, 1);
    return {head + QByteArray("<true/>").repeated(items) + tail, items};
}

void writeFile(const QString &path, const QByteArray &contents)
{
    // Missing parent folders are created first. A failed open or a short write aborts the run.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        qFatal("BundleFixture: cannot write %s", qPrintable(path));
}

QString makeApp(const QString &parentFolder, const QString &name, const QVariantMap &info, Format format,
                const std::optional<QByteArray> &receipt)
{
    const QString bundle = QDir(parentFolder).filePath(name);
    const QDir contents(bundle + QStringLiteral("/Contents"));
    QDir().mkpath(contents.filePath("Resources"));
    // The executable is named by CFBundleExecutable, or "main" when the map lacks it, and holds a
    // few bytes that are not a runnable program.
    writeFile(contents.filePath("MacOS/") + info.value("CFBundleExecutable", "main").toString(),
              QByteArrayLiteral("\xcf\xfa\xed\xfe not really a program"));
    writeFile(contents.filePath("Info.plist"), propertyList(info, format));
    // Only an engaged optional writes a receipt; an engaged empty array writes an empty file.
    if (receipt)
        writeFile(contents.filePath("_MASReceipt/receipt"), *receipt);
    return bundle;
}

} // namespace BundleFixture
