/*
 * Places a key's node into a sibling chain, given any of its parent, the sibling it follows, or
 * the sibling it precedes. Each missing position is derived from the given ones, and then the
 * node, both neighbours and the parent's first-child link are set.
 */
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"

bool XZorUiExpTreeControlInsert::Insert(IZorStnKey* key, IZorStnKey* parentKey, IZorStnKey* afterKey,
                                        IZorStnKey* beforeKey)
{
    CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key);
    if (!node) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorStnKey> parent(parentKey), after(afterKey), before(beforeKey);
    CZorPtr<IZorUiExpTreeNode> afterNode = ZorUiExpNodeOf(after.Get());
    CZorPtr<IZorUiExpTreeNode> beforeNode = ZorUiExpNodeOf(before.Get());
    // A missing parent is taken from after, and failing that from before.
    if (!parent && afterNode)
        parent = ZorUiExpParentKey(afterNode.Get());
    if (!parent && beforeNode)
        parent = ZorUiExpParentKey(beforeNode.Get());
    CZorPtr<IZorUiExpTreeNode> parentNode = ZorUiExpNodeOf(parent.Get());
    // Without before, the node goes after after, or, with neither given, in front of the parent's
    // first child. For children A, B and only the parent given, before is A and after is null.
    if (!before) {
        if (after) {
            if (afterNode)
                before = ZorUiExpNextKey(afterNode.Get());
        } else if (parentNode) {
            before = ZorUiExpFirstChildKey(parentNode.Get());
        }
        beforeNode = ZorUiExpNodeOf(before.Get());
    }
    if (!after && beforeNode) {
        after = ZorUiExpPreviousKey(beforeNode.Get());
        afterNode = ZorUiExpNodeOf(after.Get());
    }

    node->SetPreviousKey(after.Get());
    node->SetNextKey(before.Get());
    node->SetParentKey(parent.Get());
    if (afterNode) {
        afterNode->SetNextKey(key);
        // A neighbour under another parent is still linked; the mismatch is only traced.
        if (!ZorComparable::IsSame(ZorUiExpParentKey(afterNode.Get()).Get(), parent.Get()))
            ZOR_TRACE();
    }
    if (beforeNode) {
        beforeNode->SetPreviousKey(key);
        if (!ZorComparable::IsSame(ZorUiExpParentKey(beforeNode.Get()).Get(), parent.Get()))
            ZOR_TRACE();
    }
    // Both null when the parent had no children.
    if (parentNode && ZorComparable::IsSame(ZorUiExpFirstChildKey(parentNode.Get()).Get(), before.Get()))
        parentNode->SetFirstChildKey(key);
    return true;
}
