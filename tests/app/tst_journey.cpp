#include "app/AboutBox.h"
#include "app/MigratorApplication.h"
#include "platform/UserDefaults.h"
#include "selection/ApplicationPanel.h"
#include "startup/QtMessages.h"
#include "support/BundleFixture.h"
#include "support/Http2TestServer.h"
#include "support/HttpsTestServer.h"
#include "support/TestCertificate.h"
#include "support/TestEnvironment.h"
#include "support/WindowControls.h"

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMutex>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A whole journey on the real window, as a customer makes it: the open
// panel, the address, the send to a local HTTPS service that accepts, the
// About box, and the window closed. What it leaves in the user's home, and
// what Qt's own diagnostics say on the way.
namespace {

constexpr int patience = 30000; // ms; only a bound for a hung test, never a measurement

const QByteArray accepted = R"({"status":200,"error":""})";
const QString address = QStringLiteral("ann.lee@example.org");
const QByteArray receipt = QByteArrayLiteral("receipt-of-the-store:4f1c9a7e2b").repeated(40);

// Every file and folder below the folder, as paths relative to it.
QStringList contentsOf(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}

// Qt's messages, from every thread, while a test listens.
struct Heard
{
    QMutex mutex;
    QStringList messages;
};
Heard *heard = nullptr;

void listen(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (!heard)
        return;
    const QMutexLocker lock(&heard->mutex);
    heard->messages.append(QString::fromLatin1(context.category ? context.category : "") + QLatin1String(": ")
                           + message);
}

} // namespace

class TestJourney : public QObject
{
    Q_OBJECT

public:
    explicit TestJourney(QString home)
        : m_home(std::move(home))
    {
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_certificate.isValid(), qPrintable(m_certificate.error()));
        m_certificate.trustInThisProcess();
        m_application = BundleFixture::makeApp(m_folder.path(), QStringLiteral("Quorvane.app"),
                                               BundleFixture::quorvaneInfo(), BundleFixture::Format::Xml, receipt);
    }

    // "Nothing is stored on this computer but the fact that the request was
    // accepted": in a home that was empty, the journey leaves the program's
    // own settings file and nothing else (Qt's file dialog would keep its
    // history and last folder in ~/.config/QtProject.conf).
    void aFreshHomeHoldsOnlyTheProgramsSettings()
    {
        QCOMPARE(contentsOf(m_home), QStringList());
        TestEnvironment test(QLocale(QLocale::English, QLocale::UnitedStates));
        AppEnvironment environment = test.environment();
        environment.settingsFile = UserDefaults::standardSettingsFile();
        QVERIFY(environment.settingsFile.startsWith(m_home + '/'));

        HttpsTestServer server(m_certificate.serverConfiguration());
        QVERIFY(server.isListening());
        server.setReplies({ScriptedReply::json(200, accepted)});
        makeJourney(environment, server.siteRoot());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(server.requests().size(), 1);

        QCOMPARE(contentsOf(m_home).join(' '), ".config .config/tarnvik .config/tarnvik/QuorvaneMigrator.conf");
    }

    // With every category of Qt's logging on, as support may ask, nothing
    // that reaches the terminal on the way carries the address or the
    // receipt, whichever HTTP the service speaks. (Qt's accessibility cache
    // names the label that says where the licence goes.)
    void qtsDiagnosticsCarryNeitherAddressNorReceipt_data()
    {
        QTest::addColumn<bool>("http2");
        QTest::addColumn<QString>("category"); // one that must have spoken
        QTest::newRow("HTTP/1.1") << false << "qt.widgets";
        QTest::newRow("HTTP/2") << true << "qt.network.http2";
    }

    void qtsDiagnosticsCarryNeitherAddressNorReceipt()
    {
        QFETCH(bool, http2);
        QFETCH(QString, category);
        Heard messages;
        heard = &messages;
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
        // What the program does with diagnostics asked for, with the
        // listener where Qt would write to the terminal.
        const QtMessageHandler previous = qInstallMessageHandler(listen);
        QtMessages::settle(true);
        TestEnvironment test(QLocale(QLocale::French, QLocale::France));

        if (http2) {
            Http2TestServer server(m_certificate, {});
            QVERIFY2(server.isListening(), qPrintable(server.error()));
            makeJourney(test.environment(), server.siteRoot());
        } else {
            HttpsTestServer server(m_certificate.serverConfiguration());
            QVERIFY(server.isListening());
            server.setReplies({ScriptedReply::json(200, accepted)});
            makeJourney(test.environment(), server.siteRoot());
        }

        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        heard = nullptr;
        if (QTest::currentTestFailed())
            return;
        // The logging was on.
        QVERIFY(!messages.messages.filter(category + '.').isEmpty()
                || !messages.messages.filter(category + ':').isEmpty());
        const QString receiptText = QString::fromLatin1(receipt.left(30));
        const QString receiptBase64 = QString::fromLatin1(receipt.toBase64().left(40));
        for (const QString &message : std::as_const(messages.messages)) {
            QVERIFY2(!message.contains(address, Qt::CaseInsensitive), qPrintable(message));
            QVERIFY2(!message.contains(receiptText), qPrintable(message));
            QVERIFY2(!message.contains(receiptBase64), qPrintable(message));
        }
    }

private:
    // The journey against the service at the site root, to the end.
    void makeJourney(AppEnvironment environment, const QString &siteRoot)
    {
        environment.siteRoot = siteRoot;

        auto app = std::make_unique<MigratorApplication>(environment);
        app->launch();
        MainWindow &window = app->window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The open panel: the path typed, Return.
        QTest::mouseClick(control<QPushButton>(window, "chooseButton"), Qt::LeftButton);
        QPointer<ApplicationPanel> panel;
        QTRY_VERIFY_WITH_TIMEOUT((panel = window.findChild<ApplicationPanel *>()) && panel->isVisible(), patience);
        QVERIFY(QTest::qWaitForWindowActive(panel));
        auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(m_application);
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(window.currentPage(), MainWindow::Page::request, patience);
        QTRY_VERIFY(!panel); // gone, with whatever it keeps when it goes

        // The address, Send, and the service's yes.
        auto *addressField = control<QLineEdit>(window, "requestEmailField");
        QVERIFY(addressField);
        QTest::keyClicks(addressField, address);
        QTest::keyClick(addressField, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(window.currentPage(), MainWindow::Page::outcome, patience);
        QCOMPARE(control<QLabel>(window, "messageTitle")->text(), app->strings().text("success_sent_message"));

        // The About box, then the window closed.
        app->showAbout();
        QPointer<AboutBox> about = window.findChild<AboutBox *>();
        QVERIFY(about);
        about->close();
        QTRY_VERIFY(!about);
        window.close();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const QString m_home;
    TestCertificate m_certificate;
    QTemporaryDir m_folder; // the customer's applications, outside the home
    QString m_application;
};

int main(int argc, char *argv[])
{
    // A home of its own, empty, set before Qt reads where the user's files
    // belong; every other folder of the user's derives from it.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qunsetenv(variable);
    QApplication application(argc, argv);
    TestJourney test(home.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journey.moc"
