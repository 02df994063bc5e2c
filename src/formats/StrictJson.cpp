#include "formats/StrictJson.h"

#include "formats/TextCursor.h"
#include "formats/Utf8.h"

#include <limits>
#include <vector>

namespace StrictJson {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

void appendUtf8(QByteArray &out, char32_t codePoint)
{
    const QString text = QString::fromUcs4(&codePoint, 1);
    out.append(text.toUtf8());
}

class Reader : private ByteCursor
{
public:
    Reader(QByteArrayView json, int maximumDepth)
        : ByteCursor(json)
        , m_maximumDepth(maximumDepth)
    {
    }

    std::optional<Members> topLevelObject()
    {
        Members members;
        skipWhitespace();
        if (m_maximumDepth < 1 || !consume('{'))
            return std::nullopt;
        skipWhitespace();
        if (!consume('}')) {
            do {
                QString name;
                Value value;
                if (!readMemberName(&name) || !readValue(value))
                    return std::nullopt;
                members.append({std::move(name), std::move(value)});
                skipWhitespace();
            } while (consume(','));
            if (!consume('}'))
                return std::nullopt;
        }
        skipWhitespace();
        if (!atEnd())
            return std::nullopt;
        return members;
    }

private:
    // Only the four characters the grammar names.
    void skipWhitespace()
    {
        while (!atEnd()) {
            const char c = m_text[m_position];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_position;
        }
    }

    // A name, white space and the colon; the name is kept when asked for.
    bool readMemberName(QString *name)
    {
        skipWhitespace();
        if (!readString(name))
            return false;
        skipWhitespace();
        return consume(':');
    }

    bool readValue(Value &value)
    {
        skipWhitespace();
        switch (peek()) {
        case '{':
        case '[':
            value.kind = peek() == '{' ? Value::Kind::object : Value::Kind::array;
            return skipNested();
        case '"':
            value.kind = Value::Kind::string;
            return readString(&value.text);
        case 't':
        case 'f':
            value.kind = Value::Kind::boolean;
            value.boolean = peek() == 't';
            return readLiteral(value.boolean ? "true" : "false");
        case 'n':
            value.kind = Value::Kind::null;
            return readLiteral("null");
        default:
            value.kind = Value::Kind::number;
            return readNumber(&value.number);
        }
    }

    bool readLiteral(QByteArrayView literal)
    {
        if (!m_text.sliced(m_position).startsWith(literal))
            return false;
        m_position += literal.size();
        return true;
    }

    // A scalar inside a nested value, checked and dropped.
    bool skipScalar()
    {
        switch (peek()) {
        case '"':
            return readString(nullptr);
        case 't':
            return readLiteral("true");
        case 'f':
            return readLiteral("false");
        case 'n':
            return readLiteral("null");
        default:
            return readNumber(nullptr);
        }
    }

    // An array or object below the top level, followed with a stack of the
    // brackets still open instead of recursion.
    bool skipNested()
    {
        std::vector<char> closers;
        for (;;) {
            // A value starts here.
            skipWhitespace();
            const char c = peek();
            if (c == '{' || c == '[') {
                ++m_position;
                // The top-level object is the first level.
                if (qsizetype(closers.size()) + 2 > m_maximumDepth)
                    return false;
                closers.push_back(c == '{' ? '}' : ']');
                skipWhitespace();
                if (!consume(closers.back())) {
                    if (closers.back() == '}' && !readMemberName(nullptr))
                        return false;
                    continue;
                }
                closers.pop_back();
            } else if (!skipScalar()) {
                return false;
            }
            // A value has ended: close what ends here, then the next item.
            for (;;) {
                if (closers.empty())
                    return true;
                skipWhitespace();
                if (consume(closers.back())) {
                    closers.pop_back();
                    continue;
                }
                if (!consume(','))
                    return false;
                if (closers.back() == '}' && !readMemberName(nullptr))
                    return false;
                break;
            }
        }
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    bool readNumber(QByteArray *lexeme)
    {
        const qsizetype start = m_position;
        consume('-');
        if (!consume('0')) {
            if (!isDigit(peek()) || !skipDigits())
                return false;
        }
        if (consume('.') && !skipDigits())
            return false;
        if (consume('e') || consume('E')) {
            if (!consume('+'))
                consume('-');
            if (!skipDigits())
                return false;
        }
        if (lexeme)
            *lexeme = m_text.sliced(start, m_position - start).toByteArray();
        return true;
    }

    // One or more digits.
    bool skipDigits()
    {
        const qsizetype start = m_position;
        while (isDigit(peek()))
            ++m_position;
        return m_position > start;
    }

    // The code point of a \u escape, the backslash and u already read: a
    // surrogate only as the first of a pair of escapes.
    std::optional<char32_t> readUnicodeEscape()
    {
        const std::optional<char16_t> first = readHexUnit();
        if (!first || QChar::isLowSurrogate(*first))
            return std::nullopt;
        if (!QChar::isHighSurrogate(*first))
            return *first;
        if (!consume('\\') || !consume('u'))
            return std::nullopt;
        const std::optional<char16_t> second = readHexUnit();
        if (!second || !QChar::isLowSurrogate(*second))
            return std::nullopt;
        return QChar::surrogateToUcs4(*first, *second);
    }

    // A text in double quotes; the input is valid UTF-8 already.
    bool readString(QString *text)
    {
        if (!consume('"'))
            return false;
        QByteArray bytes;
        for (;;) {
            // Plain characters are taken a run at a time: a long text
            // would otherwise grow its buffer a byte at a time.
            const qsizetype runStart = m_position;
            while (!atEnd() && m_text[m_position] != '"' && m_text[m_position] != '\\'
                   && uchar(m_text[m_position]) >= 0x20)
                ++m_position;
            bytes.append(m_text.sliced(runStart, m_position - runStart));
            if (atEnd())
                return false;
            const char c = m_text[m_position++];
            if (c == '"')
                break;
            if (uchar(c) < 0x20)
                return false;
            if (atEnd())
                return false;
            switch (m_text[m_position++]) {
            case '"':
                bytes.append('"');
                break;
            case '\\':
                bytes.append('\\');
                break;
            case '/':
                bytes.append('/');
                break;
            case 'b':
                bytes.append('\b');
                break;
            case 'f':
                bytes.append('\f');
                break;
            case 'n':
                bytes.append('\n');
                break;
            case 'r':
                bytes.append('\r');
                break;
            case 't':
                bytes.append('\t');
                break;
            case 'u': {
                const std::optional<char32_t> codePoint = readUnicodeEscape();
                if (!codePoint)
                    return false;
                appendUtf8(bytes, *codePoint);
                break;
            }
            default:
                return false;
            }
        }
        if (text)
            *text = QString::fromUtf8(bytes);
        return true;
    }

    int m_maximumDepth;
};

} // namespace

std::optional<Members> readObject(QByteArrayView json, int maximumDepth)
{
    if (!Utf8::decode(json))
        return std::nullopt;
    return Reader(json, maximumDepth).topLevelObject();
}

std::optional<qint64> wholeNumber(QByteArrayView lexeme)
{
    // The lexeme is sign, integer digits, fraction digits and exponent;
    // its value is digits * 10^scale.
    const bool negative = lexeme.startsWith('-');
    qsizetype position = negative ? 1 : 0;
    QByteArray digits;
    qint64 scale = 0;
    while (position < lexeme.size() && isDigit(lexeme[position]))
        digits.append(lexeme[position++]);
    if (position < lexeme.size() && lexeme[position] == '.') {
        for (++position; position < lexeme.size() && isDigit(lexeme[position]); ++position) {
            digits.append(lexeme[position]);
            --scale;
        }
    }
    if (position < lexeme.size() && (lexeme[position] == 'e' || lexeme[position] == 'E')) {
        ++position;
        const bool negativeExponent = position < lexeme.size() && lexeme[position] == '-';
        if (position < lexeme.size() && (lexeme[position] == '-' || lexeme[position] == '+'))
            ++position;
        // Far past any digit count the body can hold, and still no overflow.
        constexpr qint64 exponentCap = qint64(1) << 40;
        qint64 exponent = 0;
        for (; position < lexeme.size() && isDigit(lexeme[position]); ++position)
            exponent = std::min(exponentCap, exponent * 10 + (lexeme[position] - '0'));
        scale += negativeExponent ? -exponent : exponent;
    }
    if (position != lexeme.size())
        return std::nullopt;

    qsizetype leadingZeros = 0;
    while (leadingZeros < digits.size() && digits[leadingZeros] == '0')
        ++leadingZeros;
    digits.remove(0, leadingZeros);
    if (digits.isEmpty())
        return 0; // zero, whatever its exponent
    while (digits.endsWith('0')) {
        digits.chop(1);
        ++scale;
    }
    // A fraction is left, or the value has 20 or more digits: 10^19 is past
    // the 64-bit range either way.
    if (scale < 0 || digits.size() + scale > 19)
        return std::nullopt;
    quint64 magnitude = 0;
    for (char digit : std::as_const(digits))
        magnitude = magnitude * 10 + quint64(digit - '0');
    for (qint64 i = 0; i < scale; ++i)
        magnitude *= 10;
    constexpr quint64 largest = quint64(std::numeric_limits<qint64>::max());
    if (magnitude > largest + (negative ? 1 : 0))
        return std::nullopt;
    // Through unsigned negation, so that the smallest value needs no
    // positive counterpart.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

} // namespace StrictJson
