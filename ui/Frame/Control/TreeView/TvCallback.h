// The tree's notification handler: turns the window's tree notifications
// into calls on the application's callback, and holds the drag state.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"
#include "ui/Frame/Control/TreeView/TvDrag/TvDrag.h"
#include "ui/Image/ImageListInterfaces.h"

#include <cstdint>

// The handler an application's tree control is given. Each notification entry gets the tree's
// callback and an out result for the window's answer. The drag entries share the one drag_ this
// handler owns, so a handler holds the state of at most one drag at a time.
class CZorUiWinTvCallback final : public CZorBaseImpl<CZorObject, IZorUiWinTvCallback> {
public:
    static constexpr uint64_t kClassId = 0x3dbcef5d92a19c5c;

    // Takes over both references by move. The constructor itself checks neither for null.
    CZorUiWinTvCallback(CZorPtr<IZorUiWinImageList> imageList, CZorPtr<IZorArray> extraList) noexcept
        : imageList_(std::move(imageList)), extraList_(std::move(extraList))
    {
    }

    int OnNotify(const zor::platform::ui::NMHDR* header, IZorUiTreeViewControl* control,
                 IZorUiTreeViewCallback* callback, int64_t& result) override;
    // Does nothing; it only fills its place in the interface.
    void Empty1() override {}
    void StartDrag(IZorUiTreeViewDragAndDrop* drag, bool rightButton) override;
    void DragMove(uint64_t ignored, int64_t x, int64_t y) override;
    void EndDragImage(uint64_t ignored, int64_t x, int64_t y) override;
    uint64_t IsDropAllowed() override;
    void FinishDrag(uint64_t command) override;
    // Does nothing; it only fills its place in the interface.
    void Empty2() override {}
    void FillDisplayInfo(void* record, IZorUiTreeViewItem* item) override;
    int OnBeginLabelEdit(IZorUiTreeViewCallback* callback, uint64_t treeId, void* record, int64_t& result) override;
    int OnEndLabelEdit(IZorUiTreeViewCallback* callback, uint64_t treeId, void* record, int64_t& result) override;
    int OnKeyDown(IZorUiTreeViewCallback* callback, uint64_t treeId, void* record, int64_t& result) override;
    int BeginDragImage(IZorUiTreeViewCallback* callback, uint64_t treeId, void* record, int64_t& result) override;

    uint64_t GetClassId() override { return kClassId; }

private:
    // Private, so the handler can't live on the stack or be deleted from outside; it exists only
    // as a counted object.
    ~CZorUiWinTvCallback() override = default;

    // Given at construction and held for as long as the handler lives.
    CZorPtr<IZorUiWinImageList> imageList_;
    // Held for the control's life; nothing reads it.
    CZorPtr<IZorArray> extraList_;
    // The drag state can't be copied, and so neither can the handler.
    XZorUiWinTvDrag drag_;
};
