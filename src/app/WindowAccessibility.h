#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Accessible interfaces for the window, where Qt's defaults would mislead a
// screen reader: the drop area is announced as a group of controls rather
// than as a frame, the pages' stack as a plain group rather than a layered
// pane, and the About box as a dialog rather than an alert; the general
// widgets' own (see WidgetAccessibility) come with them.
namespace WindowAccessibility {

// A factory for QAccessible::installFactory().
QAccessibleInterface *interfaceFor(const QString &className, QObject *object);

} // namespace WindowAccessibility
