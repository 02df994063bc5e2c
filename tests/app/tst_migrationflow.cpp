/*
 * Drives the migration program end to end under QTest, checking both the window and what the local
 * HTTPS server recorded. Before each test slot, init builds a fresh WindowFixture. Each test
 * scripts the server's answers with setReplies and sets any environment fields such as
 * transferTimeout, siteRoot or networkModule, all before launching the program onto the request
 * form. It then types or pastes an address and checks the pages, labels, focus and settings file.
 * The helpers in the anonymous namespace act only through controls a user could reach, so a click
 * the busy window refuses is skipped rather than forced.
 */
#include "app/ChosenCopyView.h"
#include "app/MigratorApplication.h"
#include "app/RequestContentsView.h"
#include "platform/UserDefaults.h"
#include "request/RequestFields.h"
#include "selection/ApplicationPanel.h"
#include "support/BundleFixture.h"
#include "support/HttpsTestServer.h"
#include "support/MultipartReader.h"
#include "support/TestCertificate.h"
#include "support/TestEnvironment.h"
#include "support/WindowFixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

// The migration request from end to end: the real controller and window,
// a fixture bundle, an address typed into the field, and a local HTTPS
// server that records what arrives and answers as each test scripts it.
namespace {

// Every QTRY_*_WITH_TIMEOUT wait uses this bound, and so does the safety-net timer in
// closingTheWindowDuringASendEndsTheProgram, so a hang fails after 30 s instead of blocking the
// run.
constexpr int patience = 30000; // ms; only a bound for a hung test, never a measurement

// The body the service sends when it accepts. The rows of replies_data show that an HTTP success
// alone is not enough: a 200 with another status fails, and so does a 404 carrying this very body.
const QByteArray accepted = R"({"status":200,"error":""})";

// Every call returns the same 2500 bytes. init hands them to the fixture as the bundle's receipt,
// and later tests rebuild them to compare with the base64 file field or with the size shown in the
// details.
QByteArray receiptBytes()
{
    QByteArray bytes(2500, Qt::Uninitialized);
    // A generator with a fixed seed, rather than the global one, is what makes two calls yield
    // equal bytes.
    QRandomGenerator generator(11);
    // bounded(256) yields 0 to 255, so every byte value can occur once cast to char.
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Makes the fixture's receipt as large as a receipt may be (sparse), so
// that building the request takes a while.
bool makeReceiptLargest(const QString &application)
{
    QFile receipt(application + QStringLiteral("/Contents/_MASReceipt/receipt"));
    // ReadWrite keeps the existing bytes, and resize then extends the file to maximumReceiptSize
    // without writing data. The && skips resize when open fails, and the false result lets callers
    // wrap the call in QVERIFY.
    return receipt.open(QIODevice::ReadWrite) && receipt.resize(maximumReceiptSize);
}

// Line breaks and other control characters cannot be typed into the
// field, but they arrive with pasted text.
void pasteAndPressReturn(ProgramRun &run, const QString &address)
{
    // setText puts the whole string in at once, skipping per-key input, so \r\n or U+2028 reach
    // the field; Return then starts the send just as after typing.
    run.addressField()->setText(address);
    QTest::keyClick(run.addressField(), Qt::Key_Return);
}

QMessageBox *shownAlert(ProgramRun &run)
{
    // Alerts are found as children of the window. A closed alert is deleted, as the QPointer waits
    // in the tests show, so normally at most one is found, and null means none is open.
    return run.window().findChild<QMessageBox *>();
}

// Clicks the control as a customer can: only while it shows and is enabled.
void clickWhereAllowed(QAbstractButton *button)
{
    // A null pointer is skipped as well, so the sequence in oneTransferWhateverIsClickedMeanwhile
    // runs whatever page the busy window happens to show.
    if (button && button->isVisible() && button->isEnabled())
        QTest::mouseClick(button, Qt::LeftButton);
}

// Chooses the bundle in the open panel, as a customer can: only when the
// choice page offers Choose. The path is pasted: no completion list then
// takes the Return.
void chooseInPanel(ProgramRun &run, const QString &bundle)
{
    auto *choose = run.control<QPushButton>("chooseButton");
    // Returning early makes the whole step a no-op on pages where Choose is hidden or disabled,
    // such as while a send is in flight.
    if (!choose->isVisible() || !choose->isEnabled())
        return;
    QTest::mouseClick(choose, Qt::LeftButton);
    QPointer<ApplicationPanel> panel;
    // Panels from earlier choices may still exist as children; the last visible one in the list is
    // taken as the one just opened.
    for (ApplicationPanel *shown : run.window().findChildren<ApplicationPanel *>()) {
        if (shown->isVisible())
            panel = shown;
    }
    // A failed QVERIFY inside a void helper returns from the helper only, but QTest still records
    // the failure for the running test.
    QVERIFY(panel);
    // Keys typed before the panel is active could land in the main window instead.
    QVERIFY(QTest::qWaitForWindowActive(panel));
    auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    // setText rather than keyClicks, for the reason given above: typed text could open a
    // completion list that would swallow the Return.
    name->setText(bundle);
    QTest::keyClick(name, Qt::Key_Return);
    // The QPointer turns null if the panel is deleted on closing, so either a deleted or a merely
    // hidden panel ends the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!panel || !panel->isVisible(), patience);
}

} // namespace

// Registers the list type with the meta-type system, which addColumn and QFETCH need to carry it
// as a data column.
Q_DECLARE_METATYPE(QList<ScriptedReply>)
using Page = MainWindow::Page;

// Each slot runs against the fixture made by init; the private helpers at the end forward to that
// fixture, so they are valid only between init and cleanup.
class TestMigrationFlow : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends the standard locations to test-only folders, so settings written by the
    // program never touch the user's own; it is set once, before any test runs.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // The French locale is what the tests later expect as the lang field fr and as the locale
        // that formats the receipt size in the details; the receipt bytes become the bundle's
        // receipt.
        m_fixture = std::make_unique<WindowFixture>(WindowFixture::Setting{
            .locale = QLocale(QLocale::French, QLocale::France), .service = true, .receipt = receiptBytes()});
        // A failure in init skips the test slot, and the fixture's own explanation is printed
        // instead of a run on a half-built setup.
        QVERIFY2(m_fixture->isReady(), qPrintable(m_fixture->problem()));
    }

    // Dropping the fixture after every slot lets the next init start over, so scripted replies,
    // environment changes and bundle edits made by one test do not reach the next.
    void cleanup() { m_fixture.reset(); }

    // Pins the wire form of a successful request: one POST to the migration path, a multipart body
    // whose declared length equals its real size, and exactly eleven fields with their values.
    void theServerReceivesTheElevenFields()
    {
        service().setReplies({ScriptedReply::json(200, accepted)});
        ProgramRun run = m_fixture->launchOnTheForm();
        QCOMPARE(run.window().currentPage(), Page::request);
        // The mixed-case address must arrive unchanged in both the email and the name field.
        run.typeAndPressReturn(QStringLiteral("Ann.Lee@Example.ORG"));
        // Busy right after Return, before any answer, shows the send starts at once.
        QVERIFY(run.isBusy());
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);

        // Read only after the outcome page appears, so the request has fully arrived; exactly one
        // means no retry happened.
        QCOMPARE(service().requests().size(), 1);
        const RecordedRequest &request = service().requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/ressources/quorvane/migration2.php"));
        const QByteArray contentType = "multipart/form-data; boundary=-----KVRequestBoundary-----";
        // headerValues returns every occurrence, so comparing with a one-element list also rejects
        // a repeated header.
        QCOMPARE(request.headerValues("Content-Type"), QList<QByteArray>{contentType});
        QCOMPARE(request.headerValues("Content-Length"), QList<QByteArray>{QByteArray::number(request.body.size())});

        QString error;
        // An empty defects list means the body is well formed, not merely parseable.
        const auto reading = MultipartReader::read(contentType, request.body, &error);
        QVERIFY2(reading, qPrintable(error));
        QCOMPARE(reading->defects, QStringList());
        auto fields = reading->fields();
        // Pairs sort by name and then by value, so the comparison ignores the order the parts were
        // written in; the expected list is already in that sorted order, with version before
        // versionShort.
        std::sort(fields.begin(), fields.end());
        // file must be the base64 of the very bytes init put in the bundle, and lang follows the
        // fixture's French locale.
        QList<std::pair<QString, QByteArray>> expected{
            {"appName", "Quorvane"},
            {"bundleID", "com.tarnvik.Quorvane"},
            {"email", "Ann.Lee@Example.ORG"},
            {"feedback", "Please upgrade Mac App Store version to User-Licence."},
            {"file", receiptBytes().toBase64()},
            {"id", "quorvane-mas-direct"},
            {"lang", "fr"},
            {"name", "Ann.Lee@Example.ORG"},
            {"type", "Quorvane Migration"},
            {"version", "2741"},
            {"versionShort", "4.2.1"},
        };
        QCOMPARE(fields, expected);
    }

    // Each row scripts the server's answers and the transfer timeout, then states the result:
    // whether the send counts as done, the title's string key, the exact untranslated detail line
    // and how many requests the server must see.
    void replies_data()
    {
        QTest::addColumn<QList<ScriptedReply>>("replies");
        QTest::addColumn<std::chrono::milliseconds>("timeout");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("titleKey");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("requestCount");

        using Kind = ScriptedReply::Kind;
        // Long enough that in this table only the two timing rows, which set their own shorter
        // timeouts, can run out of time.
        const std::chrono::milliseconds normal = std::chrono::seconds(60);
        const QString httpError = QStringLiteral("HTTP Error");
        // Any 2xx with the accepted body succeeds. Rows 200 and 299 mark both ends of that range,
        // and the 300 row below fails.
        QTest::newRow("200, status 200") << QList{ScriptedReply::json(200, accepted)} << normal << true
                                         << "success_sent_message"
                                         << "" << 1;
        QTest::newRow("201, status 200") << QList{ScriptedReply::json(201, accepted)} << normal << true
                                         << "success_sent_message"
                                         << "" << 1;
        QTest::newRow("299, status 200") << QList{ScriptedReply::json(299, accepted)} << normal << true
                                         << "success_sent_message"
                                         << "" << 1;
        // Inside 2xx the JSON status decides. A non-empty error text follows the code in the
        // detail, so a status of 403 with Refused gives Error 403: Refused, while a status of -1
        // with an empty error gives just Error -1.
        QTest::newRow("200, status 403") << QList{ScriptedReply::json(200, R"({"status":403,"error":"Refused"})")}
                                         << normal << false << "error_request_declined"
                                         << "Error 403: Refused" << 1;
        QTest::newRow("200, status -1") << QList{ScriptedReply::json(200, R"({"status":-1,"error":""})")} << normal
                                        << false << "error_request_declined"
                                        << "Error -1" << 1;
        // Outside 2xx the accepted body is ignored and the detail is the generic HTTP Error.
        QTest::newRow("404 with an accepted body")
            << QList{ScriptedReply::json(404, accepted)} << normal << false << "error_service_failed" << httpError << 1;
        QTest::newRow("300 with an accepted body")
            << QList{ScriptedReply::json(300, accepted)} << normal << false << "error_service_failed" << httpError << 1;
        // The 302 is not followed, so the second scripted reply is never asked for and the server
        // sees a single request.
        QTest::newRow("302 to another path is no answer")
            << QList{ScriptedReply::redirect(302, "/other"), ScriptedReply::json(200, accepted)} << normal << false
            << "error_service_failed" << httpError << 1;
        // The 307 is followed to /other: two requests, and replies() then requires both to be
        // POSTs with equal bodies.
        QTest::newRow("307 to another path is followed")
            << QList{ScriptedReply::redirect(307, "/other"), ScriptedReply::json(200, accepted)} << normal << true
            << "success_sent_message"
            << "" << 2;
        // Ten redirects are scripted but only four requests may come: the first plus three
        // followed hops, after which the send fails.
        QTest::newRow("307 loop ends after three hops")
            << QList<ScriptedReply>(10, ScriptedReply::redirect(307, "/loop")) << normal << false
            << "error_service_failed" << httpError << 4;
        ScriptedReply brokenGzip = ScriptedReply::json(200, accepted);
        // The header claims gzip for a body that is plain JSON. Decompression fails, and even an
        // accepting body under a broken encoding counts as a service failure.
        brokenGzip.headers.append(std::pair<QByteArray, QByteArray>("Content-Encoding", "gzip"));
        QTest::newRow("accepted body that does not decompress")
            << QList{brokenGzip} << normal << false << "error_service_failed" << httpError << 1;
        // Unlike the other no-answer rows, a close right after the headers gives the detail No
        // returned result, not HTTP Error.
        QTest::newRow("closed after the headers")
            << QList{ScriptedReply::of(Kind::closeAfterHeaders)} << normal << false << "error_no_answer"
            << "No returned result" << 1;
        // Anything that does not read as the expected JSON is Undecryptable result under the
        // service-failed title, never a refusal. That includes an empty body and a status written
        // as a string.
        QTest::newRow("HTML instead of JSON") << QList{ScriptedReply::json(200, "<html><body>Hi</body></html>")}
                                              << normal << false << "error_service_failed"
                                              << "Undecryptable result" << 1;
        QTest::newRow("empty body") << QList{ScriptedReply::json(200, "")} << normal << false << "error_service_failed"
                                    << "Undecryptable result" << 1;
        QTest::newRow("status as a string") << QList{ScriptedReply::json(200, R"({"status":"200","error":""})")}
                                            << normal << false << "error_service_failed"
                                            << "Undecryptable result" << 1;
        // A reply that is not HTTP counts as no answer, and the good reply behind it is never
        // requested, since there is no second attempt.
        QTest::newRow("not HTTP at all") << QList{ScriptedReply::of(Kind::garbage), ScriptedReply::json(200, accepted)}
                                         << normal << false << "error_no_answer" << httpError << 1;
        // A connection that ends after the request went out: the service
        // sees the request once, never again on a new connection.
        QTest::newRow("reset before the answer") << QList<ScriptedReply>(4, ScriptedReply::of(Kind::resetAfterRequest))
                                                 << normal << false << "error_no_answer" << httpError << 1;
        QTest::newRow("closed before the answer") << QList<ScriptedReply>(4, ScriptedReply::of(Kind::closeAfterRequest))
                                                  << normal << false << "error_no_answer" << httpError << 1;
        // Even with a good answer waiting as the next reply, a reset after the request brings no
        // retry.
        QTest::newRow("reset, then an answer")
            << QList{ScriptedReply::of(Kind::resetAfterRequest), ScriptedReply::json(200, accepted)} << normal << false
            << "error_no_answer" << httpError << 1;
        // Read up to the size limit only, which cuts the text short.
        QTest::newRow("endless answer") << QList{ScriptedReply::of(Kind::endlessAnswer)} << normal << false
                                        << "error_service_failed"
                                        << "Undecryptable result" << 1;
        // Never idle for the timeout, yet it ends: three times the timeout
        // for the whole exchange.
        ScriptedReply trickle = ScriptedReply::json(200, QByteArray(1000, ' ') + accepted);
        // The 1000 leading spaces are still valid JSON whitespace; they only lengthen the trickle.
        // With a 1000 ms timeout, no pause between parts reaches the timeout, so only the bound on
        // the whole exchange can end it.
        trickle.kind = Kind::trickle;
        trickle.trickleInterval = 100;
        QTest::newRow("answer trickling in")
            << QList{trickle} << std::chrono::milliseconds(1000) << false << "error_no_answer" << httpError << 1;
        // A 300 ms timeout keeps the row short. The count is -1 because whether the request has
        // reached the server by then is not fixed.
        QTest::newRow("never answering") << QList{ScriptedReply::of(Kind::neverAnswer)}
                                         << std::chrono::milliseconds(300) << false << "error_no_answer" << httpError
                                         << -1;
    }

    void replies()
    {
        QFETCH(QList<ScriptedReply>, replies);
        QFETCH(std::chrono::milliseconds, timeout);
        QFETCH(bool, sent);
        QFETCH(QString, titleKey);
        QFETCH(QString, detail);
        QFETCH(int, requestCount); // -1: not fixed (Qt may send again, a time-out may come first)

        service().setReplies(replies);
        // Set on the environment before launch, as every test here does, so the run uses this
        // row's timeout.
        test().environment().transferTimeout = timeout;
        ProgramRun run = m_fixture->launchOnTheForm();
        run.typeAndPressReturn(QStringLiteral("ann@example.org"));
        QVERIFY(run.isBusy());
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);

        const StringTable &strings = run.app.strings();
        // Titles are compared with the string table's text for the key, so the test holds in any
        // translation; the detail is compared literally because it is not translated.
        QCOMPARE(run.control<QLabel>("messageTitle")->text(), strings.text(titleKey));
        QCOMPARE(run.control<QLabel>("messageErrorField")->text(), detail);
        // Back is hidden exactly when the send succeeded, leaving nothing to go back to.
        QCOMPARE(run.control<QPushButton>("messageBackButton")->isHidden(), sent);
        QVERIFY(run.isIdle());
        // Success is checked twice: once through UserDefaults reading the Migrated key, and once
        // as literal text in the settings file. A failure must leave neither.
        QCOMPARE(UserDefaults(test().settingsFile()).boolForKey("Migrated"), sent);
        QCOMPARE(test().readSettings().contains("Migrated=true"), sent);
        if (requestCount >= 0) {
            QTest::qWait(300); // room for a request that must not come
            QCOMPARE(service().requests().size(), requestCount);
        }
        // Every recorded request, including followed redirects, must be a POST with the first
        // request's body, so a redirect may neither turn into a GET nor drop the form.
        for (const RecordedRequest &request : service().requests()) {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.body, service().requests().first().body);
        }
    }

    void aRestartAfterSuccessOpensOnAlreadyRequested()
    {
        service().setReplies({ScriptedReply::json(200, accepted)});
        {
            ProgramRun run = m_fixture->launchOnTheForm();
            run.typeAndPressReturn(QStringLiteral("ann@example.org"));
            QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);
            QCOMPARE(run.control<QLabel>("messageTitle")->text(), run.app.strings().text("success_sent_message"));
        }
        MigratorApplication again(test().environment());
        again.launch();
        // The second start opens straight on the outcome page with already_requested, so it offers
        // no form and no second request.
        QCOMPARE(again.window().currentPage(), Page::outcome);
        QCOMPARE(control<QLabel>(again.window(), "messageTitle")->text(), again.strings().text("already_requested"));
    }

    void backAfterAFailureAndSendingAgain()
    {
        // Replies are used in order, one per request: the 500 fails the first send and the 200
        // accepts the resend.
        service().setReplies({ScriptedReply::json(500, "down"), ScriptedReply::json(200, accepted)});
        ProgramRun run = m_fixture->launchOnTheForm();
        run.typeAndPressReturn(QStringLiteral("ann@example.org"));
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);
        QCOMPARE(run.control<QLabel>("messageErrorField")->text(), QStringLiteral("HTTP Error"));

        // Back returns to the form with the address kept, so Send alone repeats the request.
        QTest::mouseClick(run.control<QPushButton>("messageBackButton"), Qt::LeftButton);
        QCOMPARE(run.window().currentPage(), Page::request);
        QCOMPARE(run.addressField()->text(), QStringLiteral("ann@example.org"));
        QTest::mouseClick(run.control<QPushButton>("requestSendButton"), Qt::LeftButton);
        QVERIFY(run.isBusy());
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);
        QCOMPARE(run.control<QLabel>("messageTitle")->text(), run.app.strings().text("success_sent_message"));
        // Two requests: the failed one and the resend.
        QCOMPARE(service().requests().size(), 2);
    }

    // The form names the copy as the request describes it: both read the
    // bundle's texts in the user's language, however its folder is named.
    void formAndRequestNameTheCopyAlike_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("named by the language's code") << "fr.lproj";
        QTest::newRow("named by the language in English") << "French.lproj";
    }

    void formAndRequestNameTheCopyAlike()
    {
        QFETCH(QString, folder);
        // The name is written in UTF-8 with a non-ASCII É, under a folder named in one of the two
        // ways the rows list. The form's summary and the appName field must both find it and keep
        // the É intact.
        BundleFixture::writeFile(product() + "/Contents/Resources/" + folder + "/InfoPlist.strings",
                                 QStringLiteral("\"CFBundleName\" = \"Quorvane Édition\";\n").toUtf8());
        service().setReplies({ScriptedReply::json(200, accepted)});
        ProgramRun run = m_fixture->launchOnTheForm();
        auto *copy = run.app.window().findChild<ChosenCopyView *>(QStringLiteral("requestChosenCopy"));
        QVERIFY(copy);
        // startsWith, because the summary continues after the name and short version.
        QVERIFY2(copy->summary().startsWith(QStringLiteral("Quorvane Édition 4.2.1")), qPrintable(copy->summary()));

        run.typeAndPressReturn(QStringLiteral("ann@example.org"));
        // Waits only for the request to arrive, not for the outcome; only the body is checked.
        QTRY_COMPARE_WITH_TIMEOUT(service().requests().size(), 1, patience);
        // The same boundary the Content-Type carries in theServerReceivesTheElevenFields; no error
        // text is asked for here.
        const auto reading = MultipartReader::read("multipart/form-data; boundary=-----KVRequestBoundary-----",
                                                   service().requests().first().body);
        QVERIFY(reading);
        const auto fields = reading->fields();
        const auto name = std::find_if(fields.cbegin(), fields.cend(),
                                       [](const auto &field) { return field.first == QLatin1String("appName"); });
        QVERIFY(name != fields.cend());
        QCOMPARE(QString::fromUtf8(name->second), QStringLiteral("Quorvane Édition"));
    }

    // Before sending, the form says what a request carries, and its
    // details list the values themselves: the receipt only as its size.
    void theFormShowsWhatWillBeSent()
    {
        ProgramRun run = m_fixture->launchOnTheForm();
        auto *summary = run.window().findChild<QLabel *>("requestContentsSummary");
        auto *detailsButton = run.window().findChild<QToolButton *>("requestDetailsButton");
        QVERIFY(summary && detailsButton);
        QCOMPARE(summary->text(), run.app.strings().text("request_contents_summary"));
        QVERIFY(summary->isVisible());
        QVERIFY(!run.control<RequestContentsView>("requestDetails")); // made only when first asked for
        QCoreApplication::processEvents();                            // the window fits the page it shows
        // Height taken before the details open, to check after closing that the window shrinks
        // back to it.
        const int heightBefore = run.window().height();

        QTest::mouseClick(detailsButton, Qt::LeftButton);
        RequestContentsView *details = run.control<RequestContentsView>("requestDetails");
        QVERIFY(details);
        QVERIFY(details->isVisible());
        // Typed only after the list is open, so the email and name rows below prove the list
        // follows the field as it changes.
        QTest::keyClicks(run.addressField(), QStringLiteral("ann@example.org"));
        // Rows say in words what each field is; the field's own name, which
        // support asks for, is in the row's tooltip.
        QHash<QString, QString> shown;
        // Rows are keyed by tooltip, the field name, so two rows with the same field would shrink
        // shown below 11. The set of labels catches two rows sharing one label.
        QSet<QString> words;
        for (int row = 0; row < details->topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = details->topLevelItem(row);
            shown.insert(item->toolTip(0), item->text(1));
            words.insert(item->text(0));
            // A label must be present and differ from the field name. The next check rejects a raw
            // details_ key showing in place of its text.
            QVERIFY2(!item->text(0).isEmpty() && item->text(0) != item->toolTip(0), qPrintable(item->toolTip(0)));
            QVERIFY2(!item->text(0).contains(QLatin1String("details_")), qPrintable(item->text(0)));
        }
        QCOMPARE(shown.size(), 11);
        QCOMPARE(words.size(), 11);
        // The app name comes first, in its translated label.
        QCOMPARE(details->topLevelItem(0)->text(0), run.app.strings().text("details_app_name"));
        // The window makes room for the whole list: nothing is clipped.
        QTRY_COMPARE(details->visibleRegion().boundingRect().height(), details->height());
        QCOMPARE(shown.value("appName"), QStringLiteral("Quorvane"));
        QCOMPARE(shown.value("versionShort"), QStringLiteral("4.2.1"));
        QCOMPARE(shown.value("lang"), QStringLiteral("fr"));
        QCOMPARE(shown.value("email"), QStringLiteral("ann@example.org"));
        QCOMPARE(shown.value("name"), QStringLiteral("ann@example.org"));
        // The file row shows the receipt only as its size, 2500 formatted by the French locale,
        // inside the details_receipt text.
        QCOMPARE(
            shown.value("file"),
            run.app.strings().text("details_receipt").arg(QLocale(QLocale::French, QLocale::France).toString(2500)));
        // The first 40 base64 characters of the receipt must appear in no row, so its contents
        // never show.
        const QString base64 = QString::fromLatin1(receiptBytes().toBase64().left(40));
        for (const QString &value : std::as_const(shown))
            QVERIFY(!value.contains(base64));

        QTest::mouseClick(detailsButton, Qt::LeftButton);
        QVERIFY(!details->isVisible());
        QTRY_COMPARE(run.window().height(), heightBefore); // the room is given back
    }

    // The list reads the bundle when it is shown, not at every keystroke;
    // shown again, it shows the bundle as it is then.
    void theDetailsReadTheBundleOnceWhileShown()
    {
        ProgramRun run = m_fixture->launchOnTheForm();
        auto *detailsButton = run.window().findChild<QToolButton *>("requestDetailsButton");
        QVERIFY(detailsButton);
        QTest::mouseClick(detailsButton, Qt::LeftButton);
        // Finds the row whose tooltip is the field name and returns its value, or an empty string.
        // The view is looked up afresh on each call.
        const auto shownValue = [&run](const QString &name) {
            RequestContentsView *details = run.control<RequestContentsView>("requestDetails");
            for (int row = 0; row < details->topLevelItemCount(); ++row) {
                if (details->topLevelItem(row)->toolTip(0) == name)
                    return details->topLevelItem(row)->text(1);
            }
            return QString();
        };
        QCOMPARE(shownValue("versionShort"), QStringLiteral("4.2.1"));

        // With the list open, the bundle's information list is rewritten in binary form with a new
        // short version.
        QVariantMap updated = BundleFixture::quorvaneInfo();
        updated.insert(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("4.3"));
        BundleFixture::writeFile(product() + QStringLiteral("/Contents/Info.plist"),
                                 BundleFixture::propertyList(updated, BundleFixture::Format::Binary));
        // Typing still refreshes email, but versionShort stays 4.2.1: keystrokes do not read the
        // bundle again.
        QTest::keyClicks(run.addressField(), QStringLiteral("ann@example.org"));
        QCOMPARE(shownValue("email"), QStringLiteral("ann@example.org"));
        QCOMPARE(shownValue("versionShort"), QStringLiteral("4.2.1"));

        // Hiding and showing the list again reads the bundle once more, and 4.3 appears.
        QTest::mouseClick(detailsButton, Qt::LeftButton);
        QTest::mouseClick(detailsButton, Qt::LeftButton);
        QCOMPARE(shownValue("versionShort"), QStringLiteral("4.3"));
    }

    // While a request is on its way, nothing the customer clicks starts
    // another: the road that once reached the service twice, with a
    // service slow to answer.
    void oneTransferWhateverIsClickedMeanwhile()
    {
        // A held reply is kept back until releaseHeldReplies. The second reply would accept, so a
        // duplicate send would show in the request count, not as a failure.
        ScriptedReply slow = ScriptedReply::json(200, accepted);
        slow.kind = ScriptedReply::Kind::held;
        service().setReplies({slow, ScriptedReply::json(200, accepted)});
        // A second bundle in the fixture's folder, differing in its identifier, to be chosen while
        // the send is in flight.
        QVariantMap otherInfo = BundleFixture::quorvaneInfo();
        otherInfo.insert(QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.example.Other"));
        const QString other = BundleFixture::makeApp(m_fixture->folder(), QStringLiteral("Other.app"), otherInfo);
        ProgramRun run = m_fixture->launchOnTheForm();
        // The window must be active for the clicks and key presses below to reach it.
        QVERIFY(QTest::qWaitForWindowActive(&run.window()));
        run.typeAndPressReturn(QStringLiteral("ann@example.org"));
        // The first request has arrived, and the form stays busy while its answer is held.
        QTRY_COMPARE_WITH_TIMEOUT(service().requests().size(), 1, patience);
        QVERIFY(run.isBusy());

        // Every step goes through the guarded helpers, so it happens only if the busy window
        // allows it: change the copy, choose the other bundle, go back, choose the product again,
        // then press Send and Return.
        clickWhereAllowed(run.control<QPushButton>("requestChangeButton"));
        chooseInPanel(run, other);
        clickWhereAllowed(run.control<QPushButton>("messageBackButton"));
        chooseInPanel(run, product());
        clickWhereAllowed(run.control<QPushButton>("requestSendButton"));
        QTest::keyClick(run.addressField(), Qt::Key_Return);
        QTest::qWait(300); // room for a request that must not come
        // Still one request and still busy, whatever page those steps led to.
        QCOMPARE(service().requests().size(), 1);
        QVERIFY(run.isBusy());

        // The first request's own answer ends the busy state.
        service().releaseHeldReplies();
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);
        QCOMPARE(run.control<QLabel>("messageTitle")->text(), run.app.strings().text("success_sent_message"));
        QVERIFY(run.isIdle());
        // Releasing the held answer brought no second request either.
        QCOMPARE(service().requests().size(), 1);
    }

    // Another outcome shown while a request is on its way (the choice of
    // a copy that is not the product) leaves the form busy: the transfer
    // is still running, and only its own end frees the form.
    void anotherOutcomeLeavesTheSendBusy()
    {
        ScriptedReply slow = ScriptedReply::json(200, accepted);
        slow.kind = ScriptedReply::Kind::held;
        service().setReplies({slow, ScriptedReply::json(200, accepted)});
        // An empty information map makes a bundle the program rejects, as the error_invalid_app
        // title below shows.
        const QString other = BundleFixture::makeApp(m_fixture->folder(), QStringLiteral("Other.app"), QVariantMap());
        ProgramRun run = m_fixture->launchOnTheForm();
        run.typeAndPressReturn(QStringLiteral("ann@example.org"));
        QTRY_COMPARE_WITH_TIMEOUT(service().requests().size(), 1, patience);

        // Drives the delegate directly instead of through controls, to reach this outcome while
        // the transfer runs.
        run.delegate().applicationChosen(QUrl::fromLocalFile(other));
        QCOMPARE(run.window().currentPage(), Page::outcome);
        QCOMPARE(run.control<QLabel>("messageTitle")->text(), run.app.strings().text("error_invalid_app"));
        // isSending stays true on the outcome page: showing another outcome does not end the
        // transfer.
        QVERIFY(run.window().isSending());
        // Choosing the product again brings back the form, still busy because the transfer is in
        // flight.
        run.delegate().applicationChosen(QUrl::fromLocalFile(product()));
        QCOMPARE(run.window().currentPage(), Page::request);
        QVERIFY(run.isBusy());
        // A direct sendRequest while busy starts no second request.
        run.delegate().sendRequest(run.control<QPushButton>("requestSendButton"));
        QTest::qWait(300); // room for a request that must not come
        QCOMPARE(service().requests().size(), 1);

        service().releaseHeldReplies();
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);
        QCOMPARE(run.control<QLabel>("messageTitle")->text(), run.app.strings().text("success_sent_message"));
        QVERIFY(run.isIdle());
    }

    void tryAgainSendsTheSameAddressAtOnce()
    {
        service().setReplies({ScriptedReply::json(500, "down"), ScriptedReply::json(200, accepted)});
        ProgramRun run = m_fixture->launchOnTheForm();
        run.typeAndPressReturn(QStringLiteral("ann@example.org"));
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);

        // Unlike Back, Try Again returns to the form already busy, with its status shown, and no
        // click on Send is needed.
        QTest::mouseClick(run.control<QPushButton>("messageTryAgainButton"), Qt::LeftButton);
        QCOMPARE(run.window().currentPage(), Page::request);
        QVERIFY(run.isBusy());
        QVERIFY(run.control<QLabel>("requestStatus")->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);
        QCOMPARE(run.control<QLabel>("messageTitle")->text(), run.app.strings().text("success_sent_message"));
        QCOMPARE(service().requests().size(), 2);
        // The resend's body equals the first byte for byte.
        QCOMPARE(service().requests().at(1).body, service().requests().at(0).body);
    }

    // Beside the technical detail, the outcome says in plain words what
    // happened: where the licence goes, or why the request failed and what
    // helps now, with the button that does it first. A line for support
    // says the same in stable, untranslated words.
    void theOutcomeExplainsWhatHappened_data()
    {
        QTest::addColumn<QList<ScriptedReply>>("replies");
        QTest::addColumn<QString>("server"); // "trusted", "untrusted" or "closed"
        QTest::addColumn<QString>("noteKey");
        QTest::addColumn<QString>("noteArgument");
        QTest::addColumn<QString>("supportLine");
        // Object name of the button that must hold the focus on the outcome page.
        QTest::addColumn<QString>("primary");
        QTest::addColumn<bool>("tryAgainOffered");

        // On success the note names the address through %1, and there is no support line.
        QTest::newRow("accepted") << QList{ScriptedReply::json(200, accepted)} << "trusted"
                                  << "success_sent_to"
                                  << "ann@example.org"
                                  << ""
                                  << "messageCloseButton" << false;
        // A 503 is a service error: the support line gives the status, Back gets the focus and Try
        // Again is offered.
        QTest::newRow("service error") << QList{ScriptedReply::json(503, "busy")} << "trusted"
                                       << "failure_service_error"
                                       << ""
                                       << "HTTP 503"
                                       << "messageBackButton" << true;
        // Sent and judged: the same request would be refused again.
        QTest::newRow("refused with its reason")
            << QList{ScriptedReply::json(200, R"({"status":403,"error":"This receipt was already used"})")} << "trusted"
            << "failure_refused"
            << ""
            << "HTTP 200, service status 403"
            << "messageContactButton" << false;
        // Even without the service's reason, a refusal leads to Contact, not to a retry.
        QTest::newRow("refused without a reason")
            << QList{ScriptedReply::json(200, R"({"status":500,"error":""})")} << "trusted"
            << "failure_refused_without_reason"
            << ""
            << "HTTP 200, service status 500"
            << "messageContactButton" << false;
        // The support line counts the body: <html></html> is 13 bytes.
        QTest::newRow("unreadable answer") << QList{ScriptedReply::json(200, "<html></html>")} << "trusted"
                                           << "failure_unreadable"
                                           << ""
                                           << "HTTP 200, unreadable answer of 13 bytes"
                                           << "messageBackButton" << true;
        // It may have arrived: waiting comes before sending again.
        QTest::newRow("no answer in time") << QList{ScriptedReply::of(ScriptedReply::Kind::neverAnswer)} << "trusted"
                                           << "failure_timed_out"
                                           << ""
                                           << "timeout after 300 ms"
                                           << "messageBackButton" << true;
        // No replies are used; siteRoot points to port 1 on the loopback, where the connection is
        // refused.
        QTest::newRow("nobody listening") << QList<ScriptedReply>() << "closed"
                                          << "failure_unreachable"
                                          << ""
                                          << "connection refused"
                                          << "messageTryAgainButton" << true;
        // A second server whose certificate is trusted nowhere, so TLS fails before any request.
        QTest::newRow("certificate not trusted") << QList<ScriptedReply>() << "untrusted"
                                                 << "failure_insecure"
                                                 << ""
                                                 << "TLS: certificate not trusted"
                                                 << "messageTryAgainButton" << true;
    }

    void theOutcomeExplainsWhatHappened()
    {
        QFETCH(QList<ScriptedReply>, replies);
        QFETCH(QString, server);
        QFETCH(QString, noteKey);
        QFETCH(QString, noteArgument);
        QFETCH(QString, supportLine);
        QFETCH(QString, primary);
        QFETCH(bool, tryAgainOffered);

        TestCertificate unknown; // trusted nowhere
        // This server is built for every row but used only when siteRoot points to it.
        HttpsTestServer untrusted(unknown.serverConfiguration());
        service().setReplies(replies);
        if (noteKey == QLatin1String("failure_timed_out")) // only there: a busy machine may be slower
            test().environment().transferTimeout = std::chrono::milliseconds(300);
        if (server == QLatin1String("untrusted"))
            test().environment().siteRoot = untrusted.siteRoot();
        else if (server == QLatin1String("closed"))
            test().environment().siteRoot = QStringLiteral("https://127.0.0.1:1");
        ProgramRun run = m_fixture->launchOnTheForm();
        QVERIFY(QTest::qWaitForWindowActive(&run.window()));
        run.typeAndPressReturn(QStringLiteral("ann@example.org"));
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);

        // noteArgument fills %1 only where given, and the expected text must differ from the key
        // itself, so a key with no text cannot pass.
        QString expected = run.app.strings().text(noteKey);
        if (!noteArgument.isEmpty())
            expected = expected.arg(noteArgument);
        QVERIFY(expected != noteKey);
        QCOMPARE(run.control<QLabel>("messageNote")->text(), expected);
        QVERIFY(!run.control<QLabel>("messageNote")->isHidden());
        QCOMPARE(run.control<QLabel>("messageSupportField")->text(), supportLine);
        // The support field is hidden exactly when no support line is expected.
        QCOMPARE(run.control<QLabel>("messageSupportField")->isHidden(), supportLine.isEmpty());
        // The focus widget must be the row's primary button.
        QCOMPARE(QApplication::focusWidget()->objectName(), primary);
        QCOMPARE(!run.control<QPushButton>("messageTryAgainButton")->isHidden(), tryAgainOffered);
        // The service's own words appear once: on the detail line.
        if (noteKey == QLatin1String("failure_refused")) {
            QVERIFY(run.control<QLabel>("messageErrorField")->text().contains("This receipt was already used"));
            QVERIFY(!run.control<QLabel>("messageNote")->text().contains("This receipt"));
            QVERIFY(!run.control<QLabel>("messageSubtitle")->isVisible());
        }
    }

    // Copy details puts the technical lines on the clipboard, for a message
    // to support.
    void copyDetailsCopiesTheTechnicalLines()
    {
        service().setReplies({ScriptedReply::json(503, "busy")});
        ProgramRun run = m_fixture->launchOnTheForm();
        run.typeAndPressReturn(QStringLiteral("ann@example.org"));
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);
        QVERIFY(run.control<QPushButton>("messageCopyButton")->isVisible());
        // Cleared first, so only this click can put the expected text there.
        QGuiApplication::clipboard()->clear();
        auto *copy = run.control<QPushButton>("messageCopyButton");
        const QString copyText = copy->text();
        const int width = copy->width();
        QTest::mouseClick(copy, Qt::LeftButton);
        // The detail line, then the support line, joined by a newline.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("HTTP Error\nHTTP 503"));
        // It says so, as Copy Address does, without changing its width.
        QCOMPARE(copy->text(), run.app.strings().text("contact_dialog_copied"));
        QCOMPARE(copy->width(), width);
        // The label goes back to its first text after a while; patience only bounds the wait.
        QTRY_COMPARE_WITH_TIMEOUT(copy->text(), copyText, patience);
    }

    void invalidAddressOpensAnAlert_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("pasted");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("trailing blank") << "ann@example.org " << false;
        QTest::newRow("last label of one character") << "ann@example.o" << false;
        // Pasted text with CR LF, a boundary-like line and a forged type part. It must be refused
        // as an address at the form, like the plain invalid rows.
        QTest::newRow("pasted with a forged part after CR LF")
            << "anna@example.com\r\n-------KVRequestBoundary-----\r\n"
               "Content-Disposition:form-data;name=\"type\"\r\n\r\nFree-licence"
            << true;
        QTest::newRow("pasted with a trailing line break") << "ann@example.org\n" << true;
        // U+2028 is a line separator, not a plain line break, and it is refused too.
        QTest::newRow("pasted with a line separator") << QString::fromUtf8("ann\u2028@example.org") << true;
    }

    void invalidAddressOpensAnAlert()
    {
        QFETCH(QString, address);
        QFETCH(bool, pasted);
        ProgramRun run = m_fixture->launchOnTheForm();
        if (pasted)
            pasteAndPressReturn(run, address);
        else
            run.typeAndPressReturn(address);

        // A QPointer, so that the alert's deletion after closing shows as null below.
        QPointer<QMessageBox> alert = shownAlert(run);
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        // Window-modal: it blocks this window only.
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
        QCOMPARE(alert->icon(), QMessageBox::Warning);
        const StringTable &strings = run.app.strings();
        QCOMPARE(alert->text(), strings.text("error_email_invalid"));
        QCOMPARE(alert->informativeText(), strings.text("error_email_invalid_explanation"));
        // The text must be a real message, never the raw key.
        QVERIFY(alert->text() != QLatin1String("error_email_invalid"));
        QCOMPARE(alert->buttons().size(), 1);
        QCOMPARE(alert->buttons().first()->text(), strings.text("generic_ok"));

        // Nothing else changes: the form stays as it was.
        QCOMPARE(run.window().currentPage(), Page::request);
        QVERIFY(run.isIdle());
        // The field keeps the address exactly as entered, pasted control characters included.
        QCOMPARE(run.addressField()->text(), address);

        QTest::keyClick(alert, Qt::Key_Escape);
        // The wait ends only when the box is deleted, not merely hidden.
        QTRY_VERIFY_WITH_TIMEOUT(!alert, patience); // closed and gone
        QVERIFY(run.isIdle());
    }

    void everyFailedTestShowsANewAlertAndSendsNothing()
    {
        service().setReplies({ScriptedReply::json(200, accepted)});
        ProgramRun run = m_fixture->launchOnTheForm();
        // An address whose domain lacks a dot-separated last label is refused.
        run.typeAndPressReturn(QStringLiteral("ann@example"));
        QPointer<QMessageBox> first = shownAlert(run);
        QVERIFY(first);
        QTest::mouseClick(first->buttons().first(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!first, patience);

        // Send with the same invalid text opens a new alert, since the first one is already gone.
        QTest::mouseClick(run.control<QPushButton>("requestSendButton"), Qt::LeftButton);
        QPointer<QMessageBox> second = shownAlert(run);
        QVERIFY(second);
        QTest::keyClick(second, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!second, patience);

        // Only the corrected address goes out.
        QTest::keyClicks(run.addressField(), QStringLiteral(".org"));
        QTest::keyClick(run.addressField(), Qt::Key_Return);
        QVERIFY(!shownAlert(run));
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);
        // The server saw only the corrected address.
        QCOMPARE(service().requests().size(), 1);
    }

    // The chosen bundle, changed between the choice and the send: nothing
    // is sent, and the user is sent back to choose it again.
    void bundleNoLongerTheProductAtSendTimeShowsInvalidApplication_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("removed") << "removed";
        QTest::newRow("information list removed") << "no Info.plist";
        QTest::newRow("another product in its place") << "other identifier";
    }

    void bundleNoLongerTheProductAtSendTimeShowsInvalidApplication()
    {
        QFETCH(QString, change);
        service().setReplies({ScriptedReply::json(200, accepted)});
        ProgramRun run = m_fixture->launchOnTheForm();
        QCOMPARE(run.window().currentPage(), Page::request);
        // The bundle changes after the form opened, so the check must happen at send time, not
        // only at the choice.
        if (change == QLatin1String("removed")) {
            QVERIFY(QDir(product()).removeRecursively());
        } else if (change == QLatin1String("no Info.plist")) {
            QVERIFY(QFile::remove(product() + QStringLiteral("/Contents/Info.plist")));
        } else {
            QVariantMap info = BundleFixture::quorvaneInfo();
            info.insert("CFBundleIdentifier", "com.example.Other");
            BundleFixture::writeFile(product() + QStringLiteral("/Contents/Info.plist"),
                                     BundleFixture::propertyList(info, BundleFixture::Format::Xml));
        }

        run.typeAndPressReturn(QStringLiteral("ann@example.org"));
        // No waiting: the outcome is already shown right after Return.
        QCOMPARE(run.window().currentPage(), Page::outcome);
        QCOMPARE(run.control<QLabel>("messageTitle")->text(), run.app.strings().text("error_invalid_app"));
        QVERIFY(run.isIdle());
        // Back from this outcome leads to the choice page, not to the form.
        QTest::mouseClick(run.control<QPushButton>("messageBackButton"), Qt::LeftButton);
        QCOMPARE(run.window().currentPage(), Page::choice);
        QTest::qWait(300); // room for a request that must not come
        // Not even a connection was opened, and nothing is remembered.
        QCOMPARE(service().connectionCount(), 0);
        QVERIFY(!test().readSettings().contains("Migrated"));
    }

    // Not reachable through the window (the form comes only after a
    // choice), but a send without an application or without an endpoint
    // ends on the failure screen, never on a form left busy.
    void sendWithoutApplicationOrEndpointShowsInvalidRequest_data()
    {
        QTest::addColumn<bool>("applicationChosen");
        QTest::addColumn<QString>("siteRoot"); // empty: the test server's
        QTest::addColumn<QString>("detail");
        QTest::newRow("no application") << false << QString() << "No application chosen";
        QTest::newRow("no endpoint") << true << "not a web site"
                                     << "No migration endpoint";
    }

    void sendWithoutApplicationOrEndpointShowsInvalidRequest()
    {
        QFETCH(bool, applicationChosen);
        QFETCH(QString, siteRoot);
        QFETCH(QString, detail);
        // A siteRoot that is not a web address leaves the program with no endpoint.
        if (!siteRoot.isEmpty())
            test().environment().siteRoot = siteRoot;
        // The application is built directly rather than through launchOnTheForm, so the request
        // page can be reached with nothing chosen.
        MigratorApplication app(test().environment());
        app.launch();
        if (applicationChosen)
            app.delegate().applicationChosen(QUrl::fromLocalFile(product()));
        else
            app.window().showPage(Page::request);
        QTest::keyClicks(control<QLineEdit>(app.window(), "requestEmailField"), QStringLiteral("ann@example.org"));
        QTest::keyClick(control<QLineEdit>(app.window(), "requestEmailField"), Qt::Key_Return);

        QCOMPARE(app.window().currentPage(), Page::outcome);
        QCOMPARE(control<QLabel>(app.window(), "messageTitle")->text(), app.strings().text("error_invalid_request"));
        QCOMPARE(control<QLabel>(app.window(), "messageErrorField")->text(), detail);
        // The failure leaves nothing in flight.
        QVERIFY(!app.window().isSending());
        // Back returns to an enabled form with the address kept, ready for another send.
        QTest::mouseClick(control<QPushButton>(app.window(), "messageBackButton"), Qt::LeftButton);
        QCOMPARE(app.window().currentPage(), Page::request);
        QVERIFY(control<QLineEdit>(app.window(), "requestEmailField")->isEnabled());
        QVERIFY(control<QPushButton>(app.window(), "requestSendButton")->isEnabled());
        QCOMPARE(control<QLineEdit>(app.window(), "requestEmailField")->text(), QStringLiteral("ann@example.org"));
        QTest::qWait(300); // room for a request that must not come
        QCOMPARE(service().connectionCount(), 0);
    }

    // Without its network module the program cannot send: it says so
    // instead of staying busy.
    void sendWithoutTheNetworkModuleShowsInvalidRequest()
    {
        // A path in the fixture's folder where no file exists.
        test().environment().networkModule = QDir(m_fixture->folder()).filePath(QStringLiteral("no-such-module.so"));
        ProgramRun run = m_fixture->launchOnTheForm();
        run.typeAndPressReturn(QStringLiteral("ann@example.org"));
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);
        QCOMPARE(run.control<QLabel>("messageTitle")->text(), run.app.strings().text("error_invalid_request"));
        QCOMPARE(run.control<QLabel>("messageErrorField")->text(), QStringLiteral("No network module"));
        // Idle, and no connection was opened.
        QVERIFY(run.isIdle());
        QCOMPARE(service().connectionCount(), 0);
    }

    // The service accepted the request but this computer cannot remember
    // it: the user still learns that it was sent, and that a later start
    // may offer the form again.
    void anAcceptedRequestThatCannotBeRememberedSaysSo()
    {
        service().setReplies({ScriptedReply::json(200, accepted)});
        QVERIFY(QDir().mkpath(test().settingsFile())); // a folder where the file should be
        ProgramRun run = m_fixture->launchOnTheForm();
        run.typeAndPressReturn(QStringLiteral("ann@example.org"));
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);

        const StringTable &strings = run.app.strings();
        QCOMPARE(run.control<QLabel>("messageTitle")->text(), strings.text("success_sent_message"));
        // The detail line carries the warning as a real text, not its key.
        QCOMPARE(run.control<QLabel>("messageErrorField")->text(), strings.text("success_not_remembered"));
        QVERIFY(run.control<QLabel>("messageErrorField")->text() != QLatin1String("success_not_remembered"));
        QCOMPARE(service().requests().size(), 1);
    }

    // A receipt over the limit is sent as one that cannot be read.
    void aReceiptOverTheLimitIsSentEmpty()
    {
        service().setReplies({ScriptedReply::json(200, accepted)});
        QFile receipt(product() + QStringLiteral("/Contents/_MASReceipt/receipt"));
        QVERIFY(receipt.open(QIODevice::ReadWrite));
        QVERIFY(receipt.resize(qint64(2) << 30)); // 2 GiB, sparse
        receipt.close();
        ProgramRun run = m_fixture->launchOnTheForm();
        run.typeAndPressReturn(QStringLiteral("ann@example.org"));
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);
        QCOMPARE(run.control<QLabel>("messageTitle")->text(), run.app.strings().text("success_sent_message"));

        QCOMPARE(service().requests().size(), 1);
        const auto reading = MultipartReader::read("multipart/form-data; boundary=-----KVRequestBoundary-----",
                                                   service().requests().first().body);
        QVERIFY(reading);
        const auto fields = reading->fields();
        // Still eleven fields; only file is empty.
        QCOMPARE(fields.size(), 11);
        const auto file = std::find_if(fields.cbegin(), fields.cend(),
                                       [](const auto &field) { return field.first == QLatin1String("file"); });
        QVERIFY(file != fields.cend());
        QCOMPARE(file->second, QByteArray());
    }

    // Cancelling while the request is built or sent: no outcome, nothing
    // remembered, the form idle again where it was.
    void cancelStopsTheSend_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("withEscape"); // else the Cancel button
        QTest::newRow("while the request is built") << "building" << false;
        QTest::newRow("while it is sent") << "sending" << false;
        QTest::newRow("while it is sent, with Escape") << "sending" << true;
    }

    void cancelStopsTheSend()
    {
        QFETCH(QString, when);
        QFETCH(bool, withEscape);
        // The first request is never answered, so the cancel lands while it is sent. The second
        // reply serves the send made after the cancel.
        service().setReplies({ScriptedReply::of(ScriptedReply::Kind::neverAnswer), ScriptedReply::json(200, accepted)});
        if (when == QLatin1String("building"))
            QVERIFY(makeReceiptLargest(product()));
        ProgramRun run = m_fixture->launchOnTheForm();
        QVERIFY(!run.app.delegate().cancelRequest()); // nothing to stop yet
        run.typeAndPressReturn(QStringLiteral("ann@example.org"));
        QVERIFY(run.isBusy());
        if (when == QLatin1String("sending"))
            QTRY_COMPARE_WITH_TIMEOUT(service().requests().size(), 1, patience);

        // The busy form says what it does and offers the way out.
        QVERIFY(run.control<QLabel>("requestStatus")->isVisible());
        QVERIFY(run.control<QPushButton>("requestCancelButton")->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&run.window()));
        // The Cancel button holds the focus, so Escape sent to the focus widget reaches it.
        QCOMPARE(QApplication::focusWidget(), run.control("requestCancelButton"));
        if (withEscape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(run.control<QPushButton>("requestCancelButton"), Qt::LeftButton);
        // Idle right after the click: the cancel takes effect at once, without waiting for the
        // network.
        QVERIFY(run.isIdle());
        QVERIFY(!run.control<QLabel>("requestStatus")->isVisible());
        QVERIFY(!run.control<QPushButton>("requestCancelButton")->isVisible());
        QCOMPARE(run.addressField()->text(), QStringLiteral("ann@example.org"));
        // The focus goes back to the address field.
        QCOMPARE(QApplication::focusWidget(), run.addressField());
        QCOMPARE(run.window().currentPage(), Page::request);
        // A request that went out may have arrived all the same: the form
        // says so, and only then.
        const bool mayHaveArrived = when == QLatin1String("sending");
        QCOMPARE(run.control<QLabel>("requestNote")->isVisible(), mayHaveArrived);
        if (mayHaveArrived)
            QCOMPARE(run.control<QLabel>("requestNote")->text(),
                     run.app.strings().text("request_cancelled_may_have_arrived"));
        QTest::qWait(300); // room for an outcome or a request that must not come
        QCOMPARE(run.window().currentPage(), Page::request);
        // The server saw a request only if it went out before the cancel.
        QCOMPARE(service().requests().size(), when == QLatin1String("sending") ? 1 : 0);
        QVERIFY(!test().readSettings().contains("Migrated"));
        QVERIFY(!run.app.delegate().cancelRequest()); // stopped already

        // The next send goes out as usual.
        if (when == QLatin1String("building"))
            service().setReplies({ScriptedReply::json(200, accepted)});
        QTest::mouseClick(run.control<QPushButton>("requestSendButton"), Qt::LeftButton);
        // The note disappears as soon as a new send starts.
        QVERIFY(!run.control<QLabel>("requestNote")->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);
        QCOMPARE(run.control<QLabel>("messageTitle")->text(), run.app.strings().text("success_sent_message"));
    }

    // The answer came before the cancel: the cancel changes nothing, and
    // its outcome is shown.
    void cancelAfterTheAnswerCameShowsItsOutcome()
    {
        service().setReplies({ScriptedReply::json(200, accepted)});
        ProgramRun run = m_fixture->launchOnTheForm();
        run.typeAndPressReturn(QStringLiteral("ann@example.org"));
        // Waiting for Migrated=true in the file shows the answer was handled before the cancel.
        QTRY_VERIFY_WITH_TIMEOUT(test().readSettings().contains("Migrated=true"), patience);
        // Nothing left to stop, so cancelRequest returns false.
        QVERIFY(!run.app.delegate().cancelRequest());
        QTRY_COMPARE_WITH_TIMEOUT(run.window().currentPage(), Page::outcome, patience);
        QCOMPARE(run.control<QLabel>("messageTitle")->text(), run.app.strings().text("success_sent_message"));
        QVERIFY(run.isIdle());
    }

    void closingTheWindowDuringASendEndsTheProgram_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("while the request is built") << "building";
        QTest::newRow("while it is sent") << "sending";
    }

    void closingTheWindowDuringASendEndsTheProgram()
    {
        QFETCH(QString, when);
        service().setReplies({ScriptedReply::of(ScriptedReply::Kind::neverAnswer)});
        if (when == QLatin1String("building"))
            QVERIFY(makeReceiptLargest(product()));
        {
            ProgramRun run = m_fixture->launchOnTheForm();
            // Counts the aboutToQuit signals emitted while the program shuts down.
            QSignalSpy quit(qApp, &QCoreApplication::aboutToQuit);
            run.typeAndPressReturn(QStringLiteral("ann@example.org"));
            if (when == QLatin1String("sending"))
                QTRY_COMPARE_WITH_TIMEOUT(service().requests().size(), 1, patience);

            bool safetyNetFired = false;
            // The close is queued to run inside exec. The second timer quits after patience and
            // sets the flag, so a program that does not end on its own fails instead of hanging.
            QTimer::singleShot(0, &run.app.window(), &QWidget::close);
            QTimer::singleShot(patience, qApp, [&safetyNetFired] {
                safetyNetFired = true;
                QCoreApplication::quit();
            });
            QApplication::exec();
            // The program ended by itself, with exactly one aboutToQuit.
            QVERIFY(!safetyNetFired);
            QCOMPARE(quit.count(), 1);
        } // the controller and its loader go here, with the transfer in flight
        // Closing during a send remembers nothing.
        QVERIFY(!test().readSettings().contains("Migrated"));
    }

private:
    // These helpers forward to the current fixture, so they may only be used while m_fixture is
    // set.
    HttpsTestServer &service() { return m_fixture->server(); }
    TestEnvironment &test() { return m_fixture->test(); }
    const QString &product() const { return m_fixture->product(); }

    // Replaced in each init and reset in each cleanup.
    std::unique_ptr<WindowFixture> m_fixture;
};

// QTEST_MAIN builds the application object and runs the slots; the moc include is needed because a
// class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestMigrationFlow)
#include "tst_migrationflow.moc"
