// The tab control's interface and its internal notification handler.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Frame.h"

#include <cstdint>

struct IZorUiRectangle;
struct IZorUiTabItem;

struct IZorUiTabControl : IZorUiFrame {
    static constexpr uint64_t kIid = 0x71448134f8c2943a;
    using Extends = IZorUiFrame;

    virtual uint64_t GetTabCount() = 0;
    virtual void GetTab(uint64_t index, CZorPtr<IZorUiTabItem>& out) = 0;
    virtual bool GetSelection(uint64_t& index) = 0;
    virtual bool Select(uint64_t index) = 0;
    // The page area in the parent's client coordinates.
    virtual void GetPageRectangle(CZorPtr<IZorUiRectangle>& out) = 0;

protected:
    ~IZorUiTabControl() = default;
};

struct IZorUiWinTabCallback : IZorBase {
    static constexpr uint64_t kIid = 0x59cb7b071828647e;
    using Extends = IZorBase;

    // Answers 1 (not handled) or 2 (handled).
    virtual int OnNotify(const zor::platform::ui::NMHDR* header, IZorUiTabControl* control, int64_t& result) = 0;

protected:
    ~IZorUiWinTabCallback() = default;
};

struct IZorString;
struct IZorUiPanelCallback;

struct IZorUiTabItem : IZorBase {
    static constexpr uint64_t kIid = 0x810fa32740e6d176;
    using Extends = IZorBase;

    virtual void GetPanelCallback(CZorPtr<IZorUiPanelCallback>& out) = 0;
    virtual void GetTitle(CZorPtr<IZorString>& out) = 0;
    // 0: no image.
    virtual uint64_t GetImageId() = 0;

protected:
    ~IZorUiTabItem() = default;
};

// Implemented by the owner of a tab control, which shows the tabs' panels.
struct IZorUiTabCallback : IZorBase {
    static constexpr uint64_t kIid = 0xe88fbb8529c11f21;
    using Extends = IZorBase;

    // False keeps the tab at index selected.
    virtual bool CanLeaveTab(IZorUiTabControl* control, uint64_t controlId, IZorUiTabItem* item, uint64_t index) = 0;
    virtual void OnTabSelected(IZorUiTabControl* control, uint64_t controlId, IZorUiTabItem* item, uint64_t index) = 0;

protected:
    ~IZorUiTabCallback() = default;
};
