#include "app/AboutBox.h"
#include "app/MigratorApplication.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTest>

namespace {

template<typename T>
T *control(const QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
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
        auto *contact = control<QAction>(window, "actionContact");
        QVERIFY(help && file && about && contact);

        QCOMPARE(help->actions().first(), contact);
        QCOMPARE(help->actions().last(), about);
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

        control<QAction>(app.window(), "actionAbout")->trigger();
        QPointer<AboutBox> about = app.window().findChild<AboutBox *>();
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
        auto *details = about->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(details);
        QVERIFY(details->openExternalLinks());
        QVERIFY(!about->iconPixmap().isNull());

        about->button(QMessageBox::Close)->click();
        QTRY_VERIFY(!about);
        QVERIFY(app.window().isVisible());
    }
};

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
