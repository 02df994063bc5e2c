#include "selection/ProductIdentity.h"

#include "platform/Bundle.h"

#include <QVariant>

bool isProductBundle(const QUrl &bundle, const std::optional<QString> &languageCode)
{
    const std::optional<Bundle> opened = Bundle::open(bundle, languageCode);
    if (!opened)
        return false;
    const QVariant identifier = opened->objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier"));
    return identifier.typeId() == QMetaType::QString
           && identifier.toString() == QLatin1String(productBundleIdentifier);
}
