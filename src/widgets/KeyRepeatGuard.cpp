#include "widgets/KeyRepeatGuard.h"

#include <QKeyEvent>

bool KeyRepeatGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride || type == QEvent::KeyRelease) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Events that widgets make and send on themselves (menus, file
        // dialogs) carry no timestamp: only the windowing system's count.
        const quint64 time = key->timestamp();
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && time != 0) {
            if (type == QEvent::KeyRelease) {
                m_lastRelease = time;
            } else if (key->isAutoRepeat() || m_lastRelease == time) {
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
