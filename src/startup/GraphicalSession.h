#pragma once

#include <QProcessEnvironment>

namespace GraphicalSession {

// Whether a window can open in this environment: an X11 or Wayland display
// is named, or QT_QPA_PLATFORM asks for a platform that needs neither (such
// as offscreen). Without one, Qt would abort when it loads its platform
// plugin, so the program says so itself and ends before.
bool isReachable(const QProcessEnvironment &environment);

} // namespace GraphicalSession
