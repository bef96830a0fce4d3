// QmdeNodeUnderKey: the node a tab or property reaches through its storage
// key, asked for one of its interfaces.
#pragma once

#include "core/common/Object/Ptr.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Key/KeyPointer.h"

// Null when the node is of another kind; without a key (a tab after its
// detach) null too, untraced, as nothing is amiss then.
template <class Node>
CZorPtr<Node> QmdeNodeUnderKey(IZorStnKey* key)
{
    return CZorStxKeyPointer<Node>::Get(key, ZorKeyTrace::kEmptyKey);
}
