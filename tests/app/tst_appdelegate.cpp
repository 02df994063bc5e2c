#include "app/MigratorApplication.h"
#include "platform/Controls.h"
#include "selection/DragDropView.h"
#include "support/TestEnvironment.h"

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

// Launch, the outcome screens and navigation back, on the real window.
class TestAppDelegate : public QObject
{
    Q_OBJECT

public:
    // How the user ends the program.
    enum class Closing { windowClosed, closeButton, closeKey };
    Q_ENUM(Closing)

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void launchWithNothingStoredShowsTheChoice()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();

        const auto &outlets = app.delegate().outlets();
        QCOMPARE(outlets.mainTabs->currentIndex(), 0);
        QCOMPARE(outlets.dragDropView->delegate(), &app.delegate());
        QVERIFY(!app.delegate().appLocation());
        QCOMPARE(app.delegate().requestBoundary, QStringLiteral("-----KVRequestBoundary-----"));
    }

    void launchWithMigratedStoredShowsAlreadyRequested()
    {
        TestEnvironment test;
        test.writeSettings("[General]\nMigrated=true\n");
        MigratorApplication app(test.environment());
        app.launch();

        const auto &outlets = app.delegate().outlets();
        QCOMPARE(outlets.mainTabs->currentIndex(), 2);
        QCOMPARE(outlets.messageTitle->text(), app.strings().text("already_requested"));
        QCOMPARE(outlets.messageSubtitle->text(), app.strings().text("already_requested_explanation"));
        QVERIFY(outlets.messageTitle->text() != QLatin1String("already_requested"));
        QVERIFY(outlets.messageErrorField->text().isEmpty());
        QVERIFY(outlets.messageBackButton->isHidden());
        // Someone who mistyped the address can still reach the maker.
        QVERIFY(!outlets.messageContactButton->isHidden());
        QVERIFY(!outlets.messageCloseButton->isHidden());
        QVERIFY(outlets.messageTryAgainButton->isHidden());
        QVERIFY(outlets.requestSendButton->isEnabled());
        QVERIFY(outlets.requestEmailField->isEnabled());
        QVERIFY(!Controls::isAnimating(*outlets.requestIndicator));
        QCOMPARE(outlets.dragDropView->delegate(), &app.delegate());
    }

    void launchWithMigratedStoredFalseShowsTheChoice()
    {
        TestEnvironment test;
        test.writeSettings("[General]\nMigrated=false\n");
        MigratorApplication app(test.environment());
        app.launch();
        QCOMPARE(app.delegate().outlets().mainTabs->currentIndex(), 0);
    }

    void showOutcome_data()
    {
        QTest::addColumn<OutcomeKind>("kind");
        QTest::addColumn<QString>("titleKey");
        QTest::addColumn<QString>("subtitleKey");
        QTest::addColumn<QStringList>("buttonsShown");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("backTag"); // -1: left as it was

        QTest::newRow("invalidApplication")
            << OutcomeKind::invalidApplication << "error_invalid_app"
            << "error_invalid_app_explanation" << QStringList{"messageBackButton"} << "messageBackButton" << 0;
        QTest::newRow("requestSent") << OutcomeKind::requestSent << "success_sent_message"
                                     << "success_sent_message_explanation" << QStringList{"messageCloseButton"}
                                     << "messageCloseButton" << -1;
        QTest::newRow("invalidRequest") << OutcomeKind::invalidRequest << "error_invalid_request"
                                        << "error_invalid_request_explanation"
                                        << QStringList{"messageContactButton", "messageBackButton",
                                                       "messageTryAgainButton"}
                                        << "messageTryAgainButton" << 1;
        QTest::newRow("alreadyRequested")
            << OutcomeKind::alreadyRequested << "already_requested"
            << "already_requested_explanation" << QStringList{"messageContactButton", "messageCloseButton"}
            << "messageCloseButton" << -1;
    }

    void showOutcome()
    {
        QFETCH(OutcomeKind, kind);
        QFETCH(QString, titleKey);
        QFETCH(QString, subtitleKey);
        QFETCH(QStringList, buttonsShown);
        QFETCH(QString, focused);
        QFETCH(int, backTag);

        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        const auto &outlets = app.delegate().outlets();
        // Start from the busy request form, with a tag no outcome sets.
        Controls::selectPageAtIndex(*outlets.mainTabs, 1);
        Controls::startAnimation(*outlets.requestIndicator);
        outlets.requestSendButton->setEnabled(false);
        outlets.requestEmailField->setEnabled(false);
        Controls::setTag(*outlets.messageBackButton, 7);

        app.delegate().showOutcome(kind, QStringLiteral("Error 500: <b>Down</b>"));

        QCOMPARE(outlets.mainTabs->currentIndex(), 2);
        QCOMPARE(outlets.messageTitle->text(), app.strings().text(titleKey));
        QCOMPARE(outlets.messageSubtitle->text(), app.strings().text(subtitleKey));
        QVERIFY(outlets.messageTitle->text() != titleKey);
        // The detail is shown verbatim, never as markup.
        QCOMPARE(outlets.messageErrorField->text(), QStringLiteral("Error 500: <b>Down</b>"));
        QCOMPARE(outlets.messageErrorField->textFormat(), Qt::PlainText);
        for (QPushButton *button : {outlets.messageContactButton.data(), outlets.messageBackButton.data(),
                                    outlets.messageTryAgainButton.data(), outlets.messageCloseButton.data()})
            QCOMPARE(!button->isHidden(), buttonsShown.contains(button->objectName()));
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QCOMPARE(Controls::tag(*outlets.messageBackButton), backTag < 0 ? 7 : backTag);
        QVERIFY(!Controls::isAnimating(*outlets.requestIndicator));
        QVERIFY(outlets.requestSendButton->isEnabled());
        QVERIFY(outlets.requestEmailField->isEnabled());
    }

    void emptyDetailEmptiesTheDetailLine()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        app.delegate().showOutcome(OutcomeKind::invalidRequest, QStringLiteral("HTTP Error"));
        app.delegate().showOutcome(OutcomeKind::invalidApplication, QString());
        QVERIFY(app.delegate().outlets().messageErrorField->text().isEmpty());
    }

    // A service may send any amount of text; the detail line shows a
    // bounded beginning of it, so that the window never stalls laying it out.
    void aLongDetailIsShownShortened_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("keptLength"); // -1: anywhere within bounds
        QString words;
        for (int i = 0; i < 1000000; ++i)
            words += QStringLiteral("word ");
        QTest::newRow("ten million characters of words") << QStringLiteral("Error 500: ") + words + words << -1;
        QTest::newRow("one long token") << QStringLiteral("Error 403: ") + QString(1000000, QLatin1Char('x')) << -1;
        QString emoji;
        for (int i = 0; i < 1000; ++i)
            emoji += QStringLiteral("\U0001F600");
        QTest::newRow("characters outside the basic plane") << QStringLiteral("Error 1: ") + emoji << -1;
        QTest::newRow("one character over") << QString(401, QLatin1Char('x')) << 400;
        // One letter whose accents run from before the cut to past the text
        // that is looked at around it: it goes whole.
        QTest::newRow("a letter across the cut")
            << QString(390, QLatin1Char('x')) + QLatin1Char('e') + QString(100, QChar(0x0301)) << 390;
    }

    void aLongDetailIsShownShortened()
    {
        QFETCH(QString, detail);
        QFETCH(int, keptLength);
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        app.delegate().showOutcome(OutcomeKind::invalidRequest, detail);

        const QString shown = app.delegate().outlets().messageErrorField->text();
        QVERIFY(shown.size() < 1000);
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(detail.startsWith(shown.chopped(1)));
        QVERIFY(QStringView(shown).isValidUtf16());
        if (keptLength >= 0)
            QCOMPARE(shown.size() - 1, keptLength);
    }

    void backFromInvalidRequestKeepsTheTypedAddress()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        const auto &outlets = app.delegate().outlets();
        Controls::selectPageAtIndex(*outlets.mainTabs, 1);
        QTest::keyClicks(outlets.requestEmailField, QStringLiteral("Ann@Example.org"));
        Controls::startAnimation(*outlets.requestIndicator);
        outlets.requestEmailField->setEnabled(false);
        outlets.requestSendButton->setEnabled(false);

        app.delegate().showOutcome(OutcomeKind::invalidRequest, QStringLiteral("HTTP Error"));
        QTest::mouseClick(outlets.messageBackButton, Qt::LeftButton);

        QCOMPARE(outlets.mainTabs->currentIndex(), 1);
        QCOMPARE(outlets.requestEmailField->text(), QStringLiteral("Ann@Example.org"));
        QVERIFY(outlets.requestEmailField->isEnabled());
        QVERIFY(outlets.requestSendButton->isEnabled());
        QVERIFY(!Controls::isAnimating(*outlets.requestIndicator));
    }

    void backFromInvalidApplicationReturnsToTheChoice()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        const auto &outlets = app.delegate().outlets();
        app.delegate().showOutcome(OutcomeKind::invalidApplication, QString());
        QTest::mouseClick(outlets.messageBackButton, Qt::LeftButton);
        QCOMPARE(outlets.mainTabs->currentIndex(), 0);
    }

    void tagSurvivesALaterRequestSent()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        const auto &outlets = app.delegate().outlets();
        app.delegate().showOutcome(OutcomeKind::invalidRequest, QStringLiteral("HTTP Error"));
        app.delegate().showOutcome(OutcomeKind::requestSent, QString());
        QCOMPARE(Controls::tag(*outlets.messageBackButton), 1);
        QVERIFY(outlets.messageBackButton->isHidden());
        QVERIFY(outlets.messageContactButton->isHidden());
        QVERIFY(outlets.messageErrorField->text().isEmpty());
    }

    void escapeGoesBackWhereThereIsAWayBack_data()
    {
        QTest::addColumn<OutcomeKind>("kind");
        QTest::addColumn<int>("pageAfterEscape");
        QTest::newRow("invalidApplication") << OutcomeKind::invalidApplication << 0;
        QTest::newRow("invalidRequest") << OutcomeKind::invalidRequest << 1;
        QTest::newRow("requestSent stays") << OutcomeKind::requestSent << 2;
        QTest::newRow("alreadyRequested stays") << OutcomeKind::alreadyRequested << 2;
    }

    void escapeGoesBackWhereThereIsAWayBack()
    {
        QFETCH(OutcomeKind, kind);
        QFETCH(int, pageAfterEscape);
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        app.delegate().showOutcome(kind, QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(app.delegate().outlets().mainTabs->currentIndex(), pageAfterEscape);
    }

    // Return presses the focused button, as Space does.
    void returnPressesTheFocusedButton()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        const auto &outlets = app.delegate().outlets();
        app.delegate().showOutcome(OutcomeKind::invalidRequest, QStringLiteral("HTTP Error"));
        outlets.messageBackButton->setFocus();
        QTest::keyClick(outlets.messageBackButton, Qt::Key_Return);
        QCOMPARE(outlets.mainTabs->currentIndex(), 1);

        auto *chooseButton = app.window().findChild<QPushButton *>("chooseButton");
        Controls::selectPageAtIndex(*outlets.mainTabs, 0);
        chooseButton->setFocus();
        QSignalSpy chosen(chooseButton, &QPushButton::clicked);
        QTimer::singleShot(0, &app.window(), [&app] {
            // The panel opens as a sheet; close it again.
            if (auto *panel = app.window().findChild<QDialog *>())
                panel->reject();
        });
        QTest::keyClick(chooseButton, Qt::Key_Enter);
        QCOMPARE(chosen.count(), 1);
    }

    // Each page's buttons, the e-mail label and the menus carry mnemonics,
    // and none of the same page collide, in every language.
    void mnemonicsAreThereAndDistinct_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    }

    void mnemonicsAreThereAndDistinct()
    {
        QFETCH(QLocale, locale);
        TestEnvironment test(locale);
        MigratorApplication app(test.environment());
        const auto mnemonic = [](const QString &text) {
            const QKeySequence key = QKeySequence::mnemonic(text);
            return key.isEmpty() ? QString() : key.toString();
        };
        QStringList menus;
        for (QAction *action : app.window().menuBar()->actions()) {
            QVERIFY2(!mnemonic(action->text()).isEmpty(), qPrintable(action->text()));
            menus.append(mnemonic(action->text()));
        }
        const QStringList pages{"pageChoose", "pageRequest", "pageOutcome"};
        for (const QString &pageName : pages) {
            QWidget *page = app.window().findChild<QWidget *>(pageName);
            QVERIFY(page);
            QStringList taken = menus;
            QStringList texts;
            for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
                if (!button->objectName().isEmpty()) // not Qt's own, such as the field's clear button
                    texts.append(button->text());
            }
            for (QLabel *label : page->findChildren<QLabel *>()) {
                if (label->buddy())
                    texts.append(label->text());
            }
            QVERIFY(!texts.isEmpty());
            for (const QString &text : texts) {
                const QString key = mnemonic(text);
                QVERIFY2(!key.isEmpty(), qPrintable(pageName + ": " + text));
                QVERIFY2(!taken.contains(key), qPrintable(pageName + ": " + text + " takes " + key));
                taken.append(key);
            }
        }
    }

    void registeredDefaultNeverReachesTheSettingsFile()
    {
        TestEnvironment test;
        {
            MigratorApplication app(test.environment());
            app.launch();
            app.delegate().applicationWillTerminate();
        }
        QVERIFY(!test.readSettings().contains("Migrated"));
    }

    void closingEndsTheApplication_data()
    {
        QTest::addColumn<Closing>("closing");
        QTest::newRow("the window closed") << Closing::windowClosed;
        QTest::newRow("the Close button of the success screen") << Closing::closeButton;
        QTest::newRow("Ctrl+W, the key that closes a window") << Closing::closeKey;
    }

    void closingEndsTheApplication()
    {
        QFETCH(Closing, closing);
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QApplication::quitOnLastWindowClosed());
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        QSignalSpy quit(qApp, &QCoreApplication::aboutToQuit);
        bool safetyNetFired = false;
        // Keys come from the windowing system, to the active window.
        QWindow *window = app.window().windowHandle();
        QVERIFY(window);
        switch (closing) {
        case Closing::windowClosed:
            QTimer::singleShot(0, &app.window(), &QWidget::close);
            break;
        case Closing::closeButton:
            app.delegate().showOutcome(OutcomeKind::requestSent, QString());
            QTimer::singleShot(0, app.delegate().outlets().messageCloseButton.data(), &QPushButton::click);
            break;
        case Closing::closeKey:
            QTimer::singleShot(0, window, [window] { QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier); });
            break;
        }
        QTimer::singleShot(10000, qApp, [&safetyNetFired] {
            safetyNetFired = true;
            QCoreApplication::quit();
        });
        QApplication::exec();
        QVERIFY(!safetyNetFired);
        QCOMPARE(quit.count(), 1);
    }
};

QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
