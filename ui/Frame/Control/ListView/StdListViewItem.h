// The standard row of a list view: one image id for every state and texts
// stored by column id.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Map/IntegerMapInterfaces.h"
#include "ui/Frame/Control/ListView/ListViewInterfaces.h"

#include <cstdint>

class CZorUiStdListViewItem final : public CZorBaseImpl<CZorObject, IZorUiListViewItem, IZorUiStdListViewItem> {
public:
    static constexpr uint64_t kClassId = 0xafea8dcfc26e098a;

    // 0: no image.
    explicit CZorUiStdListViewItem(uint64_t imageId);

    uint64_t GetImage(uint64_t /*stateWord*/) override { return imageId_; }
    void GetText(uint64_t columnId, CZorPtr<IZorString>& out) override;

    void SetText(uint64_t columnId, const char16_t* text) override;
    void SetTextString(uint64_t columnId, IZorString* text) override;
    void SetItemText(uint64_t columnId, const char16_t* text) override { SetText(columnId, text); }

    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiStdListViewItem() override = default;

    uint64_t imageId_;
    // Column id to IZorString.
    CZorPtr<IZorIntegerMapV> texts_;
};
