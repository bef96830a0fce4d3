/*
 * Runs a tree-view control on a QTreeView whose model reads rows from a map of TreeItem records
 * keyed by id, with an invisible root, id 0, holding the top rows. TreeProcedure answers the TVM_
 * messages and the mouse and key input by calling Insert, Delete, Expand and Select, which change
 * the records between the model's begin and end calls and notify the parent. Texts, images and
 * child counts marked as callbacks are asked for through Ask with TVN_GETDISPINFOW each time they
 * are read. Any notification may change rows or destroy the control, so the helpers fetch the
 * widget again with TreeOf after sending and stop if it or the row is gone.
 */
#include "platform/ui/TreeView.h"

#include "platform/ui/Controls/ControlSupport.h"
#include "platform/ui/Controls/LabelEditor.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Internal/ImageLists.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zor::platform::ui::internal {
namespace {

using ItemId = std::uint64_t; // 0: the invisible root

// One row's record holds its parent id, its ordered child ids and what TVM_INSERTITEM or
// TVM_SETITEM stored; rows are reached only through TreeWidget::items, apart from the root.
struct TreeItem {
    ItemId parent = 0;
    std::vector<ItemId> children;
    std::u16string text;
    // Set when the text was given as LPSTR_TEXTCALLBACKW; the stored text is then empty and every
    // read asks the parent.
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    std::optional<int> childCount; // I_CHILDRENCALLBACK: ask; none: the real children
    // These are TVIS_ bits; the selected and expanded bits are never taken from a caller's record,
    // only set by the selection and expansion paths here.
    UINT state = 0;
    LPARAM lParam = 0;
    // True once the row has been expanded since its insertion or its last TVE_COLLAPSERESET; until
    // then, even an expansion by message asks the parent.
    bool expandedOnce = false;
};

HTREEITEM ToHandle(ItemId id)
{
    // The id itself is the handle value, so handles and ids convert without a table.
    return reinterpret_cast<HTREEITEM>(static_cast<std::uintptr_t>(id));
}

ItemId ToId(HTREEITEM item)
{
    return HandleValue(item);
}

// A row's text part lies past its icon and a gap, with room around the text.
constexpr int kIconGap = 4;
constexpr int kTextRoom = 6;

int TextLeft(int cellLeft, int iconWidth)
{
    // With no icon, a width of 0, the text starts at the cell's left with no gap.
    return iconWidth > 0 ? cellLeft + iconWidth + kIconGap : cellLeft;
}

int TextPartWidth(int textWidth)
{
    return textWidth + kTextRoom;
}

// Where a row's text part ends, counted from the left of the rows: each
// level (the root's too, with lines at root) is indented by a step.
int RowEnd(int indentSteps, int indentation, int iconWidth, int textWidth)
{
    // For example, at level 2 with 20-pixel indentation, 16-pixel icons and a 50-pixel text, the
    // row ends at 40 + 16 + 4 + 50 + 6 = 116.
    return TextLeft(indentSteps * indentation, iconWidth) + TextPartWidth(textWidth);
}

class TreeModel;

// The control's widget: the view together with every row record and the caret, drop, press and
// editor state that the procedure's helpers share.
class TreeWidget final : public QTreeView {
public:
    TreeWidget(HWND control, QWidget* parent);

    HWND control;
    // Made with WS_HSCROLL: every label is shown whole and the view scrolls
    // sideways to it; without, the one column is the pane's width.
    const bool sideways;
    std::unordered_map<ItemId, TreeItem> items;
    TreeItem root;
    // The selected row's id, 0 for none; Select and Delete keep the TVIS_SELECTED bit of this row
    // in step with it.
    ItemId caret = 0;
    // The row that TVM_SELECTITEM with TVGN_DROPHILITE marked, 0 for none; the model draws it in
    // highlight colours.
    ItemId dropHilite = 0;
    HIMAGELIST images = nullptr;
    // Created with the view as its QObject parent.
    TreeModel* model;
    // The point of the last press that may begin a drag, cleared on button up or when a drag
    // begins; while it is set, WM_MOUSEMOVE checks the drag distance.
    std::optional<POINT> pressAt;
    bool pressRight = false;
    ItemId pressItem = 0;
    bool barPressed = false; // a button went down on a scroll bar and is not up yet
    // The open label editor, if any; while it is set, a second EditLabel fails.
    HWND editor = nullptr;

    // Id 0 gives the root and an unknown id gives null; the lookup never adds to the map.
    TreeItem* Item(ItemId id) { return id == 0 ? &root : (items.contains(id) ? &items.at(id) : nullptr); }
    QModelIndex IndexOf(ItemId id);
    // Qt keeps whether a row has children from its last layout; a new one
    // asks the parent again for the rows that answer by callback.
    void AskChildrenAgain() { scheduleDelayedItemsLayout(); }
    // A row's text changed, and with it perhaps the widest row.
    void TextChanged()
    {
        if (sideways)
            updateGeometries();
    }

    // Showing a row moves the view up or down only: where the user scrolled
    // sideways stays, where Qt would bring a column wider than the pane back
    // to its left edge.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override
    {
        const int across = horizontalScrollBar()->value();
        QTreeView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(across);
    }

protected:
    // The control's procedure moves and opens rows for every key; Qt's view
    // acting on the same key would move again.
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
    // Qt lays the scroll bars out here after every change of the rows shown
    // or of the pane's size; the column is made to fit the rows first.
    void updateGeometries() override;

private:
    // Stops updateGeometries from entering again when a change of scroll bar policy lays the bars
    // out.
    bool layingOutBars_ = false;
};

TreeWidget* TreeOf(HWND control)
{
    return dynamic_cast<TreeWidget*>(ControlWidget(control));
}

TVITEMW Record(TreeWidget& tree, ItemId id)
{
    TVITEMW record;
    // Only state and lParam are filled, with TVIF_STATE | TVIF_PARAM, and nothing at all for id 0
    // or an unknown row.
    if (const TreeItem* const item = id ? tree.Item(id) : nullptr) {
        record.mask = TVIF_STATE | TVIF_PARAM;
        record.hItem = ToHandle(id);
        record.state = item->state;
        record.lParam = item->lParam;
    }
    return record;
}

// Asks the parent for what the row leaves to it; an unanswered text is empty.
struct Asked {
    std::u16string text;
    int image = 0;
    int selectedImage = 0;
    int children = 0;
};

// Starts from the stored values and asks the parent only for the fields that are both requested in
// mask and marked as callbacks; when there are none, no notification is sent.
Asked Ask(HWND control, ItemId id, UINT mask)
{
    TreeWidget* tree = TreeOf(control);
    const TreeItem* item = tree ? tree->Item(id) : nullptr;
    Asked asked;
    if (!item)
        return asked;
    asked.text = item->text;
    asked.image = item->image;
    asked.selectedImage = item->selectedImage;
    // A stored child count, callback marker included, comes first; without one, the real children
    // are counted.
    asked.children = item->childCount.value_or(static_cast<int>(item->children.size()));
    UINT wanted = 0;
    if ((mask & TVIF_TEXT) && item->textCallback)
        wanted |= TVIF_TEXT;
    if ((mask & TVIF_IMAGE) && item->image == I_IMAGECALLBACK)
        wanted |= TVIF_IMAGE;
    if ((mask & TVIF_SELECTEDIMAGE) && item->selectedImage == I_IMAGECALLBACK)
        wanted |= TVIF_SELECTEDIMAGE;
    if ((mask & TVIF_CHILDREN) && item->childCount == I_CHILDRENCALLBACK)
        wanted |= TVIF_CHILDREN;
    if (!wanted)
        return asked;
    // The parent may write into this 260-character buffer or point pszText at its own string;
    // either way, the pointer is read back afterwards.
    std::u16string buffer(260, u'\0');
    NMTVDISPINFOW info;
    info.item.mask = wanted;
    info.item.hItem = ToHandle(id);
    info.item.state = item->state;
    info.item.stateMask = 0xFFFF;
    info.item.pszText = buffer.data();
    info.item.cchTextMax = static_cast<int>(buffer.size());
    info.item.lParam = item->lParam;
    SendNotify(control, TVN_GETDISPINFOW, info.hdr);
    if (wanted & TVIF_TEXT) {
        const char16_t* const text = info.item.pszText;
        // A null pointer, or one still set to the callback marker, gives an empty text.
        asked.text = text && text != LPSTR_TEXTCALLBACKW ? std::u16string(text) : std::u16string();
    }
    if (wanted & TVIF_IMAGE)
        asked.image = info.item.iImage;
    if (wanted & TVIF_SELECTEDIMAGE)
        asked.selectedImage = info.item.iSelectedImage;
    if (wanted & TVIF_CHILDREN)
        asked.children = info.item.cChildren;
    return asked;
}

class TreeModel final : public QAbstractItemModel {
public:
    TreeModel(TreeWidget& tree, QObject* owner) : QAbstractItemModel(owner), tree_(tree) {}

    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        // Each index carries its row's id as internal id; an invalid parent stands for the root.
        const TreeItem* const holder = tree_.Item(parent.isValid() ? parent.internalId() : 0);
        if (!holder || column != 0 || row < 0 || row >= static_cast<int>(holder->children.size()))
            return {};
        return createIndex(row, 0, static_cast<quintptr>(holder->children[static_cast<std::size_t>(row)]));
    }

    QModelIndex parent(const QModelIndex& child) const override
    {
        const TreeItem* const item = child.isValid() ? tree_.Item(child.internalId()) : nullptr;
        // Top rows have parent 0 and map to the invalid index, as Qt expects of top-level rows.
        return item && item->parent ? tree_.IndexOf(item->parent) : QModelIndex();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        const TreeItem* const holder = tree_.Item(parent.isValid() ? parent.internalId() : 0);
        return holder ? static_cast<int>(holder->children.size()) : 0;
    }

    int columnCount(const QModelIndex&) const override { return 1; }

    bool hasChildren(const QModelIndex& parent) const override
    {
        if (!parent.isValid())
            return !tree_.root.children.empty();
        const TreeItem* const item = tree_.Item(parent.internalId());
        if (!item)
            return false;
        // Real children answer first; a callback count asks the parent on every call, and a stored
        // count is used as given.
        if (!item->children.empty())
            return true;
        if (item->childCount == I_CHILDRENCALLBACK)
            return Ask(tree_.control, parent.internalId(), TVIF_CHILDREN).children != 0;
        return item->childCount.value_or(0) != 0;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const ItemId id = index.internalId();
        const TreeItem* const item = index.isValid() ? tree_.Item(id) : nullptr;
        if (!item)
            return {};
        if (role == Qt::DisplayRole)
            return ToQt(Ask(tree_.control, id, TVIF_TEXT).text);
        // Without an image list, no row has an icon.
        if (role == Qt::DecorationRole && tree_.images) {
            const bool selected = (item->state & TVIS_SELECTED) != 0;
            const Asked asked = Ask(tree_.control, id, selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE);
            const QImage image = ComposedImage(tree_.images, selected ? asked.selectedImage : asked.image, item->state & TVIS_OVERLAYMASK);
            if (image.isNull())
                return {};
            // Qt tints a selected row's icon with the highlight; the
            // system's tree draws it as it is, and marks keep their colours.
            const QPixmap pixmap = QPixmap::fromImage(image);
            QIcon icon(pixmap);
            icon.addPixmap(pixmap, QIcon::Selected);
            return QVariant(icon);
        }
        // The drop-highlighted row takes the highlight colours whether or not it is selected.
        if (role == Qt::BackgroundRole && id == tree_.dropHilite)
            return tree_.palette().brush(QPalette::Highlight);
        if (role == Qt::ForegroundRole && id == tree_.dropHilite)
            return tree_.palette().brush(QPalette::HighlightedText);
        return {};
    }

    using QAbstractItemModel::beginInsertRows;
    using QAbstractItemModel::beginRemoveRows;
    using QAbstractItemModel::endInsertRows;
    using QAbstractItemModel::endRemoveRows;

private:
    TreeWidget& tree_;
};

TreeWidget::TreeWidget(HWND handle, QWidget* parent)
    : QTreeView(parent), control(handle), sideways((ControlStyle(handle) & WS_HSCROLL) != 0), model(new TreeModel(*this, this))
{
    setModel(model);
    setHeaderHidden(true);
    setFrameShape(QFrame::NoFrame);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own editing and double-click expansion are off, so only the procedure's handlers start
    // them.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    const DWORD style = ControlStyle(handle);
    // TVS_LINESATROOT gives the top rows buttons and an indent step, which WidestRow counts as one
    // more level.
    setRootIsDecorated((style & TVS_LINESATROOT) != 0);
    // Rows open and close only through Expand and Select, which call expand and collapse
    // themselves.
    setItemsExpandable(false);
    if (sideways) {
        header()->setStretchLastSection(false);
        header()->setSectionResizeMode(QHeaderView::Fixed);
        // The column fits every label, measured as the text part is; Qt's
        // own measure may differ by a pixel, which must not cut a label.
        setTextElideMode(Qt::ElideNone);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

QModelIndex TreeWidget::IndexOf(ItemId id)
{
    // Builds the index by recursing up through the parents and finding the row's place in each
    // holder; id 0 or an unknown id gives an invalid index.
    const TreeItem* const item = id ? Item(id) : nullptr;
    const TreeItem* const holder = item ? Item(item->parent) : nullptr;
    if (!holder)
        return {};
    const auto at = std::find(holder->children.begin(), holder->children.end(), id);
    return model->index(static_cast<int>(at - holder->children.begin()), 0, IndexOf(item->parent));
}

void ShowSelection(TreeWidget& tree)
{
    // Mirrors the caret into Qt's selection, and an invalid index, meaning no caret, clears it.
    const QModelIndex index = tree.IndexOf(tree.caret);
    if (index.isValid())
        tree.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        tree.selectionModel()->clear();
    tree.viewport()->update();
}

// Selection by program or user, with the parent's consent.
bool Select(HWND control, ItemId id, UINT action)
{
    TreeWidget* tree = TreeOf(control);
    // Selecting the current caret or a missing row sends no notification.
    if (!tree || (id && !tree->Item(id)) || id == tree->caret)
        return tree != nullptr;
    NMTREEVIEWW change;
    change.action = action;
    change.itemOld = Record(*tree, tree->caret);
    change.itemNew = Record(*tree, id);
    // A non-zero answer to TVN_SELCHANGING refuses the change.
    if (SendNotify(control, TVN_SELCHANGINGW, change.hdr) != 0)
        return false;
    tree = TreeOf(control);
    // The parent may have destroyed the control or the row while it answered.
    if (!tree || (id && !tree->Item(id)))
        return false;
    // The root, id 0, has no state bit to clear.
    if (TreeItem* const old = tree->Item(tree->caret); old && tree->caret)
        old->state &= ~TVIS_SELECTED;
    tree->caret = id;
    if (id) {
        tree->Item(id)->state |= TVIS_SELECTED;
        // A selected row is shown: its ancestors open.
        for (ItemId up = tree->Item(id)->parent; up; up = tree->Item(up)->parent)
            tree->expand(tree->IndexOf(up));
        tree->scrollTo(tree->IndexOf(id));
    }
    ShowSelection(*tree);
    // itemNew is read again, so TVN_SELCHANGED carries the TVIS_SELECTED bit just set.
    change.itemNew = Record(*tree, id);
    SendNotify(control, TVN_SELCHANGEDW, change.hdr);
    return true;
}

// Reports and forgets the row and its descendants, deepest first; each is
// reported while it still counts.
void DeleteRow(HWND control, ItemId id)
{
    TreeWidget* tree = TreeOf(control);
    TreeItem* item = tree ? tree->Item(id) : nullptr;
    if (!item || !id)
        return;
    // Children go last first, and the tree is fetched again each time because every deletion
    // notifies the parent; the loop ends when no children remain or the row itself has gone.
    while (true) {
        tree = TreeOf(control);
        item = tree ? tree->Item(id) : nullptr;
        if (!item)
            return;
        if (item->children.empty())
            break;
        DeleteRow(control, item->children.back());
    }
    NMTREEVIEWW gone;
    gone.action = TVC_UNKNOWN;
    gone.itemOld = Record(*tree, id);
    // The row is still in the map, so the parent can query it while handling TVN_DELETEITEM.
    SendNotify(control, TVN_DELETEITEMW, gone.hdr);
    tree = TreeOf(control);
    item = tree ? tree->Item(id) : nullptr;
    if (!item)
        return;
    TreeItem* const holder = tree->Item(item->parent);
    const auto at = std::find(holder->children.begin(), holder->children.end(), id);
    const int row = static_cast<int>(at - holder->children.begin());
    // The begin and end calls bracket the erase, so Qt drops the row and any index it held.
    tree->model->beginRemoveRows(tree->IndexOf(item->parent), row, row);
    holder->children.erase(at);
    tree->items.erase(id);
    tree->model->endRemoveRows();
    // A deleted drop target stops being highlighted.
    if (tree->dropHilite == id)
        tree->dropHilite = 0;
}

// Deletes a row; a deleted selection moves to the next sibling, else the
// previous one, else the parent.
void Delete(HWND control, ItemId id)
{
    TreeWidget* tree = TreeOf(control);
    if (!tree)
        return;
    const auto holds = [&](ItemId candidate) {
        for (ItemId up = candidate; up; up = tree->Item(up) ? tree->Item(up)->parent : 0)
            if (up == id)
                return true;
        return false;
    };
    // Id 0 empties the tree, so any caret goes; otherwise the caret goes only when it is the row
    // or one of its descendants.
    const bool selectionGoes = tree->caret && (id == 0 || holds(tree->caret));
    ItemId successor = 0;
    if (selectionGoes && id) {
        const TreeItem* const item = tree->Item(id);
        const TreeItem* const holder = tree->Item(item->parent);
        const auto at = std::find(holder->children.begin(), holder->children.end(), id);
        // For example, if B is selected among siblings A, B, C, deleting B moves the caret to C,
        // deleting C moves it to B, and deleting an only child hands it to the parent, or to
        // nothing at top level.
        successor = at + 1 != holder->children.end() ? *(at + 1) : at != holder->children.begin() ? *(at - 1) : item->parent;
    }
    if (id == 0)
        while (TreeWidget* const now = TreeOf(control)) {
            if (now->root.children.empty())
                break;
            // Top rows are deleted last first until the root is empty or the control is gone.
            DeleteRow(control, now->root.children.back());
        }
    else
        DeleteRow(control, id);
    tree = TreeOf(control);
    if (!tree || !selectionGoes)
        return;
    // The caret is reset only if the deletion really removed it.
    if (!tree->Item(tree->caret) || tree->caret == 0) {
        const ItemId gone = tree->caret;
        tree->caret = 0;
        if (successor && tree->Item(successor)) {
            NMTREEVIEWW change;
            change.action = TVC_UNKNOWN;
            // The old row's record is gone, so only its handle is sent.
            change.itemOld.hItem = ToHandle(gone);
            change.itemNew = Record(*tree, successor);
            if (SendNotify(control, TVN_SELCHANGINGW, change.hdr) == 0)
                if ((tree = TreeOf(control)) && tree->Item(successor)) {
                    tree->caret = successor;
                    tree->Item(successor)->state |= TVIS_SELECTED;
                    ShowSelection(*tree);
                    change.itemNew = Record(*tree, successor);
                    SendNotify(control, TVN_SELCHANGEDW, change.hdr);
                }
        }
    }
}

bool Expand(HWND control, ItemId id, WPARAM how, UINT action)
{
    TreeWidget* tree = TreeOf(control);
    TreeItem* item = tree && id ? tree->Item(id) : nullptr;
    if (!item)
        return false;
    const bool expanded = (item->state & TVIS_EXPANDED) != 0;
    const WPARAM kind = how & 0x3;
    // Kind 3 toggles, so it expands a collapsed row and collapses an expanded one.
    const bool expand = kind == TVE_EXPAND || (kind == 3 && !expanded);
    // When the row is already in the asked state and no reset is asked for, there is nothing to
    // do, and the call succeeds.
    if (expand == expanded && !(how & TVE_COLLAPSERESET))
        return true;
    // The first expansion, and a user's every collapse and expansion, asks the parent.
    const bool ask = expand != expanded && ((expand && !item->expandedOnce) || action != TVC_UNKNOWN);
    NMTREEVIEWW change;
    change.action = expand ? static_cast<UINT>(TVE_EXPAND) : static_cast<UINT>(TVE_COLLAPSE);
    change.itemNew = Record(*tree, id);
    // A non-zero answer to TVN_ITEMEXPANDING refuses the change; when there is no asking, neither
    // notification is sent.
    if (ask && SendNotify(control, TVN_ITEMEXPANDINGW, change.hdr) != 0)
        return false;
    tree = TreeOf(control);
    item = tree ? tree->Item(id) : nullptr;
    if (!item)
        return false;
    if (expand) {
        item->state |= TVIS_EXPANDED;
        item->expandedOnce = true;
        tree->expand(tree->IndexOf(id));
    } else {
        item->state &= ~TVIS_EXPANDED;
        tree->collapse(tree->IndexOf(id));
        if (how & TVE_COLLAPSERESET) {
            item->expandedOnce = false;
            // Each child goes through Delete, so each is reported, and a caret among them moves
            // on.
            while ((tree = TreeOf(control)) && (item = tree->Item(id)) && !item->children.empty())
                Delete(control, item->children.back());
        }
    }
    // TVN_ITEMEXPANDED follows only a TVN_ITEMEXPANDING that was sent.
    if ((tree = TreeOf(control)) && tree->Item(id) && ask) {
        change.itemNew = Record(*tree, id);
        SendNotify(control, TVN_ITEMEXPANDEDW, change.hdr);
    }
    return true;
}

LRESULT Insert(TreeWidget& tree, const TVINSERTSTRUCTW* insert)
{
    // Returns 0 for a null record, an unknown parent, or an insert-after row that is not among the
    // parent's children.
    if (!insert)
        return 0;
    // A null or TVI_ROOT parent means the top level.
    const ItemId parent = insert->hParent == TVI_ROOT || !insert->hParent ? 0 : ToId(insert->hParent);
    TreeItem* const holder = tree.Item(parent);
    if (!holder)
        return 0;
    // TVI_LAST, TVI_ROOT or null as insert-after appends, TVI_FIRST inserts at 0, and any other
    // value inserts right after that sibling.
    std::size_t row = holder->children.size();
    if (insert->hInsertAfter == TVI_FIRST)
        row = 0;
    else if (insert->hInsertAfter != TVI_LAST && insert->hInsertAfter != TVI_ROOT && insert->hInsertAfter) {
        const auto at = std::find(holder->children.begin(), holder->children.end(), ToId(insert->hInsertAfter));
        if (at == holder->children.end())
            return 0;
        row = static_cast<std::size_t>(at - holder->children.begin()) + 1;
    }
    TreeItem item;
    item.parent = parent;
    const TVITEMW& source = insert->item;
    if (source.mask & TVIF_TEXT) {
        item.textCallback = source.pszText == LPSTR_TEXTCALLBACKW;
        if (!item.textCallback && source.pszText)
            item.text = source.pszText;
    }
    if (source.mask & TVIF_IMAGE)
        item.image = source.iImage;
    if (source.mask & TVIF_SELECTEDIMAGE)
        item.selectedImage = source.iSelectedImage;
    if (source.mask & TVIF_CHILDREN)
        item.childCount = source.cChildren;
    if (source.mask & TVIF_PARAM)
        item.lParam = source.lParam;
    if (source.mask & TVIF_STATE)
        item.state = source.state & source.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
    const ItemId id = NewHandleValue();
    // The parent's index is taken before the vector changes, as the model's begin call needs.
    tree.model->beginInsertRows(tree.IndexOf(parent), static_cast<int>(row), static_cast<int>(row));
    holder->children.insert(holder->children.begin() + static_cast<std::ptrdiff_t>(row), id);
    tree.items.emplace(id, std::move(item));
    tree.model->endInsertRows();
    return reinterpret_cast<LRESULT>(ToHandle(id));
}

BOOL GetItem(HWND control, TVITEMW* record)
{
    TreeWidget* const tree = TreeOf(control);
    const TreeItem* const item = tree && record ? tree->Item(ToId(record->hItem)) : nullptr;
    if (!item || !record->hItem)
        return FALSE;
    const ItemId id = ToId(record->hItem);
    // The record is copied because Ask notifies the parent, which may change or delete the row.
    const TreeItem copy = *item; // asking may change the rows
    const Asked asked = Ask(control, id, record->mask);
    if (record->mask & TVIF_TEXT) {
        if (record->pszText && record->cchTextMax > 0) {
            // The text is cut to leave room for its terminator; for example, 10 characters into a
            // cchTextMax of 5 copies 4 and a null.
            const std::size_t count = std::min<std::size_t>(asked.text.size(), static_cast<std::size_t>(record->cchTextMax) - 1);
            std::copy_n(asked.text.data(), count, record->pszText);
            record->pszText[count] = u'\0';
        }
    }
    if (record->mask & TVIF_IMAGE)
        record->iImage = asked.image;
    if (record->mask & TVIF_SELECTEDIMAGE)
        record->iSelectedImage = asked.selectedImage;
    if (record->mask & TVIF_CHILDREN)
        record->cChildren = asked.children;
    if (record->mask & TVIF_PARAM)
        record->lParam = copy.lParam;
    // Only the bits asked for in stateMask are returned.
    if (record->mask & TVIF_STATE)
        record->state = copy.state & record->stateMask;
    return TRUE;
}

BOOL SetItem(TreeWidget& tree, const TVITEMW* record)
{
    TreeItem* const item = record && record->hItem ? tree.Item(ToId(record->hItem)) : nullptr;
    if (!item)
        return FALSE;
    if (record->mask & TVIF_TEXT) {
        item->textCallback = record->pszText == LPSTR_TEXTCALLBACKW;
        item->text = !item->textCallback && record->pszText ? std::u16string(record->pszText) : std::u16string();
    }
    if (record->mask & TVIF_IMAGE)
        item->image = record->iImage;
    if (record->mask & TVIF_SELECTEDIMAGE)
        item->selectedImage = record->iSelectedImage;
    if (record->mask & TVIF_CHILDREN)
        item->childCount = record->cChildren;
    if (record->mask & TVIF_PARAM)
        item->lParam = record->lParam;
    if (record->mask & TVIF_STATE) {
        // Selection and expansion have messages of their own.
        const UINT mask = record->stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
        // Only the bits in stateMask, apart from selection and expansion, are replaced; the others
        // stay as they were.
        item->state = (item->state & ~mask) | (record->state & mask);
    }
    // Only a new text can widen a row, so only then are the geometries updated.
    if (record->mask & TVIF_TEXT)
        tree.TextChanged();
    tree.viewport()->update();
    return TRUE;
}

// Walks the visible rows in order, handing each with its level (0 at the
// root) to visit.
template <class Visit>
void WalkShownRows(TreeWidget& tree, const TreeItem& holder, int level, Visit&& visit)
{
    // The children of a collapsed row are skipped; the recursion goes as deep as the expanded
    // nesting.
    for (const ItemId child : holder.children) {
        visit(child, level);
        const TreeItem* const item = tree.Item(child);
        if (item && (item->state & TVIS_EXPANDED))
            WalkShownRows(tree, *item, level + 1, visit);
    }
}

// Visible rows in order, for the visible-row walks.
void VisibleRows(TreeWidget& tree, const TreeItem& holder, std::vector<ItemId>& rows)
{
    WalkShownRows(tree, holder, 0, [&rows](ItemId id, int) { rows.push_back(id); });
}

ItemId Next(TreeWidget& tree, WPARAM how, ItemId from)
{
    // Answers TVM_GETNEXTITEM; the sibling and visible moves give 0 at either end or for an
    // unknown row.
    const TreeItem* const item = from ? tree.Item(from) : nullptr;
    const auto sibling = [&](int step) -> ItemId {
        if (!item)
            return 0;
        const TreeItem* const holder = tree.Item(item->parent);
        const auto at = std::find(holder->children.begin(), holder->children.end(), from);
        const std::ptrdiff_t index = (at - holder->children.begin()) + step;
        return index >= 0 && index < static_cast<std::ptrdiff_t>(holder->children.size()) ? holder->children[static_cast<std::size_t>(index)] : 0;
    };
    const auto visible = [&](int step) -> ItemId {
        // The visible list is built again on every call, so each step costs a walk over the shown
        // rows.
        std::vector<ItemId> rows;
        VisibleRows(tree, tree.root, rows);
        const auto at = std::find(rows.begin(), rows.end(), from);
        if (at == rows.end())
            return 0;
        const std::ptrdiff_t index = (at - rows.begin()) + step;
        return index >= 0 && index < static_cast<std::ptrdiff_t>(rows.size()) ? rows[static_cast<std::size_t>(index)] : 0;
    };
    switch (how) {
    case TVGN_ROOT:
        return tree.root.children.empty() ? 0 : tree.root.children.front();
    case TVGN_NEXT:
        return sibling(1);
    case TVGN_PREVIOUS:
        return sibling(-1);
    case TVGN_PARENT:
        return item ? item->parent : 0;
    case TVGN_CHILD: {
        const TreeItem* const holder = from ? item : &tree.root;
        return holder && !holder->children.empty() ? holder->children.front() : 0;
    }
    case TVGN_FIRSTVISIBLE: {
        // The row under the viewport's top-left corner, or the first top row when no row lies
        // there.
        const QModelIndex top = tree.indexAt(QPoint(1, 1));
        return top.isValid() ? top.internalId() : (tree.root.children.empty() ? 0 : tree.root.children.front());
    }
    case TVGN_NEXTVISIBLE:
        return visible(1);
    case TVGN_PREVIOUSVISIBLE:
        return visible(-1);
    case TVGN_DROPHILITE:
        return tree.dropHilite;
    case TVGN_CARET:
        return tree.caret;
    default:
        return 0;
    }
}

// The width of the icons the rows show, 0 without an image list.
int IconWidth(const TreeWidget& tree)
{
    return tree.images ? tree.iconSize().width() : 0;
}

// The row's rectangle (whole row or text part) in client coordinates.
std::optional<QRect> RowRect(TreeWidget& tree, ItemId id, bool textOnly)
{
    const QModelIndex index = tree.IndexOf(id);
    if (!index.isValid())
        return std::nullopt;
    QRect rect = tree.visualRect(index);
    if (rect.isEmpty())
        return std::nullopt;
    // A whole row spans the viewport from x 0, whatever its indent.
    if (!textOnly)
        return QRect(0, rect.top(), tree.viewport()->width(), rect.height());
    // The text part is measured in the view's font on the text as drawn, the same measure
    // WidestRow uses.
    const int textWidth = tree.fontMetrics().horizontalAdvance(tree.model->data(index, Qt::DisplayRole).toString());
    return QRect(TextLeft(rect.left(), IconWidth(tree)), rect.top(), TextPartWidth(textWidth), rect.height());
}

// How far the widest shown row's text part reaches from the left of the
// rows, in pixels; the texts are asked for as drawing would.
int WidestRow(TreeWidget& tree)
{
    struct ShownRow {
        ItemId id;
        int level;
    };
    // Taken first: asking for a text may change the rows, or end the control.
    std::vector<ShownRow> rows;
    WalkShownRows(tree, tree.root, 0, [&rows](ItemId id, int level) { rows.push_back(ShownRow{id, level}); });
    const HWND control = tree.control;
    // With root decoration, the top rows are indented one step, so levels count from 1.
    const int firstLevel = tree.rootIsDecorated() ? 1 : 0;
    const int indentation = tree.indentation();
    const int iconWidth = IconWidth(tree);
    int widest = 0;
    for (const ShownRow& row : rows) {
        // Each Ask may notify the parent; a destroyed control ends the walk, and deleted rows are
        // skipped.
        if (TreeOf(control) != &tree)
            break;
        if (!tree.Item(row.id))
            continue;
        const int textWidth = tree.fontMetrics().horizontalAdvance(ToQt(Ask(control, row.id, TVIF_TEXT).text));
        widest = std::max(widest, RowEnd(row.level + firstLevel, indentation, iconWidth, textWidth));
    }
    return widest;
}

void TreeWidget::updateGeometries()
{
    // Without WS_HSCROLL, Qt's own layout fits the one column to the pane.
    if (!sideways) {
        QTreeView::updateGeometries();
        return;
    }
    // As wide as the pane at least, so that a row's selection still spans it.
    header()->resizeSection(0, std::max(WidestRow(*this), viewport()->width()));
    QTreeView::updateGeometries();
    // Qt shows or hides a bar for a new range only when its loop next comes
    // round; the pane shows the bar its rows ask for once the change is made.
    // Laying the bars out resizes the pane, which fits the column again.
    if (!layingOutBars_) {
        layingOutBars_ = true;
        // Setting the policy makes Qt lay the bars out now; the flag keeps the updateGeometries
        // that this causes from setting it again.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        layingOutBars_ = false;
    }
}

// Sorts a point into indent, button, icon, label or the space right of the label; a point off
// every row gives TVHT_NOWHERE and hit 0.
UINT HitTest(TreeWidget& tree, POINT point, ItemId& hit)
{
    hit = 0;
    const QModelIndex index = tree.indexAt(QPoint(point.x, point.y));
    if (!index.isValid())
        return TVHT_NOWHERE;
    hit = index.internalId();
    const QRect rect = tree.visualRect(index);
    if (point.x < rect.left())
        return point.x >= rect.left() - tree.indentation() && tree.model->hasChildren(index) ? TVHT_ONITEMBUTTON : 0x8 /* indent */;
    // With an image list, the stretch from the cell's left up to the text is the icon.
    if (tree.images && point.x < TextLeft(rect.left(), IconWidth(tree)))
        return TVHT_ONITEMICON;
    const std::optional<QRect> text = RowRect(tree, hit, true);
    // For example, a label part that starts at x 60 and is 56 wide has right() 115, so x 114 is on
    // the label and x 115 lies right of it.
    return text && point.x < text->right() ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
}

bool SendKeyDown(HWND control, WPARAM key)
{
    NMTVKEYDOWN down;
    down.wVKey = static_cast<WORD>(key);
    // The parent's answer is returned, but KeyDown acts on the key whatever it is.
    return SendNotify(control, TVN_KEYDOWN, down.hdr) != 0;
}

void KeyDown(HWND control, WPARAM key)
{
    SendKeyDown(control, key);
    TreeWidget* const tree = TreeOf(control);
    if (!tree)
        return;
    const ItemId caret = tree->caret;
    const TreeItem* const item = tree->Item(caret);
    if (!caret || !item)
        return;
    const bool expanded = (item->state & TVIS_EXPANDED) != 0;
    // Left closes an open row or else moves to the parent; right opens a closed row or else moves
    // to its first child.
    switch (key) {
    case VK_LEFT:
        if (expanded)
            Expand(control, caret, TVE_COLLAPSE, TVC_BYKEYBOARD);
        else if (item->parent)
            Select(control, item->parent, TVC_BYKEYBOARD);
        break;
    case VK_RIGHT:
        if (!expanded)
            Expand(control, caret, TVE_EXPAND, TVC_BYKEYBOARD);
        else if (!item->children.empty())
            Select(control, item->children.front(), TVC_BYKEYBOARD);
        break;
    case VK_ADD:
        Expand(control, caret, TVE_EXPAND, TVC_BYKEYBOARD);
        break;
    case VK_SUBTRACT:
        Expand(control, caret, TVE_COLLAPSE, TVC_BYKEYBOARD);
        break;
    case VK_UP:
    case VK_DOWN:
        // Up and down move through the visible rows only and stop at either end.
        if (const ItemId next = Next(*tree, key == VK_UP ? TVGN_PREVIOUSVISIBLE : TVGN_NEXTVISIBLE, caret))
            Select(control, next, TVC_BYKEYBOARD);
        break;
    case VK_HOME:
    case VK_END: {
        std::vector<ItemId> rows;
        VisibleRows(*tree, tree->root, rows);
        // Home and End go to the first and the last visible row.
        if (!rows.empty())
            Select(control, key == VK_HOME ? rows.front() : rows.back(), TVC_BYKEYBOARD);
        break;
    }
    case VK_PRIOR:
    case VK_NEXT: {
        std::vector<ItemId> rows;
        VisibleRows(*tree, tree->root, rows);
        const auto at = std::find(rows.begin(), rows.end(), caret);
        if (at == rows.end())
            break;
        // A page is how many rows of the caret's height fit the viewport; MovedRow turns it into
        // the target position among the shown rows.
        const int page = RowsPerPage(tree->viewport()->height(), tree->visualRect(tree->IndexOf(caret)).height());
        const int row = MovedRow(static_cast<int>(at - rows.begin()), key == VK_PRIOR ? -page : page, static_cast<int>(rows.size()));
        Select(control, rows[static_cast<std::size_t>(row)], TVC_BYKEYBOARD);
        break;
    }
    default:
        break;
    }
}

void BeginDrag(HWND control, bool right)
{
    TreeWidget* const tree = TreeOf(control);
    if (!tree || !tree->pressAt || !tree->Item(tree->pressItem))
        return;
    NMTREEVIEWW drag;
    drag.action = TVC_UNKNOWN;
    drag.itemNew = Record(*tree, tree->pressItem);
    drag.ptDrag = *tree->pressAt;
    // The press point is cleared, so one press begins at most one drag.
    tree->pressAt.reset();
    SendNotify(control, right ? TVN_BEGINRDRAGW : TVN_BEGINDRAGW, drag.hdr);
}

// The row's icon and text on a transparent ground, for a drag.
HIMAGELIST CreateDragImage(HWND control, ItemId id)
{
    TreeWidget* const tree = TreeOf(control);
    if (!tree || !id || !tree->Item(id))
        return nullptr;
    const QModelIndex index = tree->IndexOf(id);
    const QString text = tree->model->data(index, Qt::DisplayRole).toString();
    const QVariant icon = tree->model->data(index, Qt::DecorationRole);
    // Two pixels follow the icon and two more lie on each side of the text; for example, 16-pixel
    // icons and a 40-pixel text give an image 18 + 40 + 4 = 62 wide.
    const int iconWidth = icon.isValid() ? tree->iconSize().width() + 2 : 0;
    const QFontMetrics metrics = tree->fontMetrics();
    // The image is as tall as the text plus 2 or as the icon, whichever is taller.
    const int height = std::max(metrics.height() + 2, icon.isValid() ? tree->iconSize().height() : 0);
    QImage image(iconWidth + metrics.horizontalAdvance(text) + 4, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (icon.isValid())
        painter.drawPixmap(0, (height - tree->iconSize().height()) / 2, icon.value<QIcon>().pixmap(tree->iconSize()));
    painter.setFont(tree->font());
    painter.setPen(Qt::black);
    painter.drawText(QRect(iconWidth + 2, 0, image.width() - iconWidth - 2, height), Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.end();
    return ImageListOfImage(image);
}

// A null text means the edit was cancelled; a new text is kept only when the parent answers
// non-zero, the row remains and its text is stored rather than asked for.
void EndEdit(HWND control, ItemId id, std::optional<std::u16string> text)
{
    TreeWidget* tree = TreeOf(control);
    if (!tree)
        return;
    // The editor is cleared before notifying, so a new edit may start even from the handler.
    tree->editor = nullptr;
    NMTVDISPINFOW info;
    info.item = Record(*tree, id);
    info.item.mask = TVIF_TEXT | TVIF_PARAM;
    info.item.pszText = text ? text->data() : nullptr;
    // cchTextMax counts the terminator.
    info.item.cchTextMax = text ? static_cast<int>(text->size()) + 1 : 0;
    const bool accepted = SendNotify(control, TVN_ENDLABELEDITW, info.hdr) != 0;
    tree = TreeOf(control);
    TreeItem* const item = tree ? tree->Item(id) : nullptr;
    if (accepted && text && item && id && !item->textCallback) {
        item->text = *text;
        tree->TextChanged();
        tree->viewport()->update();
    }
}

HWND EditLabel(HWND control, ItemId id)
{
    TreeWidget* tree = TreeOf(control);
    // Only one editor is open at a time.
    if (!tree || !id || !tree->Item(id) || tree->editor)
        return nullptr;
    NMTVDISPINFOW info;
    info.item = Record(*tree, id);
    info.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    // A non-zero answer to TVN_BEGINLABELEDIT cancels the edit.
    if (SendNotify(control, TVN_BEGINLABELEDITW, info.hdr) != 0)
        return nullptr;
    tree = TreeOf(control);
    const std::optional<QRect> label = tree && tree->Item(id) ? RowRect(*tree, id, true) : std::nullopt;
    if (!label)
        return nullptr;
    const std::u16string text = Ask(control, id, TVIF_TEXT).text;
    // The editor is at least 80 pixels wide; for example, a 30-pixel label part at x 60 gives an
    // editor from 60 to 140.
    const RECT at{label->left(), label->top(), std::max(label->right() + 1, label->left() + 80), label->bottom() + 1};
    tree->editor = OpenLabelEditor(control, at, text,
                                   [control, id](std::optional<std::u16string> ended) { EndEdit(control, id, std::move(ended)); });
    return tree->editor;
}

LRESULT TreeProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    TreeWidget* const tree = TreeOf(control);
    if (!tree)
        return ControlDefault(control, message, wParam, lParam);
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Qt's scroll bars lie beside the rows: the mouse over one is theirs,
    // and after a press on one, until the button goes up again.
    if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK) {
        // A point outside the viewport's rectangle counts as on a bar.
        const bool onBar = !tree->viewport()->geometry().contains(QPoint(point.x, point.y));
        // A left press decides whether the bar holds the mouse until the button goes up; a right
        // press releases it.
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
            tree->barPressed = onBar;
        else if (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK)
            tree->barPressed = false;
        if (onBar || tree->barPressed) {
            if (message == WM_LBUTTONUP)
                tree->barPressed = false;
            return ControlDefault(control, message, wParam, lParam);
        }
    }
    switch (message) {
    case TVM_INSERTITEMW:
        return Insert(*tree, reinterpret_cast<const TVINSERTSTRUCTW*>(lParam));
    case TVM_DELETEITEM: {
        const auto item = reinterpret_cast<HTREEITEM>(lParam);
        if (item && item != TVI_ROOT && !tree->Item(ToId(item)))
            return FALSE;
        // Null or TVI_ROOT deletes every row.
        Delete(control, item == TVI_ROOT || !item ? 0 : ToId(item));
        return TRUE;
    }
    case TVM_EXPAND:
        return Expand(control, ToId(reinterpret_cast<HTREEITEM>(lParam)), wParam, TVC_UNKNOWN) ? TRUE : FALSE;
    case TVM_GETITEMRECT: {
        auto* const rect = reinterpret_cast<RECT*>(lParam);
        if (!rect)
            return FALSE;
        HTREEITEM item;
        // The row's handle arrives in the first bytes of the RECT itself, and wParam asks for the
        // text part only.
        std::memcpy(&item, rect, sizeof item);
        const std::optional<QRect> shown = RowRect(*tree, ToId(item), wParam != FALSE);
        if (!shown)
            return FALSE;
        *rect = RECT{shown->left(), shown->top(), shown->right() + 1, shown->bottom() + 1};
        return TRUE;
    }
    case TVM_GETCOUNT:
        // Counts every row, shown or not; the root is not in the map.
        return static_cast<LRESULT>(tree->items.size());
    case TVM_SETIMAGELIST: {
        if (wParam != TVSIL_NORMAL)
            return 0;
        const HIMAGELIST previous = tree->images;
        tree->images = reinterpret_cast<HIMAGELIST>(lParam);
        // The icon size follows the list's first image, and a list without one gives 16 by 16.
        const QImage first = ComposedImage(tree->images, 0, 0);
        tree->setIconSize(first.isNull() ? QSize(16, 16) : first.size());
        tree->viewport()->update();
        return reinterpret_cast<LRESULT>(previous);
    }
    case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(ToHandle(Next(*tree, wParam, ToId(reinterpret_cast<HTREEITEM>(lParam)))));
    case TVM_SELECTITEM: {
        const ItemId id = ToId(reinterpret_cast<HTREEITEM>(lParam));
        if (wParam == TVGN_CARET)
            return Select(control, id, TVC_UNKNOWN) ? TRUE : FALSE;
        // The drop highlight moves without any notification, and 0 removes it.
        if (wParam == TVGN_DROPHILITE) {
            if (id && !tree->Item(id))
                return FALSE;
            // The old row loses TVIS_DROPHILITED before the new one gains it.
            if (TreeItem* const old = tree->dropHilite ? tree->Item(tree->dropHilite) : nullptr)
                old->state &= ~TVIS_DROPHILITED;
            tree->dropHilite = id;
            if (id)
                tree->Item(id)->state |= TVIS_DROPHILITED;
            tree->viewport()->update();
            return TRUE;
        }
        return FALSE;
    }
    case TVM_HITTEST: {
        auto* const info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info)
            return 0;
        ItemId hit = 0;
        info->flags = HitTest(*tree, info->pt, hit);
        info->hItem = ToHandle(hit);
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_GETITEMSTATE: {
        const TreeItem* const item = tree->Item(ToId(reinterpret_cast<HTREEITEM>(wParam)));
        // wParam 0, the root, answers 0.
        return item && wParam ? static_cast<LRESULT>(item->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_GETITEMW:
        return GetItem(control, reinterpret_cast<TVITEMW*>(lParam));
    case TVM_SETITEMW:
        return SetItem(*tree, reinterpret_cast<const TVITEMW*>(lParam));
    case TVM_CREATEDRAGIMAGE:
        return reinterpret_cast<LRESULT>(CreateDragImage(control, ToId(reinterpret_cast<HTREEITEM>(lParam))));
    case TVM_EDITLABELW:
        return reinterpret_cast<LRESULT>(EditLabel(control, ToId(reinterpret_cast<HTREEITEM>(lParam))));
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != control)
            SetFocus(control);
        ItemId hit = 0;
        const UINT where = HitTest(*tree, point, hit);
        if (!hit)
            return 0;
        // A right press anywhere on a row, or a left press on its icon, its label or right of it,
        // can begin a drag; presses on the indent or the button cannot.
        if (message == WM_RBUTTONDOWN || (where & (TVHT_ONITEM | TVHT_ONITEMRIGHT))) {
            tree->pressAt = point;
            tree->pressRight = message == WM_RBUTTONDOWN;
            tree->pressItem = hit;
        }
        // A double click anywhere on a row, or a press on its button, toggles it as a mouse
        // expansion, which always asks the parent.
        if (message == WM_LBUTTONDBLCLK || where == TVHT_ONITEMBUTTON) {
            const TreeItem* const item = tree->Item(hit);
            Expand(control, hit, (item->state & TVIS_EXPANDED) ? TVE_COLLAPSE : TVE_EXPAND, TVC_BYMOUSE);
        } else if (message == WM_LBUTTONDOWN) {
            Select(control, hit, TVC_BYMOUSE);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // A drag begins once the pointer, with a button down, moves past the system's drag
        // distance on either axis.
        if (tree->pressAt && (wParam & (MK_LBUTTON | MK_RBUTTON)) &&
            (std::abs(point.x - tree->pressAt->x) > GetSystemMetrics(SM_CXDRAG) ||
             std::abs(point.y - tree->pressAt->y) > GetSystemMetrics(SM_CYDRAG)))
            BeginDrag(control, tree->pressRight);
        return 0;
    case WM_LBUTTONUP:
        tree->pressAt.reset();
        return 0;
    case WM_RBUTTONUP: {
        // A drag clears the press, so a right drag ends without a menu; a menu needs the release
        // on a row and a 0 answer to NM_RCLICK.
        const bool pressed = tree->pressAt.has_value() && tree->pressRight;
        tree->pressAt.reset();
        ItemId hit = 0;
        HitTest(*tree, point, hit);
        if (!pressed || !hit)
            return 0;
        NMHDR click;
        if (SendNotify(control, NM_RCLICK, click) != 0)
            return 0;
        POINT screen = point;
        ClientToScreen(control, &screen);
        // The screen point is packed as two 16-bit values, as WM_CONTEXTMENU carries it.
        SendMessageW(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control),
                     MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        return 0;
    }
    case WM_SETFOCUS:
        // Given the keyboard with no current row, the tree takes the first
        // row on screen, with the notes of any selection, so that the keys
        // have a row to act on and the parent shows it.
        if (!tree->caret)
            if (const ItemId first = Next(*tree, TVGN_FIRSTVISIBLE, 0))
                Select(control, first, TVC_UNKNOWN);
        return ControlDefault(control, message, wParam, lParam);
    case WM_KEYDOWN:
        KeyDown(control, wParam);
        // The menu keys ask for the context menu, as any window's keys do.
        return ControlDefault(control, message, wParam, lParam);
    case WM_PAINT:
        // Drawing again asks the parent again for what it answers, whether
        // a row has children included: a row whose first child came while
        // it was closed shows its button then.
        tree->AskChildrenAgain();
        tree->viewport()->update();
        return ControlDefault(control, message, wParam, lParam);
    case WM_DESTROY:
        // The parent, still bound, hears of every row.
        Delete(control, 0);
        return ControlDefault(control, message, wParam, lParam);
    default:
        return ControlDefault(control, message, wParam, lParam);
    }
}

QWidget* MakeTree(HWND control, QWidget* parent)
{
    return new TreeWidget(control, parent);
}

} // namespace

void RegisterTreeControl()
{
    // CS_DBLCLKS makes double clicks arrive as WM_LBUTTONDBLCLK, which toggles rows.
    RegisterControl(WC_TREEVIEWW, TreeProcedure, MakeTree, CS_DBLCLKS);
}

} // namespace zor::platform::ui::internal
