// The model nodes of a strategy: every model anywhere below it, inside
// folders too, in pre-order (a node before its children, its children before
// its next sibling). Input building and the currency check walk the same list.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"

#include <cstdint>

struct IQmdeNodeModel;

// The keys whose node carries the model class id; empty for a strategy
// without children.
[[nodiscard]] CZorPtr<IZorArray> QmdeModelKeysOf(IZorUiExpTreeNode* strategy);

// The model under the key at that position of QmdeModelKeysOf's list; null,
// traced by the key lookup, when the key holds no model any more.
[[nodiscard]] CZorPtr<IQmdeNodeModel> QmdeModelAt(IZorArray* keys, uint64_t position);
