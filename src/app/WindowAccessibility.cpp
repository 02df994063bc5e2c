#include "app/WindowAccessibility.h"

#include "widgets/WidgetAccessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace WindowAccessibility {

QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
{
    if (className == QLatin1String("DragDropView"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    // The pages' stack holds one page at a time and means nothing to a
    // listener: a plain group, which screen readers pass over in silence
    // rather than say "layered pane" each time the window comes back.
    if (className == QLatin1String("QStackedWidget") && object->objectName() == QLatin1String("mainTabs"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    if (className == QLatin1String("AboutBox"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Dialog);
    return WidgetAccessibility::interfaceFor(className, object);
}

} // namespace WindowAccessibility
