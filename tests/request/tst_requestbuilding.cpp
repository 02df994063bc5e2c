/*
 * Tests RequestBuilding, which builds a migration request away from the receiver's thread and
 * hands it to a Delivery callback through the receiver's event loop. recorder stores the delivered
 * request, the thread the callback ran on and how often it ran, and the result is compared with
 * makeMigrationRequest called directly. Destroying a building must suppress any delivery still
 * pending, and a stop token that is already stopped makes encoding give nothing.
 */
#include "request/MigrationRequest.h"
#include "request/RequestBuilding.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

// Building a request off the receiver's thread: what is delivered, where,
// and that a building that is ended delivers nothing.
namespace {

constexpr int patience = 30000; // ms; only a bound for a hung test, never a measurement

const QUrl endpoint("https://h.example/ressources/quorvane/migration2.php");
const QString boundary = QStringLiteral("-----KVRequestBoundary-----");

// Filled by the callback: count catches a missing or repeated delivery, and thread shows where it
// ran.
struct Delivered
{
    std::optional<UrlRequest> request;
    QThread *thread = nullptr;
    int count = 0;
};

RequestBuilding::Delivery recorder(Delivered &delivered)
{
    // The lambda captures by reference, so the Delivered must outlive every delivery the building
    // can make.
    return [&delivered](const UrlRequest &request) {
        delivered.request = request;
        delivered.thread = QThread::currentThread();
        ++delivered.count;
    };
}

} // namespace

class TestRequestBuilding : public QObject
{
    Q_OBJECT

private slots:
    void deliversTheRequestThroughTheReceiversEventLoop()
    {
        QTemporaryDir folder;
        const QString receipt = folder.filePath("receipt");
        QByteArray contents(300000, Qt::Uninitialized);
        // A fixed seed makes the 300000 random bytes the same on each run.
        QRandomGenerator generator(3);
        for (char &byte : contents)
            byte = char(generator.bounded(256));
        QFile file(receipt);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        const RequestFields fields{{"lang", "en"}, {"file", FieldValue::base64OfFile(receipt, contents.size())}};

        Delivered delivered;
        QObject receiver;
        RequestBuilding building(endpoint, fields, boundary, std::chrono::seconds(7), receiver, recorder(delivered));
        QCOMPARE(delivered.count, 0); // never from within the constructor
        // QTRY keeps processing events while it waits, which lets a delivery posted to the
        // receiver's loop run.
        QTRY_COMPARE_WITH_TIMEOUT(delivered.count, 1, patience);
        // The callback must run on the receiver's thread, which here is the test thread.
        QCOMPARE(delivered.thread, QThread::currentThread());

        const UrlRequest expected = makeMigrationRequest(endpoint, fields, boundary, std::chrono::seconds(7));
        QCOMPARE(delivered.request->url, expected.url);
        QCOMPARE(delivered.request->httpMethod, expected.httpMethod);
        QCOMPARE(delivered.request->timeoutInterval, std::chrono::milliseconds(7000));
        QCOMPARE(delivered.request->headerFields, expected.headerFields);
        QCOMPARE(delivered.request->body, expected.body);
        // The receipt's Base64 text must appear in full inside the body.
        QVERIFY(delivered.request->body.contains(contents.toBase64()));
    }

    // Ended before its request was delivered, a building delivers nothing,
    // whether it was still reading or had already sent the request on its
    // way to the receiver.
    void endedBuildingDeliversNothing_data()
    {
        QTest::addColumn<qint64>("receiptSize");
        QTest::newRow("small receipt, request likely on its way") << qint64(3);
        QTest::newRow("largest receipt, likely still reading") << maximumReceiptSize;
    }

    void endedBuildingDeliversNothing()
    {
        QFETCH(qint64, receiptSize);
        QTemporaryDir folder;
        QFile file(folder.filePath("receipt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(receiptSize));
        file.close();
        const RequestFields fields{{"file", FieldValue::base64OfFile(file.fileName(), receiptSize)}};

        Delivered delivered;
        QObject receiver;
        auto building = std::make_unique<RequestBuilding>(endpoint, fields, boundary, std::chrono::seconds(60),
                                                          receiver, recorder(delivered));
        // Blocking this thread keeps any posted delivery queued, so reset destroys the building
        // while that delivery is pending.
        if (receiptSize < 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(200)); // events wait meanwhile
        building.reset();
        // qWait processes events, so a delivery that survived the reset would run here and raise
        // count.
        QTest::qWait(300); // room for a delivery that must not come
        QCOMPARE(delivered.count, 0);
    }

    void stoppedEncodingGivesNothing()
    {
        std::stop_source stop;
        stop.request_stop();
        const RequestFields fields{{"lang", "en"}};
        // A stop already requested gives nullopt from both the encoder and the request maker.
        QCOMPARE(encodeMultipartBody(fields, boundary, stop.get_token()), std::optional<QByteArray>());
        QVERIFY(!makeMigrationRequest(endpoint, fields, boundary, std::chrono::seconds(60), stop.get_token()));
        // A default-constructed stop_token can never be stopped, so encoding completes.
        QVERIFY(encodeMultipartBody(fields, boundary, std::stop_token()));
    }
};

QTEST_GUILESS_MAIN(TestRequestBuilding)
#include "tst_requestbuilding.moc"
