#include "request/MigrationRequest.h"

#include "platform/Utf8.h"

namespace {

const QString endpointPath = QStringLiteral("/ressources/quorvane/migration2.php");

} // namespace

std::optional<QUrl> migrationEndpoint(const QString &siteRoot)
{
    const QUrl url(siteRoot + endpointPath, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

UrlRequest makeMigrationRequest(const QUrl &endpoint, const RequestFields &fields,
                                const QString &boundary, std::chrono::milliseconds timeout)
{
    UrlRequest request;
    request.url = endpoint;
    request.cachePolicy = UrlRequest::CachePolicy::reloadIgnoringCacheData;
    request.timeoutInterval = timeout;
    request.httpMethod = QByteArrayLiteral("POST");
    request.addValue(QStringLiteral("multipart/form-data; boundary=%1").arg(boundary).toUtf8(),
                     QByteArrayLiteral("Content-Type"));
    QByteArray body = encodeMultipartBody(fields, boundary);
    request.addValue(QByteArray::number(body.size()), QByteArrayLiteral("Content-Length"));
    request.body = std::move(body);
    return request;
}

bool containsDelimiter(QStringView value, QStringView boundary)
{
    // One pass over the value, however long: every "--" + boundary found
    // is a delimiter when a line starts there.
    const QString delimiter = QStringLiteral("--").append(boundary);
    for (qsizetype at = value.indexOf(delimiter); at >= 0; at = value.indexOf(delimiter, at + 1)) {
        if (at == 0 || value[at - 1] == u'\r' || value[at - 1] == u'\n')
            return true;
    }
    return false;
}

QByteArray encodeMultipartBody(const RequestFields &fields, const QString &boundary)
{
    QByteArray body;
    const std::optional<QByteArray> opening = Utf8::encode(QStringLiteral("--%1\r\n").arg(boundary));
    const std::optional<QByteArray> closing = Utf8::encode(QStringLiteral("--%1--\r\n").arg(boundary));
    const QByteArray lineEnd = QByteArrayLiteral("\r\n");
    if (opening) {
        // UTF-8 never takes fewer bytes than UTF-16 code units, so this is
        // a lower bound: exact for ASCII, and no regrowth for a receipt.
        constexpr qsizetype headerTextAndLineEnds = 41 + 2 + 2;
        qsizetype estimate = closing ? closing->size() : 0;
        for (const auto &[name, value] : fields)
            estimate += opening->size() + headerTextAndLineEnds + name.size() + value.size();
        body.reserve(estimate);

        for (const auto &[name, value] : fields) {
            const std::optional<QByteArray> header = Utf8::encode(
                QStringLiteral("Content-Disposition: form-data; name=\"%1\"\r\n").arg(name));
            if (!header || containsDelimiter(value, boundary))
                continue;
            const qsizetype partStart = body.size();
            body.append(*opening).append(*header).append(lineEnd);
            if (!Utf8::appendEncoded(body, value)) {
                body.truncate(partStart);
                continue;
            }
            body.append(lineEnd);
        }
    }
    if (closing)
        body.append(*closing);
    return body;
}
