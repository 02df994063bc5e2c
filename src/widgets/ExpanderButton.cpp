/*
 * Turns a checkable tool button into an expander: each toggle flips the arrow, tells assistive
 * technology that the expanded state changed, and announces the matching text when one was set.
 */
#include "widgets/ExpanderButton.h"

#include "widgets/Announcer.h"

#include <QAccessible>

ExpanderButton::ExpanderButton(QWidget *parent)
    : QToolButton(parent)
{
    setCheckable(true);
    setArrowType(Qt::RightArrow);
    connect(this, &QAbstractButton::toggled, this, [this](bool expanded) {
        setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        QAccessible::State changed;
        // The flag marks the expanded state as the one that changed, whether the part opened or
        // closed.
        changed.expanded = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
        const QString &announcement = expanded ? m_shownAnnouncement : m_hiddenAnnouncement;
        if (!announcement.isEmpty())
            Announcer::of(*this).announce(announcement);
    });
}

void ExpanderButton::setAnnouncements(const QString &shown, const QString &hidden)
{
    m_shownAnnouncement = shown;
    m_hiddenAnnouncement = hidden;
}
