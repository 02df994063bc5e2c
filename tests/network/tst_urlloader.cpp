#include "network/NetworkUrlLoader.h"
#include "support/Http2TestServer.h"
#include "support/HttpsTestServer.h"
#include "support/TestCertificate.h"

#include "CompressedFixtures.h"

#include <QTest>
#include <QThread>

#include <memory>
#include <mutex>

// The URL loader against a real local HTTPS server: what goes out, what
// comes back, and the traps of redirects, time-outs and cancellation.
namespace {

struct Completion
{
    std::optional<QByteArray> body;
    std::optional<UrlResponse> response;
    std::optional<TransportError> error;
    QThread *thread = nullptr; // the thread it ran on; none until it came
};

// Collects completions from the loader's thread.
class CompletionLog
{
public:
    UrlLoader::Completion callback()
    {
        return [this](std::optional<QByteArray> body, std::optional<UrlResponse> response,
                      std::optional<TransportError> error) {
            const std::lock_guard lock(m_mutex);
            m_completions.append({std::move(body), std::move(response), std::move(error), QThread::currentThread()});
        };
    }

    qsizetype count() const
    {
        const std::lock_guard lock(m_mutex);
        return m_completions.size();
    }

    Completion first() const
    {
        const std::lock_guard lock(m_mutex);
        return m_completions.value(0);
    }

private:
    mutable std::mutex m_mutex;
    QList<Completion> m_completions;
};

UrlRequest post(const QString &siteRoot, const QByteArray &body = "field=value")
{
    UrlRequest request;
    request.url = QUrl(siteRoot + "/ressources/quorvane/migration2.php");
    request.httpMethod = "POST";
    request.timeoutInterval = std::chrono::seconds(60);
    request.addValue("multipart/form-data; boundary=xyz", "Content-Type");
    request.addValue(QByteArray::number(body.size()), "Content-Length");
    request.body = body;
    return request;
}

constexpr int patience = 30000; // ms; only a bound for a hung test, never a measurement

// Runs one transfer on a loader of its own until its completion.
Completion runTransfer(const UrlRequest &request)
{
    CompletionLog log;
    NetworkUrlLoader loader;
    loader.startTransfer(request, log.callback());
    const bool arrived = QTest::qWaitFor([&log] { return log.count() > 0; }, patience);
    return arrived ? log.first() : Completion();
}

} // namespace

Q_DECLARE_METATYPE(QList<ScriptedReply>)

class TestUrlLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(m_certificate.isValid(), qPrintable(m_certificate.error()));
        m_certificate.trustInThisProcess();
    }

    void init()
    {
        m_server = std::make_unique<HttpsTestServer>(m_certificate.serverConfiguration());
        QVERIFY(m_server->isListening());
    }

    void cleanup() { m_server.reset(); }

    void requestGoesOutAsBuilt()
    {
        m_server->setReplies({ScriptedReply::json(200, R"({"status":200,"error":""})")});
        QByteArray body("--xyz\r\n\x00\xff binary \r\n--xyz--\r\n", 29);
        const Completion completion = runTransfer(post(m_server->siteRoot(), body));
        QVERIFY(completion.thread);
        QVERIFY(completion.thread != QThread::currentThread());

        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest &request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/ressources/quorvane/migration2.php"));
        QCOMPARE(request.headerValues("Content-Type"), QList<QByteArray>{"multipart/form-data; boundary=xyz"});
        QCOMPARE(request.headerValues("Content-Length"), QList<QByteArray>{QByteArray::number(body.size())});
        QCOMPARE(request.body, body);

        QVERIFY(!completion.error);
        QVERIFY(completion.response);
        QCOMPARE(completion.response->statusCode, std::optional<int>(200));
        QCOMPARE(completion.body, std::optional<QByteArray>(R"({"status":200,"error":""})"));
    }

    // Qt reports 4xx and 5xx through its error code; here they are plain
    // responses with their status and body.
    void errorStatusesAreResponses_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("201") << 201;
        QTest::newRow("299") << 299;
        QTest::newRow("400") << 400;
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
        QTest::newRow("404") << 404;
        QTest::newRow("405") << 405;
        QTest::newRow("407") << 407;
        QTest::newRow("409") << 409;
        QTest::newRow("410") << 410;
        QTest::newRow("418") << 418;
        QTest::newRow("422") << 422;
        QTest::newRow("500") << 500;
        QTest::newRow("501") << 501;
        QTest::newRow("502") << 502;
        QTest::newRow("503") << 503;
        QTest::newRow("599") << 599;
    }

    void errorStatusesAreResponses()
    {
        QFETCH(int, status);
        m_server->setReplies({ScriptedReply::json(status, "the body")});
        const Completion completion = runTransfer(post(m_server->siteRoot()));
        QVERIFY(completion.thread);
        QVERIFY(!completion.error);
        QCOMPARE(completion.response.value().statusCode, std::optional<int>(status));
        QCOMPARE(completion.body, std::optional<QByteArray>("the body"));
    }

    // A POST must never be re-sent as a GET: only 307 and 308 to HTTPS
    // are followed, with method, header fields and body.
    void redirects_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("followed");
        QTest::newRow("301 stands") << 301 << false;
        QTest::newRow("302 stands") << 302 << false;
        QTest::newRow("303 stands") << 303 << false;
        QTest::newRow("307 followed") << 307 << true;
        QTest::newRow("308 followed") << 308 << true;
    }

    void redirects()
    {
        QFETCH(int, status);
        QFETCH(bool, followed);
        m_server->setReplies(
            {ScriptedReply::redirect(status, "/elsewhere/answer.php"), ScriptedReply::json(200, "final")});
        const Completion completion = runTransfer(post(m_server->siteRoot(), "the body"));
        QVERIFY(completion.thread);
        QVERIFY(!completion.error);
        if (!followed) {
            QCOMPARE(m_server->requests().size(), 1);
            QCOMPARE(completion.response.value().statusCode, std::optional<int>(status));
            return;
        }
        QCOMPARE(m_server->requests().size(), 2);
        const RecordedRequest &second = m_server->requests().at(1);
        QCOMPARE(second.method, QByteArray("POST"));
        QCOMPARE(second.path, QByteArray("/elsewhere/answer.php"));
        QCOMPARE(second.body, QByteArray("the body"));
        QCOMPARE(second.headerValues("Content-Type"), QList<QByteArray>{"multipart/form-data; boundary=xyz"});
        QCOMPARE(second.headerValues("Content-Length"), QList<QByteArray>{"8"});
        QCOMPARE(completion.response.value().statusCode, std::optional<int>(200));
        QCOMPARE(completion.response.value().url.path(), QStringLiteral("/elsewhere/answer.php"));
        QCOMPARE(completion.body, std::optional<QByteArray>("final"));
    }

    void redirectToPlainHttpIsNotFollowed()
    {
        const QByteArray target =
            QUrl(m_server->siteRoot()).adjusted(QUrl::RemovePath).toEncoded().replace("https:", "http:") + "/other";
        m_server->setReplies({ScriptedReply::redirect(307, target)});
        const Completion completion = runTransfer(post(m_server->siteRoot()));
        QVERIFY(completion.thread);
        QCOMPARE(completion.error.value().code, TransportError::redirectRefused);
        QVERIFY(!completion.response);
        QVERIFY(!completion.body);
        QCOMPARE(m_server->requests().size(), 1);
    }

    // Each hop uploads the whole body again: a loop stops after three.
    void redirectLoopEndsAfterThreeHops()
    {
        m_server->setReplies(QList<ScriptedReply>(20, ScriptedReply::redirect(307, "/loop")));
        const Completion completion = runTransfer(post(m_server->siteRoot()));
        QVERIFY(completion.thread);
        QCOMPARE(completion.error.value().code, TransportError::redirectRefused);
        QVERIFY(!completion.response);
        QVERIFY(!completion.body);
        QTest::qWait(300);                        // room for a request that must not come
        QCOMPARE(m_server->requests().size(), 4); // the request and three hops
    }

    // The body goes to the endpoint's origin only: scheme, host and port.
    // {own} is the port of the endpoint's server, {foreign} the root of
    // another server that answers as the service would.
    void redirectsStayWithinTheOrigin_data()
    {
        QTest::addColumn<QString>("endpointHost");
        QTest::addColumn<QList<QByteArray>>("locations");
        QTest::addColumn<int>("hopsFollowed");
        QTest::newRow("to another host and port") << "localhost" << QList<QByteArray>{"{foreign}/steal"} << 0;
        QTest::newRow("to another port") << "127.0.0.1" << QList<QByteArray>{"{foreign}/steal"} << 0;
        QTest::newRow("to another host on the same port")
            << "localhost" << QList<QByteArray>{"https://127.0.0.1:{own}/steal"} << 0;
        QTest::newRow("scheme-relative, to another port")
            << "127.0.0.1" << QList<QByteArray>{"//{foreign-authority}/steal"} << 0;
        QTest::newRow("within the origin, then away")
            << "localhost" << QList<QByteArray>{"https://localhost:{own}/next", "{foreign}/steal"} << 1;
        QTest::newRow("within the origin, spelled out")
            << "localhost" << QList<QByteArray>{"https://LOCALHOST:{own}/next"} << 1;
    }

    void redirectsStayWithinTheOrigin()
    {
        QFETCH(QString, endpointHost);
        QFETCH(QList<QByteArray>, locations);
        QFETCH(int, hopsFollowed);
        const QByteArray accepted = R"({"status":200,"error":""})";
        HttpsTestServer foreign(m_certificate.serverConfiguration());
        QVERIFY(foreign.isListening());
        foreign.setReplies(QList<ScriptedReply>(4, ScriptedReply::json(200, accepted)));
        const QByteArray ownPort = QByteArray::number(QUrl(m_server->siteRoot()).port());
        QList<ScriptedReply> replies;
        for (QByteArray location : locations) {
            location.replace("{foreign}", foreign.siteRoot().toLatin1())
                .replace("{foreign-authority}", QUrl(foreign.siteRoot()).authority().toLatin1())
                .replace("{own}", ownPort);
            replies.append(ScriptedReply::redirect(307, location));
        }
        replies.append(ScriptedReply::json(200, accepted));
        m_server->setReplies(replies);

        const Completion completion = runTransfer(post("https://" + endpointHost + ":" + ownPort, "receipt"));
        QVERIFY(completion.thread);
        QTest::qWait(300); // room for a request that must not come
        QCOMPARE(foreign.requests().size(), 0);
        QCOMPARE(foreign.connectionCount(), 0);
        QCOMPARE(m_server->requests().size(), 1 + hopsFollowed);
        if (hopsFollowed == locations.size()) { // ends on the service's answer
            QVERIFY(!completion.error);
            QCOMPARE(completion.body, std::optional<QByteArray>(accepted));
            return;
        }
        QCOMPARE(completion.error.value().code, TransportError::redirectRefused);
        QVERIFY(!completion.response);
        QVERIFY(!completion.body);
    }

    void connectionClosedAfterTheHeaders()
    {
        m_server->setReplies({ScriptedReply::of(ScriptedReply::Kind::closeAfterHeaders)});
        const Completion completion = runTransfer(post(m_server->siteRoot()));
        QVERIFY(completion.thread);
        QVERIFY(completion.error);
        QVERIFY(completion.error->code != TransportError::cancelled);
        QVERIFY(!completion.body); // no body without a complete transfer
    }

    void garbageIsATransportError()
    {
        m_server->setReplies({ScriptedReply::of(ScriptedReply::Kind::garbage)});
        const Completion completion = runTransfer(post(m_server->siteRoot()));
        QVERIFY(completion.thread);
        QVERIFY(completion.error);
        QVERIFY(completion.error->code != TransportError::cancelled);
        QVERIFY(!completion.response || !completion.response->statusCode);
        QVERIFY(!completion.body);
    }

    // Qt sends a request again, up to three times, when its connection ends
    // after the request went out and before an answer came. The service
    // must see each request once: the transfer fails instead.
    void eachRequestReachesTheServerOnce_data()
    {
        using Kind = ScriptedReply::Kind;
        QTest::addColumn<QList<ScriptedReply>>("replies");
        QTest::addColumn<bool>("connectionLost");
        const ScriptedReply accepted = ScriptedReply::json(200, "{\"status\":200,\"error\":\"\"}");
        QTest::newRow("reset before the answer")
            << QList<ScriptedReply>(4, ScriptedReply::of(Kind::resetAfterRequest)) << true;
        QTest::newRow("closed before the answer")
            << QList<ScriptedReply>(4, ScriptedReply::of(Kind::closeAfterRequest)) << true;
        QTest::newRow("reset, then an answer") << QList{ScriptedReply::of(Kind::resetAfterRequest), accepted} << true;
        QTest::newRow("closed, then an answer") << QList{ScriptedReply::of(Kind::closeAfterRequest), accepted} << true;
        QTest::newRow("garbage, then an answer") << QList{ScriptedReply::of(Kind::garbage), accepted} << false;
    }

    void eachRequestReachesTheServerOnce()
    {
        QFETCH(QList<ScriptedReply>, replies);
        QFETCH(bool, connectionLost);
        m_server->setReplies(replies);
        const QByteArray body(100000, 'b'); // more than Qt sends in one piece
        const Completion completion = runTransfer(post(m_server->siteRoot(), body));
        QVERIFY(completion.thread);
        QTest::qWait(300); // room for a request that must not come
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().first().body, body);
        QVERIFY(completion.error);
        if (connectionLost)
            QCOMPARE(completion.error->code, TransportError::networkConnectionLost);
        QVERIFY(completion.error->code != TransportError::cancelled);
        QVERIFY(!completion.response || !completion.response->statusCode);
        QVERIFY(!completion.body);
    }

    // Over HTTP/2 too, a connection that ends after the request went out
    // fails the transfer: Qt does not send the stream again.
    void eachRequestReachesAnHttp2ServerOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("reset before the answer") << "reset";
        QTest::newRow("closed before the answer") << "close";
        QTest::newRow("refused by GOAWAY") << "refuse";
    }

    void eachRequestReachesAnHttp2ServerOnce()
    {
        QFETCH(QString, action);
        Http2TestServer server(m_certificate, {action});
        QVERIFY2(server.isListening(), qPrintable(server.error()));
        const Completion completion = runTransfer(post(server.siteRoot(), QByteArray(100000, 'b')));
        QVERIFY(completion.thread);
        QTest::qWait(300); // room for a request that must not come
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(completion.error.value().code, TransportError::networkConnectionLost);
        QVERIFY(!completion.response || !completion.response->statusCode);
        QVERIFY(!completion.body);
    }

    // The same server answers when its script lets it: the transfers above
    // did go over HTTP/2, the only protocol it speaks.
    void http2ServerAnswers()
    {
        Http2TestServer server(m_certificate, {});
        QVERIFY2(server.isListening(), qPrintable(server.error()));
        const Completion completion = runTransfer(post(server.siteRoot(), QByteArray(100000, 'b')));
        QVERIFY(completion.thread);
        QVERIFY(!completion.error);
        QCOMPARE(completion.response.value().statusCode, std::optional<int>(200));
        QCOMPARE(completion.body, std::optional<QByteArray>("{\"status\":200,\"error\":\"\"}"));
        QCOMPARE(server.requestCount(), 1);
    }

    // An answer is read up to one byte past the limit, then the transfer
    // stops: the body is that much, and the rest is never fetched.
    void answerSizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("kept");
        const qint64 limit = UrlLoader::maximumAnswerSize;
        QTest::newRow("one byte below the limit") << limit - 1 << limit - 1;
        QTest::newRow("at the limit") << limit << limit;
        QTest::newRow("one byte past the limit") << limit + 1 << limit + 1;
        QTest::newRow("three times the limit") << 3 * limit << limit + 1;
    }

    void answerSizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, kept);
        QByteArray answer(size, 'a');
        answer[0] = '{';
        m_server->setReplies({ScriptedReply::json(200, answer)});
        const Completion completion = runTransfer(post(m_server->siteRoot()));
        QVERIFY(completion.thread);
        QVERIFY(!completion.error);
        QCOMPARE(completion.response.value().statusCode, std::optional<int>(200));
        QCOMPARE(completion.body, std::optional<QByteArray>(answer.left(kept)));
    }

    void endlessAnswerIsCutAtTheLimit()
    {
        m_server->setReplies({ScriptedReply::of(ScriptedReply::Kind::endlessAnswer)});
        const Completion completion = runTransfer(post(m_server->siteRoot()));
        QVERIFY(completion.thread);
        QVERIFY(!completion.error);
        QCOMPARE(completion.response.value().statusCode, std::optional<int>(200));
        QVERIFY(completion.body);
        QCOMPARE(completion.body->size(), UrlLoader::maximumAnswerSize + 1);
        QVERIFY(completion.body->startsWith("{\"status\":200,\"error\":\"xxx"));
        QTest::qWait(300); // room for the server to notice the connection is gone
        QVERIFY(m_server->endlessBytesWritten() < HttpsTestServer::endlessAnswerLimit);
    }

    // Qt ends an idle transfer like an aborted one; it must come out as a
    // time-out without a response, never as a cancellation.
    void idleTimeoutIsNoCancellation()
    {
        m_server->setReplies({ScriptedReply::of(ScriptedReply::Kind::neverAnswer)});
        UrlRequest request = post(m_server->siteRoot());
        request.timeoutInterval = std::chrono::milliseconds(300);
        const Completion completion = runTransfer(request);
        QVERIFY(completion.thread);
        QCOMPARE(completion.error.value().code, TransportError::timedOut);
        QCOMPARE(completion.error->what, QStringLiteral("timeout after 300 ms"));
        QVERIFY(!completion.response);
        QVERIFY(!completion.body);
    }

    // An answer that trickles in never leaves the connection idle long
    // enough for the idle timeout: the deadline for the whole exchange ends it.
    void tricklingAnswerEndsAtTheDeadline()
    {
        ScriptedReply trickle = ScriptedReply::json(200, QByteArray(1000, ' ') + R"({"status":200,"error":""})");
        trickle.kind = ScriptedReply::Kind::trickle;
        trickle.trickleInterval = 50;
        m_server->setReplies({trickle});
        UrlRequest request = post(m_server->siteRoot());
        request.timeoutInterval = std::chrono::milliseconds(1000);
        request.deadlineInterval = std::chrono::milliseconds(2000);
        const Completion completion = runTransfer(request);
        QVERIFY(completion.thread);
        QCOMPARE(completion.error.value().code, TransportError::timedOut);
        QCOMPARE(completion.error->what, QStringLiteral("timeout after 2 s")); // for support, like the idle time-out
        QVERIFY(!completion.response);
        QVERIFY(!completion.body);
    }

    // The answer is asked for as it is. One that comes compressed all the
    // same (a proxy may do that) is decoded: whole, it is the answer, its
    // size limit counting decoded bytes; cut short, broken or in an unknown
    // coding, nothing of it is handed on, whatever the status said.
    void encodedAnswers_data()
    {
        using namespace CompressedFixtures;
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QByteArray>>("decoded"); // none: a transport error
        const QByteArray accepted = R"({"status":200,"error":""})";
        const QByteArray large = '{' + QByteArray(8 * UrlLoader::maximumAnswerSize, ' ');
        for (const QByteArray coding : {"gzip", "deflate", "br"}) {
            const QByteArray whole = encoded(coding, accepted);
            QTest::addRow("%s, whole", coding.constData()) << coding << whole << std::optional(accepted);
            QTest::addRow("%s, cut short", coding.constData())
                << coding << whole.left(whole.size() / 2) << std::optional<QByteArray>();
            // gzip and zlib carry a checksum at their end; brotli's last
            // byte must end the stream in good order.
            QTest::addRow("%s, corrupt", coding.constData())
                << coding << withByteChanged(whole, coding == "gzip" ? 8 : 1) << std::optional<QByteArray>();
            QTest::addRow("%s, unfolding past the size limit", coding.constData())
                << coding << encoded(coding, large) << std::optional(large.left(UrlLoader::maximumAnswerSize + 1));
        }
        QTest::newRow("gzip that is not") << QByteArray("gzip") << accepted << std::optional<QByteArray>();
        QTest::newRow("deflate that is not")
            << QByteArray("deflate") << QByteArray(4096, 'x') << std::optional<QByteArray>();
        QTest::newRow("gzip that is not, past the size limit")
            << QByteArray("GZIP") << QByteArray(UrlLoader::maximumAnswerSize + 10, 'x') << std::optional<QByteArray>();
        QTest::newRow("an unknown coding") << QByteArray("compress") << accepted << std::optional<QByteArray>();
    }

    void encodedAnswers()
    {
        QFETCH(QByteArray, coding);
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QByteArray>, decoded);
        QVERIFY(!body.isEmpty());
        ScriptedReply compressed = ScriptedReply::json(200, body);
        compressed.headers.append(std::pair<QByteArray, QByteArray>("Content-Encoding", coding));
        m_server->setReplies({compressed});
        const Completion completion = runTransfer(post(m_server->siteRoot()));
        QVERIFY(completion.thread);
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().first().headerValues("Accept-Encoding"), QList<QByteArray>{"identity"});
        if (!decoded) {
            QCOMPARE(completion.error.value().code, TransportError::cannotParseResponse);
            QVERIFY(!completion.response);
            QVERIFY(!completion.body);
            return;
        }
        QVERIFY(!completion.error);
        QCOMPARE(completion.response.value().statusCode, std::optional<int>(200));
        QCOMPARE(completion.body, decoded);
    }

    void destroyingTheLoaderCancelsOnce()
    {
        m_server->setReplies({ScriptedReply::of(ScriptedReply::Kind::neverAnswer)});
        CompletionLog log;
        auto loader = std::make_unique<NetworkUrlLoader>();
        loader->startTransfer(post(m_server->siteRoot()), log.callback());
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, patience);
        QCOMPARE(log.count(), 0);

        loader.reset();
        QCOMPARE(log.count(), 1);
        const Completion completion = log.first();
        QCOMPARE(completion.error.value().code, TransportError::cancelled);
        QVERIFY(!completion.response);
        QVERIFY(!completion.body);
    }

    void destroyingTheLoaderRightAfterStartingCancelsOnce()
    {
        CompletionLog log;
        auto loader = std::make_unique<NetworkUrlLoader>();
        loader->startTransfer(post(m_server->siteRoot()), log.callback());
        loader.reset();
        QCOMPARE(log.count(), 1);
        QCOMPARE(log.first().error.value().code, TransportError::cancelled);
    }

    void untrustedCertificateIsRefused()
    {
        const TestCertificate stranger; // never trusted
        QVERIFY2(stranger.isValid(), qPrintable(stranger.error()));
        HttpsTestServer server(stranger.serverConfiguration());
        server.setReplies({ScriptedReply::json(200, "must not be read")});
        const Completion completion = runTransfer(post(server.siteRoot()));
        QVERIFY(completion.thread);
        QCOMPARE(completion.error.value().code, TransportError::secureConnectionFailed);
        QVERIFY(!completion.response);
        QVERIFY(!completion.body);
        QCOMPARE(server.requests().size(), 0);
    }

    void refusedConnection()
    {
        const QString siteRoot = m_server->siteRoot();
        m_server.reset(); // nothing listens there any more
        const Completion completion = runTransfer(post(siteRoot));
        QVERIFY(completion.thread);
        QCOMPARE(completion.error.value().code, TransportError::cannotConnectToHost);
        QVERIFY(!completion.response);
    }

    // Qt would keep the connection for the next transfer, and with it the
    // TLS sessions of every handshake it made there: once nothing is in
    // flight, the loader lets it go, so that each send starts afresh.
    void eachSendHasAConnectionOfItsOwn()
    {
        const QByteArray accepted = R"({"status":200,"error":""})";
        m_server->setReplies({ScriptedReply::json(200, accepted), ScriptedReply::json(200, accepted)});
        CompletionLog first;
        CompletionLog second;
        NetworkUrlLoader loader;
        loader.startTransfer(post(m_server->siteRoot()), first.callback());
        QTRY_COMPARE_WITH_TIMEOUT(first.count(), 1, patience);
        loader.startTransfer(post(m_server->siteRoot()), second.callback());
        QTRY_COMPARE_WITH_TIMEOUT(second.count(), 1, patience);
        QCOMPARE(second.first().body, std::optional<QByteArray>(accepted));
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(m_server->connectionCount(), 2);
    }

    // An answer that invites caching is fetched again all the same.
    void noAnswerComesFromACache()
    {
        ScriptedReply cacheable = ScriptedReply::json(200, "first");
        cacheable.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "public, max-age=3600"));
        ScriptedReply second = ScriptedReply::json(200, "second");
        m_server->setReplies({cacheable, second});
        UrlRequest request = post(m_server->siteRoot());
        request.httpMethod = "GET";
        request.body.clear();
        request.headerFields.clear();

        CompletionLog first;
        CompletionLog again;
        NetworkUrlLoader loader;
        loader.startTransfer(request, first.callback());
        QTRY_COMPARE_WITH_TIMEOUT(first.count(), 1, patience);
        loader.startTransfer(request, again.callback());
        QTRY_COMPARE_WITH_TIMEOUT(again.count(), 1, patience);
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(again.first().body, std::optional<QByteArray>("second"));
    }

private:
    TestCertificate m_certificate;
    std::unique_ptr<HttpsTestServer> m_server;
};

QTEST_GUILESS_MAIN(TestUrlLoader)
#include "tst_urlloader.moc"
