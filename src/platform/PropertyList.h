#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

// Reads property lists (XML or binary) whose root is a dictionary.
//
// The files come from bundles anyone can make, so the reader guards the
// parser: a size cap, a structural check of nesting depth and node count
// before parsing, and the parse itself on a thread with a generous stack.
// Anything it cannot read gives no value rather than a crash or a hang.
namespace PropertyList {

constexpr qint64 maximumFileSize = 1024 * 1024; // far above any real Info.plist
constexpr int maximumDepth = 512;
constexpr qint64 maximumNodeCount = 262144;

std::optional<QVariantMap> readDictionary(const QString &path);
std::optional<QVariantMap> parseDictionary(const QByteArray &data);

// Exposed for tests: whether the structure is within the limits above.
bool isWithinLimits(const QByteArray &data);

} // namespace PropertyList
