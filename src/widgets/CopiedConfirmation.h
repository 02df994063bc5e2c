#pragma once

class QAbstractButton;
class QString;

namespace CopiedConfirmation {

// After each click, the button says for a moment that the copy was made
// ("Copied"), then offers to copy again; its width stays the same, and
// screen readers hear the new text.
// Connect the copying itself to the button before calling this.
void attach(QAbstractButton &button, const QString &copiedText);

} // namespace CopiedConfirmation
