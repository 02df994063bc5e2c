#include "support/WindowFixture.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace {

// The items of the Edit menu that are enabled, by object name, once the menu
// has looked at the focused control as it does when it opens.
QStringList enabledItems(const MainWindow &window)
{
    auto *menu = control<QMenu>(window, "menuEdit");
    emit menu->aboutToShow();
    QStringList enabled;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->isEnabled())
            enabled.append(action->objectName());
    }
    return enabled;
}

} // namespace

// The Edit menu acts on the focused control and offers only what applies there.
class TestEditMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void itemsFollowTheFocusedControl()
    {
        const WindowFixture fixture;
        ProgramRun run = fixture.launch();
        QVERIFY(QTest::qWaitForWindowActive(&run.window()));
        MainWindow &window = run.window();
        QGuiApplication::clipboard()->clear();

        // On the choice page nothing can be edited.
        control<QPushButton>(window, "chooseButton")->setFocus();
        QCOMPARE(enabledItems(window), QStringList());

        run.delegate().applicationChosen(QUrl::fromLocalFile(fixture.product()));
        auto *field = control<QLineEdit>(window, "requestEmailField");
        QCOMPARE(window.focusWidget(), field);
        QCOMPARE(enabledItems(window), QStringList());

        QTest::keyClicks(field, "someone@example.org");
        QCOMPARE(enabledItems(window), QStringList({"actionUndo", "actionSelectAll"}));
        control<QAction>(window, "actionSelectAll")->trigger();
        QCOMPARE(field->selectedText(), QStringLiteral("someone@example.org"));
        QCOMPARE(enabledItems(window), QStringList({"actionUndo", "actionCut", "actionCopy", "actionSelectAll"}));
        control<QAction>(window, "actionCopy")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("someone@example.org"));
        // The clipboard now holds text to paste.
        QCOMPARE(enabledItems(window),
                 QStringList({"actionUndo", "actionCut", "actionCopy", "actionPaste", "actionSelectAll"}));
        control<QAction>(window, "actionCut")->trigger();
        QVERIFY(field->text().isEmpty());
        control<QAction>(window, "actionUndo")->trigger();
        QCOMPARE(field->text(), QStringLiteral("someone@example.org"));
        QVERIFY(enabledItems(window).contains("actionRedo"));
    }

    // The technical detail of a failure is what the user quotes: Copy takes
    // what is selected of it, and nothing that edits applies there.
    void copyTakesTheSelectedDetail()
    {
        const WindowFixture fixture;
        ProgramRun run = fixture.launch();
        QVERIFY(QTest::qWaitForWindowActive(&run.window()));
        MainWindow &window = run.window();
        QGuiApplication::clipboard()->setText(QStringLiteral("something to paste"));
        window.showPage(MainWindow::Page::request);
        run.delegate().showOutcome(OutcomeKind::invalidRequest, QStringLiteral("Error 503: Service Unavailable"));
        auto *detail = control<QLabel>(window, "messageErrorField");
        detail->setFocus();
        QCOMPARE(window.focusWidget(), detail);
        QCOMPARE(enabledItems(window), QStringList({"actionSelectAll"}));

        detail->setSelection(0, 9);
        QCOMPARE(enabledItems(window), QStringList({"actionCopy", "actionSelectAll"}));
        control<QAction>(window, "actionCopy")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), detail->selectedText());
        QVERIFY(!detail->selectedText().isEmpty());

        control<QAction>(window, "actionSelectAll")->trigger();
        QCOMPARE(detail->selectedText(), detail->text());
        control<QAction>(window, "actionCopy")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), detail->text());
        // Paste never reaches the field on the hidden form.
        control<QAction>(window, "actionPaste")->trigger();
        QVERIFY(control<QLineEdit>(window, "requestEmailField")->text().isEmpty());

        // A button in focus: nothing applies.
        control<QPushButton>(window, "messageBackButton")->setFocus();
        QCOMPARE(enabledItems(window), QStringList());
    }
};

QTEST_MAIN(TestEditMenu)
#include "tst_editmenu.moc"
