#include "formats/StringsFile.h"

#include "formats/PropertyList.h"
#include "formats/TextCursor.h"
#include "formats/Utf8.h"

#include <QStringDecoder>

namespace StringsFile {
namespace {

// The text of the file, or nothing when its encoding does not hold: odd
// UTF-16, a surrogate without its partner, bytes that are not UTF-8.
std::optional<QString> decodeText(QByteArrayView data)
{
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    if (data.startsWith("\xfe\xff"))
        encoding = QStringConverter::Utf16BE;
    else if (data.startsWith("\xff\xfe"))
        encoding = QStringConverter::Utf16LE;
    else
        return Utf8::decode(data.startsWith("\xef\xbb\xbf") ? data.sliced(3) : data);
    data = data.sliced(2);
    if (data.size() % 2 != 0)
        return std::nullopt;
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(data);
    if (decoder.hasError() || !text.isValidUtf16())
        return std::nullopt;
    return text;
}

bool isUnquotedCharacter(QChar c)
{
    const char16_t unit = c.unicode();
    return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || (unit >= '0' && unit <= '9')
        || QStringView(u"_.$:/-").contains(c);
}

// The text form, read in one pass with no recursion:
//     file  = { gap string gap "=" gap string gap ";" } gap
//     gap   = { white space | /* comment */ | // comment to the line end }
class TextReader : private CharacterCursor
{
public:
    explicit TextReader(QStringView text)
        : CharacterCursor(text)
    {
    }

    std::optional<Entries> entries()
    {
        Entries result;
        for (;;) {
            if (!skipGap())
                return std::nullopt;
            if (atEnd())
                return result;
            QString key;
            QString value;
            if (!readString(key) || !skipGap() || !consume(u'=') || !skipGap() || !readString(value) || !skipGap()
                || !consume(u';'))
                return std::nullopt;
            result.insert(key, value);
        }
    }

private:
    // False only for a comment that never ends.
    bool skipGap()
    {
        for (;;) {
            if (!atEnd() && QStringView(u" \t\r\n\f\v").contains(peek())) {
                ++m_position;
            } else if (peek() == u'/' && peek(1) == u'*') {
                const qsizetype end = m_text.indexOf(u"*/", m_position + 2);
                if (end < 0)
                    return false;
                m_position = end + 2;
            } else if (peek() == u'/' && peek(1) == u'/') {
                const qsizetype end = m_text.indexOf(u'\n', m_position + 2);
                m_position = end < 0 ? m_text.size() : end + 1;
            } else {
                return true;
            }
        }
    }

    bool readString(QString &out)
    {
        if (peek() == u'"')
            return readQuoted(out);
        const qsizetype start = m_position;
        while (!atEnd() && isUnquotedCharacter(peek()))
            ++m_position;
        out = m_text.sliced(start, m_position - start).toString();
        return m_position > start;
    }

    // A quoted text; a NUL or a surrogate without its partner, written
    // raw or as an escape, makes the file malformed.
    bool readQuoted(QString &out)
    {
        ++m_position; // the opening quote
        out.clear();
        for (;;) {
            if (atEnd())
                return false;
            const QChar c = m_text[m_position++];
            if (c == u'"')
                break;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            if (atEnd())
                return false;
            const QChar escaped = m_text[m_position++];
            switch (escaped.unicode()) {
            case u'"':
            case u'\'':
            case u'\\':
                out.append(escaped);
                break;
            case u'n':
                out.append(u'\n');
                break;
            case u'r':
                out.append(u'\r');
                break;
            case u't':
                out.append(u'\t');
                break;
            case u'U':
            case u'u': {
                const std::optional<char16_t> unit = readHexUnit();
                if (!unit)
                    return false;
                out.append(QChar(*unit));
                break;
            }
            default:
                return false;
            }
        }
        return !out.contains(QChar(0)) && out.isValidUtf16();
    }
};

std::optional<Entries> textsOfPropertyList(const QByteArray &data)
{
    const std::optional<QVariantMap> dictionary = PropertyList::parseDictionary(data);
    if (!dictionary)
        return std::nullopt;
    Entries texts;
    for (auto it = dictionary->cbegin(); it != dictionary->cend(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            texts.insert(it.key(), it.value().toString());
    }
    return texts;
}

// A property list starts with the binary magic or, in XML, with "<" after
// white space; the text form never does.
bool isPropertyList(const QByteArray &data)
{
    if (data.startsWith("bplist00"))
        return true;
    for (char c : data) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return c == '<';
    }
    return false;
}

} // namespace

std::optional<Entries> parse(const QByteArray &data)
{
    if (data.size() > PropertyList::maximumFileSize)
        return std::nullopt;
    if (isPropertyList(data))
        return textsOfPropertyList(data);
    const std::optional<QString> text = decodeText(data);
    if (!text)
        return std::nullopt;
    return TextReader(*text).entries();
}

} // namespace StringsFile
