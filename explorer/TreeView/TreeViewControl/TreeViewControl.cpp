/*
 * Maps storage keys to tree view rows and drives the tree view through them. RowOf makes at most
 * one row item per key identity and keeps it in rows_, so every insert, select, refresh, expand
 * and delete names the item the tree view already knows. Detach empties that cache and drops the
 * tree and storage; after it RowOf answers null and the operations return without touching a tree.
 */
#include "explorer/TreeView/TreeViewControl/TreeViewControl.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeViewControl/KeyRow.h"

CZorPtr<IZorUiExpTreeViewControl> CZorUiExpTreeViewControl::Create(IZorBase* tree, IZorBase* storage)
{
    return ZorNew<CZorUiExpTreeViewControl>(tree, storage);
}

CZorUiExpTreeViewControl::CZorUiExpTreeViewControl(IZorBase* tree, IZorBase* storage)
    : tree_(CZorPtr<IZorUiTreeViewControl>::Query(tree)), storage_(CZorPtr<IZorStnStorage>::Query(storage))
{
}

CZorPtr<IZorUiTreeViewItem> CZorUiExpTreeViewControl::RowOf(IZorStnKey* key)
{
    if (!key || !tree_)
        return nullptr;
    // Keyed by the IZorBase pointer, so two different interface pointers to one key object find
    // the same row.
    auto* identity = static_cast<IZorBase*>(key->QueryInterface(IZorBase::kIid));
    CZorPtr<IZorUiTreeViewItem>& row = rows_[identity];
    // First request for this key: the new row item holds its own reference to the key.
    if (!row)
        row = ZorNew<CZorUiExpKeyRow>(key);
    return row;
}

void CZorUiExpTreeViewControl::GetRow(IZorStnKey* key, CZorPtr<IZorUiTreeViewItem>& out) { out = RowOf(key); }

void CZorUiExpTreeViewControl::SelectRow(IZorStnKey* key)
{
    if (!key || !tree_) {
        ZOR_TRACE();
        return;
    }
    // Expanding a row makes its children's rows, so the walk goes root first.
    CZorPtr<IZorArray> ancestors;
    XZorUiExpTreeControl::GetAncestors(key, ancestors);
    // A failed GetAncestors leaves the count at 0, so only the row itself is selected.
    const uint64_t count = ancestors ? ancestors->GetCount() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        const auto ancestor = ZorArrayGetAs<IZorStnKey>(ancestors.Get(), i);
        if (ancestor)
            tree_->Expand(RowOf(ancestor.Get()).Get(), true);
    }
    tree_->SelectItem(RowOf(key).Get());
}

void CZorUiExpTreeViewControl::RefreshRow(IZorStnKey* key)
{
    if (tree_)
        tree_->RefreshItem(RowOf(key).Get());
}

void CZorUiExpTreeViewControl::ExpandRow(IZorStnKey* key, bool expand)
{
    if (tree_)
        tree_->Expand(RowOf(key).Get(), expand);
}

void CZorUiExpTreeViewControl::RemoveRow(IZorStnKey* key)
{
    if (tree_)
        tree_->DeleteItem(RowOf(key).Get());
}

void CZorUiExpTreeViewControl::InsertRow(IZorStnKey* key)
{
    if (!key || !tree_) {
        ZOR_TRACE();
        return;
    }
    const auto node = ZorUiExpNodeOf(key);
    if (!node) {
        ZOR_TRACE();
        return;
    }
    const auto parent = ZorUiExpParentKey(node.Get());
    const auto parentRow = RowOf(parent.Get());
    // A node with no parent skips this and is inserted at once, with a null parent row.
    if (parent && !tree_->IsExpanded(parentRow.Get())) {
        // The child's row comes when the parent is expanded; until then the
        // parent only has to show that it can be.
        tree_->RefreshItem(parentRow.Get());
        return;
    }
    const auto previous = ZorUiExpPreviousKey(node.Get());
    // A first child has no previous key, so it is inserted with a null previous row.
    if (!tree_->InsertItem(RowOf(key).Get(), parentRow.Get(), RowOf(previous.Get()).Get()))
        ZOR_TRACE();
}

void CZorUiExpTreeViewControl::Detach()
{
    // Emptying the map releases the row items and, through them, the keys they hold.
    rows_.clear();
    tree_.Reset();
    storage_.Reset();
}
