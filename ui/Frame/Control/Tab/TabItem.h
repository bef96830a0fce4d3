// One tab of a tab control: the panel callback its owner shows, its title
// and its image.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

class CZorUiTabItem final : public CZorBaseImpl<CZorObject, IZorUiTabItem> {
public:
    static constexpr uint64_t kClassId = 0x7e264c10a4507203;

    // The panel callback is whatever of panelCallback answers for panels;
    // a null title gives an empty one.
    CZorUiTabItem(IZorBase* panelCallback, const char16_t* title, uint64_t imageId);

    void GetPanelCallback(CZorPtr<IZorUiPanelCallback>& out) override { out = panelCallback_; }
    void GetTitle(CZorPtr<IZorString>& out) override { out = title_; }
    uint64_t GetImageId() override { return imageId_; }
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiTabItem() override = default;

    CZorPtr<IZorUiPanelCallback> panelCallback_;
    CZorPtr<IZorString> title_;
    uint64_t imageId_ = 0;
};
