/*
 * Keeps six Edit actions pointed at the window's focused control. follow() records the last
 * focused control of this window outside menus, moves the textChanged and selectionChanged
 * connections to it when it is a line edit, and calls update(), which enables each action from
 * that control's state. target() resolves what the actions act on, standing in the remembered
 * control while a menu holds the focus. The action slots act on a QLineEdit directly, or, for Copy
 * and Select All, on a selectable label. The clipboard is read only in aboutToShow(), after
 * update() has run.
 */
#include "widgets/EditMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

namespace {

// A label counts only when its text can be selected, as the technical detail's can.
QLabel *selectableLabel(QWidget *widget)
{
    // Only the mouse flag is tested, so a label selectable by keyboard alone does not count.
    auto *label = qobject_cast<QLabel *>(widget);
    return label && (label->textInteractionFlags() & Qt::TextSelectableByMouse) ? label : nullptr;
}

bool showsItsText(const QLineEdit &field)
{
    // Any echo mode but Normal hides the text, so Cut and Copy stay off in such a field.
    return field.echoMode() == QLineEdit::Normal;
}

// The menu bar takes the focus while a menu is opened from the keyboard.
bool isMenu(const QWidget *widget)
{
    return qobject_cast<const QMenuBar *>(widget) || qobject_cast<const QMenu *>(widget);
}

bool clipboardHoldsText()
{
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    // A clipboard holding an empty text counts as holding none, so Paste stays off.
    return clipboard && clipboard->hasText() && !clipboard->text().isEmpty();
}

} // namespace

EditMenu::EditMenu(QWidget &window, QMenu &menu, const Actions &actions)
    : QObject(&window)
    , m_window(&window)
    , m_actions{actions.undo, actions.redo, actions.cut, actions.copy, actions.paste, actions.selectAll}
{
    connect(m_actions.undo, &QAction::triggered, this, [this] {
        if (auto *field = qobject_cast<QLineEdit *>(target()))
            field->undo();
    });
    connect(m_actions.redo, &QAction::triggered, this, [this] {
        if (auto *field = qobject_cast<QLineEdit *>(target()))
            field->redo();
    });
    connect(m_actions.cut, &QAction::triggered, this, [this] {
        if (auto *field = qobject_cast<QLineEdit *>(target()))
            field->cut();
    });
    connect(m_actions.copy, &QAction::triggered, this, &EditMenu::copy);
    connect(m_actions.paste, &QAction::triggered, this, [this] {
        if (auto *field = qobject_cast<QLineEdit *>(target()))
            field->paste();
    });
    connect(m_actions.selectAll, &QAction::triggered, this, &EditMenu::selectAll);

    // A label tells nobody when its selection changes: the menu looks again
    // as it opens.
    connect(&menu, &QMenu::aboutToShow, this, &EditMenu::aboutToShow);
    // Every focus change in the application reaches follow(), which drops those outside this
    // window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
    // Picks up a control that already had the focus before this object was made.
    follow(m_window->focusWidget());
}

QWidget *EditMenu::target() const
{
    // The window's own focus: it stays on the control while a menu opened
    // with the mouse is open.
    QWidget *focused = m_window ? m_window->focusWidget() : nullptr;
    // With a menu focused, the remembered control stands in; if that control was deleted meanwhile
    // the pointer is null and every action does nothing.
    return isMenu(focused) ? m_target.data() : focused;
}

void EditMenu::follow(QWidget *focused)
{
    if (!m_window || isMenu(focused))
        return;
    // Focus in another window, or on nothing, clears the target rather than keeping the old
    // control.
    m_target = focused && focused->window() == m_window ? focused : nullptr;
    // The previous field's connections go first, so only the current field triggers update().
    disconnect(m_textChanged);
    disconnect(m_selectionChanged);
    if (auto *field = qobject_cast<QLineEdit *>(m_target.data())) {
        m_textChanged = connect(field, &QLineEdit::textChanged, this, &EditMenu::update);
        m_selectionChanged = connect(field, &QLineEdit::selectionChanged, this, &EditMenu::update);
    }
    update();
}

void EditMenu::update()
{
    // If any action is gone, nothing is touched, since follow() still runs while the window tears
    // down.
    if (!m_actions.areAllThere())
        return;
    QWidget *focused = target();
    auto *field = qobject_cast<QLineEdit *>(focused);
    QLabel *label = selectableLabel(focused);
    const bool editable = field && field->isEnabled() && !field->isReadOnly();

    m_actions.undo->setEnabled(editable && field->isUndoAvailable());
    m_actions.redo->setEnabled(editable && field->isRedoAvailable());
    m_actions.cut->setEnabled(editable && field->hasSelectedText() && showsItsText(*field));
    m_actions.copy->setEnabled((field && field->hasSelectedText() && showsItsText(*field))
                               || (label && label->hasSelectedText()));
    m_actions.paste->setEnabled(editable);
    // Select All needs only non-empty text, selected or not, and is offered in hidden-echo fields
    // too.
    m_actions.selectAll->setEnabled((field && !field->text().isEmpty()) || (label && !label->text().isEmpty()));
}

void EditMenu::aboutToShow()
{
    update();
    // This can only turn Paste off: update() has just enabled it for any editable field.
    if (m_actions.areAllThere() && m_actions.paste->isEnabled())
        m_actions.paste->setEnabled(clipboardHoldsText());
}

void EditMenu::copy()
{
    QWidget *focused = target();
    if (auto *field = qobject_cast<QLineEdit *>(focused))
        field->copy();
    else if (QLabel *label = selectableLabel(focused); label && label->hasSelectedText())
        QGuiApplication::clipboard()->setText(label->selectedText());
}

void EditMenu::selectAll()
{
    QWidget *focused = target();
    if (auto *field = qobject_cast<QLineEdit *>(focused))
        field->selectAll();
    else if (QLabel *label = selectableLabel(focused))
        label->setSelection(0, int(label->text().size()));
    // Selecting in a label emits nothing this class listens to, so the items are refreshed here.
    update();
}
