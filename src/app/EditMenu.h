#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;

// The Edit menu of a window: its items act on the control that has the
// window's keyboard focus (the address field, or the selectable technical
// detail of an outcome) and are enabled only when they can do something
// there. A menu opened with the mouse leaves that focus where it was.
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
    void copy();
    void selectAll();

    QPointer<QWidget> m_window;
    Actions m_actions;
    QMetaObject::Connection m_textChanged;
    QMetaObject::Connection m_selectionChanged;
};
