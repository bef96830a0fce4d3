/*
 * Do records the node's parent and neighbours, then removes the subtree and detaches its keys into
 * heldKeys_. Undo reattaches them and inserts the key back at the recorded place, then clears what
 * Do recorded. The destructor empties any keys that are still held.
 */
#include "explorer/Commands/CmdDeleteNode/CmdDeleteNode.h"

#include "core/common/Object/Tracer.h"
#include "explorer/Commands/HeldKeys.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"

CZorUiExpCmdDeleteNode::CZorUiExpCmdDeleteNode(IZorUiExpProjectControl* control, IZorStnStorage* storage,
                                               IZorStnKey* key)
    : control_(control), storage_(storage), key_(key)
{
    if (!control || !key)
        ZOR_TRACE();
}

CZorUiExpCmdDeleteNode::~CZorUiExpCmdDeleteNode()
{
    XZorUiExpHeldKeys::EmptyAll(heldKeys_.Get());
}

bool CZorUiExpCmdDeleteNode::Do()
{
    if (!control_) {
        ZOR_TRACE();
        return false;
    }
    // Links are read again on each Do. If the key has no node, they stay empty from the
    // constructor or the last Undo.
    node_ = ZorUiExpNodeOf(key_.Get());
    if (node_) {
        node_->GetParentKey(parent_);
        node_->GetPreviousKey(previous_);
        node_->GetNextKey(next_);
    }
    return XZorUiExpHeldKeys::RemoveAndDetach(control_.Get(), storage_.Get(), key_.Get(), heldKeys_);
}

bool CZorUiExpCmdDeleteNode::Undo()
{
    if (!control_) {
        ZOR_TRACE();
        return false;
    }
    // The keys are reattached before the insert links the node. The reset drops the held list, so
    // the destructor has nothing left to empty.
    XZorUiExpHeldKeys::ReattachAll(heldKeys_.Get());
    heldKeys_.Reset();
    const bool inserted = control_->InsertNode(key_.Get(), parent_.Get(), previous_.Get(), next_.Get());
    node_.Reset();
    parent_.Reset();
    previous_.Reset();
    next_.Reset();
    return inserted;
}
