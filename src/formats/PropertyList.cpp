#include "formats/PropertyList.h"

#include "formats/ParserThreads.h"
#include "formats/Utf8.h"

#include <QDateTime>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace PropertyList {
namespace {

constexpr char binaryMagic[] = "bplist00";

// --- Binary form: walk the object graph without recursion -----------------

class BinaryStructure
{
public:
    explicit BinaryStructure(const QByteArray &data)
        : m_data(reinterpret_cast<const uchar *>(data.constData()))
        , m_size(static_cast<quint64>(data.size()))
    {
    }

    bool isWithinLimits()
    {
        if (!readTrailer())
            return false;
        return walkFrom(m_topObject);
    }

private:
    bool readUnsigned(quint64 offset, int width, quint64 &value) const
    {
        if (width < 1 || width > 8 || offset > m_size || m_size - offset < quint64(width))
            return false;
        value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | m_data[offset + i];
        return true;
    }

    bool readTrailer()
    {
        if (m_size < 8 + 32)
            return false;
        const quint64 trailer = m_size - 32;
        m_offsetSize = m_data[trailer + 6];
        m_refSize = m_data[trailer + 7];
        return readUnsigned(trailer + 8, 8, m_objectCount) && readUnsigned(trailer + 16, 8, m_topObject)
            && readUnsigned(trailer + 24, 8, m_offsetTableOffset) && m_offsetSize >= 1 && m_offsetSize <= 8
            && m_refSize >= 1 && m_refSize <= 8 && m_objectCount > 0 && m_objectCount <= m_size
            && m_topObject < m_objectCount && m_offsetTableOffset <= trailer
            && (trailer - m_offsetTableOffset) / m_offsetSize >= m_objectCount;
    }

    bool objectOffset(quint64 object, quint64 &offset) const
    {
        return object < m_objectCount && readUnsigned(m_offsetTableOffset + object * m_offsetSize, m_offsetSize, offset)
            && offset < m_offsetTableOffset;
    }

    // The count in an object's marker, spelled out in a following integer
    // when the marker holds 0xF; position moves past both.
    bool readCount(uchar marker, quint64 &position, quint64 &count) const
    {
        count = marker & 0x0F;
        if (count != 0x0F)
            return true;
        if (position >= m_size || (m_data[position] >> 4) != 0x1)
            return false;
        const int width = 1 << (m_data[position] & 0x0F);
        if (!readUnsigned(position + 1, width, count))
            return false;
        position += 1 + width;
        return true;
    }

    // libplist cannot hold a NUL in a text: its getters assert on one and
    // its ASCII reader silently cuts the text there. It also drops a
    // surrogate without its partner. Texts like these are refused here, so
    // that no key or value is ever read differently from what the file says.
    bool isFaithfulText(uchar kind, quint64 position, quint64 count) const
    {
        const quint64 bytes = kind == 0x6 ? count * 2 : count;
        if (count > m_size || position > m_offsetTableOffset || m_offsetTableOffset - position < bytes)
            return false;
        const uchar *text = m_data + position;
        if (kind == 0x5)
            return std::memchr(text, 0, bytes) == nullptr;
        bool expectLowSurrogate = false;
        for (quint64 i = 0; i < count; ++i) {
            const char16_t unit = char16_t((text[2 * i] << 8) | text[2 * i + 1]);
            const bool low = QChar::isLowSurrogate(unit);
            if (unit == 0 || low != expectLowSurrogate)
                return false;
            expectLowSurrogate = QChar::isHighSurrogate(unit);
        }
        return !expectLowSurrogate;
    }

    // The references an array, set or dictionary holds; none for other
    // objects. False for an object the reader must not see.
    bool children(quint64 object, std::vector<quint64> &refs) const
    {
        refs.clear();
        quint64 offset = 0;
        if (!objectOffset(object, offset))
            return false;
        const uchar marker = m_data[offset];
        const uchar kind = marker >> 4;
        const bool text = kind == 0x5 || kind == 0x6;
        if (kind != 0xA && kind != 0xC && kind != 0xD && !text)
            return true;
        quint64 count = 0;
        quint64 position = offset + 1;
        if (!readCount(marker, position, count))
            return false;
        if (text)
            return isFaithfulText(kind, position, count);
        if (kind == 0xD)
            count *= 2; // keys, then values
        if (count > (m_size - std::min(position, m_size)) / m_refSize)
            return false;
        refs.reserve(count);
        for (quint64 i = 0; i < count; ++i) {
            quint64 ref = 0;
            if (!readUnsigned(position + i * m_refSize, m_refSize, ref) || ref >= m_objectCount)
                return false;
            refs.push_back(ref);
        }
        return true;
    }

    // Post-order walk with an explicit stack: each object's height and
    // expanded node count (shared references count every time, as the
    // parser copies them), cycles rejected.
    bool walkFrom(quint64 top)
    {
        enum class State : uchar { unseen, open, done };
        std::vector<State> state(m_objectCount, State::unseen);
        std::vector<quint32> height(m_objectCount, 0);
        std::vector<qint64> nodes(m_objectCount, 0);

        struct Frame
        {
            quint64 object;
            std::vector<quint64> refs;
            size_t next = 0;
        };
        std::vector<Frame> stack;
        auto enter = [&](quint64 object) {
            Frame frame{object, {}};
            if (!children(object, frame.refs))
                return false;
            state[object] = State::open;
            stack.push_back(std::move(frame));
            return stack.size() <= size_t(maximumDepth);
        };
        if (!enter(top))
            return false;

        while (!stack.empty()) {
            Frame &frame = stack.back();
            if (frame.next < frame.refs.size()) {
                const quint64 child = frame.refs[frame.next++];
                if (state[child] == State::open)
                    return false; // a cycle
                if (state[child] == State::unseen && !enter(child))
                    return false;
                continue;
            }
            quint32 childHeight = 0;
            qint64 count = 1;
            for (quint64 child : frame.refs) {
                childHeight = std::max(childHeight, height[child]);
                count += nodes[child];
                if (count > maximumNodeCount)
                    return false;
            }
            height[frame.object] = childHeight + 1;
            nodes[frame.object] = count;
            state[frame.object] = State::done;
            if (height[frame.object] > quint32(maximumDepth))
                return false;
            stack.pop_back();
        }
        return true;
    }

    const uchar *m_data;
    quint64 m_size;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    quint64 m_offsetTableOffset = 0;
};

// --- XML form: a well-formed document within the limits -------------------

// Qt's stream reader follows XML's own rules for comments, CDATA sections,
// processing instructions, the document type and quoted attribute values,
// and refuses what is not well-formed, U+0000 included (XML 1.0 allows it
// neither raw nor as a character reference). libplist reads the same bytes
// with a looser tokenizer of its own; should it still see a structure other
// than the one counted here, the large stack and the conversion's own
// limits keep that harmless.
bool xmlIsWithinLimits(const QByteArray &data)
{
    // libplist reads bytes, not characters: a NUL byte (UTF-16 text, say)
    // is refused whatever the declared encoding.
    if (data.contains('\0'))
        return false;
    QXmlStreamReader reader(data);
    int depth = 0;
    qint64 nodes = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const bool container = reader.name() == QLatin1String("array") || reader.name() == QLatin1String("dict");
        if (token == QXmlStreamReader::StartElement) {
            if (++nodes > maximumNodeCount || (container && ++depth > maximumDepth))
                return false;
        } else if (token == QXmlStreamReader::EndElement && container) {
            --depth;
        }
    }
    return !reader.hasError();
}

// --- Conversion, on the parser thread --------------------------------------

struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

// The text of a string node, read by its length: nothing when it holds a
// NUL or is not exact UTF-8.
std::optional<QString> exactText(plist_t node)
{
    uint64_t length = 0;
    const char *bytes = plist_get_string_ptr(node, &length);
    if (!bytes)
        return std::nullopt;
    const QByteArrayView view(bytes, qsizetype(length));
    if (view.contains('\0'))
        return std::nullopt;
    return Utf8::decode(view);
}

// libplist's date getter casts the stored seconds to a 32-bit integer,
// which is undefined for dates before 1933 or after 2068. Its binary writer
// copies the stored double unchanged, so the date is read from there.
std::optional<double> dateSeconds(plist_t node)
{
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    const std::unique_ptr<char, decltype(&std::free)> owner(bytes, &std::free);
    // "bplist00", the date marker, then the big-endian double.
    constexpr uint32_t dateOffset = 8;
    if (!bytes || length < dateOffset + 9 || uchar(bytes[dateOffset]) != 0x33)
        return std::nullopt;
    quint64 bits = 0;
    for (uint32_t i = 0; i < 8; ++i)
        bits = (bits << 8) | uchar(bytes[dateOffset + 1 + i]);
    double seconds = 0;
    std::memcpy(&seconds, &bits, sizeof seconds);
    return seconds;
}

QVariant toDateTime(double secondsSince2001)
{
    // About 31,000 years either way: every date of years 1 to 9999, and
    // milliseconds that fit 64 bits.
    constexpr double maximumSeconds = 1e12;
    if (!std::isfinite(secondsSince2001) || std::fabs(secondsSince2001) > maximumSeconds)
        return {};
    // Property-list dates count from the start of 2001, UTC.
    const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return epoch.addMSecs(qint64(std::floor(secondsSince2001 * 1000)));
}

// A number or a Boolean through libplist's getter, as the Qt type Stored.
template<typename Value, typename Stored>
QVariant scalar(plist_t node, void (*get)(plist_t, Value *))
{
    Value value{};
    get(node, &value);
    return QVariant::fromValue(Stored(value));
}

// Turns libplist's tree into Qt values. It runs on the parser thread and
// enforces the depth and node limits itself, whatever the check before
// parsing saw, so that every value it hands back is shallow enough to copy
// and destroy on any thread.
class Converter
{
public:
    explicit Converter(std::chrono::steady_clock::time_point deadline)
        : m_deadline(deadline)
    {
    }

    std::optional<QVariantMap> dictionary(plist_t root)
    {
        std::optional<QVariant> value = convert(root, 1);
        if (!value)
            return std::nullopt;
        return value->toMap();
    }

private:
    // Nothing when a limit is passed; an invalid QVariant for a value that
    // has no Qt form.
    std::optional<QVariant> convert(plist_t node, int depth)
    {
        if (depth > maximumDepth || ++m_nodes > maximumNodeCount)
            return std::nullopt;
        if (m_nodes % deadlineCheckInterval == 1 && std::chrono::steady_clock::now() > m_deadline)
            return std::nullopt;
        switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            if (std::optional<QString> text = exactText(node))
                return QVariant(*text);
            // Bytes that are not text stay bytes: never a QString.
            uint64_t length = 0;
            const char *bytes = plist_get_string_ptr(node, &length);
            return QVariant(QByteArray(bytes, qsizetype(length)));
        }
        case PLIST_BOOLEAN:
            return scalar<uint8_t, bool>(node, plist_get_bool_val);
        case PLIST_UINT:
            return scalar<uint64_t, quint64>(node, plist_get_uint_val);
        case PLIST_REAL:
            return scalar<double, double>(node, plist_get_real_val);
        case PLIST_DATE: {
            const std::optional<double> seconds = dateSeconds(node);
            return seconds ? toDateTime(*seconds) : QVariant();
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char *bytes = plist_get_data_ptr(node, &length);
            return QVariant(QByteArray(bytes, qsizetype(length)));
        }
        case PLIST_UID:
            return scalar<uint64_t, quint64>(node, plist_get_uid_val);
        case PLIST_ARRAY:
            return arrayValue(node, depth);
        case PLIST_DICT:
            return dictionaryValue(node, depth);
        default:
            return QVariant();
        }
    }

    // Walked with libplist's iterator: asking for each item by its index
    // walks the list from its start every time.
    std::optional<QVariant> arrayValue(plist_t node, int depth)
    {
        QVariantList list;
        plist_array_iter iterator = nullptr;
        plist_array_new_iter(node, &iterator);
        const std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, iterator, &item);
            if (!item)
                break;
            std::optional<QVariant> converted = convert(item, depth + 1);
            if (!converted)
                return std::nullopt;
            list.append(std::move(*converted));
        }
        return QVariant(list);
    }

    std::optional<QVariant> dictionaryValue(plist_t node, int depth)
    {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        const std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
        for (;;) {
            // Keys are read through libplist's getter, which asserts on a
            // NUL; the check before parsing has refused every such key.
            char *keyBytes = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &keyBytes, &value);
            const std::unique_ptr<char, decltype(&std::free)> keyOwner(keyBytes, &std::free);
            if (!value)
                break;
            std::optional<QVariant> converted = convert(value, depth + 1);
            if (!converted)
                return std::nullopt;
            // A key that is not exact UTF-8 names nothing anyone asks for.
            if (const std::optional<QString> key = Utf8::decode(keyBytes ? QByteArrayView(keyBytes) : QByteArrayView()))
                map.insert(*key, std::move(*converted));
        }
        return QVariant(map);
    }

    // The clock is read at the first node and then every so many.
    static constexpr qint64 deadlineCheckInterval = 1024;

    const std::chrono::steady_clock::time_point m_deadline;
    qint64 m_nodes = 0;
};

} // namespace

bool isWithinLimits(const QByteArray &data)
{
    if (data.size() > maximumFileSize)
        return false;
    if (data.startsWith(binaryMagic))
        return BinaryStructure(data).isWithinLimits();
    return xmlIsWithinLimits(data);
}

std::optional<QVariantMap> parseDictionary(const QByteArray &data, std::chrono::milliseconds timeLimit)
{
    if (data.isEmpty() || data.size() > maximumFileSize)
        return std::nullopt;

    // libplist's readers and plist_free recurse once per nesting level, and
    // so does the conversion: the checked limits keep that shallow, and the
    // parser thread's large stack and the conversion's own limits keep a
    // miscount harmless. The work owns what it touches, since it may
    // outlast this call.
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    const auto parsed = std::make_shared<std::optional<QVariantMap>>();
    const bool ended = ParserThreads::run(
        [data, deadline, parsed] {
            if (!isWithinLimits(data))
                return;
            plist_t root = nullptr;
            plist_from_memory(data.constData(), uint32_t(data.size()), &root);
            const PlistPointer owner(root);
            if (root && plist_get_node_type(root) == PLIST_DICT)
                *parsed = Converter(deadline).dictionary(root);
        },
        deadline);
    if (!ended)
        return std::nullopt;
    return std::move(*parsed);
}

} // namespace PropertyList
