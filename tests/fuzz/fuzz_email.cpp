// Fuzz target: the e-mail address test, against the same rule written out
// by hand. The input is read as UTF-16 code units, so that every character,
// control characters and lone surrogates included, can occur.

#include "FuzzCheck.h"

#include "request/EmailAddress.h"
#include "request/MigrationRequest.h"

#include <QStringList>

#include <cstdint>

namespace {

qsizetype codePoints(const QString &text)
{
    return text.toUcs4().size();
}

// One at-sign, no blank, no control character, something before the
// at-sign, and a domain of two or more labels, none empty, those after the
// first two code points or longer.
bool isAddressByHand(const QString &text)
{
    if (text.isEmpty() || !text.isValidUtf16() || text.contains(u' '))
        return false;
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || unit == 0x2028 || unit == 0x2029)
            return false;
    }
    const QStringList sides = text.split(u'@');
    if (sides.size() != 2 || sides[0].isEmpty())
        return false;
    const QStringList labels = sides[1].split(u'.');
    if (labels.size() < 2 || labels[0].isEmpty())
        return false;
    for (qsizetype i = 1; i < labels.size(); ++i) {
        if (codePoints(labels[i]) < 2)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    const bool valid = isValidEmail(text);
    require(valid == isAddressByHand(text), "the test agrees with the rule written out");
    if (valid)
        require(!containsDelimiter(text, QStringLiteral("-----KVRequestBoundary-----")),
                "a valid address never holds a delimiter line");
    return 0;
}
