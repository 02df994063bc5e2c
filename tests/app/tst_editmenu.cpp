#include "platform/ArtworkStyle.h"
#include "support/BundleFixture.h"
#include "support/SystemKeyboard.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <memory>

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

// The items that are enabled in the menu as it is shown.
QStringList enabledItemsShown(const QMenu &menu)
{
    QStringList enabled;
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator() && action->isEnabled())
            enabled.append(action->objectName());
    }
    return enabled;
}

// Another program on the X display that takes the clipboard and then never
// answers: whoever asks what it holds waits for Qt's time-out. It counts
// the questions, read but left unanswered.
class SilentClipboardOwner
{
public:
    SilentClipboardOwner()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_intern_atom_reply_t *clipboard =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, false, 9, "CLIPBOARD"), nullptr);
        if (!clipboard)
            return;
        xcb_set_selection_owner(m_connection, window, clipboard->atom, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, clipboard->atom), nullptr);
        m_owns = owner && owner->owner == window;
        free(owner);
        free(clipboard);
    }

    ~SilentClipboardOwner() { xcb_disconnect(m_connection); }

    bool ownsTheClipboard() const { return m_owns; }

    // The questions that reached it so far.
    int questions()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                ++m_questions;
            free(event);
        }
        return m_questions;
    }

private:
    xcb_connection_t *m_connection;
    bool m_owns = false;
    int m_questions = 0;
};

// Whether one of Qt's image-format plugins is loaded into this process.
bool imagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

// The Edit menu acts on the focused control and offers only what applies there.
class TestEditMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The program's own style, as it sets it: Qt's default one loads the
        // image-format plugins for its icons.
        QApplication::setStyle(new ArtworkStyle);
        QVERIFY(m_folder.isValid());
        m_product = BundleFixture::makeApp(m_folder.path(), "Quorvane.app", BundleFixture::quorvaneInfo());
    }

    // Another program holds the clipboard and never answers. Nothing asks it
    // before the menu opens: typing in the field shows each key as it is
    // handled, and nothing of the clipboard (Qt's image-format plugins
    // among it) is loaded at start. First of all: what a test loads stays.
    void typingNeverWaitsForTheClipboard()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the clipboard of another program needs an X display");
        SilentClipboardOwner owner;
        QVERIFY(owner.ownsTheClipboard());
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        app.delegate().applicationChosen(QUrl::fromLocalFile(m_product));
        QLineEdit *field = control<QLineEdit>(app.window(), "requestEmailField");
        QTRY_COMPARE(QApplication::focusWidget(), field);

        SystemKeyboard keyboard;
        for (const QString &typed : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")}) {
            keyboard.type(typed.right(1));
            QCOMPARE(field->text(), typed);
        }
        QTest::qWait(100); // room for a question that must not come
        QCOMPARE(owner.questions(), 0);
        QVERIFY(!imagePluginLoaded());
    }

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

    // Opened from the keyboard, the menu bar takes the focus; the items act
    // all the same on the field that had it, as they do when the menu is
    // opened with the mouse.
    void itemsActOnTheFieldTheMenuWasOpenedFrom_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("Alt+E, then Select All by keyboard") << true;
        QTest::newRow("mouse") << false;
    }

    void itemsActOnTheFieldTheMenuWasOpenedFrom()
    {
        QFETCH(bool, byKeyboard);
        TestEnvironment test;
        MigratorApplication app(test.environment());
        app.launch();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        QGuiApplication::clipboard()->clear();
        app.delegate().applicationChosen(QUrl::fromLocalFile(m_product));
        QLineEdit *field = control<QLineEdit>(app.window(), "requestEmailField");
        QTRY_COMPARE(QApplication::focusWidget(), field);
        SystemKeyboard keyboard;
        keyboard.type(QStringLiteral("someone@example.org"));
        QCOMPARE(field->text(), QStringLiteral("someone@example.org"));

        auto *menu = control<QMenu>(app.window(), "menuEdit");
        QMenuBar *bar = app.window().menuBar();
        if (byKeyboard) {
            keyboard.press(Qt::Key_E, Qt::AltModifier);
        } else {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
        }
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(enabledItemsShown(*menu), QStringList({"actionUndo", "actionSelectAll"}));
        if (byKeyboard) {
            keyboard.press(Qt::Key_Up); // round to the last item
            keyboard.press(Qt::Key_Return);
        } else {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(control<QAction>(app.window(), "actionSelectAll")).center());
        }
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(field->selectedText(), QStringLiteral("someone@example.org"));
        QTRY_COMPARE(QApplication::focusWidget(), field);
    }

private:
    QTemporaryDir m_folder;
    QString m_product;
};

QTEST_MAIN(TestEditMenu)
#include "tst_editmenu.moc"
