#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QStringView>

#include <optional>

// Where a hand-written reader stands in the text it reads from start to
// end: the unit ahead, taking an expected unit, and the four hexadecimal
// digits of a \u escape, which the strings files and JSON share. Readers
// derive from it and move m_position themselves where they scan ahead.
template<typename View, typename Unit>
class TextCursor
{
protected:
    explicit TextCursor(View text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_position >= m_text.size(); }

    // The unit `ahead` places past the position; a NUL past the end.
    Unit peek(qsizetype ahead = 0) const
    {
        return m_position + ahead < m_text.size() ? Unit(m_text[m_position + ahead]) : Unit();
    }

    // Moves past the unit when it is the one ahead.
    bool consume(Unit unit)
    {
        if (atEnd() || m_text[m_position] != unit)
            return false;
        ++m_position;
        return true;
    }

    // Four hexadecimal digits, either case, as one UTF-16 unit; nothing,
    // without moving, when fewer than four follow.
    std::optional<char16_t> readHexUnit()
    {
        if (m_text.size() - m_position < 4)
            return std::nullopt;
        char16_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigitValue(unitValue(m_text[m_position + i]));
            if (digit < 0)
                return std::nullopt;
            value = char16_t((value << 4) | digit);
        }
        m_position += 4;
        return value;
    }

    View m_text;
    qsizetype m_position = 0;

private:
    static char16_t unitValue(char c) { return char16_t(uchar(c)); }
    static char16_t unitValue(QChar c) { return c.unicode(); }

    static int hexDigitValue(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }
};

// Over UTF-8 bytes (JSON) and over decoded text (strings files).
using ByteCursor = TextCursor<QByteArrayView, char>;
using CharacterCursor = TextCursor<QStringView, QChar>;
