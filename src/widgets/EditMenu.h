#pragma once

#include <QAction>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QMenu;
class QWidget;

// The Edit menu of a window: its items act on the control that has the
// window's keyboard focus (the address field, or the selectable technical
// detail of an outcome) and are enabled only when they can do something
// there. A menu opened with the mouse leaves that focus where it was; one
// opened from the keyboard (Alt+E) takes it to the menu bar, and the items
// act on the control that had it before.
//
// The clipboard is asked only as the menu opens: another program owns it,
// and one that does not answer would hold up every keystroke in the field.
// Until then Paste is offered wherever text can be typed.
class EditMenu : public QObject
{
    Q_OBJECT
public:
    struct Actions
    {
        QAction *undo;
        QAction *redo;
        QAction *cut;
        QAction *copy;
        QAction *paste;
        QAction *selectAll;
    };

    EditMenu(QWidget &window, QMenu &menu, const Actions &actions);

    // Enables the items that apply to the focused control.
    void update();

private:
    QWidget *target() const;
    void follow(QWidget *focused);
    void aboutToShow();
    void copy();
    void selectAll();

    // The items, held weakly: the window deletes them before it lets go of
    // its focus, which still reaches follow().
    struct Items
    {
        QPointer<QAction> undo, redo, cut, copy, paste, selectAll;
        bool areAllThere() const { return undo && redo && cut && copy && paste && selectAll; }
    };

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_target; // the last control of the window with the focus, menus aside
    Items m_actions;
    QMetaObject::Connection m_textChanged;
    QMetaObject::Connection m_selectionChanged;
};
