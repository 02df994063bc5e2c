#include "localization/InterfaceLocalizer.h"

#include "localization/XIBLocalizable.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>

InterfaceLocalizer::InterfaceLocalizer(const StringTable &table, QObject *parent)
    : QObject(parent)
    , m_table(table)
{
}

bool InterfaceLocalizer::localize(QObject &control, const std::optional<QString> &key) const
{
    // Order matters: a QLabel is no button, but a QLineEdit must be tried
    // before any broader widget kind should one be added.
    if (auto *label = qobject_cast<QLabel *>(&control))
        setXibLocKey(*label, key, m_table);
    else if (auto *field = qobject_cast<QLineEdit *>(&control))
        setXibLocKey(*field, key, m_table);
    else if (auto *button = qobject_cast<QAbstractButton *>(&control))
        setXibLocKey(*button, key, m_table);
    else if (auto *menu = qobject_cast<QMenu *>(&control))
        setXibLocKey(*menu, key, m_table);
    else if (auto *action = qobject_cast<QAction *>(&control))
        setXibLocKey(*action, key, m_table);
    else
        return false;
    return true;
}

bool InterfaceLocalizer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::DynamicPropertyChange || m_removingKey)
        return QObject::eventFilter(watched, event);

    const auto *change = static_cast<QDynamicPropertyChangeEvent *>(event);
    if (change->propertyName() != keyProperty)
        return QObject::eventFilter(watched, event);

    const QVariant value = watched->property(keyProperty);
    std::optional<QString> key;
    if (value.isValid())
        key = value.toString();
    localize(*watched, key);

    // The key has done its work; removing it keeps it from being read back.
    if (value.isValid()) {
        m_removingKey = true;
        watched->setProperty(keyProperty, QVariant());
        m_removingKey = false;
    }
    return QObject::eventFilter(watched, event);
}
