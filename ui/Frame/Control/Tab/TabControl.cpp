/*
 * Builds a tab strip whose window is only as tall as its tabs, while the control object tracks the
 * page area below it. Create makes the strip at the full requested rectangle, inserts the tabs,
 * measures the page area and strip height with TCM_ADJUSTRECT, shrinks the window and registers a
 * CZorUiWinTabCallback under the control id. Sizing and moving keep the window at the header
 * height and store the rest as pageHeight_, which the rectangle getters add back. Select sends the
 * parent the selection notifications a click produces, which CZorUiWinTabCallback turns into
 * CanLeaveTab and OnTabSelected calls.
 */
#include "ui/Frame/Control/Tab/TabControl.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/Frame/Window/FrameOperations.h"
#include "ui/Frame/Window/WinProcedure.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Geometry/Point.h"
#include "ui/Image/ImageListInterfaces.h"
#include "ui/WinMain/WinMain.h"

namespace pui = zor::platform::ui;

CZorUiTabControl::CZorUiTabControl(pui::HWND window, IZorArray* tabItems, int64_t headerHeight)
    : CZorUiWinControl(window), tabItems_(tabItems), headerHeight_(headerHeight)
{
}

uint64_t CZorUiTabControl::GetTabCount() { return tabItems_ ? tabItems_->GetCount() : 0; }

void CZorUiTabControl::GetTab(uint64_t index, CZorPtr<IZorUiTabItem>& out)
{
    out.Reset();
    if (index >= GetTabCount()) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorBase> element;
    tabItems_->Get(element, index);
    out.QueryFrom(element);
}

bool CZorUiTabControl::GetSelection(uint64_t& index)
{
    const auto selected = static_cast<int64_t>(pui::SendMessageW(GetHwnd(), pui::TCM_GETCURSEL, 0, 0));
    // With no tab selected, TCM_GETCURSEL answers -1: index becomes 0 and the result is false.
    index = selected < 0 ? 0 : static_cast<uint64_t>(selected);
    return selected >= 0;
}

// The header names the strip and its dialog id, so the parent handles it like the strip's own
// notification.
int64_t CZorUiTabControl::NotifyParent(int32_t code)
{
    const pui::HWND window = GetHwnd();
    pui::NMHDR header;
    header.hwndFrom = window;
    header.idFrom = static_cast<pui::UINT_PTR>(static_cast<int64_t>(pui::GetDlgCtrlID(window)));
    header.code = code;
    return static_cast<int64_t>(pui::SendMessageW(pui::GetAncestor(window, pui::GA_PARENT), pui::WM_NOTIFY,
                                                  static_cast<pui::WPARAM>(header.idFrom),
                                                  reinterpret_cast<pui::LPARAM>(&header)));
}

bool CZorUiTabControl::Select(uint64_t index)
{
    if (!GetHwnd() || index >= GetTabCount()) {
        ZOR_TRACE();
        return false;
    }
    // TCM_SETCURSEL sends no selection notifications itself, so they are sent around it; a nonzero
    // answer to TCN_SELCHANGING keeps the old tab and Select returns false.
    if (NotifyParent(pui::TCN_SELCHANGING) != 0)
        return false;
    pui::SendMessageW(GetHwnd(), pui::TCM_SETCURSEL, static_cast<pui::WPARAM>(index), 0);
    NotifyParent(pui::TCN_SELCHANGE);
    return true;
}

void CZorUiTabControl::StripWithPage(bool pageOnly, CZorPtr<IZorUiRectangle>& out)
{
    CZorPtr<IZorUiRectangle> strip;
    XZorUiFrameOperations::GetRectangle(GetHwnd(), true, strip);
    if (!strip) {
        out.Reset();
        return;
    }
    // The page overlaps the strip's bottom pixel row.
    const int64_t top = pageOnly ? strip->GetBottom() - 1 : strip->GetTop();
    // Example: strip (0, 0, 200, 24) and pageHeight_ 176 give (0, 0, 200, 200), or (0, 23, 200,
    // 200) for the page alone.
    out = CZorUiRectangle::New(strip->GetLeft(), top, strip->GetRight(), strip->GetBottom() + pageHeight_);
}

void CZorUiTabControl::GetPageRectangle(CZorPtr<IZorUiRectangle>& out) { StripWithPage(true, out); }

void CZorUiTabControl::GetRectangle(CZorPtr<IZorUiRectangle>& out) { StripWithPage(false, out); }

void CZorUiTabControl::SetSize(IZorUiPoint* size)
{
    if (!size) {
        ZOR_TRACE();
        return;
    }
    // Only the strip's height goes to the window: size (300, 200) with header 24 gives a 300 by 24
    // window and pageHeight_ 176.
    auto strip = CZorUiPoint::New(size->GetX(), headerHeight_);
    CZorUiWinControl::SetSize(strip.Get());
    pageHeight_ = size->GetY() - headerHeight_;
}

void CZorUiTabControl::Move(IZorUiRectangle* rectangle)
{
    if (!rectangle) {
        ZOR_TRACE();
        return;
    }
    auto strip = CZorUiRectangle::New(rectangle->GetLeft(), rectangle->GetTop(), rectangle->GetRight(),
                                      rectangle->GetTop() + headerHeight_);
    CZorUiWinControl::Move(strip.Get());
    pageHeight_ = rectangle->GetHeight() - headerHeight_;
}

int CZorUiWinTabCallback::OnNotify(const pui::NMHDR* header, IZorUiTabControl* control, int64_t& result)
{
    if (!header || !control || !callback_)
        return ZorUiDispatchNotHandled;
    const bool leaving = header->code == pui::TCN_SELCHANGING;
    if (!leaving && header->code != pui::TCN_SELCHANGE)
        return ZorUiDispatchNotHandled;
    // Before a change the strip still names the old tab, after it the new.
    uint64_t index = 0;
    // A failed read leaves index 0; an index with no tab leaves item null, and the callback gets
    // it as it is.
    control->GetSelection(index);
    CZorPtr<IZorUiTabItem> item;
    control->GetTab(index, item);
    const auto controlId = static_cast<uint64_t>(static_cast<int64_t>(pui::GetDlgCtrlID(header->hwndFrom)));
    if (leaving) {
        // A refusal sets result 1; otherwise result is left as the caller gave it.
        if (!callback_->CanLeaveTab(control, controlId, item.Get(), index))
            result = 1;
    } else {
        callback_->OnTabSelected(control, controlId, item.Get(), index);
    }
    return ZorUiDispatchHandled;
}

namespace {

pui::RECT ToRect(IZorUiRectangle* r)
{
    pui::RECT rect;
    rect.left = static_cast<int32_t>(r->GetLeft());
    rect.top = static_cast<int32_t>(r->GetTop());
    rect.right = static_cast<int32_t>(r->GetRight());
    rect.bottom = static_cast<int32_t>(r->GetBottom());
    return rect;
}

void InsertTabs(pui::HWND window, IZorArray* items, IZorUiWinImageList* images)
{
    const uint64_t count = items->GetCount();
    for (uint64_t i = 0; i < count; ++i) {
        CZorPtr<IZorBase> element;
        items->Get(element, i);
        // An element that is not an IZorUiTabItem gets an empty title and no image.
        auto item = CZorPtr<IZorUiTabItem>::Query(element);
        CZorPtr<IZorString> title;
        if (item)
            item->GetTitle(title);
        pui::TCITEMW tab;
        tab.mask = pui::TCIF_TEXT;
        tab.pszText = title ? title->GetText() : u"";
        const uint64_t imageId = item ? item->GetImageId() : 0;
        if (images && imageId != 0) {
            tab.mask |= pui::TCIF_IMAGE;
            tab.iImage = static_cast<int>(images->GetImageIndex(imageId));
        }
        // A failed insertion is traced, and the remaining tabs are still inserted at their own
        // index.
        if (static_cast<int64_t>(pui::SendMessageW(window, pui::TCM_INSERTITEMW, static_cast<pui::WPARAM>(i),
                                                   reinterpret_cast<pui::LPARAM>(&tab))) < 0)
            ZOR_TRACE();
    }
}

} // namespace

void XZorUiTabControl::Create(ZorUiTabControlParams& params, CZorPtr<IZorUiTabControl>& out)
{
    out.Reset();
    // Checked first: the items decide how many tabs there are.
    if (!params.tabItems) {
        ZOR_TRACE();
        return;
    }
    const pui::HWND parent = XZorUiWinControl::ParentWindow(params.parent.Get());
    if (!parent || !params.rectangle || params.controlId == 0) {
        ZOR_TRACE();
        return;
    }
    IZorUiRectangle* r = params.rectangle.Get();
    CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    // Created at the full rectangle, which is read back below to measure the page; the control id
    // travels as the child's menu handle.
    const pui::HWND window = pui::CreateWindowExW(
        0, pui::WC_TABCONTROLW, u"", pui::WS_CHILD | pui::WS_VISIBLE | pui::WS_CLIPSIBLINGS,
        static_cast<int>(r->GetLeft()), static_cast<int>(r->GetTop()), static_cast<int>(r->GetWidth()),
        static_cast<int>(r->GetHeight()), parent, reinterpret_cast<pui::HMENU>(static_cast<intptr_t>(params.controlId)),
        session ? session->GetInstance() : nullptr, nullptr);
    if (!window) {
        ZOR_TRACE();
        return;
    }
    auto images = CZorPtr<IZorUiWinImageList>::Query(params.imageList);
    if (images)
        pui::SendMessageW(window, pui::TCM_SETIMAGELIST, 0, reinterpret_cast<pui::LPARAM>(images->GetHandle()));
    InsertTabs(window, params.tabItems.Get(), images.Get());

    CZorPtr<IZorUiRectangle> placed;
    XZorUiFrameOperations::GetRectangle(window, true, placed);
    // The rectangle as placed in the parent's client coordinates, falling back to the requested
    // one.
    pui::RECT display = placed ? ToRect(placed.Get()) : ToRect(r);
    const pui::RECT outer = display;
    // FALSE turns the window rectangle into its display area; the page keeps the strip's full
    // width but takes the display area's top and bottom.
    pui::SendMessageW(window, pui::TCM_ADJUSTRECT, pui::FALSE, reinterpret_cast<pui::LPARAM>(&display));
    params.pageRectangle = CZorUiRectangle::New(outer.left, display.top, outer.right, display.bottom);
    // The display area, collapsed to zero height and grown back by TRUE, spans just the strip, and
    // the +1 adds one pixel: a span from 0 to 23 gives headerHeight 24.
    display.bottom = display.top;
    pui::SendMessageW(window, pui::TCM_ADJUSTRECT, pui::TRUE, reinterpret_cast<pui::LPARAM>(&display));
    // A negative span is traced, and headerHeight keeps the value the caller put in params.
    if (display.bottom < display.top)
        ZOR_TRACE();
    else
        params.headerHeight = display.bottom - display.top + 1;
    // The window shrinks to the strip's height without a repaint.
    pui::MoveWindow(window, outer.left, outer.top, outer.right - outer.left, params.headerHeight, pui::FALSE);

    auto control = ZorNew<CZorUiTabControl>(window, params.tabItems.Get(), params.headerHeight);
    if (auto container = CZorPtr<IZorUiWinContainer>::Query(params.parent)) {
        container->AddControl(params.controlId, control.Get());
        // A tabCallback without IZorUiTabCallback gives a handler whose OnNotify leaves every
        // notification unhandled.
        auto handler = ZorNew<CZorUiWinTabCallback>(CZorPtr<IZorUiTabCallback>::Query(params.tabCallback).Get());
        container->SetInternalCallback(params.controlId, static_cast<IZorUiWinTabCallback*>(handler.Get()));
    } else {
        ZOR_TRACE();
    }
    // Sizing with the requested width and height sets pageHeight_ and keeps the window at the
    // strip's height.
    auto size = CZorUiPoint::New(r->GetWidth(), r->GetHeight());
    control->SetSize(size.Get());
    // The control is returned even when the parent has no container to register it.
    out = std::move(control);
}
