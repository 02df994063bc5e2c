#include "widgets/WidgetAccessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

namespace {

// Read-only text (a label, or a line edit that cannot be changed) read as
// text: its whole text, its selection and a caret at the selection's end.
// Character geometry is not offered. Widget is QLabel or QLineEdit, which
// share the selection calls used here.
template<typename Widget>
class SelectableTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    SelectableTextAccessible(Widget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        // Named by its text, unless it was given a name of its own.
        if (kind == QAccessible::Name && shown()->accessibleName().isEmpty())
            return shown()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        state.selectableText = true;
        return state;
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !shown()->hasSelectedText())
            return;
        *startOffset = shown()->selectionStart();
        *endOffset = *startOffset + int(shown()->selectedText().size());
    }
    int selectionCount() const override { return shown()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { shown()->setSelection(0, 0); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        const int start = std::clamp(std::min(startOffset, endOffset), 0, characterCount());
        const int end = std::clamp(std::max(startOffset, endOffset), 0, characterCount());
        shown()->setSelection(start, end - start);
    }
    int cursorPosition() const override
    {
        int start = 0;
        int end = 0;
        selection(0, &start, &end);
        return end;
    }
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = shown()->text();
        const int start = std::clamp(startOffset, 0, int(all.size()));
        const int end = std::clamp(endOffset, start, int(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(shown()->text().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    Widget *shown() const { return static_cast<Widget *>(widget()); }
};

// A checkable button that shows and hides a part of the window: a button
// that is expandable, and expanded while checked. Qt would present it as a
// check box, whose state says nothing about what it shows.
class ExpanderAccessible : public QAccessibleWidget
{
public:
    explicit ExpanderAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty())
            return QString(button()->text()).remove(QLatin1Char('&'));
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = button()->isChecked();
        // Also a toggle, for readers that follow the checked state.
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

} // namespace

namespace WidgetAccessibility {

QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
{
    if (className == QLatin1String("DetailLabel"))
        return new SelectableTextAccessible<QLabel>(static_cast<QLabel *>(object), QAccessible::StaticText);
    if (className == QLatin1String("ReadOnlyField"))
        return new SelectableTextAccessible<QLineEdit>(static_cast<QLineEdit *>(object), QAccessible::EditableText);
    if (className == QLatin1String("ExpanderButton"))
        return new ExpanderAccessible(static_cast<QAbstractButton *>(object));
    if (className == QLatin1String("Announcer"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace WidgetAccessibility
