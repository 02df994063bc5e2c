#include "app/WindowAccessibility.h"

#include "widgets/WidgetAccessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace WindowAccessibility {

QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
{
    if (className == QLatin1String("DragDropView"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    if (className == QLatin1String("AboutBox"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Dialog);
    return WidgetAccessibility::interfaceFor(className, object);
}

} // namespace WindowAccessibility
