/*
 * Tests single-instance start-up over a private session bus that init creates and cleanup
 * destroys, so name ownership never carries from one test to the next. Each SingleInstance gets a
 * connection of its own from m_bus->connect(). claim() reports first, handedOver, nameTaken or
 * noBus. A handed-over token comes back out of the first instance's activationRequested signal.
 * The last two tests wire that signal to WindowActivation::activate on a real MigratorApplication
 * window and check the effect on the window and on a send that is still in progress.
 */
#include "app/MigratorApplication.h"
#include "startup/SingleInstance.h"
#include "startup/WindowActivation.h"
#include "support/BundleFixture.h"
#include "support/HttpsTestServer.h"
#include "support/SessionBus.h"
#include "support/TestCertificate.h"
#include "support/TestEnvironment.h"
#include "support/WindowControls.h"

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

// One window per session over a session bus of the test's own: starts are
// SingleInstance objects, each on a connection of its own, as separate
// programs would be.
namespace {

constexpr int patience = 30000; // ms; only a bound for a hung test

// Another program of the user that holds the application's name: it either
// knows nothing of the application's interface, or takes the call and never
// answers it.
class NameHolder : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    enum class Kind { knowsNothing, neverAnswers };

    NameHolder(QDBusConnection bus, Kind kind)
        : m_bus(std::move(bus))
    {
        // Only neverAnswers exports Activate at the application's object path. A knowsNothing
        // holder owns the name with no object behind it, so calls to it end in an error reply.
        if (kind == Kind::neverAnswers)
            m_bus.registerObject(SingleInstance::objectPath, this, QDBusConnection::ExportAllSlots);
        // The name is registered on the holder's own connection, so the holder owns it before any
        // SingleInstance tries to claim it.
        m_bus.interface()->registerService(SingleInstance::serviceName);
    }

public slots:
    void Activate(const QVariantMap &)
    {
        // With a delayed reply QtDBus sends no automatic answer, so the caller can finish only
        // through its own timeout.
        setDelayedReply(true); // and no reply ever comes
    }

private:
    QDBusConnection m_bus;
};

} // namespace

// Both types are declared as metatypes so they can serve as QTest data columns, and so
// ActivationToken can be read back from QSignalSpy arguments with value<>().
Q_DECLARE_METATYPE(ActivationToken)
Q_DECLARE_METATYPE(NameHolder::Kind)

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode sends QStandardPaths to Qt's test locations instead of the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_certificate.isValid(), qPrintable(m_certificate.error()));
        // The test server's certificate is trusted in this process, so the application's HTTPS
        // requests to it are accepted.
        m_certificate.trustInThisProcess();
    }

    void init()
    {
        m_bus = std::make_unique<SessionBus>();
        QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->error()));
    }

    void cleanup() { m_bus.reset(); }

    // The first start owns the name; each later start reaches it with its
    // launcher's token and ends there.
    void laterStartsActivateTheFirst_data()
    {
        QTest::addColumn<ActivationToken>("token");
        // The first field carries a Wayland activation token and the second an X11 startup id, as
        // the row names show.
        QTest::newRow("Wayland") << ActivationToken{QStringLiteral("kwin-4c1f2a"), {}};
        QTest::newRow("X11") << ActivationToken{{}, QStringLiteral("launcher-1234-host-quorvane-0_TIME87654321")};
        QTest::newRow("both") << ActivationToken{QStringLiteral("token/with:odd=chars"), QStringLiteral("id_TIME1")};
        QTest::newRow("from a terminal: none") << ActivationToken{};
    }

    void laterStartsActivateTheFirst()
    {
        QFETCH(ActivationToken, token);
        const QDBusConnection firstBus = m_bus->connect();
        SingleInstance first(firstBus);
        QSignalSpy activations(&first, &SingleInstance::activationRequested);
        QCOMPARE(first.claim(ActivationToken{}), SingleInstance::Claim::first);

        // There are two later starts, and after each one the count must equal the start number.
        // Each hand-over therefore emits exactly once and delivers the token unchanged.
        for (int start = 1; start <= 2; ++start) {
            SingleInstance later(m_bus->connect());
            QCOMPARE(later.claim(token), SingleInstance::Claim::handedOver);
            QCOMPARE(activations.count(), start);
            QCOMPARE(activations.last().at(0).value<ActivationToken>(), token);
        }
        // After both later starts have ended, the name still belongs to the first connection's
        // unique name.
        QCOMPARE(m_bus->connect().interface()->serviceOwner(SingleInstance::serviceName).value(),
                 firstBus.baseService());
    }

    // Whatever another program puts in the platform data, what arrives is a
    // token or nothing.
    void platformDataOfAnotherProgram_data()
    {
        QTest::addColumn<QVariantMap>("platformData");
        QTest::addColumn<ActivationToken>("arrives");
        const QString id = QStringLiteral("launcher-7_TIME42");
        // Of the platform data, only the string values of activation-token and desktop-startup-id
        // become the token. The rows below expect numbers, invalid UTF-8, empty values, line
        // breaks and a megabyte of text to arrive as nothing, and other keys to be ignored.
        QTest::newRow("text") << QVariantMap{{"activation-token", "abc"}, {"desktop-startup-id", id}}
                              << ActivationToken{"abc", id};
        QTest::newRow("id as UTF-8 bytes")
            << QVariantMap{{"desktop-startup-id", id.toUtf8()}} << ActivationToken{{}, id};
        QTest::newRow("bytes that are no UTF-8")
            << QVariantMap{{"desktop-startup-id", QByteArray("id\xff\xfe")}} << ActivationToken{};
        QTest::newRow("a number") << QVariantMap{{"activation-token", 42}} << ActivationToken{};
        QTest::newRow("empty") << QVariantMap{{"activation-token", ""}} << ActivationToken{};
        QTest::newRow("a line break") << QVariantMap{{"desktop-startup-id", "id\nremove: ID=other"}}
                                      << ActivationToken{};
        QTest::newRow("a megabyte") << QVariantMap{{"activation-token", QString(1 << 20, 'x')}} << ActivationToken{};
        QTest::newRow("other keys") << QVariantMap{{"pid", 1234}, {"activation-token", "t"}}
                                    << ActivationToken{"t", {}};
    }

    void platformDataOfAnotherProgram()
    {
        QFETCH(QVariantMap, platformData);
        QFETCH(ActivationToken, arrives);
        SingleInstance first(m_bus->connect());
        QSignalSpy activations(&first, &SingleInstance::activationRequested);
        QCOMPARE(first.claim(ActivationToken{}), SingleInstance::Claim::first);

        QDBusMessage call = QDBusMessage::createMethodCall(SingleInstance::serviceName, SingleInstance::objectPath,
                                                           "org.freedesktop.Application", "Activate");
        call << platformData;
        // Activate is sent directly, the way another program would send it, bypassing
        // SingleInstance. BlockWithGui keeps the event loop running, so the first instance can
        // handle the call on the same thread.
        const QDBusMessage answer = m_bus->connect().call(call, QDBus::BlockWithGui, patience);
        // Every row, including those whose data is dropped, expects a normal reply and exactly one
        // activation.
        QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(activations.count(), 1);
        QCOMPARE(activations.first().at(0).value<ActivationToken>(), arrives);
    }

    // Another program of the user holds the name: the start says so, within
    // the time it allows for an answer, rather than wait for ever or take
    // that program's silence for a hand-over.
    void nameHeldByAnotherProgram_data()
    {
        QTest::addColumn<NameHolder::Kind>("holder");
        QTest::newRow("knows nothing of the interface") << NameHolder::Kind::knowsNothing;
        QTest::newRow("never answers") << NameHolder::Kind::neverAnswers;
    }

    void nameHeldByAnotherProgram()
    {
        QFETCH(NameHolder::Kind, holder);
        const QDBusConnection holderBus = m_bus->connect();
        NameHolder other(holderBus, holder);
        // The holder's connection lives in this process, so the owner's pid is this test's own.
        QCOMPARE(m_bus->ownerOf(SingleInstance::serviceName), QCoreApplication::applicationPid());

        // The two-second answer time is what lets the neverAnswers row end well within patience.
        SingleInstance start(m_bus->connect(), std::chrono::seconds(2));
        QCOMPARE(start.claim(ActivationToken{QStringLiteral("token"), {}}), SingleInstance::Claim::nameTaken);
        QVERIFY(!start.refusal().isEmpty());
        // Refusing leaves the name with the other program.
        QCOMPARE(m_bus->connect().interface()->serviceOwner(SingleInstance::serviceName).value(),
                 holderBus.baseService());
    }

    // The name of a program that ended is free again at once: the next start
    // is the first.
    void nameOfAnEndedProgramIsFree()
    {
        const QDBusConnection firstBus = m_bus->connect();
        auto first = std::make_unique<SingleInstance>(firstBus);
        QCOMPARE(first->claim(ActivationToken{}), SingleInstance::Claim::first);
        // Disconnecting makes the bus release every name the connection owned, just as an exit
        // would. Only after that is the object destroyed.
        QDBusConnection::disconnectFromBus(firstBus.name()); // as when its process ends
        first.reset();

        SingleInstance next(m_bus->connect());
        QCOMPARE(next.claim(ActivationToken{}), SingleInstance::Claim::first);
    }

    void withoutABusTheWindowOpensAllTheSame()
    {
        // The address points at a socket path that cannot exist, so the connection never reaches a
        // bus and claim() must report noBus instead of blocking.
        SingleInstance start(
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no bus")));
        QCOMPARE(start.claim(ActivationToken{}), SingleInstance::Claim::noBus);
    }

    // What main() does with a later start: the window comes back, restored,
    // and active.
    void laterStartRaisesTheWindow_data()
    {
        QTest::addColumn<bool>("minimized");
        QTest::newRow("minimized") << true;
        QTest::newRow("behind another window") << false;
    }

    void laterStartRaisesTheWindow()
    {
        QFETCH(bool, minimized);
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        QMainWindow &window = app.window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        SingleInstance running(m_bus->connect());
        QCOMPARE(running.claim(ActivationToken{}), SingleInstance::Claim::first);
        connect(&running, &SingleInstance::activationRequested, &window,
                [&window](const ActivationToken &token) { WindowActivation::activate(window, token); });

        // other is declared outside the branch so that it stays shown, and keeps focus, until the
        // activation is tried.
        QWidget other;
        if (minimized) {
            window.showMinimized();
            QTRY_VERIFY(window.isMinimized());
        } else {
            other.show();
            other.activateWindow();
            QTRY_VERIFY(other.isActiveWindow());
            QVERIFY(!window.isActiveWindow());
        }

        SingleInstance secondStart(m_bus->connect());
        QCOMPARE(secondStart.claim(ActivationToken{QStringLiteral("t"), QStringLiteral("i_TIME1")}),
                 SingleInstance::Claim::handedOver);
        // Activation goes through the window system asynchronously, so the result is polled.
        QTRY_VERIFY(!window.isMinimized() && window.isActiveWindow());
        QVERIFY(window.isVisible());
    }

    // A start while a request is on its way brings the window forward and
    // leaves the request alone: it reaches the service once, and its answer
    // is shown.
    void laterStartDuringASendLeavesTheSendAlone()
    {
        HttpsTestServer server(m_certificate.serverConfiguration());
        QVERIFY(server.isListening());
        ScriptedReply slow = ScriptedReply::json(200, R"({"status":200,"error":""})");
        // A trickled reply at 40 ms intervals keeps the answer in flight, so the second start
        // arrives mid-send.
        slow.kind = ScriptedReply::Kind::trickle;
        slow.trickleInterval = 40;
        server.setReplies({slow});
        TestEnvironment test(QLocale(QLocale::English, QLocale::UnitedStates), server.siteRoot());
        QTemporaryDir folder;
        const QString product =
            BundleFixture::makeApp(folder.path(), QStringLiteral("Quorvane.app"), BundleFixture::quorvaneInfo(),
                                   BundleFixture::Format::Binary, QByteArray(2500, 'r'));
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
        SingleInstance running(m_bus->connect());
        QCOMPARE(running.claim(ActivationToken{}), SingleInstance::Claim::first);
        connect(&running, &SingleInstance::activationRequested, &app.window(),
                [&app](const ActivationToken &token) { WindowActivation::activate(app.window(), token); });

        using Page = MainWindow::Page;
        MainWindow &window = app.window();
        // Dropping the product bundle opens the request page, which holds the email field and the
        // send button.
        app.delegate().didDropFiles({QUrl::fromLocalFile(product)}, QUrl::fromLocalFile(product));
        QCOMPARE(window.currentPage(), Page::request);
        control<QLineEdit>(window, "requestEmailField")->setText(QStringLiteral("ann@example.org"));
        QTest::mouseClick(control<QPushButton>(window, "requestSendButton"), Qt::LeftButton);
        // The server has received the request, but the reply is still trickling.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, patience);
        QVERIFY(window.isSending()); // the answer is still coming

        SingleInstance secondStart(m_bus->connect());
        QCOMPARE(secondStart.claim(ActivationToken{}), SingleInstance::Claim::handedOver);
        // Activation only raises the window. It leaves the request page and the send as they are.
        QCOMPARE(window.currentPage(), Page::request);

        QTRY_COMPARE_WITH_TIMEOUT(window.currentPage(), Page::outcome, patience);
        // Still one request: the activation did not send again.
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(test.readSettings().contains("Migrated=true"));
    }

private:
    TestCertificate m_certificate;
    // Held by pointer so that init and cleanup can replace it for each test.
    std::unique_ptr<SessionBus> m_bus;
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
