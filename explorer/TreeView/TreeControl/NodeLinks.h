// Reading the tree through storage keys: the node object under a key and the
// four links of a node, each as a new reference (null when absent), and the
// list the walks gather keys in before handing them out as one array.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "explorer/TreeView/TreeNodeInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"

#include <vector>

// Null for a null key and for a key whose object is no tree node.
inline CZorPtr<IZorUiExpTreeNode> ZorUiExpNodeOf(IZorStnKey* key)
{
    if (!key)
        return nullptr;
    CZorPtr<IZorBase> object;
    if (CZorPtr<IZorRc> rc = key->GetObject(object))
        return nullptr;
    return CZorPtr<IZorUiExpTreeNode>::Query(object);
}

inline CZorPtr<IZorStnKey> ZorUiExpParentKey(IZorUiExpTreeNode* node)
{
    CZorPtr<IZorStnKey> key;
    node->GetParentKey(key);
    return key;
}

inline CZorPtr<IZorStnKey> ZorUiExpPreviousKey(IZorUiExpTreeNode* node)
{
    CZorPtr<IZorStnKey> key;
    node->GetPreviousKey(key);
    return key;
}

inline CZorPtr<IZorStnKey> ZorUiExpNextKey(IZorUiExpTreeNode* node)
{
    CZorPtr<IZorStnKey> key;
    node->GetNextKey(key);
    return key;
}

inline CZorPtr<IZorStnKey> ZorUiExpFirstChildKey(IZorUiExpTreeNode* node)
{
    CZorPtr<IZorStnKey> key;
    node->GetFirstChildKey(key);
    return key;
}

// Grows in amortised steps, so a walk over a large subtree stays linear.
class XZorUiExpObjectList {
public:
    void Append(IZorBase* element) { elements_.emplace_back(element); }
    // out receives the elements in order (an empty array when none); the list
    // is emptied.
    void Freeze(CZorPtr<IZorArray>& out);

private:
    std::vector<CZorPtr<IZorBase>> elements_;
};
