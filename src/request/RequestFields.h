#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <unordered_map>

class Bundle;

// The value of a request field: a text, or the standard Base64 text of a
// file's bytes, on one line. A file's contents are read only when the body
// is written, so the fields are cheap to collect and to show, and a large
// receipt never sits in memory twice (as bytes and as text).
class FieldValue
{
public:
    FieldValue() = default;
    FieldValue(QString text);
    FieldValue(const char *utf8);
    static FieldValue base64OfFile(QString path, qint64 fileSize);

    bool isFile() const { return m_file.has_value(); }
    // The text; empty for a file.
    const QString &text() const { return m_text; }
    // The file and its size in bytes when it was collected; empty and 0
    // for a text.
    QString filePath() const { return m_file ? m_file->path : QString(); }
    qint64 fileSize() const { return m_file ? m_file->size : 0; }
    // The bytes the value takes in the body: the UTF-8 bytes of the text,
    // or the Base64 text of the file at its collected size.
    qint64 encodedSize() const;

    friend bool operator==(const FieldValue &, const FieldValue &) = default;

private:
    struct File
    {
        QString path;
        qint64 size = 0;
        friend bool operator==(const File &, const File &) = default;
    };

    QString m_text;
    std::optional<File> m_file;
};

// The names of a request's fields, in the order in which a reader meets
// them: the application, the request, the customer, the receipt.
namespace RequestField {
inline constexpr char appName[] = "appName";
inline constexpr char bundleID[] = "bundleID";
inline constexpr char version[] = "version";
inline constexpr char versionShort[] = "versionShort";
inline constexpr char lang[] = "lang";
inline constexpr char type[] = "type";
inline constexpr char id[] = "id";
inline constexpr char feedback[] = "feedback";
inline constexpr char name[] = "name";
inline constexpr char email[] = "email";
inline constexpr char file[] = "file";

inline constexpr std::array<const char *, 11> all{
    appName, bundleID, version, versionShort, lang, type, id, feedback, name, email, file,
};
} // namespace RequestField

// The named fields of a migration request. Unordered: the body lists them
// in whatever order the map iterates, and nothing relies on it.
using RequestFields = std::unordered_map<QString, FieldValue>;

// A store receipt larger than this is no receipt: it is treated as one that
// cannot be read. Real receipts take a few kilobytes.
inline constexpr qint64 maximumReceiptSize = 16 * 1024 * 1024;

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
    0x17, 0x0c, 0x08, 0x5c, 0x1d, 0x05, 0x5f, 0x1d, 0x17, 0x04, 0x46, 0x4b, 0x3f, 0x14, 0x19, 0x00, 0x19, 0x14, 0x1f,
};

// The 20-character key that decodes migrationIdBytes.
QString migrationIdKey();

// The identifier sent as `id`: decoded with the key and reversed by
// user-perceived character; nothing when it does not decode or is empty.
std::optional<QString> migrationIdentifier(const QByteArray &bytes, const QString &key);

// The text stored under the bundle's information key, trimmed of white space
// and line breaks at both ends; none when the key is missing or holds
// something other than text (a number, a list). What stands in for none is
// the caller's choice.
std::optional<QString> infoText(const Bundle &bundle, const QString &key);

// The bundle's store receipt as the Base64 of its file, to be read when the
// body is written; the empty text when the bundle has none, or it is no
// regular file, or it is larger than maximumReceiptSize.
FieldValue receiptValue(const Bundle &bundle);

// All fields of a request for the bundle, the address as typed and the
// user's language code (none when the locale has no language). Cheap: the
// receipt is looked at, not read.
RequestFields collectRequestFields(const Bundle &bundle, const QString &email,
                                   const std::optional<QString> &languageCode);
