#include "app/AboutBox.h"
#include "app/ContactDialog.h"
#include "app/MigratorApplication.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

template<typename T>
T *control(const QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

// Help › About on the program's window: the box it opens.
AboutBox *openAbout(MigratorApplication &app)
{
    control<QAction>(app.window(), "actionAbout")->trigger();
    return app.window().findChild<AboutBox *>();
}

} // namespace

// The Help menu and the About box it opens, on the real window.
class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void helpMenuHoldsContactAndAbout()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        const QMainWindow &window = app.window();
        auto *help = control<QMenu>(window, "menuHelp");
        auto *file = control<QMenu>(window, "menuFile");
        auto *about = control<QAction>(window, "actionAbout");
        auto *aboutQt = control<QAction>(window, "actionAboutQt");
        auto *contact = control<QAction>(window, "actionContact");
        QVERIFY(help && file && about && aboutQt && contact);

        // Contact first; About the program, then About Qt, last.
        const QList<QAction *> items = help->actions();
        QCOMPARE(items.first(), contact);
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.at(2), about);
        QCOMPARE(items.last(), aboutQt);
        QCOMPARE(aboutQt->text(), app.strings().text("menu_about_qt"));
        QCOMPARE(aboutQt->menuRole(), QAction::AboutQtRole);
        QVERIFY(!file->actions().contains(about));
        QVERIFY(file->actions().contains(control<QAction>(window, "actionQuit")));
        QCOMPARE(window.menuBar()->actions().last(), help->menuAction());
        QCOMPARE(help->title(), app.strings().text("menu_help"));
        QCOMPARE(about->text(), app.strings().text("menu_about"));
    }

    void aboutShowsWhatTheProgramIs_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    }

    void aboutShowsWhatTheProgramIs()
    {
        QFETCH(QLocale, locale);
        // The site is the one handed in, not the compiled-in one.
        TestEnvironment test(locale, QStringLiteral("https://maker.example.org"));
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowExposed(&app.window()));

        QPointer<AboutBox> about = openAbout(app);
        QVERIFY(about);
        QTRY_VERIFY(about->isVisible());
        // A sheet over the window: the window stays, the box closes.
        QCOMPARE(about->windowModality(), Qt::WindowModal);

        const StringTable &strings = app.strings();
        QCOMPARE(about->windowTitle(), strings.text("about_title"));
        QVERIFY(about->text().contains(strings.text("about_name_version").arg(QUORVANE_VERSION)));
        QVERIFY(about->text().contains(QUORVANE_VERSION));
        for (const char *key : {"about_description", "about_copyright", "about_licence"}) {
            QVERIFY2(strings.text(key) != QLatin1String(key), key);
            QVERIFY2(about->informativeText().contains(strings.text(key)), key);
        }
        QVERIFY(about->informativeText().contains(
            QStringLiteral("<a href=\"https://maker.example.org\">maker.example.org</a>")));
        // The free libraries it uses: named in the box, their notices in its
        // details.
        QVERIFY(about->informativeText().contains(strings.text("about_libraries").toHtmlEscaped()));
        const QString notices = AboutBox::thirdPartyNotices(strings);
        // The details show them as plain text, in which Qt spaces every
        // no-break space.
        QCOMPARE(about->detailedText(), QString(notices).replace(QChar(0xa0), QLatin1Char(' ')));
        for (const QString &notice :
             {QStringLiteral("Qt %1").arg(qVersion()), QStringLiteral("libplist "), QStringLiteral("(LGPL-3.0-only)"),
              QStringLiteral("(LGPL-2.1-or-later)"),
              strings.text("about_notice_source").arg("https://download.qt.io/official_releases/qt/"),
              strings.text("about_notice_source").arg("https://github.com/libimobiledevice/libplist"),
              strings.text("about_notice_replace"), strings.text("about_notices_title")})
            QVERIFY2(notices.contains(notice), qPrintable(notice));
        QVERIFY(notices.contains("https://www.gnu.org/licenses/lgpl-3.0.html"));

        auto *details = about->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(details);
        // The box opens its link itself, so that it can offer the address
        // when there is no browser.
        QVERIFY(!details->openExternalLinks());
        QVERIFY(!about->iconPixmap().isNull());

        about->button(QMessageBox::Close)->click();
        QTRY_VERIFY(!about);
        QVERIFY(app.window().isVisible());
    }

    // About Qt shows Qt's own box, over the window, in the user's language.
    void aboutQtShowsQtsBox_data() { aboutShowsWhatTheProgramIs_data(); }

    void aboutQtShowsQtsBox()
    {
        QFETCH(QLocale, locale);
        TestEnvironment test(locale);
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowExposed(&app.window()));

        // Qt's box runs its own loop: it is read and closed from within.
        QString title;
        QString text;
        QTimer closer;
        closer.setInterval(50);
        connect(&closer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text() + box->informativeText();
            box->close();
        });
        closer.start();
        control<QAction>(app.window(), "actionAboutQt")->trigger();
        closer.stop();

        const QString expectedTitle = QCoreApplication::translate("QMessageBox", "About Qt");
        QCOMPARE(title, expectedTitle);
        QVERIFY(locale.language() != QLocale::French || title != QLatin1String("About Qt"));
        QVERIFY(text.contains(QLatin1String(qVersion())));
        QVERIFY(app.window().isVisible());
    }

    // By keyboard alone: Tab reaches the site link, and Return opens it
    // (here, with no browser, as the dialog that offers the address).
    void theSiteLinkIsReachedByTab()
    {
        TestEnvironment test(QLocale(QLocale::English, QLocale::UnitedStates),
                             QStringLiteral("https://maker.example.org"));
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
        QPointer<AboutBox> about = openAbout(app);
        QVERIFY(about);
        QTRY_COMPARE(QApplication::activeWindow(), about.data());
        auto *details = about->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(details);
        QCOMPARE(about->focusWidget(), about->button(QMessageBox::Close));

        for (int press = 0; press < 4 && about->focusWidget() != details; ++press)
            QTest::keyClick(about->focusWidget(), Qt::Key_Tab);
        QCOMPARE(about->focusWidget(), details);
        QTest::qWait(50); // as between two presses of a hand
        QTest::keyClick(details, Qt::Key_Return);
        QPointer<ContactDialog> dialog = about->findChild<ContactDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("contactAddress"))->text(),
                 QStringLiteral("https://maker.example.org"));
        dialog->reject();
        // The box itself stayed open: Return worked the link, not Close.
        QVERIFY(about && about->isVisible());
    }

    // With no browser (the offscreen platform has none), the site's address
    // is offered to copy, as the contact page's is; Qt's complaint about the
    // missing browser never reaches stderr, and Copy says it copied.
    void theSiteLinkWithoutABrowserOffersTheAddress_data() { aboutShowsWhatTheProgramIs_data(); }

    void theSiteLinkWithoutABrowserOffersTheAddress()
    {
        QFETCH(QLocale, locale);
        TestEnvironment test(locale, QStringLiteral("https://maker.example.org"));
        MigratorApplication app(test.environment());
        app.launch();
        QPointer<AboutBox> about = openAbout(app);
        QVERIFY(about);
        auto *details = about->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(details);

        static QStringList messages;
        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { messages.append(message); });
        emit details->linkActivated(QStringLiteral("https://maker.example.org"));
        qInstallMessageHandler(previous);
        for (const QString &message : std::as_const(messages)) {
            QVERIFY2(!message.contains(QLatin1String("browser")) && !message.contains(QLatin1String("openUrl")),
                     qPrintable(message));
        }

        QPointer<ContactDialog> dialog = about->findChild<ContactDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), app.strings().text("site_dialog_title"));
        auto *address = dialog->findChild<QLineEdit *>(QStringLiteral("contactAddress"));
        QVERIFY(address);
        QCOMPARE(address->text(), QStringLiteral("https://maker.example.org"));
        QCOMPARE(address->accessibleName(), app.strings().text("site_dialog_address"));

        auto *copy = dialog->findChild<QPushButton *>(QStringLiteral("contactCopyButton"));
        QVERIFY(copy);
        const QString copyText = copy->text();
        const int width = copy->width();
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://maker.example.org"));
        QCOMPARE(copy->text(), app.strings().text("contact_dialog_copied"));
        QVERIFY(copy->text() != QLatin1String("contact_dialog_copied"));
        QCOMPARE(copy->width(), width);
        // Then it offers to copy again.
        QTRY_COMPARE_WITH_TIMEOUT(copy->text(), copyText, 5000);
        dialog->reject();
        QTRY_VERIFY(!dialog);
    }
};

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
