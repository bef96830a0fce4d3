// The tab control: a "SysTabControl32" strip over a page area of the parent
// in which the owner shows one panel per tab. The control object keeps strip
// and page together; tab changes, by click or by Select, go through the
// owner's tab callback, which may refuse them.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"
#include "ui/Frame/Control/WinControl.h"
#include "ui/Geometry/Rectangle.h"

#include <cstdint>

struct ZorUiTabControlParams {
    // Asked for its window and its control registry.
    CZorPtr<IZorBase> parent;
    // Strip and page, in the parent's client coordinates.
    CZorPtr<IZorUiRectangle> rectangle;
    // Written by the creation: the strip's height and the page area.
    int32_t headerHeight = 0;
    CZorPtr<IZorUiRectangle> pageRectangle;
    // Asked for IZorUiTabCallback.
    CZorPtr<IZorBase> tabCallback;
    // Null, or asked for IZorUiWinImageList.
    CZorPtr<IZorBase> imageList;
    // Of IZorUiTabItem, in tab order; may be empty but must be given.
    CZorPtr<IZorArray> tabItems;
    // Must not be 0.
    uint64_t controlId = 0;
};

class CZorUiTabControl final : public CZorUiWinControl<IZorUiTabControl> {
public:
    static constexpr uint64_t kClassId = 0x18abf5d1f028863f;

    CZorUiTabControl(zor::platform::ui::HWND window, IZorArray* tabItems, int64_t headerHeight);

    uint64_t GetTabCount() override;
    void GetTab(uint64_t index, CZorPtr<IZorUiTabItem>& out) override;
    bool GetSelection(uint64_t& index) override;
    bool Select(uint64_t index) override;
    void GetPageRectangle(CZorPtr<IZorUiRectangle>& out) override;

    // Over strip and page.
    void GetRectangle(CZorPtr<IZorUiRectangle>& out) override;
    void SetSize(IZorUiPoint* size) override;
    void Move(IZorUiRectangle* rectangle) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiTabControl() override = default;

    // Sends the parent the notification as if the strip had sent it; the
    // parent's answer.
    int64_t NotifyParent(int32_t code);
    // From the strip's top, or from one pixel above its bottom edge, down
    // to the page's bottom.
    void StripWithPage(bool pageOnly, CZorPtr<IZorUiRectangle>& out);

    CZorPtr<IZorArray> tabItems_;
    int64_t pageHeight_ = 0;
    int64_t headerHeight_ = 0;
};

// Hands the strip's selection notifications to the owner's tab callback.
class CZorUiWinTabCallback final : public CZorBaseImpl<CZorObject, IZorUiWinTabCallback> {
public:
    static constexpr uint64_t kClassId = 0x8f153790a5dbc0d2;

    explicit CZorUiWinTabCallback(IZorUiTabCallback* callback) : callback_(callback) {}

    int OnNotify(const zor::platform::ui::NMHDR* header, IZorUiTabControl* control, int64_t& result) override;
    uint64_t GetClassId() override { return kClassId; }

private:
    ~CZorUiWinTabCallback() override = default;

    CZorPtr<IZorUiTabCallback> callback_;
};

struct XZorUiTabControl {
    // Null on failure (traced): no parent window, no rectangle, no items
    // array or a control id of 0.
    static void Create(ZorUiTabControlParams& params, CZorPtr<IZorUiTabControl>& out);
};
