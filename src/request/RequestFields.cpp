/*
 * Collects a migration request's fields from the bundle's information keys, the typed address, the
 * language code, a stored identifier and the store receipt. collectRequestFields calls infoText
 * for each information key and migrationIdentifier for the identifier, which XOR-decodes the
 * stored bytes through Location and reverses the result by grapheme. It also calls receiptValue,
 * which only stats the receipt and records its path and size for reading later. Information keys
 * that cannot be read become "unknown", and id is left out when it does not decode.
 */
#include "request/RequestFields.h"

#include "formats/Base64.h"
#include "formats/Utf8.h"
#include "platform/Bundle.h"

#include <QFile>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QVariant>

#include <sys/stat.h>

namespace {

QString reversedByGraphemes(const QString &text)
{
    QStringList clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // Each boundary ends one cluster, which goes in front of those taken so far: for "ab" the
    // boundaries 1 and 2 give "a", then "b" before it, so "ba", and a letter with a combining mark
    // stays whole.
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            clusters.prepend(text.mid(start, end - start));
        start = end;
    }
    return clusters.join(QString());
}

} // namespace

FieldValue::FieldValue(QString text)
    : m_text(std::move(text))
{
}

FieldValue::FieldValue(const char *utf8)
    : m_text(QString::fromUtf8(utf8))
{
}

FieldValue FieldValue::base64OfFile(QString path, qint64 fileSize)
{
    FieldValue value;
    value.m_file = File{std::move(path), fileSize};
    return value;
}

qint64 FieldValue::encodedSize() const
{
    if (m_file)
        return Base64::encodedLength(m_file->size);
    // Counts UTF-8 bytes, not QChars: "é" is one QChar but two bytes.
    return QStringView(m_text).toUtf8().size();
}

Location::Location(QString systemVersion)
    : systemVersion(std::move(systemVersion))
{
}

std::optional<QString> Location::decode(const QByteArray &bytes) const
{
    const QByteArray key = systemVersion.toUtf8();
    if (bytes.isEmpty())
        return QString();
    if (key.isEmpty())
        return std::nullopt;
    QByteArray output(bytes.size(), Qt::Uninitialized);
    // Byte i is combined with key byte i modulo the key's length: with a 3-byte key, bytes 0, 3
    // and 6 share the first key byte.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        output[i] = char(bytes[i] ^ key[i % key.size()]);
    return Utf8::decode(output);
}

QString migrationIdKey()
{
    // The product's reverse-DNS name, put together when needed.
    return QStringList{QStringLiteral("com"), QStringLiteral("tarnvik"), QStringLiteral("Quorvane")}.join(
        QLatin1Char('.'));
}

std::optional<QString> migrationIdentifier(const QByteArray &bytes, const QString &key)
{
    const Location location(key);
    const std::optional<QString> decoded = location.decode(bytes);
    if (!decoded)
        return std::nullopt;
    QString identifier = reversedByGraphemes(*decoded);
    // An empty result counts as no identifier, so the caller leaves id out.
    if (identifier.isEmpty())
        return std::nullopt;
    return identifier;
}

std::optional<QString> infoText(const Bundle &bundle, const QString &key)
{
    const QVariant value = bundle.objectForInfoDictionaryKey(key);
    // Only a string counts; a number or list under the key gives none rather than its text form.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    // Exactly the white space (space separators, tab) and line breaks
    // (U+000A to U+000D, U+0085, U+2028, U+2029) at both ends.
    return value.toString().trimmed();
}

FieldValue receiptValue(const Bundle &bundle)
{
    const std::optional<QUrl> receipt = bundle.appStoreReceiptURL();
    if (!receipt || !receipt->isLocalFile())
        return QString();
    // Only looked at (symbolic links followed): a FIFO is never opened here.
    const QString path = receipt->toLocalFile();
    struct stat status
    {
    };
    // A failed stat, a directory or other non-regular file, or a size above maximumReceiptSize all
    // give empty text; the size kept here is what encodedSize later reports.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_size > maximumReceiptSize)
        return QString();
    return FieldValue::base64OfFile(path, status.st_size);
}

RequestFields collectRequestFields(const Bundle &bundle, const QString &email,
                                   const std::optional<QString> &languageCode)
{
    namespace F = RequestField;
    RequestFields fields;
    const auto set = [&fields](const char *name, FieldValue value) {
        fields[QString::fromLatin1(name)] = std::move(value);
    };
    const auto info = [&bundle](const char *key) {
        return infoText(bundle, QString::fromLatin1(key)).value_or(QStringLiteral("unknown"));
    };
    set(F::appName, info("CFBundleName"));
    set(F::bundleID, info("CFBundleIdentifier"));
    set(F::version, info("CFBundleVersion"));
    set(F::versionShort, info("CFBundleShortVersionString"));
    set(F::feedback, QStringLiteral("Please upgrade Mac App Store version to User-Licence."));
    set(F::name, email);
    set(F::email, email);
    set(F::type, QStringLiteral("Quorvane Migration"));
    set(F::lang, languageCode ? languageCode->toLower() : QStringLiteral("unknown"));
    const QByteArray idBytes(reinterpret_cast<const char *>(migrationIdBytes.data()),
                             qsizetype(migrationIdBytes.size()));
    // Unlike the other fields, id is absent from the map when the identifier does not decode.
    if (const std::optional<QString> identifier = migrationIdentifier(idBytes, migrationIdKey()))
        set(F::id, *identifier);
    set(F::file, receiptValue(bundle));
    return fields;
}
