#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>

// Reads property lists (XML or binary) whose root is a dictionary.
//
// The files come from bundles anyone can make, so the reader guards the
// parser: a size cap; before parsing, a structural check (nesting depth,
// node count, XML well-formedness, no text or key that libplist would read
// differently, a NUL above all); the parse itself on a parser thread with a
// generous stack (see ParserThreads), where the conversion to Qt values
// enforces the same limits again, in time linear in the list's size; and a
// time limit, after which the caller gets no value and the parse stops at
// its next check. Anything it cannot read gives no value rather than a
// crash or a hang. Texts are QStrings only when they are exact UTF-8.
namespace PropertyList {

constexpr qint64 maximumFileSize = 1024 * 1024; // far above any real Info.plist
constexpr int maximumDepth = 512;
constexpr qint64 maximumNodeCount = 262144;
// A real Info.plist takes well under a millisecond; the largest list the
// limits above let through, some tens of milliseconds.
constexpr std::chrono::milliseconds maximumParseTime{2000};

std::optional<QVariantMap> parseDictionary(const QByteArray &data,
                                           std::chrono::milliseconds timeLimit = maximumParseTime);

// Exposed for tests: whether the structure is within the limits above.
bool isWithinLimits(const QByteArray &data);

} // namespace PropertyList
