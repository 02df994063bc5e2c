#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <unordered_map>

class Bundle;

// The named text fields of a migration request. Unordered: the body lists
// them in whatever order the map iterates, and nothing relies on it.
using RequestFields = std::unordered_map<QString, QString>;

// Decodes a stored byte sequence with a repeating XOR key into text.
class Location
{
public:
    explicit Location(QString systemVersion);

    // The bytes XOR the key's UTF-8 bytes (restarting the key after its
    // last byte), read as UTF-8; nothing when the result is not valid UTF-8.
    std::optional<QString> decode(const QByteArray &bytes) const;

    const QString systemVersion;
};

// The stored form of the migration identifier sent as `id`.
inline constexpr std::array<unsigned char, 19> migrationIdBytes{
    0x17, 0x0c, 0x08, 0x5c, 0x1d, 0x05, 0x5f, 0x1d, 0x17, 0x04,
    0x46, 0x4b, 0x3f, 0x14, 0x19, 0x00, 0x19, 0x14, 0x1f,
};

// The 20-character key that decodes migrationIdBytes.
QString migrationIdKey();

// The identifier sent as `id`: decoded with the key and reversed by
// user-perceived character; nothing when it does not decode or is empty.
std::optional<QString> migrationIdentifier(const QByteArray &bytes, const QString &key);

// The store receipt file of the bundle as standard Base64 on one line, or
// the empty text when the bundle has none or it cannot be read.
QString receiptText(const Bundle &bundle);

// All fields of a request for the bundle, the address as typed and the
// user's language code (none when the locale has no language).
RequestFields collectRequestFields(const Bundle &bundle, const QString &email,
                                   const std::optional<QString> &languageCode);
