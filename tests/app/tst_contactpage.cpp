/*
 * Tests how the contact page address is built and how the contact button opens it. contactPageURL
 * is checked directly: a root URL and an optional language code give an address, or none. The
 * other cases launch the application, show an outcome page and click its contact button. One
 * installs UrlRecorder as the https handler to capture the opened URLs. The other relies on the
 * offscreen platform having no browser, so a dialog offers the address instead.
 */
#include "app/ContactPage.h"
#include "app/MigratorApplication.h"
#include "support/TestEnvironment.h"
#include "support/WindowControls.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

// Records the URLs the program hands to the browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // URLs are kept in the order they arrive, duplicates included, so that repeated clicks can be
    // counted.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this slot by the name passed to setUrlHandler, so the two names must
    // match.
    void open(const QUrl &url) { opened.append(url); }
};

class TestContactPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void contactPageURL_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QVariant>("language"); // invalid: no language code
        QTest::addColumn<QString>("expected");  // empty: no page

        const QString root = QStringLiteral("https://www.tarnvik.com");
        QTest::newRow("fr") << root << QVariant("fr") << "https://www.tarnvik.com/fr/contact";
        // "FR", "fra" and "frr" all lead to the fr path, so the match is not an exact comparison
        // with "fr".
        QTest::newRow("FR") << root << QVariant("FR") << "https://www.tarnvik.com/fr/contact";
        QTest::newRow("fra") << root << QVariant("fra") << "https://www.tarnvik.com/fr/contact";
        QTest::newRow("frr") << root << QVariant("frr") << "https://www.tarnvik.com/fr/contact";
        // Other languages, and no code at all, fall back to the root's plain contact path.
        QTest::newRow("en") << root << QVariant("en") << "https://www.tarnvik.com/contact";
        QTest::newRow("de") << root << QVariant("de") << "https://www.tarnvik.com/contact";
        QTest::newRow("no language") << root << QVariant() << "https://www.tarnvik.com/contact";
        // A trailing slash on the root is not doubled, and a path on the root is kept with contact
        // appended after it.
        QTest::newRow("root with slash") << root + "/" << QVariant("fr") << "https://www.tarnvik.com/fr/contact";
        QTest::newRow("root with path") << root + "/shop" << QVariant("en") << "https://www.tarnvik.com/shop/contact";
        // The space makes the root unparsable, so no page is returned.
        QTest::newRow("unparsable root") << "https://exa mple.com" << QVariant("fr") << "";
        QTest::newRow("empty root") << "" << QVariant("en") << "";
    }

    void contactPageURL()
    {
        QFETCH(QString, root);
        QFETCH(QVariant, language);
        QFETCH(QString, expected);

        const std::optional<QString> code =
            language.isValid() ? std::optional<QString>(language.toString()) : std::nullopt;
        // The scope operator reaches the free function, which this test slot of the same name
        // would otherwise hide.
        const auto page = ::contactPageURL(root, code);
        if (expected.isEmpty()) {
            QVERIFY(!page);
        } else {
            QVERIFY(page);
            QCOMPARE(page->toString(), expected);
        }
    }

    void contactUsOpensThePageEachTime_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        // Belgian French still gets the fr path, so the region plays no part. The C locale falls
        // back to the plain path.
        QTest::newRow("French user") << QLocale(QLocale::French, QLocale::Belgium) << "https://contact.test/fr/contact";
        QTest::newRow("English user") << QLocale(QLocale::English, QLocale::Ireland) << "https://contact.test/contact";
        QTest::newRow("C locale") << QLocale::c() << "https://contact.test/contact";
    }

    void contactUsOpensThePageEachTime()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);

        UrlRecorder recorder;
        // The recorder replaces the browser for https. It is removed after the clicks so that it
        // cannot affect later cases.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        TestEnvironment test(locale, QStringLiteral("https://contact.test"));
        MigratorApplication app(test.environment());
        app.launch();
        // The contact button lives on the outcome page, so an outcome is shown first.
        app.delegate().showOutcome(OutcomeKind::invalidRequest, QStringLiteral("HTTP Error"));
        auto *contact = control<QPushButton>(app.window(), "messageContactButton");

        QTest::mouseClick(contact, Qt::LeftButton);
        // A second click must open the page again, not just the first time.
        QTest::mouseClick(contact, Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

        QCOMPARE(recorder.opened, QList<QUrl>({QUrl(expected), QUrl(expected)}));
        // The outcome page stays as it was.
        QCOMPARE(app.window().currentPage(), MainWindow::Page::outcome);
        QCOMPARE(control<QLabel>(app.window(), "messageErrorField")->text(), QStringLiteral("HTTP Error"));
        // The handler accepted the URL, so no copy dialog should appear.
        QVERIFY(!app.window().findChild<QDialog *>());
    }

    // With no browser to hand the page to (the offscreen platform has
    // none), the address is shown to be copied instead.
    void withoutABrowserTheAddressIsOfferedToCopy()
    {
        TestEnvironment test(QLocale(QLocale::French, QLocale::France), QStringLiteral("https://contact.test"));
        MigratorApplication app(test.environment());
        app.launch();
        app.delegate().showOutcome(OutcomeKind::alreadyRequested, QString());
        QTest::mouseClick(control<QPushButton>(app.window(), "messageContactButton"), Qt::LeftButton);

        // QPointer becomes null once the dialog is deleted, and that is what the final QTRY waits
        // for.
        QPointer<QDialog> dialog = app.window().findChild<QDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->windowTitle(), app.strings().text("contact_dialog_title"));
        const auto *address = dialog->findChild<QLineEdit *>("contactAddress");
        QVERIFY(address);
        QCOMPARE(address->text(), QStringLiteral("https://contact.test/fr/contact"));
        QVERIFY(address->isReadOnly());

        // Clearing the clipboard first shows that the copy button is what put the address there.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(dialog->findChild<QPushButton *>("contactCopyButton"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://contact.test/fr/contact"));
        // Escape must delete the dialog, not just hide it; otherwise the pointer never becomes
        // null.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!dialog);
    }
};

// QTEST_MAIN creates the application object and runs the private slots in order.
QTEST_MAIN(TestContactPage)
#include "tst_contactpage.moc"
