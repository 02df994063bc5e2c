/*
 * Tests a bundle's identifier against productBundleIdentifier. The URL form opens the bundle first
 * and answers false when it does not open.
 */
#include "selection/ProductIdentity.h"

#include "platform/Bundle.h"

#include <QVariant>

bool isProductBundle(const Bundle &bundle)
{
    const QVariant identifier = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier"));
    return identifier.typeId() == QMetaType::QString && identifier.toString() == QLatin1String(productBundleIdentifier);
}

bool isProductBundle(const QUrl &bundle, const std::optional<QString> &languageCode)
{
    const std::optional<Bundle> opened = Bundle::open(bundle, languageCode);
    return opened && isProductBundle(*opened);
}
