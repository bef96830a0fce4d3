// A main window as the explorer lays it out while a project is open, made
// directly: a real tree view (101) left of a splitter at 300, an explorer
// tree over a storage holding
//   Folder (Sub (Deep), Leaf)
//   Other
// with the top level shown, and a project control over all of it. The tree
// callback builds a row's children when it expands, as the main window does.
#pragma once

#include "core/common/Object/Comparable.h"
#include "core/common/Sets/Arrays/ArrayInterfaces.h"
#include "core/common/Sets/Arrays/ArrayV.h"
#include "core/common/System/ProcessReferences.h"
#include "explorer/Commands/Commands.h"
#include "explorer/MainWindow/MainWindowInterfaces.h"
#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "explorer/TreeView/TreeViewControl/TreeViewControl.h"
#include "explorer/tests/TestTreeNode.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "project/storage/Storage/Storage.h"
#include "testing/LeakCheck.h"
#include "testing/ui/UiLockMade.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Tab/TabItem.h"
#include "ui/Frame/Control/TreeView/TreeViewControl.h"
#include "ui/Frame/Window/Window.h"
#include "ui/Geometry/Rectangle.h"
#include "ui/Session/WinSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace explorer_test {

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

// The id under which the tree view is created and under which the window routes its callback to
// treeCallback_.
inline constexpr uint64_t kTreeId = 101;
// Splitter position in client pixels; the tree's rectangle stops two pixels short of it, at kSplit
// - 2.
inline constexpr int64_t kSplit = 300;
// Outer window size; the tree and the splitter are sized from the client size read after creation,
// not from these.
inline constexpr int64_t kWidth = 800;
inline constexpr int64_t kHeight = 600;

// Registers an empty panel template with the given font size once per process.
inline void AddPageTemplate(uint16_t id, int pointSize)
{
    // A template already present under the id is left as it is, so a second call with the same id
    // and another point size keeps the first font.
    const pui::HINSTANCE instance = pui::GetModuleHandleW(nullptr);
    if (pui::FindResourceData(instance, pui::ResourceKind::Dialog, id))
        return;
    // A 100 by 60 child-style panel with no controls; only its size and font differ between the
    // two registered ids.
    auto dialog = std::make_shared<pui::DialogTemplate>();
    dialog->cx = 100;
    dialog->cy = 60;
    dialog->pointSize = pointSize;
    dialog->face = u"MS Shell Dlg";
    dialog->style = pui::WS_CHILD;
    pui::AddResource(instance, pui::ResourceKind::Dialog, id, dialog);
}

// Adds nothing to the base, so the window gets the default handling for every callback.
class CPlainWindowCallback final : public CZorBaseImpl<CZorObject, IZorUiWindowCallback> {};

// Expanding a row inserts its children's rows as the main window does; collapsing, a row whose key
// has no tree node, or unset tree or rows pointers allow the expand without inserting anything.
class CExpandingTreeCallback final : public CZorBaseImpl<CZorObject, IZorUiTreeViewCallback> {
public:
    IZorUiTreeViewControl* tree = nullptr;
    IZorUiExpKeyRows* rows = nullptr;

    // Returns true on every path, so it never vetoes an expand or a collapse.
    bool CanExpand(uint64_t, IZorBase* param, bool expand) override
    {
        const CZorPtr<IZorStnKey> key = ZorUiExpRowKey(param);
        const auto node = ZorUiExpNodeOf(key.Get());
        if (!expand || !node || !tree || !rows)
            return true;
        // previousRow starts null, so the first child is inserted first under its parent, and each
        // later child goes after the one before it, which keeps the stored sibling order.
        CZorPtr<IZorUiTreeViewItem> parentRow, previousRow;
        rows->GetRow(key.Get(), parentRow);
        // Walks the stored first-child link, then the next-sibling links, until a key has no next.
        for (CZorPtr<IZorStnKey> child = ZorUiExpFirstChildKey(node.Get()); child;
             child = ZorUiExpNextKey(ZorUiExpNodeOf(child.Get()).Get())) {
            CZorPtr<IZorUiTreeViewItem> row;
            rows->GetRow(child.Get(), row);
            // A failed insert fails the test but lets the loop go on to the remaining children.
            EXPECT_TRUE(tree->InsertItem(row.Get(), parentRow.Get(), previousRow.Get()));
            previousRow = row;
        }
        return true;
    }
};

// What the panes ask of the main window; records the calls in `log`.
class CStubMainCallback final : public CZorBaseImpl<CZorObject, IZorUiExpMainCallback> {
public:
    // Not owned; while null, the calls are not recorded.
    std::vector<std::string>* log = nullptr;
    // Returned as it is from every OpenPath call; null unless a test sets it.
    CZorPtr<IZorRc> openAnswer;
    // Run inside OpenPath, as a real open replaces the pane.
    std::function<void()> onOpen;

    void GetProjectPath(CZorPtr<IZorString>& out) override { out = XZorString::Of(u"P.vmp"); }
    bool Save() override
    {
        Log("save");
        return true;
    }
    // Clears both outputs and reports success, so a caller sees a save with no failure text.
    bool SaveHoldingFailure(CZorPtr<IZorString>& caption, CZorPtr<IZorString>& text) override
    {
        caption = nullptr;
        text = nullptr;
        Log("save holding failure");
        return true;
    }
    CZorPtr<IZorRc> OpenPath(const char16_t* path) override
    {
        // The path is narrowed unit by unit into the log entry, so entries compare as expected for
        // ASCII paths.
        Log("open " + std::string(path, path + std::char_traits<char16_t>::length(path)));
        // Runs after the call is logged and before the answer is returned, so a test can replace
        // the pane mid-open.
        if (onOpen)
            onOpen();
        return openAnswer;
    }
    void ShowProgressBar(IZorBase*) override { Log("progress"); }

private:
    void Log(std::string entry)
    {
        if (log)
            log->push_back(std::move(entry));
    }
};

// Two template ids registered by the fixture: the first with an 8-point font, the second with 14
// points.
inline constexpr uint16_t kPageTemplate = 29611;
inline constexpr uint16_t kBigPageTemplate = 29612;

// A property page; counts its windows and the times its tab was shown.
class CTestPage final : public CZorBaseImpl<CZorObject, IZorUiPanelCallback, IZorUiFrameTabCallback> {
public:
    explicit CTestPage(uint64_t templateId = kPageTemplate) : templateId_(templateId) {}

    // OnAttach counts into made and OnDetach into destroyed; activated lists each index passed to
    // OnActivate, in call order.
    int made = 0;
    int destroyed = 0;
    std::vector<uint64_t> activated;

    uint64_t GetTemplateId() override { return templateId_; }
    bool OnInitFocus(uint64_t) override { return true; }
    void OnAttach(IZorUiWindow*) override { ++made; }
    void OnDetach() override { ++destroyed; }
    bool CanLeave(IZorUiTabControl*, uint64_t) override
    {
        // Reaching this fails the test: nothing here may ask the page for permission to leave its
        // tab.
        ADD_FAILURE() << "the leave permission is never asked";
        return true;
    }
    void OnActivate(IZorUiTabControl*, uint64_t index) override { activated.push_back(index); }

private:
    uint64_t templateId_;
};

// A node's property: one page, or tabs over pages. Apply answers `applies`
// and hands out `replacement` once.
class CTestProperty final : public CZorBaseImpl<CZorObject, IZorUiExpProperty> {
public:
    CZorPtr<IZorUiPanelCallback> panel;
    // GetTabs reports tabs only while this is non-empty; panel is the single page otherwise.
    std::vector<CZorPtr<CTestPage>> pages; // the tabs' pages when there is no panel
    uint64_t selectedTab = 0;
    std::vector<uint64_t> reported;
    bool applies = true;
    int applied = 0;
    CZorPtr<IZorBase> replacement;

    // out is reset first, so a refused apply leaves it empty; a successful one moves replacement
    // out, so every later success hands out null.
    bool Apply(CZorPtr<IZorBase>& out) override
    {
        ++applied;
        out.Reset();
        if (!applies)
            return false;
        out = std::move(replacement);
        return true;
    }
    void GetPanel(CZorPtr<IZorUiPanelCallback>& out) override { out = panel; }
    // No pages gives a null array; titles repeat every three pages, so with four pages the fourth
    // tab is "General" again.
    void GetTabs(CZorPtr<IZorArray>& out) override
    {
        out.Reset();
        if (pages.empty())
            return;
        auto tabs = ZorNew<CZorArrayV>();
        const char16_t* titles[] = {u"General", u"Formula", u"Results"};
        for (size_t i = 0; i < pages.size(); ++i)
            tabs->Append(ZorNew<CZorUiTabItem>(static_cast<IZorUiPanelCallback*>(pages[i].Get()), titles[i % 3], 0)
                             ->AsBase());
        out.Assign(static_cast<IZorArray*>(tabs.Get()));
    }
    uint64_t GetSelectedTab() override { return selectedTab; }
    // Only records the index; selectedTab stays as the test set it.
    void SetSelectedTab(uint64_t index) override { reported.push_back(index); }
};

// One page on the 8-point template and no tabs.
inline CZorPtr<CTestProperty> PanelProperty()
{
    auto property = ZorNew<CTestProperty>();
    property->panel = ZorNew<CTestPage>();
    return property;
}

// count pages on the 8-point template and no panel.
inline CZorPtr<CTestProperty> TabsProperty(size_t count)
{
    auto property = ZorNew<CTestProperty>();
    for (size_t i = 0; i < count; ++i)
        property->pages.push_back(ZorNew<CTestPage>());
    return property;
}

inline std::u16string WindowText(pui::HWND window)
{
    // The buffer is zeroed so that nothing copied yields an empty string; text past the buffer is
    // cut off.
    char16_t buffer[128] = {};
    pui::GetWindowTextW(window, buffer, 128);
    return buffer;
}

class PaneFixture : public ZorLeakChecked<UiLockMade> {
protected:
    // Builds in order: templates, window, tree, splitter, stored tree, explorer tree, rows,
    // project control; if the window cannot be made it returns early, leaving the rest null for
    // the destructor to skip.
    PaneFixture() : session_(ZorNew<CZorUiWinSession>(pui::GetModuleHandleW(nullptr)))
    {
        AddPageTemplate(kPageTemplate, 8);
        AddPageTemplate(kBigPageTemplate, 14);
        ZorUiWindowRecord record;
        record.callback = ZorNew<CPlainWindowCallback>();
        record.x = 0;
        record.y = 0;
        record.width = kWidth;
        record.height = kHeight;
        ZorUiCreateWindow(record, window_);
        if (!window_)
            return;
        window_->Hide(false);
        CZorPtr<IZorUiPoint> client;
        // The client size, not kWidth and kHeight, gives the tree height and the splitter's
        // vertical extent.
        window_->GetClientSize(client);
        clientWidth_ = client->GetX();
        clientHeight_ = client->GetY();

        window_->SetControlCallback(kTreeId, static_cast<IZorUiTreeViewCallback*>(treeCallback_.Get()));
        ZorUiTreeViewParams params;
        params.parent = window_;
        params.rectangle = CZorUiRectangle::New(0, 0, kSplit - 2, clientHeight_);
        params.controlId = kTreeId;
        params.hasButtons = true;
        params.linesAtRoot = true;
        XZorUiTreeViewControl::Create(params, tree_);
        splitter_->Attach(window_.Get());
        splitter_->SetPosition(kSplit);
        splitter_->SetVerticalExtent(0, clientHeight_);
        splitter_->Show(true);

        ZorStnCreateStorage(storage_);
        folder_ = Store(u"Folder");
        sub_ = Store(u"Sub");
        deep_ = Store(u"Deep");
        leaf_ = Store(u"Leaf");
        other_ = Store(u"Other");
        // Insert takes key, parent, previous sibling: Other goes after Folder on the top level,
        // Sub first under Folder, Leaf after Sub, Deep under Sub.
        EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(other_.Get(), nullptr, folder_.Get(), nullptr));
        EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(sub_.Get(), folder_.Get(), nullptr, nullptr));
        EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(leaf_.Get(), folder_.Get(), sub_.Get(), nullptr));
        EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(deep_.Get(), sub_.Get(), nullptr, nullptr));

        explorerTree_ = CZorUiExpTreeViewControl::Create(tree_.Get(), storage_.Get());
        rows_ = CZorPtr<IZorUiExpKeyRows>::Query(explorerTree_);
        // Raw pointers; the fixture's own references keep tree and rows alive for as long as the
        // callback may run.
        treeCallback_->tree = tree_.Get();
        treeCallback_->rows = rows_.Get();
        // Only the top level is inserted here; deeper rows appear only when a row expands, through
        // treeCallback_.
        EXPECT_TRUE(tree_->InsertItem(Row(folder_).Get(), nullptr, nullptr));
        EXPECT_TRUE(tree_->InsertItem(Row(other_).Get(), nullptr, Row(folder_).Get()));

        mainCallback_->log = &log_;
        control_ = CZorUiExpProjectControl::Create(mainCallback_->AsBase(), window_.Get(), nullptr, nullptr, nullptr,
                                                   storage_.Get(), static_cast<IZorUiExpCommands*>(commands_.Get()));
        CZorUiExpProjectControl::AttachTree(control_.Get(), tree_.Get(), explorerTree_.Get(), splitter_.Get());
        // Pending messages are handled before the test body starts.
        uitest::RunUntilIdle();
    }
    // Project control and explorer tree are detached before being released, the window is
    // destroyed before the splitter is dropped, and storage Clear releases the stored nodes before
    // the session and its process reference go.
    ~PaneFixture() override
    {
        if (const auto ex = CZorPtr<IZorUiExpProjectExControl>::Query(control_))
            ex->Detach();
        control_.Reset();
        commands_->Clear();
        if (const auto ex = CZorPtr<IZorUiExpTreeViewExControl>::Query(explorerTree_))
            ex->Detach();
        rows_.Reset();
        explorerTree_.Reset();
        tree_.Reset();
        if (window_)
            window_->Destroy();
        window_.Reset();
        splitter_.Reset();
        folder_.Reset();
        sub_.Reset();
        deep_.Reset();
        leaf_.Reset();
        other_.Reset();
        if (storage_)
            storage_->Clear();
        storage_.Reset();
        session_.Reset();
        ZorProcessReferenceSet(ZorProcessReference::UiSession, nullptr);
    }

    // Both calls return false on success, so each check fails the test on an error.
    CZorPtr<IZorStnKey> Store(const char16_t* label)
    {
        CZorPtr<IZorStnKey> key;
        EXPECT_FALSE(storage_->NewKey(key));
        EXPECT_FALSE(key->SetObject(static_cast<IZorUiExpTreeNode*>(ZorNew<CTestTreeNode>(label, 0x7e57).Get())));
        return key;
    }
    static CTestTreeNode* Node(const CZorPtr<IZorStnKey>& key)
    {
        // The unchecked cast relies on every key made by Store holding a CTestTreeNode.
        return static_cast<CTestTreeNode*>(ZorUiExpNodeOf(key.Get()).Get());
    }
    CZorPtr<IZorUiTreeViewItem> Row(const CZorPtr<IZorStnKey>& key)
    {
        CZorPtr<IZorUiTreeViewItem> row;
        rows_->GetRow(key.Get(), row);
        return row;
    }

    // The labels of the visible rows, through the project control.
    std::vector<std::u16string> Visible()
    {
        // Null keys give an empty list; a key without a tree node shows as "?".
        CZorPtr<IZorArray> keys;
        control_->GetVisibleKeys(keys);
        std::vector<std::u16string> labels;
        for (uint64_t i = 0; keys && i < keys->GetCount(); ++i) {
            const auto node = ZorUiExpNodeOf(ZorArrayGetAs<IZorStnKey>(keys.Get(), i).Get());
            labels.push_back(node ? static_cast<CTestTreeNode*>(node.Get())->Label() : u"?");
        }
        return labels;
    }

    pui::HWND Handle(IZorBase* frame) const
    {
        // Null for a null frame or one that is not a window frame.
        const auto win = CZorPtr<IZorUiWinFrame>::Query(frame);
        return win ? win->GetHwnd() : nullptr;
    }
    // The control registered under the id while it has a window; the
    // registry itself keeps a destroyed control until the id is reused.
    CZorPtr<IZorUiFrame> ControlOf(uint64_t id) const
    {
        CZorPtr<IZorUiFrame> frame;
        window_->GetControl(id, frame);
        const pui::HWND handle = Handle(frame.Get());
        // A registered frame whose handle is null or no longer a window comes back as null.
        return handle && pui::IsWindow(handle) ? frame : nullptr;
    }

    std::vector<std::string> log_;
    CZorPtr<IZorUiWinSession> session_;
    CZorPtr<IZorUiWindow> window_;
    int64_t clientWidth_ = 0;
    int64_t clientHeight_ = 0;
    CZorPtr<CExpandingTreeCallback> treeCallback_ = ZorNew<CExpandingTreeCallback>();
    CZorPtr<IZorUiTreeViewControl> tree_;
    CZorPtr<IZorUiLrSlider> splitter_ = CZorUiLrSlider::Create();
    CZorPtr<IZorStnStorage> storage_;
    CZorPtr<IZorStnKey> folder_, sub_, deep_, leaf_, other_;
    CZorPtr<IZorUiExpTreeViewControl> explorerTree_;
    CZorPtr<IZorUiExpKeyRows> rows_;
    CZorPtr<CZorUiExpCommands> commands_ = ZorNew<CZorUiExpCommands>();
    CZorPtr<CStubMainCallback> mainCallback_ = ZorNew<CStubMainCallback>();
    CZorPtr<IZorUiExpProjectControl> control_;
};

} // namespace explorer_test
