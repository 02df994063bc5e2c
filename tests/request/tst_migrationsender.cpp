#include "request/MigrationSender.h"
#include "support/HttpsTestServer.h"
#include "support/TestCertificate.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// The sender on its own, against a local HTTPS server whose answers the
// test holds back: at most one request is ever on its way, whatever the
// caller asks for meanwhile.
namespace {

constexpr int patience = 30000; // ms; only a bound for a hung test, never a measurement

const QByteArray accepted = R"({"status":200,"error":""})";

RequestFields fieldsFor(const QString &email)
{
    return {{QString::fromLatin1(RequestField::email), FieldValue(email)},
            {QString::fromLatin1(RequestField::bundleID), FieldValue("com.tarnvik.Quorvane")}};
}

ScriptedReply heldAnswer()
{
    ScriptedReply reply = ScriptedReply::json(200, accepted);
    reply.kind = ScriptedReply::Kind::held;
    return reply;
}

} // namespace

Q_DECLARE_METATYPE(SendResult)

class TestMigrationSender : public QObject
{
    Q_OBJECT

    struct Sender
    {
        explicit Sender(const TestEnvironment &test)
            : sender(test.environment().networkModule, test.settingsFile())
        {
        }

        bool send(const QUrl &endpoint, const QString &email)
        {
            return sender.send(endpoint, fieldsFor(email), QStringLiteral("-----KVRequestBoundary-----"),
                               std::chrono::seconds(60));
        }

        MigrationSender sender;
        QSignalSpy finished{&sender, &MigrationSender::finished};
    };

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
        m_endpoint = QUrl(m_server->siteRoot() + "/ressources/quorvane/migration2.php");
    }

    void cleanup() { m_server.reset(); }

    // A second send is refused while the first is being built, while it is
    // on its way, and while its answer has come but its result has not yet
    // been delivered; the first goes out once, with its own address, and
    // ends in one result. After that result, the next send goes out.
    void aSecondSendIsRefusedUntilTheFirstEnds_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::newRow("while the request is built") << "building";
        QTest::newRow("while the request is on its way") << "transferring";
        QTest::newRow("while the result is on its way") << "answered";
    }

    void aSecondSendIsRefusedUntilTheFirstEnds()
    {
        QFETCH(QString, moment);
        TestEnvironment test;
        Sender sender(test);
        m_server->setReplies({heldAnswer(), ScriptedReply::json(200, accepted)});

        QVERIFY(sender.send(m_endpoint, "first@example.org"));
        if (moment != QLatin1String("building"))
            QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, patience);
        if (moment == QLatin1String("answered")) {
            // As the loader's thread hands the answer over: its result waits
            // for this thread's event loop, and cancelling comes too late.
            sender.sender.handleAnswer(accepted, UrlResponse{m_endpoint, 200}, std::nullopt);
            QVERIFY(!sender.sender.cancel());
        }
        QVERIFY(sender.sender.isSending());
        QVERIFY(!sender.send(m_endpoint, "second@example.org"));
        QVERIFY(sender.sender.isSending());

        if (moment != QLatin1String("answered")) {
            QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, patience);
            m_server->releaseHeldReplies();
        }
        QTRY_COMPARE_WITH_TIMEOUT(sender.finished.size(), 1, patience);
        QCOMPARE(sender.finished.first().first().value<SendResult>().accepted, true);
        QVERIFY(!sender.sender.isSending());
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(m_server->requests().first().body.contains("first@example.org"));
        QVERIFY(!m_server->requests().first().body.contains("second@example.org"));

        QVERIFY(sender.send(m_endpoint, "third@example.org"));
        QTRY_COMPARE_WITH_TIMEOUT(sender.finished.size(), 2, patience);
        QCOMPARE(m_server->requests().size(), 2);
        QVERIFY(m_server->requests().last().body.contains("third@example.org"));
    }

    // A cancelled send leaves the way free at once.
    void aCancelledSendMakesWayForTheNext()
    {
        TestEnvironment test;
        Sender sender(test);
        m_server->setReplies({heldAnswer(), ScriptedReply::json(200, accepted)});
        QVERIFY(sender.send(m_endpoint, "first@example.org"));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, patience);
        QVERIFY(sender.sender.cancel());
        QVERIFY(!sender.sender.isSending());
        QVERIFY(sender.send(m_endpoint, "second@example.org"));
        QTRY_COMPARE_WITH_TIMEOUT(sender.finished.size(), 1, patience);
        QCOMPARE(m_server->requests().size(), 2);
        QVERIFY(m_server->requests().last().body.contains("second@example.org"));
    }

private:
    TestCertificate m_certificate;
    std::unique_ptr<HttpsTestServer> m_server;
    QUrl m_endpoint;
};

QTEST_GUILESS_MAIN(TestMigrationSender)
#include "tst_migrationsender.moc"
