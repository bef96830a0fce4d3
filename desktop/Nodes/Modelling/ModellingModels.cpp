/*
 * Collects a strategy's model keys and resolves a single listed key back to its model node.
 */
#include "desktop/Nodes/Modelling/ModellingModels.h"

#include "desktop/Nodes/Model/NodeModel.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Key/KeyPointer.h"

CZorPtr<IZorArray> QmdeModelKeysOf(IZorUiExpTreeNode* strategy)
{
    CZorPtr<IZorStnKey> firstChild;
    strategy->GetFirstChildKey(firstChild);
    CZorPtr<IZorArray> keys;
    // The search starts from the first child, so the strategy's own key never appears in the list.
    XZorUiExpTreeControl::FindChildrenByClass(kQmdeNodeModelClassId, true, firstChild.Get(), keys);
    return keys;
}

CZorPtr<IQmdeNodeModel> QmdeModelAt(IZorArray* keys, uint64_t position)
{
    // The element is fetched as a key first, then the key's node is queried as a model.
    return CZorStxKeyPointer<IQmdeNodeModel>::Get(ZorArrayGetAs<IZorStnKey>(keys, position).Get());
}
