#include "request/EmailAddress.h"

#include <QRegularExpression>

bool isValidEmail(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Only the blank U+0020 is excluded; tabs and line breaks are ordinary
    // characters. Qt matches in UTF mode, so {2,} counts code points, and a
    // text that is not valid UTF-16 never matches.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(R"([^@\ ]+@[^.@\ ]+(\.[^.@\ ]{2,})+)")));
    return pattern.match(text).hasMatch();
}
