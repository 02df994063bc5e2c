// Fuzz target: the readers of a bundle's Info.plist and InfoPlist.strings,
// through the entry points Bundle uses. Whatever the bytes, they return,
// and every text they hand back is exact: valid UTF-16 without a NUL, in a
// tree no deeper than the property-list limit.

#include "FuzzCheck.h"

#include "formats/PropertyList.h"
#include "formats/StringsFile.h"

#include <QVariant>

#include <cstdint>

namespace {

bool isExactText(const QString &text)
{
    return text.isValidUtf16() && !text.contains(QChar(0));
}

void checkValue(const QVariant &value, int depth)
{
    require(depth <= PropertyList::maximumDepth, "the tree is within the depth limit");
    switch (value.typeId()) {
    case QMetaType::QString:
        require(isExactText(value.toString()), "texts are exact");
        break;
    case QMetaType::QVariantList:
        for (const QVariant &item : value.toList())
            checkValue(item, depth + 1);
        break;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            require(isExactText(it.key()), "keys are exact");
            checkValue(it.value(), depth + 1);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<QVariantMap> info = PropertyList::parseDictionary(bytes))
        checkValue(*info, 1);
    if (const std::optional<StringsFile::Entries> strings = StringsFile::parse(bytes)) {
        for (auto it = strings->cbegin(); it != strings->cend(); ++it)
            require(isExactText(it.key()) && isExactText(it.value()), "localized texts are exact");
    }
    return 0;
}
