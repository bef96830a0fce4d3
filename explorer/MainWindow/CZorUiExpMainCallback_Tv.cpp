// The main callback as the callback of the open project's tree: rows are
// storage keys, built one sibling level at a time as their parents expand.
#include "core/common/Object/Tracer.h"
#include "explorer/MainWindow/CZorUiExpMainCallback.h"
#include "explorer/TreeView/TreeViewControl/TreeViewControlInterfaces.h"

namespace {

// The node stored under the key, or null.
CZorPtr<IZorUiExpTreeNode> NodeOf(IZorStnKey* key)
{
    CZorPtr<IZorBase> object;
    if (!key || key->GetObject(object))
        return nullptr;
    return CZorPtr<IZorUiExpTreeNode>::Query(object);
}

} // namespace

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

CZorPtr<IZorUiTreeViewItem> CZorUiExpMainCallback::RowOf(IZorStnKey* key)
{
    CZorPtr<IZorUiTreeViewItem> row;
    if (auto rows = CZorPtr<IZorUiExpKeyRows>::Query(explorerTree_))
        rows->GetRow(key, row);
    return row;
}

void CZorUiExpMainCallback::GetItem(uint64_t, IZorBase* param, CZorPtr<IZorUiTreeViewItem>& out)
{
    out = NodeOf(ZorUiExpRowKey(param).Get());
}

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
