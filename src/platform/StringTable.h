#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

// The application's string table: every user-visible text, by key.
//
// The tables are Qt Linguist catalogues compiled into the program by id
// (lrelease -idbased), one per language: the key is the message's id, and
// the English text its source. The table follows the locale it is given;
// a key that the language's catalogue lacks, or a language without one,
// gets the English text. A lookup is the one qtTrId() makes, asked of this
// table's catalogues rather than of the translators installed on the
// application, so that a table serves before the application object exists
// and two tables of different languages can stand side by side.
class StringTable
{
public:
    explicit StringTable(const QLocale &locale);

    // The text of the key, or the key itself when no table has an entry.
    QString text(const QString &key) const;

    // The language whose catalogue was loaded ("en", "fr").
    QString language() const { return m_language; }

private:
    QTranslator m_translator;
    QTranslator m_english;
    QString m_language;
};
