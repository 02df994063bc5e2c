#pragma once

#include <QObject>

// Alt and a button's underlined letter press the button and also move the
// keyboard focus to it, as a click with the keyboard should: Qt presses it
// and leaves the focus where it was, so the next Space acted elsewhere and
// screen readers never heard of the button. Watches the whole application,
// dialogs included.
class MnemonicFocus : public QObject
{
    Q_OBJECT
public:
    explicit MnemonicFocus(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
