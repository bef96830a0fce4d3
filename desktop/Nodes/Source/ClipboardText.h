// Plain text to and from the clipboard for the editing commands of a tab,
// with the main window as the clipboard's owner, as the tree's copies have.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"

#include <string_view>

// Replaces the clipboard's content, so a copied subtree is dropped; false
// when the clipboard cannot be opened or refuses the text.
bool QmdeCopyClipboardText(std::u16string_view text);
// out is null when the clipboard holds no text or an empty one; false when it cannot be opened.
bool QmdeReadClipboardText(CZorPtr<IZorString>& out);
