/*
 * Implements the framework window object. Most frame operations hand the stored handle to
 * XZorUiFrameOperations, and four integer maps keyed by control id hold the controls, their
 * callbacks, internal handlers and anchor records. ZorUiCreateWindow builds the window object and
 * its procedure, parks the procedure as pending while CreateWindowExW runs, and clears the slot
 * afterwards. This file only reads hwnd_; until SetHwnd gives it a value, the handle is null. The
 * timer and command helpers turn framework values into message parameters, tracing and then
 * clamping or refusing values that do not fit.
 */
#include "ui/Frame/Window/Window.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Map/IntegerMap.h"
#include "core/common/System/Times/TimeValue.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/Frame/Window/ControlStyleFont.h"
#include "ui/Frame/Window/FrameOperations.h"
#include "ui/Frame/Window/WinLinkParam.h"
#include "ui/Frame/Window/WindowProc.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/WinMain/WinMain.h"

#include <cmath>
#include <limits>

namespace pui = zor::platform::ui;

namespace {

constexpr pui::DWORD kMainExStyle = 0x40300;
constexpr pui::DWORD kPopupExStyle = 0x300;
constexpr pui::DWORD kResizableStyle = 0x12CF0000;
constexpr pui::DWORD kFixedStyle = 0x12C80000;
constexpr pui::UINT kLongestTimer = 2147483647;
constexpr pui::UINT kShortestTimer = 10;

struct WindowStyles {
    pui::DWORD exStyle;
    pui::DWORD style;
};

// A child wins over the main flag and starts hidden.
WindowStyles StylesFor(const ZorUiWindowRecord& record)
{
    // A child gets no extended style and only the child style, so the resizable and main flags are
    // ignored for it.
    if (record.child)
        return {0, pui::WS_CHILD};
    const pui::DWORD style = record.resizable ? kResizableStyle : kFixedStyle;
    // A main window differs from other top-level windows only in its extended style; the others
    // also get WS_POPUP.
    if (record.main)
        return {kMainExStyle, style};
    return {kPopupExStyle, style | pui::WS_POPUP};
}

// Callers get null both for menu id 0, where the system is never asked, and for a load that
// failed, which is also traced.
pui::HMENU LoadMenuResource(pui::HINSTANCE instance, uint64_t menuId)
{
    if (menuId == 0)
        return nullptr;
    // Only the low 16 bits name the resource, so id 0x10005 loads resource 5 and id 0x10000 passes
    // the zero check but loads resource 0.
    const pui::HMENU menu = pui::LoadMenuW(instance, pui::MAKEINTRESOURCEW(static_cast<uint16_t>(menuId & 0xFFFF)));
    if (!menu)
        ZOR_TRACE();
    return menu;
}

CZorPtr<IZorIntegerMapV> NewMap() { return ZorNew<CZorIntegerMapV>(); }

// The out pointer is reset first, so a null map or an absent id leaves it empty instead of holding
// a value it had before.
void GetFromMap(IZorIntegerMapV* map, uint64_t id, CZorPtr<IZorBase>& out)
{
    out.Reset();
    if (map)
        map->Get(out, id, nullptr);
}

} // namespace

// The four maps are created once here and live as long as the object; DetachAll only empties them.
CZorUiWindow::CZorUiWindow(IZorUiWindow* parent)
    : parent_(parent), anchors_(NewMap()), controls_(NewMap()), controlCallbacks_(NewMap()),
      internalCallbacks_(NewMap())
{
}

void CZorUiWindow::Destroy()
{
    // The handle is cleared on the window's last message, so a window the
    // system already destroyed is left alone.
    XZorUiFrameOperations::Destroy(hwnd_);
}

void CZorUiWindow::GetRectangle(CZorPtr<IZorUiRectangle>& out)
{
    XZorUiFrameOperations::GetRectangle(hwnd_, false, out);
}

void CZorUiWindow::SetPosition(IZorUiPoint* point) { XZorUiFrameOperations::SetPosition(hwnd_, point); }

void CZorUiWindow::SetSize(IZorUiPoint* size) { XZorUiFrameOperations::SetSize(hwnd_, size); }

void CZorUiWindow::Move(IZorUiRectangle* rectangle) { XZorUiFrameOperations::Move(hwnd_, rectangle); }

void CZorUiWindow::ReservedPointQuery1(CZorPtr<IZorUiPoint>& out) { XZorUiFrameOperations::UnsupportedPointQuery(out); }

void CZorUiWindow::ReservedPointQuery2(CZorPtr<IZorUiPoint>& out) { XZorUiFrameOperations::UnsupportedPointQuery(out); }

void CZorUiWindow::Hide(bool hide) { XZorUiFrameOperations::Hide(hwnd_, hide, true); }

void CZorUiWindow::Enable(bool enable) { XZorUiFrameOperations::Enable(hwnd_, enable); }

void CZorUiWindow::GetFont(CZorPtr<IZorUiFont>& out) { XZorUiFrameOperations::GetFont(hwnd_, out); }

void CZorUiWindow::SetFont(IZorUiFont* font) { XZorUiFrameOperations::SetFont(hwnd_, font, font_); }

bool CZorUiWindow::HasFocus() { return XZorUiFrameOperations::HasFocus(hwnd_); }

void CZorUiWindow::SetFocus() { XZorUiFrameOperations::SetFocus(hwnd_); }

void CZorUiWindow::GetClientSize(CZorPtr<IZorUiPoint>& out)
{
    // The client rectangle starts at (0, 0), so right and bottom are the width and height.
    pui::RECT client;
    pui::GetClientRect(hwnd_, &client);
    out = ZorNew<CZorUiPoint>(client.right, client.bottom);
}

void CZorUiWindow::ClientToScreen(IZorUiPoint* point, CZorPtr<IZorUiPoint>& out)
{
    const int64_t x = point ? point->GetX() : 0;
    const int64_t y = point ? point->GetY() : 0;
    // Coordinates outside the 32-bit range are traced and then cut by the cast, so x = 4294967301
    // becomes 5.
    if (x != static_cast<int32_t>(x) || y != static_cast<int32_t>(y))
        ZOR_TRACE();
    pui::POINT screen{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    pui::ClientToScreen(hwnd_, &screen);
    out = ZorNew<CZorUiPoint>(screen.x, screen.y);
}

void CZorUiWindow::GetControl(uint64_t id, CZorPtr<IZorUiFrame>& out)
{
    CZorPtr<IZorBase> control;
    GetFromMap(controls_.Get(), id, control);
    // The generic lookup is queried for IZorUiFrame, so an entry without that interface yields
    // null.
    out = CZorPtr<IZorUiFrame>::Query(control);
}

void CZorUiWindow::NewControlCursor(CZorPtr<IZorIntegerMapCursor>& out) { controls_->NewCursor(out); }

void CZorUiWindow::SetControlCallback(uint64_t id, IZorBase* callback) { controlCallbacks_->Set(id, callback); }

// Stores each edge's distance from the far sides of the client area. With a 400×300 client and a
// control at left 10, top 20, right 110 and bottom 50, the distances are 390, 280, 290 and 250. An
// unknown id is traced and stores nothing.
void CZorUiWindow::SetAnchor(uint64_t id, bool left, bool top, bool right, bool bottom)
{
    CZorPtr<IZorUiFrame> control;
    GetControl(id, control);
    if (!control) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorUiRectangle> r;
    control->GetRectangle(r);
    CZorPtr<IZorUiPoint> c;
    GetClientSize(c);
    const ZorUiAnchorDistances distances{c->GetX() - r->GetLeft(), c->GetY() - r->GetTop(), c->GetX() - r->GetRight(),
                                         c->GetY() - r->GetBottom()};
    auto anchor = ZorNew<CZorUiWinLinkParam>(ZorUiAnchorEdges{left, top, right, bottom}, distances);
    anchors_->Set(id, anchor->AsBase());
}

void CZorUiWindow::SetMenu(uint64_t menuId)
{
    CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    const pui::HMENU menu = LoadMenuResource(session ? session->GetInstance() : nullptr, menuId);
    const pui::HMENU previous = pui::GetMenu(hwnd_);
    // If the swap fails, the window is left with no menu and the newly loaded menu is destroyed.
    // Only after a successful swap is the previous menu destroyed.
    if (!pui::SetMenu(hwnd_, menu)) {
        pui::SetMenu(hwnd_, nullptr);
        if (menu)
            pui::DestroyMenu(menu);
    } else if (previous) {
        pui::DestroyMenu(previous);
    }
}

pui::UINT CZorUiWindow::TimerMilliseconds(int64_t microseconds)
{
    // Truncated towards zero in double precision, as the interval always was.
    const double exact = static_cast<double>(microseconds) / ZorMicrosecondsPerSecond * 1000.0;
    int64_t m = 0;
    // Values beyond the int64 range saturate instead of being converted with undefined results.
    if (exact >= 9.2233720368547758e18)
        m = std::numeric_limits<int64_t>::max();
    else if (exact <= -9.2233720368547758e18)
        m = std::numeric_limits<int64_t>::min();
    else
        m = static_cast<int64_t>(std::trunc(exact));
    // u is the low 32 bits of the truncated milliseconds.
    const auto u = static_cast<uint32_t>(static_cast<uint64_t>(m) & 0xFFFFFFFFu);
    // A positive m with bits above the low 32 is far larger than u. For example, m = 5000000000
    // gives u = 705032704, so it gets the longest interval.
    if (static_cast<double>(m) > static_cast<double>(u) + 2.0) {
        ZOR_TRACE();
        return kLongestTimer;
    }
    // Low-32-bit values above the signed 32-bit maximum are clamped too. This includes m = -1,
    // whose u is 0xFFFFFFFF.
    if (u > kLongestTimer) {
        ZOR_TRACE();
        return kLongestTimer;
    }
    // Anything shorter, including zero, fires every 10 ms.
    return u < kShortestTimer ? kShortestTimer : u;
}

void CZorUiWindow::StartTimer(const int64_t& interval)
{
    if (!hwnd_) {
        ZOR_TRACE();
        return;
    }
    // Every window uses the same timer id, so a second call changes the running timer's interval
    // instead of adding a timer.
    pui::SetTimer(hwnd_, ZorUiTimerId, TimerMilliseconds(interval), nullptr);
}

void CZorUiWindow::StopTimer()
{
    if (!hwnd_) {
        ZOR_TRACE();
        return;
    }
    pui::KillTimer(hwnd_, ZorUiTimerId);
}

namespace {

// The command as wParam: bits 16 to 31 set send nothing; higher bits are cut.
bool CommandWParam(pui::HWND window, uint64_t command, pui::WPARAM& wParam)
{
    // A null window is only traced; the callers still send or post to it.
    if (!window)
        ZOR_TRACE();
    if ((command & 0xFFFF0000u) != 0) {
        ZOR_TRACE();
        return false;
    }
    // Bits 32 and up are traced but not refused, so command 0x100000005 sends wParam 5.
    if ((command >> 32) != 0)
        ZOR_TRACE();
    wParam = command & 0xFFFF;
    return true;
}

} // namespace

pui::LRESULT CZorUiWindow::SendCommand(uint64_t command, pui::LPARAM lParam)
{
    pui::WPARAM wParam = 0;
    if (!CommandWParam(hwnd_, command, wParam))
        return 0;
    // A refused command returns 0, which looks the same as a handler that answered 0.
    return pui::SendMessageW(hwnd_, pui::WM_COMMAND, wParam, lParam);
}

bool CZorUiWindow::PostCommand(uint64_t command, pui::LPARAM lParam)
{
    pui::WPARAM wParam = 0;
    if (!CommandWParam(hwnd_, command, wParam))
        return false;
    // Posting only queues the message; true means it was queued, not that it was handled.
    return pui::PostMessageW(hwnd_, pui::WM_COMMAND, wParam, lParam) != 0;
}

void CZorUiWindow::SetText(const char16_t* text) { pui::SetWindowTextW(hwnd_, text); }

void CZorUiWindow::Invalidate()
{
    // Without a handle nothing happens. Otherwise the whole client area is marked for repaint with
    // its background erased.
    if (hwnd_)
        pui::InvalidateRect(hwnd_, nullptr, pui::TRUE);
}

void CZorUiWindow::AddControl(uint64_t id, IZorUiFrame* control)
{
    controls_->Set(id, control);
    ZorUiApplyControlStyleFont(this, id, control);
}

void CZorUiWindow::GetControl(uint64_t id, CZorPtr<IZorBase>& out) { GetFromMap(controls_.Get(), id, out); }

void CZorUiWindow::GetControlCallback(uint64_t id, CZorPtr<IZorBase>& out)
{
    GetFromMap(controlCallbacks_.Get(), id, out);
}

void CZorUiWindow::GetInternalCallback(uint64_t id, CZorPtr<IZorBase>& out)
{
    GetFromMap(internalCallbacks_.Get(), id, out);
}

void CZorUiWindow::DetachAll()
{
    // Only the maps are emptied; the handle, font and parent stay.
    controlCallbacks_->Clear();
    controls_->Clear();
    anchors_->Clear();
    internalCallbacks_->Clear();
}

void CZorUiWindow::SetInternalCallback(uint64_t id, IZorBase* handler) { internalCallbacks_->Set(id, handler); }

void CZorUiWindow::GetAnchors(CZorPtr<IZorIntegerMap>& out) { out = anchors_; }

void ZorUiCreateWindow(const ZorUiWindowRecord& record, CZorPtr<IZorUiWindow>& out)
{
    CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    bool maximized = false;
    // Of the create options only the maximized flag is kept; the two objects are dropped at the
    // end of the block.
    if (record.callback) {
        CZorPtr<IZorBase> first, second;
        record.callback->GetCreateOptions(maximized, first, second);
    }
    const WindowStyles styles = StylesFor(record);
    CZorPtr<IZorString> className;
    pui::HINSTANCE instance = nullptr;
    if (session) {
        session->GetClassName(className);
        instance = session->GetInstance();
    } else {
        ZOR_TRACE();
    }
    pui::HWND parentHandle = nullptr;
    // The system parent is taken only from a parent with IZorUiWinFrame, while the object's parent
    // link needs IZorUiWindow, so one can be set without the other.
    if (auto parentFrame = CZorPtr<IZorUiWinFrame>::Query(record.parent))
        parentHandle = parentFrame->GetHwnd();
    const pui::HMENU menu = LoadMenuResource(instance, record.menu);
    const char16_t* title = record.title ? record.title->GetText() : u"";

    auto parentWindow = CZorPtr<IZorUiWindow>::Query(record.parent);
    auto window = ZorNew<CZorUiWindow>(parentWindow.Get());
    auto procedure = ZorNew<CZorUiWinProcedure>(static_cast<IZorUiWindow*>(window.Get()), record.callback.Get(),
                                                record.main);
    // The first message the new window receives takes this procedure out of the slot in
    // ZorUiFindWindowProcedure and binds it to the handle. The slot is cleared afterwards, which
    // traces if no message took the procedure.
    ZorUiSetPendingProcedure(procedure.Get());
    // The returned handle is discarded; whether the window exists is read back from the object's
    // own handle below.
    pui::CreateWindowExW(styles.exStyle, className ? className->GetText() : u"", title, styles.style,
                         static_cast<int>(record.x), static_cast<int>(record.y), static_cast<int>(record.width),
                         static_cast<int>(record.height), parentHandle, menu, instance, nullptr);
    ZorUiClearPendingProcedure();
    if (maximized && window->GetHwnd())
        pui::ShowWindow(window->GetHwnd(), pui::SW_SHOWMAXIMIZED);
    // The object is handed out even when creation failed, in which case it has no handle.
    out = CZorPtr<IZorUiWindow>(static_cast<IZorUiWindow*>(window.Get()));
}
