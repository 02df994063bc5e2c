#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// A bundle's InfoPlist.strings: localized texts by key.
//
// Most such files are in the old "strings" text form
//
//     /* comment */  "CFBundleName" = "Quorvane";  // comment
//
// with the escapes \" \' \\ \n \r \t and \UXXXX (or \uXXXX), and unquoted
// keys or values made of ASCII letters, digits and _.$:/- . The text is
// UTF-16 with a byte order mark (either byte order) or UTF-8 with or without
// one. Some bundles ship an XML or binary property list instead; those go
// to the property-list reader and only their texts are kept.
//
// A file that is malformed anywhere gives nothing: it is never half-read.
namespace StringsFile {

using Entries = QMap<QString, QString>;

// Nothing when the data is larger than the property-list size cap, or
// malformed.
std::optional<Entries> parse(const QByteArray &data);

} // namespace StringsFile
