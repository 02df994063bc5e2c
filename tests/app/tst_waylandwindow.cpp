#include "app/MigratorApplication.h"
#include "selection/ApplicationPanel.h"
#include "startup/WindowActivation.h"
#include "support/BundleFixture.h"
#include "support/TestEnvironment.h"
#include "support/TestSeat.h"
#include "support/WindowControls.h"
#include "widgets/KeyRepeatGuard.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <linux/input-event-codes.h>

// The window on a real Wayland compositor (run by tests/support/weston/
// weston-run), driven by keys that go through the compositor to whichever
// window it gave the keyboard, as a user's keys do.
namespace {

constexpr int patience = 30000; // ms; only a bound for a hung test

} // namespace

class TestWaylandWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        QVERIFY2(m_seat.isConnected(), qPrintable(m_seat.error()));
        QTRY_VERIFY_WITH_TIMEOUT(m_seat.focus().reports > 0, patience); // where the keyboard is before
        // Names the keyboard can type, under a folder of the test's own.
        QVERIFY(m_folder.isValid());
        m_product =
            BundleFixture::makeApp(m_folder.path(), QStringLiteral("Quorvane.app"), BundleFixture::quorvaneInfo(),
                                   BundleFixture::Format::Binary, QByteArray(2500, 'r'));
        m_other = BundleFixture::makeApp(m_folder.path(), QStringLiteral("Other.app"),
                                         {{"CFBundleIdentifier", "com.example.Other"}}, BundleFixture::Format::Xml);
    }

    void init()
    {
        m_test = std::make_unique<TestEnvironment>();
        m_app = std::make_unique<MigratorApplication>(m_test->environment());
        const int before = m_seat.focus().reports;
        m_app->launch();
        // The compositor maps the window and gives it the keyboard.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_seat.focus().reports > before && m_seat.focus().pid == QCoreApplication::applicationPid(), patience);
        QCOMPARE(m_seat.focus().title, m_app->window().windowTitle());
        QTRY_VERIFY(m_app->window().isActiveWindow());
    }

    void cleanup()
    {
        m_app.reset();
        m_test.reset();
    }

    // Every page, and the open panel, with the keyboard alone.
    void threePagesByKeyboard()
    {
        QCOMPARE(page(), Page::choice);
        QTRY_COMPARE(QApplication::focusWidget(), chooseButton());

        // The panel opens, takes the keyboard, and closes again.
        openPanel();
        QVERIFY(m_seat.key(KEY_ESC));
        QTRY_COMPARE_WITH_TIMEOUT(m_seat.focus().title, m_app->window().windowTitle(), patience);
        QTRY_VERIFY(!panel() || !panel()->isVisible());
        QCOMPARE(page(), Page::choice);
        QTRY_COMPARE(QApplication::focusWidget(), chooseButton());

        // Another application: the outcome page, then back.
        choose(m_other);
        QTRY_COMPARE_WITH_TIMEOUT(page(), Page::outcome, patience);
        // Return acts on a new page once it has had time to be seen.
        QTest::qWait(int(KeyRepeatGuard::settleTime.count()) + 100);
        QVERIFY(m_seat.key(KEY_ENTER)); // Back is the primary button
        QTRY_COMPARE(page(), Page::choice);
        QTRY_COMPARE(QApplication::focusWidget(), chooseButton());

        // The product: the form, with the keyboard in the address field.
        choose(m_product);
        QTRY_COMPARE_WITH_TIMEOUT(page(), Page::request, patience);
        QTRY_COMPARE(QApplication::focusWidget(), emailField());
        QVERIFY(m_seat.type(QStringLiteral("ann@example.org")));
        QTRY_COMPARE(emailField()->text(), QStringLiteral("ann@example.org"));
    }

    // Wayland gives the keyboard back only for a token of the compositor's;
    // the token is used once and leaves no trace in the environment.
    void activationTakesTheLaunchsToken()
    {
        QMainWindow &window = m_app->window();
        QVERIFY(m_seat.unfocus());
        QTRY_VERIFY(!window.isActiveWindow());

        const QString token = m_seat.issueToken();
        QVERIFY(!token.isEmpty());
        const qsizetype before = m_seat.activations().size();
        WindowActivation::activate(window, ActivationToken{token, {}});
        QTRY_VERIFY_WITH_TIMEOUT(m_seat.activations().size() > before, patience);
        const TestSeat::Activation activation = m_seat.activations().at(before);
        QCOMPARE(activation.pid, QCoreApplication::applicationPid());
        QCOMPARE(activation.token, token);
        QVERIFY(activation.granted);
        QTRY_VERIFY(window.isActiveWindow());
        QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    }

private:
    using Page = MainWindow::Page;
    Page page() { return m_app->window().currentPage(); }
    QLineEdit *emailField() { return control<QLineEdit>(m_app->window(), "requestEmailField"); }
    QPushButton *chooseButton() { return m_app->window().findChild<QPushButton *>(QStringLiteral("chooseButton")); }
    ApplicationPanel *panel() { return m_app->window().findChild<ApplicationPanel *>(); }

    // Space on Choose: the panel maps and the compositor gives it the
    // keyboard.
    void openPanel()
    {
        QCOMPARE(QApplication::focusWidget(), chooseButton());
        QVERIFY(m_seat.key(KEY_SPACE));
        QTRY_VERIFY_WITH_TIMEOUT(panel() && panel()->isVisible(), patience);
        QTRY_COMPARE_WITH_TIMEOUT(m_seat.focus().title, panel()->windowTitle(), patience);
        QTRY_VERIFY(panel()->isActiveWindow());
    }

    // The application's path typed into the panel's name field, and Return.
    void choose(const QString &application)
    {
        openPanel();
        auto *name = panel()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QTRY_COMPARE(QApplication::focusWidget(), name);
        QVERIFY(m_seat.type(application));
        QTRY_COMPARE(name->text(), application);
        QVERIFY(m_seat.key(KEY_ENTER));
        QTRY_VERIFY_WITH_TIMEOUT(!panel() || !panel()->isVisible(), patience);
        // The compositor gives the keyboard back to the window.
        QTRY_COMPARE_WITH_TIMEOUT(m_seat.focus().title, m_app->window().windowTitle(), patience);
        QTRY_VERIFY(m_app->window().isActiveWindow());
    }

    TestSeat m_seat;
    QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/quorvane-wayland-XXXXXX")};
    QString m_product;
    QString m_other;
    std::unique_ptr<TestEnvironment> m_test;
    std::unique_ptr<MigratorApplication> m_app;
};

QTEST_MAIN(TestWaylandWindow)
#include "tst_waylandwindow.moc"
