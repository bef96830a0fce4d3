/*
 * Implements a virtual list view control on a QTableView. The control stores only the row count,
 * the columns, and each row's state bits and lParam. Every cell's text and image is requested from
 * the parent through LVN_GETDISPINFOW whenever Qt asks the model for data. ListProcedure maps LVM_
 * messages onto ListWidget's fields and the Qt view. Every state change goes through ChangeState,
 * which sends LVN_ITEMCHANGING and LVN_ITEMCHANGED and mirrors selected rows into Qt's selection
 * through ShowStates. Clicks and arrow keys select rows through UserSelects. A second click on a
 * selected label opens the shared label editor, and its result returns through EndEdit. Any parent
 * notification may destroy the control, so the widget is looked up again after each one.
 */
#include "platform/ui/ListView.h"

#include "platform/ui/Controls/ControlSupport.h"
#include "platform/ui/Controls/LabelEditor.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Internal/ImageLists.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QTableView>

#include <algorithm>
#include <utility>
#include <unordered_map>
#include <vector>

namespace zor::platform::ui::internal {
namespace {

// A column as LVM_INSERTCOLUMNW describes it. subItem chooses which sub-item the parent is asked
// for when this column's cells are shown.
struct Column {
    int format = LVCFMT_LEFT;
    int width = 0;
    std::u16string text;
    int subItem = 0;
};

class ListModel;

// As much of the text as the buffer holds with its terminator; nothing
// without a buffer.
void CopyCut(const std::u16string& text, char16_t* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return;
    // One place is kept for the terminator: "hello" with a capacity of 4 becomes "hel" plus the
    // terminator.
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(capacity) - 1);
    std::copy_n(text.data(), count, buffer);
    buffer[count] = u'\0';
}

// The widget holds all of the control's state, and the model reads it by reference. Keys are left
// to the control's procedure.
class ListWidget final : public QTableView {
public:
    ListWidget(HWND control, QWidget* parent);

    HWND control;
    // The row count, set only by LVM_SETITEMCOUNT; rows exist only as indices below it.
    int count = 0;
    std::vector<Column> columns;
    // Rows whose state or lParam differs from 0.
    std::unordered_map<int, UINT> states;
    std::unordered_map<int, LPARAM> params;
    // The small image list. It is destroyed at WM_NCDESTROY unless the style has
    // LVS_SHAREIMAGELISTS.
    HIMAGELIST images = nullptr;
    DWORD exStyle = 0;
    // Created in the constructor as a QObject child of this widget.
    ListModel* model;
    // The open label editor's window, null when there is none. EditLabel refuses a second editor
    // while it is set, and EndEdit clears it.
    HWND editor = nullptr;

    UINT StateOf(int row) const
    {
        const auto found = states.find(row);
        return found == states.end() ? 0 : found->second;
    }
    LPARAM ParamOf(int row) const
    {
        const auto found = params.find(row);
        return found == params.end() ? 0 : found->second;
    }

protected:
    // The control's procedure moves the selection for every key; Qt's view
    // acting on the same key would move its own current cell as well.
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

// Null when the handle has no widget or its widget is not a list, for example once the control is
// gone.
ListWidget* ListOf(HWND control)
{
    return dynamic_cast<ListWidget*>(ControlWidget(control));
}

struct Cell {
    std::u16string text;
    int image = -1;
};

// Asks the parent for a cell, with the row's kept lParam in the request.
Cell AskCell(HWND control, int row, int subItem, UINT mask)
{
    const ListWidget* const list = ListOf(control);
    Cell cell;
    if (!list)
        return cell;
    // A 260-character buffer the parent may fill. The parent may also point pszText at its own
    // string, which is why the text is read back from `info` and not from `buffer`.
    std::u16string buffer(260, u'\0');
    NMLVDISPINFOW info;
    info.item.mask = mask;
    info.item.iItem = row;
    info.item.iSubItem = subItem;
    info.item.state = list->StateOf(row);
    info.item.stateMask = 0xFFFF;
    info.item.pszText = buffer.data();
    info.item.cchTextMax = static_cast<int>(buffer.size());
    info.item.iImage = -1;
    info.item.lParam = list->ParamOf(row);
    SendNotify(control, LVN_GETDISPINFOW, info.hdr);
    if ((mask & LVIF_TEXT) && info.item.pszText)
        cell.text.assign(info.item.pszText, std::char_traits<char16_t>::length(info.item.pszText) > 4096 ? 4096 : std::char_traits<char16_t>::length(info.item.pszText));
    if (mask & LVIF_IMAGE)
        cell.image = info.item.iImage;
    return cell;
}

// Presents the rows and columns to Qt without storing any cell data; each data call asks the
// parent again.
class ListModel final : public QAbstractTableModel {
public:
    ListModel(ListWidget& list, QObject* owner) : QAbstractTableModel(owner), list_(list) {}

    // The table is flat: a valid parent index has no children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : list_.count; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(list_.columns.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.column() >= static_cast<int>(list_.columns.size()))
            return {};
        // Columns map to sub-items through Column.subItem; a column inserted with LVCF_SUBITEM 3
        // asks the parent for sub-item 3.
        const int subItem = list_.columns[static_cast<std::size_t>(index.column())].subItem;
        if (role == Qt::DisplayRole)
            return ToQt(AskCell(list_.control, index.row(), subItem, LVIF_TEXT).text);
        // Icons appear only in the first column, and only when an image list is set.
        if (role == Qt::DecorationRole && index.column() == 0 && list_.images) {
            const QImage image = ComposedImage(list_.images, AskCell(list_.control, index.row(), subItem, LVIF_IMAGE).image, 0);
            return image.isNull() ? QVariant() : QVariant(QIcon(QPixmap::fromImage(image)));
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (list_.columns[static_cast<std::size_t>(index.column())].format == LVCFMT_RIGHT ? Qt::AlignRight : Qt::AlignLeft));
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= static_cast<int>(list_.columns.size()))
            return {};
        return ToQt(list_.columns[static_cast<std::size_t>(section)].text);
    }

    // Nothing is cached, so each change of count or columns resets the whole model, and the view
    // asks again for everything.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    ListWidget& list_;
};

ListWidget::ListWidget(HWND handle, QWidget* parent) : QTableView(parent), control(handle), model(new ListModel(*this, this))
{
    setModel(model);
    setFrameShape(QFrame::NoFrame);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    // Header sections are clickable unless the control has LVS_NOSORTHEADER.
    horizontalHeader()->setSectionsClickable((ControlStyle(handle) & LVS_NOSORTHEADER) == 0);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::NoSelection); // the layer draws its own selection state
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The widget never takes the keyboard focus itself; keys reach the control's procedure as
    // WM_KEYDOWN.
    setFocusPolicy(Qt::NoFocus);
}

// Rebuilds Qt's selection from `states`; each selected row is selected across all of its columns.
void ShowStates(ListWidget& list)
{
    QItemSelection selection;
    for (const auto& [row, state] : list.states)
        if (state & LVIS_SELECTED)
            selection.select(list.model->index(row, 0), list.model->index(row, std::max(0, list.model->columnCount({}) - 1)));
    // The selection mode is opened only around the select call and closed again at once, which
    // keeps the view's own clicks selecting nothing.
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    list.setSelectionMode(QAbstractItemView::NoSelection);
    list.viewport()->update();
}

// Changes the row's state bits in the mask, asking the parent first; false
// when refused or when the control went away.
bool ChangeState(HWND control, int row, UINT state, UINT mask)
{
    ListWidget* list = ListOf(control);
    if (!list || row < 0 || row >= list->count)
        return false;
    const UINT old = list->StateOf(row);
    // Bits inside the mask come from `state` and the rest are kept. For example, old 3 (selected
    // and focused), state 0 and mask LVIS_SELECTED give 1.
    const UINT now = (old & ~mask) | (state & mask);
    // An unchanged state sends no notification and still counts as success.
    if (now == old)
        return true;
    NMLISTVIEW change;
    change.iItem = row;
    change.uChanged = LVIF_STATE;
    change.uOldState = old;
    change.uNewState = now;
    change.lParam = list->ParamOf(row);
    // A non-zero reply from the parent refuses the change.
    if (SendNotify(control, LVN_ITEMCHANGING, change.hdr) != 0)
        return false;
    // The parent's handler may have destroyed the control or shrunk the count, so both are checked
    // again.
    if (!(list = ListOf(control)) || row >= list->count)
        return false;
    // A zero state is erased, which keeps the map holding only non-zero rows.
    if (now)
        list->states[row] = now;
    else
        list->states.erase(row);
    ShowStates(*list);
    // LVN_ITEMCHANGED is sent after the stored state and the view are updated, so its handler
    // reads the new state.
    SendNotify(control, LVN_ITEMCHANGED, change.hdr);
    return true;
}

// A user's click on a row: it alone becomes selected and focused.
void UserSelects(HWND control, int row)
{
    ListWidget* list = ListOf(control);
    if (!list)
        return;
    // The rows are collected first because each ChangeState notification may change `states`
    // during the loop. They are sorted so the parent hears about them in row order.
    std::vector<int> others;
    for (const auto& [at, state] : list->states)
        if (at != row && (state & (LVIS_SELECTED | LVIS_FOCUSED)))
            others.push_back(at);
    std::sort(others.begin(), others.end());
    for (const int at : others)
        ChangeState(control, at, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ChangeState(control, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

std::optional<QRect> RowRect(ListWidget& list, int row, int code)
{
    if (row < 0 || row >= list.count || list.columns.empty())
        return std::nullopt;
    // visualRect is in viewport coordinates; adding the viewport's position gives the control's
    // client coordinates below the header.
    const QRect first = list.visualRect(list.model->index(row, 0));
    const QPoint offset = list.viewport()->pos();
    // For LVIR_LABEL the label starts after the icon plus 2 pixels when there is an image list.
    // Any other code gives the whole row across all columns.
    if (code == LVIR_LABEL) {
        QRect label = first;
        if (list.images)
            label.setLeft(label.left() + list.iconSize().width() + 2);
        return label.translated(offset);
    }
    const QRect last = list.visualRect(list.model->index(row, static_cast<int>(list.columns.size()) - 1));
    return first.united(last).translated(offset);
}

int HitRow(ListWidget& list, POINT point, UINT& flags, int& column)
{
    // The point is in the control's client coordinates; a point outside the viewport, such as on
    // the header, hits nothing.
    const QPoint inside = QPoint(point.x, point.y) - list.viewport()->pos();
    const QModelIndex index = list.viewport()->rect().contains(inside) ? list.indexAt(inside) : QModelIndex();
    if (!index.isValid()) {
        flags = LVHT_NOWHERE;
        column = 0;
        return -1;
    }
    column = index.column();
    flags = LVHT_ONITEMLABEL;
    // In the first column, a point left of the icon width plus 2 counts as the icon.
    if (column == 0 && list.images && inside.x() < list.visualRect(index).left() + list.iconSize().width() + 2)
        flags = LVHT_ONITEMICON;
    return index.row();
}

// Runs from the label editor's queued callback after the editor window is destroyed.
void EndEdit(HWND control, int row, std::optional<std::u16string> text)
{
    ListWidget* const list = ListOf(control);
    if (!list)
        return;
    // The editor field is cleared before notifying, so the parent can start a new edit from its
    // handler.
    list->editor = nullptr;
    NMLVDISPINFOW info;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = 0;
    // A cancelled edit (Escape) reaches the parent as a null pszText.
    info.item.pszText = text ? text->data() : nullptr;
    info.item.cchTextMax = text ? static_cast<int>(text->size()) + 1 : 0;
    info.item.lParam = list->ParamOf(row);
    SendNotify(control, LVN_ENDLABELEDITW, info.hdr);
    if (ListWidget* const still = ListOf(control))
        still->viewport()->update();
}

// Starts an in-place edit of the row's first-column text. It answers the editor window, or null
// when there is no such row, an edit is already open, the parent refuses, or the control goes
// away.
HWND EditLabel(HWND control, int row)
{
    ListWidget* list = ListOf(control);
    if (!list || row < 0 || row >= list->count || list->editor)
        return nullptr;
    NMLVDISPINFOW info;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.lParam = list->ParamOf(row);
    // A non-zero reply to LVN_BEGINLABELEDITW vetoes the edit.
    if (SendNotify(control, LVN_BEGINLABELEDITW, info.hdr) != 0)
        return nullptr;
    if (!(list = ListOf(control)))
        return nullptr;
    const std::optional<QRect> label = RowRect(*list, row, LVIR_LABEL);
    if (!label)
        return nullptr;
    const std::u16string text = AskCell(control, row, 0, LVIF_TEXT).text;
    // QRect's right and bottom are inclusive and RECT's are exclusive: a label with left 10 and
    // width 50 has right() 59, which becomes 60.
    list->editor = OpenLabelEditor(control, RECT{label->left(), label->top(), label->right() + 1, label->bottom() + 1}, text,
                                   [control, row](std::optional<std::u16string> ended) { EndEdit(control, row, std::move(ended)); });
    return list->editor;
}

LRESULT ListProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListWidget* const list = ListOf(control);
    if (!list)
        return ControlDefault(control, message, wParam, lParam);
    switch (message) {
    case LVM_SETITEMCOUNT:
        // The count is clamped at 0, and the stored states and lParams of rows at or past the new
        // count are dropped.
        list->count = std::max(0, static_cast<int>(static_cast<std::int64_t>(wParam)));
        std::erase_if(list->states, [list](const auto& entry) { return entry.first >= list->count; });
        std::erase_if(list->params, [list](const auto& entry) { return entry.first >= list->count; });
        list->model->Reset();
        ShowStates(*list);
        return TRUE;
    case LVM_GETITEMCOUNT:
        return list->count;
    case LVM_INSERTCOLUMNW: {
        const auto* source = reinterpret_cast<const LVCOLUMNW*>(lParam);
        if (!source)
            return -1;
        // The insert position is clamped to the current columns: 99 with 2 columns appends at 2.
        const int at = std::clamp(static_cast<int>(static_cast<std::int64_t>(wParam)), 0, static_cast<int>(list->columns.size()));
        Column column;
        if (source->mask & LVCF_FMT)
            column.format = source->fmt & 0x3;
        if (source->mask & LVCF_WIDTH)
            column.width = source->cx;
        if ((source->mask & LVCF_TEXT) && source->pszText)
            column.text = source->pszText;
        // Without LVCF_SUBITEM the sub-item is the insertion position.
        column.subItem = (source->mask & LVCF_SUBITEM) ? source->iSubItem : at;
        list->columns.insert(list->columns.begin() + at, column);
        list->model->Reset();
        // Widths are set again for every column, because the columns after `at` moved one place.
        for (std::size_t i = 0; i < list->columns.size(); ++i)
            list->setColumnWidth(static_cast<int>(i), list->columns[i].width);
        // Reapplies the selection after the model reset.
        ShowStates(*list);
        return at;
    }
    case LVM_GETCOLUMNW: {
        auto* target = reinterpret_cast<LVCOLUMNW*>(lParam);
        const auto at = static_cast<std::size_t>(wParam);
        if (!target || at >= list->columns.size())
            return FALSE;
        const Column& column = list->columns[at];
        if (target->mask & LVCF_FMT)
            target->fmt = column.format;
        if (target->mask & LVCF_WIDTH)
            target->cx = column.width;
        if (target->mask & LVCF_SUBITEM)
            target->iSubItem = column.subItem;
        if (target->mask & LVCF_TEXT)
            CopyCut(column.text, const_cast<char16_t*>(target->pszText), target->cchTextMax);
        return TRUE;
    }
    case LVM_DELETECOLUMN: {
        const auto at = static_cast<std::size_t>(wParam);
        if (at >= list->columns.size())
            return FALSE;
        list->columns.erase(list->columns.begin() + static_cast<std::ptrdiff_t>(at));
        list->model->Reset();
        for (std::size_t i = 0; i < list->columns.size(); ++i)
            list->setColumnWidth(static_cast<int>(i), list->columns[i].width);
        return TRUE;
    }
    case LVM_SETIMAGELIST: {
        // Only the small image list is accepted; any other kind answers 0.
        if (wParam != LVSIL_SMALL)
            return 0;
        const HIMAGELIST previous = list->images;
        list->images = reinterpret_cast<HIMAGELIST>(lParam);
        const QImage first = ComposedImage(list->images, 0, 0);
        // The icon size comes from image 0, or 16 by 16 when it gives no image.
        list->setIconSize(first.isNull() ? QSize(16, 16) : first.size());
        list->viewport()->update();
        // The previous list goes back to the caller.
        return reinterpret_cast<LRESULT>(previous);
    }
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (!item)
            return FALSE;
        const int row = static_cast<int>(static_cast<std::int64_t>(wParam));
        // A non-negative row changes that row only; a negative one applies the change to all rows.
        if (row >= 0)
            return ChangeState(control, row, item->state, item->stateMask) ? TRUE : FALSE;
        // Every row: only rows whose state changes are told about.
        if ((item->state & item->stateMask) == 0) {
            std::vector<int> rows;
            for (const auto& [at, state] : list->states)
                if (state & item->stateMask)
                    rows.push_back(at);
            std::sort(rows.begin(), rows.end());
            for (const int at : rows)
                ChangeState(control, at, item->state, item->stateMask);
        } else {
            for (int at = 0; ListOf(control) && at < ListOf(control)->count; ++at)
                ChangeState(control, at, item->state, item->stateMask);
        }
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        // Answers the row's state masked by lParam; unknown rows have state 0.
        return static_cast<LRESULT>(list->StateOf(static_cast<int>(static_cast<std::int64_t>(wParam))) & static_cast<UINT>(lParam));
    case LVM_GETNEXTITEM: {
        const int start = static_cast<int>(static_cast<std::int64_t>(wParam));
        // Only the selected and focused flags are honoured. The answer is the smallest stored row
        // after `start` holding all wanted bits: with start -1 and selected rows {4, 2} it is 2.
        const UINT wanted = static_cast<UINT>(lParam & (LVNI_SELECTED | LVNI_FOCUSED));
        int best = -1;
        for (const auto& [row, state] : list->states)
            if (row > start && (!wanted || (state & wanted) == wanted) && (best < 0 || row < best))
                best = row;
        return best;
    }
    case LVM_SETITEMW:
    case LVM_GETITEMW: {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        if (!item || item->iItem < 0 || item->iItem >= list->count)
            return FALSE;
        if (message == LVM_SETITEMW) {
            if (item->mask & LVIF_PARAM) {
                // A zero lParam is erased, the same as a missing entry.
                if (item->lParam)
                    list->params[item->iItem] = item->lParam;
                else
                    list->params.erase(item->iItem);
            }
            if (item->mask & LVIF_STATE)
                ChangeState(control, item->iItem, item->state, item->stateMask);
            return TRUE;
        }
        if (item->mask & LVIF_PARAM)
            item->lParam = list->ParamOf(item->iItem);
        if (item->mask & LVIF_STATE)
            item->state = list->StateOf(item->iItem) & item->stateMask;
        if (item->mask & (LVIF_TEXT | LVIF_IMAGE)) {
            // Text and image come from the parent in a single request.
            const Cell cell = AskCell(control, item->iItem, item->iSubItem, item->mask & (LVIF_TEXT | LVIF_IMAGE));
            if (item->mask & LVIF_TEXT)
                CopyCut(cell.text, item->pszText, item->cchTextMax);
            if (item->mask & LVIF_IMAGE)
                item->iImage = cell.image;
        }
        return TRUE;
    }
    case LVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect)
            return FALSE;
        // On input rect->left carries the LVIR_ code, as in the Win32 message.
        const std::optional<QRect> shown = RowRect(*list, static_cast<int>(static_cast<std::int64_t>(wParam)), rect->left);
        if (!shown)
            return FALSE;
        *rect = RECT{shown->left(), shown->top(), shown->right() + 1, shown->bottom() + 1};
        return TRUE;
    }
    case LVM_HITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        // iSubItem receives the hit column.
        info->iItem = HitRow(*list, info->pt, info->flags, info->iSubItem);
        return info->iItem;
    }
    case LVM_ENSUREVISIBLE: {
        const int row = static_cast<int>(static_cast<std::int64_t>(wParam));
        if (row < 0 || row >= list->count || list->columns.empty())
            return FALSE;
        list->scrollTo(list->model->index(row, 0));
        return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD previous = list->exStyle;
        // A zero wParam means every bit may change.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
        list->exStyle = (previous & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // Of the extended styles, only LVS_EX_GRIDLINES changes what is shown.
        list->setShowGrid((list->exStyle & LVS_EX_GRIDLINES) != 0);
        return previous;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return list->exStyle;
    case LVM_EDITLABELW:
        return reinterpret_cast<LRESULT>(EditLabel(control, static_cast<int>(static_cast<std::int64_t>(wParam))));
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        // A click gives the control the focus before it selects.
        if (GetFocus() != control)
            SetFocus(control);
        UINT flags = 0;
        int column = 0;
        const int row = HitRow(*list, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, flags, column);
        if (row < 0)
            return 0;
        // A second click on the label of the selected row edits it.
        if (message == WM_LBUTTONDOWN && (ControlStyle(control) & LVS_EDITLABELS) && column == 0 &&
            flags == LVHT_ONITEMLABEL && (list->StateOf(row) & LVIS_SELECTED)) {
            EditLabel(control, row);
            return 0;
        }
        UserSelects(control, row);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT) {
            // The focused row, or -1 when no row is focused.
            const int focused = static_cast<int>(ListProcedure(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
            // Page keys move by the rows that fit in the viewport, measured with row 0's height.
            const int page = wParam == VK_PRIOR || wParam == VK_NEXT
                                 ? RowsPerPage(list->viewport()->height(), list->count > 0 ? list->rowHeight(0) : 0)
                                 : 1;
            const int row = MovedRow(focused, wParam == VK_UP || wParam == VK_PRIOR ? -page : page, list->count);
            // An empty list moves nothing and selects nothing.
            if (list->count > 0) {
                UserSelects(control, row);
                // UserSelects' notifications may destroy the control, so it is looked up again
                // before scrolling.
                if (ListWidget* const still = ListOf(control))
                    ListProcedure(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
            }
            return 0;
        }
        return ControlDefault(control, message, wParam, lParam);
    case WM_NCDESTROY:
        // Without LVS_SHAREIMAGELISTS the list owns its image list.
        if (list->images && !(ControlStyle(control) & LVS_SHAREIMAGELISTS))
            ImageList_Destroy(std::exchange(list->images, nullptr));
        return ControlDefault(control, message, wParam, lParam);
    case WM_PAINT:
        // Drawing again asks the parent again for the rows on screen.
        list->viewport()->update();
        return ControlDefault(control, message, wParam, lParam);
    default:
        return ControlDefault(control, message, wParam, lParam);
    }
}

// The widget factory registered for the list class.
QWidget* MakeList(HWND control, QWidget* parent)
{
    return new ListWidget(control, parent);
}

} // namespace

// Binds the WC_LISTVIEWW class to its procedure and widget factory.
void RegisterListControl()
{
    RegisterControl(WC_LISTVIEWW, ListProcedure, MakeList);
}

} // namespace zor::platform::ui::internal
