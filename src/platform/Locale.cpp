/*
 * Maps a locale to its language code, or none for C, any-language, or a language Qt has no code
 * for.
 */
#include "platform/Locale.h"

namespace Locale {

std::optional<QString> languageCode(const QLocale &locale)
{
    const QLocale::Language language = locale.language();
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return std::nullopt;
    const QString code = QLocale::languageToCode(language);
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

} // namespace Locale
