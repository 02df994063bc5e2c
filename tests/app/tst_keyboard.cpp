#include "selection/ApplicationPanel.h"
#include "support/BundleFixture.h"
#include "support/WindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// The window driven by the keyboard alone, with key events delivered as the
// windowing system delivers them (to the active window, then its focus
// widget), held keys included: a held key arrives as one press, repeated
// presses marked as auto-repeat, and one release. A local HTTPS server
// counts the requests that reach it.
namespace {

constexpr int patience = 30000;    // ms; only a bound for a hung test, never a measurement
constexpr int repeatInterval = 30; // ms, as a desktop repeats a held key

const QByteArray accepted = R"({"status":200,"error":""})";

// A key event from the windowing system, to whichever window is active.
void keyEvent(QEvent::Type type, Qt::Key key, bool autoRepeat = false)
{
    QWindow *window = QGuiApplication::focusWindow();
    QVERIFY(window);
    const QString text = key == Qt::Key_Return ? QStringLiteral("\r")
        : key == Qt::Key_Space                 ? QStringLiteral(" ")
        : key == Qt::Key_Escape                ? QStringLiteral("\x1b")
                                               : QString();
    // What QTest does for a window, with the auto-repeat flag it leaves off.
    qt_handleKeyEvent(window, type, key, Qt::NoModifier, text, autoRepeat);
    QCoreApplication::processEvents();
}

// One physical press: down and up.
void press(Qt::Key key)
{
    keyEvent(QEvent::KeyPress, key);
    keyEvent(QEvent::KeyRelease, key);
}

// A key held down for the given number of repeats, the events between the
// repeats handled as they come.
void hold(Qt::Key key, int repeats)
{
    keyEvent(QEvent::KeyPress, key);
    for (int i = 0; i < repeats; ++i) {
        QTest::qWait(repeatInterval);
        keyEvent(QEvent::KeyPress, key, true);
    }
    keyEvent(QEvent::KeyRelease, key);
}

} // namespace

Q_DECLARE_METATYPE(QList<ScriptedReply>)
using Page = MainWindow::Page;
Q_DECLARE_METATYPE(Page)

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_fixture =
            std::make_unique<WindowFixture>(WindowFixture::Setting{.service = true, .receipt = QByteArray(2500, 'r')});
        QVERIFY2(m_fixture->isReady(), qPrintable(m_fixture->problem()));
        m_run = std::make_unique<ProgramRun>(m_fixture->test().environment());
        QVERIFY(QTest::qWaitForWindowActive(&window()));
    }

    void cleanup()
    {
        m_run.reset();
        m_fixture.reset();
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
        QTest::newRow("no answer, Cancel focused")
            << QList{ScriptedReply::of(ScriptedReply::Kind::neverAnswer)} << Page::request;
    }

    void holdingReturnSendsOnce()
    {
        QFETCH(QList<ScriptedReply>, replies);
        QFETCH(Page, page);
        server().setReplies(replies);
        chooseTheProduct();
        QTest::keyClicks(m_run->addressField(), QStringLiteral("ann@example.org"));

        // Held for as long as the answer takes, and longer.
        keyEvent(QEvent::KeyPress, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(server().requests().size(), 1, patience);
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(repeatInterval);
            keyEvent(QEvent::KeyPress, Qt::Key_Return, true);
        }
        keyEvent(QEvent::KeyRelease, Qt::Key_Return);

        QTRY_COMPARE_WITH_TIMEOUT(window().currentPage(), page, patience);
        QTest::qWait(300); // room for a request that must not come
        QCOMPARE(server().requests().size(), 1);
        QCOMPARE(window().currentPage(), page);
        QVERIFY(QApplication::focusWidget());
        QVERIFY(QApplication::focusWidget()->isVisible());
        if (page == Page::request) // still on its way: not cancelled
            QVERIFY(window().isSending());
    }

    // X11 repeats a held key as pairs of release and press with one
    // timestamp, which Qt does not always mark as repeats: those presses
    // are repeats all the same.
    void repeatsAsReleaseAndPressPairsSendOnce()
    {
        server().setReplies({ScriptedReply::json(500, "down"), ScriptedReply::json(200, accepted)});
        chooseTheProduct();
        QTest::keyClicks(m_run->addressField(), QStringLiteral("ann@example.org"));
        const auto send = [](QEvent::Type type, ulong timestamp) {
            QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            event.setTimestamp(timestamp);
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        };
        ulong time = 1000000;
        send(QEvent::KeyPress, time);
        QTRY_COMPARE_WITH_TIMEOUT(window().currentPage(), Page::outcome, patience);
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(repeatInterval);
            time += repeatInterval;
            send(QEvent::KeyRelease, time);
            send(QEvent::KeyPress, time);
        }
        send(QEvent::KeyRelease, time + 5);
        QTest::qWait(300); // room for a request that must not come
        QCOMPARE(server().requests().size(), 1);
        QCOMPARE(window().currentPage(), Page::outcome);

        // A new press, after its own release, is a press.
        QTest::qWait(100);
        send(QEvent::KeyPress, time + 400);
        QCOMPARE(window().currentPage(), Page::request); // Back, the primary button
    }

    // Key events that widgets make themselves (a menu, a file dialog) carry
    // no timestamp; they are never taken for repeats.
    void keyEventsWithoutATimestampAreNoRepeats()
    {
        server().setReplies({ScriptedReply::json(200, accepted)});
        chooseTheProduct();
        QTest::keyClicks(m_run->addressField(), QStringLiteral("ann@example.org"));
        for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCOMPARE(event.timestamp(), quint64(0));
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        }
        QTRY_COMPARE_WITH_TIMEOUT(server().requests().size(), 1, patience);
    }

    // While a request is on its way, Return neither cancels it nor sends
    // another; Escape cancels.
    void returnWhileSendingChangesNothing()
    {
        server().setReplies({ScriptedReply::of(ScriptedReply::Kind::neverAnswer)});
        chooseTheProduct();
        QTest::keyClicks(m_run->addressField(), QStringLiteral("ann@example.org"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(server().requests().size(), 1, patience);
        QCOMPARE(QApplication::focusWidget(), m_run->control("requestCancelButton"));
        QVERIFY(!m_run->control<QPushButton>("requestCancelButton")->autoDefault());

        for (int i = 0; i < 3; ++i) {
            QTest::qWait(150);
            press(Qt::Key_Return);
        }
        QTest::qWait(300); // room for a request that must not come
        QVERIFY(window().isSending());
        QVERIFY(m_run->control<QPushButton>("requestCancelButton")->isVisible());
        QCOMPARE(server().requests().size(), 1);

        press(Qt::Key_Escape);
        QVERIFY(!window().isSending());
        QCOMPARE(QApplication::focusWidget(), m_run->addressField());
        QVERIFY(m_run->control<QLabel>("requestNote")->isVisible());
        QCOMPARE(server().requests().size(), 1);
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
        server().setReplies({ScriptedReply::json(503, "busy"), ScriptedReply::json(200, accepted)});
        chooseTheProduct();
        QTest::keyClicks(m_run->addressField(), QStringLiteral("ann@example.org"));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(window().currentPage(), Page::outcome, patience);
        if (viaBackButton) // a service error offers Back first
            QCOMPARE(QApplication::focusWidget(), m_run->control("messageBackButton"));
        press(key);

        QCOMPARE(window().currentPage(), Page::request);
        QCOMPARE(QApplication::focusWidget(), m_run->addressField());
        QCOMPARE(m_run->addressField()->selectedText(), QStringLiteral("ann@example.org"));
        press(Qt::Key_Space);
        QCOMPARE(m_run->addressField()->text(), QStringLiteral(" "));
        QCOMPARE(window().currentPage(), Page::request);
        QTest::qWait(300); // room for a request that must not come
        QCOMPARE(server().requests().size(), 1);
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
        server().setReplies(replies);
        chooseTheProduct();
        QTest::keyClicks(m_run->addressField(), QStringLiteral("ann@example.org"));
        QStringList path;
        connect(qApp, &QApplication::focusChanged, this, [&path](QWidget *, QWidget *now) {
            if (now)
                path.append(now->objectName());
        });

        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(server().requests().size(), 1, patience);
        QTRY_COMPARE_WITH_TIMEOUT(path, toOutcome, patience);
        QTest::qWait(100);
        QCOMPARE(path, toOutcome);
        QVERIFY(QApplication::focusWidget()->isVisible());
        path.clear();
        press(Qt::Key_Escape);
        QCOMPARE(path, back);
        QVERIFY(QApplication::focusWidget()->isVisible());
        disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    }

    // Back from an application that is not the product: the keyboard is on
    // Choose again, never on the hidden outcome page.
    void backToTheChoiceFocusesChoose()
    {
        const QString other =
            BundleFixture::makeApp(m_fixture->folder(), QStringLiteral("Other.app"),
                                   {{"CFBundleIdentifier", "com.example.Other"}}, BundleFixture::Format::Xml);
        m_run->drop(other);
        QCOMPARE(window().currentPage(), Page::outcome);
        press(Qt::Key_Return); // Back is the primary button
        QCOMPARE(window().currentPage(), Page::choice);
        QCOMPARE(QApplication::focusWidget(), chooseButton());
    }

    // Return held to confirm the open panel: the repeats that arrive once
    // the form is up neither send nor complain about the empty address.
    void holdingReturnThroughTheOpenPanel()
    {
        press(Qt::Key_Space); // Choose has the focus
        QPointer<ApplicationPanel> panel;
        QTRY_VERIFY_WITH_TIMEOUT((panel = window().findChild<ApplicationPanel *>()) && panel->isVisible(), patience);
        QVERIFY(QTest::qWaitForWindowActive(panel));
        auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(m_fixture->product());

        hold(Qt::Key_Return, 30);

        QTRY_VERIFY(!panel || !panel->isVisible());
        QCOMPARE(window().currentPage(), Page::request);
        QVERIFY(!window().findChild<QMessageBox *>());
        QCOMPARE(QApplication::focusWidget(), m_run->addressField());
        QCOMPARE(server().connectionCount(), 0);
    }

private:
    MainWindow &window() { return m_run->window(); }
    HttpsTestServer &server() { return m_fixture->server(); }
    QPushButton *chooseButton() { return m_run->control<QPushButton>("chooseButton"); }

    void chooseTheProduct()
    {
        m_run->drop(m_fixture->product());
        QCOMPARE(window().currentPage(), Page::request);
        QCOMPARE(QApplication::focusWidget(), m_run->addressField());
    }

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<ProgramRun> m_run;
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
