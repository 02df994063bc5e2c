/*
 * Launches the program through WindowFixture, picks the fixture's product as the application, then
 * sends the Details toggle's Alt mnemonic to the window. A QSignalSpy confirms that the toggle
 * fired exactly once, and the test then checks where the keyboard focus ended. The first test runs
 * once per locale row, and the second removes the toggle's focus policy.
 */
#include "support/WindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

// Alt and a button's underlined letter press the button and move the
// keyboard focus to it.
class TestMnemonicFocus : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths to test locations, so runs do not touch the user's own
    // settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void mnemonicFocusesTheButton_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    }

    void mnemonicFocusesTheButton()
    {
        QFETCH(QLocale, locale);
        const WindowFixture fixture({.locale = locale});
        ProgramRun run = fixture.launch();
        QVERIFY(QTest::qWaitForWindowActive(&run.window()));
        run.delegate().applicationChosen(QUrl::fromLocalFile(fixture.product()));
        QLineEdit *field = run.addressField();
        // Baseline: focus starts on the address field, so the later comparison proves the mnemonic
        // moved it.
        QCOMPARE(run.window().focusWidget(), field);

        // The Details toggle: pressed, and the keyboard is on it.
        auto *details = run.control<QToolButton>("requestDetailsButton");
        QVERIFY(details);
        QSignalSpy toggled(details, &QAbstractButton::toggled);
        // QKeySequence::mnemonic gives Alt plus the letter after '&' in the text, and an empty
        // sequence when there is none.
        const QKeySequence mnemonic = QKeySequence::mnemonic(details->text());
        QVERIFY(!mnemonic.isEmpty());
        QTest::keySequence(&run.window(), mnemonic);
        // QTRY_ waits while events are processed, since the toggle need not fire before
        // keySequence returns.
        QTRY_COMPARE(toggled.count(), 1);
        QCOMPARE(run.window().focusWidget(), details);
    }

    // A button that cannot take the focus is still pressed.
    void aButtonWithoutFocusIsStillPressed()
    {
        const WindowFixture fixture;
        ProgramRun run = fixture.launch();
        QVERIFY(QTest::qWaitForWindowActive(&run.window()));
        run.delegate().applicationChosen(QUrl::fromLocalFile(fixture.product()));
        auto *details = run.control<QToolButton>("requestDetailsButton");
        details->setFocusPolicy(Qt::NoFocus);
        QSignalSpy toggled(details, &QAbstractButton::toggled);
        QTest::keySequence(&run.window(), QKeySequence::mnemonic(details->text()));
        QTRY_COMPARE(toggled.count(), 1);
        // With NoFocus, the focus stays where choosing the application left it.
        QCOMPARE(run.window().focusWidget(), run.addressField());
    }
};

QTEST_MAIN(TestMnemonicFocus)
#include "tst_mnemonicfocus.moc"
