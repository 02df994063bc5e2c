/*
 * Checks a property list's structure before libplist sees it. Binary lists are walked through
 * their trailer, offset table and reference lists, and XML lists are scanned for array and dict
 * tags. Only data within the size, depth and node limits is parsed, on a separate thread with a
 * large stack. The resulting node tree is then converted recursively into Qt variants.
 * readDictionary reads a file and passes it to parseDictionary, which accepts only a dictionary
 * root.
 */
#include "platform/PropertyList.h"

#include "platform/FileContents.h"

#include <QDateTime>
#include <QThread>
#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace PropertyList {
namespace {

constexpr char binaryMagic[] = "bplist00";
constexpr uint parserStackSize = 256u * 1024 * 1024; // virtual; pages are touched only as needed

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
        // The trailer must come first: it sets the widths, count and offsets that every later read
        // relies on.
        if (!readTrailer())
            return false;
        return walkFrom(m_topObject);
    }

private:
    bool readUnsigned(quint64 offset, int width, quint64 &value) const
    {
        // The subtraction form keeps offset + width from overflowing. Bytes combine big-endian, so
        // 00 01 02 at width 3 gives 258.
        if (width < 1 || width > 8 || offset > m_size || m_size - offset < quint64(width))
            return false;
        value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | m_data[offset + i];
        return true;
    }

    bool readTrailer()
    {
        // The trailer is the final 32 bytes; with the 8-byte magic in front, shorter data cannot
        // hold both.
        if (m_size < 8 + 32)
            return false;
        const quint64 trailer = m_size - 32;
        // Trailer bytes 6 and 7 give the widths of offset-table entries and of object references;
        // the three 8-byte fields after them give the object count, the top object's index and the
        // offset table's position.
        m_offsetSize = m_data[trailer + 6];
        m_refSize = m_data[trailer + 7];
        // The last condition requires room for one offset entry per object between the table's
        // start and the trailer, so objectOffset never reads into the trailer.
        return readUnsigned(trailer + 8, 8, m_objectCount)
               && readUnsigned(trailer + 16, 8, m_topObject)
               && readUnsigned(trailer + 24, 8, m_offsetTableOffset)
               && m_offsetSize >= 1 && m_offsetSize <= 8 && m_refSize >= 1 && m_refSize <= 8
               && m_objectCount > 0 && m_objectCount <= m_size && m_topObject < m_objectCount
               && m_offsetTableOffset <= trailer
               && (trailer - m_offsetTableOffset) / m_offsetSize >= m_objectCount;
    }

    bool objectOffset(quint64 object, quint64 &offset) const
    {
        // Requiring objects to start before the offset table keeps the marker byte read in
        // children inside the data.
        return object < m_objectCount
               && readUnsigned(m_offsetTableOffset + object * m_offsetSize, m_offsetSize, offset)
               && offset < m_offsetTableOffset;
    }

    // The references an array, set or dictionary holds; none for other objects.
    bool children(quint64 object, std::vector<quint64> &refs) const
    {
        refs.clear();
        quint64 offset = 0;
        if (!objectOffset(object, offset))
            return false;
        const uchar marker = m_data[offset];
        // The marker's high nibble is the object kind: 0xA array, 0xC set, 0xD dictionary; other
        // kinds hold no references.
        const uchar kind = marker >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD)
            return true;
        quint64 count = marker & 0x0F;
        quint64 position = offset + 1;
        // A low nibble of 0xF means the count follows as an integer object, a 0x1n marker then 2^n
        // bytes; 0x11, for example, means a two-byte count.
        if (count == 0x0F) {
            if (position >= m_size || (m_data[position] >> 4) != 0x1)
                return false;
            const int width = 1 << (m_data[position] & 0x0F);
            if (!readUnsigned(position + 1, width, count))
                return false;
            position += 1 + width;
        }
        if (kind == 0xD)
            count *= 2; // keys, then values
        // The count is capped by how many references the remaining bytes could hold before
        // anything is reserved, so a claimed count cannot demand a huge allocation.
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
        // Open marks objects on the current path, so meeting one again is a cycle. Done objects
        // keep their height and node count, so a shared child is walked once yet counted at every
        // reference.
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
            // Failing here stops the stack at maximumDepth frames before any height has been
            // computed.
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
            // All children are done by now, so their figures are final. An array holding one
            // three-node dictionary twice counts 1 + 3 + 3 = 7.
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

// --- XML form: count container nesting in the text -------------------------

bool xmlIsWithinLimits(const QByteArray &data)
{
    // Over-counting (a tag name inside a comment, say) can only refuse a
    // file; it never lets a deeper one through.
    int depth = 0;
    qint64 nodes = 0;
    // Each '<' is taken as a tag start; text between tags is never counted.
    for (qsizetype i = data.indexOf('<'); i >= 0; i = data.indexOf('<', i + 1)) {
        const bool closing = i + 1 < data.size() && data[i + 1] == '/';
        const qsizetype nameStart = closing ? i + 2 : i + 1;
        // A name matches only when '>', '/' or whitespace follows it, so a tag such as dictionary
        // is not a container.
        const auto startsWith = [&](const char *name) {
            const qsizetype length = qsizetype(qstrlen(name));
            return data.mid(nameStart, length) == name
                   && nameStart + length < data.size()
                   && QByteArrayView(">/ \t\r\n").contains(data[nameStart + length]);
        };
        if (!startsWith("array") && !startsWith("dict")) {
            // Other opening tags, declarations and comments included, count as nodes; closing tags
            // never do.
            if (!closing && ++nodes > maximumNodeCount)
                return false;
            continue;
        }
        const qsizetype end = data.indexOf('>', i);
        // A self-closing array or dict adds a node but no depth.
        const bool selfClosing = end > 0 && data[end - 1] == '/';
        if (closing)
            --depth;
        else if (!selfClosing && ++depth > maximumDepth)
            return false;
        if (!closing && ++nodes > maximumNodeCount)
            return false;
    }
    return true;
}

// --- Conversion, on the parser thread --------------------------------------

struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

// Copies the UTF-8 text and frees the library's allocation; a null pointer gives an empty string.
QString takeString(char *text)
{
    const QString result = text ? QString::fromUtf8(text) : QString();
    std::free(text);
    return result;
}

QVariant toVariant(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char *text = nullptr;
        plist_get_string_val(node, &text);
        return takeString(text);
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return QVariant::fromValue<quint64>(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Property-list dates count from the start of 2001, UTC.
        const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        // Microseconds are truncated to whole milliseconds: 1500 adds 1 ms.
        return epoch.addSecs(seconds).addMSecs(microseconds / 1000);
    }
    case PLIST_DATA: {
        char *bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        // The bytes are copied into the QByteArray before the library's buffer is freed.
        const QByteArray result(bytes, qsizetype(length));
        std::free(bytes);
        return result;
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariant::fromValue<quint64>(value);
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i)
            list.append(toVariant(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            // A null value marks the end of the dictionary; the key is freed on that path too.
            if (!value) {
                std::free(key);
                break;
            }
            // QVariantMap::insert replaces an earlier value, so the last of duplicate keys wins.
            map.insert(takeString(key), toVariant(value));
        }
        std::free(iterator);
        return map;
    }
    default:
        // Other node types give an invalid QVariant.
        return {};
    }
}

} // namespace

bool isWithinLimits(const QByteArray &data)
{
    if (data.size() > maximumFileSize)
        return false;
    // Only data that starts with the binary magic is checked as binary; everything else is scanned
    // as XML text.
    if (data.startsWith(binaryMagic))
        return BinaryStructure(data).isWithinLimits();
    return xmlIsWithinLimits(data);
}

std::optional<QVariantMap> parseDictionary(const QByteArray &data)
{
    if (data.isEmpty() || !isWithinLimits(data))
        return std::nullopt;

    std::optional<QVariantMap> result;
    // The parser recurses once per nesting level; the checked limits keep
    // that shallow, and the large stack keeps a miscount harmless.
    std::unique_ptr<QThread> parser(QThread::create([&data, &result] {
        plist_t root = nullptr;
        plist_from_memory(data.constData(), uint32_t(data.size()), &root);
        // The owner frees the parsed tree on every path, including a root that is not a dictionary
        // or a failed parse that leaves root null.
        const PlistPointer owner(root);
        if (root && plist_get_node_type(root) == PLIST_DICT)
            result = toVariant(root).toMap();
    }));
    // The stack size has to be set before start() to take effect.
    parser->setStackSize(parserStackSize);
    parser->start();
    parser->wait();
    return result;
}

std::optional<QVariantMap> readDictionary(const QString &path)
{
    // A path that cannot be read as a regular file gives none without any parse.
    const std::optional<QByteArray> data = FileContents::readRegularFile(path, maximumFileSize);
    if (!data)
        return std::nullopt;
    return parseDictionary(*data);
}

} // namespace PropertyList
