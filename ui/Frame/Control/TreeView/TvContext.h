// What a tree row's context menu was opened for: held by the owning window
// while the menu is up, so that item states and the chosen command go to the
// tree's callback with the row they concern.
#pragma once

#include "core/common/Object/Ptr.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"
#include "ui/Geometry/Point.h"

#include <cstdint>

class CZorUiWinTvContext final : public CZorBaseImpl<CZorObject> {
public:
    static constexpr uint64_t kClassId = 0x4aa7f5c072a81208;

    CZorUiWinTvContext(uint64_t controlId, IZorUiTreeViewCallback* callback, IZorBase* item, IZorUiPoint* point) noexcept
        : controlId_(controlId), callback_(callback), item_(item), point_(point)
    {
    }

    uint64_t ControlId() const noexcept { return controlId_; }
    IZorUiTreeViewCallback* Callback() const noexcept { return callback_.Get(); }
    // Null when the menu is for no row.
    IZorBase* Item() const noexcept { return item_.Get(); }
    // In the tree's client coordinates.
    IZorUiPoint* Point() const noexcept { return point_.Get(); }

    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiWinTvContext() override = default;

    const uint64_t controlId_;
    const CZorPtr<IZorUiTreeViewCallback> callback_;
    const CZorPtr<IZorBase> item_;
    const CZorPtr<IZorUiPoint> point_;
};
