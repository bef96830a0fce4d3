/*
 * Manages the window lifecycle and per-window data on top of the shared UiState. Creation builds a
 * WindowRecord, links it into its container's child list and the widget layer, then sends the
 * creation messages, checking after each send that the window still exists. Destruction runs in
 * stages: owned windows first, descendants marked destroying, capture, focus and activation
 * dropped, WM_DESTROY parent first, WM_NCDESTROY children first, and Forget last to erase the
 * record with its timers and queued input. DefWindowProcW gives default handling for text,
 * painting, fonts, context menus and activation, and the remaining functions read or write record
 * fields, properties and the tree.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Focus.h"
#include "platform/ui/Internal/Menus.h"
#include "platform/ui/Internal/PostedQueue.h"
#include "platform/ui/Internal/UiState.h"
#include "platform/ui/Internal/Widgets.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowPlacement.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace zor::platform::ui {
namespace {

using internal::Find;
using internal::State;
using internal::UiState;
using internal::WindowRecord;

// Linear search of the registered classes, comparing names without regard to ASCII case; nullptr
// when none matches, which makes CreateWindowExW fail.
std::shared_ptr<const internal::ClassRecord> FindClass(UiState& state, std::u16string_view name)
{
    for (const auto& known : state.classes)
        if (internal::EqualsIgnoringAsciiCase(known->name, name))
            return known;
    return nullptr;
}

// Forgets a window whose WM_NCDESTROY has been sent: nothing reaches it after.
void Forget(UiState& state, HWND window)
{
    WindowRecord* record = Find(state, window);
    if (!record)
        return;
    // Drops the window's timers so no later WM_TIMER names a handle that no longer exists.
    std::erase_if(state.timers, [window](const internal::TimerRecord& timer) { return timer.window == window; });
    // Queued input for the window is only collected here; each message goes to Discard after the
    // record has been erased below.
    std::vector<MSG> removed;
    std::erase_if(state.input, [&](const internal::InputMessage& input) {
        if (input.msg.hwnd != window)
            return false;
        removed.push_back(input.msg);
        return true;
    });
    internal::RemoveLiveWindow(window);
    // A top-level window is listed under the desktop record, so the desktop is the container to
    // unlink from when parent is null, matching where CreateWindowExW pushed the handle.
    const HWND container = record->parent ? record->parent : state.desktop;
    if (WindowRecord* parent = Find(state, container))
        std::erase(parent->children, window);
    // If the root owner remembered this window as its last active popup, that memory passes to
    // this window's owner, so the root names a window that still exists.
    if (record->owner)
        if (WindowRecord* root = Find(state, internal::RootOwner(state, window)); root && root->lastActivePopup == window)
            root->lastActivePopup = record->owner;
    // Focus, activation and capture are cleared here without messages; on the DestroyWindow path
    // DropWindowState has already sent WM_KILLFOCUS and moved activation.
    if (state.focus == window)
        state.focus = nullptr;
    if (state.active == window)
        state.active = nullptr;
    if (state.capture == window) {
        state.capture = nullptr;
        state.clipCursor.reset();
    }
    // The widget is torn down while the record is still in the map, since DestroyWidget takes the
    // record itself.
    internal::DestroyWidget(state, *record);
    // Erasing the map entry frees the record, so nothing after this line touches `record`.
    state.windows.erase(internal::HandleValue(window));
    for (const MSG& message : removed)
        internal::Discard(message);
}

// Sets destroying on the window and, recursively, on every current descendant, so a DestroyWindow
// call on any of them during the sends that follow returns FALSE.
void MarkDestroying(UiState& state, HWND window)
{
    WindowRecord* record = Find(state, window);
    if (!record)
        return;
    record->destroying = true;
    for (HWND child : record->children)
        MarkDestroying(state, child);
}

// Sends WM_DESTROY parent first; destroySent keeps a window from receiving it twice. The record is
// looked up again after the send instead of reused, and the child list is copied so that windows
// created or removed by a handler don't disturb the loop.
void SendDestroy(UiState& state, HWND window)
{
    WindowRecord* record = Find(state, window);
    if (!record || record->destroySent)
        return;
    record->destroySent = true;
    SendMessageW(window, WM_DESTROY, 0, 0);
    record = Find(state, window);
    if (!record)
        return;
    const std::vector<HWND> children = record->children;
    for (HWND child : children)
        SendDestroy(state, child);
}

// Post-order walk: every child gets WM_NCDESTROY and is forgotten before its parent, matching the
// header's order.
void SendNcDestroy(UiState& state, HWND window)
{
    WindowRecord* record = Find(state, window);
    if (!record)
        return;
    // Also marks children created during a WM_DESTROY handler, which MarkDestroying never saw.
    record->destroying = true;
    const std::vector<HWND> children = record->children;
    for (HWND child : children)
        SendNcDestroy(state, child);
    // A child's handling may already have removed this window, so it is looked up again before
    // each step.
    if (!Find(state, window))
        return;
    if (!Find(state, window)->destroySent) {
        // Made during its parent's WM_DESTROY: it still gets its own.
        Find(state, window)->destroySent = true;
        SendMessageW(window, WM_DESTROY, 0, 0);
    }
    if (Find(state, window))
        SendMessageW(window, WM_NCDESTROY, 0, 0);
    Forget(state, window);
}

// CreateWindowExW calls this after each message it sends, because a procedure may destroy the
// window it is being created for; creation then answers nullptr.
bool Alive(UiState& state, HWND window)
{
    return Find(state, window) != nullptr;
}

} // namespace

namespace internal {

// Used when a window is destroyed or hidden. Capture is released if held by the window or a
// descendant, focus likewise, and activation only when the window itself is active.
void DropWindowState(UiState& state, HWND window)
{
    if (state.capture && IsDescendantOrSelf(state, state.capture, window)) {
        state.capture = nullptr;
        state.clipCursor.reset();
        ShowCapture(nullptr);
    }
    if (state.focus && IsDescendantOrSelf(state, state.focus, window)) {
        const HWND lost = state.focus;
        state.focus = nullptr;
        // state.focus is cleared before WM_KILLFOCUS is sent, so a focus query inside that handler
        // already sees no focused window.
        SendMessageW(lost, WM_KILLFOCUS, 0, 0);
    }
    if (state.active && state.active == window) {
        const WindowRecord* record = Find(state, window);
        const HWND owner = record ? record->owner : nullptr;
        // Activation passes to the owner only if it is visible and enabled; otherwise Activate is
        // called with nullptr.
        const bool ownerTakes = owner && IsWindowVisible(owner) && IsWindowEnabled(owner);
        Activate(state, ownerTakes ? owner : nullptr, WA_ACTIVE);
    }
}

// Defaults come from state.screen: maximised size and maximum tracking size equal the screen's
// extent, maximised position is its top-left, minimum tracking size is 0 by 0. For a screen of
// {0,0,1920,1080} ptMaxSize is {1920,1080}. The procedure may change them; callers must look the
// record up again afterwards.
MINMAXINFO AskMinMaxInfo(UiState& state, HWND window)
{
    MINMAXINFO info;
    const POINT screen{state.screen.right - state.screen.left, state.screen.bottom - state.screen.top};
    info.ptMaxSize = screen;
    info.ptMaxPosition = POINT{state.screen.left, state.screen.top};
    info.ptMinTrackSize = POINT{0, 0};
    info.ptMaxTrackSize = screen;
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

} // namespace internal

HWND CreateWindowExW(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param)
{
    UiState* state = State();
    // Fails without UiState, with a null class name, or with an integer-resource class name, since
    // classes are found only by string.
    if (!state || !className || IS_INTRESOURCE(className))
        return nullptr;
    const auto windowClass = FindClass(*state, className);
    if (!windowClass)
        return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    WindowRecord* parentRecord = Find(*state, parent);
    // A parent handle that names no window fails, and a WS_CHILD window needs a real parent that
    // is not the desktop.
    if ((parent && !parentRecord) || (child && (!parentRecord || parentRecord->desktop)))
        return nullptr;

    auto owned = std::make_unique<WindowRecord>();
    WindowRecord& record = *owned;
    const HWND window = internal::NewHandle<HWND>();
    record.handle = window;
    record.windowClass = windowClass;
    record.procedure = windowClass->procedure;
    // Shown only once creation has succeeded.
    record.style = style & ~WS_VISIBLE;
    record.exStyle = exStyle;
    if (child) {
        record.parent = parent;
        // For a child, the menu argument's handle value becomes the control id.
        record.id = static_cast<LONG_PTR>(internal::HandleValue(menu));
    } else if (parentRecord && !parentRecord->desktop) {
        // The owner is internal::Root of the given parent, not necessarily the parent itself.
        record.owner = internal::Root(*state, parent);
    }
    // Only a top-level window whose x is CW_USEDEFAULT is flagged; MoveWindow and a moving
    // SetWindowPos clear the flag.
    record.placedByWindowSystem = !child && x == CW_USEDEFAULT;
    if (x == CW_USEDEFAULT)
        x = 0;
    if (y == CW_USEDEFAULT)
        y = 0;
    // CW_USEDEFAULT sizes give 800 by 600 for a top-level window and 0 by 0 for a child.
    if (width == CW_USEDEFAULT)
        width = child ? 0 : 800;
    if (height == CW_USEDEFAULT)
        height = child ? 0 : 600;
    // Negative sizes collapse to zero in the stored rect: x 10 with width -5 gives left 10, right
    // 10.
    record.rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    // The record is registered and linked under its container before any message, so calls made by
    // the procedure during creation can find it.
    state->windows.emplace(internal::HandleValue(window), std::move(owned));
    Find(*state, child ? parent : state->desktop)->children.push_back(window);
    internal::AddLiveWindow(window);
    internal::CreateWidget(*state, *Find(*state, window));

    if (!child) {
        const MINMAXINFO info = internal::AskMinMaxInfo(*state, window);
        WindowRecord* created = Find(*state, window);
        if (!created)
            return nullptr;
        // The upper bound is max(min, max) so std::clamp always gets a valid range: min 200, max
        // 100 gives exactly 200; width 800 with limits 0 and 1920 stays 800.
        const int w = std::clamp(width, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
        const int h = std::clamp(height, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
        created->rect.right = created->rect.left + w;
        created->rect.bottom = created->rect.top + h;
    }
    internal::ShowGeometry(*state, *Find(*state, window));

    // cx and cy carry the size after CW_USEDEFAULT substitution but before the min/max clamp, and
    // x and y carry 0 for CW_USEDEFAULT.
    CREATESTRUCTW create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.x = x;
    create.y = y;
    create.cx = width;
    create.cy = height;
    create.style = static_cast<std::int32_t>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    if (SendMessageW(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
        // Refused before it was made: only the last message follows.
        if (WindowRecord* refused = Find(*state, window)) {
            // Presetting both flags makes SendNcDestroy skip WM_DESTROY and send only
            // WM_NCDESTROY.
            refused->destroying = true;
            refused->destroySent = true;
            SendNcDestroy(*state, window);
        }
        return nullptr;
    }
    if (!Alive(*state, window))
        return nullptr;
    // A -1 answer runs the full DestroyWindow, so the window gets WM_DESTROY and WM_NCDESTROY.
    if (SendMessageW(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if (!Alive(*state, window))
        return nullptr;
    RECT client;
    GetClientRect(window, &client);
    // The client extent is cut to 16-bit WORDs to fit MAKELPARAM.
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    if (!Alive(*state, window))
        return nullptr;
    // WS_VISIBLE was stripped from the stored style; ShowWindow sets it again and activates a
    // top-level window.
    if (style & WS_VISIBLE)
        ShowWindow(window, SW_SHOW);
    return Alive(*state, window) ? window : nullptr;
}

BOOL DestroyWindow(HWND window)
{
    UiState* state = State();
    WindowRecord* record = state ? Find(*state, window) : nullptr;
    // Unknown windows, the desktop and windows already being destroyed answer FALSE.
    if (!record || record->desktop || record->destroying)
        return FALSE;
    // Works on a copy of the top-level list and destroys each window this one owns, recursively,
    // before itself.
    const std::vector<HWND> topLevel = Find(*state, state->desktop)->children;
    for (HWND other : topLevel)
        if (const WindowRecord* owned = Find(*state, other); owned && owned->owner == window)
            DestroyWindow(other);
    // A handler run while owned windows were destroyed may have destroyed this window already;
    // that still counts as success.
    if (!Alive(*state, window) || Find(*state, window)->destroying)
        return TRUE;
    MarkDestroying(*state, window);
    // The window is hidden before any destroy message is sent.
    if (WindowRecord* hidden = Find(*state, window)) {
        hidden->style &= ~WS_VISIBLE;
        internal::ShowVisibility(*hidden);
    }
    internal::DropWindowState(*state, window);
    SendDestroy(*state, window);
    SendNcDestroy(*state, window);
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    UiState* state = State();
    return state && Find(*state, window) ? TRUE : FALSE;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    UiState* state = State();
    WindowRecord* record = state ? Find(*state, window) : nullptr;
    if (!record)
        return 0;
    // A native control's widget gets the keys and clicks its procedure left
    // to the default processing.
    const bool input = message == WM_KEYDOWN || message == WM_KEYUP || (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) ||
                       message == WM_MOUSEWHEEL;
    // Only classes registered with a widget factory forward input; the forward can destroy the
    // window, so the record is looked up again.
    if (input && record->windowClass && record->windowClass->createWidget) {
        internal::ForwardCurrentInput(window);
        record = Find(*state, window);
        if (!record)
            return 0;
    }
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) {
            record->text = create->lpszName;
            internal::ShowTitle(*record);
        }
        return TRUE;
    }
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        record->text = text ? std::u16string(text) : std::u16string();
        internal::ShowTitle(*record);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // Copies at most wParam - 1 units and terminates: text "Hello" with wParam 4 gives "Hel"
        // and answers 3.
        const std::size_t count = std::min<std::size_t>(record->text.size(), wParam - 1);
        std::copy_n(record->text.data(), count, buffer);
        buffer[count] = u'\0';
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(record->text.size());
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        const HBRUSH background = record->windowClass ? record->windowClass->background : nullptr;
        if (!background)
            return 0;
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, background);
        return 1;
    }
    case WM_SETFONT:
        record->font = reinterpret_cast<HANDLE>(wParam);
        // A nonzero low word of lParam asks for a redraw with the background erased.
        if (LOWORD(static_cast<std::uint64_t>(lParam)))
            InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(record->font);
    case WM_RBUTTONUP: {
        // A right-button release becomes WM_CONTEXTMENU with screen coordinates, each cut to a
        // WORD.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &point);
        SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
                     MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        return 0;
    }
    case WM_CONTEXTMENU:
        // Context menus bubble up the parent chain; a top-level window answers 0.
        return record->parent ? SendMessageW(record->parent, message, wParam, lParam) : 0;
    case WM_MOUSEWHEEL:
        // A window that scrolls nothing itself passes the turn to its parent.
        if (!(record->windowClass && record->windowClass->createWidget) && record->parent)
            return SendMessageW(record->parent, message, wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        // A nonzero answer from the parent wins; otherwise the window asks to be activated.
        if (record->parent)
            if (const LRESULT answer = SendMessageW(record->parent, message, wParam, lParam))
                return answer;
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        // Activation gives focus to the window unless focus already lies in it or a descendant.
        if (LOWORD(wParam) != WA_INACTIVE && !(state->focus && internal::IsDescendantOrSelf(*state, state->focus, window)))
            SetFocus(window);
        return 0;
    case WM_KEYDOWN:
        // Shift+F10 and the Apps key ask for a context menu with 0xFFFF in both coordinate words.
        if ((wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) || wParam == VK_APPS)
            SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(0xFFFF, 0xFFFF));
        return 0;
    case WM_KEYUP:
        // std::exchange clears altAlone on every Alt release, even when Shift or Control then
        // keeps the menu bar from being selected.
        if (wParam == VK_MENU && std::exchange(state->altAlone, false) && GetKeyState(VK_SHIFT) >= 0 &&
            GetKeyState(VK_CONTROL) >= 0)
            internal::SelectMenuBarByKeyboard(window);
        return 0;
    default:
        return 0;
    }
}

LONG_PTR GetWindowLongPtrW(HWND window, int index)
{
    UiState* state = State();
    const WindowRecord* record = state ? Find(*state, window) : nullptr;
    if (!record)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return record->style;
    case GWL_EXSTYLE:
        return record->exStyle;
    case GWLP_ID:
        return record->id;
    default:
        // Any other index goes to the record's extension, if it has one; 0 when none answers.
        if (LONG_PTR* extra = record->extension ? record->extension->ExtraLong(index) : nullptr)
            return *extra;
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
    UiState* state = State();
    WindowRecord* record = state ? Find(*state, window) : nullptr;
    // The desktop's values can't be changed.
    if (!record || record->desktop)
        return 0;
    LONG_PTR previous = 0;
    switch (index) {
    case GWL_STYLE:
        previous = record->style;
        record->style = static_cast<std::uint32_t>(value);
        break;
    case GWL_EXSTYLE:
        previous = record->exStyle;
        record->exStyle = static_cast<std::uint32_t>(value);
        break;
    case GWLP_ID:
        previous = record->id;
        record->id = value;
        // The id and extension values return early; only style changes are pushed to the widget
        // below.
        return previous;
    default:
        if (LONG_PTR* extra = record->extension ? record->extension->ExtraLong(index) : nullptr) {
            previous = *extra;
            *extra = value;
            return previous;
        }
        return 0;
    }
    // The new style is applied to the widget: visibility, enabled state and geometry of the window
    // and its subtree.
    internal::ShowVisibility(*record);
    internal::ShowEnabled(*record);
    internal::ShowGeometryTree(*state, *record);
    return previous;
}

BOOL SetWindowTextW(HWND window, const char16_t* text)
{
    return IsWindow(window) ? static_cast<BOOL>(SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text))) : FALSE;
}

int GetWindowTextW(HWND window, char16_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // The buffer is terminated first, so it holds an empty string whenever the message copies no
    // text.
    buffer[0] = u'\0';
    return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window)
{
    return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

namespace {

// nullptr for an unknown window or a null or integer-resource name, so each property function
// fails on these.
std::vector<std::pair<std::u16string, HANDLE>>* PropertiesOf(HWND window, const char16_t* name)
{
    UiState* state = State();
    WindowRecord* record = state ? Find(*state, window) : nullptr;
    return record && name && !IS_INTRESOURCE(name) ? &record->properties : nullptr;
}

auto FindProperty(std::vector<std::pair<std::u16string, HANDLE>>& properties, std::u16string_view name)
{
    return std::find_if(properties.begin(), properties.end(),
                        [name](const auto& entry) { return internal::EqualsIgnoringAsciiCase(entry.first, name); });
}

} // namespace

BOOL SetPropW(HWND window, const char16_t* name, HANDLE data)
{
    auto* properties = PropertiesOf(window, name);
    if (!properties)
        return FALSE;
    if (const auto found = FindProperty(*properties, name); found != properties->end())
        found->second = data;
    else
        properties->emplace_back(name, data);
    return TRUE;
}

HANDLE GetPropW(HWND window, const char16_t* name)
{
    auto* properties = PropertiesOf(window, name);
    if (!properties)
        return nullptr;
    const auto found = FindProperty(*properties, name);
    return found == properties->end() ? nullptr : found->second;
}

HANDLE RemovePropW(HWND window, const char16_t* name)
{
    auto* properties = PropertiesOf(window, name);
    if (!properties)
        return nullptr;
    const auto found = FindProperty(*properties, name);
    if (found == properties->end())
        return nullptr;
    const HANDLE data = found->second;
    properties->erase(found);
    return data;
}

namespace {

// Depth first over a copy of each child list, skipping children destroyed during the walk; false
// from the callback stops the whole walk.
bool EnumerateBelow(UiState& state, HWND parent, WNDENUMPROC callback, LPARAM lParam)
{
    const WindowRecord* record = Find(state, parent);
    if (!record)
        return true;
    const std::vector<HWND> children = record->children;
    for (HWND child : children) {
        if (!Find(state, child))
            continue;
        if (!callback(child, lParam) || !EnumerateBelow(state, child, callback, lParam))
            return false;
    }
    return true;
}

} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam)
{
    UiState* state = State();
    if (!state || !callback || !Find(*state, parent))
        return FALSE;
    // Answers TRUE even when the callback stopped the walk early.
    EnumerateBelow(*state, parent, callback, lParam);
    return TRUE;
}

HWND GetAncestor(HWND window, UINT flags)
{
    UiState* state = State();
    const WindowRecord* record = state ? Find(*state, window) : nullptr;
    // Only GA_PARENT is supported; any other flag, or the desktop, answers nullptr.
    if (!record || flags != GA_PARENT || record->desktop)
        return nullptr;
    return record->parent ? record->parent : state->desktop;
}

HWND GetWindow(HWND window, UINT command)
{
    UiState* state = State();
    const WindowRecord* record = state ? Find(*state, window) : nullptr;
    // Only GW_OWNER is supported; any other command answers nullptr.
    return record && command == GW_OWNER ? record->owner : nullptr;
}

HWND GetLastActivePopup(HWND window)
{
    UiState* state = State();
    const WindowRecord* record = state ? Find(*state, window) : nullptr;
    if (!record)
        return nullptr;
    // Tracked on the root owner only, as the windows it owns take turns.
    if (record->parent || record->owner || record->desktop)
        return window;
    const WindowRecord* popup = Find(*state, record->lastActivePopup);
    // The remembered popup must still exist and carry WS_VISIBLE in its own style, else the window
    // itself is answered.
    return popup && (popup->style & WS_VISIBLE) ? record->lastActivePopup : window;
}

HWND GetDesktopWindow()
{
    UiState* state = State();
    return state ? state->desktop : nullptr;
}

} // namespace zor::platform::ui
