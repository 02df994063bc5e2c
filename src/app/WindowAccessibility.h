#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Accessible interfaces for the window's own widgets, where Qt's defaults
// would mislead a screen reader: the detail line gets a text interface, and
// the drop area is announced as a group of controls rather than as a frame.
namespace WindowAccessibility {

// A factory for QAccessible::installFactory().
QAccessibleInterface *interfaceFor(const QString &className, QObject *object);

} // namespace WindowAccessibility
