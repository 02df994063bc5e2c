#include "app/ContactPage.h"

namespace {

// Joins the component to the URL's path with exactly one "/" between them.
QUrl appendingPathComponent(QUrl url, const QString &component)
{
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + component);
    return url;
}

} // namespace

std::optional<QUrl> contactPageURL(const QString &rootText, const std::optional<QString> &languageCode)
{
    QUrl page(rootText, QUrl::StrictMode);
    if (!page.isValid() || page.isEmpty())
        return std::nullopt;
    // A prefix test: every language code that begins with "fr" gets the
    // French page.
    if (languageCode && languageCode->toLower().startsWith(QLatin1String("fr")))
        page = appendingPathComponent(page, QStringLiteral("fr"));
    return appendingPathComponent(page, QStringLiteral("contact"));
}
