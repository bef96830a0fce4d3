// CZorUiExpTreeViewControl: keeps the tree view's rows in step with the
// stored tree. Rows exist only under expanded rows; each row's item carries
// a storage key (see TreeViewControlInterfaces.h).
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "explorer/TreeView/TreeViewControl/TreeViewControlInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"

#include <cstdint>
#include <unordered_map>

class CZorUiExpTreeViewControl final
    : public CZorBaseImpl<CZorObject, IZorUiExpTreeViewControl, IZorUiExpTreeViewExControl, IZorUiExpKeyRows> {
public:
    static constexpr uint64_t kClassId = 0x293794d75bd78dfe;

    // tree is asked for IZorUiTreeViewControl, storage for IZorStnStorage.
    static CZorPtr<IZorUiExpTreeViewControl> Create(IZorBase* tree, IZorBase* storage);

    CZorUiExpTreeViewControl(IZorBase* tree, IZorBase* storage);

    void SelectRow(IZorStnKey* key) override;
    void RefreshRow(IZorStnKey* key) override;
    void ExpandRow(IZorStnKey* key, bool expand) override;
    void RemoveRow(IZorStnKey* key) override;
    void InsertRow(IZorStnKey* key) override;
    void Detach() override;
    void GetRow(IZorStnKey* key, CZorPtr<IZorUiTreeViewItem>& out) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiExpTreeViewControl() override = default;

    // Null without tree or key.
    CZorPtr<IZorUiTreeViewItem> RowOf(IZorStnKey* key);

    CZorPtr<IZorUiTreeViewControl> tree_;
    CZorPtr<IZorStnStorage> storage_;
    // By key identity; each row holds its key, which keeps the entry's
    // address valid.
    std::unordered_map<IZorBase*, CZorPtr<IZorUiTreeViewItem>> rows_;
};
