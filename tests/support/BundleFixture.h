#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

// Writes real application bundles for tests: Contents/Info.plist (XML or
// binary, through libplist), Contents/MacOS, Contents/Resources and,
// optionally, the store receipt.
namespace BundleFixture {

enum class Format { Xml, Binary };

// The information dictionary of a plausible copy of the product.
QVariantMap quorvaneInfo();

// Makes parentFolder/name and returns its path.
QString makeApp(const QString &parentFolder, const QString &name, const QVariantMap &info, Format format = Format::Xml,
                const std::optional<QByteArray> &receipt = std::nullopt);

// The property list of the map, in the given form.
QByteArray propertyList(const QVariantMap &info, Format format);

void writeFile(const QString &path, const QByteArray &contents);

// Information lists built to be slow to read: beside the identifier, one
// array under "Hostile" whose items all refer to one object (binary), or
// repeat one element (XML), so that a few bytes make an item. Well within
// the reader's size, depth and node limits.
enum class HostileItem { boolean, date };
struct HostileList
{
    QByteArray contents;
    qsizetype items = 0;
};
// About `bytes` long (binary form).
HostileList hostileBinaryList(const QString &identifier, qsizetype bytes, HostileItem item = HostileItem::boolean);
// About `bytes` long, each item a <true/>.
HostileList hostileXmlList(const QString &identifier, qsizetype bytes);

} // namespace BundleFixture
