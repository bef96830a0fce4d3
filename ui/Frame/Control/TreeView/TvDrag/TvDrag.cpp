/*
 * Runs one tree drag with the platform's tree-control and image-list drag calls. Start records the
 * application's drag object. Begin makes the row's drag image, hides the cursor, and gives the
 * mouse and focus to the tree's parent. Each Move hit-tests the cursor, asks the drag object
 * through Evaluate where a drop would go, and redraws the feedback. EndImage gives the mouse and
 * cursor back, and Finish passes the drop to the drag object unless it was cancelled. The fields
 * set in Begin and FindTarget are shared by every later step, and a non-null tree_ marks a running
 * drag.
 */
#include "ui/Frame/Control/TreeView/TvDrag/TvDrag.h"

#include "core/common/Object/Comparable.h"
#include "core/common/Object/Tracer.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DragImage.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/Frame/Window/TrackPopupMenu.h"

#include <optional>
#include <utility>

namespace pui = zor::platform::ui;

namespace {

// The insertion line's height in pixel rows; DrawLine draws one row per unit.
constexpr int kLineThickness = 2;

// FindTarget passes the previous or next visible row as the relation. The result is null past
// either end of the visible rows.
pui::HTREEITEM NextRow(pui::HWND tree, pui::WPARAM relation, pui::HTREEITEM from)
{
    return reinterpret_cast<pui::HTREEITEM>(
        pui::SendMessageW(tree, pui::TVM_GETNEXTITEM, relation, reinterpret_cast<pui::LPARAM>(from)));
}

// Returns the object kept in the row's item parameter. It is null for no row, or when the tree
// can't read the item.
IZorBase* RowObject(pui::HWND tree, pui::HTREEITEM row)
{
    if (!row)
        return nullptr;
    pui::TVITEMW item;
    item.mask = pui::TVIF_PARAM;
    item.hItem = row;
    if (!pui::SendMessageW(tree, pui::TVM_GETITEMW, 0, reinterpret_cast<pui::LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<IZorBase*>(item.lParam);
}

std::optional<pui::RECT> TextRect(pui::HWND tree, pui::HTREEITEM row)
{
    pui::RECT rect{};
    *reinterpret_cast<pui::HTREEITEM*>(&rect) = row;
    if (!row || !pui::SendMessageW(tree, pui::TVM_GETITEMRECT, 1, reinterpret_cast<pui::LPARAM>(&rect)))
        return std::nullopt;
    return rect;
}

// A screen point relative to the window rectangle's top-left corner, where
// the drag image is placed.
pui::POINT WindowRelative(pui::HWND window, int64_t x, int64_t y)
{
    pui::RECT frame{};
    pui::GetWindowRect(window, &frame);
    // For example, a window whose rectangle starts at 100, 50 and a cursor at 130, 70 give 30, 20.
    return {static_cast<int>(x - frame.left), static_cast<int>(y - frame.top)};
}

void Segment(pui::HDC dc, int x0, int y0, int x1, int y1)
{
    pui::MoveToEx(dc, x0, y0, nullptr);
    pui::LineTo(dc, x1, y1);
}

} // namespace

XZorUiWinTvDrag::~XZorUiWinTvDrag()
{
    // Covers a drag that never reached Finish, which would otherwise leave its image list behind.
    if (image_)
        pui::ImageList_Destroy(image_);
}

void XZorUiWinTvDrag::Start(IZorUiTreeViewDragAndDrop* drag, bool rightButton)
{
    // Only records the drag object and button; nothing shows until Begin.
    drag_.Assign(drag);
    rightButton_ = rightButton;
}

bool XZorUiWinTvDrag::Begin(pui::HWND tree, pui::HTREEITEM row, IZorBase* dragged, pui::POINT dragPoint)
{
    // A drag still running is torn down first, so its capture, hidden cursor and image are not
    // left over.
    if (tree_ || image_) {
        ZOR_TRACE();
        if (imageShown_)
            EndImage();
        if (image_)
            pui::ImageList_Destroy(std::exchange(image_, nullptr));
    }
    tree_ = tree;
    dragged_ = row;
    draggedObject_.Assign(dragged);
    image_ = reinterpret_cast<pui::HIMAGELIST>(
        pui::SendMessageW(tree, pui::TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<pui::LPARAM>(row)));
    if (!image_)
        ZOR_TRACE();
    // Without an image the drag still holds the mouse, or its end would
    // never reach the window.
    pui::ShowCursor(pui::FALSE);
    if (image_)
        pui::ImageList_BeginDrag(image_, 0, 0, 0);
    const pui::HWND parent = pui::GetAncestor(tree, pui::GA_PARENT);
    pui::SetCapture(parent);
    pui::SetFocus(parent);
    // Set even without an image, so that EndImage still releases the capture and shows the cursor
    // again.
    imageShown_ = true;
    pui::POINT screen = dragPoint;
    // The image is placed relative to the tree's window rectangle, so the client point is made a
    // screen point first.
    pui::ClientToScreen(tree, &screen);
    if (image_) {
        const pui::POINT at = WindowRelative(tree, screen.x, screen.y);
        pui::ImageList_DragEnter(tree, at.x, at.y);
    }
    return image_ != nullptr;
}

void XZorUiWinTvDrag::Move(int64_t x, int64_t y)
{
    if (!tree_) {
        ZOR_TRACE();
        return;
    }
    // The image is taken off while the tree repaints and the feedback is drawn. It is then shown
    // again at the new place, so the drawing doesn't mix with the image.
    const bool image = imageShown_ && image_;
    if (image)
        pui::ImageList_DragLeave(tree_);
    pui::UpdateWindow(tree_);
    FindTarget(x, y);
    ShowFeedback();
    if (image) {
        const pui::POINT at = WindowRelative(tree_, x, y);
        pui::ImageList_DragMove(at.x, at.y);
        pui::ImageList_DragEnter(tree_, at.x, at.y);
    }
}

void XZorUiWinTvDrag::FindTarget(int64_t x, int64_t y)
{
    // Everything is cleared first, so any early return leaves no target and Allowed() is 0.
    target_ = nullptr;
    targetObject_.Reset();
    mode_ = 0;
    allowed_ = 0;
    pui::TVHITTESTINFO hit;
    hit.pt = {static_cast<int>(x), static_cast<int>(y)};
    pui::ScreenToClient(tree_, &hit.pt);
    const auto row = reinterpret_cast<pui::HTREEITEM>(
        pui::SendMessageW(tree_, pui::TVM_HITTEST, 0, reinterpret_cast<pui::LPARAM>(&hit)));
    const std::optional<pui::RECT> text = TextRect(tree_, row);
    if (!row || !text || !drag_)
        return;
    // The gap nearest to the cursor: above the row in its upper half, below
    // it in its lower half; near the edge in the row's outer quarter.
    const int mid = (text->top + text->bottom) / 2;
    const bool lowerHalf = hit.pt.y >= mid;
    const pui::HTREEITEM aboveRow = lowerHalf ? row : NextRow(tree_, pui::TVGN_PREVIOUSVISIBLE, row);
    const pui::HTREEITEM belowRow = lowerHalf ? NextRow(tree_, pui::TVGN_NEXTVISIBLE, row) : row;
    const bool nearEdge = lowerHalf ? hit.pt.y >= (mid + text->bottom) / 2 : hit.pt.y < (mid + text->top) / 2;
    IZorBase* above = RowObject(tree_, aboveRow);
    IZorBase* below = RowObject(tree_, belowRow);
    uint64_t mode = 0;
    uint64_t flags = 0;
    CZorPtr<IZorBase> target;
    // Evaluate fills mode, target and flags; a 0 in either mode or flags means no drop here.
    drag_->Evaluate(draggedObject_.Get(), above, below, lowerHalf, nearEdge, 0, mode, target, flags);
    if (flags == 0 || mode == 0)
        return;
    pui::HTREEITEM targetRow = nullptr;
    // The mode picks the row: the one above the gap, the one below it, or the row under the
    // cursor. Any other mode gives no target.
    switch (mode) {
    case 1:
        targetRow = aboveRow;
        break;
    case 2:
        targetRow = belowRow;
        break;
    case 4:
        targetRow = row;
        break;
    default:
        ZOR_TRACE();
        return;
    }
    // A drop is offered only onto a row beside the gap: anything else would
    // hand the drag object a target the user never pointed at.
    if (!targetRow || !target ||
        (!ZorComparable::IsSame(target.Get(), above) && !ZorComparable::IsSame(target.Get(), below))) {
        ZOR_TRACE();
        return;
    }
    // Reached only after every check, so target_, targetObject_, mode_ and allowed_ are set
    // together or stay cleared together.
    target_ = targetRow;
    targetObject_ = std::move(target);
    mode_ = mode;
    allowed_ = flags;
}

void XZorUiWinTvDrag::ShowFeedback()
{
    Line line;
    pui::HTREEITEM highlight = nullptr;
    if (mode_ != 0 && target_) {
        if (const std::optional<pui::RECT> text = TextRect(tree_, target_)) {
            if (mode_ == 4)
                highlight = target_;
            else
                line = Line{mode_ == 2 ? text->top : text->bottom, text->left, text->right - text->left,
                            kLineThickness};
        }
    }
    // Drawn with XOR: drawing the same line again would erase it.
    if (line == line_ && highlight == highlighted_)
        return;
    // The old line always goes before a new one is drawn. The highlight is cleared only when it
    // moves to another row or is no longer wanted.
    EraseLine();
    if (highlighted_ && highlighted_ != highlight)
        SetHighlight(nullptr);
    // A line and a highlight never show at the same time.
    if (line.Drawn()) {
        DrawLine(line);
        line_ = line;
    } else if (highlight && highlight != highlighted_) {
        SetHighlight(highlight);
    }
}

void XZorUiWinTvDrag::SetHighlight(pui::HTREEITEM row)
{
    // A null row takes the drop highlight off the tree.
    pui::SendMessageW(tree_, pui::TVM_SELECTITEM, pui::TVGN_DROPHILITE, reinterpret_cast<pui::LPARAM>(row));
    highlighted_ = row;
}

void XZorUiWinTvDrag::DrawLine(const Line& line)
{
    const pui::HDC dc = pui::GetDC(tree_);
    if (!dc) {
        ZOR_TRACE();
        return;
    }
    // XOR with a white pen inverts the pixels beneath it. The old mode and pen are restored before
    // the device context is released.
    const int oldMode = pui::SetROP2(dc, pui::R2_XORPEN);
    const pui::HGDIOBJ oldPen = pui::SelectObject(dc, pui::GetStockObject(pui::WHITE_PEN));
    const int x = line.x;
    const int width = line.width;
    // A bar with a small arrow head at each end, one pixel row at a time.
    for (int row = 0; row < line.thickness; ++row) {
        const int y = line.y + row;
        Segment(dc, x - 2, y - 2, x + 1, y + 1);
        Segment(dc, x, y, x - 3, y + 3);
        Segment(dc, x, y, x + width + 1, y);
        Segment(dc, x + width, y, x + width + 3, y - 3);
        Segment(dc, x + width, y, x + width + 3, y + 3);
    }
    pui::SelectObject(dc, oldPen);
    pui::SetROP2(dc, oldMode);
    pui::ReleaseDC(tree_, dc);
}

void XZorUiWinTvDrag::EraseLine()
{
    if (!line_.Drawn())
        return;
    // Wide enough for the arrow heads.
    const pui::RECT area{line_.x - 3, line_.y - 3, line_.x + line_.width + 6, line_.y + line_.thickness + 6};
    // The line is erased by repainting the area rather than by drawing it again. UpdateWindow
    // paints at once, so a new XOR line is never drawn over a stale one.
    pui::InvalidateRect(tree_, &area, pui::TRUE);
    pui::UpdateWindow(tree_);
    line_ = Line{};
}

void XZorUiWinTvDrag::EndImage()
{
    // With no running drag, this only traces.
    if (!tree_) {
        ZOR_TRACE();
        return;
    }
    // A release after Escape ends nothing twice.
    if (!imageShown_)
        return;
    if (image_) {
        pui::ImageList_DragLeave(tree_);
        pui::ImageList_EndDrag();
    }
    // The capture and cursor are given back even when the drag had no image, matching Begin.
    pui::ReleaseCapture();
    pui::ShowCursor(pui::TRUE);
    imageShown_ = false;
}

void XZorUiWinTvDrag::Finish(uint64_t command)
{
    // Without Begin, the only thing to undo is the drag object Start recorded.
    if (!tree_) {
        ZOR_TRACE();
        drag_.Reset();
        return;
    }
    if (imageShown_)
        EndImage();
    if (highlighted_)
        SetHighlight(nullptr);
    if (image_)
        pui::ImageList_Destroy(std::exchange(image_, nullptr));
    // The drag has ended whatever the drop does.
    CZorPtr<IZorUiTreeViewDragAndDrop> drag = std::move(drag_);
    CZorPtr<IZorBase> dragged = std::move(draggedObject_);
    CZorPtr<IZorBase> target = std::move(targetObject_);
    const uint64_t mode = std::exchange(mode_, 0);
    allowed_ = 0;
    // Drop gets the mode and target from the last Move; these are 0 and null when the cursor was
    // last over no target.
    if (command != ZorUiDropCancel && drag)
        drag->Drop(dragged.Get(), mode, target.Get(), command);
    // Done while tree_ is still set, because EraseLine repaints the tree.
    EraseLine();
    // Focus goes back to the tree, which Begin had handed to the parent.
    pui::SetFocus(tree_);
    tree_ = nullptr;
    dragged_ = nullptr;
    target_ = nullptr;
}
