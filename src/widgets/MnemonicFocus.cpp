#include "widgets/MnemonicFocus.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QShortcutEvent>

MnemonicFocus::MnemonicFocus(QObject *parent)
    : QObject(parent)
{
}

bool MnemonicFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Shortcut)
        return QObject::eventFilter(watched, event);
    auto *button = qobject_cast<QAbstractButton *>(watched);
    const auto *shortcut = static_cast<QShortcutEvent *>(event);
    // Only the button's own mnemonic, not a shortcut set on it in code; an
    // ambiguous one already moves the focus without pressing.
    if (button && button->isEnabled() && (button->focusPolicy() & Qt::TabFocus) && !shortcut->isAmbiguous()
        && shortcut->key() == QKeySequence::mnemonic(button->text()))
        button->setFocus(Qt::ShortcutFocusReason);
    return QObject::eventFilter(watched, event);
}
