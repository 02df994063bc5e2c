#pragma once

#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// An application bundle on disk and its information dictionary.
//
// The dictionary is Contents/Info.plist (or Info.plist at the bundle's root),
// in XML or binary form. Where the bundle has a readable InfoPlist.strings
// for the user's language (text form or property list), its texts win. A bundle
// whose dictionary is missing or unreadable opens all the same, without values.
class Bundle
{
public:
    // None unless the URL names a readable local directory.
    static std::optional<Bundle> open(const QUrl &url, const std::optional<QString> &languageCode = std::nullopt);

    // The value stored under the key, with its type: a string is a QString;
    // numbers, Booleans, dates, data, lists and dictionaries are not.
    // An invalid QVariant when there is none.
    QVariant objectForInfoDictionaryKey(const QString &key) const;

    // Where the store keeps its receipt inside the bundle.
    std::optional<QUrl> appStoreReceiptURL() const;

    QUrl url() const { return m_url; }

private:
    Bundle(QUrl url, QVariantMap info);

    QUrl m_url;
    QVariantMap m_info;
};
