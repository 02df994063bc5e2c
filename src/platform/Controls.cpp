/*
 * Thin helpers over Qt widgets: page switching that ignores out-of-range moves, an integer tag
 * kept as a dynamic property, a busy progress bar, and focus.
 */
#include "platform/Controls.h"

#include <QProgressBar>
#include <QStackedWidget>
#include <QVariant>

namespace {
constexpr char tagProperty[] = "tag";
}

namespace Controls {

void selectNextPage(QStackedWidget &pages)
{
    // On the last page next equals count, so nothing changes.
    const int next = pages.currentIndex() + 1;
    if (next < pages.count())
        pages.setCurrentIndex(next);
}

void selectLastPage(QStackedWidget &pages)
{
    if (pages.count() > 0)
        pages.setCurrentIndex(pages.count() - 1);
}

void selectPageAtIndex(QStackedWidget &pages, int index)
{
    if (index >= 0 && index < pages.count())
        pages.setCurrentIndex(index);
}

void setTag(QObject &control, int tag)
{
    control.setProperty(tagProperty, tag);
}

int tag(const QObject &control)
{
    // A control that was never tagged has no such property, and toInt of the invalid value gives
    // 0.
    return control.property(tagProperty).toInt();
}

void startAnimation(QProgressBar &indicator)
{
    // A 0 to 0 range puts the bar in busy mode; isAnimating checks only whether it is hidden.
    indicator.setRange(0, 0);
    indicator.setVisible(true);
}

void stopAnimation(QProgressBar &indicator)
{
    indicator.setVisible(false);
}

bool isAnimating(const QProgressBar &indicator)
{
    return !indicator.isHidden();
}

void makeFirstResponder(QWidget &window, QWidget *field)
{
    if (!field)
        return;
    // The window is activated first, so the focus set next lands in the active window.
    window.activateWindow();
    field->setFocus(Qt::OtherFocusReason);
}

} // namespace Controls
