#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

// An HTTP request as the URL loader sends it: header fields go out in the
// order they were added, the body byte for byte.
struct UrlRequest
{
    enum class CachePolicy {
        // The answer always comes from the network: no cached answer is
        // used, and none is stored.
        reloadIgnoringCacheData,
    };

    enum class HttpVersion {
        any,     // HTTP/2 when the server offers it, else HTTP/1.1
        http1_1, // HTTP/1.1 only
    };

    QUrl url;
    CachePolicy cachePolicy = CachePolicy::reloadIgnoringCacheData;
    HttpVersion httpVersion = HttpVersion::any;
    // The transfer fails once it has been idle for this long.
    std::chrono::milliseconds timeoutInterval{std::chrono::seconds(60)};
    QByteArray httpMethod = QByteArrayLiteral("GET");
    QList<std::pair<QByteArray, QByteArray>> headerFields;
    QByteArray body;

    void addValue(const QByteArray &value, const QByteArray &headerField)
    {
        headerFields.append({headerField, value});
    }
};

// The response to a transfer, also when its status reports a failure.
struct UrlResponse
{
    QUrl url;
    // Absent when the response is not an HTTP response.
    std::optional<int> statusCode;
};

// A transfer that failed below HTTP: no connection, no trusted
// certificate, a broken or idle connection, or cancelled.
struct TransportError
{
    enum Code {
        cancelled = -999,
        unknown = -1,
        timedOut = -1001,
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        secureConnectionFailed = -1200,
    };

    TransportError(Code code = unknown, QString what = QString())
        : code(code)
        , what(std::move(what))
    {
    }

    Code code = unknown;
    // What failed, for support: short, stable and never translated, such
    // as "connection refused" or "TLS: certificate not trusted". Empty when
    // the code says all there is.
    QString what;
};
