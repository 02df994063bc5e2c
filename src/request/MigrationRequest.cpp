/*
 * Derives the migration endpoint from a site root and builds the POST request for it, with a
 * multipart body encoded once and its length stated in a header.
 */
#include "request/MigrationRequest.h"

namespace {

const QString endpointPath = QStringLiteral("/ressources/quorvane/migration2.php");

} // namespace

std::optional<QUrl> migrationEndpoint(const QString &siteRoot)
{
    // The path is appended as text, so a root without a scheme gives a relative URL, which is
    // refused here.
    const QUrl url(siteRoot + endpointPath, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

UrlRequest makeMigrationRequest(const QUrl &endpoint, const RequestFields &fields, const QString &boundary,
                                std::chrono::milliseconds timeout)
{
    // A default stop_token has no stop state, so the optional is always filled.
    return *makeMigrationRequest(endpoint, fields, boundary, timeout, std::stop_token());
}

std::optional<UrlRequest> makeMigrationRequest(const QUrl &endpoint, const RequestFields &fields,
                                               const QString &boundary, std::chrono::milliseconds timeout,
                                               std::stop_token stop)
{
    UrlRequest request;
    request.url = endpoint;
    request.timeoutInterval = timeout;
    request.httpMethod = QByteArrayLiteral("POST");
    request.addValue(QStringLiteral("multipart/form-data; boundary=%1").arg(boundary).toUtf8(),
                     QByteArrayLiteral("Content-Type"));
    std::optional<QByteArray> body = encodeMultipartBody(fields, boundary, std::move(stop));
    if (!body)
        return std::nullopt;
    // The length is taken from the encoded bytes, and this header follows Content-Type in the
    // request.
    request.addValue(QByteArray::number(body->size()), QByteArrayLiteral("Content-Length"));
    request.body = std::move(*body);
    return request;
}
