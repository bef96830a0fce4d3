// Where the source tab puts its caret for a formula compile error: the error
// that concerns this node, and the editor position of the error's offset.
#pragma once

#include "core/common/Object/Ptr.h"

#include <cstdint>
#include <string_view>

struct IZorAccRc;
struct IZorUiExpTreeNode;

// The editor position of a text offset: the offset clamped to the text (a
// larger one is traced), less one for each "\r\n" before it, which the editor
// holds as one line break.
int64_t QmdeEditorPosition(std::u16string_view text, uint64_t offset);

// The compile error of the nearest model above the node, when it was found
// in this node (named by node id); null otherwise. A link up the tree that
// holds no tree node ends the search (traced).
void QmdeFindModelError(IZorUiExpTreeNode* node, CZorPtr<IZorAccRc>& out);
