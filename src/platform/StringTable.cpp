#include "platform/StringTable.h"

#include "platform/Locale.h"

namespace {
constexpr char context[] = "Localizable";
const QString catalogueFolder = QStringLiteral(":/i18n");
const QString cataloguePrefix = QStringLiteral("quorvane");

// A catalogue names its language with a country ("fr_FR").
QString languageOf(const QTranslator &catalogue)
{
    return Locale::languageCode(QLocale(catalogue.language())).value_or(QString());
}
} // namespace

StringTable::StringTable(const QLocale &locale)
{
    if (locale.language() != QLocale::C
        && m_translator.load(locale, cataloguePrefix, QStringLiteral("_"), catalogueFolder)) {
        m_language = languageOf(m_translator);
        return;
    }
    if (m_translator.load(cataloguePrefix + QStringLiteral("_en"), catalogueFolder))
        m_language = languageOf(m_translator);
}

QString StringTable::text(const QString &key) const
{
    const QString translated = m_translator.translate(context, key.toUtf8().constData());
    return translated.isEmpty() ? key : translated;
}
