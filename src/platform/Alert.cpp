/*
 * Builds a warning with a single button as a window-modal sheet on the given window, and shows it
 * without blocking the caller.
 */
#include "platform/Alert.h"

#include <QMessageBox>
#include <QPushButton>

namespace Alert {

void beginWarningSheet(QWidget &window, const QString &message, const QString &informative, const QString &buttonTitle)
{
    auto *alert = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::NoButton, &window, Qt::Sheet);
    // The alert has the window as parent and deletes itself on close, so repeated calls leave no
    // alerts behind.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(informative);
    QPushButton *button = alert->addButton(buttonTitle, QMessageBox::AcceptRole);
    alert->setDefaultButton(button);
    // The one button is both default and escape button, so Return and Escape both close the alert.
    alert->setEscapeButton(button);
    alert->open();
}

} // namespace Alert
