// The main callback as the callback of the open project's tree: rows are
// storage keys, built one sibling level at a time as their parents expand.
#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "explorer/MainWindow/CommandIds.h"
#include "explorer/TreeView/DragAndDrop/DragAndDrop.h"
#include "explorer/TreeView/TreeViewControl/TreeViewControlInterfaces.h"

namespace {

// The node stored under the key, or null.
CZorPtr<IZorUiExpTreeNode> NodeOf(IZorStnKey* key)
{
    CZorPtr<IZorBase> object;
    // Any non-null answer from GetObject is taken as failure, so a failed lookup gives null just
    // as a null key does.
    if (!key || key->GetObject(object))
        return nullptr;
    return CZorPtr<IZorUiExpTreeNode>::Query(object);
}

} // namespace

// Inserts first and every following sibling, found through each node's next key, under parent's
// row, each placed after the one before; the first goes in with a null previous row. It stops at
// the first key that has no node, has no row or fails to insert, and the siblings already inserted
// stay. AdoptProject passes a null parent for the top level.
void CZorUiExpMainCallback::BuildTreeLevel(IZorStnKey* parent, IZorStnKey* first)
{
    if (!tree_)
        return;
    const CZorPtr<IZorUiTreeViewItem> parentRow = RowOf(parent);
    CZorPtr<IZorUiTreeViewItem> previousRow;
    CZorPtr<IZorStnKey> key(first);
    while (key) {
        const CZorPtr<IZorUiExpTreeNode> node = NodeOf(key.Get());
        if (!node) {
            ZOR_TRACE();
            return;
        }
        CZorPtr<IZorUiTreeViewItem> row = RowOf(key.Get());
        if (!row || !tree_->InsertItem(row.Get(), parentRow.Get(), previousRow.Get())) {
            ZOR_TRACE();
            return;
        }
        previousRow = row;
        CZorPtr<IZorStnKey> next;
        node->GetNextKey(next);
        key = next;
    }
}

// Stays null when there is no explorer tree or it gives no row for the key.
CZorPtr<IZorUiTreeViewItem> CZorUiExpMainCallback::RowOf(IZorStnKey* key)
{
    CZorPtr<IZorUiTreeViewItem> row;
    if (auto rows = CZorPtr<IZorUiExpKeyRows>::Query(explorerTree_))
        rows->GetRow(key, row);
    return row;
}

// The tree's item for a row is the stored node itself; a row without a key or node gives null.
void CZorUiExpMainCallback::GetItem(uint64_t, IZorBase* param, CZorPtr<IZorUiTreeViewItem>& out)
{
    out = NodeOf(ZorUiExpRowKey(param).Get());
}

// Collapsing is always allowed. Each expansion calls BuildTreeLevel for the node's children. A
// node with no first child still expands, with nothing added.
bool CZorUiExpMainCallback::CanExpand(uint64_t, IZorBase* param, bool expand)
{
    if (!expand)
        return true;
    const CZorPtr<IZorStnKey> key = ZorUiExpRowKey(param);
    if (!key) {
        ZOR_TRACE();
        return false;
    }
    const CZorPtr<IZorUiExpTreeNode> node = NodeOf(key.Get());
    if (!node) {
        ZOR_TRACE();
        return false;
    }
    CZorPtr<IZorStnKey> child;
    node->GetFirstChildKey(child);
    if (child)
        BuildTreeLevel(key.Get(), child.Get());
    return true;
}

// Nothing is done when a row is deleted; children are built in CanExpand, not here.
void CZorUiExpMainCallback::OnDeleteItem(uint64_t, IZorBase*) {}

void CZorUiExpMainCallback::OnExpanded(uint64_t, IZorBase*, bool) {}

bool CZorUiExpMainCallback::CanBeginLabelEdit(uint64_t, IZorBase* param, void*)
{
    const CZorPtr<IZorStnKey> key = ZorUiExpRowKey(param);
    if (!key) {
        ZOR_TRACE();
        return false;
    }
    // Without rules no label can be edited.
    return treeRules_ && treeRules_->CanRename(key.Get());
}

bool CZorUiExpMainCallback::OnEndLabelEdit(uint64_t, IZorBase* param, const char16_t* text)
{
    const CZorPtr<IZorStnKey> key = ZorUiExpRowKey(param);
    if (!key) {
        ZOR_TRACE();
        return false;
    }
    // The answer is whether the rules accepted the name. The rule's return code is dropped, and
    // without rules nothing is renamed.
    bool renamed = false;
    if (treeRules_) {
        CZorPtr<IZorRc> rc;
        renamed = treeRules_->Rename(key.Get(), text, rc);
    }
    // Even a refused or cancelled edit may have touched the node.
    if (projectCallback_)
        projectCallback_->OnNodeChanged(key.Get());
    return renamed;
}

bool CZorUiExpMainCallback::CanChangeSelection(uint64_t, IZorBase*, IZorBase*)
{
    // Invalid pending edits keep the user on their page.
    return !projectControl_ || projectControl_->CommitEdits();
}

void CZorUiExpMainCallback::OnSelChanged(uint64_t, IZorBase*, IZorBase* newParam)
{
    if (projectControl_)
        projectControl_->ShowProperties(ZorUiExpRowKey(newParam).Get());
}

void CZorUiExpMainCallback::OnKeyDown(uint64_t, int virtualKey, void*)
{
    constexpr int kF2 = 113;
    // Only F2 with a selected row starts label editing; every other key is ignored.
    if (virtualKey != kF2 || !tree_)
        return;
    CZorPtr<IZorUiTreeViewItem> selected;
    tree_->GetSelectedItem(selected);
    if (selected)
        tree_->EditLabel(selected.Get());
}

uint64_t CZorUiExpMainCallback::GetContextMenu(uint64_t, IZorBase* item)
{
    if (!treeRules_) {
        ZOR_TRACE();
        return 0;
    }
    return treeRules_->GetContextMenu(ZorUiExpRowKey(item).Get());
}

void CZorUiExpMainCallback::OnInitContextMenu(uint64_t, IZorBase*)
{
    // A refused edit stays pending in the pane; what follows goes on regardless.
    if (projectControl_)
        (void)projectControl_->CommitEdits();
}

// The explorer first sets enabled for Cut, Copy, Delete, Paste and Paste Link. The rules'
// GetContextCommandState then receives that state and can change it, and alone decides every other
// command.
void CZorUiExpMainCallback::GetContextCommandState(uint64_t, IZorBase* item, uint64_t command,
                                                   ZorUiCommandState& state)
{
    if (!treeRules_) {
        ZOR_TRACE();
        return;
    }
    const CZorPtr<IZorStnKey> key = ZorUiExpRowKey(item);
    switch (command) {
    case ZorUiExpCmdCut:
    case ZorUiExpCmdCopy:
    case ZorUiExpCmdDelete:
        state.enabled = EditRuleAllows(command, key.Get());
        break;
    case ZorUiExpCmdPaste:
        // Enabled only when the clipboard holds a subtree that reads and may go into the row as
        // its last child.
        state.enabled = CanPaste(key.Get());
        break;
    case ZorUiExpCmdPasteLink:
        state.enabled = CanPasteLink(key.Get());
        break;
    default:
        break;
    }
    treeRules_->GetContextCommandState(key.Get(), command, state);
}

bool CZorUiExpMainCallback::OnContextCommand(uint64_t treeId, IZorBase* item, uint64_t command)
{
    if (!treeRules_) {
        ZOR_TRACE();
        return false;
    }
    // A tree id that does not match this tree only produces a trace; the command still runs.
    if (window_) {
        CZorPtr<IZorUiFrame> control;
        window_->GetControl(treeId, control);
        if (!tree_ || !ZorComparable::IsSame(control.Get(), CZorPtr<IZorUiFrame>::Query(tree_).Get()))
            ZOR_TRACE();
    }
    // A refused edit stays pending in the pane; what follows goes on regardless.
    if (projectControl_)
        (void)projectControl_->CommitEdits();
    const CZorPtr<IZorStnKey> key = ZorUiExpRowKey(item);
    // The explorer's own commands return true whatever their outcome; any other command goes to
    // the rules.
    switch (command) {
    case ZorUiExpCmdCut:
        Cut(key.Get());
        return true;

    case ZorUiExpCmdCopy:
        Copy(key.Get());
        return true;
    case ZorUiExpCmdPaste:
        Paste(key.Get());
        return true;
    case ZorUiExpCmdPasteLink:
        PasteLink(key.Get());
        return true;
    case ZorUiExpCmdDelete:
        // The item's menu state already asked CanDelete.
        DeleteNode(key.Get());
        return true;
    case ZorUiExpCmdRename:
        EditLabelOf(key.Get());
        return true;
    default:
        return treeRules_->OnContextCommand(key.Get(), command);
    }
}

// The drag object gets the same storage, history and rules as the clipboard commands; rightButton
// is passed on unchanged.
void CZorUiExpMainCallback::BeginDrag(uint64_t, IZorBase*, bool rightButton, CZorPtr<IZorUiTreeViewDragAndDrop>& out)
{
    // The tree hands the dragged row to the drag object later.
    out = CZorUiExpTreeViewDragAndDrop::Create(projectControl_.Get(), projectCallback_.Get(), storage_.Get(),
                                               commands_.Get(), treeRules_.Get(), rightButton, classFactory_.Get());
}
