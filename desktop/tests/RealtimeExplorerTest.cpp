/*
 * Runs the realtime tabs inside the explorer main window, where selecting tree rows and clicking
 * tabs drive them. The fixture opens a project whose new-project hook inserts a trading node, a
 * portfolio, and stock ABC with 100 shares. It installs the realtime tab resources and makers
 * through setUp. RealtimeStandIns answers the position and total requests on the first fetch and
 * records chart calls. The tests check two things: the rates check box redraws without a new
 * runtime request and reaches the node only when the selection leaves it, and the stock value tab
 * paints its answer in dark text.
 */
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeTabs.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/Nodes/Trading/TradingNode.h"
#include "desktop/Nodes/Trading/TradingTabMakers.h"
#include "desktop/tests/PropertiesTabs.h"
#include "desktop/tests/RealtimeDoubles.h"

#include "core/common/Object/Comparable.h"
#include "explorer/MainWindow/CommandIds.h"

#include "explorer/Project/ProjectControl/ProjectControl.h"
#include "explorer/TreeView/TreeControl/NodeLinks.h"
#include "explorer/TreeView/TreeControl/TreeControl.h"
#include "explorer/TreeView/TreeControl/TreeControlInsert.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/Window.h"
#include "project/storage/Key/KeyInterfaces.h"
#include "project/storage/Storage/StorageInterfaces.h"
#include "testing/Strings.h"
#include "testing/explorer/MainWindowFixture.h"
#include "ui/Frame/Control/Button/ButtonControl.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Tab/TabInterfaces.h"
#include "ui/Frame/Control/Text/TextControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// The explorer over the fake application with a realtime branch under the
// project: Realtime Trading > Portfolio > ABC (100 shares) beside the node
// "other"; the runtime, the trading input and the chart are stand-ins.
class RealtimeExplorerTest : public ExplorerMainWindowTest {
protected:
    RealtimeExplorerTest()
    {
        // Exposure 0.2 with position 10,000 and total 100,000 gives the implied rate of 0.045 that
        // the check-box test expects.
        stand_.SetInput(true, 0.2);
        stand_.Answer(kQmdeRealtimePositionValue, RealtimeStandIns::Value(10000.0, 0.08, 0.3));
        stand_.Answer(kQmdeRealtimeTotalValue, RealtimeStandIns::Total(100000.0));
        FakeApplicationOptions options;
        options.children = {u"other"};
        options.setUp = [this] {
            QmdeAddRealtimeTabResources(instance_);
            QmdeInstallRealtimeTabMakers();
        };
        // Each node is appended after its parent's current last child. stockKey_ and topKey_ are
        // kept so tests can select these rows.
        options.onNewProject = [this](IZorStnStorage* storage, IZorStnKey* top) {
            const auto trading = Insert(storage, ZorNew<CQmdeNodeTrading>(nullptr), top);
            const auto port = Insert(storage, ZorNew<CQmdeNodePort>(nullptr), trading.Get());
            stockKey_ = Insert(storage, ZorNew<CQmdeNodeStock>(nullptr, XZorString::Of(u"ABC").Get(), 100.0, false),
                               port.Get());
            topKey_.Assign(top);
        };
        OpenProject(std::move(options));
    }
    ~RealtimeExplorerTest() override
    {
        // The window closes first, then the fixture's keys are released, and then the makers are
        // cleared with an empty set.
        Close();
        stockKey_.Reset();
        topKey_.Reset();
        (void)QmdeSetTradingTabMakers({});
    }

    template <class Node>
    static CZorPtr<IZorStnKey> Insert(IZorStnStorage* storage, const CZorPtr<Node>& node, IZorStnKey* parent)
    {
        CZorPtr<IZorStnKey> key;
        EXPECT_FALSE(storage->NewKey(key));
        EXPECT_FALSE(key->SetObject(static_cast<IZorUiExpTreeNode*>(node.Get())));
        // Insert reports success as true, unlike the return-code calls above.
        EXPECT_TRUE(XZorUiExpTreeControlInsert::Insert(key.Get(), parent,
                                                      XZorUiExpTreeControl::GetLastChild(parent).Get(), nullptr));
        return key;
    }
    // Selects the node's row; the tree's selection events commit the pane's
    // edits first and then show the node, as after a click on the row.
    void Select(IZorStnKey* key)
    {
        app_->control->SelectNode(key);
        uitest::RunUntilIdle();
    }
    // The panel of the property's tab index.
    CZorPtr<IZorUiWindow> Panel(uint64_t index)
    {
        // Tab index i has its panel at ZorUiExpPropertiesId + i + 1, so index 0 is the first tab's
        // panel.
        return CZorPtr<IZorUiWindow>::Query(Control(ZorUiExpPropertiesId + index + 1));
    }
    template <class Interface>
    CZorPtr<Interface> ControlOn(uint64_t index, uint64_t id)
    {
        return PanelControl<Interface>(ZorUiExpPropertiesId + index + 1, id);
    }
    pui::HWND HandleOn(uint64_t index, uint64_t id)
    {
        const auto frame = ControlOn<IZorUiWinFrame>(index, id);
        return frame ? frame->GetHwnd() : nullptr;
    }
    static void Tick()
    {
        // Moves the test clock by 20 ms and drains the message queue, which is one timer tick of
        // the tabs.
        uitest::AdvanceClock(20);
        uitest::RunUntilIdle();
    }
    CZorPtr<IQmdeNodeStock> StockNode()
    {
        // The node is read from the stock's key on every call, so a node replaced on commit shows
        // up as a different pointer.
        CZorPtr<IZorBase> object;
        EXPECT_FALSE(stockKey_->GetObject(object));
        return CZorPtr<IQmdeNodeStock>::Query(object);
    }

    RealtimeStandIns stand_;
    CZorPtr<IZorStnKey> stockKey_;
    CZorPtr<IZorStnKey> topKey_;
};

TEST_F(RealtimeExplorerTest, TheRatesCheckBoxRedrawsAtOnceAndCommitsTheFlagOnLeaving)
{
    Select(stockKey_.Get());
    ClickTab(1);
    Tick();
    ASSERT_EQ(stand_.charts.size(), 1u);
    EXPECT_EQ(stand_.charts[0].curves.size(), 1u);
    // processes.size() counts starts, so an unchanged size after the click means no new request
    // was posted.
    const size_t requests = stand_.processes.size();
    const auto nodeBefore = StockNode();
    ASSERT_TRUE(nodeBefore);
    CZorPtr<IZorBlockInteger> idBefore;
    CZorPtr<IQmdeNodeId>::Query(nodeBefore)->GetNodeId(idBefore);

    const pui::HWND box = HandleOn(1, 1026);
    ASSERT_TRUE(box);
    // The click at (4, 6) inside the check box toggles it.
    uitest::Click(box, {4, 6});
    uitest::RunUntilIdle();
    EXPECT_EQ(stand_.processes.size(), requests) << "the redraw asks the runtime nothing";
    ASSERT_EQ(stand_.charts.size(), 2u);
    ASSERT_EQ(stand_.charts[1].curves.size(), 2u);
    // 0.045 = 0.3 · (10,000 / 100,000) · 0.3 / 0.2, from the deviation, position, total and
    // exposure set in the fixture.
    EXPECT_NEAR(stand_.charts[1].curves[1].rate, 0.045, 1e-12);
    EXPECT_EQ(StockNode().Get(), nodeBefore.Get()) << "nothing is committed while the tab is shown";

    // Leaving the row commits the flag. A new node object is stored under the same key, with the
    // same shares and the same node id.
    Select(topKey_.Get());
    const auto replaced = StockNode();
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced.Get(), nodeBefore.Get());
    EXPECT_TRUE(replaced->GetShowImplied());
    EXPECT_DOUBLE_EQ(replaced->GetShares(), 100.0);
    CZorPtr<IZorBlockInteger> idAfter;
    CZorPtr<IQmdeNodeId>::Query(replaced)->GetNodeId(idAfter);
    EXPECT_EQ(ZorComparable::Compare(idAfter.Get(), idBefore.Get()), 0);
}

TEST_F(RealtimeExplorerTest, TheStockValueTabShowsItsAnswerInDarkText)
{
    Select(stockKey_.Get());
    const auto panel = CZorPtr<IZorUiWinFrame>::Query(Panel(0));
    ASSERT_TRUE(panel);
    // Turns a control's rectangle into a RECT so dark pixels can be counted inside it.
    const auto area = [&](uint64_t id) {
        CZorPtr<IZorUiRectangle> rect;
        ControlOn<IZorUiFrame>(0, id)->GetRectangle(rect);
        return pui::RECT{static_cast<int>(rect->GetLeft()), static_cast<int>(rect->GetTop()),
                         static_cast<int>(rect->GetRight()), static_cast<int>(rect->GetBottom())};
    };
    // Taken before the first tick, while the value fields are still empty.
    const uitest::Snapshot before(panel->GetHwnd());
    Tick();
    CZorPtr<IZorString> unit;
    ControlOn<IZorUiTextControl>(0, 1009)->GetText(unit);
    // The unit reads years only once the answer has been shown.
    ASSERT_EQ(ZorTestText(unit), u"years");
    const uitest::Snapshot after(panel->GetHwnd());
    for (const uint64_t id : {1004u, 1008u, 1009u}) {
        EXPECT_GT(after.CountDark(area(id)), 0) << id;
        // The status showed "Calculating..." before; the edits were empty.
        if (id != 1009u) {
            EXPECT_EQ(before.CountDark(area(id)), 0) << id;
        }
    }
}

} // namespace
