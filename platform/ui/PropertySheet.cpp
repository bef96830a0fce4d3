/*
 * A wizard-style property sheet built on the dialog layer. CreatePropertySheetPageW looks up a
 * page's dialog template and parks the record in LoosePages under a new handle. PropertySheetW
 * moves those records into a Sheet on its own stack, then builds a frame with four buttons and
 * runs it modally through SheetProcedure, which finds the Sheet by window in Sheets(). A move runs
 * Travel, then Notify, then Activate, then Show, and after each notification the sheet checks
 * IsWindow, since a page may destroy the sheet. Button messages sent by pages are queued and run
 * later on a posted kRunDeferred.
 */
#include "platform/ui/PropertySheet.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Internal/Dialogs.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zor::platform::ui {
namespace {

using internal::HandleValue;

// The caller's page record, copied, together with the template found for it. The shared pointer
// keeps the template alive while the sheet lives.
struct PageRecord {
    PROPSHEETPAGEW page;
    std::shared_ptr<const DialogTemplate> dialogTemplate;
};

// Pages made and not yet handed to a sheet, by handle value.
std::unordered_map<std::uint64_t, std::unique_ptr<PageRecord>>& LoosePages()
{
    static std::unordered_map<std::uint64_t, std::unique_ptr<PageRecord>> pages;
    return pages;
}

// Posted by the sheet to itself to run the messages it put off.
constexpr UINT kRunDeferred = kFirstControlMessage + 0xE00;

// `record` is null when the handle was unknown, so the page counts in the indices but cannot be
// made. `failed` keeps a failed creation from being retried.
struct SheetPage {
    std::unique_ptr<PageRecord> record;
    HWND window = nullptr;
    bool failed = false;
};

// `current` is -1 until the first Show. `deferred` holds PSM_* messages in arrival order.
struct Sheet {
    HWND window = nullptr;
    std::vector<SheetPage> pages;
    int current = -1;
    std::deque<MSG> deferred;
};

// Maps a sheet's window to the Sheet living on PropertySheetW's stack; Forget removes the entry
// when that frame ends.
std::unordered_map<std::uint64_t, Sheet*>& Sheets()
{
    static std::unordered_map<std::uint64_t, Sheet*> sheets;
    return sheets;
}

Sheet* SheetOf(HWND window)
{
    const auto found = Sheets().find(HandleValue(window));
    return found == Sheets().end() ? nullptr : found->second;
}

std::uint32_t TemplateId(const PageRecord& record)
{
    // The low 32 bits of the MAKEINTRESOURCEW pointer, which is the id that page answers name.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(record.page.pszTemplate));
}

// With duplicate ids, the first page wins; an id that no page has gives -1.
int IndexOfTemplate(const Sheet& sheet, LRESULT id)
{
    for (std::size_t i = 0; i < sheet.pages.size(); ++i)
        if (const PageRecord* record = sheet.pages[i].record.get(); record && TemplateId(*record) == id)
            return static_cast<int>(i);
    return -1;
}

bool IsShownButton(HWND button)
{
    // Checks the button's own WS_VISIBLE style bit, not its parents', plus its enabled state.
    return button && (GetWindowLongPtrW(button, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(button);
}

// The page as a child of the sheet at the page area's origin, shown only
// when the sheet shows it.
bool EnsurePage(Sheet& sheet, int index)
{
    SheetPage& page = sheet.pages[static_cast<std::size_t>(index)];
    // A page window that was destroyed elsewhere is made again.
    if (page.window && IsWindow(page.window))
        return true;
    if (page.failed || !page.record || !page.record->dialogTemplate) {
        page.failed = true;
        return false;
    }
    DialogTemplate child = *page.record->dialogTemplate;
    // The popup frame is stripped so the page is a plain child, and WS_VISIBLE is removed so only
    // Show reveals it.
    child.style = (child.style | WS_CHILD) & ~(WS_POPUP | WS_CAPTION | WS_BORDER | WS_VISIBLE);
    // The page's fields join the sheet's buttons in the Tab order.
    child.exStyle |= WS_EX_CONTROLPARENT;
    child.x = 0;
    child.y = 0;
    // The page's WM_INITDIALOG receives the sheet's copy of the page record, not the caller's.
    page.window = internal::MakeDialog(page.record->page.hInstance, child, sheet.window, page.record->page.pfnDlgProc,
                                       reinterpret_cast<LPARAM>(&page.record->page), false);
    page.failed = page.window == nullptr;
    return !page.failed;
}

// Returns the page's answer to the notification. idFrom is always 0.
LRESULT Notify(Sheet& sheet, int index, std::int32_t code)
{
    NMHDR header;
    header.hwndFrom = sheet.window;
    header.idFrom = 0;
    header.code = code;
    return SendMessageW(sheet.pages[static_cast<std::size_t>(index)].window, WM_NOTIFY, 0,
                        reinterpret_cast<LPARAM>(&header));
}

// The first page from `start` on, in steps of `direction`, that accepts
// PSN_SETACTIVE; -1 when none does. A page named by another's answer is
// asked in its place; no page is asked twice, so refusing pages never loop.
int Activate(Sheet& sheet, int start, int direction)
{
    // For example, with three pages, start 0 and direction 1: page 0 answers -1, so page 1 is
    // asked. Page 1 names page 0's id, which was already asked, so the loop stops and the result
    // is -1. An answer naming an unknown id advances the same way -1 does.
    const int count = static_cast<int>(sheet.pages.size());
    std::vector<bool> asked(sheet.pages.size(), false);
    int candidate = start;
    while (candidate >= 0 && candidate < count && !asked[static_cast<std::size_t>(candidate)]) {
        asked[static_cast<std::size_t>(candidate)] = true;
        if (!EnsurePage(sheet, candidate)) {
            candidate += direction;
            continue;
        }
        const LRESULT answer = Notify(sheet, candidate, PSN_SETACTIVE);
        if (!IsWindow(sheet.window))
            return -1;
        if (answer == 0)
            return candidate;
        const int named = answer == -1 ? -1 : IndexOfTemplate(sheet, answer);
        candidate = named >= 0 ? named : candidate + direction;
    }
    return -1;
}

void Show(Sheet& sheet, int index)
{
    const HWND previous = sheet.current >= 0 ? sheet.pages[static_cast<std::size_t>(sheet.current)].window : nullptr;
    const HWND page = sheet.pages[static_cast<std::size_t>(index)].window;
    sheet.current = index;
    // Showing the page already current hides nothing.
    if (previous && previous != page)
        ShowWindow(previous, SW_HIDE);
    ShowWindow(page, SW_SHOW);
    // The page's first field takes the keys, so that Enter reaches the sheet
    // and not a button the focus happened to rest on.
    const std::vector<HWND> stops = internal::TabStops(page);
    // A page without tab stops sends the focus to Next instead.
    const HWND target = stops.empty() ? GetDlgItem(sheet.window, ID_WIZNEXT) : stops.front();
    if (internal::DialogExtension* extension = internal::DialogOf(sheet.window))
        extension->lastFocus = target;
    // On the first Show, made before the modal loop, the sheet is not visible yet, so only
    // lastFocus is set.
    if (IsWindowVisible(sheet.window))
        SetFocus(target);
}

void Travel(Sheet& sheet, int direction)
{
    // Order: PSN_WIZNEXT or PSN_WIZBACK first; then PSN_KILLACTIVE only when the target lies in
    // range; then PSN_SETACTIVE from the target on. For example, on page 2 of 3, Next answered
    // with 0 targets index 3, which is out of range, so nothing more is sent.
    const int from = sheet.current;
    if (from < 0)
        return;
    const LRESULT answer = Notify(sheet, from, direction > 0 ? PSN_WIZNEXT : PSN_WIZBACK);
    if (!IsWindow(sheet.window) || answer == -1)
        return;
    const int target = answer == 0 ? from + direction : IndexOfTemplate(sheet, answer);
    if (target < 0 || target >= static_cast<int>(sheet.pages.size()))
        return;
    if (Notify(sheet, from, PSN_KILLACTIVE) != 0 || !IsWindow(sheet.window))
        return;
    // When no page accepts, the current page stays shown, although it has already been sent
    // PSN_KILLACTIVE.
    if (const int shown = Activate(sheet, target, direction); shown >= 0)
        Show(sheet, shown);
}

void Finish(Sheet& sheet)
{
    if (sheet.current < 0)
        return;
    const LRESULT answer = Notify(sheet, sheet.current, PSN_WIZFINISH);
    // A non-zero answer keeps the sheet open. The 1 given to EndDialog becomes PropertySheetW's
    // result.
    if (answer == 0 && IsWindow(sheet.window))
        EndDialog(sheet.window, 1);
}

void Press(Sheet& sheet, WPARAM button)
{
    // Acts whatever the button's visible or enabled state; unknown values are ignored.
    switch (button) {
    case PSBTN_BACK:
        Travel(sheet, -1);
        break;
    case PSBTN_NEXT:
        Travel(sheet, 1);
        break;
    case PSBTN_FINISH:
        Finish(sheet);
        break;
    case PSBTN_CANCEL:
        EndDialog(sheet.window, 0);
        break;
    default:
        break;
    }
}

void SetButtons(Sheet& sheet, LPARAM flags)
{
    // For example, flags 0x6 enable Next and Finish and disable Back, while 0xE disables Finish as
    // well. Cancel is never touched here.
    EnableWindow(GetDlgItem(sheet.window, ID_WIZBACK), (flags & PSWIZB_BACK) != 0);
    EnableWindow(GetDlgItem(sheet.window, ID_WIZNEXT), (flags & PSWIZB_NEXT) != 0);
    EnableWindow(GetDlgItem(sheet.window, ID_WIZFINISH),
                 (flags & PSWIZB_FINISH) != 0 && (flags & PSWIZB_DISABLEDFINISH) == 0);
}

void ShowButtons(Sheet& sheet, WPARAM shown, LPARAM mask)
{
    // For example, shown 0x2 with mask 0x3 hides Back and shows Next, leaving Finish and Cancel as
    // they were.
    static constexpr std::pair<LPARAM, int> kButtons[] = {
        {PSWIZB_BACK, ID_WIZBACK}, {PSWIZB_NEXT, ID_WIZNEXT}, {PSWIZB_FINISH, ID_WIZFINISH}, {PSWIZB_CANCEL, ID_WIZCANCEL}};
    for (const auto& [flag, id] : kButtons)
        if (mask & flag)
            ShowWindow(GetDlgItem(sheet.window, id), (static_cast<LPARAM>(shown) & flag) ? SW_SHOW : SW_HIDE);
}

void RunDeferred(Sheet& sheet)
{
    // One run drains the whole queue, so later kRunDeferred posts may find it empty. It stops once
    // the sheet window is gone, leaving any rest unrun.
    while (!sheet.deferred.empty() && IsWindow(sheet.window)) {
        const MSG message = sheet.deferred.front();
        sheet.deferred.pop_front();
        if (message.message == PSM_SETWIZBUTTONS)
            SetButtons(sheet, message.lParam);
        else if (message.message == PSM_SHOWWIZBUTTONS)
            ShowButtons(sheet, message.wParam, message.lParam);
        else
            Press(sheet, message.wParam);
    }
}

INT_PTR SheetProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // lParam is the Sheet that RunSheet passed. It is registered first, so every later message
        // finds it; messages arriving before this find none and return FALSE.
        Sheets()[HandleValue(window)] = reinterpret_cast<Sheet*>(lParam);
        reinterpret_cast<Sheet*>(lParam)->window = window;
        return FALSE;
    }
    Sheet* sheet = SheetOf(window);
    if (!sheet)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        switch (LOWORD(wParam)) {
        case ID_WIZBACK:
            Travel(*sheet, -1);
            return TRUE;
        case ID_WIZNEXT:
            Travel(*sheet, 1);
            return TRUE;
        case ID_WIZFINISH:
            Finish(*sheet);
            return TRUE;
        case ID_WIZCANCEL:
            EndDialog(window, 0);
            return TRUE;
        case IDOK: // Enter, with no push button focused
            if (IsShownButton(GetDlgItem(window, ID_WIZNEXT)))
                Travel(*sheet, 1);
            else if (IsShownButton(GetDlgItem(window, ID_WIZFINISH)))
                Finish(*sheet);
            return TRUE;
        default:
            return FALSE;
        }
    case PSM_SETWIZBUTTONS:
    case PSM_SHOWWIZBUTTONS:
    // Queued rather than acted on, so that a page sending these from inside a notification does
    // not re-enter Travel or Activate midway.
    case PSM_PRESSBUTTON: {
        MSG deferred;
        deferred.hwnd = window;
        deferred.message = message;
        deferred.wParam = wParam;
        deferred.lParam = lParam;
        sheet->deferred.push_back(deferred);
        PostMessageW(window, kRunDeferred, 0, 0);
        // The sent message's result is 0.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    case kRunDeferred:
        RunDeferred(*sheet);
        return TRUE;
    case WM_DESTROY:
        // Wakes the modal loop, which ends once it finds the sheet gone.
        PostMessageW(nullptr, 0, 0, 0);
        return FALSE;
    default:
        return FALSE;
    }
}

// The page area holds the largest page; the buttons sit in a row below it,
// Cancel set apart on the right.
DialogTemplate SheetTemplate(const Sheet& sheet, const DialogTemplate* start)
{
    constexpr int kMargin = 7;
    constexpr int kGap = 4;
    constexpr int kButtonWidth = 50;
    constexpr int kButtonHeight = 14;
    int pageWidth = 0;
    int pageHeight = 0;
    for (const SheetPage& page : sheet.pages)
        if (page.record && page.record->dialogTemplate) {
            pageWidth = std::max(pageWidth, page.record->dialogTemplate->cx);
            pageHeight = std::max(pageHeight, page.record->dialogTemplate->cy);
        }
    DialogTemplate frame;
    frame.caption = start ? start->caption : std::u16string();
    // The face is taken from the start page only when its point size is positive; otherwise an
    // 8-point default face is used.
    frame.pointSize = start && start->pointSize > 0 ? start->pointSize : 8;
    frame.face = start && start->pointSize > 0 ? start->face : u"MS Shell Dlg";
    frame.style = WS_POPUP | WS_CAPTION | DS_CENTER;
    // The minimum is 2*7 + 4*50 + 2*4 + 7 = 229. At that width, Cancel sits at 172, Finish at 115,
    // Next at 61 and Back at 7, the margin. Pages sit at 0,0 with no margin.
    frame.cx = std::max(pageWidth, 2 * kMargin + 4 * kButtonWidth + 2 * kGap + kMargin);
    frame.cy = pageHeight + 2 * kMargin + kButtonHeight;
    // The button row sits one margin below the page area; the frame adds a margin below the
    // buttons as well.
    const int y = pageHeight + kMargin;
    const int cancel = frame.cx - kMargin - kButtonWidth;
    const int finish = cancel - kMargin - kButtonWidth;
    const int next = finish - kGap - kButtonWidth;
    const int back = next - kGap - kButtonWidth;
    constexpr DWORD kStyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    frame.items = {
        {u"Button", u"< Back", ID_WIZBACK, back, y, kButtonWidth, kButtonHeight, kStyle, 0},
        {u"Button", u"Next >", ID_WIZNEXT, next, y, kButtonWidth, kButtonHeight, kStyle, 0},
        {u"Button", u"Finish", ID_WIZFINISH, finish, y, kButtonWidth, kButtonHeight, kStyle, 0},
        {u"Button", u"Cancel", ID_WIZCANCEL, cancel, y, kButtonWidth, kButtonHeight, kStyle, 0},
    };
    return frame;
}

INT_PTR RunSheet(Sheet& sheet, const PROPSHEETHEADERW& header)
{
    // Refused before any window is made.
    if (!(header.dwFlags & PSH_WIZARD) || sheet.pages.empty())
        return -1;
    // An out-of-range nStartPage falls back to page 0.
    const int start = header.nStartPage < sheet.pages.size() ? static_cast<int>(header.nStartPage) : 0;
    const SheetPage& startPage = sheet.pages[static_cast<std::size_t>(start)];
    const DialogTemplate* startTemplate = startPage.record ? startPage.record->dialogTemplate.get() : nullptr;
    const HWND window = internal::MakeDialog(header.hInstance, SheetTemplate(sheet, startTemplate), header.hwndParent,
                                             SheetProcedure, reinterpret_cast<LPARAM>(&sheet), true);
    if (!window)
        return -1;
    // The start page must be makeable even when Activate later shows another page.
    if (!EnsurePage(sheet, start)) {
        DestroyWindow(window);
        return -1;
    }
    // With every page refusing, the start page shows all the same, so that
    // the user can still cancel.
    const int shown = Activate(sheet, start, 1);
    // A PSN_SETACTIVE handler may have destroyed the sheet.
    if (IsWindow(window))
        Show(sheet, shown >= 0 ? shown : start);
    return internal::RunModalDialog(window, header.hwndParent);
}

} // namespace

// Accepts integer template ids only, looked up in the page's own hInstance. A handle never passed
// to PropertySheetW stays in LoosePages.
HPROPSHEETPAGE CreatePropertySheetPageW(const PROPSHEETPAGEW* page)
{
    if (!page || !IS_INTRESOURCE(page->pszTemplate))
        return nullptr;
    auto dialogTemplate = FindResourceOf<DialogTemplate>(
        page->hInstance, ResourceKind::Dialog,
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(page->pszTemplate)));
    if (!dialogTemplate)
        return nullptr;
    const auto handle = internal::NewHandle<HPROPSHEETPAGE>();
    LoosePages()[HandleValue(handle)] = std::make_unique<PageRecord>(PageRecord{*page, std::move(dialogTemplate)});
    return handle;
}

INT_PTR PropertySheetW(const PROPSHEETHEADERW* header)
{
    if (!header)
        return -1;
    Sheet sheet;
    // A null phpage gives no pages, and RunSheet then answers -1.
    for (UINT i = 0; header->phpage && i < header->nPages; ++i) {
        SheetPage page;
        // Unknown or already used handles (including duplicates in the list) leave a page without
        // a record; that page fails in EnsurePage.
        if (const auto found = LoosePages().find(HandleValue(header->phpage[i])); found != LoosePages().end()) {
            page.record = std::move(found->second);
            LoosePages().erase(found);
        }
        sheet.pages.push_back(std::move(page));
    }
    // Removes the Sheets() entry on every return path, since the Sheet dies with this frame and
    // SheetProcedure must not find it afterwards.
    struct Forget {
        Sheet& sheet;
        ~Forget()
        {
            if (sheet.window)
                Sheets().erase(HandleValue(sheet.window));
        }
    } forget{sheet};
    return RunSheet(sheet, *header);
}

} // namespace zor::platform::ui
