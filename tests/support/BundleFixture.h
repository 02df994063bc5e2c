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

} // namespace BundleFixture
