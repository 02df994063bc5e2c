#include "request/EmailAddress.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// C0, DEL, C1 and the Unicode line and paragraph separators: characters
// that break or steer a line wherever the address is written next.
bool isControlCharacter(QChar c)
{
    const char16_t unit = c.unicode();
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || unit == 0x2028 || unit == 0x2029;
}

} // namespace

bool isValidEmail(const QString &text)
{
    if (text.isEmpty() || std::any_of(text.cbegin(), text.cend(), isControlCharacter))
        return false;
    // Of the white space, only the blank U+0020 is excluded by the pattern;
    // the control characters are gone already. Qt matches in UTF mode, so
    // {2,} counts code points, and a text that is not valid UTF-16 never
    // matches.
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([^@\ ]+@[^.@\ ]+(\.[^.@\ ]{2,})+)")));
    return pattern.match(text).hasMatch();
}
