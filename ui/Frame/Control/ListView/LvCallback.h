// The list's notification handler: turns the window's list notifications
// into calls on the application's callback and answers the window's
// requests for cell texts and images from the application's rows.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/ListView.h"
#include "ui/Frame/Control/ListView/ListViewInterfaces.h"
#include "ui/Image/ImageListInterfaces.h"

#include <cstdint>

class CZorUiWinLvCallback final : public CZorBaseImpl<CZorObject, IZorUiWinLvCallback> {
public:
    static constexpr uint64_t kClassId = 0x2ce254427bc6773f;

    explicit CZorUiWinLvCallback(CZorPtr<IZorUiWinImageList> imageList) noexcept : imageList_(std::move(imageList)) {}

    int OnNotify(const zor::platform::ui::NMHDR* header, IZorUiListViewControl* control,
                 IZorUiListViewCallback* callback, int64_t& result) override;

    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiWinLvCallback() override = default;

    void FillDisplayInfo(zor::platform::ui::LVITEMW& request, IZorUiListViewControl* control,
                         IZorUiListViewCallback* callback);

    CZorPtr<IZorUiWinImageList> imageList_;
};
