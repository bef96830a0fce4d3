/*
 * Turns list-view notifications into calls on the application's IZorUiListViewCallback and answers
 * the list's requests for cell contents. Selection flips go through ReportSelection, deletions and
 * finished label edits are forwarded by row, and display requests are filled by FillDisplayInfo
 * from the callback's rows and the control's columns. Each row's selected and focused bits live in
 * its item parameter as a state word, written by LVN_SETDISPINFOW and read by FillDisplayInfo to
 * fill the state and choose the image.
 */
#include "ui/Frame/Control/ListView/LvCallback.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Values/String.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "ui/Frame/Window/WinProcedure.h"

#include <algorithm>

namespace pui = zor::platform::ui;

namespace {

// The row state word kept in a row's item parameter.
constexpr uint64_t kStateSelected = 1;
constexpr uint64_t kStateFocused = 2;

// Sign-extends before widening, so item -1 becomes 0xFFFFFFFFFFFFFFFF rather than 0xFFFFFFFF.
uint64_t RowOf(int item) { return static_cast<uint64_t>(static_cast<int64_t>(item)); }

// The control's own record is updated before the callback hears of the change; without that
// interface the event is traced and the callback is still told.
void ReportSelection(IZorUiListViewControl* control, IZorUiListViewCallback* callback, int row, bool selected)
{
    if (auto remember = CZorPtr<IZorUiWinLvControlCallback>::Query(control))
        remember->SetSelectedRow(row, selected);
    else
        ZOR_TRACE();
    callback->OnItemSelected(RowOf(row), selected);
}

} // namespace

int CZorUiWinLvCallback::OnNotify(const pui::NMHDR* header, IZorUiListViewControl* control,
                                  IZorUiListViewCallback* callback, int64_t& result)
{
    // Every path leaves result 0 except LVN_GETDISPINFOW, which sets 1.
    result = 0;
    if (!header || !callback)
        return ZorUiDispatchNotHandled;
    auto* record = const_cast<pui::NMHDR*>(header);
    switch (static_cast<int32_t>(header->code)) {
    // Both are answered as handled with result 0, without asking the callback.
    case pui::LVN_ITEMCHANGING:
    case pui::LVN_BEGINLABELEDITW:
        return ZorUiDispatchHandled;
    case pui::LVN_ITEMCHANGED: {
        // Example: old state SELECTED|FOCUSED and new state FOCUSED give an XOR holding SELECTED,
        // so row iItem is reported as deselected.
        const auto* change = reinterpret_cast<const pui::NMLISTVIEW*>(header);
        // A change of focus alone leaves the selection as it was.
        if ((change->uChanged & pui::LVIF_STATE) &&
            ((change->uNewState ^ change->uOldState) & pui::LVIS_SELECTED))
            ReportSelection(control, callback, change->iItem, (change->uNewState & pui::LVIS_SELECTED) != 0);
        return ZorUiDispatchHandled;
    }
    case pui::LVN_DELETEITEM: {
        // When the list holds one row, a deselection of that row is reported before OnDeleteItem;
        // with more rows only the deletion is forwarded.
        const auto* view = reinterpret_cast<const pui::NMLISTVIEW*>(header);
        // The last row goes: the selection becomes none first.
        if (pui::SendMessageW(header->hwndFrom, pui::LVM_GETITEMCOUNT, 0, 0) == 1)
            ReportSelection(control, callback, view->iItem, false);
        callback->OnDeleteItem(RowOf(view->iItem));
        return ZorUiDispatchHandled;
    }
    case pui::LVN_ENDLABELEDITW: {
        const auto* info = reinterpret_cast<const pui::NMLVDISPINFOW*>(header);
        // The list does not use the answer: the notification's result stays 0.
        (void)callback->OnEndLabelEdit(RowOf(info->item.iItem), 0, info->item.pszText);
        return ZorUiDispatchHandled;
    }
    case pui::LVN_GETDISPINFOW:
        // Set before the fill, so it stays 1 even when FillDisplayInfo returns early.
        result = 1;
        FillDisplayInfo(reinterpret_cast<pui::NMLVDISPINFOW*>(record)->item, control, callback);
        return ZorUiDispatchHandled;
    case pui::LVN_SETDISPINFOW: {
        const pui::LVITEMW& item = reinterpret_cast<const pui::NMLVDISPINFOW*>(header)->item;
        if ((item.mask & pui::LVIF_STATE) == 0)
            return ZorUiDispatchHandled;
        auto word = static_cast<uint64_t>(item.lParam);
        // Only bits named in stateMask change: word 1 (selected) with stateMask SELECTED|FOCUSED
        // and state FOCUSED gives word 2.
        if (item.stateMask & pui::LVIS_SELECTED)
            word = (item.state & pui::LVIS_SELECTED) ? (word | kStateSelected) : (word & ~kStateSelected);
        if (item.stateMask & pui::LVIS_FOCUSED)
            word = (item.state & pui::LVIS_FOCUSED) ? (word | kStateFocused) : (word & ~kStateFocused);
        // The state word that FillDisplayInfo reads from request.lParam is kept as the row's item
        // parameter.
        pui::LVITEMW update;
        update.mask = pui::LVIF_PARAM;
        update.iItem = item.iItem;
        update.lParam = static_cast<pui::LPARAM>(word);
        pui::SendMessageW(header->hwndFrom, pui::LVM_SETITEMW, 0, reinterpret_cast<pui::LPARAM>(&update));
        return ZorUiDispatchHandled;
    }
    default:
        return ZorUiDispatchNotHandled;
    }
}

void CZorUiWinLvCallback::FillDisplayInfo(pui::LVITEMW& request, IZorUiListViewControl* control,
                                          IZorUiListViewCallback* callback)
{
    // With 5 rows, iItem 5 or -1 is traced and nothing in the request is filled.
    if (request.iItem < 0 || RowOf(request.iItem) >= callback->GetRowCount()) {
        ZOR_TRACE();
        return;
    }
    CZorPtr<IZorUiListViewItem> found;
    callback->GetRow(RowOf(request.iItem), found);
    auto row = CZorPtr<IZorUiListViewItem>::Query(found);
    if (!row) {
        ZOR_TRACE();
        return;
    }
    if (request.iSubItem >= 0) {
        CZorPtr<IZorArray> columns;
        if (control)
            control->GetColumns(columns);
        CZorPtr<IZorBase> element;
        if (columns && static_cast<uint64_t>(request.iSubItem) < columns->GetCount())
            columns->Get(element, static_cast<uint64_t>(request.iSubItem));
        auto column = CZorPtr<IZorUiListViewColumn>::Query(element);
        if (!column) {
            ZOR_TRACE();
            // Without a column the state, image and indent below are not filled either.
            return;
        }
        const bool wantsText = (request.mask & pui::LVIF_TEXT) != 0;
        const bool room = request.pszText && request.cchTextMax > 0;
        // A missing buffer is traced, but the state and image are still filled.
        if (wantsText && !room)
            ZOR_TRACE();
        CZorPtr<IZorString> text;
        row->GetText(column->GetId(), text);
        if (!text) {
            ZOR_TRACE();
            // The cell shows empty rather than what the buffer held.
            if (wantsText && room)
                request.pszText[0] = 0;
            return;
        }
        if (wantsText && room) {
            const std::u16string_view view = XZorString::View(text);
            // One slot is kept for the terminator: cchTextMax 4 and text "abcdef" copy "abc" and a
            // 0.
            const auto count = std::min(view.size(), static_cast<size_t>(request.cchTextMax - 1));
            std::copy_n(view.data(), count, request.pszText);
            request.pszText[count] = 0;
        }
    }
    const auto word = static_cast<uint64_t>(request.lParam);
    if (request.mask & pui::LVIF_STATE) {
        if (request.stateMask & pui::LVIS_SELECTED)
            request.state = (word & kStateSelected) ? (request.state | pui::LVIS_SELECTED)
                                                    : (request.state & ~pui::LVIS_SELECTED);
        if (request.stateMask & pui::LVIS_FOCUSED)
            request.state = (word & kStateFocused) ? (request.state | pui::LVIS_FOCUSED)
                                                   : (request.state & ~pui::LVIS_FOCUSED);
    }
    if ((request.mask & pui::LVIF_IMAGE) && imageList_) {
        // The row gets the state word so its image may follow the state; an image id of 0 leaves
        // iImage as the request held it.
        if (const uint64_t image = row->GetImage(word))
            request.iImage = static_cast<int>(imageList_->GetImageIndex(image));
    }
    if (request.mask & pui::LVIF_PARAM)
        ZOR_TRACE();
    if (request.mask & pui::LVIF_INDENT)
        request.iIndent = 0;
}
