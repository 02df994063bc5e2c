#include "platform/StringTable.h"

namespace {
const QString catalogueFolder = QStringLiteral(":/i18n");
const QString cataloguePrefix = QStringLiteral("quorvane");
} // namespace

StringTable::StringTable(const QLocale &locale)
{
    if (locale.language() != QLocale::C
        && m_translator.load(locale, cataloguePrefix, QStringLiteral("_"), catalogueFolder)) {
        m_language = m_translator.language();
        return;
    }
    if (m_translator.load(cataloguePrefix + QStringLiteral("_en"), catalogueFolder))
        m_language = m_translator.language();
}

QString StringTable::text(const QString &key) const
{
    // Id-based messages have no context, as in qtTrId().
    const QString translated = m_translator.translate(nullptr, key.toUtf8().constData());
    return translated.isEmpty() ? key : translated;
}
