/*
 * Turns the tree window's notifications into calls on the application's IZorUiTreeViewCallback and
 * keeps the control's cached selection in step. OnNotify chooses by notification code, reads the
 * same record as the record type of that code, and answers the window through result. Label
 * editing, key and drag notifications go to their own methods. Display requests are filled by
 * FillDisplayInfo from the item the callback maps a row's parameter to, using the image list for
 * image and overlay numbers. Dragging is delegated to drag_, which needs a drag object from
 * StartDrag before BeginDragImage can begin one.
 */
#include "ui/Frame/Control/TreeView/TvCallback.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Values/String.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TreeView.h"
#include "ui/Frame/Window/WinProcedure.h"

#include <algorithm>

namespace pui = zor::platform::ui;

namespace {

// A row's parameter is the identity pointer the control stored when inserting it.
IZorBase* ParamOf(const pui::TVITEMW& item) { return reinterpret_cast<IZorBase*>(item.lParam); }

} // namespace

int CZorUiWinTvCallback::OnNotify(const pui::NMHDR* header, IZorUiTreeViewControl* control,
                                  IZorUiTreeViewCallback* callback, int64_t& result)
{
    result = 0;
    // A missing header or callback leaves result 0 and reports the notification as not handled.
    if (!header || !callback)
        return ZorUiDispatchNotHandled;
    const uint64_t treeId = static_cast<uint64_t>(header->idFrom);
    const auto code = static_cast<int32_t>(header->code);
    // Every record starts with the header, so the one pointer is read as whichever record the code
    // belongs to.
    auto* record = const_cast<pui::NMHDR*>(header);
    const auto* view = reinterpret_cast<const pui::NMTREEVIEWW*>(header);
    auto controlCallback = CZorPtr<IZorUiWinTvControlCallback>::Query(control);
    switch (code) {
    case pui::TVN_SELCHANGINGW:
        // A result of 1 makes the window refuse the selection change.
        result = callback->CanChangeSelection(treeId, ParamOf(view->itemOld), ParamOf(view->itemNew)) ? 0 : 1;
        return ZorUiDispatchHandled;
    case pui::TVN_SELCHANGEDW:
        // The control's cache is updated before the application hears of the change, so
        // GetSelectedItem already answers the new item.
        if (controlCallback)
            controlCallback->SetSelectedItem(ParamOf(view->itemNew));
        callback->OnSelChanged(treeId, ParamOf(view->itemOld), ParamOf(view->itemNew));
        return ZorUiDispatchHandled;
    case pui::TVN_GETDISPINFOW: {
        auto* info = reinterpret_cast<pui::NMTVDISPINFOW*>(record);
        // Rows without a parameter are left to other handlers.
        if (info->item.lParam == 0) {
            ZOR_TRACE();
            return ZorUiDispatchNotHandled;
        }
        CZorPtr<IZorUiTreeViewItem> found;
        // The callback maps the parameter to an item; by default it just queries the parameter for
        // the item interface.
        callback->GetItem(treeId, ParamOf(info->item), found);
        auto item = CZorPtr<IZorUiTreeViewItem>::Query(found);
        if (!item) {
            ZOR_TRACE();
            return ZorUiDispatchNotHandled;
        }
        FillDisplayInfo(record, item.Get());
        return ZorUiDispatchHandled;
    }
    case pui::TVN_ITEMEXPANDINGW: {
        const bool expand = (view->action & pui::TVE_EXPAND) != 0;
        // A refused expand or collapse answers 1, which stops the window from acting.
        if (!callback->CanExpand(treeId, ParamOf(view->itemNew), expand)) {
            result = 1;
            return ZorUiDispatchHandled;
        }
        // The application inserts a row's children when it opens, so a
        // user collapse drops them; posted, as the window is mid-collapse.
        if (!expand && (view->action & pui::TVE_COLLAPSERESET) == 0)
            pui::PostMessageW(header->hwndFrom, pui::TVM_EXPAND, pui::TVE_COLLAPSE | pui::TVE_COLLAPSERESET,
                              reinterpret_cast<pui::LPARAM>(view->itemNew.hItem));
        return ZorUiDispatchHandled;
    }
    case pui::TVN_ITEMEXPANDEDW:
        callback->OnExpanded(treeId, ParamOf(view->itemNew), (view->action & pui::TVE_EXPAND) != 0);
        return ZorUiDispatchHandled;
    case pui::TVN_BEGINDRAGW:
    case pui::TVN_BEGINRDRAGW:
        return BeginDragImage(callback, treeId, record, result);
    case pui::TVN_DELETEITEMW: {
        IZorBase* old = ParamOf(view->itemOld);
        // A count of 1 means the row being deleted is the tree's last.
        if (pui::SendMessageW(header->hwndFrom, pui::TVM_GETCOUNT, 0, 0) == 1) {
            // The last row goes: the selection becomes none first, whatever
            // the callback answers.
            (void)callback->CanChangeSelection(treeId, old, nullptr);
            if (controlCallback)
                controlCallback->SetSelectedItem(nullptr);
            callback->OnSelChanged(treeId, old, nullptr);
        }
        // Called for every deleted row, after any selection change.
        callback->OnDeleteItem(treeId, old);
        return ZorUiDispatchHandled;
    }
    case pui::TVN_BEGINLABELEDITW:
        return OnBeginLabelEdit(callback, treeId, record, result);
    case pui::TVN_ENDLABELEDITW:
        return OnEndLabelEdit(callback, treeId, record, result);
    case pui::TVN_KEYDOWN:
        return OnKeyDown(callback, treeId, record, result);
    default:
        return ZorUiDispatchNotHandled;
    }
}

void CZorUiWinTvCallback::FillDisplayInfo(void* record, IZorUiTreeViewItem* item)
{
    if (!record || !item) {
        ZOR_TRACE();
        return;
    }
    pui::TVITEMW& info = static_cast<pui::NMTVDISPINFOW*>(record)->item;
    if (info.mask & pui::TVIF_CHILDREN)
        info.cChildren = item->HasChildren() ? 1 : 0;
    // Bit 1 is added when expanded and bit 0 when selected, so an expanded, selected row gives
    // 0x20003.
    uint64_t stateWord = 0x20000;
    if (info.state & pui::TVIS_EXPANDED)
        stateWord += 2;
    if (info.state & pui::TVIS_SELECTED)
        stateWord += 1;
    if (info.mask & (pui::TVIF_IMAGE | pui::TVIF_SELECTEDIMAGE)) {
        // With no image list the index is 0; the selected image always shares the normal image's
        // index.
        const int index = imageList_ ? static_cast<int>(imageList_->GetImageIndex(item->GetImage(stateWord))) : 0;
        info.iImage = index;
        info.iSelectedImage = index;
    }
    // Overlays are only filled when the request asks for overlay state and an image list exists.
    if ((info.mask & pui::TVIF_STATE) && (info.stateMask & pui::TVIS_OVERLAYMASK) && imageList_) {
        const uint64_t overlay = item->GetOverlayImage(stateWord);
        // An overlay of 0 clears the overlay bits and marks them as set.
        if (overlay == 0) {
            info.state &= ~pui::TVIS_OVERLAYMASK;
            info.stateMask |= pui::TVIS_OVERLAYMASK;
        } else if (const int64_t number = imageList_->GetOverlayNumber(overlay)) {
            // The overlay number is shifted into the state from bit 8, so number 2 adds 0x200; a
            // number of 0 leaves the state as it is.
            info.state |= static_cast<pui::UINT>(number) << 8;
        }
    }
    if (info.mask & pui::TVIF_TEXT) {
        CZorPtr<IZorString> text;
        item->GetText(text);
        if (!text)
            ZOR_TRACE();
        // The copy leaves room for the terminator: with cchTextMax 5 and text "abcdefg", "abcd"
        // and a zero are written. A null text writes an empty string.
        if (info.pszText && info.cchTextMax > 0) {
            const std::u16string_view view = text ? XZorString::View(text) : std::u16string_view{};
            const size_t count = std::min(view.size(), static_cast<size_t>(info.cchTextMax - 1));
            std::copy_n(view.data(), count, info.pszText);
            info.pszText[count] = 0;
        }
    }
}

int CZorUiWinTvCallback::OnBeginLabelEdit(IZorUiTreeViewCallback* callback, uint64_t treeId, void* record,
                                          int64_t& result)
{
    const auto* info = static_cast<const pui::NMTVDISPINFOW*>(record);
    // A result of 1 cancels the edit before it starts.
    result = callback->CanBeginLabelEdit(treeId, ParamOf(info->item), record) ? 0 : 1;
    return ZorUiDispatchHandled;
}

int CZorUiWinTvCallback::OnEndLabelEdit(IZorUiTreeViewCallback* callback, uint64_t treeId, void* record,
                                        int64_t& result)
{
    const auto* info = static_cast<const pui::NMTVDISPINFOW*>(record);
    // The text is null when the user cancelled; a result of 1 lets the window keep the new label.
    result = callback->OnEndLabelEdit(treeId, ParamOf(info->item), info->item.pszText) ? 1 : 0;
    return ZorUiDispatchHandled;
}

int CZorUiWinTvCallback::OnKeyDown(IZorUiTreeViewCallback* callback, uint64_t treeId, void* record, int64_t& result)
{
    result = 0;
    callback->OnKeyDown(treeId, static_cast<const pui::NMTVKEYDOWN*>(record)->wVKey, record);
    return ZorUiDispatchHandled;
}

// The drag only begins when StartDrag already supplied a drag object; otherwise it is traced and
// result stays 0.
int CZorUiWinTvCallback::BeginDragImage(IZorUiTreeViewCallback* /*callback*/, uint64_t /*treeId*/, void* record,
                                        int64_t& result)
{
    result = 0;
    const auto* view = static_cast<const pui::NMTREEVIEWW*>(record);
    if (!view || !drag_.HasDragObject()) {
        ZOR_TRACE();
        return ZorUiDispatchHandled;
    }
    // The result is 1 when drag_ began the drag and 0 when it did not.
    result = drag_.Begin(view->hdr.hwndFrom, view->itemNew.hItem, ParamOf(view->itemNew), view->ptDrag) ? 1 : 0;
    return ZorUiDispatchHandled;
}

// The drag object and mouse button are kept for the next begin-drag notification.
void CZorUiWinTvCallback::StartDrag(IZorUiTreeViewDragAndDrop* drag, bool rightButton)
{
    drag_.Start(drag, rightButton);
}

// Positions go to drag_ as they are; the first argument is not used.
void CZorUiWinTvCallback::DragMove(uint64_t, int64_t x, int64_t y) { drag_.Move(x, y); }

void CZorUiWinTvCallback::EndDragImage(uint64_t, int64_t, int64_t) { drag_.EndImage(); }

uint64_t CZorUiWinTvCallback::IsDropAllowed() { return drag_.Allowed(); }

void CZorUiWinTvCallback::FinishDrag(uint64_t command) { drag_.Finish(command); }
