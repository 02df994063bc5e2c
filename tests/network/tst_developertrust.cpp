#include "network/UrlLoaderModule.h"
#include "support/HttpsTestServer.h"
#include "support/TestCertificate.h"

#include <QFile>
#include <QTest>

#include <atomic>

// Whom the network module trusts. The shipped module trusts the system's
// certificate authorities alone; a developer's build against a stand-in
// service (QUORVANE_DEVELOPER_CA) trusts the authorities of its own file
// besides. The module built for the program is the shipped kind.
namespace {

constexpr int patience = 30000; // ms; only a bound for a hung test, never a measurement

struct Outcome
{
    int status = 0; // the HTTP status, or -1 with a transport error
    QString error;
};

// Sends one request with a loader of the module and waits for its end.
Outcome send(const QString &module, const QString &siteRoot)
{
    Outcome outcome;
    std::unique_ptr<UrlLoader> loader = UrlLoaderModule::makeLoader(module);
    if (!loader)
        return {-2, QStringLiteral("the module does not load")};
    UrlRequest request;
    request.url = QUrl(siteRoot + "/ressources/quorvane/migration2.php");
    request.httpMethod = "POST";
    request.body = "field=value";
    std::atomic<bool> done = false;
    loader->startTransfer(request, [&](auto, std::optional<UrlResponse> response, std::optional<TransportError> error) {
        outcome.status = response && response->statusCode ? *response->statusCode : -1;
        outcome.error = error ? error->what : QString();
        done = true;
    });
    QTest::qWaitFor([&] { return bool(done); }, patience);
    return outcome;
}

} // namespace

class TestDeveloperTrust : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(m_certificate.isValid(), qPrintable(m_certificate.error()));
        // The stand-in's authority, in the file the developer's build reads.
        QFile authorities(QStringLiteral(QUORVANE_DEVELOPER_CA));
        QVERIFY(authorities.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(authorities.write(m_certificate.pem()) > 0);
    }

    // Run first: the developer's module changes whom this process trusts.
    void theShippedModuleRefusesTheStandIn()
    {
        HttpsTestServer server(m_certificate.serverConfiguration());
        server.setReplies({ScriptedReply::json(200, "answered")});
        const Outcome outcome = send(QStringLiteral(QUORVANE_NETWORK_MODULE), server.siteRoot());
        QCOMPARE(outcome.status, -1);
        QVERIFY2(outcome.error.startsWith(QLatin1String("TLS")), qPrintable(outcome.error));
        QCOMPARE(server.requests().size(), 0);
    }

    void theDevelopersModuleTrustsItsAuthority()
    {
        HttpsTestServer server(m_certificate.serverConfiguration());
        server.setReplies({ScriptedReply::json(200, "answered")});
        const Outcome outcome = send(QStringLiteral(QUORVANE_DEVELOPER_NETWORK_MODULE), server.siteRoot());
        QCOMPARE(outcome.status, 200);
        QCOMPARE(server.requests().size(), 1);
    }

private:
    const TestCertificate m_certificate;
};

QTEST_GUILESS_MAIN(TestDeveloperTrust)
#include "tst_developertrust.moc"
