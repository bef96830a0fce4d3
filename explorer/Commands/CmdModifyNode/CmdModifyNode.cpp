/*
 * Do swaps the object stored under the key for the new node, copies the old node's four links onto
 * it and clears the old node's links. Undo swaps back and returns the links to the old node, then
 * drops the old node and links. They are read again at the next Do.
 */
#include "explorer/Commands/CmdModifyNode/CmdModifyNode.h"

#include "core/common/Object/Tracer.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"

namespace {

void SetLinks(IZorUiExpTreeNode* node, IZorStnKey* firstChild, IZorStnKey* parent, IZorStnKey* previous,
              IZorStnKey* next)
{
    // A null node is skipped, so when either node is missing the other side is still relinked.
    if (!node)
        return;
    node->SetFirstChildKey(firstChild);
    node->SetParentKey(parent);
    node->SetPreviousKey(previous);
    node->SetNextKey(next);
}

} // namespace

CZorUiExpCmdModifyNode::CZorUiExpCmdModifyNode(IZorUiExpProjectControl* control, IZorStnStorage* storage,
                                               IZorStnKey* key, IZorBase* newNode, bool refresh)
    : control_(control), storage_(storage), key_(key), refresh_(refresh)
{
    // If the query yields no tree node, Do stores null under the key and sets no links on it.
    newNode_.QueryFrom(newNode);
    if (!newNode_ || !key)
        ZOR_TRACE();
}

bool CZorUiExpCmdModifyNode::Do()
{
    oldNode_ = ZorUiExpNodeOf(key_.Get());
    if (oldNode_) {
        oldNode_->GetFirstChildKey(firstChild_);
        oldNode_->GetParentKey(parent_);
        oldNode_->GetPreviousKey(previous_);
        oldNode_->GetNextKey(next_);
    } else {
        ZOR_TRACE();
    }
    // Storing in a key only swaps a reference; it never fails.
    if (key_)
        (void)key_->SetObject(newNode_.Get());
    SetLinks(newNode_.Get(), firstChild_.Get(), parent_.Get(), previous_.Get(), next_.Get());
    // Cleared after copying, so the old object no longer points into the tree while it waits for
    // Undo.
    SetLinks(oldNode_.Get(), nullptr, nullptr, nullptr, nullptr);
    if (refresh_ && control_)
        control_->RefreshNode(key_.Get(), true);
    return true;
}

bool CZorUiExpCmdModifyNode::Undo()
{
    // Storing in a key only swaps a reference; it never fails.
    if (key_)
        (void)key_->SetObject(oldNode_.Get());
    // The reverse of Do: the new node is unlinked, then the old node gets its links back.
    SetLinks(newNode_.Get(), nullptr, nullptr, nullptr, nullptr);
    SetLinks(oldNode_.Get(), firstChild_.Get(), parent_.Get(), previous_.Get(), next_.Get());
    if (control_)
        control_->RefreshNode(key_.Get(), true);
    // Every later redo refreshes, because after the undo the view shows the old node.
    refresh_ = true;
    oldNode_.Reset();
    firstChild_.Reset();
    parent_.Reset();
    previous_.Reset();
    next_.Reset();
    return true;
}
