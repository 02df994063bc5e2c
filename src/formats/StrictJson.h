#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// JSON exactly as RFC 8259 defines it, and nothing more: no comments, no
// trailing commas, no control characters inside texts, no escapes beyond
// the standard ones, no surrogate escape without its partner, no number
// forms such as 5. or .5, UTF-8 only. Numbers are kept as written, so that
// their value can be computed exactly.
//
// The reader never recurses: arrays and objects are followed on a stack of
// their own, up to a depth the caller gives.
namespace StrictJson {

// A member value of the top-level object, as far as callers need one:
// texts decoded, numbers as written; nested arrays and objects are checked
// but not kept.
struct Value
{
    enum class Kind { object, array, string, number, boolean, null };

    Kind kind = Kind::null;
    QString text;      // string
    QByteArray number; // number, as written
    bool boolean = false;
};

using Members = QList<std::pair<QString, Value>>;

// The members of the top-level object in document order (a repeated name
// appears each time), or nothing when the text is not strict JSON, its top
// level is not an object, or arrays and objects nest deeper than
// maximumDepth levels, the top-level object being the first.
std::optional<Members> readObject(QByteArrayView json, int maximumDepth);

// The whole number a number lexeme stands for, computed from its digits
// (200, 200.0, 2e2 and 2000e-1 are all 200), or nothing when it has a
// fraction or does not fit a signed 64-bit integer.
std::optional<qint64> wholeNumber(QByteArrayView lexeme);

} // namespace StrictJson
