// The standard column of a list view: a left-aligned titled column of a
// fixed width.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "ui/Frame/Control/ListView/ListViewInterfaces.h"

#include <cstdint>

class CZorUiStdLvColumn final : public CZorBaseImpl<CZorObject, IZorUiListViewColumn> {
public:
    static constexpr uint64_t kClassId = 0x3d485d623bf9bc43;

    // The third argument is not used: the column is always left-aligned. A
    // null title gives an empty one.
    CZorUiStdLvColumn(uint64_t columnId, const char16_t* title, int64_t ignored, int64_t width);

    uint64_t GetId() override { return columnId_; }
    void GetTitle(CZorPtr<IZorString>& out) override { out = title_; }
    int64_t GetAlignment() override { return alignment_; }
    int64_t GetWidth() override { return width_; }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiStdLvColumn() override = default;

    uint64_t columnId_;
    CZorPtr<IZorString> title_;
    int64_t alignment_ = 1;
    int64_t width_;
};
