/*
 * Drives a real MigratorApplication, built on a TestEnvironment, through launch, the outcome page
 * and its buttons, keyboard handling, mnemonics and quitting. After each step it checks the
 * MainWindow's current page, its labels, which buttons show, which widget has focus and the page
 * tag on messageBackButton that says where Back leads. Outcomes are set through the delegate's
 * showOutcome directly rather than by a real send. Expected texts come from the application's own
 * string table, and some tests also check that the table returned a translation rather than the
 * bare key. Every test builds its own environment and application.
 */
#include "app/MigratorApplication.h"
#include "selection/DragDropView.h"
#include "support/TestEnvironment.h"
#include "support/WindowControls.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using Page = MainWindow::Page;
// Registers Page as a meta-type so that it can be a QTest data column and a QCOMPARE operand.
Q_DECLARE_METATYPE(Page)

// Launch, the outcome screens and navigation back, on the real window.
class TestAppDelegate : public QObject
{
    Q_OBJECT

public:
    // How the user ends the program.
    enum class Closing { windowClosed, closeButton, closeKey };
    // Q_ENUM registers Closing with the meta-object system so that QFETCH can take it from a data
    // column.
    Q_ENUM(Closing)

private slots:
    // Test mode points QStandardPaths at test-only locations, so settings the application writes
    // stay out of the user's real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void launchWithNothingStoredShowsTheChoice()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();

        QCOMPARE(app.window().currentPage(), Page::choice);
        QCOMPARE(app.window().dropArea().delegate(), &app.delegate());
        QVERIFY(!app.delegate().appLocation());
        // The delegate's requestBoundary is checked as an exact constant, so any change to it must
        // change this test too.
        QCOMPARE(app.delegate().requestBoundary, QStringLiteral("-----KVRequestBoundary-----"));
    }

    void launchWithMigratedStoredShowsAlreadyRequested()
    {
        TestEnvironment test;
        // A stored Migrated=true makes launch go straight to the already-requested outcome instead
        // of the choice.
        test.writeSettings("[General]\nMigrated=true\n");
        MigratorApplication app(test.environment());
        app.launch();

        MainWindow &window = app.window();
        QCOMPARE(window.currentPage(), Page::outcome);
        QCOMPARE(control<QLabel>(window, "messageTitle")->text(), app.strings().text("already_requested"));
        QCOMPARE(control<QLabel>(window, "messageSubtitle")->text(),
                 app.strings().text("already_requested_explanation"));
        // Rules out a lookup that echoed the key for a missing entry, which would let the
        // comparisons above pass without a translation.
        QVERIFY(control<QLabel>(window, "messageTitle")->text() != QLatin1String("already_requested"));
        QVERIFY(control<QLabel>(window, "messageErrorField")->text().isEmpty());
        QVERIFY(control<QPushButton>(window, "messageBackButton")->isHidden());
        // Someone who mistyped the address can still reach the maker.
        QVERIFY(!control<QPushButton>(window, "messageContactButton")->isHidden());
        QVERIFY(!control<QPushButton>(window, "messageCloseButton")->isHidden());
        QVERIFY(control<QPushButton>(window, "messageTryAgainButton")->isHidden());
        QCOMPARE(window.dropArea().delegate(), &app.delegate());
        // The form, should it come up, is idle: Send and the address enabled.
        QVERIFY(!window.isSending());
        // Showing the form after this launch checks that it did not start out in the sending
        // state.
        window.showPage(Page::request);
        QVERIFY(control<QPushButton>(window, "requestSendButton")->isEnabled());
        QVERIFY(control<QLineEdit>(window, "requestEmailField")->isEnabled());
        QVERIFY(!window.isSending());
    }

    void launchWithMigratedStoredFalseShowsTheChoice()
    {
        TestEnvironment test;
        // An explicit false must behave exactly like no stored value.
        test.writeSettings("[General]\nMigrated=false\n");
        MigratorApplication app(test.environment());
        app.launch();
        QCOMPARE(app.window().currentPage(), Page::choice);
    }

    void showOutcome_data()
    {
        QTest::addColumn<OutcomeKind>("kind");
        QTest::addColumn<QString>("titleKey");
        QTest::addColumn<QString>("subtitleKey");
        QTest::addColumn<QStringList>("buttonsShown");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("backTag"); // -1: left as it was (a page no outcome leads back to)

        // The 0 and 1 in the last column are Page values cast from int; the escape test below
        // shows these two outcomes return to the choice and the request page.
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
        MainWindow &window = app.window();
        // Start from the busy request form, with a tag no outcome sets.
        window.showPage(Page::outcome);
        auto *back = control<QPushButton>(window, "messageBackButton");
        // Page::outcome as Back's tag is a sentinel: it is still there after showOutcome only when
        // the outcome left the tag alone, which rows with -1 expect.
        MainWindow::setTag(*back, Page::outcome);
        window.showPage(Page::request);
        // Sending disables Send and the e-mail field; the last checks confirm that showOutcome
        // leaves that state as it was.
        window.setSending(true);
        QVERIFY(!control<QPushButton>(window, "requestSendButton")->isEnabled());

        // The detail holds markup so the test can prove the label shows it as plain text.
        app.delegate().showOutcome(kind, QStringLiteral("Error 500: <b>Down</b>"));

        QCOMPARE(window.currentPage(), Page::outcome);
        QCOMPARE(control<QLabel>(window, "messageTitle")->text(), app.strings().text(titleKey));
        QCOMPARE(control<QLabel>(window, "messageSubtitle")->text(), app.strings().text(subtitleKey));
        QVERIFY(control<QLabel>(window, "messageTitle")->text() != titleKey);
        // The detail is shown verbatim, never as markup.
        auto *detail = control<QLabel>(window, "messageErrorField");
        QCOMPARE(detail->text(), QStringLiteral("Error 500: <b>Down</b>"));
        QCOMPARE(detail->textFormat(), Qt::PlainText);
        // Each of the four outcome buttons must be visible exactly when the row lists it, so an
        // extra visible button fails as surely as a missing one.
        for (const char *name :
             {"messageContactButton", "messageBackButton", "messageTryAgainButton", "messageCloseButton"})
            QCOMPARE(!control<QPushButton>(window, name)->isHidden(), buttonsShown.contains(name));
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        // Rows with -1 expect the sentinel set above; the others expect Page(backTag).
        QCOMPARE(MainWindow::tag(*back), backTag < 0 ? Page::outcome : Page(backTag));
        // Not a send's own end: the send stays busy until its result.
        QVERIFY(window.isSending());
        QVERIFY(!control<QPushButton>(window, "requestSendButton")->isEnabled());
        QVERIFY(!control<QLineEdit>(window, "requestEmailField")->isEnabled());
    }

    void emptyDetailEmptiesTheDetailLine()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        // The first outcome fills the detail line, so the second, with an empty detail, must clear
        // it rather than leave the old text.
        app.delegate().showOutcome(OutcomeKind::invalidRequest, QStringLiteral("HTTP Error"));
        app.delegate().showOutcome(OutcomeKind::invalidApplication, QString());
        QVERIFY(control<QLabel>(app.window(), "messageErrorField")->text().isEmpty());
    }

    // A service may send any amount of text; the detail line shows a
    // bounded beginning of it, so that the window never stalls laying it out.
    void aLongDetailIsShownShortened_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("keptLength"); // -1: anywhere within bounds
        QString words;
        // A million repetitions of five characters, doubled in the row below, give the ten million
        // characters the row is named for.
        for (int i = 0; i < 1000000; ++i)
            words += QStringLiteral("word ");
        QTest::newRow("ten million characters of words") << QStringLiteral("Error 500: ") + words + words << -1;
        QTest::newRow("one long token") << QStringLiteral("Error 403: ") + QString(1000000, QLatin1Char('x')) << -1;
        QString emoji;
        // Each U+1F600 is a surrogate pair in UTF-16, so a cut by code units could split one; the
        // isValidUtf16 check catches that.
        for (int i = 0; i < 1000; ++i)
            emoji += QStringLiteral("\U0001F600");
        QTest::newRow("characters outside the basic plane") << QStringLiteral("Error 1: ") + emoji << -1;
        // 401 characters is one past the 400 the line keeps, so exactly 400 must remain before the
        // ellipsis.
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

        const QString shown = control<QLabel>(app.window(), "messageErrorField")->text();
        // Well below every input here, the largest of which runs to ten million characters.
        QVERIFY(shown.size() < 1000);
        // U+2026 is the horizontal ellipsis that marks the cut.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // chopped(1) drops the ellipsis; what remains must be a prefix of the detail, so the text
        // is only shortened, never rewritten.
        QVERIFY(detail.startsWith(shown.chopped(1)));
        QVERIFY(QStringView(shown).isValidUtf16());
        // keptLength counts the characters before the ellipsis, hence size() - 1.
        if (keptLength >= 0)
            QCOMPARE(shown.size() - 1, keptLength);
    }

    void backFromInvalidRequestKeepsTheTypedAddress()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        MainWindow &window = app.window();
        window.showPage(Page::request);
        auto *field = control<QLineEdit>(window, "requestEmailField");
        // Mixed case checks that the address comes back exactly as typed.
        QTest::keyClicks(field, QStringLiteral("Ann@Example.org"));

        app.delegate().showOutcome(OutcomeKind::invalidRequest, QStringLiteral("HTTP Error"));
        // invalidRequest tags Back with the request page, so the click returns to the form, which
        // must be idle and editable again.
        QTest::mouseClick(control<QPushButton>(window, "messageBackButton"), Qt::LeftButton);

        QCOMPARE(window.currentPage(), Page::request);
        QCOMPARE(field->text(), QStringLiteral("Ann@Example.org"));
        QVERIFY(field->isEnabled());
        QVERIFY(control<QPushButton>(window, "requestSendButton")->isEnabled());
        QVERIFY(!window.isSending());
    }

    void backFromInvalidApplicationReturnsToTheChoice()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        app.delegate().showOutcome(OutcomeKind::invalidApplication, QString());
        QTest::mouseClick(control<QPushButton>(app.window(), "messageBackButton"), Qt::LeftButton);
        QCOMPARE(app.window().currentPage(), Page::choice);
    }

    void tagSurvivesALaterRequestSent()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        const MainWindow &window = app.window();
        app.delegate().showOutcome(OutcomeKind::invalidRequest, QStringLiteral("HTTP Error"));
        app.delegate().showOutcome(OutcomeKind::requestSent, QString());
        auto *back = control<QPushButton>(window, "messageBackButton");
        // requestSent hides Back but keeps the tag the earlier invalidRequest set; only the
        // visibility and the detail line change.
        QCOMPARE(MainWindow::tag(*back), Page::request);
        QVERIFY(back->isHidden());
        QVERIFY(control<QPushButton>(window, "messageContactButton")->isHidden());
        QVERIFY(control<QLabel>(window, "messageErrorField")->text().isEmpty());
    }

    void escapeGoesBackWhereThereIsAWayBack_data()
    {
        QTest::addColumn<OutcomeKind>("kind");
        QTest::addColumn<Page>("pageAfterEscape");
        QTest::newRow("invalidApplication") << OutcomeKind::invalidApplication << Page::choice;
        QTest::newRow("invalidRequest") << OutcomeKind::invalidRequest << Page::request;
        QTest::newRow("requestSent stays") << OutcomeKind::requestSent << Page::outcome;
        QTest::newRow("alreadyRequested stays") << OutcomeKind::alreadyRequested << Page::outcome;
    }

    void escapeGoesBackWhereThereIsAWayBack()
    {
        QFETCH(OutcomeKind, kind);
        QFETCH(Page, pageAfterEscape);
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        app.delegate().showOutcome(kind, QString());
        // Escape goes to the widget showOutcome focused, the same one for each kind of outcome.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(app.window().currentPage(), pageAfterEscape);
    }

    // Return presses the focused button, as Space does.
    void returnPressesTheFocusedButton()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        app.delegate().showOutcome(OutcomeKind::invalidRequest, QStringLiteral("HTTP Error"));
        auto *back = control<QPushButton>(app.window(), "messageBackButton");
        // Focus is set by hand because after invalidRequest Try Again, not Back, takes it.
        back->setFocus();
        QTest::keyClick(back, Qt::Key_Return);
        QCOMPARE(app.window().currentPage(), Page::request);

        auto *chooseButton = control<QPushButton>(app.window(), "chooseButton");
        app.window().showPage(Page::choice);
        chooseButton->setFocus();
        QSignalSpy chosen(chooseButton, &QPushButton::clicked);
        // Armed before the key press, this zero-delay timer fires once events are processed after
        // Choose opens the panel, and rejects the panel so the test is not left waiting on it.
        QTimer::singleShot(0, &app.window(), [&app] {
            // The panel opens as a sheet; close it again.
            if (auto *panel = app.window().findChild<QDialog *>())
                panel->reject();
        });
        // Key_Enter is the keypad Enter, a different key from the Return used above; both must
        // press the focused button.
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
        showEveryPage(app.window());
        // QKeySequence::mnemonic gives the Alt shortcut for the character after '&', or an empty
        // sequence when the text has none; the string form lets the keys be compared in a
        // QStringList.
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
            // Each page starts from the menu bar's keys, which stay reachable on every page; a key
            // may repeat across pages but not within one page or with a menu.
            QStringList taken = menus;
            QStringList texts;
            for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
                if (!button->objectName().isEmpty()) // not Qt's own, such as the field's clear button
                    texts.append(button->text());
            }
            for (QLabel *label : page->findChildren<QLabel *>()) {
                // Only a label with a buddy has a working mnemonic, since the key moves focus to
                // that buddy.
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
            // Ending the scope destroys the application before the settings file is read, so
            // anything it writes at shutdown is already there.
            app.window().close(); // the program ends
        }
        // A default registered for Migrated must never be written out; only a stored value should
        // put the key in the file.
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
        // Closing the last window can end exec() only while quitOnLastWindowClosed is on.
        QVERIFY(QApplication::quitOnLastWindowClosed());
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        QSignalSpy quit(qApp, &QCoreApplication::aboutToQuit);
        bool safetyNetFired = false;
        // Keys come from the windowing system, to the active window.
        QWindow *window = app.window().windowHandle();
        QVERIFY(window);
        switch (closing) {
        case Closing::windowClosed:
            // Each way of closing is queued with a zero delay, so it runs after exec() below has
            // started the event loop it must end.
            QTimer::singleShot(0, &app.window(), &QWidget::close);
            break;
        case Closing::closeButton:
            app.delegate().showOutcome(OutcomeKind::requestSent, QString());
            QTimer::singleShot(0, control<QPushButton>(app.window(), "messageCloseButton"), &QPushButton::click);
            break;
        case Closing::closeKey:
            QTimer::singleShot(0, window, [window] { QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier); });
            break;
        }
        // If nothing has quit within ten seconds, this quits instead, so exec() returns and the
        // flag fails the test rather than leaving it hanging.
        QTimer::singleShot(10000, qApp, [&safetyNetFired] {
            safetyNetFired = true;
            QCoreApplication::quit();
        });
        QApplication::exec();
        QVERIFY(!safetyNetFired);
        // Exactly one aboutToQuit: the application quits once, neither not at all nor twice.
        QCOMPARE(quit.count(), 1);
    }
};

QTEST_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
