#include "widgets/CopiedConfirmation.h"

#include "widgets/Announcer.h"

#include <QAbstractButton>
#include <QString>
#include <QTimer>

#include <algorithm>

namespace {

// How long the button says that the copy was made.
constexpr int copiedShownMilliseconds = 2000;

} // namespace

namespace CopiedConfirmation {

void attach(QAbstractButton &button, const QString &copiedText)
{
    const QString copyText = button.text();
    button.setText(copiedText);
    const int copiedWidth = button.sizeHint().width();
    button.setText(copyText);
    button.setMinimumWidth(std::max(copiedWidth, button.sizeHint().width()));

    auto *restore = new QTimer(&button);
    restore->setSingleShot(true);
    restore->setInterval(copiedShownMilliseconds);
    QObject::connect(restore, &QTimer::timeout, &button, [&button, copyText] { button.setText(copyText); });
    QObject::connect(&button, &QAbstractButton::clicked, restore, [&button, copiedText, restore] {
        button.setText(copiedText);
        restore->start();
        // Screen readers do not say a focused button's new name.
        Announcer::of(button).announce(copiedText);
    });
}

} // namespace CopiedConfirmation
