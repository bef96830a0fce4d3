// CZorUiExpKeyRow: the item of one tree row, carrying a storage key and
// showing the node stored under it (nothing when the key holds no node).
#pragma once

#include "core/common/Object/Object.h"
#include "core/common/Object/Ptr.h"
#include "explorer/TreeView/TreeViewControl/TreeViewControlInterfaces.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"

#include <cstdint>

class CZorUiExpKeyRow final : public CZorBaseImpl<CZorObject, IZorUiTreeViewItem, IZorUiExpKeyRow> {
public:
    static constexpr uint64_t kClassId = 0x13735ec2f8049375;

    explicit CZorUiExpKeyRow(IZorStnKey* key) : key_(key) {}

    uint64_t GetImage(uint64_t stateWord) override;
    uint64_t GetOverlayImage(uint64_t stateWord) override;
    bool HasChildren() override;
    void GetText(CZorPtr<IZorString>& out) override;
    void GetSecondText(CZorPtr<IZorString>& out) override;
    void GetKey(CZorPtr<IZorStnKey>& out) override { out = key_; }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiExpKeyRow() override = default;

    CZorPtr<IZorStnKey> key_;
};
