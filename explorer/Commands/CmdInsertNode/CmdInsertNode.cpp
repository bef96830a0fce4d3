/*
 * Do links the subtree in at the fixed place, first reattaching keys held by an earlier Undo. Undo
 * removes the subtree and detaches its keys into heldKeys_.
 */
#include "explorer/Commands/CmdInsertNode/CmdInsertNode.h"

#include "core/common/Object/Tracer.h"
#include "explorer/Commands/HeldKeys.h"

CZorUiExpCmdInsertNode::~CZorUiExpCmdInsertNode()
{
    XZorUiExpHeldKeys::EmptyAll(heldKeys_.Get());
}

bool CZorUiExpCmdInsertNode::Do()
{
    // Reattaching happens before the control check, so a redo without a control still reattaches
    // the keys.
    if (heldKeys_) {
        XZorUiExpHeldKeys::ReattachAll(heldKeys_.Get());
        heldKeys_.Reset();
    }
    if (!control_) {
        ZOR_TRACE();
        return false;
    }
    return control_->InsertNode(key_.Get(), parent_.Get(), after_.Get(), before_.Get());
}

bool CZorUiExpCmdInsertNode::Undo()
{
    if (!control_) {
        ZOR_TRACE();
        return false;
    }
    return XZorUiExpHeldKeys::RemoveAndDetach(control_.Get(), storage_.Get(), key_.Get(), heldKeys_);
}
