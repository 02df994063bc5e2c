#include "platform/UrlLoader.h"

#include <QEventLoop>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <future>
#include <memory>

namespace {

// Redirects kept within reason; past this the last redirect stands as the
// answer.
constexpr int maxRedirects = 10;

struct Transfer
{
    UrlRequest request;
    UrlLoader::Completion completion;
    int redirects = 0;
    bool cancelled = false; // by the loader itself, never by a timeout
    bool completed = false;

    void complete(std::optional<QByteArray> body, std::optional<UrlResponse> response,
                  std::optional<TransportError> error)
    {
        if (completed)
            return;
        completed = true;
        completion(std::move(body), std::move(response), std::move(error));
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
        return TransportError::networkConnectionLost;
    case QNetworkReply::SslHandshakeFailedError:
        return TransportError::secureConnectionFailed;
    case QNetworkReply::TimeoutError:
        return TransportError::timedOut;
    default:
        return TransportError::unknown;
    }
}

// Qt reports 4xx and 5xx statuses through error() as well; those are
// answers of the server, while the codes below 100 are failures of the
// connection itself.
bool failedBelowHttp(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError;
}

bool keepsMethodAndBody(int status)
{
    return status == 307 || status == 308;
}

QNetworkRequest networkRequest(const UrlRequest &request)
{
    QNetworkRequest result(request.url);
    switch (request.cachePolicy) {
    case UrlRequest::CachePolicy::reloadIgnoringCacheData:
        result.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        result.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        break;
    }
    // Qt's own policies would turn a POST answered with 302 or 303 into a
    // GET without its body; redirects are followed by hand instead.
    result.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        QNetworkRequest::ManualRedirectPolicy);
    result.setTransferTimeout(int(request.timeoutInterval.count()));
    for (const auto &[field, value] : request.headerFields)
        result.setRawHeader(field, value);
    return result;
}

} // namespace

class UrlLoader::Session : public QObject
{
public:
    explicit Session(QEventLoop &loop)
        : m_loop(loop)
    {
    }

    void start(std::shared_ptr<Transfer> transfer) { send(std::move(transfer)); }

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
        QNetworkReply *reply = manager().sendCustomRequest(networkRequest(transfer->request),
                                                           transfer->request.httpMethod,
                                                           transfer->request.body);
        m_inFlight.insert(reply, transfer);
        connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    }

    void finished(QNetworkReply *reply)
    {
        reply->deleteLater();
        const std::shared_ptr<Transfer> transfer = m_inFlight.take(reply);
        if (!transfer)
            return;
        if (transfer->cancelled) {
            transfer->complete(std::nullopt, std::nullopt, TransportError{TransportError::cancelled});
            return;
        }

        const QNetworkReply::NetworkError error = reply->error();
        if (error == QNetworkReply::OperationCanceledError) {
            // Qt ends a transfer that outlived its transfer timeout as if it
            // had been aborted. The loader marks its own cancellations, so an
            // unmarked one is the idle timeout: a failure, with no response.
            transfer->complete(std::nullopt, std::nullopt, TransportError{TransportError::timedOut});
            return;
        }

        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const std::optional<int> status = statusAttribute.isValid()
                                              ? std::optional<int>(statusAttribute.toInt())
                                              : std::nullopt;
        if (failedBelowHttp(error)) {
            std::optional<UrlResponse> response;
            if (status)
                response = UrlResponse{reply->url(), status};
            transfer->complete(std::nullopt, response, TransportError{transportErrorCode(error)});
            return;
        }

        if (status && keepsMethodAndBody(*status) && follow(transfer, *reply))
            return;
        transfer->complete(reply->readAll(), UrlResponse{reply->url(), status}, std::nullopt);
    }

    // Sends the request again to the redirect's target when it is HTTPS and
    // the hop limit allows it.
    bool follow(const std::shared_ptr<Transfer> &transfer, const QNetworkReply &reply)
    {
        const QByteArray location = reply.rawHeader(QByteArrayLiteral("Location"));
        if (location.isEmpty() || transfer->redirects >= maxRedirects)
            return false;
        const QUrl target = reply.url().resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
        if (!target.isValid() || target.scheme() != QLatin1String("https"))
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

UrlLoader::UrlLoader()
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

UrlLoader::~UrlLoader()
{
    QMetaObject::invokeMethod(m_session, [session = m_session] { session->stop(); },
                              Qt::QueuedConnection);
    m_thread.join();
}

void UrlLoader::startTransfer(const UrlRequest &request, Completion completion)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->request = request;
    transfer->completion = std::move(completion);
    QMetaObject::invokeMethod(
        m_session, [session = m_session, transfer] { session->start(transfer); },
        Qt::QueuedConnection);
}
