// A tree drag: the dragged row's image under the cursor, the drop target the
// application's drag object chooses for the cursor's place, and the feedback
// that shows it (an XOR insertion line between rows, or the target row
// highlighted).
#pragma once

#include "core/common/Object/Ptr.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"

#include <cstdint>

class XZorUiWinTvDrag {
public:
    XZorUiWinTvDrag() = default;
    XZorUiWinTvDrag(const XZorUiWinTvDrag&) = delete;
    XZorUiWinTvDrag& operator=(const XZorUiWinTvDrag&) = delete;
    ~XZorUiWinTvDrag();

    // The drag object of the drag about to begin.
    void Start(IZorUiTreeViewDragAndDrop* drag, bool rightButton);
    // Takes the mouse for the tree's parent and shows the row's image at the
    // drag point (the tree's client coordinates). False when there is no
    // image; the drag then runs without one.
    bool Begin(zor::platform::ui::HWND tree, zor::platform::ui::HTREEITEM row, IZorBase* dragged,
               zor::platform::ui::POINT dragPoint);
    // One step at the cursor's screen position.
    void Move(int64_t x, int64_t y);
    // Hides the image and gives the mouse and the cursor back.
    void EndImage();
    // 1 move, 2 copy, 4 link; 0 when the cursor is over no target.
    uint64_t Allowed() const noexcept { return allowed_; }
    // Ends the drag; a command other than no-drop goes to the drag object.
    void Finish(uint64_t command);

    bool Running() const noexcept { return tree_ != nullptr; }
    bool HasDragObject() const noexcept { return static_cast<bool>(drag_); }
    bool RightButton() const noexcept { return rightButton_; }

private:
    // A horizontal line `thickness` rows high; y and x -1 when none.
    struct Line {
        int y = -1;
        int x = -1;
        int width = 0;
        int thickness = 0;
        bool Drawn() const noexcept { return thickness > 0; }
        bool operator==(const Line&) const = default;
    };

    void FindTarget(int64_t x, int64_t y);
    void ShowFeedback();
    void DrawLine(const Line& line);
    void EraseLine();
    void SetHighlight(zor::platform::ui::HTREEITEM row);

    CZorPtr<IZorUiTreeViewDragAndDrop> drag_;
    zor::platform::ui::HIMAGELIST image_ = nullptr;
    zor::platform::ui::HWND tree_ = nullptr;
    zor::platform::ui::HTREEITEM dragged_ = nullptr;
    zor::platform::ui::HTREEITEM target_ = nullptr;
    CZorPtr<IZorBase> draggedObject_;
    CZorPtr<IZorBase> targetObject_;
    // 0 none, 1 after the target, 2 before it, 4 into it.
    uint64_t mode_ = 0;
    Line line_;
    zor::platform::ui::HTREEITEM highlighted_ = nullptr;
    uint64_t allowed_ = 0;
    bool rightButton_ = false;
    // From Begin until EndImage: the mouse captured and the cursor hidden.
    bool imageShown_ = false;
};
