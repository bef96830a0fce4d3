// Tree items with a text, a tree callback and a drag object that record what
// the tree tells them, and a fixture that shows a framework window holding a
// tree view away from the window's client origin.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "platform/ui/Focus.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Window.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/TreeView/TreeViewControl.h"
#include "ui/Geometry/Point.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A tree item whose image, overlay and child flag are set by the test and whose image requests are
// logged.
class CTestItem final : public CZorBaseImpl<CZorObject, IZorUiTreeViewItem> {
public:
    CTestItem(std::u16string text, bool children) : text_(std::move(text)), children_(children) {}
    // Returned as is by GetImage for every state word, so the normal and selected image are the
    // same.
    uint64_t image = 0;
    uint64_t overlay = 0;
    // The state words the tree asked images with.
    std::vector<uint64_t> stateWords;

    uint64_t GetImage(uint64_t stateWord) override
    {
        stateWords.push_back(stateWord);
        return image;
    }
    uint64_t GetOverlayImage(uint64_t) override { return overlay; }
    bool HasChildren() override { return children_; }
    void GetText(CZorPtr<IZorString>& out) override
    {
        out = XZorString::Of(text_.c_str());
    }
    // Leaves out with no second text.
    void GetSecondText(CZorPtr<IZorString>& out) override { out.Reset(); }

private:
    std::u16string text_;
    bool children_;
};

// The item's text, "-" for none.
inline std::string TreeItemName(IZorBase* param)
{
    // Null and objects that are not tree items both fail the query and read as "-".
    auto item = CZorPtr<IZorUiTreeViewItem>::Query(param);
    if (!item)
        return "-";
    CZorPtr<IZorString> text;
    item->GetText(text);
    const std::u16string_view view = XZorString::View(text);
    // Each UTF-16 unit is narrowed to one char, so only ASCII texts read back intact.
    return std::string(view.begin(), view.end());
}

// Answers Evaluate with a fixed mode and flags, naming the row beside the gap
// that the mode points at, and records what it is asked and told.
class CTestDrag final : public CZorBaseImpl<CZorObject, IZorUiTreeViewDragAndDrop> {
public:
    uint64_t mode = 0;
    uint64_t flags = 0;
    struct Asked {
        std::string dragged, above, below;
        bool lowerHalf = false;
        bool nearEdge = false;
    };
    std::vector<Asked> asked;
    // "dragged mode target command"
    std::vector<std::string> drops;

    // Each call logs the names of the dragged row and of the rows above and below the gap, with
    // the half and edge flags, then answers with the preset mode and flags.
    void Evaluate(IZorBase* dragged, IZorBase* above, IZorBase* below, bool lowerHalf, bool nearEdge, uint64_t,
                  uint64_t& outMode, CZorPtr<IZorBase>& target, uint64_t& outFlags) override
    {
        asked.push_back({TreeItemName(dragged), TreeItemName(above), TreeItemName(below), lowerHalf, nearEdge});
        outMode = mode;
        outFlags = flags;
        IZorBase* under = lowerHalf ? above : below;
        // Mode 1 picks the row above the gap, mode 2 the row below, and any other mode the row
        // under the pointer, which is the row above when the pointer is in a row's lower half. For
        // example, in the lower half of row c the gap lies between c and d, so mode 1 and mode 4
        // both pick c, and mode 2 picks d.
        target.Assign(mode == 1 ? above : mode == 2 ? below : under);
    }
    void Unused() override {}
    // A null target reads as "-" in the record, so a drop with no target still shows up.
    void Drop(IZorBase* dragged, uint64_t dropMode, IZorBase* target, uint64_t command) override
    {
        drops.push_back(TreeItemName(dragged) + " " + std::to_string(dropMode) + " " + TreeItemName(target) + " " +
                        std::to_string(command));
    }
};

// Records what the tree reports, by the items' texts.
class CTreeCallback final : public CZorBaseImpl<CZorObject, IZorUiTreeViewCallback> {
public:
    std::vector<std::string> events;
    // Answered to CanChangeSelection; false keeps the current selection when the user clicks
    // another row.
    bool allowSelection = true;
    // Called before each expand or collapse; expansion is never refused, since CanExpand always
    // returns true.
    std::function<void(IZorBase*, bool)> onExpanding;
    // Set from OnEndLabelEdit: the typed text, or nullopt when the tree passes no text, as it does
    // for a cancelled edit.
    std::optional<std::u16string> editedText;
    bool editEnded = false;
    std::vector<int> keys;
    // Context menus: the menu answered, the states set per command, and what
    // the tree asked ("menu a", "init a", "command a 801").
    uint64_t contextMenu = 0;
    std::function<void(uint64_t, ZorUiCommandState&)> commandState;
    std::vector<std::string> menuEvents;
    // Asked at GetContextMenu: the selected row then.
    std::function<void()> onGetContextMenu;
    // Handed out by BeginDrag; while it is null a drag gets no drag-and-drop object.
    CZorPtr<CTestDrag> drag;

    void OnDeleteItem(uint64_t, IZorBase* param) override { events.push_back("delete " + TreeItemName(param)); }
    bool CanExpand(uint64_t, IZorBase* param, bool expand) override
    {
        if (onExpanding)
            onExpanding(param, expand);
        return true;
    }
    bool CanChangeSelection(uint64_t, IZorBase*, IZorBase*) override { return allowSelection; }
    void OnSelChanged(uint64_t, IZorBase* oldParam, IZorBase* newParam) override
    {
        events.push_back("select " + TreeItemName(oldParam) + ">" + TreeItemName(newParam));
    }
    bool OnEndLabelEdit(uint64_t, IZorBase*, const char16_t* text) override
    {
        editEnded = true;
        // Building an optional from a null pointer would be undefined, hence the explicit check.
        editedText = text ? std::optional<std::u16string>(text) : std::nullopt;
        return true;
    }
    void OnKeyDown(uint64_t, int virtualKey, void*) override { keys.push_back(virtualKey); }
    uint64_t GetContextMenu(uint64_t, IZorBase* item) override
    {
        menuEvents.push_back("menu " + TreeItemName(item));
        if (onGetContextMenu)
            onGetContextMenu();
        return contextMenu;
    }
    void OnInitContextMenu(uint64_t, IZorBase* item) override { menuEvents.push_back("init " + TreeItemName(item)); }
    void GetContextCommandState(uint64_t, IZorBase*, uint64_t command, ZorUiCommandState& state) override
    {
        if (commandState)
            commandState(command, state);
    }
    bool OnContextCommand(uint64_t, IZorBase* item, uint64_t command) override
    {
        menuEvents.push_back("command " + TreeItemName(item) + " " + std::to_string(command));
        return true;
    }
    // Logs which button started the drag, so tests can tell a left drag from a right drag.
    void BeginDrag(uint64_t, IZorBase* param, bool rightButton, CZorPtr<IZorUiTreeViewDragAndDrop>& out) override
    {
        events.push_back(std::string(rightButton ? "right drag " : "drag ") + TreeItemName(param));
        out = drag;
    }
};

// WindowCallback is the callback of the framework window that holds the tree, so drag tests can
// use a recording callback and check the window's own mouse calls.
template <class WindowCallback>
class TreeFixtureWith : public UiSessionTest {
protected:
    static constexpr uint64_t kTreeId = 31;
    // Where the tree sits in the window's client area.
    static constexpr int kTreeLeft = 20;
    static constexpr int kTreeTop = 30;

    // Builds a shown 360 by 300 window with a 300 by 200 tree at client (20, 30) that allows label
    // editing and shows expand buttons, then registers the tree callback on the window under
    // kTreeId. The window routes the tree's notifications to that callback by control id.
    TreeFixtureWith()
    {
        windowCallback_ = ZorNew<WindowCallback>();
        window_ = NewWindow(windowCallback_.Get(), 360, 300);
        window_->Hide(false);
        ZorUiTreeViewParams params;
        params.parent = window_;
        params.rectangle = CZorUiRectangle::New(kTreeLeft, kTreeTop, kTreeLeft + 300, kTreeTop + 200);
        params.controlId = kTreeId;
        params.editLabels = true;
        params.hasButtons = true;
        XZorUiTreeViewControl::Create(params, tree_);
        callback_ = ZorNew<CTreeCallback>();
        // The window may fail to be created; the tree then stays unconnected and the tests check
        // tree_ first.
        if (window_)
            window_->SetControlCallback(kTreeId, static_cast<IZorUiTreeViewCallback*>(callback_.Get()));
    }
    ~TreeFixtureWith() override
    {
        // The tree is released before its parent window is destroyed, and the callbacks last, so
        // nothing the window still calls during teardown is gone.
        tree_.Reset();
        if (window_)
            window_->Destroy();
        window_.Reset();
        callback_.Reset();
        windowCallback_.Reset();
    }

    CZorPtr<CTestItem> Item(std::u16string text, bool children = false)
    {
        return ZorNew<CTestItem>(std::move(text), children);
    }

    // Root rows in the order given.
    std::vector<CZorPtr<CTestItem>> Rows(std::initializer_list<const char16_t*> texts)
    {
        // The first text goes in with no previous row, so it becomes the root's first row; each
        // later text goes after the row inserted just before it. For {a, b, c} the tree shows a,
        // b, c, and the returned vector keeps the items alive for the test.
        std::vector<CZorPtr<CTestItem>> rows;
        for (const char16_t* text : texts) {
            rows.push_back(Item(text));
            EXPECT_TRUE(tree_->InsertItem(rows.back().Get(), nullptr, rows.size() > 1 ? rows[rows.size() - 2].Get() : nullptr));
        }
        return rows;
    }

    // The tree's platform handle, which mouse, key and focus calls take.
    zor::platform::ui::HWND TreeWindow() const { return CZorPtr<IZorUiWinFrame>::Query(tree_)->GetHwnd(); }

    std::vector<std::string> Visible() const
    {
        CZorPtr<IZorArray> items;
        tree_->GetVisibleItems(items);
        std::vector<std::string> names;
        // A null array gives an empty list instead of failing.
        for (uint64_t i = 0; items && i < items->GetCount(); ++i) {
            CZorPtr<IZorBase> element;
            items->Get(element, i);
            names.push_back(TreeItemName(element.Get()));
        }
        return names;
    }

    // The row's text part (or whole row) in the tree's client coordinates.
    zor::platform::ui::RECT RowRect(IZorUiTreeViewItem* item, bool fullRow = false) const
    {
        CZorPtr<IZorUiRectangle> rect;
        tree_->GetItemRect(item, fullRow, rect);
        // A missing rectangle fails the test, and an all-zero rectangle is returned so that the
        // caller's arithmetic stays defined.
        EXPECT_TRUE(rect);
        if (!rect)
            return {};
        return {static_cast<int>(rect->GetLeft()), static_cast<int>(rect->GetTop()),
                static_cast<int>(rect->GetRight()), static_cast<int>(rect->GetBottom())};
    }

    zor::platform::ui::POINT RowCentre(IZorUiTreeViewItem* item) const
    {
        const zor::platform::ui::RECT rect = RowRect(item);
        // Integer centre of the text part: a rectangle (10, 0, 30, 16) gives (20, 8).
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    CZorPtr<WindowCallback> windowCallback_;
    CZorPtr<IZorUiWindow> window_;
    CZorPtr<IZorUiTreeViewControl> tree_;
    CZorPtr<CTreeCallback> callback_;
};

using TreeFixture = TreeFixtureWith<CRecordingCallback>;
