#include "widgets/CopiedConfirmation.h"
#include "widgets/DetailLabel.h"
#include "widgets/ExpanderButton.h"
#include "widgets/WidgetAccessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace {

// What appears to a screen reader as a notification: the text of each
// notification as it is shown (Qt tells the reader of every widget that
// shows).
class NotificationListener : public QObject
{
public:
    QStringList heard;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(watched);
            if (shown && shown->role() == QAccessible::Notification)
                heard.append(shown->text(QAccessible::Name));
        }
        return false;
    }
};

} // namespace

using Act = std::function<void(QWidget &window)>;
Q_DECLARE_METATYPE(Act)

// The small widgets as a screen reader meets them, each on its own: the
// detail line read as text, the expander with its state.
class TestWidgetAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QAccessible::installFactory(&WidgetAccessibility::interfaceFor); }

    // What changes under the focus, which screen readers do not say of
    // their own accord, is said as a notification, each time, and the
    // keyboard stays where it was.
    void changesUnderTheFocusAreAnnounced_data()
    {
        QTest::addColumn<Act>("act");
        QTest::addColumn<QStringList>("heard");
        const auto copyButton = [](QWidget &window) {
            auto *copy = new QPushButton(QStringLiteral("Copy"), &window);
            window.layout()->addWidget(copy);
            CopiedConfirmation::attach(*copy, QStringLiteral("Copied"));
            copy->show();
            return copy;
        };
        const auto expander = [](QWidget &window) {
            auto *details = new ExpanderButton(&window);
            window.layout()->addWidget(details);
            details->setAnnouncements(QStringLiteral("Details shown"), QStringLiteral("Details hidden"));
            details->show();
            return details;
        };
        QTest::newRow("copy, twice") << Act([copyButton](QWidget &window) {
            QPushButton *copy = copyButton(window);
            copy->setFocus();
            QTest::keyClick(copy, Qt::Key_Space);
            QTest::keyClick(copy, Qt::Key_Space);
        }) << QStringList{"Copied", "Copied"};
        QTest::newRow("details shown and hidden") << Act([expander](QWidget &window) {
            ExpanderButton *details = expander(window);
            details->setFocus();
            QTest::keyClick(details, Qt::Key_Space);
            QTest::keyClick(details, Qt::Key_Space);
        }) << QStringList{"Details shown", "Details hidden"};
        QTest::newRow("expander with nothing to say") << Act([](QWidget &window) {
            auto *details = new ExpanderButton(&window);
            window.layout()->addWidget(details);
            details->show();
            details->setFocus();
            QTest::keyClick(details, Qt::Key_Space);
        }) << QStringList{};
    }

    void changesUnderTheFocusAreAnnounced()
    {
        QFETCH(Act, act);
        QFETCH(QStringList, heard);
        QWidget window;
        new QVBoxLayout(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        NotificationListener listener;
        qApp->installEventFilter(&listener);
        act(window);
        qApp->removeEventFilter(&listener);
        QCOMPARE(listener.heard, heard);
        // The keyboard stays on the button.
        QVERIFY(qobject_cast<QAbstractButton *>(QApplication::focusWidget()));
    }

    // A screen reader reads the detail line as text, not only as a name.
    void detailLineIsReadAsText()
    {
        const QString detail = QStringLiteral("Error 403: Receipt already used");
        DetailLabel detailLine;
        detailLine.setText(detail);

        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&detailLine);
        QVERIFY(interface);
        QCOMPARE(interface->text(QAccessible::Name), detail);
        QAccessibleTextInterface *text = interface->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), int(detail.size()));
        QCOMPARE(text->text(0, text->characterCount()), detail);
        QCOMPARE(text->text(6, 9), QStringLiteral("403"));
        text->setSelection(0, 6, 9);
        QCOMPARE(detailLine.selectedText(), QStringLiteral("403"));
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, 6);
        QCOMPARE(end, 9);
        QVERIFY(interface->state().readOnly);
    }

    // Details shows and hides a part of the window: an expander with its
    // state, not a check box.
    void expanderSaysItsState()
    {
        ExpanderButton details;
        details.setText(QStringLiteral("&Details"));
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&details);
        QVERIFY(interface);
        QCOMPARE(interface->role(), QAccessible::Button);
        QCOMPARE(interface->text(QAccessible::Name), QStringLiteral("Details"));
        QVERIFY(interface->state().expandable);
        QVERIFY(!interface->state().expanded);
        QAccessibleActionInterface *actions = interface->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(details.isChecked());
        QVERIFY(interface->state().expanded);
        // A toggle too, for readers that follow the checked state.
        QVERIFY(interface->state().checkable);
        QVERIFY(interface->state().checked);
    }
};

QTEST_MAIN(TestWidgetAccessibility)
#include "tst_widgetaccessibility.moc"
