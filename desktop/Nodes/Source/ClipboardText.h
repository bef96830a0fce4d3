// Plain text to and from the clipboard for the editing commands of a tab,
// through the framework's clipboard, which opens it with the main window as
// owner, as the tree's copies have.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <string_view>

// Replaces the clipboard's content, so a copied subtree and the node held for
// Paste Link are dropped; false when the clipboard cannot be opened or
// refuses the text. The text ends at its first zero unit.
bool QmdeCopyClipboardText(std::u16string_view text);
// out is null when the clipboard holds no text or an empty one.
void QmdeReadClipboardText(CZorPtr<IZorString>& out);
