/*
 * Tests the properties pane to the right of the splitter. A one-page property becomes a single
 * panel under id 102. A tabbed property becomes a tab strip under 102 whose panels take the
 * following ids, each made only when its tab is first selected. The fixture helpers find the strip
 * and panels by id through ControlOf, click tabs and let the queue run idle, and check rectangles
 * against the splitter and the client size. Each test sets a property on folder_'s node and calls
 * ShowProperties before checking layout, panel lifetime, committed edits, or how save and open go
 * on after a refused commit.
 */
#include "explorer/tests/PaneFixture.h"

#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WindowPlacement.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"

#include <gtest/gtest.h>

using namespace explorer_test;

namespace {

// Tab pages map to consecutive ids after this one: page i gets kPropertiesId + 1 + i, so pages 0,
// 1 and 2 appear as 103, 104 and 105 in the tests below.
constexpr uint64_t kPropertiesId = 102;

class PropertyPaneTest : public PaneFixture {
protected:
    // Callers assert the result, because the control under kPropertiesId is a tab strip only for a
    // tabbed property.
    CZorPtr<IZorUiTabControl> Tabs() { return CZorPtr<IZorUiTabControl>::Query(ControlOf(kPropertiesId)); }

    void ClickTab(int index)
    {
        const pui::HWND strip = Handle(Tabs().Get());
        // A fatal assertion in a void helper returns from the helper only, so the calling test
        // goes on after a failed click.
        ASSERT_TRUE(uitest::ClickTab(strip, index));
        // Lets the messages queued by the click be handled, so the panel is made and shown or
        // hidden before the test inspects it.
        uitest::RunUntilIdle();
    }

    // The tab panels' ids that exist now, and which of them is visible.
    std::vector<uint64_t> PanelIds()
    {
        std::vector<uint64_t> ids;
        // Probes ids 103 to 106 in ascending order, so the expected vectors below are written in
        // ascending order whatever order the tabs were clicked.
        for (uint64_t id = kPropertiesId + 1; id <= kPropertiesId + 4; ++id)
            if (ControlOf(id))
                ids.push_back(id);
        return ids;
    }
    bool Visible(uint64_t id) { return pui::IsWindowVisible(Handle(ControlOf(id).Get())) != 0; }

    static pui::HFONT FontOf(pui::HWND window)
    {
        // WM_GETFONT returns the font handle as the message result, or zero when the window uses
        // the system font; the tests assert it is nonzero before comparing.
        return reinterpret_cast<pui::HFONT>(pui::SendMessageW(window, pui::WM_GETFONT, 0, 0));
    }

    // Right of the splitter (298..302) to the client's edge, the tree's height.
    void ExpectInPropertiesArea(IZorUiFrame* frame)
    {
        CZorPtr<IZorUiRectangle> rect;
        frame->GetRectangle(rect);
        ASSERT_TRUE(rect);
        // The pane starts three pixels right of the splitter position and fills the client area to
        // the right and bottom.
        EXPECT_EQ(rect->GetLeft(), kSplit + 3);
        EXPECT_EQ(rect->GetTop(), 0);
        EXPECT_EQ(rect->GetRight(), clientWidth_);
        EXPECT_EQ(rect->GetBottom(), clientHeight_);
    }
};

TEST_F(PropertyPaneTest, OnePagePropertyIsAPanelRightOfTheSplitterThatFollowsIt)
{
    const auto property = PanelProperty();
    Node(folder_)->property = property;
    control_->ShowProperties(folder_.Get());
    const CZorPtr<IZorUiFrame> pane = ControlOf(kPropertiesId);
    ASSERT_TRUE(pane);
    CZorPtr<IZorUiFrame> frame;
    control_->GetPropertiesFrame(frame);
    // The frame handed out by the control must be the same object that is registered under
    // kPropertiesId.
    EXPECT_TRUE(ZorComparable::IsSame(frame.Get(), pane.Get()));
    ExpectInPropertiesArea(pane.Get());
    CZorPtr<IZorStnKey> shown;
    control_->GetShownKey(shown);
    EXPECT_TRUE(ZorComparable::IsSame(shown.Get(), folder_.Get()));

    // Relayout after moving the splitter recomputes the pane: position 400 plus 3 gives a left
    // edge of 403, while the right edge stays at the client width.
    splitter_->SetPosition(400);
    CZorPtr<IZorUiExpProjectExControl>::Query(control_)->Relayout();
    CZorPtr<IZorUiRectangle> moved;
    pane->GetRectangle(moved);
    EXPECT_EQ(moved->GetLeft(), 403);
    EXPECT_EQ(moved->GetRight(), clientWidth_);

    // A node without property empties the pane and shows nothing.
    control_->ShowProperties(other_.Get());
    EXPECT_FALSE(ControlOf(kPropertiesId));
    control_->GetShownKey(shown);
    EXPECT_FALSE(shown);
    // Exactly 1: the closed panel is destroyed once, and a second destroy would show as 2.
    EXPECT_EQ(static_cast<CTestPage*>(property->panel.Get())->destroyed, 1);
}

TEST_F(PropertyPaneTest, TabPanelsAreMadeWhenFirstSelectedAndShownAgainWithoutANewOne)
{
    const auto property = TabsProperty(3);
    // Page 1 gets a different template from page 0 so that its panel has another font, which tells
    // which panel's font the strip took.
    property->pages[1] = ZorNew<CTestPage>(kBigPageTemplate);
    Node(folder_)->property = property;
    control_->ShowProperties(folder_.Get());
    const auto tabs = Tabs();
    ASSERT_TRUE(tabs);
    ExpectInPropertiesArea(CZorPtr<IZorUiFrame>::Query(tabs).Get());
    // Only the panel of the initially selected tab, page 0, exists right after showing.
    EXPECT_EQ(PanelIds(), std::vector<uint64_t>{103});
    const pui::HFONT firstFont = FontOf(Handle(ControlOf(103).Get()));
    ASSERT_TRUE(firstFont);
    EXPECT_EQ(FontOf(Handle(tabs.Get())), firstFont) << "the strip takes the first panel's font";

    ClickTab(1);
    EXPECT_EQ(PanelIds(), (std::vector<uint64_t>{103, 104}));
    EXPECT_FALSE(Visible(103));
    EXPECT_TRUE(Visible(104));
    const pui::HFONT secondFont = FontOf(Handle(ControlOf(104).Get()));
    EXPECT_NE(secondFont, firstFont);
    EXPECT_EQ(FontOf(Handle(tabs.Get())), firstFont) << "later panels leave the strip's font";
    CZorPtr<IZorUiRectangle> page, panel;
    tabs->GetPageRectangle(page);
    ControlOf(104)->GetRectangle(panel);
    // A newly made panel fills the strip's page rectangle exactly.
    EXPECT_EQ(panel->GetLeft(), page->GetLeft());
    EXPECT_EQ(panel->GetTop(), page->GetTop());
    EXPECT_EQ(panel->GetRight(), page->GetRight());
    EXPECT_EQ(panel->GetBottom(), page->GetBottom());

    ClickTab(0);
    EXPECT_TRUE(Visible(103));
    EXPECT_FALSE(Visible(104));
    // Going back to tab 0 reuses its existing panel: each page is made once despite being shown
    // twice.
    EXPECT_EQ(property->pages[0]->made, 1);
    EXPECT_EQ(property->pages[1]->made, 1);
    // Each selection is reported in order: the initial 0, the click on 1, then the click back to
    // 0.
    EXPECT_EQ(property->reported, (std::vector<uint64_t>{0, 1, 0}));
    EXPECT_EQ(property->pages[0]->activated, (std::vector<uint64_t>{0, 0}));
    EXPECT_EQ(property->pages[1]->activated, std::vector<uint64_t>{1});
}

TEST_F(PropertyPaneTest, RememberedTabOpensAndClosingDestroysExactlyTheMadePanels)
{
    const auto property = TabsProperty(3);
    // The remembered tab makes the strip open on tab 2, so only page 2's panel, id 105, is made at
    // first.
    property->selectedTab = 2;
    Node(folder_)->property = property;
    control_->ShowProperties(folder_.Get());
    const auto tabs = Tabs();
    ASSERT_TRUE(tabs);
    // 99 is a sentinel that shows whether GetSelection wrote the value.
    uint64_t selection = 99;
    EXPECT_TRUE(tabs->GetSelection(selection));
    EXPECT_EQ(selection, 2u);
    EXPECT_EQ(PanelIds(), std::vector<uint64_t>{105});
    ClickTab(1);
    EXPECT_EQ(PanelIds(), (std::vector<uint64_t>{104, 105}));

    // A resize moves every made panel to the new page.
    splitter_->SetPosition(500);
    CZorPtr<IZorUiExpProjectExControl>::Query(control_)->Relayout();
    CZorPtr<IZorUiRectangle> page;
    Tabs()->GetPageRectangle(page);
    // Splitter 500 plus the 3-pixel offset gives a left edge of 503.
    EXPECT_EQ(page->GetLeft(), 503);
    for (const uint64_t id : {104, 105}) {
        CZorPtr<IZorUiRectangle> panel;
        ControlOf(id)->GetRectangle(panel);
        EXPECT_EQ(panel->GetLeft(), 503) << id;
        EXPECT_EQ(panel->GetTop(), page->GetTop()) << id;
    }

    // Showing another node closes the pane: panels 104 and 105 go, 103 never was.
    control_->ShowProperties(other_.Get());
    EXPECT_TRUE(PanelIds().empty());
    EXPECT_FALSE(ControlOf(kPropertiesId));
    // Page 0 was never selected, so it was never made and has nothing to destroy.
    EXPECT_EQ(property->pages[0]->made, 0);
    for (size_t i : {1, 2}) {
        EXPECT_EQ(property->pages[i]->made, 1) << i;
        EXPECT_EQ(property->pages[i]->destroyed, 1) << i;
    }
}

TEST_F(PropertyPaneTest, CommitEditsReplacesTheNodeAsOneUndoableCommand)
{
    // With no property shown, CommitEdits succeeds without doing anything.
    EXPECT_TRUE(control_->CommitEdits()) << "nothing shown, nothing to commit";
    const auto property = PanelProperty();
    Node(folder_)->property = property;
    control_->ShowProperties(folder_.Get());
    IZorBase* const before = ZorUiExpNodeOf(folder_.Get()).Get();

    // Apply without a change: no command.
    EXPECT_TRUE(control_->CommitEdits());
    // A property without a replacement leaves the command stack empty.
    EXPECT_FALSE(commands_->CanUndo());

    auto edited = ZorNew<CTestTreeNode>(u"Folder edited", 0x7e57);
    // Setting a replacement makes the commit swap folder_'s node for the edited one; the new node
    // takes over the old links, including first child sub_.
    property->replacement.Assign(edited->AsBase());
    EXPECT_TRUE(control_->CommitEdits());
    EXPECT_EQ(commands_->GetChangeCount(), 1u);
    EXPECT_TRUE(ZorComparable::IsSame(ZorUiExpNodeOf(folder_.Get()).Get(), edited->AsBase()));
    EXPECT_TRUE(ZorComparable::IsSame(ZorUiExpFirstChildKey(edited.Get()).Get(), sub_.Get()));
    EXPECT_TRUE(ControlOf(kPropertiesId)) << "the pane already shows the edit and stays";

    // Refused: the edits stay pending and nothing is executed.
    property->applies = false;
    EXPECT_FALSE(control_->CommitEdits());
    EXPECT_EQ(commands_->GetChangeCount(), 1u);

    // Undoing the single command puts the original node object back on the key.
    commands_->Undo();
    EXPECT_TRUE(ZorComparable::IsSame(ZorUiExpNodeOf(folder_.Get()).Get(), before));
}

TEST_F(PropertyPaneTest, SaveAndOpenCommitFirstButGoOnWhenRefused)
{
    const auto property = PanelProperty();
    property->applies = false;
    Node(folder_)->property = property;
    control_->ShowProperties(folder_.Get());
    // CommitAndSave returns true even though the commit is refused.
    EXPECT_TRUE(control_->CommitAndSave());
    EXPECT_FALSE(control_->OpenPath(u"n.vmp"));
    // applied counts both refused commit attempts, one before save and one before open; the log
    // shows that save and open still ran.
    EXPECT_EQ(property->applied, 2);
    EXPECT_EQ(log_, (std::vector<std::string>{"save", "open n.vmp"}));
}

} // namespace
