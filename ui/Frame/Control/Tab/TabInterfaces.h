// The tab control's interface and its internal notification handler.
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Frame.h"

#include <cstdint>

struct IZorUiRectangle;
struct IZorUiTabItem;

struct IZorUiTabControl : IZorUiFrame {
    ZOR_INTERFACE(IZorUiTabControl, IZorUiFrame, 0x71448134f8c2943a)

    virtual uint64_t GetTabCount() = 0;
    virtual void GetTab(uint64_t index, CZorPtr<IZorUiTabItem>& out) = 0;
    virtual bool GetSelection(uint64_t& index) = 0;
    virtual bool Select(uint64_t index) = 0;
    // The page area in the parent's client coordinates.
    virtual void GetPageRectangle(CZorPtr<IZorUiRectangle>& out) = 0;
};

struct IZorUiWinTabCallback : IZorBase {
    ZOR_INTERFACE(IZorUiWinTabCallback, IZorBase, 0x59cb7b071828647e)

    // Answers 1 (not handled) or 2 (handled).
    virtual int OnNotify(const zor::platform::ui::NMHDR* header, IZorUiTabControl* control, int64_t& result) = 0;
};

struct IZorString;
struct IZorUiPanelCallback;

struct IZorUiTabItem : IZorBase {
    ZOR_INTERFACE(IZorUiTabItem, IZorBase, 0x810fa32740e6d176)

    virtual void GetPanelCallback(CZorPtr<IZorUiPanelCallback>& out) = 0;
    virtual void GetTitle(CZorPtr<IZorString>& out) = 0;
    // 0: no image.
    virtual uint64_t GetImageId() = 0;
};

// Implemented by the owner of a tab control, which shows the tabs' panels.
struct IZorUiTabCallback : IZorBase {
    ZOR_INTERFACE(IZorUiTabCallback, IZorBase, 0xe88fbb8529c11f21)

    // False keeps the tab at index selected.
    virtual bool CanLeaveTab(IZorUiTabControl* control, uint64_t controlId, IZorUiTabItem* item, uint64_t index) = 0;
    virtual void OnTabSelected(IZorUiTabControl* control, uint64_t controlId, IZorUiTabItem* item, uint64_t index) = 0;
};
