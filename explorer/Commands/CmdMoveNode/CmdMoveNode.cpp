/*
 * Records the node's place at construction. Do and Undo both call MoveTo, which removes the key
 * from the tree and inserts it again at the new place or the recorded one.
 */
#include "explorer/Commands/CmdMoveNode/CmdMoveNode.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"

CZorUiExpCmdMoveNode::CZorUiExpCmdMoveNode(IZorUiExpProjectControl* control, IZorStnStorage* storage,
                                           IZorStnKey* key, IZorStnKey* newParent, IZorStnKey* newAfter,
                                           IZorStnKey* newBefore)
    : control_(control), storage_(storage), key_(key), newParent_(newParent), newAfter_(newAfter),
      newBefore_(newBefore)
{
    const CZorPtr<IZorUiExpTreeNode> node = ZorUiExpNodeOf(key);
    if (node) {
        node->GetParentKey(oldParent_);
        node->GetPreviousKey(oldPrevious_);
        node->GetNextKey(oldNext_);
    }
    // Example: moving A with newAfter A makes effective_ false, so Do and Undo both return true
    // and change nothing.
    effective_ = ZorComparable::Compare(key, newAfter) != 0 && ZorComparable::Compare(key, newBefore) != 0 &&
                 ZorComparable::Compare(key, newParent) != 0;
}

bool CZorUiExpCmdMoveNode::MoveTo(IZorStnKey* parent, IZorStnKey* after, IZorStnKey* before)
{
    if (!effective_)
        return true;
    if (!control_) {
        ZOR_TRACE();
        return false;
    }
    // A failed remove is only traced. The insert is still tried, and its result alone is returned.
    if (!control_->RemoveNode(key_.Get(), nullptr))
        ZOR_TRACE();
    const bool inserted = control_->InsertNode(key_.Get(), parent, after, before);
    if (!inserted)
        ZOR_TRACE();
    return inserted;
}

bool CZorUiExpCmdMoveNode::Do()
{
    return MoveTo(newParent_.Get(), newAfter_.Get(), newBefore_.Get());
}

bool CZorUiExpCmdMoveNode::Undo()
{
    // The old previous and next become after and before, so Undo puts the node back between the
    // siblings it had at construction.
    return MoveTo(oldParent_.Get(), oldPrevious_.Get(), oldNext_.Get());
}
