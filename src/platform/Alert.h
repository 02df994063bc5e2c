#pragma once

#include <QString>

class QWidget;

namespace Alert {

// Opens a warning with one button as a sheet on the window: window-modal,
// returning at once. Each call makes a new alert, deleted once closed;
// Escape closes it like the button.
void beginWarningSheet(QWidget &window, const QString &message, const QString &informative, const QString &buttonTitle);

} // namespace Alert
