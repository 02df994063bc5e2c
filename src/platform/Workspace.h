#pragma once

class QUrl;

namespace Workspace {

// Hands the URL to the user's default browser; the answer is not reported.
void openURL(const QUrl &url);

} // namespace Workspace
