#include "widgets/DetailLabel.h"
#include "widgets/ExpanderButton.h"
#include "widgets/WidgetAccessibility.h"

#include <QAccessible>
#include <QTest>

// The small widgets as a screen reader meets them, each on its own: the
// detail line read as text, the expander with its state.
class TestWidgetAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QAccessible::installFactory(&WidgetAccessibility::interfaceFor); }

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
