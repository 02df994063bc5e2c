#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

// The application's string table: every user-visible text, by key.
//
// The tables are Qt Linguist catalogues compiled into the program, one per
// language, in which the source text of each entry is its key. The table
// follows the locale it is given and falls back to English.
class StringTable
{
public:
    explicit StringTable(const QLocale &locale);

    // The text of the key, or the key itself when the table has no entry.
    QString text(const QString &key) const;

    // The language whose catalogue was loaded ("en", "fr").
    QString language() const { return m_language; }

private:
    QTranslator m_translator;
    QString m_language;
};
