#pragma once

class QUrl;

namespace Workspace {

// Hands the URL to the user's default browser; false when no browser could
// be asked to open it.
bool openURL(const QUrl &url);

} // namespace Workspace
