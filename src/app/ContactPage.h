#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The maker's contact page for a user's language: the web site root, then
// "fr" for French-speaking users, then "contact". None when the root text is
// not a URL.
std::optional<QUrl> contactPageURL(const QString &rootText, const std::optional<QString> &languageCode);
