/*
 * Turns window messages into calls on a window object and its callback, answering whether each
 * message was handled and, where a case sets it, the result to return. Notifications go by code
 * range to the tab, tree and list handlers registered with the window's container, and commands go
 * to dialog, edit or plain callbacks. A tree drag spans several messages: a begin notification
 * stores dragHandler_, mouse moves steer it, and a release or Escape posts ZorUiEndDragMessage,
 * whose handler opens the drop menu and finishes the drag. While a tree's context menu is open,
 * treeContext_ redirects menu setup and commands to that tree's callback. OnNcDestroy ends any
 * drag and drops the references the procedure holds.
 */
#include "ui/Frame/Window/WinProcedure.h"

#include "core/common/Object/Tracer.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/ListView/ListViewInterfaces.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"
#include "ui/Frame/Control/TreeView/TvContext.h"
#include "ui/Frame/Control/WinControl.h"
#include "ui/Frame/Window/TrackPopupMenu.h"
#include "ui/Frame/Window/WinLinkParam.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Dc.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/WinMain/WinMain.h"

#include <string_view>
#include <vector>

namespace pui = zor::platform::ui;

namespace {

// Tree, list and edit notification codes the dispatch singles out; each tree and list code lies
// inside the range that OnNotify routes to its handler.
constexpr int32_t kTreeBeginDrag = -456;
constexpr int32_t kTreeBeginRightDrag = -457;
constexpr int32_t kTreeDeleteItem = -458;
constexpr int32_t kListDeleteItem = -103;
constexpr pui::WORD kEditChanged = 0x300;
constexpr pui::WORD kEditUpdated = 0x400;
// Unicode notifications.
constexpr int64_t kNotifyFormatUnicode = 2;
// Ids of no command: separators and nested popups.
constexpr pui::UINT kSeparatorId = 0;
constexpr pui::UINT kPopupId = 0xFFFFFFFF;

bool InRange(int32_t code, int32_t low, int32_t high) { return code >= low && code <= high; }

// The drop commands are offered only as the drag allows them.
bool DropCommandEnabled(pui::UINT command, uint64_t dropFlags)
{
    // Each drop command maps to one bit of the drag's flags: with flags 3, Move and Copy are
    // enabled and Link is not. Every other command starts enabled.
    switch (command) {
    case ZorUiDropMove:
        return (dropFlags & 1) != 0;
    case ZorUiDropCopy:
        return (dropFlags & 2) != 0;
    case ZorUiDropLink:
        return (dropFlags & 4) != 0;
    default:
        return true;
    }
}

// Releases the object a posted call carries in lParam, once, after the callback has seen it; a
// zero lParam releases nothing.
void ReleaseTravellingObject(pui::LPARAM lParam)
{
    if (auto* object = reinterpret_cast<IZorBase*>(lParam))
        object->Release();
}

// The item parameter of a tree notification, traced when the row has none.
IZorBase* TreeItemParam(pui::LPARAM lParam)
{
    if (lParam == 0)
        ZOR_TRACE();
    return reinterpret_cast<IZorBase*>(lParam);
}

} // namespace

// mainWindow_ makes the window register as the session's main window on WM_NCCREATE and end the
// message loop in OnNcDestroy.
CZorUiWinProcedure::CZorUiWinProcedure(IZorUiWindow* window, IZorUiWindowCallback* callback, bool mainWindow)
    : window_(window), callback_(callback), mainWindow_(mainWindow)
{
}

CZorUiWinProcedure::~CZorUiWinProcedure() = default;

// Records the handle for the methods below and gives it to window_ when that is a frame, so frame
// operations act on this window until OnNcDestroy clears it.
void CZorUiWinProcedure::Attach(pui::HWND window)
{
    hwnd_ = window;
    if (auto frame = CZorPtr<IZorUiWinFrame>::Query(window_))
        frame->SetHwnd(window);
}

// Null when window_ is not a container, or after OnNcDestroy has reset it.
CZorPtr<IZorUiWinContainer> CZorUiWinProcedure::Container() const
{
    return CZorPtr<IZorUiWinContainer>::Query(window_);
}

int CZorUiWinProcedure::OnOtherNotify(const pui::NMHDR*, int64_t&)
{
    ZOR_TRACE();
    return ZorUiDispatchNotHandled;
}

// Answers ZorUiDispatchHandled or ZorUiDispatchNotHandled and writes result only where a case sets
// it; messages with no case, outside the mouse range, are not handled.
int CZorUiWinProcedure::Dispatch(pui::HWND window, pui::UINT message, pui::WPARAM wParam, pui::LPARAM lParam,
                                 int64_t& result)
{
    switch (message) {
    case pui::WM_CREATE:
        if (callback_)
            callback_->OnCreate();
        return ZorUiDispatchNotHandled;
    case pui::WM_DESTROY:
        if (callback_)
            callback_->OnDestroy();
        return ZorUiDispatchNotHandled;
    case pui::WM_SIZE:
        OnSizeMessage();
        return ZorUiDispatchNotHandled;
    case pui::WM_ACTIVATE:
        OnActivation(pui::LOWORD(wParam) != pui::WA_INACTIVE);
        return ZorUiDispatchNotHandled;
    case pui::WM_PAINT:
        return OnPaintMessage(window);
    case pui::WM_CLOSE:
        // A callback that refuses to close makes the message handled, which skips the default
        // processing that would close the window.
        if (callback_ && !callback_->CanClose())
            return ZorUiDispatchHandled;
        return ZorUiDispatchNotHandled;
    case pui::WM_ERASEBKGND: {
        CZorPtr<IZorUiPaintCallback> paint;
        if (callback_)
            callback_->GetPaintCallback(paint);
        // A painted window draws its whole client area; erasing first would flicker.
        return paint ? ZorUiDispatchHandled : ZorUiDispatchNotHandled;
    }
    case pui::WM_MOUSEACTIVATE:
        // Only a window that tracks activation reports a mouse activation; a zero wParam clears
        // the session's active window instead of setting it.
        if (callback_ && callback_->TracksActivation()) {
            if (CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession())
                session->SetActiveWindow(wParam != 0 ? hwnd_ : nullptr);
        }
        return ZorUiDispatchNotHandled;
    case pui::WM_GETMINMAXINFO:
        // The callback may replace the tracking limits; the message is always answered with result
        // 0.
        OnMinMaxInfo(reinterpret_cast<pui::MINMAXINFO*>(lParam));
        result = 0;
        return ZorUiDispatchHandled;
    case pui::WM_NOTIFY:
        return OnNotify(reinterpret_cast<const pui::NMHDR*>(lParam), result);
    case pui::WM_NOTIFYFORMAT:
        result = kNotifyFormatUnicode;
        return ZorUiDispatchHandled;
    case pui::WM_NCCREATE:
        // This case runs before WM_CREATE, so OnAttach reaches the callback before OnCreate does.
        if (mainWindow_) {
            if (CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession())
                session->SetMainWindow(window);
        }
        if (callback_)
            callback_->OnAttach(window_.Get());
        return ZorUiDispatchNotHandled;
    case pui::WM_NCDESTROY:
        OnNcDestroy();
        return ZorUiDispatchNotHandled;
    case pui::WM_INITDIALOG:
        return OnInitDialog(window, wParam);
    case pui::WM_COMMAND:
        result = 0;
        // result is zeroed before any handler runs, so a command answers 0 whether or not it is
        // handled.
        return OnCommandMessage(wParam, lParam);
    case pui::WM_TIMER:
        OnTimerMessage(wParam);
        return ZorUiDispatchNotHandled;
    case pui::WM_DESTROYCLIPBOARD:
        // Losing the clipboard drops whatever object the session holds.
        if (CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession())
            session->HoldObject(nullptr);
        return ZorUiDispatchNotHandled;
    case pui::WM_CONTEXTMENU:
        return OnContextMenu(reinterpret_cast<pui::HWND>(wParam), lParam);
    case pui::WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<pui::HMENU>(wParam));
        return ZorUiDispatchNotHandled;
    case pui::WM_KEYDOWN:
        OnKeyDown(wParam);
        return ZorUiDispatchNotHandled;
    // Posted by OnMouseMessage and OnKeyDown, so the drag is finished only after the message that
    // ended it has returned.
    case ZorUiEndDragMessage:
        OnEndDrag(wParam, lParam);
        result = 0;
        return ZorUiDispatchNotHandled;
    case ZorUiPostedCallMessage:
        if (callback_)
            callback_->OnPostedCall(wParam, reinterpret_cast<IZorBase*>(lParam));
        // The carried object is released even when there is no callback to receive it.
        ReleaseTravellingObject(lParam);
        return ZorUiDispatchNotHandled;
    default:
        break;
    }
    // Every mouse message from WM_MOUSEMOVE through WM_RBUTTONDBLCLK goes to OnMouseMessage,
    // including those that arrive during a drag.
    if (message >= pui::WM_MOUSEMOVE && message <= pui::WM_RBUTTONDBLCLK)
        return OnMouseMessage(message, wParam, lParam);
    return ZorUiDispatchNotHandled;
}

// Anchored controls are laid out before the callback hears of the resize, so OnSize sees them
// already moved.
void CZorUiWinProcedure::OnSizeMessage()
{
    CZorPtr<IZorUiWinContainer> container = Container();
    if (container && window_) {
        CZorPtr<IZorIntegerMap> anchors;
        container->GetAnchors(anchors);
        CZorPtr<IZorUiPoint> client;
        window_->GetClientSize(client);
        CZorPtr<IZorIntegerMapCursor> cursor;
        if (anchors && client)
            anchors->NewCursor(cursor);
        const int64_t width = client ? client->GetX() : 0;
        const int64_t height = client ? client->GetY() : 0;
        // The anchor map is keyed by control id. An entry with no anchor, no control or no
        // rectangle is skipped and keeps its place.
        while (cursor && cursor->Next()) {
            CZorPtr<IZorBase> value;
            cursor->GetValue(value);
            auto anchor = CZorPtr<IZorUiWinLinkParam>::Query(value);
            CZorPtr<IZorUiFrame> control;
            window_->GetControl(cursor->GetKey(), control);
            if (!anchor || !control)
                continue;
            CZorPtr<IZorUiRectangle> rectangle;
            control->GetRectangle(rectangle);
            if (!rectangle)
                continue;
            // An anchored edge sits its distance back from the client width or height, and an
            // unanchored edge keeps its place. With a width of 500 and a right distance of 20, the
            // right edge goes to 480 while the left edge stays where it was.
            const int64_t left = anchor->GetLeft() ? width - anchor->GetLeftDistance() : rectangle->GetLeft();
            const int64_t top = anchor->GetTop() ? height - anchor->GetTopDistance() : rectangle->GetTop();
            const int64_t right = anchor->GetRight() ? width - anchor->GetRightDistance() : rectangle->GetRight();
            const int64_t bottom = anchor->GetBottom() ? height - anchor->GetBottomDistance() : rectangle->GetBottom();
            auto moved = ZorNew<CZorUiRectangle>(left, top, right, bottom);
            control->Move(moved.Get());
        }
    }
    if (callback_)
        callback_->OnSize();
}

// Deactivation clears the session's active window only while it still names this window, so a
// window that has already become active keeps its place.
void CZorUiWinProcedure::OnActivation(bool active)
{
    if (!callback_ || !callback_->TracksActivation())
        return;
    CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    if (!session)
        return;
    if (active)
        session->SetActiveWindow(hwnd_);
    else if (session->GetActiveWindow() == hwnd_)
        session->SetActiveWindow(nullptr);
}

// Painting goes only through the callback's paint object; without one, the message is left to
// default handling.
int CZorUiWinProcedure::OnPaintMessage(pui::HWND window)
{
    CZorPtr<IZorUiPaintCallback> paint;
    if (callback_)
        callback_->GetPaintCallback(paint);
    if (!paint)
        return ZorUiDispatchNotHandled;
    pui::RECT client;
    pui::GetClientRect(window, &client);
    const auto paintOn = [&](pui::HDC dc) {
        // The surface wraps this device context and is given the client height.
        CZorPtr<IZorUiDc> surface = CZorUiDc::OverOwnedDc(dc, client.bottom);
        paint->Paint(surface.Get());
    };
    pui::RECT update;
    // With an update region, BeginPaint and EndPaint validate it; without one, the device context
    // is borrowed and released. Either path frees the context even when Paint throws.
    if (pui::GetUpdateRect(window, &update, pui::FALSE)) {
        pui::PAINTSTRUCT record;
        const pui::HDC dc = pui::BeginPaint(window, &record);
        try {
            paintOn(dc);
        } catch (...) {
            pui::EndPaint(window, &record);
            throw;
        }
        pui::EndPaint(window, &record);
    } else {
        const pui::HDC dc = pui::GetDC(window);
        try {
            paintOn(dc);
        } catch (...) {
            pui::ReleaseDC(window, dc);
            throw;
        }
        pui::ReleaseDC(window, dc);
    }
    return ZorUiDispatchHandled;
}

void CZorUiWinProcedure::OnMinMaxInfo(pui::MINMAXINFO* info)
{
    if (!info || !callback_)
        return;
    // The callback sees the proposed limits and may return replacements; a null replacement leaves
    // that limit as it was.
    auto minimum = ZorNew<CZorUiPoint>(info->ptMinTrackSize.x, info->ptMinTrackSize.y);
    auto maximum = ZorNew<CZorUiPoint>(info->ptMaxTrackSize.x, info->ptMaxTrackSize.y);
    CZorPtr<IZorUiPoint> newMinimum;
    CZorPtr<IZorUiPoint> newMaximum;
    callback_->GetMinMaxInfo(window_.Get(), minimum.Get(), maximum.Get(), newMinimum, newMaximum);
    if (newMinimum) {
        info->ptMinTrackSize.x = static_cast<int32_t>(newMinimum->GetX());
        info->ptMinTrackSize.y = static_cast<int32_t>(newMinimum->GetY());
    }
    if (newMaximum) {
        info->ptMaxTrackSize.x = static_cast<int32_t>(newMaximum->GetX());
        info->ptMaxTrackSize.y = static_cast<int32_t>(newMaximum->GetY());
        // The maximized size follows the new maximum tracking size.
        info->ptMaxSize = info->ptMaxTrackSize;
    }
}

void CZorUiWinProcedure::OnNcDestroy()
{
    // A window that goes during a tree drag gives the mouse and the cursor
    // back; nothing is dropped.
    if (CZorPtr<IZorUiWinTvCallback> handler = std::move(dragHandler_)) {
        handler->EndDragImage(0, -1, -1);
        handler->FinishDrag(ZorUiDropCancel);
    }
    if (callback_)
        callback_->OnDetach();
    if (mainWindow_)
        pui::PostQuitMessage(0);
    if (CZorPtr<IZorUiWinContainer> container = Container())
        container->DetachAll();
    // The handle goes first: the window object may outlive its window, and a
    // late Destroy must then find nothing to act on.
    if (auto frame = CZorPtr<IZorUiWinFrame>::Query(window_))
        frame->SetHwnd(nullptr);
    // Once these are reset, later messages reach no callback and find no container.
    window_.Reset();
    callback_.Reset();
    dragHandler_.Reset();
    treeContext_.Reset();
}

void CZorUiWinProcedure::OnTimerMessage(pui::WPARAM id)
{
    // A foreign timer id is only traced; it still runs OnTimer.
    if (id != ZorUiTimerId)
        ZOR_TRACE();
    // A timer that comes due while OnTimer still runs (a message box opened
    // from it, say) is dropped rather than run re-entrantly.
    if (timerBusy_ || !callback_)
        return;
    timerBusy_ = true;
    // The guard clears the flag on return and on an exception alike.
    struct ClearBusy {
        bool& flag;
        ~ClearBusy() { flag = false; }
    } clear{timerBusy_};
    callback_->OnTimer();
}

int CZorUiWinProcedure::OnMouseMessage(pui::UINT message, pui::WPARAM keys, pui::LPARAM lParam)
{
    const int x = pui::GET_X_LPARAM(lParam);
    const int y = pui::GET_Y_LPARAM(lParam);
    // A tree drag holds the mouse: moves steer it, and the release of the
    // button that started it ends it.
    if (CZorPtr<IZorUiWinTvCallback> handler = dragHandler_) {
        pui::POINT screen{x, y};
        // Drag handlers work in screen coordinates.
        pui::ClientToScreen(hwnd_, &screen);
        // A left drag ends on the left release and a right drag on the right release. Other button
        // messages during a drag fall through to the ordinary handling below.
        const bool endsDrag =
            (message == pui::WM_LBUTTONUP && !rightButtonDrag_) || (message == pui::WM_RBUTTONUP && rightButtonDrag_);
        if (message == pui::WM_MOUSEMOVE) {
            handler->DragMove(keys, screen.x, screen.y);
            return ZorUiDispatchHandled;
        }
        if (endsDrag) {
            handler->EndDragImage(keys, screen.x, screen.y);
            // wParam 1 marks a real end and lParam 1 a drop; OnEndDrag picks the command once this
            // message has returned.
            pui::PostMessageW(hwnd_, ZorUiEndDragMessage, 1, 1);
            return ZorUiDispatchHandled;
        }
    }
    if (!callback_)
        return ZorUiDispatchNotHandled;
    // Only moves and left presses and releases reach the callback, and all stay unhandled so
    // default processing still sees them.
    if (message != pui::WM_MOUSEMOVE && message != pui::WM_LBUTTONDOWN && message != pui::WM_LBUTTONUP)
        return ZorUiDispatchNotHandled;
    pui::RECT client;
    pui::GetClientRect(hwnd_, &client);
    // y is flipped to count up from the client's bottom: with a client bottom of 300, a click at y
    // 50 gives 250.
    auto point = ZorNew<CZorUiPoint>(x, static_cast<int64_t>(client.bottom) - y);
    if (message == pui::WM_MOUSEMOVE)
        callback_->OnMouseMove(point.Get());
    else if (message == pui::WM_LBUTTONDOWN)
        callback_->OnLButtonDown(point.Get());
    else
        callback_->OnLButtonUp(point.Get());
    return ZorUiDispatchNotHandled;
}

void CZorUiWinProcedure::OnKeyDown(pui::WPARAM key)
{
    CZorPtr<IZorUiWinTvCallback> handler = dragHandler_;
    // Escape matters only during a drag. It removes the drag image and posts an end with lParam 0,
    // which OnEndDrag turns into a cancel.
    if (key != static_cast<pui::WPARAM>(pui::VK_ESCAPE) || !handler)
        return;
    handler->EndDragImage(0, -1, -1);
    pui::PostMessageW(hwnd_, ZorUiEndDragMessage, 1, 0);
}

void CZorUiWinProcedure::OnEndDrag(pui::WPARAM wParam, pui::LPARAM lParam)
{
    // Only the wParam this class posts ends a drag.
    if (wParam != 1)
        return;
    CZorPtr<IZorUiWinTvCallback> handler = dragHandler_;
    if (!handler) {
        ZOR_TRACE();
        return;
    }
    // dropFlags_ keeps the allowed drops while the drop menu is open, so OnInitMenuPopup can gray
    // what the drag forbids.
    dropFlags_ = handler->IsDropAllowed();
    uint32_t command = ZorUiDropCancel;
    if (lParam != 0 && dropFlags_ != 0) {
        if (!rightButtonDrag_) {
            // A left drag moves when Move is allowed and otherwise cancels, with no menu shown.
            command = (dropFlags_ & 1) ? ZorUiDropMove : ZorUiDropCancel;
        } else {
            // The user chooses among what the drop allows, at the cursor.
            pui::POINT cursor{};
            pui::GetCursorPos(&cursor);
            pui::ScreenToClient(hwnd_, &cursor);
            const uint32_t chosen = ShowPopup(CZorUiPoint::New(cursor.x, cursor.y).Get(), ZorUiDropMenuId);
            // A dismissed menu answers 0, which is below ZorUiDropCancel and so becomes a cancel;
            // a choice such as ZorUiDropCopy passes through unchanged.
            command = chosen < ZorUiDropCancel ? ZorUiDropCancel : chosen;
        }
    }
    handler->FinishDrag(command);
    // The handler is cleared only if FinishDrag left this same one in place.
    if (dragHandler_.Get() == handler.Get())
        dragHandler_.Reset();
    // Later menus owe nothing to this drag.
    dropFlags_ = 0;
}

uint32_t CZorUiWinProcedure::ShowPopup(IZorUiPoint* point, uint64_t menuId)
{
    ZorUiPopupRecord record;
    // The point stays in this window's client coordinates because screenPoint stays false. Track
    // answers 0 when window_ is not a frame.
    record.owner = CZorPtr<IZorUiFrame>::Query(window_);
    record.point.Assign(point);
    record.menuId = menuId;
    return XZorUiTrackPopupMenu::Track(record);
}

int CZorUiWinProcedure::OnContextMenu(pui::HWND clicked, pui::LPARAM lParam)
{
    const int64_t x = pui::GET_X_LPARAM(lParam);
    const int64_t y = pui::GET_Y_LPARAM(lParam);
    // A menu asked for over a child goes to that child's tree first; the window's callback chooses
    // a menu only when no tree claims it.
    if (clicked && clicked != hwnd_) {
        if (const std::optional<int> code = OnTreeContextMenu(clicked, x, y))
            return *code;
    }
    if (!callback_)
        return ZorUiDispatchNotHandled;
    pui::POINT at{static_cast<int>(x), static_cast<int>(y)};
    // The callback gets the screen point converted to this window's client coordinates.
    pui::ScreenToClient(hwnd_, &at);
    const CZorPtr<IZorUiPoint> point = CZorUiPoint::New(at.x, at.y);
    const uint64_t menuId = callback_->GetContextMenu(point.Get());
    if (menuId == 0)
        return ZorUiDispatchNotHandled;
    const uint32_t command = ShowPopup(point.Get(), menuId);
    // Track returns the command rather than sending it, so it is passed to OnCommand here.
    // callback_ is checked again because OnNcDestroy clears it if the window goes while the menu
    // is open.
    if (command != 0 && callback_)
        callback_->OnCommand(command);
    return ZorUiDispatchHandled;
}

std::optional<int> CZorUiWinProcedure::OnTreeContextMenu(pui::HWND clicked, int64_t x, int64_t y)
{
    CZorPtr<IZorUiWinContainer> container = Container();
    const int id = pui::GetDlgCtrlID(clicked);
    // nullopt means the child is not a direct child with an id of its own, or is not a tree with a
    // tree callback, so the window's own menu may run.
    if (!container || id == 0 || pui::GetAncestor(clicked, pui::GA_PARENT) != hwnd_)
        return std::nullopt;
    const auto controlId = static_cast<uint64_t>(id);
    CZorPtr<IZorBase> control, callback;
    container->GetControl(controlId, control);
    container->GetControlCallback(controlId, callback);
    auto tree = CZorPtr<IZorUiTreeViewControl>::Query(control);
    auto treeCallback = CZorPtr<IZorUiTreeViewCallback>::Query(callback);
    if (!tree || !treeCallback)
        return std::nullopt;
    // The menu concerns the selected row: the one under a click, or the
    // selection itself for the keyboard's menu key, opened at its row.
    CZorPtr<IZorUiTreeViewItem> item;
    CZorPtr<IZorUiPoint> point = CZorUiPoint::New(0, 0);
    if (x == -1 && y == -1) {
        tree->GetSelectedItem(item);
        if (item) {
            CZorPtr<IZorUiRectangle> row;
            tree->GetItemRect(item.Get(), true, row);
            if (row)
                point = CZorUiPoint::New(row->GetLeft(), row->GetBottom());
            tree->SelectItem(item.Get());
        }
    } else {
        pui::POINT at{static_cast<int>(x), static_cast<int>(y)};
        pui::ScreenToClient(clicked, &at);
        point = CZorUiPoint::New(at.x, at.y);
        tree->HitTest(point.Get(), item);
        if (item)
            tree->SelectItem(item.Get());
    }
    const auto identity = CZorPtr<IZorBase>::Query(item);
    const uint64_t menuId = treeCallback->GetContextMenu(controlId, identity.Get());
    // An engaged not-handled answer still keeps the window's own menu from showing.
    if (menuId == 0)
        return ZorUiDispatchNotHandled;
    if (treeContext_)
        ZOR_TRACE();
    // While set, treeContext_ sends WM_INITMENUPOPUP and WM_COMMAND to the tree callback; it is
    // reset once the popup closes.
    treeContext_ = ZorNew<CZorUiWinTvContext>(controlId, treeCallback.Get(), identity.Get(), point.Get());
    // The popup places points in this window's client area; the row's point
    // is the tree's, and the tree need not sit at the window's origin.
    pui::POINT at{static_cast<int>(point->GetX()), static_cast<int>(point->GetY())};
    pui::ClientToScreen(clicked, &at);
    pui::ScreenToClient(hwnd_, &at);
    const uint32_t command = ShowPopup(CZorUiPoint::New(at.x, at.y).Get(), menuId);
    if (command != 0)
        treeCallback->OnContextCommand(controlId, identity.Get(), command);
    treeContext_.Reset();
    return ZorUiDispatchHandled;
}

void CZorUiWinProcedure::OnInitMenuPopup(pui::HMENU menu)
{
    // The local reference keeps the context alive through the callbacks even if treeContext_ is
    // reset meanwhile.
    const CZorPtr<CZorUiWinTvContext> context = treeContext_;
    if (context)
        context->Callback()->OnInitContextMenu(context->ControlId(), context->Item());
    else if (callback_)
        callback_->OnInitMenu();
    const int count = pui::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        const pui::UINT command = pui::GetMenuItemID(menu, position);
        if (command == kSeparatorId || command == kPopupId)
            continue;
        ZorUiCommandState state;
        // Outside a drag dropFlags_ is 0, so Move, Copy and Link start grayed while other commands
        // start enabled; the callback may then change either state.
        state.enabled = DropCommandEnabled(command, dropFlags_);
        if (context)
            context->Callback()->GetContextCommandState(context->ControlId(), context->Item(), command, state);
        else if (callback_)
            callback_->GetCommandState(command, state);
        const auto byPosition = static_cast<pui::UINT>(position);
        pui::EnableMenuItem(menu, byPosition, pui::MF_BYPOSITION | (state.enabled ? pui::MF_ENABLED : pui::MF_GRAYED));
        pui::CheckMenuItem(menu, byPosition, pui::MF_BYPOSITION | (state.checked ? pui::MF_CHECKED : pui::MF_UNCHECKED));
    }
}

int CZorUiWinProcedure::OnNotify(const pui::NMHDR* header, int64_t& result)
{
    if (!header)
        return ZorUiDispatchNotHandled;
    // The sender's control id keys every container lookup below.
    const auto id = static_cast<uint64_t>(pui::GetDlgCtrlID(header->hwndFrom));
    const int32_t code = header->code;
    // Codes go by range: -580 to -550 to the tab handler, -499 to -400 to the tree handler, -199
    // to -100 to the list handler. Codes from -299 to -200 are only traced.
    if (InRange(code, -580, -550))
        return OnTabNotify(header, id, result);
    if (InRange(code, -299, -200))
        return OnOtherNotify(header, result);
    if (InRange(code, -499, -400))
        return OnTreeNotify(header, id, result);
    if (InRange(code, -199, -100))
        return OnListNotify(header, id, result);
    // The common codes (clicks, double clicks) and -700 to -720 go nowhere.
    return ZorUiDispatchNotHandled;
}

int CZorUiWinProcedure::OnTabNotify(const pui::NMHDR* header, uint64_t id, int64_t& result)
{
    CZorPtr<IZorUiWinContainer> container = Container();
    if (!container)
        return ZorUiDispatchNotHandled;
    CZorPtr<IZorBase> control, handler;
    container->GetControl(id, control);
    container->GetInternalCallback(id, handler);
    auto tab = CZorPtr<IZorUiTabControl>::Query(control);
    auto tabHandler = CZorPtr<IZorUiWinTabCallback>::Query(handler);
    // The tab control may be null; only the internal handler is required.
    if (!tabHandler)
        return ZorUiDispatchNotHandled;
    return tabHandler->OnNotify(header, tab.Get(), result);
}

int CZorUiWinProcedure::OnTreeNotify(const pui::NMHDR* header, uint64_t id, int64_t& result)
{
    CZorPtr<IZorUiWinContainer> container = Container();
    CZorPtr<IZorBase> callback, control, handler;
    if (container) {
        container->GetControlCallback(id, callback);
        container->GetControl(id, control);
        container->GetInternalCallback(id, handler);
    }
    auto treeCallback = CZorPtr<IZorUiTreeViewCallback>::Query(callback);
    auto tree = CZorPtr<IZorUiTreeViewControl>::Query(control);
    auto treeHandler = CZorPtr<IZorUiWinTvCallback>::Query(handler);
    if (!treeHandler) {
        ZOR_TRACE();
        return ZorUiDispatchNotHandled;
    }
    const auto* view = reinterpret_cast<const pui::NMTREEVIEWW*>(header);
    // A begun drag is set up before the handler's own OnNotify sees the notification. A callback
    // that offers no drag object leaves the notification unhandled, and the handler never sees it.
    if (header->code == kTreeBeginDrag || header->code == kTreeBeginRightDrag) {
        const bool rightButton = header->code == kTreeBeginRightDrag;
        IZorBase* item = TreeItemParam(view->itemNew.lParam);
        CZorPtr<IZorUiTreeViewDragAndDrop> drag;
        if (treeCallback)
            treeCallback->BeginDrag(id, item, rightButton, drag);
        if (!drag)
            return ZorUiDispatchNotHandled;
        // From here OnMouseMessage steers the drag until OnEndDrag or OnNcDestroy clears it.
        dragHandler_ = treeHandler;
        rightButtonDrag_ = rightButton;
        dragHandler_->StartDrag(drag.Get(), rightButton);
    }
    int code = treeHandler->OnNotify(header, tree.Get(), treeCallback.Get(), result);
    // A deleted row's item parameter goes to the control to forget, and the notification counts as
    // handled whatever the handler answered.
    if (header->code == kTreeDeleteItem) {
        IZorBase* item = TreeItemParam(view->itemOld.lParam);
        if (auto forget = CZorPtr<IZorUiWinTvControlCallback>::Query(control))
            forget->ForgetItem(item);
        else
            ZOR_TRACE();
        code = ZorUiDispatchHandled;
    }
    return code;
}

int CZorUiWinProcedure::OnListNotify(const pui::NMHDR* header, uint64_t id, int64_t& result)
{
    CZorPtr<IZorUiWinContainer> container = Container();
    CZorPtr<IZorBase> callback, control, handler;
    if (container) {
        container->GetControlCallback(id, callback);
        container->GetControl(id, control);
        container->GetInternalCallback(id, handler);
    }
    auto listCallback = CZorPtr<IZorUiListViewCallback>::Query(callback);
    auto list = CZorPtr<IZorUiListViewControl>::Query(control);
    auto listHandler = CZorPtr<IZorUiWinLvCallback>::Query(handler);
    if (!listHandler) {
        ZOR_TRACE();
        return ZorUiDispatchNotHandled;
    }
    int code = listHandler->OnNotify(header, list.Get(), listCallback.Get(), result);
    // As with trees, the deleted item's parameter is forgotten and the notification is made
    // handled.
    if (header->code == kListDeleteItem) {
        const auto* view = reinterpret_cast<const pui::NMLISTVIEW*>(header);
        if (auto forget = CZorPtr<IZorUiWinLvControlCallback>::Query(control))
            forget->ForgetItem(view->lParam);
        else
            ZOR_TRACE();
        code = ZorUiDispatchHandled;
    }
    return code;
}

void CZorUiWinProcedure::WrapDialogControls(pui::HWND dialog)
{
    CZorPtr<IZorUiWinContainer> container = Container();
    if (!container)
        return;
    auto panel = CZorPtr<IZorUiPanelCallback>::Query(callback_);
    auto dialogCallback = CZorPtr<IZorUiDialogCallback>::Query(callback_);
    std::vector<pui::HWND> children;
    // Handles are gathered first and registered afterwards, so the callbacks run outside
    // EnumChildWindows, which also visits grandchildren.
    pui::EnumChildWindows(
        dialog,
        [](pui::HWND child, pui::LPARAM list) {
            reinterpret_cast<std::vector<pui::HWND>*>(list)->push_back(child);
            return pui::TRUE;
        },
        reinterpret_cast<pui::LPARAM>(&children));
    for (const pui::HWND child : children) {
        const int id = pui::GetDlgCtrlID(child);
        bool wrap = false;
        CZorPtr<IZorUiFrame> control;
        // A panel callback wins over a dialog callback. Either may supply a control or, through
        // wrap, ask for the child to be wrapped as it stands.
        if (panel)
            panel->GetControl(static_cast<uint64_t>(id), wrap, control);
        else if (dialogCallback)
            dialogCallback->GetControl(static_cast<uint64_t>(id), wrap, control);
        if (!control && wrap)
            XZorUiWinControl::Wrap(child, control);
        // A child with no control and no request to wrap is left unregistered.
        if (control)
            container->AddControl(static_cast<uint64_t>(id), control.Get());
    }
}

int CZorUiWinProcedure::OnInitDialog(pui::HWND window, pui::WPARAM focusControl)
{
    // OnAttach comes first and the controls are registered next, so OnCreate can already reach
    // every wrapped control.
    if (callback_)
        callback_->OnAttach(window_.Get());
    WrapDialogControls(window);
    if (callback_)
        callback_->OnCreate();
    int code = ZorUiDispatchNotHandled;
    // wParam names the control that would get the default focus, and its id is offered to the
    // callbacks.
    const auto defaultId = static_cast<uint64_t>(pui::GetDlgCtrlID(reinterpret_cast<pui::HWND>(focusControl)));
    // Both a dialog and a panel callback are asked, and either answering true makes the message
    // handled.
    if (auto dialogCallback = CZorPtr<IZorUiDialogCallback>::Query(callback_)) {
        if (dialogCallback->OnInitFocus(defaultId))
            code = ZorUiDispatchHandled;
    }
    if (auto panel = CZorPtr<IZorUiPanelCallback>::Query(callback_)) {
        if (panel->OnInitFocus(defaultId))
            code = ZorUiDispatchHandled;
    }
    if (CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession())
        session->SetActiveWindow(window);
    return code;
}

int CZorUiWinProcedure::OnCommandMessage(pui::WPARAM wParam, pui::LPARAM lParam)
{
    const pui::WORD notification = pui::HIWORD(wParam);
    const pui::WORD id = pui::LOWORD(wParam);
    // While a tree context menu is open, every command goes to the tree callback and nothing else
    // sees it.
    if (const CZorPtr<CZorUiWinTvContext> context = treeContext_)
        return context->Callback()->OnContextCommand(context->ControlId(), context->Item(), id) ? ZorUiDispatchHandled
                                                                                                : ZorUiDispatchNotHandled;
    if (!callback_)
        return ZorUiDispatchNotHandled;
    // OK and Cancel end a dialog only when its callback agrees, with 1 or 0. The command still
    // goes on to the handling below.
    if ((id == pui::IDOK || id == pui::IDCANCEL) && notification == 0) {
        if (auto dialogCallback = CZorPtr<IZorUiDialogCallback>::Query(callback_)) {
            if (id == pui::IDOK) {
                if (dialogCallback->OnOk())
                    pui::EndDialog(hwnd_, 1);
            } else if (dialogCallback->OnCancel()) {
                pui::EndDialog(hwnd_, 0);
            }
        }
    }
    const auto control = reinterpret_cast<pui::HWND>(lParam);
    // Menus and accelerators send no control handle, so their commands go straight to OnCommand.
    if (!control)
        return callback_->OnCommand(id) ? ZorUiDispatchHandled : ZorUiDispatchNotHandled;
    if (XZorUiWinControl::HasClass(control, u"BUTTON")) {
        // Only a button's click, notification 0, becomes a command.
        if (notification != 0)
            return ZorUiDispatchNotHandled;
        return callback_->OnCommand(id) ? ZorUiDispatchHandled : ZorUiDispatchNotHandled;
    }
    if (XZorUiWinControl::HasClass(control, u"EDIT")) {
        CZorPtr<IZorUiFrame> frame;
        if (window_)
            window_->GetControl(id, frame);
        auto edit = CZorPtr<IZorUiEditControl>::Query(frame);
        auto editCallback = CZorPtr<IZorUiEditCallback>::Query(callback_);
        // Edit changes and updates go to an edit callback together with the control registered
        // under that id. Other notifications and other control classes stay unhandled.
        if (edit && editCallback) {
            if (notification == kEditChanged)
                editCallback->OnEditChange(id, edit.Get());
            else if (notification == kEditUpdated)
                editCallback->OnEditUpdate(id, edit.Get());
        }
    }
    return ZorUiDispatchNotHandled;
}
