/*
 * Drives a tree view window whose rows carry only an application item's identity pointer; the
 * window asks for text, images and children through display-information notifications when it
 * draws. Create builds the window and registers the control and a CZorUiWinTvCallback with the
 * parent container under the control id. InsertItem takes one reference per row and counts it in
 * items_, keyed by identity. ForgetItem gives each reference back, and the destructor releases
 * whatever rows are left. Other operations map an item to its newest row through FindHandle, so
 * items without a row are ignored.
 */
#include "ui/Frame/Control/TreeView/TreeViewControl.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Window.h"
#include "ui/Frame/Control/TreeView/TvCallback.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Frame/Window/WindowProc.h"
#include "ui/Frame/Window/WinProcedure.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/WinMain/WinMain.h"

#include <limits>

namespace pui = zor::platform::ui;

namespace {

// An object's identity as the key of the item map and a row's parameter.
uint64_t IdentityOf(IZorBase* item)
{
    // Asks for the IZorBase interface so different interface pointers of one object give the same
    // key; a null item gives 0, which InsertItem never stores.
    return item ? reinterpret_cast<uint64_t>(item->QueryInterface(IZorBase::kIid)) : 0;
}

IZorBase* IdentityObject(IZorBase* item)
{
    return item ? static_cast<IZorBase*>(item->QueryInterface(IZorBase::kIid)) : nullptr;
}

// Sends TVM_GETNEXTITEM with the given relation; the answer is null when no such row exists.
pui::HTREEITEM Next(pui::HWND tree, pui::WPARAM relation, pui::HTREEITEM from)
{
    return reinterpret_cast<pui::HTREEITEM>(
        pui::SendMessageW(tree, pui::TVM_GETNEXTITEM, relation, reinterpret_cast<pui::LPARAM>(from)));
}

} // namespace

// The identity pointer is the map key; each counted row took one AddRef in InsertItem, so it is
// released once per remaining row.
CZorUiTreeViewControl::~CZorUiTreeViewControl()
{
    // Rows the window never reported deleted still hold their item.
    for (auto& [identity, entry] : items_)
        for (uint64_t i = 0; i < entry.rows; ++i)
            reinterpret_cast<IZorBase*>(identity)->Release();
}

pui::HTREEITEM CZorUiTreeViewControl::FindHandle(IZorBase* item)
{
    const auto found = items_.find(IdentityOf(item));
    // Only the newest row is returned when the item was inserted more than once.
    return found == items_.end() ? nullptr : found->second.row->GetHandle();
}

// Builds a TVN_GETDISPINFOW request carrying the identity as its parameter and dispatches it as
// WM_NOTIFY straight to the parent's procedure object, so whichever handler answers the tree's
// display requests can set overlay bits; only those bits are returned, and 0 comes back when the
// parent has no procedure.
pui::UINT CZorUiTreeViewControl::OverlayState(IZorBase* identity)
{
    const pui::HWND tree = GetHwnd();
    CZorPtr<IZorUiWinProcedure> procedure;
    ZorUiFindWindowProcedure(pui::GetAncestor(tree, pui::GA_PARENT), procedure);
    if (!procedure) {
        ZOR_TRACE();
        return 0;
    }
    // Through the parent's own path, as a request of the window would go.
    pui::NMTVDISPINFOW request;
    request.hdr.hwndFrom = tree;
    request.hdr.idFrom = static_cast<pui::UINT_PTR>(controlId_);
    request.hdr.code = static_cast<pui::UINT>(pui::TVN_GETDISPINFOW);
    request.item.mask = pui::TVIF_PARAM | pui::TVIF_STATE;
    request.item.stateMask = pui::TVIS_OVERLAYMASK;
    request.item.lParam = reinterpret_cast<pui::LPARAM>(identity);
    int64_t result = 0;
    procedure->Dispatch(pui::GetAncestor(tree, pui::GA_PARENT), pui::WM_NOTIFY, request.hdr.idFrom,
                        reinterpret_cast<pui::LPARAM>(&request), result);
    return request.item.state & pui::TVIS_OVERLAYMASK;
}

void CZorUiTreeViewControl::ItemOfRow(pui::HTREEITEM row, CZorPtr<IZorUiTreeViewItem>& out)
{
    out.Reset();
    pui::TVITEMW item;
    item.mask = pui::TVIF_PARAM;
    item.hItem = row;
    // A failed read or a row without a parameter is traced and leaves out null.
    if (!pui::SendMessageW(GetHwnd(), pui::TVM_GETITEMW, 0, reinterpret_cast<pui::LPARAM>(&item)) || item.lParam == 0) {
        ZOR_TRACE();
        return;
    }
    // The parameter is the identity object stored by InsertItem, queried here for the item
    // interface.
    out = CZorPtr<IZorUiTreeViewItem>::Query(reinterpret_cast<IZorBase*>(item.lParam));
}

bool CZorUiTreeViewControl::InsertItem(IZorUiTreeViewItem* item, IZorUiTreeViewItem* parent,
                                       IZorUiTreeViewItem* previous)
{
    IZorBase* identity = IdentityObject(item);
    const pui::HWND tree = GetHwnd();
    if (!identity || !tree) {
        ZOR_TRACE();
        return false;
    }
    pui::HTREEITEM parentRow = FindHandle(parent);
    const pui::HTREEITEM previousRow = FindHandle(previous);
    pui::TVINSERTSTRUCTW insert;
    // Placement: with neither row, the item goes first at the root; with only a previous row R, it
    // goes after R under R's parent; with a parent row P, it goes after the previous row, or first
    // under P when there is none.
    if (!parentRow) {
        if (previousRow) {
            insert.hParent = Next(tree, pui::TVGN_PARENT, previousRow);
            insert.hInsertAfter = previousRow;
        } else {
            insert.hParent = pui::TVI_ROOT;
            insert.hInsertAfter = pui::TVI_FIRST;
        }
    } else {
        insert.hParent = parentRow;
        insert.hInsertAfter = previousRow ? previousRow : pui::TVI_FIRST;
    }
    // A top-level previous row has no parent, so TVGN_PARENT answers null and the root is used.
    if (!insert.hParent)
        insert.hParent = pui::TVI_ROOT;
    // Text, both images and the children flag are all callbacks, so the window requests them
    // through TVN_GETDISPINFOW each time it draws the row.
    insert.item.mask = pui::TVIF_TEXT | pui::TVIF_IMAGE | pui::TVIF_SELECTEDIMAGE | pui::TVIF_CHILDREN | pui::TVIF_PARAM;
    insert.item.pszText = pui::LPSTR_TEXTCALLBACKW;
    insert.item.cchTextMax = 0;
    insert.item.iImage = pui::I_IMAGECALLBACK;
    insert.item.iSelectedImage = pui::I_IMAGECALLBACK;
    insert.item.cChildren = pui::I_CHILDRENCALLBACK;
    insert.item.lParam = reinterpret_cast<pui::LPARAM>(identity);
    // The overlay is only included, with its state mask, when the parent answers a nonzero
    // overlay.
    if (const pui::UINT overlay = OverlayState(identity)) {
        insert.item.mask |= pui::TVIF_STATE;
        insert.item.state = overlay;
        insert.item.stateMask = 0xFF00;
    }
    const auto row = reinterpret_cast<pui::HTREEITEM>(
        pui::SendMessageW(tree, pui::TVM_INSERTITEMW, 0, reinterpret_cast<pui::LPARAM>(&insert)));
    if (!row) {
        ZOR_TRACE();
        return false;
    }
    // The reference is taken only after the window accepted the row, so a failed insert holds
    // nothing; ForgetItem or the destructor gives it back.
    identity->AddRef();
    Entry& entry = items_[reinterpret_cast<uint64_t>(identity)];
    // The earlier row stays in the window and keeps its reference until its
    // deletion is reported; operations now find the newer row.
    if (entry.rows != 0)
        ZOR_TRACE();
    entry.row = ZorNew<CZorUiWinTvItem>(row);
    ++entry.rows;
    return true;
}

// Only the item's newest row is deleted; its reference is kept until ForgetItem is called for it.
void CZorUiTreeViewControl::DeleteItem(IZorUiTreeViewItem* item)
{
    if (const pui::HTREEITEM row = FindHandle(item))
        pui::SendMessageW(GetHwnd(), pui::TVM_DELETEITEM, 0, reinterpret_cast<pui::LPARAM>(row));
}

void CZorUiTreeViewControl::DeleteChildren(IZorUiTreeViewItem* item)
{
    const pui::HTREEITEM row = FindHandle(item);
    if (!row)
        return;
    const pui::HWND tree = GetHwnd();
    // Collapsing with reset first clears the expanded state before the children are removed.
    pui::SendMessageW(tree, pui::TVM_EXPAND, pui::TVE_COLLAPSE | pui::TVE_COLLAPSERESET,
                      reinterpret_cast<pui::LPARAM>(row));
    // The first child is deleted repeatedly until none is left; a failed delete stops the loop,
    // which would otherwise keep finding the same child.
    while (const pui::HTREEITEM child = Next(tree, pui::TVGN_CHILD, row)) {
        if (!pui::SendMessageW(tree, pui::TVM_DELETEITEM, 0, reinterpret_cast<pui::LPARAM>(child))) {
            ZOR_TRACE();
            break;
        }
    }
}

void CZorUiTreeViewControl::RefreshItem(IZorUiTreeViewItem* item)
{
    const pui::HTREEITEM row = FindHandle(item);
    if (!row)
        return;
    const pui::HWND tree = GetHwnd();
    pui::TVITEMW current;
    current.mask = pui::TVIF_PARAM;
    current.hItem = row;
    // A missing row parameter or one that does not match the item's identity is only traced; the
    // update still proceeds.
    if (!pui::SendMessageW(tree, pui::TVM_GETITEMW, 0, reinterpret_cast<pui::LPARAM>(&current)) ||
        static_cast<uint64_t>(current.lParam) != IdentityOf(item))
        ZOR_TRACE();
    pui::TVITEMW update;
    update.mask = pui::TVIF_PARAM | pui::TVIF_STATE;
    update.hItem = row;
    update.lParam = current.lParam;
    // The overlay is asked again from the parent, so a changed overlay answer shows up in the row.
    update.state = OverlayState(IdentityObject(item));
    update.stateMask = 0xFF00;
    pui::SendMessageW(tree, pui::TVM_SETITEMW, 0, reinterpret_cast<pui::LPARAM>(&update));
    pui::RECT rect{};
    *reinterpret_cast<pui::HTREEITEM*>(&rect) = row;
    if (pui::SendMessageW(tree, pui::TVM_GETITEMRECT, 0, reinterpret_cast<pui::LPARAM>(&rect)))
        pui::InvalidateRect(tree, &rect, 1);
}

void CZorUiTreeViewControl::ReservedItemOperation() { ZOR_TRACE(); }

void CZorUiTreeViewControl::EditLabel(IZorUiTreeViewItem* item)
{
    if (const pui::HTREEITEM row = FindHandle(item))
        pui::SendMessageW(GetHwnd(), pui::TVM_EDITLABELW, 0, reinterpret_cast<pui::LPARAM>(row));
}

void CZorUiTreeViewControl::Expand(IZorUiTreeViewItem* item, bool expand)
{
    const pui::HTREEITEM row = FindHandle(item);
    if (!row)
        return;
    if (expand) {
        // The expand message is only sent when IsExpanded says the row is closed.
        if (!IsExpanded(item))
            pui::SendMessageW(GetHwnd(), pui::TVM_EXPAND, pui::TVE_EXPAND, reinterpret_cast<pui::LPARAM>(row));
        return;
    }
    // The children are the application's: they are asked again next time.
    pui::SendMessageW(GetHwnd(), pui::TVM_EXPAND, pui::TVE_COLLAPSE | pui::TVE_COLLAPSERESET,
                      reinterpret_cast<pui::LPARAM>(row));
}

void CZorUiTreeViewControl::SelectItem(IZorUiTreeViewItem* item)
{
    if (const pui::HTREEITEM row = FindHandle(item))
        pui::SendMessageW(GetHwnd(), pui::TVM_SELECTITEM, pui::TVGN_CARET, reinterpret_cast<pui::LPARAM>(row));
}

void CZorUiTreeViewControl::GetSelectedItem(CZorPtr<IZorUiTreeViewItem>& out)
{
    // The selection comes from the cache kept by SetSelectedItem, not from the window; it is null
    // when the cached object is not an item.
    out = CZorPtr<IZorUiTreeViewItem>::Query(selected_);
}

bool CZorUiTreeViewControl::IsExpanded(IZorUiTreeViewItem* item)
{
    const pui::HTREEITEM row = FindHandle(item);
    if (!row)
        return false;
    const auto state = pui::SendMessageW(GetHwnd(), pui::TVM_GETITEMSTATE, reinterpret_cast<pui::WPARAM>(row),
                                         pui::TVIS_EXPANDED);
    return (state & pui::TVIS_EXPANDED) != 0;
}

void CZorUiTreeViewControl::HitTest(IZorUiPoint* point, CZorPtr<IZorUiTreeViewItem>& out)
{
    out.Reset();
    if (!point) {
        ZOR_TRACE();
        return;
    }
    const int64_t x = point->GetX();
    const int64_t y = point->GetY();
    // Coordinates outside the int32 range are traced but still truncated and tested.
    if (x != static_cast<int32_t>(x) || y != static_cast<int32_t>(y))
        ZOR_TRACE();
    pui::TVHITTESTINFO hit;
    hit.pt.x = static_cast<int32_t>(x);
    hit.pt.y = static_cast<int32_t>(y);
    const auto row = reinterpret_cast<pui::HTREEITEM>(
        pui::SendMessageW(GetHwnd(), pui::TVM_HITTEST, 0, reinterpret_cast<pui::LPARAM>(&hit)));
    // A point over no row leaves out null.
    if (row)
        ItemOfRow(row, out);
}

void CZorUiTreeViewControl::GetItemRect(IZorUiTreeViewItem* item, bool fullRow, CZorPtr<IZorUiRectangle>& out)
{
    out.Reset();
    const pui::HTREEITEM row = FindHandle(item);
    if (!row)
        return;
    pui::RECT rect{};
    *reinterpret_cast<pui::HTREEITEM*>(&rect) = row;
    // wParam 1 asks for the text rectangle only and 0 for the full row; a row that cannot report a
    // rectangle leaves out null.
    if (!pui::SendMessageW(GetHwnd(), pui::TVM_GETITEMRECT, fullRow ? 0 : 1, reinterpret_cast<pui::LPARAM>(&rect)))
        return;
    // The four edges are passed as they are: left, top, right, bottom.
    out = CZorUiRectangle::New(rect.left, rect.top, rect.right, rect.bottom);
}

void CZorUiTreeViewControl::GetVisibleItems(CZorPtr<IZorArray>& out)
{
    XZorArray::Builder builder;
    XZorArray::New(builder);
    const pui::HWND tree = GetHwnd();
    // The walk runs from the first visible row through each next visible one, and ends at the
    // first row that has no item, so the array holds the visible rows up to that point.
    for (pui::HTREEITEM row = Next(tree, pui::TVGN_FIRSTVISIBLE, nullptr); row;
         row = Next(tree, pui::TVGN_NEXTVISIBLE, row)) {
        CZorPtr<IZorUiTreeViewItem> item;
        ItemOfRow(row, item);
        if (!item)
            break;
        XZorArray::Append(builder, item.Get());
    }
    XZorArray::Freeze(builder, out);
}

void CZorUiTreeViewControl::ForgetItem(IZorBase* item)
{
    if (!item) {
        ZOR_TRACE();
        return;
    }
    // An item without an entry is traced, and no reference is released for it.
    const auto found = items_.find(IdentityOf(item));
    if (found == items_.end()) {
        ZOR_TRACE();
        return;
    }
    // The identity is taken from the key before erase invalidates the iterator; the last counted
    // row removes the entry and its newest row together.
    IZorBase* identity = reinterpret_cast<IZorBase*>(found->first);
    if (--found->second.rows == 0)
        items_.erase(found);
    identity->Release();
}

// Keeps the IZorBase interface of the item; null clears the selection.
void CZorUiTreeViewControl::SetSelectedItem(IZorBase* item) { selected_ = CZorPtr<IZorBase>::Query(item); }

void XZorUiTreeViewControl::Create(const ZorUiTreeViewParams& params, CZorPtr<IZorUiTreeViewControl>& out)
{
    out.Reset();
    const pui::HWND parent = XZorUiWinControl::ParentWindow(params.parent.Get());
    // The rectangle is required because it supplies the window's position and size.
    if (!parent || !params.rectangle) {
        ZOR_TRACE();
        return;
    }
    pui::DWORD style = 0x50000024;
    if (params.editLabels)
        style |= pui::TVS_EDITLABELS;
    if (params.noTooltips)
        style |= pui::TVS_NOTOOLTIPS;
    if (params.linesAtRoot)
        style |= pui::TVS_LINESATROOT;
    if (params.fullRowSelect)
        style |= pui::TVS_FULLROWSELECT;
    if (params.hasLines)
        style |= pui::TVS_HASLINES;
    if (params.border)
        style |= pui::WS_BORDER;
    if (params.verticalScroll)
        style |= pui::WS_VSCROLL;
    if (params.horizontalScroll)
        style |= pui::WS_HSCROLL;
    if (params.hasButtons)
        style |= pui::TVS_HASBUTTONS;
    CZorPtr<IZorUiWinSession> session = ZorUiGetWinSession();
    IZorUiRectangle* r = params.rectangle.Get();
    const pui::HWND tree = pui::CreateWindowExW(
        0, pui::WC_TREEVIEWW, u"", style, static_cast<int>(r->GetLeft()), static_cast<int>(r->GetTop()),
        static_cast<int>(r->GetWidth()), static_cast<int>(r->GetHeight()), parent,
        reinterpret_cast<pui::HMENU>(static_cast<intptr_t>(params.controlId)), session ? session->GetInstance() : nullptr,
        nullptr);
    if (!tree) {
        ZOR_TRACE();
        return;
    }
    // The list is set on the window only when the given object answers for an image list; the
    // handler gets the same list for its image numbers.
    auto imageList = CZorPtr<IZorUiWinImageList>::Query(params.imageList);
    if (imageList)
        pui::SendMessageW(tree, pui::TVM_SETIMAGELIST, pui::TVSIL_NORMAL,
                          reinterpret_cast<pui::LPARAM>(imageList->GetHandle()));
    auto control = ZorNew<CZorUiTreeViewControl>(tree, params.controlId);
    auto handler = ZorNew<CZorUiWinTvCallback>(imageList, params.extraList);
    // Without a container the control is still returned, but it is neither registered nor given
    // its notification handler.
    if (auto container = CZorPtr<IZorUiWinContainer>::Query(params.parent)) {
        container->AddControl(params.controlId, control.Get());
        container->SetInternalCallback(params.controlId, static_cast<IZorUiWinTvCallback*>(handler.Get()));
    } else {
        ZOR_TRACE();
    }
    out = std::move(control);
}
