#pragma once

#include "startup/ActivationToken.h"

class QWidget;

// Brings a window to the front for a launch, restored if it was minimized.
// Wayland lets a window take the focus only with the xdg-activation token
// of the launch; on X11 the startup id names the launch, carries the time
// of the user's action, and ends the launcher's busy cursor once the window
// answers it. Without a token the window asks as it can; the desktop may
// then only mark it as wanting attention.
namespace WindowActivation {

void activate(QWidget &window, const ActivationToken &token);

} // namespace WindowActivation
