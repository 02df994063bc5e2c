#include "app/MigratorApplication.h"
#include "support/BundleFixture.h"
#include "support/TestEnvironment.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Alt and a button's underlined letter press the button and move the
// keyboard focus to it.
class TestMnemonicFocus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
        m_product = BundleFixture::makeApp(m_folder.path(), "Quorvane.app", BundleFixture::quorvaneInfo());
    }

    void mnemonicFocusesTheButton_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    }

    void mnemonicFocusesTheButton()
    {
        QFETCH(QLocale, locale);
        TestEnvironment test(locale);
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        app.delegate().applicationChosen(QUrl::fromLocalFile(m_product));
        auto *field = app.window().findChild<QLineEdit *>(QStringLiteral("requestEmailField"));
        QCOMPARE(app.window().focusWidget(), field);

        // The Details toggle: pressed, and the keyboard is on it.
        auto *details = app.window().findChild<QToolButton *>(QStringLiteral("requestDetailsButton"));
        QVERIFY(details);
        QSignalSpy toggled(details, &QAbstractButton::toggled);
        const QKeySequence mnemonic = QKeySequence::mnemonic(details->text());
        QVERIFY(!mnemonic.isEmpty());
        QTest::keySequence(&app.window(), mnemonic);
        QTRY_COMPARE(toggled.count(), 1);
        QCOMPARE(app.window().focusWidget(), details);
    }

    // A button that cannot take the focus is still pressed.
    void aButtonWithoutFocusIsStillPressed()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        app.delegate().applicationChosen(QUrl::fromLocalFile(m_product));
        auto *details = app.window().findChild<QToolButton *>(QStringLiteral("requestDetailsButton"));
        details->setFocusPolicy(Qt::NoFocus);
        QSignalSpy toggled(details, &QAbstractButton::toggled);
        QTest::keySequence(&app.window(), QKeySequence::mnemonic(details->text()));
        QTRY_COMPARE(toggled.count(), 1);
        QCOMPARE(app.window().focusWidget(), app.window().findChild<QLineEdit *>(QStringLiteral("requestEmailField")));
    }

private:
    QTemporaryDir m_folder;
    QString m_product;
};

QTEST_MAIN(TestMnemonicFocus)
#include "tst_mnemonicfocus.moc"
