// Lookups that the run input, the run results and the merge share: the node
// behind a storage key as one of its interfaces, the model keys of a tree
// and the identity of a project input.
#pragma once

#include "client/runtime/Input/RuntimeInputs.h"
#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "desktop/Nodes/Model/NodeModel.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Key/KeyPointer.h"

// Null, untraced, without a key, when the key holds nothing or when its
// object does not answer I.
template <class I>
CZorPtr<I> QmdeNodeOf(IZorStnKey* key)
{
    return CZorStxKeyPointer<I>::Get(key, ZorKeyTrace::kNone);
}

// The keys of every model node below top, in tree order.
inline CZorPtr<IZorArray> QmdeModelKeys(IZorStnKey* top)
{
    CZorPtr<IZorArray> keys;
    XZorUiExpTreeControl::FindChildrenByClass(kQmdeNodeModelClassId, true, top, keys);
    return keys;
}

// Null without an input.
inline CZorPtr<IZorBlockInteger> QmdeInputIdentity(IQmrtProjectInput* input)
{
    CZorPtr<IZorBlockInteger> id;
    if (input)
        input->GetIdentity(id);
    return id;
}
