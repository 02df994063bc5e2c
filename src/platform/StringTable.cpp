#include "platform/StringTable.h"

#include "platform/Locale.h"

namespace {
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
    // The English catalogue is the last resort of every lookup, and the
    // table itself when the locale has no catalogue of its own.
    if (m_english.load(cataloguePrefix + QStringLiteral("_en"), catalogueFolder))
        m_language = languageOf(m_english);
    if (locale.language() != QLocale::C
        && m_translator.load(locale, cataloguePrefix, QStringLiteral("_"), catalogueFolder))
        m_language = languageOf(m_translator);
}

QString StringTable::text(const QString &key) const
{
    // Id-based messages have no context, as in qtTrId().
    const QByteArray id = key.toUtf8();
    for (const QTranslator *catalogue : {&m_translator, &m_english}) {
        const QString translated = catalogue->translate(nullptr, id.constData());
        if (!translated.isEmpty())
            return translated;
    }
    return key;
}
