#include "app/MigratorApplication.h"
#include "selection/ApplicationPanel.h"
#include "support/BundleFixture.h"
#include "support/HttpsTestServer.h"
#include "support/ScreenReaderView.h"
#include "support/SystemKeyboard.h"
#include "support/TestCertificate.h"
#include "support/TestEnvironment.h"
#include "support/WindowControls.h"
#include "widgets/KeyRepeatGuard.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The window driven by the keyboard alone, with key events delivered as the
// windowing system delivers them (to the active window, then its focus
// widget), held keys included, and through a screen reader when the test
// scripts start one. A local HTTPS server counts the requests that reach it.
using Page = MainWindow::Page;

namespace {

constexpr int patience = 30000; // ms; only a bound for a hung test, never a measurement

const QByteArray accepted = R"({"status":200,"error":""})";
const QByteArray refused = R"({"status":403,"error":"This receipt was already used"})";

// Records the pages the browser was asked to open.
class BrowserRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Longer than the guard waits, after a page change, before Return acts
// without another key pressed first.
void letThePageSettle()
{
    QTest::qWait(int(KeyRepeatGuard::settleTime.count()) + 100);
}

} // namespace

Q_DECLARE_METATYPE(QList<ScriptedReply>)

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_certificate.isValid(), qPrintable(m_certificate.error()));
        m_certificate.trustInThisProcess();
        if (SystemKeyboard::screenReaderListening())
            QVERIFY2(m_keyboard.waitForTheScreenReader(), "no screen reader hears the keys");
    }

    void init()
    {
        m_server = std::make_unique<HttpsTestServer>(m_certificate.serverConfiguration());
        QVERIFY(m_server->isListening());
        m_test =
            std::make_unique<TestEnvironment>(QLocale(QLocale::English, QLocale::UnitedStates), m_server->siteRoot());
        m_application =
            BundleFixture::makeApp(m_folder.path(), QStringLiteral("Quorvane %1.app").arg(++m_runs),
                                   BundleFixture::quorvaneInfo(), BundleFixture::Format::Binary, QByteArray(2500, 'r'));
        m_app = std::make_unique<MigratorApplication>(m_test->environment());
        m_app->launch();
        QVERIFY(QTest::qWaitForWindowActive(&m_app->window()));
    }

    void cleanup()
    {
        m_app.reset();
        m_test.reset();
        m_server.reset();
    }

    // Return held in the address field: one request, whatever the service
    // answers meanwhile and whichever button then has the focus.
    void holdingReturnSendsOnce_data()
    {
        QTest::addColumn<QList<ScriptedReply>>("replies");
        QTest::addColumn<Page>("page"); // where the window is once the answer came
        QTest::newRow("accepted") << QList{ScriptedReply::json(200, accepted)} << Page::outcome;
        QTest::newRow("failed, Back focused")
            << QList{ScriptedReply::json(500, "down"), ScriptedReply::json(200, accepted)} << Page::outcome;
        QTest::newRow("no answer, Cancel focused") << QList{ScriptedReply::of(ScriptedReply::Kind::neverAnswer)} << Page::request;
    }

    void holdingReturnSendsOnce()
    {
        QFETCH(QList<ScriptedReply>, replies);
        QFETCH(Page, page);
        m_server->setReplies(replies);
        chooseTheProduct();
        m_keyboard.type(QStringLiteral("ann@example.org"));

        // Held for as long as the answer takes, and longer.
        QVERIFY(m_keyboard.send(QEvent::KeyPress, Qt::Key_Return));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, patience);
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(SystemKeyboard::repeatInterval);
            m_keyboard.repeat(Qt::Key_Return);
        }
        QVERIFY(m_keyboard.send(QEvent::KeyRelease, Qt::Key_Return));
        QVERIFY(m_keyboard.waitUntilDelivered());

        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), page, patience);
        QTest::qWait(300); // room for a request that must not come
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(currentPage(), page);
        QVERIFY(QApplication::focusWidget());
        QVERIFY(QApplication::focusWidget()->isVisible());
        if (page == Page::request) // still on its way: not cancelled
            QVERIFY(m_app->window().isSending());
    }

    // Two Returns in quick succession: the answer comes between them, and
    // the second one reaches the outcome page (late, behind a screen
    // reader, or simply after a fast answer). It was meant for the form:
    // it neither closes the window, nor goes back, nor opens the browser.
    // A Return pressed once the page had time to be seen acts as usual.
    void aSecondQuickReturnLeavesTheNextPageAlone_data()
    {
        QTest::addColumn<QList<ScriptedReply>>("replies");
        QTest::addColumn<QString>("focused"); // the outcome's first button
        QTest::newRow("sent: Close") << QList{ScriptedReply::json(200, accepted)} << "messageCloseButton";
        QTest::newRow("service error: Back") << QList{ScriptedReply::json(503, "busy")} << "messageBackButton";
        QTest::newRow("refused: Contact") << QList{ScriptedReply::json(200, refused)} << "messageContactButton";
    }

    void aSecondQuickReturnLeavesTheNextPageAlone()
    {
        QFETCH(QList<ScriptedReply>, replies);
        QFETCH(QString, focused);
        BrowserRecorder browser;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        const auto noBrowser = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
        m_server->setReplies(replies);
        chooseTheProduct();
        m_keyboard.type(QStringLiteral("ann@example.org"));

        m_keyboard.press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), Page::outcome, patience);
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        m_keyboard.press(Qt::Key_Return);

        QTest::qWait(300); // room for anything that must not happen
        QVERIFY(m_app->window().isVisible());
        QCOMPARE(currentPage(), Page::outcome);
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QCOMPARE(browser.opened, QList<QUrl>());
        QCOMPARE(m_server->requests().size(), 1);

        // Pressed again once the page could be read: the button acts.
        letThePageSettle();
        m_keyboard.press(Qt::Key_Return);
        if (focused == "messageCloseButton")
            QTRY_VERIFY_WITH_TIMEOUT(!m_app->window().isVisible(), patience);
        else if (focused == "messageBackButton")
            QCOMPARE(currentPage(), Page::request);
        else
            QCOMPARE(browser.opened.size(), 1);
        QCOMPARE(m_server->requests().size(), 1);
    }

    // Key events that widgets make themselves (a menu, a file dialog) carry
    // no timestamp; they are never taken for repeats.
    void keyEventsWithoutATimestampAreNoRepeats()
    {
        m_server->setReplies({ScriptedReply::json(200, accepted)});
        chooseTheProduct();
        m_keyboard.type(QStringLiteral("ann@example.org"));
        for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCOMPARE(event.timestamp(), quint64(0));
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, patience);
    }

    // While a request is on its way, Return neither cancels it nor sends
    // another; Escape cancels.
    void returnWhileSendingChangesNothing()
    {
        m_server->setReplies({ScriptedReply::of(ScriptedReply::Kind::neverAnswer)});
        chooseTheProduct();
        m_keyboard.type(QStringLiteral("ann@example.org"));
        m_keyboard.press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, patience);
        QCOMPARE(QApplication::focusWidget(), control<QPushButton>(m_app->window(), "requestCancelButton"));
        QVERIFY(!control<QPushButton>(m_app->window(), "requestCancelButton")->autoDefault());

        for (int i = 0; i < 3; ++i) {
            QTest::qWait(150);
            m_keyboard.press(Qt::Key_Return);
        }
        QTest::qWait(300); // room for a request that must not come
        QVERIFY(m_app->window().isSending());
        QVERIFY(control<QPushButton>(m_app->window(), "requestCancelButton")->isVisible());
        QCOMPARE(m_server->requests().size(), 1);

        m_keyboard.press(Qt::Key_Escape);
        QVERIFY(!m_app->window().isSending());
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(m_app->window(), "requestEmailField"));
        QVERIFY(control<QLabel>(m_app->window(), "requestNote")->isVisible());
        QCOMPARE(m_server->requests().size(), 1);
    }

    // After a failure, Back or Escape lead to the form with the keyboard in
    // the address, selected: typing replaces it, and Space types a space
    // instead of pressing a button that is no longer shown.
    void backFromAFailureFocusesTheAddress_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<bool>("viaBackButton");
        QTest::newRow("Escape") << Qt::Key_Escape << false;
        QTest::newRow("Back, pressed with Space") << Qt::Key_Space << true;
    }

    void backFromAFailureFocusesTheAddress()
    {
        QFETCH(Qt::Key, key);
        QFETCH(bool, viaBackButton);
        m_server->setReplies({ScriptedReply::json(503, "busy"), ScriptedReply::json(200, accepted)});
        chooseTheProduct();
        m_keyboard.type(QStringLiteral("ann@example.org"));
        m_keyboard.press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(), Page::outcome, patience);
        if (viaBackButton) // a service error offers Back first
            QCOMPARE(QApplication::focusWidget(), control<QPushButton>(m_app->window(), "messageBackButton"));
        m_keyboard.press(key);

        QCOMPARE(currentPage(), Page::request);
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(m_app->window(), "requestEmailField"));
        QCOMPARE(control<QLineEdit>(m_app->window(), "requestEmailField")->selectedText(), QStringLiteral("ann@example.org"));
        m_keyboard.press(Qt::Key_Space);
        QCOMPARE(control<QLineEdit>(m_app->window(), "requestEmailField")->text(), QStringLiteral(" "));
        QCOMPARE(currentPage(), Page::request);
        QTest::qWait(300); // room for a request that must not come
        QCOMPARE(m_server->requests().size(), 1);
    }

    // Each step takes the keyboard straight to where the next one starts,
    // never through another control (which a screen reader would read):
    // Cancel while sending, the outcome's first button, the address again.
    void focusGoesStraightToEachStep_data()
    {
        QTest::addColumn<QList<ScriptedReply>>("replies");
        QTest::addColumn<QStringList>("toOutcome");
        QTest::addColumn<QStringList>("back");
        QTest::newRow("service error, then Escape")
            << QList{ScriptedReply::json(503, "busy")} << QStringList{"requestCancelButton", "messageBackButton"}
            << QStringList{"requestEmailField"};
        QTest::newRow("no answer, then Escape cancels")
            << QList{ScriptedReply::of(ScriptedReply::Kind::neverAnswer)} << QStringList{"requestCancelButton"}
            << QStringList{"requestEmailField"};
    }

    void focusGoesStraightToEachStep()
    {
        QFETCH(QList<ScriptedReply>, replies);
        QFETCH(QStringList, toOutcome);
        QFETCH(QStringList, back);
        m_server->setReplies(replies);
        chooseTheProduct();
        m_keyboard.type(QStringLiteral("ann@example.org"));
        QStringList path;
        connect(qApp, &QApplication::focusChanged, this, [&path](QWidget *, QWidget *now) {
            if (now)
                path.append(now->objectName());
        });

        m_keyboard.press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, patience);
        QTRY_COMPARE_WITH_TIMEOUT(path, toOutcome, patience);
        QTest::qWait(100);
        QCOMPARE(path, toOutcome);
        QVERIFY(QApplication::focusWidget()->isVisible());
        path.clear();
        m_keyboard.press(Qt::Key_Escape);
        QCOMPARE(path, back);
        QVERIFY(QApplication::focusWidget()->isVisible());
        disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    }

    // Back from an application that is not the product: the keyboard is on
    // Choose again, never on the hidden outcome page.
    void backToTheChoiceFocusesChoose()
    {
        const QString other =
            BundleFixture::makeApp(m_folder.path(), QStringLiteral("Other %1.app").arg(m_runs),
                                   {{"CFBundleIdentifier", "com.example.Other"}}, BundleFixture::Format::Xml);
        m_app->delegate().didDropFiles({QUrl::fromLocalFile(other)}, QUrl::fromLocalFile(other));
        QCOMPARE(currentPage(), Page::outcome);
        letThePageSettle();
        m_keyboard.press(Qt::Key_Return); // Back is the primary button
        QCOMPARE(currentPage(), Page::choice);
        QCOMPARE(QApplication::focusWidget(), chooseButton());
    }

    // Return held to confirm the open panel: the repeats that arrive once
    // the form is up neither send nor complain about the empty address.
    void holdingReturnThroughTheOpenPanel()
    {
        m_keyboard.press(Qt::Key_Space); // Choose has the focus
        QPointer<ApplicationPanel> panel;
        QTRY_VERIFY_WITH_TIMEOUT((panel = m_app->window().findChild<ApplicationPanel *>()) && panel->isVisible(),
                                 patience);
        QVERIFY(QTest::qWaitForWindowActive(panel));
        auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QTRY_COMPARE(QApplication::focusWidget(), name);
        m_keyboard.type(m_application);

        m_keyboard.hold(Qt::Key_Return, 30);

        QTRY_VERIFY(!panel || !panel->isVisible());
        QCOMPARE(currentPage(), Page::request);
        QVERIFY(!m_app->window().findChild<QMessageBox *>());
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(m_app->window(), "requestEmailField"));
        QCOMPARE(m_server->connectionCount(), 0);
    }

    // However the application is chosen, the window is active afterwards,
    // with the keyboard where the next step starts; and so a screen reader
    // sees it, as it ignores a window that is not active.
    void everyWayOfChoosingLeavesTheWindowActive_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("focused");
        QTest::newRow("open panel, path typed") << "panel"
                                                << "requestEmailField";
        QTest::newRow("open panel, Escape") << "escape"
                                            << "chooseButton";
        QTest::newRow("open panel, another application") << "other"
                                                         << "messageBackButton";
        QTest::newRow("drop") << "drop"
                              << "requestEmailField";
    }

    void everyWayOfChoosingLeavesTheWindowActive()
    {
        QFETCH(QString, way);
        QFETCH(QString, focused);
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("only a window manager hands the keyboard back to the window under a closed panel");
        if (way == "drop") {
            m_app->delegate().didDropFiles({QUrl::fromLocalFile(m_application)}, QUrl::fromLocalFile(m_application));
        } else {
            m_keyboard.press(Qt::Key_Space); // Choose has the focus
            QPointer<ApplicationPanel> panel;
            QTRY_VERIFY_WITH_TIMEOUT((panel = m_app->window().findChild<ApplicationPanel *>()) && panel->isVisible(),
                                     patience);
            QVERIFY(QTest::qWaitForWindowActive(panel));
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("fileNameEdit"));
            if (way == "escape") {
                m_keyboard.press(Qt::Key_Escape);
            } else {
                // Typed, so that the list of completions is open as Return confirms.
                m_keyboard.type(way == "panel" ? m_application : otherApplication());
                m_keyboard.press(Qt::Key_Return);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!panel || !panel->isVisible(), patience);
        }

        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &m_app->window(), patience);
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        if (!SystemKeyboard::screenReaderListening())
            return;
        QWidget *expected = QApplication::focusWidget();
        const QString expectedName = QAccessible::queryAccessibleInterface(expected)->text(QAccessible::Name);
        const ScreenReaderView view = ScreenReaderView::now();
        QVERIFY2(view.error.isEmpty(), qPrintable(view.error));
        const auto frame = std::find_if(view.windows.cbegin(), view.windows.cend(), [this](const auto &window) {
            return window.role == "frame" && window.name == m_app->window().windowTitle();
        });
        QVERIFY(frame != view.windows.cend());
        QVERIFY2(frame->states.contains("active"), qPrintable(frame->states.join(',')));
        QVERIFY(view.focused);
        QCOMPARE(view.focused->name, expectedName);
        QVERIFY(view.focused->states.contains("focused"));
    }

private:
    Page currentPage() const { return m_app->window().currentPage(); }

    QString otherApplication()
    {
        return BundleFixture::makeApp(m_folder.path(), QStringLiteral("Other %1.app").arg(m_runs),
                                      {{"CFBundleIdentifier", "com.example.Other"}}, BundleFixture::Format::Xml);
    }

    QPushButton *chooseButton() { return m_app->window().findChild<QPushButton *>(QStringLiteral("chooseButton")); }

    void chooseTheProduct()
    {
        m_app->delegate().didDropFiles({QUrl::fromLocalFile(m_application)}, QUrl::fromLocalFile(m_application));
        QCOMPARE(currentPage(), Page::request);
        QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(m_app->window(), "requestEmailField"));
    }

    SystemKeyboard m_keyboard;
    TestCertificate m_certificate;
    QTemporaryDir m_folder;
    int m_runs = 0;
    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<TestEnvironment> m_test;
    std::unique_ptr<MigratorApplication> m_app;
    QString m_application;
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
