/*
 * Drives an owner-data list view through window messages, keeping only the column array and the
 * selected row on the object. Attach finds the template item, gives it the image list, and
 * registers the control and a CZorUiWinLvCallback handler with the parent container. It then sets,
 * in order, the row count from the application's callback, the columns and the extended styles.
 * The selected row is never read from the window: SetSelectedRow records it and GetSelectedRow
 * returns that record.
 */
#include "ui/Frame/Control/ListView/ListViewControl.h"

#include "core/common/Object/Tracer.h"
#include "core/common/Sets/Arrays/ArrayBuilder.h"
#include "core/common/Values/String.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "ui/Frame/Control/ListView/LvCallback.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/Image/ImageListInterfaces.h"

namespace pui = zor::platform::ui;

namespace {

// The list's own limit on deleting columns, should a window never report
// that none is left.
constexpr int kMaxColumnDeletions = 1000;

// A row as the window's 32-bit item index; traced when it does not fit.
int RowIndex(uint64_t row)
{
    if (row > static_cast<uint64_t>(INT32_MAX))
        ZOR_TRACE();
    return static_cast<int>(row);
}

} // namespace

void CZorUiListViewControl::SetColumns(IZorArray* columns)
{
    // Stored before the window changes, so GetColumns returns the new array even if some inserts
    // fail.
    columns_.Assign(columns);
    const pui::HWND list = GetHwnd();
    // Deletes column 0 until the window reports failure, meaning none is left; the counter caps
    // the loop.
    for (int deleted = 0;; ++deleted) {
        if (deleted == kMaxColumnDeletions) {
            ZOR_TRACE();
            break;
        }
        if (!pui::SendMessageW(list, pui::LVM_DELETECOLUMN, 0, 0))
            break;
    }
    // A null array clears every column and inserts none.
    const uint64_t count = columns ? columns->GetCount() : 0;
    for (uint64_t index = 0; index < count; ++index) {
        CZorPtr<IZorBase> element;
        columns->Get(element, index);
        auto column = CZorPtr<IZorUiListViewColumn>::Query(element);
        // A non-column element is traced and skipped, but index still counts it, so later columns
        // keep their array positions.
        if (!column) {
            ZOR_TRACE();
            continue;
        }
        CZorPtr<IZorString> title;
        column->GetTitle(title);
        // The window copies the text; the string outlives the call.
        const std::u16string text(title ? XZorString::View(title) : std::u16string_view{});
        pui::LVCOLUMNW insert;
        insert.mask = pui::LVCF_WIDTH | pui::LVCF_TEXT | pui::LVCF_SUBITEM;
        insert.pszText = text.c_str();
        insert.cx = static_cast<int>(column->GetWidth());
        // Each column is inserted at its array position and numbered with the same subitem.
        insert.iSubItem = static_cast<int>(index);
        const int64_t alignment = column->GetAlignment();
        // Only 1 and 3 add LVCF_FMT to the mask; any other value leaves the format unset, so the
        // list applies its default.
        if (alignment == 1) {
            insert.mask |= pui::LVCF_FMT;
            insert.fmt = pui::LVCFMT_LEFT;
        } else if (alignment == 3) {
            insert.mask |= pui::LVCF_FMT;
            insert.fmt = pui::LVCFMT_RIGHT;
        }
        // A negative answer means the insert failed. It is traced and the remaining columns still
        // go in.
        if (pui::SendMessageW(list, pui::LVM_INSERTCOLUMNW, static_cast<pui::WPARAM>(index),
                              reinterpret_cast<pui::LPARAM>(&insert)) < 0)
            ZOR_TRACE();
    }
}

void CZorUiListViewControl::SetRowCount(uint64_t count)
{
    // For an owner-data list this only sets how many rows exist; no row data is passed.
    pui::SendMessageW(GetHwnd(), pui::LVM_SETITEMCOUNT, static_cast<pui::WPARAM>(count), 0);
}

// Invalidates the whole client area with erasing, so every visible row is drawn again.
void CZorUiListViewControl::Redraw() { pui::InvalidateRect(GetHwnd(), nullptr, 1); }

void CZorUiListViewControl::RefreshRow(uint64_t row)
{
    const pui::HWND list = GetHwnd();
    pui::LVITEMW item;
    // Only LVIF_PARAM is in the mask, so lParam is the one field the window reads and it is reset
    // to 0.
    item.mask = pui::LVIF_PARAM;
    item.iItem = RowIndex(row);
    item.lParam = 0;
    pui::SendMessageW(list, pui::LVM_SETITEMW, 0, reinterpret_cast<pui::LPARAM>(&item));
    pui::RECT bounds{};
    // LVM_GETITEMRECT reads the kind of rectangle from left on entry; LVIR_BOUNDS asks for the
    // whole row.
    bounds.left = pui::LVIR_BOUNDS;
    // The row is repainted only when the window reports a rectangle for it.
    if (pui::SendMessageW(list, pui::LVM_GETITEMRECT, static_cast<pui::WPARAM>(item.iItem),
                          reinterpret_cast<pui::LPARAM>(&bounds)))
        pui::InvalidateRect(list, &bounds, 1);
}

void CZorUiListViewControl::Reserved1() { ZOR_TRACE(); }

void CZorUiListViewControl::Reserved2() { ZOR_TRACE(); }

void CZorUiListViewControl::SetRowSelected(uint64_t row, bool selected)
{
    pui::LVITEMW item;
    // The mask names only the selected bit, so focus and other state bits are left as they are.
    item.stateMask = pui::LVIS_SELECTED;
    item.state = selected ? pui::LVIS_SELECTED : 0;
    pui::SendMessageW(GetHwnd(), pui::LVM_SETITEMSTATE, static_cast<pui::WPARAM>(RowIndex(row)),
                      reinterpret_cast<pui::LPARAM>(&item));
}

bool CZorUiListViewControl::GetSelectedRow(int64_t& row)
{
    row = selectedRow_;
    return selectedRow_ != -1;
}

bool CZorUiListViewControl::HitTest(IZorUiPoint* point, int64_t& row)
{
    row = -1;
    if (!point) {
        ZOR_TRACE();
        return false;
    }
    const int64_t x = point->GetX();
    const int64_t y = point->GetY();
    // Coordinates outside 32 bits are only traced; the hit test goes on with the narrowed values.
    if (x != static_cast<int32_t>(x) || y != static_cast<int32_t>(y))
        ZOR_TRACE();
    pui::LVHITTESTINFO hit;
    hit.pt.x = static_cast<int32_t>(x);
    hit.pt.y = static_cast<int32_t>(y);
    // LVM_HITTEST answers the row index, or -1 when the point is on no row, so a negative result
    // means no hit.
    row = pui::SendMessageW(GetHwnd(), pui::LVM_HITTEST, 0, reinterpret_cast<pui::LPARAM>(&hit));
    return row >= 0;
}

void CZorUiListViewControl::GetRowRect(uint64_t row, bool fullRow, CZorPtr<IZorUiRectangle>& out)
{
    out.Reset();
    pui::RECT rect{};
    // LVIR_LABEL asks for the label's rectangle only; LVIR_BOUNDS asks for the whole row.
    rect.left = fullRow ? pui::LVIR_BOUNDS : pui::LVIR_LABEL;
    if (!pui::SendMessageW(GetHwnd(), pui::LVM_GETITEMRECT, static_cast<pui::WPARAM>(RowIndex(row)),
                           reinterpret_cast<pui::LPARAM>(&rect)))
        return;
    out = CZorUiRectangle::New(rect.left, rect.top, rect.right, rect.bottom);
}

void CZorUiListViewControl::GetSelectedRows(CZorPtr<IZorArray>& out)
{
    ZOR_TRACE();
    out = XZorArray::NewEmpty();
}

void XZorUiListViewControl::Attach(const ZorUiListViewParams& params, CZorPtr<IZorUiListViewControl>& out)
{
    out.Reset();
    auto parentFrame = CZorPtr<IZorUiWinFrame>::Query(params.parent);
    if (!parentFrame) {
        ZOR_TRACE();
        return;
    }
    // The list must already exist as an item of the parent's template; Attach never creates one.
    const pui::HWND list = pui::GetDlgItem(parentFrame->GetHwnd(), params.controlId);
    if (!list) {
        ZOR_TRACE();
        return;
    }
    // The list only asks for what it shows and shows the application's
    // image list, which it must not destroy; it is attached all the same.
    const auto style = static_cast<pui::DWORD>(pui::GetWindowLongPtrW(list, pui::GWL_STYLE));
    if ((style & pui::LVS_OWNERDATA) == 0 || (style & pui::LVS_SHAREIMAGELISTS) == 0)
        ZOR_TRACE();
    auto imageList = CZorPtr<IZorUiWinImageList>::Query(params.imageList);
    // Without an image list, the window is given none and the handler is made with null.
    if (imageList)
        pui::SendMessageW(list, pui::LVM_SETIMAGELIST, pui::LVSIL_SMALL,
                          reinterpret_cast<pui::LPARAM>(imageList->GetHandle()));
    // Sign-extended through int64 before becoming unsigned, so id -1 becomes 0xFFFFFFFFFFFFFFFF
    // rather than 0xFFFFFFFF.
    const auto id = static_cast<uint64_t>(static_cast<int64_t>(params.controlId));
    auto control = ZorNew<CZorUiListViewControl>(list);
    auto handler = ZorNew<CZorUiWinLvCallback>(imageList);
    // The container keeps the control and sets the handler as the internal callback under the same
    // id. A parent that is no container is traced and still gets a control.
    if (auto container = CZorPtr<IZorUiWinContainer>::Query(params.parent)) {
        container->AddControl(id, control.Get());
        container->SetInternalCallback(id, static_cast<IZorUiWinLvCallback*>(handler.Get()));
    } else {
        ZOR_TRACE();
    }
    if (params.callback) {
        params.parent->SetControlCallback(id, params.callback.Get());
        // The count is set only when there is a callback; otherwise the window keeps whatever
        // count it had.
        control->SetRowCount(params.callback->GetRowCount());
    }
    if (params.columns)
        control->SetColumns(params.columns.Get());
    if (params.fullRowSelect || params.gridLines) {
        pui::DWORD extended = 0;
        if (params.fullRowSelect)
            extended |= pui::LVS_EX_FULLROWSELECT;
        if (params.gridLines)
            extended |= pui::LVS_EX_GRIDLINES;
        // Passing the same bits as mask and value turns on just these styles and leaves other
        // extended styles unchanged.
        pui::SendMessageW(list, pui::LVM_SETEXTENDEDLISTVIEWSTYLE, extended, static_cast<pui::LPARAM>(extended));
    }
    out = std::move(control);
}
