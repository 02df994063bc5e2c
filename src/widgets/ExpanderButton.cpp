#include "widgets/ExpanderButton.h"

#include <QAccessible>

ExpanderButton::ExpanderButton(QWidget *parent)
    : QToolButton(parent)
{
    setCheckable(true);
    setArrowType(Qt::RightArrow);
    connect(this, &QAbstractButton::toggled, this, [this](bool expanded) {
        setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        QAccessible::State changed;
        changed.expanded = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    });
}
