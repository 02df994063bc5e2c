/*
 * Filters Return and Enter: auto-repeated presses and shortcut overrides are swallowed, as is any
 * press stamped with the time of the last recorded release.
 */
#include "app/KeyRepeatGuard.h"

#include <QKeyEvent>

bool KeyRepeatGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride || type == QEvent::KeyRelease) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (type == QEvent::KeyRelease) {
                m_lastRelease = key->timestamp();
            } else if (key->isAutoRepeat() || (m_lastRelease && key->timestamp() == *m_lastRelease)) {
                // Returning true stops the event before it reaches its target.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
