// The model nodes of a strategy: every model anywhere below it, inside
// folders too, in pre-order (a node before its children, its children before
// its next sibling). Input building and the currency check walk the same list.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"

// The keys whose node carries the model class id; empty for a strategy
// without children.
[[nodiscard]] CZorPtr<IZorArray> QmdeModelKeysOf(IZorUiExpTreeNode* strategy);
