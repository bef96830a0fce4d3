/*
 * Drives a tab control inside a framework window. It checks the order of the owner's leave and
 * select callbacks on clicks and on Select, vetoes, and out-of-range and empty cases. It also
 * checks how the control's rectangle splits into header strip and page, and takes a snapshot in
 * which coloured panels swap as tabs change. CTabOwner records callbacks as text, CColouredPage
 * paints a panel in one colour, and CPageSwitcher hides every panel but the selected tab's. The
 * fixture builds a fresh control per test through Make.
 */
#include "core/common/Sets/Arrays/ArrayV.h"
#include "numerics/Geometry/GraphicalFunction/Color.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Drawing/Paint/DC/Dc.h"
#include "ui/Frame/Control/Panel/PanelControl.h"
#include "ui/Frame/Control/Tab/TabControl.h"
#include "ui/Frame/Control/Tab/TabItem.h"
#include "ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

constexpr uint64_t kTabsId = 102;

// Owner that records each callback as text and answers CanLeaveTab from canLeave, so a test can
// veto leaving.
class CTabOwner final : public CZorBaseImpl<CZorObject, IZorUiTabCallback> {
public:
    // "leave N" and "select N", with the control id checked on the way.
    std::vector<std::string> calls;
    bool canLeave = true;

    bool CanLeaveTab(IZorUiTabControl*, uint64_t controlId, IZorUiTabItem* item, uint64_t index) override
    {
        Record("leave", controlId, item, index);
        return canLeave;
    }
    void OnTabSelected(IZorUiTabControl*, uint64_t controlId, IZorUiTabItem* item, uint64_t index) override
    {
        Record("select", controlId, item, index);
    }

private:
    void Record(const char* what, uint64_t controlId, IZorUiTabItem* item, uint64_t index)
    {
        // Entries read like "leave 0". " wrong" is appended when the item is missing, has an empty
        // title, or the id is not kTabsId, so any mismatch shows up in the compared vectors.
        std::string entry = std::string(what) + " " + std::to_string(index);
        CZorPtr<IZorString> title;
        if (item)
            item->GetTitle(title);
        // The item must be the one at the index.
        if (!title || title->GetLength() == 0 || controlId != kTabsId)
            entry += " wrong";
        calls.push_back(entry);
    }
};

constexpr uint16_t kPageTemplate = 7841;

// A tab's page: an empty panel painted all over in one colour.
class CColouredPage final : public CZorBaseImpl<CZorObject, IZorUiPanelCallback, IZorUiPaintCallback> {
public:
    // Builds the brush once from the colour; Paint reuses it on every call.
    CColouredPage(double red, double green, double blue)
    {
        ZorUiBrushRecord record{CZorUiColor::New(red, green, blue)};
        brush_ = XZorUiBrush::Create(record);
    }

    uint64_t GetTemplateId() override { return kPageTemplate; }
    bool OnInitFocus(uint64_t) override { return true; }
    // Keeps a raw pointer to the panel's window between attach and detach; Paint uses it to learn
    // the client size.
    void OnAttach(IZorUiWindow* window) override { window_ = window; }
    void OnDetach() override { window_ = nullptr; }
    void GetPaintCallback(CZorPtr<IZorUiPaintCallback>& out) override
    {
        out.Assign(static_cast<IZorUiPaintCallback*>(this));
    }
    void Paint(IZorUiDc* dc) override
    {
        CZorPtr<IZorUiPoint> size;
        if (window_)
            window_->GetClientSize(size);
        // Before attach, or when the window reports no size, nothing is painted.
        if (!size)
            return;
        dc->SetBrush(brush_.Get());
        // One pixel beyond every edge, so that the outline falls outside.
        dc->Rectangle(CZorUiRectangle::New(-1, -1, size->GetX() + 1, size->GetY() + 1).Get());
    }

private:
    CZorPtr<IZorUiBrush> brush_;
    // The panel's window, while it has one.
    IZorUiWindow* window_ = nullptr;
};

// Shows the panel of the selected tab and hides the others, as the owner of
// a tab control does.
class CPageSwitcher final : public CZorBaseImpl<CZorObject, IZorUiTabCallback> {
public:
    // Pairs of a panel callback and the panel made with it. ShowPanelOf matches tab items to
    // panels through the callback pointer.
    std::vector<std::pair<CZorPtr<IZorUiPanelCallback>, CZorPtr<IZorUiPanelControl>>> panels;

    // Shows the one panel whose callback equals the item's panel callback and hides all others.
    void ShowPanelOf(IZorUiTabItem* item)
    {
        CZorPtr<IZorUiPanelCallback> shown;
        item->GetPanelCallback(shown);
        for (auto& [callback, panel] : panels)
            panel->Hide(callback.Get() != shown.Get());
    }
    bool CanLeaveTab(IZorUiTabControl*, uint64_t, IZorUiTabItem*, uint64_t) override { return true; }
    void OnTabSelected(IZorUiTabControl*, uint64_t, IZorUiTabItem* item, uint64_t) override { ShowPanelOf(item); }
};

class TabControlTest : public UiSessionTest {
protected:
    // Each test gets a fresh 400 by 300 parent window.
    void SetUp() override
    {
        window_ = NewWindow(parentCallback_.Get(), 400, 300);
        ASSERT_TRUE(window_);
    }
    // Drops the control before destroying the window.
    void TearDown() override
    {
        control_.Reset();
        if (window_)
            window_->Destroy();
        window_.Reset();
    }

    // A control over three tabs at (10, 20)-(310, 220); the tabs take the
    // panel callbacks in order, and the recording owner is the default one.
    void Make(uint64_t tabs = 3, IZorUiTabCallback* owner = nullptr,
              const std::vector<IZorUiPanelCallback*>& pages = {})
    {
        // Tab i takes pages[i] when present, or no panel otherwise, and its title from titles,
        // which holds three entries.
        auto items = ZorNew<CZorArrayV>();
        const char16_t* titles[] = {u"First", u"Second", u"Third"};
        for (uint64_t i = 0; i < tabs; ++i)
            items->Append(ZorNew<CZorUiTabItem>(i < pages.size() ? pages[i] : nullptr, titles[i], 0)->AsBase());
        params_.parent.Assign(window_.Get());
        params_.rectangle = CZorUiRectangle::New(10, 20, 310, 220);
        // A null owner falls back to the recording owner_.
        params_.tabCallback.Assign(owner ? owner : static_cast<IZorUiTabCallback*>(owner_.Get()));
        params_.tabItems.Assign(static_cast<IZorArray*>(items.Get()));
        params_.controlId = kTabsId;
        XZorUiTabControl::Create(params_, control_);
        ASSERT_TRUE(control_);
        // Clears calls made while the control was created, so each test sees only its own.
        owner_->calls.clear();
    }

    pui::HWND Strip() { return CZorPtr<IZorUiWinFrame>::Query(control_)->GetHwnd(); }

    void ClickTab(int index)
    {
        ASSERT_TRUE(uitest::ClickTab(Strip(), index));
        uitest::RunUntilIdle();
    }

    // 99 stands out if GetSelection leaves the index untouched; the check fails when there is no
    // selection.
    uint64_t Selected()
    {
        uint64_t index = 99;
        EXPECT_TRUE(control_->GetSelection(index));
        return index;
    }

    CZorPtr<CRecordingCallback> parentCallback_ = ZorNew<CRecordingCallback>();
    CZorPtr<IZorUiWindow> window_;
    CZorPtr<CTabOwner> owner_ = ZorNew<CTabOwner>();
    ZorUiTabControlParams params_;
    CZorPtr<IZorUiTabControl> control_;
};

TEST_F(TabControlTest, ClickAsksToLeaveTheOldTabThenReportsTheNewOne)
{
    Make();
    ClickTab(1);
    // A click asks the old tab first, then reports the new one.
    EXPECT_EQ(owner_->calls, (std::vector<std::string>{"leave 0", "select 1"}));
    EXPECT_EQ(Selected(), 1u);

    owner_->calls.clear();
    owner_->canLeave = false;
    ClickTab(2);
    // Under the veto only the leave question is recorded, and the selection stays at 1.
    EXPECT_EQ(owner_->calls, std::vector<std::string>{"leave 1"});
    EXPECT_EQ(Selected(), 1u);
}

TEST_F(TabControlTest, SelectGoesThroughTheCallbackEvenForTheCurrentTab)
{
    Make();
    // Selecting the tab already shown still asks to leave it and reports it again.
    EXPECT_TRUE(control_->Select(0));
    EXPECT_EQ(owner_->calls, (std::vector<std::string>{"leave 0", "select 0"}));

    owner_->calls.clear();
    owner_->canLeave = false;
    EXPECT_FALSE(control_->Select(2));
    EXPECT_EQ(owner_->calls, std::vector<std::string>{"leave 0"});
    EXPECT_EQ(Selected(), 0u);

    owner_->calls.clear();
    ZorTraceCapture traces;
    // Index 3 lies past the last of three tabs: Select fails with a trace, and no callback runs.
    EXPECT_FALSE(control_->Select(3));
    EXPECT_FALSE(traces.Lines().empty());
    EXPECT_TRUE(owner_->calls.empty());
    CZorPtr<IZorUiTabItem> item;
    control_->GetTab(3, item);
    EXPECT_FALSE(item);
}

TEST_F(TabControlTest, StripAndPageShareTheRectangle)
{
    Make();
    // Create fills headerHeight and pageRectangle in params_, so both are read from there after
    // Make.
    const int64_t header = params_.headerHeight;
    ASSERT_GT(header, 0);
    ASSERT_LT(header, 200);

    pui::RECT strip;
    ASSERT_TRUE(pui::GetWindowRect(Strip(), &strip));
    EXPECT_EQ(strip.bottom - strip.top, header);

    CZorPtr<IZorUiRectangle> whole, page;
    control_->GetRectangle(whole);
    control_->GetPageRectangle(page);
    ASSERT_TRUE(whole && page);
    EXPECT_EQ((std::vector<int64_t>{whole->GetLeft(), whole->GetTop(), whole->GetRight(), whole->GetBottom()}),
              (std::vector<int64_t>{10, 20, 310, 220}));
    // The page starts one pixel above the strip's bottom edge.
    EXPECT_EQ((std::vector<int64_t>{page->GetLeft(), page->GetTop(), page->GetRight(), page->GetBottom()}),
              (std::vector<int64_t>{10, 20 + header - 1, 310, 220}));
    ASSERT_TRUE(params_.pageRectangle);
    EXPECT_GT(params_.pageRectangle->GetTop(), 20);

    // A rectangle exactly one header tall. The page then ends where the strip does, and the whole
    // control keeps the header's height.
    auto flat = CZorUiRectangle::New(5, 5, 105, 5 + header);
    control_->Move(flat.Get());
    control_->GetPageRectangle(page);
    EXPECT_EQ(page->GetBottom(), 5 + header);
    control_->GetRectangle(whole);
    EXPECT_EQ(whole->GetHeight(), header);
}

TEST_F(TabControlTest, NoTabsMeansNoSelection)
{
    Make(0);
    EXPECT_EQ(control_->GetTabCount(), 0u);
    uint64_t index = 7;
    EXPECT_FALSE(control_->GetSelection(index));
    // GetSelection reports false and still writes 0 over the 7.
    EXPECT_EQ(index, 0u);
}

TEST_F(TabControlTest, CreationWithoutItemsOrIdMakesNoWindow)
{
    ZorTraceCapture traces;
    params_.parent.Assign(window_.Get());
    params_.rectangle = CZorUiRectangle::New(0, 0, 100, 100);
    params_.controlId = kTabsId;
    // No tabItems are set yet, so creation yields no control. The second try has an empty item
    // array but id 0, and fails too; each failure writes a trace.
    XZorUiTabControl::Create(params_, control_);
    EXPECT_FALSE(control_);
    params_.tabItems.Assign(static_cast<IZorArray*>(ZorNew<CZorArrayV>().Get()));
    params_.controlId = 0;
    XZorUiTabControl::Create(params_, control_);
    EXPECT_FALSE(control_);
    EXPECT_GE(traces.Lines().size(), 2u);
}

TEST_F(TabControlTest, SnapshotShowsTheSelectedTabsPanelUnderTheTabTexts)
{
    // Empty page template sized 40 by 40 for the CColouredPage panels.
    ASSERT_TRUE(AddTestDialog(kPageTemplate, pui::WS_CHILD, {}, 40, 40));
    // Light colours, so that a page drawn over the strip would hide its
    // dark text pixels.
    constexpr pui::COLORREF kYellow = pui::RGB(255, 255, 0), kCyan = pui::RGB(0, 255, 255);
    auto yellow = ZorNew<CColouredPage>(1, 1, 0);
    auto cyan = ZorNew<CColouredPage>(0, 1, 1);
    auto switcher = ZorNew<CPageSwitcher>();
    const std::vector<IZorUiPanelCallback*> pages{yellow.Get(), cyan.Get()};
    // Two tabs, with the switcher as owner and yellow and cyan as their panels.
    Make(2, switcher.Get(), pages);

    CZorPtr<IZorUiRectangle> page;
    control_->GetPageRectangle(page);
    ASSERT_TRUE(page);
    // Each page panel is a child of the window, not of the tab control, placed on and sized to the
    // page rectangle.
    for (IZorUiPanelCallback* callback : pages) {
        ZorUiPanelRecord record;
        record.parent = window_;
        record.position = CZorUiPoint::New(page->GetLeft(), page->GetTop());
        record.size = CZorUiPoint::New(page->GetWidth(), page->GetHeight());
        record.callback.Assign(callback);
        CZorPtr<IZorUiPanelControl> panel;
        XZorUiPanelControl::Create(record, panel);
        ASSERT_TRUE(panel);
        switcher->panels.emplace_back(record.callback, panel);
    }
    CZorPtr<IZorUiTabItem> first;
    control_->GetTab(0, first);
    // Shows the first tab's panel directly rather than through a selection.
    switcher->ShowPanelOf(first.Get());
    uitest::RunUntilIdle();

    // Corners and centre of the page, and the strip above it (the control
    // starts at y 20).
    const int left = static_cast<int>(page->GetLeft()), top = static_cast<int>(page->GetTop());
    const int right = static_cast<int>(page->GetRight()), bottom = static_cast<int>(page->GetBottom());
    // Probes sit 2 pixels inside each corner, since right and bottom are exclusive, plus one at
    // the centre.
    const std::vector<pui::POINT> probes{{left + 2, top + 2},
                                         {right - 3, top + 2},
                                         {(left + right) / 2, (top + bottom) / 2},
                                         {left + 2, bottom - 3},
                                         {right - 3, bottom - 3}};
    // Strip area from the control's top at y 20 down to the page top, across the page's width.
    const pui::RECT strip{left, 20, right, top};
    const auto expectPage = [&](pui::COLORREF colour, const char* name) {
        const uitest::Snapshot shot(Handle(window_));
        shot.Save(name);
        for (const pui::POINT& probe : probes)
            EXPECT_EQ(shot.Pixel(probe.x, probe.y), colour) << name << " at " << probe.x << "," << probe.y;
        // More than 20 dark pixels there show the tab texts are not covered by a page.
        EXPECT_GT(shot.CountDark(strip), 20) << name << ": the tab texts are drawn in the strip";
    };
    expectPage(kYellow, "TabPageFirst");

    // Clicking tab 1 runs the switcher, which hides yellow and shows cyan.
    ClickTab(1);
    EXPECT_EQ(Selected(), 1u);
    expectPage(kCyan, "TabPageSecond");
}

} // namespace
