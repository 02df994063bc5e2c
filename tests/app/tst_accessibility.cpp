#include "app/AboutBox.h"
#include "app/ContactDialog.h"
#include "app/MigratorApplication.h"
#include "app/RequestContentsView.h"
#include "request/SendResult.h"
#include "selection/DragDropView.h"
#include "support/BundleFixture.h"
#include "support/TestEnvironment.h"
#include "support/WindowControls.h"

#include <QAccessible>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

Q_DECLARE_METATYPE(SendResult)

namespace {

QString accessibleText(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->text(kind) : QString();
}

// What a screen reader says as the keyboard arrives on the widget: its
// accessible name, then its description.
QString heardOnArrival(QWidget *widget)
{
    return accessibleText(widget, QAccessible::Name) + QLatin1Char(' ')
        + accessibleText(widget, QAccessible::Description);
}

// Drags the folder over the drop area and drops it, as the file manager does.
void dropFolder(DragDropView &view, const QString &folder)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder)});
    const QPoint centre = view.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
}

// Four rows: English and French, each with the flag off and on.
void addRowsInBothLanguages(const char *flag, const char *off, const char *on)
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>(flag);
    for (const QLocale &locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::French, QLocale::France)}) {
        const QString language = QLocale::languageToString(locale.language());
        QTest::addRow("%s, %s", qPrintable(language), off) << locale << false;
        QTest::addRow("%s, %s", qPrintable(language), on) << locale << true;
    }
}

// The next widget that Tab would move to, visible or not.
QWidget *nextTabStop(QWidget *widget)
{
    for (QWidget *next = widget->nextInFocusChain(); next && next != widget; next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus)
            return next;
    }
    return nullptr;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void everyControlIsAnnounced_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    }

    void everyControlIsAnnounced()
    {
        QFETCH(QLocale, locale);
        TestEnvironment test(locale);
        MigratorApplication app(test.environment());
        app.launch();
        showEveryPage(app.window());
        QWidget &window = app.window();

        const auto widgets = window.findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            // The detail lines' names are their texts, filled in with an outcome.
            if (widget->focusPolicy() == Qt::NoFocus || widget->objectName().startsWith("qt_")
                || widget->objectName().startsWith("_q_") || widget->objectName().isEmpty()
                || widget->objectName() == QLatin1String("messageErrorField")
                || widget->objectName() == QLatin1String("messageSupportField"))
                continue;
            const QString name = accessibleText(widget, QAccessible::Name);
            QVERIFY2(!name.isEmpty(), qPrintable(widget->objectName()));
            QVERIFY2(!name.contains('_'), qPrintable(widget->objectName() + ": " + name));
        }

        // The drop area is announced with its keyboard alternative.
        DragDropView *dropArea = &app.window().dropArea();
        QVERIFY(!accessibleText(dropArea, QAccessible::Name).isEmpty());
        const QString chooseTitle = control<QPushButton>(window, "chooseButton")->text().remove('&');
        QVERIFY(accessibleText(dropArea, QAccessible::Description).contains(chooseTitle));
        QVERIFY(!accessibleText(control(window, "requestIndicator"), QAccessible::Name).isEmpty());
        auto *field = control<QLineEdit>(window, "requestEmailField");
        QVERIFY(!accessibleText(field, QAccessible::Description).isEmpty());
        QVERIFY(!accessibleText(control(window, "messageErrorField"), QAccessible::Description).isEmpty());
        // Announced as a group of controls, not as a window frame.
        QCOMPARE(QAccessible::queryAccessibleInterface(dropArea)->role(), QAccessible::Grouping);
        // The detail line is read as text, and Details is an expander (see
        // tst_widgetaccessibility for what each says).
        QVERIFY(QAccessible::queryAccessibleInterface(control(window, "messageErrorField"))->textInterface());
        QVERIFY(QAccessible::queryAccessibleInterface(control(window, "requestDetailsButton"))->state().expandable);
        // The field's clear button has a name of its own.
        const auto fieldChildren = field->findChildren<QWidget *>();
        QVERIFY(!fieldChildren.isEmpty());
        for (QWidget *child : fieldChildren)
            QVERIFY(!accessibleText(child, QAccessible::Name).isEmpty());
        // An outcome's detail is what the detail line says.
        const QString detail = QStringLiteral("Error 403: Receipt already used");
        app.delegate().showOutcome(OutcomeKind::invalidRequest, detail);
        QCOMPARE(accessibleText(control(window, "messageErrorField"), QAccessible::Name), detail);
    }

    void dropAreaSaysWhileItIsLooking_data() { everyControlIsAnnounced_data(); }

    void dropAreaSaysWhileItIsLooking()
    {
        QFETCH(QLocale, locale);
        TestEnvironment test(locale);
        MigratorApplication app(test.environment());
        app.launch();
        DragDropView &view = app.window().dropArea();
        auto *hint = app.window().findChild<QLabel *>("dropHint");
        QVERIFY(hint);
        const QString idleDescription = accessibleText(&view, QAccessible::Description);
        const QString idleHint = hint->text();
        QTemporaryDir folder;
        dropFolder(view, folder.path());

        QVERIFY(view.isSearching());
        QCOMPARE(accessibleText(&view, QAccessible::Description), app.strings().text("a11y_drop_area_searching"));
        QCOMPARE(hint->text(), app.strings().text("drop_searching"));
        QVERIFY(hint->text() != QLatin1String("drop_searching"));
        QTRY_VERIFY(!view.isSearching());
        QCOMPARE(accessibleText(&view, QAccessible::Description), idleDescription);
        QCOMPARE(hint->text(), idleHint);
    }

    // An outcome is read once, in the user's language, as the keyboard
    // arrives on its primary button: title, then what happened, then what
    // to do. The other buttons say only what they do.
    void eachOutcomeIsAnnouncedOnce_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<OutcomeKind>("kind");
        QTest::addColumn<QString>("note");
        for (const QLocale &locale :
             {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::French, QLocale::France)}) {
            const QString language = QLocale::languageToString(locale.language());
            QTest::addRow("%s, invalid application", qPrintable(language))
                << locale << OutcomeKind::invalidApplication << "";
            QTest::addRow("%s, sent", qPrintable(language))
                << locale << OutcomeKind::requestSent << "To ann@example.org.";
            QTest::addRow("%s, failed", qPrintable(language))
                << locale << OutcomeKind::invalidRequest << "Unreachable.";
            QTest::addRow("%s, already requested", qPrintable(language))
                << locale << OutcomeKind::alreadyRequested << "";
        }
    }

    void eachOutcomeIsAnnouncedOnce()
    {
        QFETCH(QLocale, locale);
        QFETCH(OutcomeKind, kind);
        QFETCH(QString, note);
        TestEnvironment test(locale);
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        app.delegate().showOutcome(kind, QStringLiteral("HTTP Error"), note);

        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        const QString title = control<QLabel>(app.window(), "messageTitle")->text();
        QStringList words{title + '.'};
        if (!note.isEmpty())
            words.append(note);
        words.append(control<QLabel>(app.window(), "messageSubtitle")->text());
        QCOMPARE(accessibleText(focused, QAccessible::Description), words.join(' '));
        for (QPushButton *button : app.window().findChild<QWidget *>("pageOutcome")->findChildren<QPushButton *>()) {
            if (button != focused)
                QVERIFY2(!accessibleText(button, QAccessible::Description).contains(title),
                         qPrintable(button->objectName()));
        }
    }

    // A failed send is read once, as the keyboard arrives on its primary
    // button: what happened, the service's reason when it gave one, and
    // what to do, each once.
    void aFailedSendIsAnnouncedOnce_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<SendResult>("result");
        QTest::addColumn<QStringList>("heard"); // after the title: keys of the string table, or the text itself
        for (const QLocale &locale :
             {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::French, QLocale::France)}) {
            const QString language = QLocale::languageToString(locale.language());
            QTest::addRow("%s, refused with a reason", qPrintable(language))
                << locale
                << SendResult{.detail = "Error 403: This receipt was already used",
                              .cause = FailureCause::refused,
                              .serviceMessage = "This receipt was already used",
                              .supportLine = "HTTP 200, service status 403"}
                << QStringList{"failure_refused", "Error 403: This receipt was already used"};
            QTest::addRow("%s, unreachable", qPrintable(language))
                << locale
                << SendResult{.detail = "Could not connect to the server",
                              .cause = FailureCause::unreachable,
                              .supportLine = "connection refused"}
                << QStringList{"failure_unreachable"};
        }
    }

    void aFailedSendIsAnnouncedOnce()
    {
        QFETCH(QLocale, locale);
        QFETCH(SendResult, result);
        QFETCH(QStringList, heard);
        TestEnvironment test(locale);
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        app.window().showSendResult(result, QString());

        const QString title = control<QLabel>(app.window(), "messageTitle")->text();
        QStringList expected{title + '.'};
        for (const QString &words : std::as_const(heard))
            expected.append(app.strings().text(words) != words ? app.strings().text(words) : words);
        QCOMPARE(accessibleText(QApplication::focusWidget(), QAccessible::Description), expected.join(' '));
        const QString arrival = heardOnArrival(QApplication::focusWidget());
        for (const QString &words : std::as_const(expected))
            QCOMPARE(arrival.count(words), 1);
    }

    // What the drop area says while it looks, and when it found nothing or
    // was stopped, is heard once, as the keyboard moves to the control that
    // matters then: Stop while it looks, Choose after.
    void whatTheDropAreaSaysIsHeardOnce_data() { addRowsInBothLanguages("stopped", "nothing found", "stopped"); }

    void whatTheDropAreaSaysIsHeardOnce()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, stopped);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Documents")));
        for (int i = 0; stopped && i < 400; ++i)
            QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Folder %1/Tool %1.app").arg(i)));
        TestEnvironment test(locale);
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        DragDropView &view = app.window().dropArea();
        QCOMPARE(accessibleText(control(app.window(), "chooseButton"), QAccessible::Description),
                 app.strings().text("a11y_choose_button_description"));
        // Each look at a find takes a while, as on a slow disk.
        QSemaphore looked;
        view.setChoiceTest([&looked](const QUrl &) {
            looked.release();
            QThread::msleep(20);
            return false;
        });
        dropFolder(view, folder.path());
        QVERIFY(view.isSearching());
        const StringTable &strings = app.strings();
        auto *stop = control<QPushButton>(app.window(), "dropStopButton");
        QCOMPARE(QApplication::focusWidget(), stop);
        QCOMPARE(heardOnArrival(stop).count(strings.text("drop_searching")), 1);
        if (stopped) {
            QVERIFY(looked.tryAcquire(1, 5000));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QTRY_VERIFY(!view.isSearching());

        const QString nothingFound = strings.text("drop_nothing_found").arg(QDir::toNativeSeparators(folder.path()));
        const QString heard = heardOnArrival(QApplication::focusWidget());
        QCOMPARE(heard.count(nothingFound), stopped ? 0 : 1);
        QCOMPARE(heard.count(strings.text("a11y_drop_search_stopped")), stopped ? 1 : 0);
        QVERIFY(strings.text("a11y_drop_search_stopped") != QLatin1String("a11y_drop_search_stopped"));
        QCOMPARE(QApplication::focusWidget(), control(app.window(), "chooseButton"));
    }

    // The form says as it comes up what a sighted customer reads on it: a
    // copy without a receipt is heard of once, with the field that takes
    // the keyboard, and the summary says what such a request carries.
    void aCopyWithoutAReceiptIsHeardOfOnce_data() { addRowsInBothLanguages("receipt", "without", "with a receipt"); }

    void aCopyWithoutAReceiptIsHeardOfOnce()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, receipt);
        QTemporaryDir folder;
        const QString product = BundleFixture::makeApp(
            folder.path(), QStringLiteral("Quorvane.app"), BundleFixture::quorvaneInfo(), BundleFixture::Format::Xml,
            receipt ? std::optional(QByteArray("\x30\x82 receipt")) : std::nullopt);
        TestEnvironment test(locale);
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        app.delegate().applicationChosen(QUrl::fromLocalFile(product));

        const StringTable &strings = app.strings();
        QCOMPARE(QApplication::focusWidget(), control(app.window(), "requestEmailField"));
        QCOMPARE(heardOnArrival(QApplication::focusWidget()).count(strings.text("request_no_receipt")),
                 receipt ? 0 : 1);
        const char *summary = receipt ? "request_contents_summary" : "request_contents_summary_no_receipt";
        QVERIFY(strings.text(summary) != QLatin1String(summary));
        QCOMPARE(control<QLabel>(app.window(), "requestContentsSummary")->text(), strings.text(summary));
    }

    // Sending is announced as the keyboard moves to Cancel, the one control
    // that matters while a request is on its way.
    void sendingIsAnnounced()
    {
        TestEnvironment test(QLocale(QLocale::French, QLocale::France));
        QTemporaryDir folder;
        const QString product =
            BundleFixture::makeApp(folder.path(), QStringLiteral("Quorvane.app"), BundleFixture::quorvaneInfo());
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        app.delegate().didDropFiles({QUrl::fromLocalFile(product)}, QUrl::fromLocalFile(product));
        QTest::keyClicks(control(app.window(), "requestEmailField"), QStringLiteral("ann@example.org"));
        app.delegate().sendRequest(control(app.window(), "requestSendButton"));

        auto *cancel = control<QPushButton>(app.window(), "requestCancelButton");
        QCOMPARE(QApplication::focusWidget(), cancel);
        QCOMPARE(accessibleText(cancel, QAccessible::Description), app.strings().text("a11y_busy_indicator"));
        QVERIFY(app.delegate().cancelRequest());
    }

    // The About box is a dialog to read at leisure, not an alert.
    void aboutIsADialog()
    {
        TestEnvironment test;
        StringTable strings(test.environment().locale);
        AboutBox about(strings, test.environment().siteRoot);
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&about);
        QVERIFY(interface);
        QCOMPARE(interface->role(), QAccessible::Dialog);
        QVERIFY(!interface->text(QAccessible::Name).isEmpty());
    }

    // The contact address is there to copy, not to edit.
    void contactAddressIsReadOnly()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        ContactDialog *dialog = ContactDialog::open(QUrl("https://example.com/contact"), app.strings(), app.window());
        auto *address = dialog->findChild<QLineEdit *>("contactAddress");
        QVERIFY(address);
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(address);
        QVERIFY(interface);
        QVERIFY(interface->state().readOnly);
        QVERIFY(!interface->state().editable);
        dialog->close();
    }

    void tabOrderFollowsEachPage()
    {
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        showEveryPage(app.window());
        const MainWindow &window = app.window();
        const auto tabStop = [&window](const char *name) { return control(window, name); };
        // The chosen copy's Change button heads the form, above the field.
        QWidget *changeButton = tabStop("requestChangeButton");
        QVERIFY(changeButton);
        QCOMPARE(nextTabStop(tabStop("chooseButton")), changeButton);
        QCOMPARE(nextTabStop(changeButton), tabStop("requestEmailField"));
        QCOMPARE(nextTabStop(tabStop("requestEmailField")), tabStop("requestCancelButton"));
        QCOMPARE(nextTabStop(tabStop("requestCancelButton")), tabStop("requestSendButton"));
        auto *detailsButton = control<QToolButton>(window, "requestDetailsButton");
        QCOMPARE(nextTabStop(tabStop("requestSendButton")), detailsButton);
        QCOMPARE(nextTabStop(detailsButton), tabStop("messageErrorField"));
        // The list of the request's details, made when first shown, takes
        // its place after its button.
        detailsButton->click();
        QWidget *details = tabStop("requestDetails");
        QVERIFY(details);
        QCOMPARE(nextTabStop(detailsButton), details);
        QCOMPARE(nextTabStop(details), tabStop("messageErrorField"));
        QVERIFY(!accessibleText(details, QAccessible::Name).isEmpty());
        QCOMPARE(nextTabStop(tabStop("messageErrorField")), tabStop("messageSupportField"));
        QCOMPARE(nextTabStop(tabStop("messageSupportField")), tabStop("messageContactButton"));
        QCOMPARE(nextTabStop(tabStop("messageContactButton")), tabStop("messageCopyButton"));
        QCOMPARE(nextTabStop(tabStop("messageCopyButton")), tabStop("messageBackButton"));
        QCOMPARE(nextTabStop(tabStop("messageBackButton")), tabStop("messageTryAgainButton"));
        QCOMPARE(nextTabStop(tabStop("messageTryAgainButton")), tabStop("messageCloseButton"));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
