#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Accessible interfaces for the window's own widgets, where Qt's defaults
// would mislead a screen reader: the detail lines get a text interface, the
// drop area is announced as a group of controls rather than as a frame, an
// ExpanderButton as an expander with its state rather than a check box, a
// ReadOnlyField as text that cannot be edited, and the About box as a
// dialog rather than an alert.
namespace WindowAccessibility {

// A factory for QAccessible::installFactory().
QAccessibleInterface *interfaceFor(const QString &className, QObject *object);

} // namespace WindowAccessibility
