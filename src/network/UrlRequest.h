#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

// An HTTP request as the URL loader sends it: header fields go out in the
// order they were added, the body byte for byte. The answer always comes
// from the network (no cache is read or written), over HTTP/2 when the
// server offers it, else HTTP/1.1.
struct UrlRequest
{
    // A minute, as the desktop's own URL requests wait unless told
    // otherwise; the migration request keeps it.
    static constexpr std::chrono::seconds defaultTimeoutInterval{60};

    QUrl url;
    // The transfer fails once it has been idle for this long.
    std::chrono::milliseconds timeoutInterval{defaultTimeoutInterval};
    // The whole exchange, redirects included, fails after this long however
    // steadily the answer trickles in; zero stands for three times
    // timeoutInterval.
    std::chrono::milliseconds deadlineInterval{0};
    QByteArray httpMethod = QByteArrayLiteral("GET");
    QList<std::pair<QByteArray, QByteArray>> headerFields;
    QByteArray body;

    std::chrono::milliseconds deadline() const
    {
        return deadlineInterval.count() > 0 ? deadlineInterval : 3 * timeoutInterval;
    }

    void addValue(const QByteArray &value, const QByteArray &headerField) { headerFields.append({headerField, value}); }
};

// The response to a transfer, also when its status reports a failure.
struct UrlResponse
{
    QUrl url;
    // Absent when the response is not an HTTP response.
    std::optional<int> statusCode;
};

// A transfer that failed below HTTP: no connection, no trusted
// certificate, a broken, idle or overdue connection, an answer that was not
// well-formed, a redirect the loader does not follow, or cancelled.
struct TransportError
{
    enum Code {
        cancelled = -999,
        unknown = -1,
        timedOut = -1001,
        redirectRefused = -1007, // away from the endpoint's origin, or one hop too many
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        cannotParseResponse = -1017, // broken framing, encoding or compression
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
