/*
 * Checks the project explorer control and the empty-pane control through their public calls. Tree
 * rows must follow node inserts and removes, and selecting a node must open its branch. A control
 * without a tree or main callback must answer empty. Saves, opens and progress must go to the main
 * callback, and error boxes, titles and a detached empty pane must behave as the tests set out.
 * Each test drives the control, pumps queued UI work with uitest::RunUntilIdle, and then compares
 * visible row labels, the selected key, window text, traces or the callback log.
 */
#include "explorer/Project/EmptyControl/EmptyControl.h"
#include "explorer/tests/PaneFixture.h"

#include "core/common/ReturnCode/ErrorIds.h"
#include "core/common/ReturnCode/ReturnCode.h"
#include "core/common/ReturnCode/SiteId.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestHooks.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "ui/Common/MessageBox/MessageBox.h"

#include <gtest/gtest.h>

using namespace explorer_test;

namespace {

using Labels = std::vector<std::u16string>;

class ProjectControlTest : public PaneFixture {
protected:
    // Left of the row's label, where its expand button is drawn.
    void ClickButtonOf(const CZorPtr<IZorStnKey>& key)
    {
        CZorPtr<IZorUiRectangle> text;
        tree_->GetItemRect(Row(key).Get(), false, text);
        ASSERT_TRUE(text);
        // The vertical middle of the label's rectangle: a label spanning top 20 to bottom 36 is
        // clicked at y 28.
        const auto middle = static_cast<int>((text->GetTop() + text->GetBottom()) / 2);
        // Clicks 6 pixels left of the label's left edge. A label starting at x 40 is clicked at x
        // 34, where the expand button sits, if the row has one.
        uitest::Click(Handle(tree_.Get()), {static_cast<int>(text->GetLeft()) - 6, middle});
        // Lets the tree handle the click before the caller reads the visible rows.
        uitest::RunUntilIdle();
    }

    // Yields a null key when nothing is selected, as the selection test's first check shows.
    CZorPtr<IZorStnKey> SelectedKey()
    {
        CZorPtr<IZorStnKey> key;
        control_->GetSelectedKey(key);
        return key;
    }
};

TEST_F(ProjectControlTest, RowsFollowInsertAndRemove)
{
    ASSERT_TRUE(tree_);
    EXPECT_EQ(Visible(), (Labels{u"Folder", u"Other"}));
    // Clicking where a button would be on a leaf changes no rows.
    ClickButtonOf(other_);
    EXPECT_EQ(Visible(), (Labels{u"Folder", u"Other"})) << "a leaf has no button";

    // Under the collapsed leaf: no row, but now a button that expands to it.
    const auto first = Store(u"First");
    // Inserting under a collapsed node adds no row but makes Other expandable.
    ASSERT_TRUE(control_->InsertNode(first.Get(), other_.Get(), nullptr, nullptr));
    // The insert records Other as the new node's parent.
    EXPECT_TRUE(ZorComparable::IsSame(ZorUiExpParentKey(Node(first)).Get(), other_.Get()));
    uitest::RunUntilIdle();
    EXPECT_EQ(Visible(), (Labels{u"Folder", u"Other"}));
    EXPECT_FALSE(control_->IsNodeExpanded(other_.Get()));
    ClickButtonOf(other_);
    EXPECT_EQ(Visible(), (Labels{u"Folder", u"Other", u"First"}));
    EXPECT_TRUE(control_->IsNodeExpanded(other_.Get()));

    // Under an expanded parent the row comes at once, after its previous sibling.
    const auto second = Store(u"Second");
    // The third argument names the sibling to follow: Second lands after First.
    ASSERT_TRUE(control_->InsertNode(second.Get(), other_.Get(), first.Get(), nullptr));
    const auto top = Store(u"Top");
    // A null parent puts the row at the top level, and the fourth argument names the sibling to
    // precede, so Top comes before Folder.
    ASSERT_TRUE(control_->InsertNode(top.Get(), nullptr, nullptr, folder_.Get()));
    EXPECT_EQ(Visible(), (Labels{u"Top", u"Folder", u"Other", u"First", u"Second"}));

    CZorPtr<IZorArray> removed;
    // RemoveNode hands back the removed keys, here only First.
    ASSERT_TRUE(control_->RemoveNode(first.Get(), &removed));
    ASSERT_TRUE(removed);
    ASSERT_EQ(removed->GetCount(), 1u);
    EXPECT_TRUE(ZorComparable::IsSame(ZorArrayGetAs<IZorStnKey>(removed.Get(), 0).Get(), first.Get()));
    EXPECT_EQ(Visible(), (Labels{u"Top", u"Folder", u"Other", u"Second"}));
    // The removal also clears the removed node's parent link.
    EXPECT_FALSE(ZorUiExpParentKey(Node(first)));

    // A key without a node links nothing and gets no row.
    CZorPtr<IZorStnKey> empty;
    // A null return code means success: a fresh key with no node attached.
    ASSERT_FALSE(storage_->NewKey(empty));
    // Catches the traces written by the refused calls below.
    ZorTraceCapture traces;
    EXPECT_FALSE(control_->InsertNode(empty.Get(), other_.Get(), nullptr, nullptr));
    EXPECT_FALSE(control_->InsertNode(nullptr, other_.Get(), nullptr, nullptr));
    EXPECT_FALSE(control_->RemoveNode(nullptr, nullptr));
    EXPECT_EQ(Visible(), (Labels{u"Top", u"Folder", u"Other", u"Second"}));
}

TEST_F(ProjectControlTest, SelectNodeOpensTheBranchAndLeavesTheShownNodeAlone)
{
    ASSERT_TRUE(tree_);
    EXPECT_FALSE(SelectedKey());

    // Selecting a deep node expands each ancestor, Folder and Sub, so Deep becomes visible.
    control_->SelectNode(deep_.Get());
    uitest::RunUntilIdle();
    EXPECT_EQ(Visible(), (Labels{u"Folder", u"Sub", u"Deep", u"Leaf", u"Other"}));
    EXPECT_TRUE(ZorComparable::IsSame(SelectedKey().Get(), deep_.Get()));

    // Deep's pane is shown while the selection moves on and its branch closes.
    Node(deep_)->property = PanelProperty();
    control_->ShowProperties(deep_.Get());
    control_->SelectNode(other_.Get());
    control_->ExpandNode(folder_.Get(), false);
    uitest::RunUntilIdle();
    ASSERT_EQ(Visible(), (Labels{u"Folder", u"Other"}));
    // Selecting the node whose pane is shown neither reopens the collapsed branch nor moves the
    // selection.
    control_->SelectNode(deep_.Get());
    uitest::RunUntilIdle();
    EXPECT_EQ(Visible(), (Labels{u"Folder", u"Other"}));
    EXPECT_TRUE(ZorComparable::IsSame(SelectedKey().Get(), other_.Get()));

    ZorTraceCapture traces;
    // A null key and the window object are each refused with one trace, and the selection stays on
    // Other.
    control_->SelectNode(nullptr);
    control_->SelectNode(window_.Get());
    EXPECT_EQ(traces.Count(), 2u);
    EXPECT_TRUE(ZorComparable::IsSame(SelectedKey().Get(), other_.Get()));
}

TEST_F(ProjectControlTest, WithoutTreeOrMainCallbackTheControlAnswersEmpty)
{
    // A control made with nulls everywhere except the window.
    const auto bare = CZorUiExpProjectControl::Create(nullptr, window_.Get(), nullptr, nullptr, nullptr, nullptr,
                                                      nullptr);
    CZorPtr<IZorArray> keys;
    bare->GetVisibleKeys(keys);
    ASSERT_TRUE(keys) << "an empty array, not null";
    EXPECT_EQ(keys->GetCount(), 0u);
    // Preset to a key so the test can see GetSelectedKey clear it.
    CZorPtr<IZorStnKey> selected = folder_;
    bare->GetSelectedKey(selected);
    EXPECT_FALSE(selected);

    ZorTraceCapture traces;
    // Saving, opening and asking for the path have nowhere to go without a main callback: each
    // answers empty and traces.
    EXPECT_FALSE(bare->CommitAndSave());
    EXPECT_FALSE(bare->OpenPath(u"x.vmp"));
    CZorPtr<IZorString> path = XZorString::Of(u"stale");
    bare->GetProjectPath(path);
    EXPECT_FALSE(path);
    EXPECT_GE(traces.Count(), 2u);
    // Detaches the bare control before the test ends.
    CZorPtr<IZorUiExpProjectExControl>::Query(bare)->Detach();
}

TEST_F(ProjectControlTest, SaveAndOpenGoToTheMainCallback)
{
    EXPECT_TRUE(control_->CommitAndSave());
    // The stub's open answer is handed back unchanged by OpenPath.
    mainCallback_->openAnswer = ZorRcNew(ZOR_SITE("ProjectControlTest.cpp:Open"), ZorErrBadData);
    const CZorPtr<IZorRc> rc = control_->OpenPath(u"b.vmp");
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);
    control_->ShowProgressBar(nullptr);
    // The log shows that each call reached the main callback, in call order.
    EXPECT_EQ(log_, (std::vector<std::string>{"save", "open b.vmp", "progress"}));
    CZorPtr<IZorString> path;
    control_->GetProjectPath(path);
    EXPECT_EQ(ZorTestText(path), u"P.vmp");
}

TEST_F(ProjectControlTest, ErrorBoxIsAnOkErrorBoxOfTheMainWindow)
{
    // Installs the handler and keeps the previous one so it can be restored.
    const ZorUiMessageBoxHandler previous = XZorUiMessageBox::Install();
    std::vector<std::u16string> seen;
    pui::UINT style = 0;
    pui::HWND owner = nullptr;
    // The hook records owner, caption, text and style, and answers OK as if the user pressed it.
    pui::SetMessageBoxHook([&](pui::HWND o, std::u16string_view caption, std::u16string_view text, pui::UINT s) {
        owner = o;
        seen = {std::u16string(caption), std::u16string(text)};
        style = s;
        return pui::IDOK;
    });
    control_->ShowErrorBox(XZorString::Of(u"Velmora").Get(), XZorString::Of(u"Cannot do it").Get());
    // Restores the previous handler before the checks, so a failed check cannot leave the hook
    // installed.
    ZorUiSetMessageBoxHandler(previous);
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"Velmora", u"Cannot do it"}));
    EXPECT_EQ(style, pui::MB_OK | pui::MB_ICONERROR);
    // The box is owned by the main window the control was made with.
    EXPECT_EQ(owner, Handle(window_.Get()));
}

TEST_F(ProjectControlTest, TitleOfEitherControlAndNullEmptiesIt)
{
    // An empty-pane control on the same window as the project control.
    const auto empty = CZorUiExpEmptyControl::Create(mainCallback_->AsBase(), window_.Get());
    struct Setter {
        const char* name;
        std::function<void(IZorString*)> setTitle;
    };
    const Setter setters[] = {
        {"project", [&](IZorString* t) { control_->SetTitle(t); }},
        {"empty", [&](IZorString* t) { empty->SetTitle(t); }},
    };
    // Both controls must write the window's text, and a null title must empty it.
    for (const Setter& setter : setters) {
        SCOPED_TRACE(setter.name);
        setter.setTitle(XZorString::Of(u"Alpha - Velmora").Get());
        EXPECT_EQ(WindowText(Handle(window_.Get())), u"Alpha - Velmora");
        setter.setTitle(nullptr);
        EXPECT_EQ(WindowText(Handle(window_.Get())), u"");
    }
    // Detaches the empty control before the test ends.
    CZorPtr<IZorUiExpEmptyExControl>::Query(empty)->Detach();
}

TEST_F(ProjectControlTest, EmptyControlOpensThroughTheMainCallbackUntilDetached)
{
    // The control holds the only reference to the main callback, and the
    // open detaches the control, as a real open replaces the empty pane.
    auto main = ZorNew<CStubMainCallback>();
    // Records the stub's calls in the fixture's log.
    main->log = &log_;
    main->openAnswer = ZorRcNew(ZOR_SITE("ProjectControlTest.cpp:Unreadable"), ZorErrBadData);
    const auto empty = CZorUiExpEmptyControl::Create(main->AsBase(), window_.Get());
    // The open detaches the empty control from inside the callback, while OpenPath is still
    // running.
    main->onOpen = [&] { CZorPtr<IZorUiExpEmptyExControl>::Query(empty)->Detach(); };
    // Drops the local reference, leaving the control's reference as the only one.
    main.Reset();

    CZorPtr<IZorUiWindow> window;
    empty->GetWindow(window);
    EXPECT_TRUE(ZorComparable::IsSame(window.Get(), window_.Get()));
    // The callback's error code still comes back, although the control was detached during the
    // call.
    const CZorPtr<IZorRc> rc = empty->OpenPath(u"bad.vmp");
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->GetErrorId(), ZorErrBadData);

    // Detached: no window, no title, no open.
    empty->GetWindow(window);
    EXPECT_FALSE(window);
    // After the detach, SetTitle leaves the window text as it was.
    window_->SetText(u"Kept");
    empty->SetTitle(XZorString::Of(u"Changed").Get());
    EXPECT_EQ(WindowText(Handle(window_.Get())), u"Kept");
    ZorTraceCapture traces;
    // A second open is refused with one trace and never reaches the callback, so the log holds
    // only the first open.
    EXPECT_FALSE(empty->OpenPath(u"again.vmp"));
    EXPECT_EQ(traces.Count(), 1u);
    EXPECT_EQ(log_, std::vector<std::string>{"open bad.vmp"});
}

} // namespace
