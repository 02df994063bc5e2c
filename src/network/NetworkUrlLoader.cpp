#include "network/NetworkUrlLoader.h"

#include "network/ContentDecoding.h"

#include <QEventLoop>
#include <QHash>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QSslError>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>

namespace {

// A redirect within the endpoint's origin is followed this many times at
// most: each hop uploads the whole body again.
constexpr int maxRedirects = 3;

// Qt fills the reply's buffer no further than this before it stops reading
// from the connection; the answer is taken out of it as it arrives.
constexpr qint64 answerReadBuffer = 64 * 1024;

// The request body as Qt reads it for the upload: a stream that can only go
// forwards. Over HTTP/1.1 Qt sends a request again when its connection broke
// before the answer (up to three times), but only after rewinding the body;
// a stream that cannot rewind makes it fail the transfer instead, so the
// service sees each request at most once (over HTTP/2, Qt fails the stream
// without sending it again). Qt reads the stream piece by piece, over
// HTTP/1.1 and HTTP/2 alike, without gathering copies of the body first,
// since the request states its length; a body in memory would be copied
// several times over HTTP/2.
class OneWayBody : public QIODevice
{
public:
    OneWayBody(QByteArray body, QObject *parent)
        : QIODevice(parent)
        , m_body(std::move(body))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    // What went out cannot be started over.
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 bytesAvailable() const override { return m_body.size() - m_position; }
    qint64 size() const override { return m_body.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 length = std::min(maxSize, m_body.size() - m_position);
        if (length <= 0)
            return -1; // the end: there is nothing more to come
        std::memcpy(data, m_body.constData() + m_position, size_t(length));
        m_position += length;
        return length;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_body; // shares the caller's bytes: no copy
    qint64 m_position = 0;
};

struct Transfer
{
    UrlRequest request;
    QUrl endpoint; // where the request was first sent; redirects stay within its origin
    UrlLoader::Completion completion;
    int redirects = 0;
    QNetworkReply *reply = nullptr; // the hop in flight
    QTimer *deadline = nullptr;     // for the whole exchange, on the loader's thread
    bool overdue = false;           // the deadline passed
    QByteArray answer;
    bool answerCut = false; // stopped at the size limit
    bool cancelled = false; // by the loader itself, never by a timeout
    QString tlsProblem;     // why the certificate was refused, for support
    bool completed = false;

    void complete(std::optional<QByteArray> body, std::optional<UrlResponse> response,
                  std::optional<TransportError> error)
    {
        if (completed)
            return;
        completed = true;
        if (deadline)
            deadline->deleteLater(); // it holds the transfer
        deadline = nullptr;
        completion(std::move(body), std::move(response), std::move(error));
    }

    // Moves what the reply has into the answer, up to one byte past the
    // limit; true once that byte is there.
    bool takeAnswer(QNetworkReply &reply)
    {
        const qint64 room = UrlLoader::maximumAnswerSize + 1 - answer.size();
        if (room > 0)
            answer += reply.read(room);
        return answer.size() > UrlLoader::maximumAnswerSize;
    }
};

TransportError::Code transportErrorCode(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
        return TransportError::cannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::ContentReSendError: // the connection broke and the body cannot be sent again
        return TransportError::networkConnectionLost;
    case QNetworkReply::SslHandshakeFailedError:
        return TransportError::secureConnectionFailed;
    case QNetworkReply::TimeoutError:
        return TransportError::timedOut;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::UnknownContentError: // among others, an answer that does not decompress
        return TransportError::cannotParseResponse;
    default:
        return TransportError::unknown;
    }
}

// What failed, for support: stable words, never translated (Qt's own
// error texts are).
QString failureText(QNetworkReply::NetworkError error, const QString &tlsProblem)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("host not found");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("connection closed by the server");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("network unavailable");
    case QNetworkReply::ContentReSendError:
        return QStringLiteral("connection lost while sending");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("TLS: ") + (tlsProblem.isEmpty() ? QStringLiteral("handshake failed") : tlsProblem);
    default:
        return QStringLiteral("network error %1").arg(int(error));
    }
}

QString tlsProblemText(QSslError::SslError error)
{
    switch (error) {
    case QSslError::CertificateExpired:
        return QStringLiteral("certificate expired");
    case QSslError::CertificateNotYetValid:
        return QStringLiteral("certificate not yet valid");
    case QSslError::HostNameMismatch:
        return QStringLiteral("certificate for another host");
    case QSslError::CertificateRevoked:
        return QStringLiteral("certificate revoked");
    default:
        return QStringLiteral("certificate not trusted");
    }
}

QString timeoutText(std::chrono::milliseconds timeout)
{
    if (timeout.count() % 1000 == 0)
        return QStringLiteral("timeout after %1 s").arg(timeout.count() / 1000);
    return QStringLiteral("timeout after %1 ms").arg(timeout.count());
}

// Qt reports 4xx and 5xx statuses through error() as well; those are
// answers of the server, while the codes below 100, and a request that
// would have had to be sent again, are failures of the connection itself.
bool failedBelowHttp(QNetworkReply::NetworkError error)
{
    return (error != QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError)
        || error == QNetworkReply::ContentReSendError;
}

// The error Qt reports for an HTTP status of 400 and above, by its table
// of statuses. A reply whose error is exactly this one is a complete answer
// of the server; any other error, whatever its code, means that what came is
// not the server's answer as it was sent.
QNetworkReply::NetworkError errorOfStatus(int status)
{
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        if (status > 500)
            return QNetworkReply::UnknownServerError;
        if (status >= 400)
            return QNetworkReply::UnknownContentError;
        return QNetworkReply::NoError;
    }
}

bool isSameOrigin(const QUrl &target, const QUrl &endpoint)
{
    return target.scheme() == endpoint.scheme() && target.host() == endpoint.host()
        && target.port(443) == endpoint.port(443);
}

// The answer as the server meant it: what a server or a proxy compressed
// all the same is decoded here, strictly, and its size limit applies to the
// decoded bytes. Nothing when it cannot be decoded. `complete` is false
// when the bytes taken stopped at the size limit.
std::optional<QByteArray> decodedAnswer(const QNetworkReply &reply, const QByteArray &answer, bool complete)
{
    return ContentDecoding::decode(reply.rawHeader(QByteArrayLiteral("Content-Encoding")), answer,
                                   UrlLoader::maximumAnswerSize, complete);
}

bool keepsMethodAndBody(int status)
{
    return status == 307 || status == 308;
}

QNetworkRequest networkRequest(const UrlRequest &request)
{
    QNetworkRequest result(request.url);
    result.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    result.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Qt's own policies would turn a POST answered with 302 or 303 into a
    // GET without its body; redirects are followed by hand instead.
    result.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    result.setTransferTimeout(int(request.timeoutInterval.count()));
    result.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    for (const auto &[field, value] : request.headerFields)
        result.setRawHeader(field, value);
    // The answer is a few dozen bytes: nothing is gained by compressing
    // it, and asked for as it is, a server or proxy that honours the request
    // sends no stream that could be cut or broken. Set by hand, the header
    // also keeps Qt from decoding: it would hand on what it made of a broken
    // or cut stream as if it were the answer.
    if (!result.hasRawHeader(QByteArrayLiteral("Accept-Encoding")))
        result.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    if (!request.body.isEmpty()) {
        // The body streams out of OneWayBody only when Qt knows its length
        // beforehand; otherwise Qt would first copy all of it.
        result.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        if (!result.header(QNetworkRequest::ContentLengthHeader).isValid())
            result.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
    }
    return result;
}

} // namespace

class NetworkUrlLoader::Session : public QObject
{
public:
    explicit Session(QEventLoop &loop)
        : m_loop(loop)
    {
    }

    void start(std::shared_ptr<Transfer> transfer)
    {
        transfer->endpoint = transfer->request.url;
        // The idle timeout alone would let an answer that trickles in keep
        // the transfer going for ever.
        transfer->deadline = new QTimer(this);
        transfer->deadline->setSingleShot(true);
        connect(transfer->deadline, &QTimer::timeout, this, [transfer] {
            transfer->overdue = true;
            if (transfer->reply)
                transfer->reply->abort(); // finishes the reply, which completes the transfer
        });
        transfer->deadline->start(transfer->request.deadline());
        send(std::move(transfer));
    }

    // Cancels what is in flight and ends the thread's event loop.
    void stop()
    {
        cancelAll();
        m_loop.quit();
    }

private:
    void cancelAll()
    {
        const auto inFlight = m_inFlight;
        for (auto it = inFlight.cbegin(); it != inFlight.cend(); ++it) {
            it.value()->cancelled = true;
            it.key()->abort(); // finishes the reply, which completes the transfer
            it.value()->complete(std::nullopt, std::nullopt, TransportError{TransportError::cancelled});
        }
        m_inFlight.clear();
    }

    QNetworkAccessManager &manager()
    {
        // Made on first use so that it belongs to the worker thread. No
        // cache is ever installed.
        if (!m_manager)
            m_manager = new QNetworkAccessManager(this);
        return *m_manager;
    }

    void send(std::shared_ptr<Transfer> transfer)
    {
        const UrlRequest &request = transfer->request;
        QIODevice *body = request.body.isEmpty() ? nullptr : new OneWayBody(request.body, this);
        QNetworkReply *reply = manager().sendCustomRequest(networkRequest(request), request.httpMethod, body);
        if (body)
            body->setParent(reply);
        reply->setReadBufferSize(answerReadBuffer);
        transfer->answer.clear();
        transfer->reply = reply;
        m_inFlight.insert(reply, transfer);
        connect(reply, &QIODevice::readyRead, this, [this, reply] { read(reply); });
        connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
        connect(reply, &QNetworkReply::sslErrors, this, [transfer](const QList<QSslError> &errors) {
            if (!errors.isEmpty())
                transfer->tlsProblem = tlsProblemText(errors.first().error());
        });
    }

    void read(QNetworkReply *reply)
    {
        const std::shared_ptr<Transfer> transfer = m_inFlight.value(reply);
        if (!transfer || transfer->answerCut)
            return;
        if (transfer->takeAnswer(*reply)) {
            // Enough to know the answer is not the service's: the rest is
            // neither read nor kept.
            transfer->answerCut = true;
            reply->abort(); // finishes the reply
        }
    }

    void finished(QNetworkReply *reply)
    {
        reply->deleteLater();
        const std::shared_ptr<Transfer> transfer = m_inFlight.take(reply);
        if (!transfer)
            return;
        transfer->reply = nullptr;
        // Qt keeps the connection to the host, and with it a TLS context
        // shared by every connection it makes there, whose session cache
        // keeps every handshake's sessions (the server's certificate among
        // them, some 8 KiB a handshake): each lost connection added to it.
        // Sends are far apart and one at a time, so once nothing is in
        // flight the connection goes, and the next send starts afresh.
        const auto dropConnections = qScopeGuard([this] {
            if (m_inFlight.isEmpty())
                manager().clearConnectionCache();
        });
        if (transfer->cancelled) {
            transfer->complete(std::nullopt, std::nullopt, TransportError{TransportError::cancelled});
            return;
        }
        if (transfer->overdue) {
            transfer->complete(std::nullopt, std::nullopt,
                               TransportError{TransportError::timedOut, timeoutText(transfer->request.deadline())});
            return;
        }

        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const std::optional<int> status =
            statusAttribute.isValid() ? std::optional<int>(statusAttribute.toInt()) : std::nullopt;
        if (transfer->answerCut) {
            completeWithAnswer(*transfer, *reply, status, false);
            return;
        }

        QNetworkReply::NetworkError error = reply->error();
        // Qt tries to rewind the body on a 307 or 308 answer even when it
        // leaves the redirect to the loader; that fails, and the answer
        // stands as it came.
        if (error == QNetworkReply::ContentReSendError && status && keepsMethodAndBody(*status))
            error = QNetworkReply::NoError;
        if (error == QNetworkReply::OperationCanceledError) {
            // Qt ends a transfer that outlived its transfer timeout as if it
            // had been aborted. The loader marks its own cancellations, so an
            // unmarked one is the idle timeout: a failure, with no response.
            transfer->complete(
                std::nullopt, std::nullopt,
                TransportError{TransportError::timedOut, timeoutText(transfer->request.timeoutInterval)});
            return;
        }

        if (failedBelowHttp(error)) {
            std::optional<UrlResponse> response;
            if (status)
                response = UrlResponse{reply->url(), status};
            transfer->complete(std::nullopt, response,
                               TransportError{transportErrorCode(error), failureText(error, transfer->tlsProblem)});
            return;
        }
        if (error != QNetworkReply::NoError && !(status && error == errorOfStatus(*status))) {
            // Qt failed the answer itself (its framing, say): what reply
            // holds may be bytes the server never sent, so neither they nor
            // the status are handed on.
            transfer->complete(std::nullopt, std::nullopt, TransportError{transportErrorCode(error)});
            return;
        }
        if (status && keepsMethodAndBody(*status)) {
            // A redirect that cannot be followed is no answer either: the
            // request stops here, and goes nowhere else.
            if (!follow(transfer, *reply))
                transfer->complete(std::nullopt, std::nullopt, TransportError{TransportError::redirectRefused});
            return;
        }
        const bool cut = transfer->takeAnswer(*reply);
        completeWithAnswer(*transfer, *reply, status, !cut);
    }

    static void completeWithAnswer(Transfer &transfer, const QNetworkReply &reply, std::optional<int> status,
                                   bool complete)
    {
        std::optional<QByteArray> body = decodedAnswer(reply, transfer.answer, complete);
        transfer.answer.clear();
        if (!body) {
            transfer.complete(std::nullopt, std::nullopt, TransportError{TransportError::cannotParseResponse});
            return;
        }
        transfer.complete(std::move(body), UrlResponse{reply.url(), status}, std::nullopt);
    }

    // Sends the request again to the redirect's target when it is HTTPS on
    // the endpoint's scheme, host and port and the hop limit allows it: the
    // server asked for it, so it is no repeat. The body never goes to a host
    // nobody asked for.
    bool follow(const std::shared_ptr<Transfer> &transfer, const QNetworkReply &reply)
    {
        const QByteArray location = reply.rawHeader(QByteArrayLiteral("Location"));
        if (location.isEmpty() || transfer->redirects >= maxRedirects)
            return false;
        const QUrl target = reply.url().resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
        if (!target.isValid() || target.scheme() != QLatin1String("https") || !isSameOrigin(target, transfer->endpoint))
            return false;
        ++transfer->redirects;
        transfer->request.url = target;
        send(transfer);
        return true;
    }

    QEventLoop &m_loop;
    QNetworkAccessManager *m_manager = nullptr;
    QHash<QNetworkReply *, std::shared_ptr<Transfer>> m_inFlight;
};

NetworkUrlLoader::NetworkUrlLoader()
{
    // A std::thread rather than a QThread: QThread::wait() returns before the
    // thread has really ended, while thread-local state (OpenSSL's among it)
    // may still be being released. join() waits for all of it.
    std::promise<Session *> ready;
    std::future<Session *> session = ready.get_future();
    m_thread = std::thread([&ready] {
        QEventLoop loop;
        Session running(loop);
        ready.set_value(&running);
        loop.exec();
    }); // the session, its manager and its replies end with the loop, on this thread
    m_session = session.get();
}

NetworkUrlLoader::~NetworkUrlLoader()
{
    QMetaObject::invokeMethod(
        m_session, [session = m_session] { session->stop(); }, Qt::QueuedConnection);
    m_thread.join();
}

void NetworkUrlLoader::startTransfer(const UrlRequest &request, Completion completion)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->request = request; // shares the body's bytes
    transfer->completion = std::move(completion);
    QMetaObject::invokeMethod(
        m_session, [session = m_session, transfer] { session->start(transfer); }, Qt::QueuedConnection);
}
