#pragma once

#include "request/RequestFields.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stop_token>

// Every field as one text part, in the map's order, then the closing
// delimiter. The CR LF that ends the last part is the one that opens the
// closing delimiter, so no value gains trailing bytes. Text that cannot be
// encoded as UTF-8 exactly is left out: a field whose name or value cannot
// be, or every part when the boundary cannot be. So is a field whose value
// holds a delimiter line (see containsDelimiter), which would end its part
// early and let the rest pass for other fields. A file's Base64 text is
// written piece by piece as the file is read (it never holds a delimiter
// line); a file that cannot be read, or holds more than maximumReceiptSize
// bytes by then, gives an empty value.
QByteArray encodeMultipartBody(const RequestFields &fields, const QString &boundary);

// The same, giving up (with nothing) as soon as a stop is requested.
std::optional<QByteArray> encodeMultipartBody(const RequestFields &fields, const QString &boundary,
                                              std::stop_token stop);

// Whether the value, written as a part's content, holds a delimiter line:
// two hyphens and the boundary at the start of a line. A line starts after
// CR or LF (PHP takes a bare LF, Python's parser a bare CR too) and at the
// value's own start, which follows the CR LF that ends the part's headers.
bool containsDelimiter(QStringView value, QStringView boundary);
