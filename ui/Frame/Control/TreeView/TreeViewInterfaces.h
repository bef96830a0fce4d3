// The tree view's interfaces: the control, its rows' items, the
// application's callback and drag object, and the two private interfaces
// between the control, its notification handler and the owning window.
#pragma once

#include "core/common/Object/Ptr.h"
#include "core/common/Values/String.h"
#include "platform/ui/Types.h"
#include "ui/Frame/Window/Frame.h"
#include "ui/Frame/Window/WindowCallback.h"

#include <cstdint>

struct IZorArray;
struct IZorUiPoint;
struct IZorUiRectangle;

struct IZorUiTreeViewItem : IZorBase {
    ZOR_INTERFACE(IZorUiTreeViewItem, IZorBase, 0x3ad6e836c1f46733)

    // stateWord: bit 0 selected, bit 1 expanded. 0: no image.
    virtual uint64_t GetImage(uint64_t stateWord) = 0;
    virtual uint64_t GetOverlayImage(uint64_t stateWord) = 0;
    virtual bool HasChildren() = 0;
    virtual void GetText(CZorPtr<IZorString>& out) = 0;
    virtual void GetSecondText(CZorPtr<IZorString>& out) = 0;
};

struct IZorUiTreeViewControl : IZorUiFrame {
    ZOR_INTERFACE(IZorUiTreeViewControl, IZorUiFrame, 0xc43c0e307125e852)

    virtual bool InsertItem(IZorUiTreeViewItem* item, IZorUiTreeViewItem* parent, IZorUiTreeViewItem* previous) = 0;
    virtual void DeleteItem(IZorUiTreeViewItem* item) = 0;
    virtual void DeleteChildren(IZorUiTreeViewItem* item) = 0;
    virtual void RefreshItem(IZorUiTreeViewItem* item) = 0;
    virtual void ReservedItemOperation() = 0;
    virtual void EditLabel(IZorUiTreeViewItem* item) = 0;
    virtual void Expand(IZorUiTreeViewItem* item, bool expand) = 0;
    virtual void SelectItem(IZorUiTreeViewItem* item) = 0;
    virtual void GetSelectedItem(CZorPtr<IZorUiTreeViewItem>& out) = 0;
    virtual bool IsExpanded(IZorUiTreeViewItem* item) = 0;
    // Client coordinates, y downward.
    virtual void HitTest(IZorUiPoint* point, CZorPtr<IZorUiTreeViewItem>& out) = 0;
    virtual void GetItemRect(IZorUiTreeViewItem* item, bool fullRow, CZorPtr<IZorUiRectangle>& out) = 0;
    virtual void GetVisibleItems(CZorPtr<IZorArray>& out) = 0;
};

struct IZorUiTreeViewDragAndDrop : IZorBase {
    ZOR_INTERFACE(IZorUiTreeViewDragAndDrop, IZorBase, 0xae3eddcd1a61312e)

    // Mode: 0 none, 1 after the target, 2 before it, 4 into it; flags: 1 move,
    // 2 copy, 4 link.
    virtual void Evaluate(IZorBase* dragged, IZorBase* above, IZorBase* below, bool lowerHalf, bool nearEdge,
                          uint64_t reserved, uint64_t& mode, CZorPtr<IZorBase>& target, uint64_t& flags) = 0;
    virtual void Unused() = 0;
    virtual void Drop(IZorBase* dragged, uint64_t mode, IZorBase* target, uint64_t command) = 0;
};

// treeId is the control id; a param is a row's item identity (null: none).
struct IZorUiTreeViewCallback : IZorBase {
    ZOR_INTERFACE(IZorUiTreeViewCallback, IZorBase, 0x91c99d28b069221)

    virtual void GetItem(uint64_t /*treeId*/, IZorBase* param, CZorPtr<IZorUiTreeViewItem>& out)
    {
        out = CZorPtr<IZorUiTreeViewItem>::Query(param);
    }
    virtual void OnDeleteItem(uint64_t /*treeId*/, IZorBase* /*param*/) {}
    virtual bool CanExpand(uint64_t /*treeId*/, IZorBase* /*param*/, bool /*expand*/) { return true; }
    virtual void OnExpanded(uint64_t /*treeId*/, IZorBase* /*param*/, bool /*expanded*/) {}
    virtual bool CanBeginLabelEdit(uint64_t /*treeId*/, IZorBase* /*param*/, void* /*record*/) { return true; }
    // Null text: the edit was cancelled; true accepts the new text.
    virtual bool OnEndLabelEdit(uint64_t /*treeId*/, IZorBase* /*param*/, const char16_t* /*text*/) { return true; }
    virtual bool CanChangeSelection(uint64_t /*treeId*/, IZorBase* /*oldParam*/, IZorBase* /*newParam*/) { return true; }
    virtual void OnSelChanged(uint64_t /*treeId*/, IZorBase* /*oldParam*/, IZorBase* /*newParam*/) {}
    virtual void OnKeyDown(uint64_t /*treeId*/, int /*virtualKey*/, void* /*record*/) {}
    virtual uint64_t GetContextMenu(uint64_t /*treeId*/, IZorBase* /*item*/) { return 0; }
    virtual void OnInitContextMenu(uint64_t /*treeId*/, IZorBase* /*item*/) {}
    virtual void GetContextCommandState(uint64_t /*treeId*/, IZorBase* /*item*/, uint64_t /*command*/,
                                        ZorUiCommandState& /*state*/)
    {
    }
    virtual bool OnContextCommand(uint64_t /*treeId*/, IZorBase* /*item*/, uint64_t /*command*/) { return false; }
    virtual void BeginDrag(uint64_t /*treeId*/, IZorBase* /*param*/, bool /*rightButton*/,
                           CZorPtr<IZorUiTreeViewDragAndDrop>& /*out*/)
    {
    }
};

// Between the tree's notification handler, the control and the owning window.
struct IZorUiWinTvControlCallback : IZorBase {
    ZOR_INTERFACE(IZorUiWinTvControlCallback, IZorBase, 0x6818a54efc27cfa3)

    virtual void ForgetItem(IZorBase* item) = 0;
    virtual void SetSelectedItem(IZorBase* item) = 0;
};

// The tree's internal notification handler; drag positions are screen points.
struct IZorUiWinTvCallback : IZorBase {
    ZOR_INTERFACE(IZorUiWinTvCallback, IZorBase, 0x3b1fe51b095f5e19)

    // Answers 1 (not handled) or 2 (handled).
    virtual int OnNotify(const zor::platform::ui::NMHDR* header, IZorUiTreeViewControl* control,
                         IZorUiTreeViewCallback* callback, int64_t& result) = 0;
    virtual void Empty1() = 0;
    virtual void StartDrag(IZorUiTreeViewDragAndDrop* drag, bool rightButton) = 0;
    virtual void DragMove(uint64_t ignored, int64_t x, int64_t y) = 0;
    virtual void EndDragImage(uint64_t ignored, int64_t x, int64_t y) = 0;
    virtual uint64_t IsDropAllowed() = 0;
    virtual void FinishDrag(uint64_t command) = 0;
    virtual void Empty2() = 0;
    virtual void FillDisplayInfo(void* record, IZorUiTreeViewItem* item) = 0;
    virtual int OnBeginLabelEdit(IZorUiTreeViewCallback* callback, uint64_t treeId, void* record, int64_t& result) = 0;
    virtual int OnEndLabelEdit(IZorUiTreeViewCallback* callback, uint64_t treeId, void* record, int64_t& result) = 0;
    virtual int OnKeyDown(IZorUiTreeViewCallback* callback, uint64_t treeId, void* record, int64_t& result) = 0;
    virtual int BeginDragImage(IZorUiTreeViewCallback* callback, uint64_t treeId, void* record, int64_t& result) = 0;
};
