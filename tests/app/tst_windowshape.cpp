#include "app/MigratorApplication.h"
#include "support/BundleFixture.h"
#include "support/TestEnvironment.h"
#include "support/WindowControls.h"
#include "widgets/WindowShape.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The height the page shown needs at its present width.
int pageNeeds(const QStackedWidget &pages)
{
    const QWidget *page = pages.currentWidget();
    return std::max(page->heightForWidth(pages.width()), page->minimumSizeHint().height());
}

int availableHeight(const QWidget &window)
{
    return window.screen()->availableGeometry().height() - (window.frameGeometry().height() - window.height());
}

} // namespace

// The window's height follows the page it shows, within the screen, and
// its texts keep their proportions whatever the desktop's font.
class TestWindowShape : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
        m_product = BundleFixture::makeApp(m_folder.path(), "Quorvane.app", BundleFixture::quorvaneInfo(),
                                           BundleFixture::Format::Xml, QByteArray("\x30\x82 receipt"));
        m_font = QApplication::font();
    }

    void cleanup() { QApplication::setFont(m_font); }

    void pagesReturnToTheirHeight_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<qreal>("fontPoints"); // 0: the default
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << 0.0;
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << 0.0;
        QTest::newRow("French, 15 pt") << QLocale(QLocale::French, QLocale::France) << 15.0;
    }

    void pagesReturnToTheirHeight()
    {
        QFETCH(QLocale, locale);
        QFETCH(qreal, fontPoints);
        if (fontPoints > 0) {
            QFont font = m_font;
            font.setPointSizeF(fontPoints);
            QApplication::setFont(font);
        }
        TestEnvironment test(locale);
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
        MainWindow &window = app.window();
        QStackedWidget &pages = *control<QStackedWidget>(window, "mainTabs");
        const auto *shape = window.findChild<WindowShape *>();
        QVERIFY(shape);
        // Settled at the height the page needs, and the page has it all,
        // unless the screen has not that much room.
        const auto fits = [&] {
            return window.height() == shape->fittingHeight() && window.height() <= availableHeight(window)
                && (pages.height() >= pageNeeds(pages) || window.height() == availableHeight(window));
        };
        QTRY_VERIFY(fits());
        const int choice = window.height();

        app.delegate().applicationChosen(QUrl::fromLocalFile(m_product));
        QTRY_VERIFY(fits());
        const int form = window.height();
        // The form fits its page: nothing is cut, not even at 15 pt.
        QCOMPARE(pages.height(), std::max(pages.height(), pageNeeds(pages)));

        auto *details = control<QToolButton>(window, "requestDetailsButton");
        details->click();
        QTRY_VERIFY(window.height() > form);
        QTRY_VERIFY(fits());
        details->click();
        QTRY_COMPARE(window.height(), form);
        QVERIFY(fits());

        app.delegate().showOutcome(OutcomeKind::invalidRequest, QStringLiteral("HTTP 503"));
        QTRY_VERIFY(fits());
        const int outcome = window.height();
        QTest::mouseClick(control<QPushButton>(window, "messageBackButton"), Qt::LeftButton);
        QTRY_COMPARE(window.height(), form);
        details->click();
        QTRY_VERIFY(window.height() > form);
        // The outcome after the details takes no more room than before them.
        app.delegate().showOutcome(OutcomeKind::invalidRequest, QStringLiteral("HTTP 503"));
        QTRY_COMPARE(window.height(), outcome);
        QVERIFY(fits());
        app.delegate().showOutcome(OutcomeKind::invalidApplication, QString());
        QTest::mouseClick(control<QPushButton>(window, "messageBackButton"), Qt::LeftButton);
        QTRY_COMPARE(window.height(), choice);
    }

    // A screen too small for the details: the window stops at its edge.
    void growthStaysOnTheScreen()
    {
        QFont font = m_font;
        font.setPointSizeF(30);
        QApplication::setFont(font);
        TestEnvironment test(QLocale(QLocale::French, QLocale::France));
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
        MainWindow &window = app.window();
        app.delegate().applicationChosen(QUrl::fromLocalFile(m_product));
        control<QToolButton>(window, "requestDetailsButton")->click();
        const auto *shape = window.findChild<WindowShape *>();
        QVERIFY(shape);
        QTRY_COMPARE(window.height(), shape->fittingHeight());
        QVERIFY(window.height() <= availableHeight(window));
        QVERIFY(window.height() >= availableHeight(window) - 1); // the page would need more
        const auto *pages = control<QStackedWidget>(window, "mainTabs");
        QVERIFY(pageNeeds(*pages) > pages->height());
        // The list gives way and scrolls, rather than run on past the
        // window's edge with its last rows out of reach.
        auto *list = window.findChild<QTreeWidget *>(QStringLiteral("requestDetails"));
        QVERIFY(list);
        QTRY_COMPARE(list->visibleRegion().boundingRect().height(), list->height());
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
    }

    // Headings are half as big again as the text, whatever the desktop sets,
    // also when it changes while the window is open.
    void headingsFollowTheTextFont()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        MainWindow &window = app.window();
        for (qreal points : {9.0, 15.0}) {
            QFont font = m_font;
            font.setPointSizeF(points);
            QApplication::setFont(font);
            // The form and the outcome page are made after the first
            // change, and there when the second comes.
            showEveryPage(window);
            for (const char *name : {"chooseTitle", "requestTitle", "messageTitle"}) {
                auto *heading = control<QLabel>(window, name);
                QVERIFY(heading);
                QTRY_COMPARE(heading->font().pointSizeF(), points * 1.5);
                QVERIFY(heading->font().bold());
            }
        }
    }

    // However wide the window, lines keep a readable length, centred.
    void aWideWindowCapsItsLines()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
        MainWindow &window = app.window();
        QStackedWidget &pages = *control<QStackedWidget>(window, "mainTabs");
        const int line = window.fontMetrics().averageCharWidth() * WindowShape::maximumLineCharacters;
        window.resize(line * 2, window.height());
        QTRY_COMPARE(pages.width(), line);
        const QWidget *central = window.centralWidget();
        QVERIFY(qAbs(pages.x() - (central->width() - pages.geometry().right() - 1)) <= 1);
        window.resize(line / 2 + 100, window.height());
        QTRY_COMPARE(pages.x(), 28);
        QVERIFY(pages.width() < line);
    }

private:
    QTemporaryDir m_folder;
    QString m_product;
    QFont m_font;
};

QTEST_MAIN(TestWindowShape)
#include "tst_windowshape.moc"
