#include "support/BundleFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>

namespace BundleFixture {
namespace {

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
    const QByteArray result(bytes, qsizetype(length));
    std::free(bytes);
    plist_free(root);
    return result;
}

void writeFile(const QString &path, const QByteArray &contents)
{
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
    writeFile(contents.filePath("MacOS/") + info.value("CFBundleExecutable", "main").toString(),
              QByteArrayLiteral("\xcf\xfa\xed\xfe not really a program"));
    writeFile(contents.filePath("Info.plist"), propertyList(info, format));
    if (receipt)
        writeFile(contents.filePath("_MASReceipt/receipt"), *receipt);
    return bundle;
}

} // namespace BundleFixture
