#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Accessible interfaces for this folder's widgets, where Qt's defaults would
// mislead a screen reader: a DetailLabel gets a text interface, an
// ExpanderButton is an expander with its state rather than a check box, and
// a ReadOnlyField is text that cannot be edited.
namespace WidgetAccessibility {

// A factory for QAccessible::installFactory().
QAccessibleInterface *interfaceFor(const QString &className, QObject *object);

} // namespace WidgetAccessibility
