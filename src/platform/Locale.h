#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace Locale {

// The locale's ISO 639 language code ("fr", "de", "frr"), or none for a
// locale without a language such as C/POSIX.
std::optional<QString> languageCode(const QLocale &locale);

} // namespace Locale
