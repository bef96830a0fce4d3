/*
 * Tests how a window dispatches WM_NOTIFY to per-control handlers registered on its container.
 * Three STATIC children stand in for a tab, a tree and a list control, each with its own control
 * id. Each id gets a handler that records the codes it sees, and the tree id also gets a recording
 * control object and a tree callback. Notify builds a tree-view notification record, passes it
 * through the window's dispatcher and returns the dispatcher's result. The tests check which code
 * ranges reach which handler, that a deleted tree item is forgotten, and that a begin-drag starts
 * a drag only when the callback hands out a drag object.
 */
#include "platform/ui/ListView.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Window.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/ListView/ListViewInterfaces.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"
#include "ui/Frame/Control/TreeView/TreeViewInterfaces.h"
#include "ui/Frame/Control/WinControl.h"
#include "ui/Frame/Window/WindowProc.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

constexpr int kTabId = 11;
constexpr int kTreeId = 12;
constexpr int kNotifyListId = 13;

class CTabHandler final : public CZorBaseImpl<CZorObject, IZorUiWinTabCallback> {
public:
    std::vector<int32_t> codes;
    int OnNotify(const pui::NMHDR* header, IZorUiTabControl*, int64_t&) override
    {
        codes.push_back(header->code);
        // Differs from the dispatcher's default of 1, so a routed code shows in Notify's result.
        return 2;
    }
};

class CListHandler final : public CZorBaseImpl<CZorObject, IZorUiWinLvCallback> {
public:
    std::vector<int32_t> codes;
    int OnNotify(const pui::NMHDR* header, IZorUiListViewControl*, IZorUiListViewCallback*, int64_t&) override
    {
        codes.push_back(header->code);
        return 2;
    }
};

class CDrag final : public CZorBaseImpl<CZorObject, IZorUiTreeViewDragAndDrop> {
public:
    void Evaluate(IZorBase*, IZorBase*, IZorBase*, bool, bool, uint64_t, uint64_t&, CZorPtr<IZorBase>&,
                  uint64_t&) override
    {
    }
    void Unused() override {}
    void Drop(IZorBase*, uint64_t, IZorBase*, uint64_t) override {}
};

class CTreeHandler final : public CZorBaseImpl<CZorObject, IZorUiWinTvCallback> {
public:
    std::vector<int32_t> codes;
    IZorUiTreeViewCallback* lastCallback = nullptr;
    CZorPtr<IZorUiTreeViewDragAndDrop> drag;
    bool rightButton = false;
    int moves = 0;

    int OnNotify(const pui::NMHDR* header, IZorUiTreeViewControl*, IZorUiTreeViewCallback* callback,
                 int64_t&) override
    {
        codes.push_back(header->code);
        lastCallback = callback;
        // Returns the same 1 as an unrouted code, so tree routing is checked through codes, not
        // the result.
        return 1;
    }
    void Empty1() override {}
    void StartDrag(IZorUiTreeViewDragAndDrop* object, bool right) override
    {
        // Kept so the test can compare the object handed out and later release it.
        drag.Assign(object);
        rightButton = right;
    }
    // Counted to show mouse moves reach the handler while a drag runs.
    void DragMove(uint64_t, int64_t, int64_t) override { ++moves; }
    void EndDragImage(uint64_t, int64_t, int64_t) override {}
    uint64_t IsDropAllowed() override { return 0; }
    void FinishDrag(uint64_t) override {}
    void Empty2() override {}
    void FillDisplayInfo(void*, IZorUiTreeViewItem*) override {}
    int OnBeginLabelEdit(IZorUiTreeViewCallback*, uint64_t, void*, int64_t&) override { return 1; }
    int OnEndLabelEdit(IZorUiTreeViewCallback*, uint64_t, void*, int64_t&) override { return 1; }
    int OnKeyDown(IZorUiTreeViewCallback*, uint64_t, void*, int64_t&) override { return 1; }
    int BeginDragImage(IZorUiTreeViewCallback*, uint64_t, void*, int64_t&) override { return 1; }
};

class CTreeCallback final : public CZorBaseImpl<CZorObject, IZorUiTreeViewCallback> {
public:
    CZorPtr<IZorUiTreeViewDragAndDrop> dragToHand;
    std::vector<IZorBase*> dragged;
    void BeginDrag(uint64_t, IZorBase* param, bool, CZorPtr<IZorUiTreeViewDragAndDrop>& out) override
    {
        dragged.push_back(param);
        // A null dragToHand means no drag is started.
        out = dragToHand;
    }
};

// A tree control that records the items its window tells it to forget.
class CTreeControl final : public CZorUiWinControl<IZorUiFrame, IZorUiWinTvControlCallback> {
public:
    using CZorUiWinControl::CZorUiWinControl;
    std::vector<IZorBase*> forgotten;
    // Lets the delete test check that the item from itemOld.lParam reached the control.
    void ForgetItem(IZorBase* item) override { forgotten.push_back(item); }
    void SetSelectedItem(IZorBase*) override {}
};

class NotifyTest : public UiSessionTest {
protected:
    NotifyTest()
    {
        window_ = NewWindow(callback_.Get());
        hwnd_ = Handle(window_);
        container_ = CZorPtr<IZorUiWinContainer>::Query(window_);
        for (const int id : {kTabId, kTreeId, kNotifyListId}) {
            // Each child's menu handle carries its control id, which Notify reads back with
            // GetDlgCtrlID.
            children_.push_back(pui::CreateWindowExW(0, u"STATIC", u"", pui::WS_CHILD | pui::WS_VISIBLE, 0, 0, 10, 10,
                                                     hwnd_, reinterpret_cast<pui::HMENU>(static_cast<std::uintptr_t>(id)),
                                                     instance_, nullptr));
        }
        // Only the tree child gets a control object, so only it can forget items.
        tree_ = ZorNew<CTreeControl>(children_[1]);
        container_->AddControl(kTreeId, tree_.Get());
        container_->SetInternalCallback(kTabId, tab_->AsBase());
        container_->SetInternalCallback(kTreeId, treeHandler_->AsBase());
        container_->SetInternalCallback(kNotifyListId, list_->AsBase());
        // Set on the window rather than the container; this is the callback the tree handler
        // receives.
        window_->SetControlCallback(kTreeId, treeCallback_->AsBase());
    }
    ~NotifyTest() override
    {
        window_->Destroy();
        uitest::RunUntilIdle();
    }

    int Notify(pui::HWND from, int32_t code, pui::LPARAM oldParam = 0, pui::LPARAM newParam = 0)
    {
        // A tree-view record begins with the common header, so tab and list handlers read it as a
        // plain NMHDR. Only the header and the two item lParams are filled.
        pui::NMTREEVIEWW record;
        record.hdr.hwndFrom = from;
        record.hdr.idFrom = static_cast<pui::UINT_PTR>(pui::GetDlgCtrlID(from));
        record.hdr.code = code;
        record.itemOld.lParam = oldParam;
        record.itemNew.lParam = newParam;
        int64_t result = 0;
        // wParam carries the sender's id as WM_NOTIFY expects; the int returned is the result, and
        // the value written to result is ignored.
        return ZorUiDispatchWindowMessage(hwnd_, pui::WM_NOTIFY, record.hdr.idFrom,
                                          reinterpret_cast<pui::LPARAM>(&record), result);
    }

    CZorPtr<CRecordingCallback> callback_ = ZorNew<CRecordingCallback>();
    CZorPtr<CTabHandler> tab_ = ZorNew<CTabHandler>();
    CZorPtr<CTreeHandler> treeHandler_ = ZorNew<CTreeHandler>();
    CZorPtr<CListHandler> list_ = ZorNew<CListHandler>();
    CZorPtr<CTreeCallback> treeCallback_ = ZorNew<CTreeCallback>();
    CZorPtr<CTreeControl> tree_;
    CZorPtr<IZorUiWindow> window_;
    CZorPtr<IZorUiWinContainer> container_;
    pui::HWND hwnd_ = nullptr;
    std::vector<pui::HWND> children_;
};

TEST_F(NotifyTest, CodesReachTheHandlerOfTheirRangeOnly)
{
    struct Row {
        int32_t code;
        int child; // 0 tab, 1 tree, 2 list
        int expectedCode;
    };
    // Each code comes from the child whose handler owns its range. The pairs hit both ends: tab
    // -550 and -580, tree -400 and -499, list -100 and -199.
    const Row routed[] = {{-550, 0, 2}, {-580, 0, 2}, {-400, 1, 1}, {-499, 1, 1}, {-100, 2, 2}, {-199, 2, 2}};
    for (const Row& row : routed)
        EXPECT_EQ(Notify(children_[row.child], row.code), row.expectedCode) << row.code;
    EXPECT_EQ(tab_->codes, (std::vector<int32_t>{-550, -580}));
    EXPECT_EQ(treeHandler_->codes, (std::vector<int32_t>{-400, -499}));
    EXPECT_EQ(treeHandler_->lastCallback, static_cast<IZorUiTreeViewCallback*>(treeCallback_.Get()));
    EXPECT_EQ(list_->codes, (std::vector<int32_t>{-100, -199}));

    // Codes just outside each range, or outside all of them, reach no handler from any child and
    // return 1.
    for (const int32_t code : {-1, -99, -700, -720, -549, -581}) {
        for (const pui::HWND child : children_)
            EXPECT_EQ(Notify(child, code), 1) << code;
    }
    EXPECT_EQ(tab_->codes.size() + treeHandler_->codes.size() + list_->codes.size(), 6u);

    ZorTraceCapture traces;
    // A tree-range code from the tab child finds no tree handler for that id and leaves one trace.
    EXPECT_EQ(Notify(children_[0], -420), 1) << "a tree code from a control without a tree handler";
    EXPECT_EQ(traces.Count(), 1u);
}

TEST_F(NotifyTest, DeletedTreeItemIsForgottenAndTheNotificationHandled)
{
    auto item = ZorNew<CCountedThing>();
    // The delete returns 2 even though the tree handler returns 1, after the control is given the
    // item from itemOld.lParam.
    EXPECT_EQ(Notify(children_[1], pui::TVN_DELETEITEMW, reinterpret_cast<pui::LPARAM>(item->AsBase())), 2);
    EXPECT_EQ(tree_->forgotten, std::vector<IZorBase*>{item->AsBase()});
    EXPECT_EQ(treeHandler_->codes, std::vector<int32_t>{pui::TVN_DELETEITEMW});
}

TEST_F(NotifyTest, BeginDragStartsADragOnlyWhenTheCallbackHandsOutADragObject)
{
    auto item = ZorNew<CCountedThing>();
    const auto param = reinterpret_cast<pui::LPARAM>(item->AsBase());
    // The item goes in itemNew.lParam; with no drag object handed out, the handler is not called
    // and the result is 1.
    EXPECT_EQ(Notify(children_[1], pui::TVN_BEGINDRAGW, 0, param), 1);
    EXPECT_FALSE(treeHandler_->drag) << "no drag object, no drag";
    EXPECT_TRUE(treeHandler_->codes.empty());

    treeCallback_->dragToHand = ZorNew<CDrag>();
    // The test expects this code to start a drag with the right-button flag set.
    Notify(children_[1], -457, 0, param);
    EXPECT_EQ(treeHandler_->drag.Get(), treeCallback_->dragToHand.Get());
    EXPECT_TRUE(treeHandler_->rightButton);
    // Both notifications asked the callback, each with the item's parameter.
    EXPECT_EQ(treeCallback_->dragged, (std::vector<IZorBase*>{item->AsBase(), item->AsBase()}));
    EXPECT_EQ(treeHandler_->codes, std::vector<int32_t>{-457});

    // The drag handler now steers with the mouse.
    uitest::MoveMouse(hwnd_, pui::POINT{50, 50});
    uitest::RunUntilIdle();
    EXPECT_EQ(treeHandler_->moves, 1);
    // Drops the handler's hold on the drag object at the end of the test.
    treeHandler_->drag.Reset();
}

} // namespace
