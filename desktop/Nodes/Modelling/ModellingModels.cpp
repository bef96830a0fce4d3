#include "desktop/Nodes/Modelling/ModellingModels.h"

#include "desktop/Nodes/Model/NodeModel.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "project/storage/Key/KeyInterfaces.h"

CZorPtr<IZorArray> QmdeModelKeysOf(IZorUiExpTreeNode* strategy)
{
    CZorPtr<IZorStnKey> firstChild;
    strategy->GetFirstChildKey(firstChild);
    CZorPtr<IZorArray> keys;
    XZorUiExpTreeControl::FindChildrenByClass(kQmdeNodeModelClassId, true, firstChild.Get(), keys);
    return keys;
}
