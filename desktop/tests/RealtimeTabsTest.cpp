/*
 * Tests the realtime portfolio and stock tabs directly on a panel. The value tabs post a request
 * to the runtime, poll it on a 20 ms timer and fill their fields. The rates tabs pass the modelled
 * and implied curves to the chart entry. The fixture builds a project root with a trading node and
 * a portfolio, and each test adds stocks. RealtimeStandIns supplies the trading input, processes
 * and chart: tests set each command's reply and the fetch it arrives on, then advance the test
 * clock with Tick. RealtimeRuntimeTest instead lets the runtime's own procedure answer.
 */
#include "desktop/Nodes/Trading/RealtimeUtility/PortRatesTab.h"
#include "desktop/Nodes/Trading/RealtimeUtility/PortValueTab.h"
#include "desktop/Nodes/Trading/RealtimeUtility/RealtimeTabs.h"
#include "desktop/Nodes/Trading/RealtimeUtility/StockRatesTab.h"
#include "desktop/Nodes/Trading/RealtimeUtility/StockValueTab.h"
#include "desktop/Nodes/Trading/RealtimeUtility/TimeToSence.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/RealtimeDoubles.h"
#include "desktop/tests/TabFixture.h"

#include "client/runtime/Port/SymbolPortItemInterface.h"
#include "core/common/Sets/Arrays/Array.h"
#include "core/common/System/System.h"
#include "core/common/Values/Integers.h"
#include "core/common/System/Times/Date.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "testing/Strings.h"
#include "testing/runtime/TradingInputs.h"
#include "testing/TraceCapture.h"
#include "client/runtime/Execution/ProcessReaper.h"
#include "ui/Frame/Control/Button/ButtonControl.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/Text/TextControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// A project root with a portfolio and one stock under it, the tabs'
// templates, and the stand-ins for the runtime, the trading input and the
// chart.
class RealtimeTabTest : public TabTest {
protected:
    RealtimeTabTest()
    {
        // Resources are added before any tab opens. root_ is the key the trading input must be
        // built for.
        QmdeAddRealtimeTabResources(Instance());
        root_ = tree_.Kind(u"Project", 0x51c3f0a1d2e4b607);
        const auto trading = tree_.Kind(u"Realtime Trading", kQmdeNodeTradingClassId, root_.Get());
        port_ = ZorNew<CPortDouble>();
        tree_.Add(port_, trading.Get());
    }
    ~RealtimeTabTest() override
    {
        // The panel closes first, then the tab and nodes held here are let go.
        ClosePanel();
        tab_.Reset();
        port_.Reset();
        stock_.Reset();
    }

    // A stock of the portfolio, stored under it.
    CZorPtr<CStockDouble> AddStock(std::u16string_view symbol, double shares, bool showImplied = false)
    {
        // Each call replaces stock_ with a new node; earlier stocks stay in the tree.
        stock_ = ZorNew<CStockDouble>(symbol, shares, showImplied);
        CZorPtr<IZorStnKey> portKey;
        port_->GetParentKey(portKey);
        tree_.Add(stock_, XZorUiExpTreeControl::GetLastChild(portKey.Get()).Get());
        return stock_;
    }
    void Open(CZorPtr<IZorUiPanelCallback> tab)
    {
        // tab_ holds the tab, so tests can still query it after the panel has closed.
        tab_ = std::move(tab);
        OpenPanel(tab_.Get());
    }
    void OpenPortValue()
    {
        CZorPtr<IZorUiPanelCallback> tab;
        QmdeNewPortValueTab(port_.Get(), tab);
        Open(tab);
    }
    void OpenStock(bool rates)
    {
        CZorPtr<IZorUiPanelCallback> tab;
        (rates ? QmdeNewStockRatesTab : QmdeNewStockValueTab)(stock_.Get(), tab);
        Open(tab);
    }

    // One 20 ms tick of the panel's timer.
    static void Tick(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i) {
            uitest::AdvanceClock(20);
            uitest::RunUntilIdle();
        }
    }
    // Whether the panel's timer still runs; stops it.
    bool TimerWasRunning() const { return pui::KillTimer(PanelHandle(), ZorUiTimerId) == pui::TRUE; }
    CZorPtr<IZorBase> RequestElement(size_t process, uint64_t index) const
    {
        CZorPtr<IZorBase> element;
        // Element index of the first request posted to the given process, or null when that
        // request is not an array or is too short. Element 1 is the trading input and element 2
        // the item.
        const auto request = CZorPtr<IZorArray>::Query(stand_.processes.at(process)->requests.at(0));
        if (request && index < request->GetCount())
            request->Get(element, index);
        return element;
    }

    RealtimeStandIns stand_;
    NodeTree tree_;
    CZorPtr<IZorStnKey> root_;
    CZorPtr<CPortDouble> port_;
    CZorPtr<CStockDouble> stock_;
    CZorPtr<IZorUiPanelCallback> tab_;
};

TEST_F(RealtimeTabTest, ThePortfolioValueArrivesOnTheThirdTickAndEndsTheTimer)
{
    stand_.SetInput(true);
    stand_.Answer(kQmdeRealtimePortValue, RealtimeStandIns::Value(100000.0, 0.1, 0.3), 3);
    OpenPortValue();

    // Opening the tab starts one process at once, before any tick. A portfolio request carries the
    // trading input and no item.
    ASSERT_EQ(stand_.processes.size(), 1u);
    const auto& process = stand_.processes[0];
    EXPECT_EQ(process->command, kQmdeRealtimePortValue);
    EXPECT_EQ(RequestElement(0, 1).Get(), static_cast<IZorBase*>(stand_.input.Get()));
    EXPECT_FALSE(RequestElement(0, 2));
    ASSERT_EQ(stand_.roots.size(), 1u);
    EXPECT_EQ(stand_.roots[0].Get(), root_.Get()) << "the trading input is built for the project's root";
    EXPECT_EQ(ControlText(1009), u"Calculating...");

    // Two ticks give two fetches and still no answer, because it comes on fetch 3.
    Tick(2);
    EXPECT_EQ(process->fetches, 2);
    EXPECT_EQ(ControlText(1009), u"Calculating...");
    EXPECT_EQ(ControlText(1001), u"");

    Tick();
    EXPECT_EQ(ControlText(1001), u"100000.00");
    // Rate 0.1, deviation 0.3, exposure 1: c = 0.1 − 0.09 / 2 = 0.055, d = (0.3 / 0.055)² ≈ 29.75,
    // shown as 29.8 years.
    EXPECT_EQ(ControlText(1008), u"29.8");
    EXPECT_EQ(ControlText(1009), u"years");
    // Three more ticks add no fetch, because the timer stopped when the answer was shown.
    Tick(3);
    EXPECT_EQ(process->fetches, 3);
    EXPECT_EQ(process->stops, 0) << "an answered request needs no stop";
    EXPECT_FALSE(TimerWasRunning());
}

TEST_F(RealtimeTabTest, AFailedRequestClearsTheStatusLeavesTheFieldsEmptyAndStopsTheTimer)
{
    struct Row {
        const char* what;
        bool stock;
        CZorPtr<IZorBase> position;
        CZorPtr<IZorBase> total;
    };
    const Row rows[] = {
        {"portfolio answers a code", false, RealtimeStandIns::Failure(), {}},
        {"position answers a code", true, RealtimeStandIns::Failure(), RealtimeStandIns::Total(100000.0)},
        // The position's answer would be of no use without the total.
        {"total answers a code", true, RealtimeStandIns::Value(25000.0, 0.1, 0.3), RealtimeStandIns::Failure()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Processes from the previous row are dropped, so the final check covers only this row.
        stand_.processes.clear();
        stand_.SetInput(true);
        stand_.Answer(row.stock ? kQmdeRealtimePositionValue : kQmdeRealtimePortValue, row.position);
        stand_.Answer(kQmdeRealtimeTotalValue, row.total);
        AddStock(u"ABC", 10.0);
        if (row.stock)
            OpenStock(false);
        else
            OpenPortValue();
        EXPECT_EQ(ControlText(1009), u"Calculating...");
        // Replies come on fetch 1, so two ticks are enough for both the position and the total
        // requests.
        Tick(2);
        EXPECT_EQ(ControlText(1009), u"");
        EXPECT_EQ(ControlText(1008), u"");
        EXPECT_EQ(ControlText(row.stock ? 1004 : 1001), u"");
        EXPECT_FALSE(TimerWasRunning());
        for (const auto& process : stand_.processes)
            EXPECT_TRUE(process->delivered || process->stops == 1) << "no request is left running";
        ClosePanel();
    }
}

TEST_F(RealtimeTabTest, NothingStartsWithoutResultsATradingInputOrARuntime)
{
    enum class Lack { Results, Input, Runtime };
    // Input runs last because it clears the trading-input entry, and nothing in the loop installs
    // it again.
    for (const Lack lack : {Lack::Results, Lack::Runtime, Lack::Input}) {
        for (const bool stock : {false, true}) {
            SCOPED_TRACE(testing::Message() << "lack " << static_cast<int>(lack) << " stock " << stock);
            stand_.processes.clear();
            // With Results lacking, the input exists but its hasResults is false.
            stand_.SetInput(lack != Lack::Results);
            stand_.refuseStart = lack == Lack::Runtime;
            if (lack == Lack::Input)
                QmdeSetTradingInputEntry(nullptr);
            AddStock(u"ABC", 10.0);
            // Missing results are a state the tab expects; a missing input
            // or runtime is traced.
            ZorTraceCapture traces;
            if (stock)
                OpenStock(false);
            else
                OpenPortValue();
            EXPECT_EQ(traces.Count() != 0, lack != Lack::Results);
            EXPECT_TRUE(stand_.processes.empty());
            EXPECT_EQ(ControlText(1009), u"");
            EXPECT_FALSE(TimerWasRunning());
            ClosePanel();
        }
    }
}

TEST_F(RealtimeTabTest, ARecordRunsOneRequestAndItsEndStopsItWithoutTouchingTheStatus)
{
    stand_.SetInput(true);
    stand_.Answer(kQmdeRealtimePortValue, RealtimeStandIns::Value(1.0, 0.1, 0.3), 100);
    OpenPortValue();
    ASSERT_EQ(stand_.processes.size(), 1u);
    {
        // A record apart from the tab, writing its status into 1008.
        XQmdeRealtimeUtility record;
        record.statusControlId = 1008;
        ZorTraceCapture traces; // a run without a window, or on a running record, is traced
        // A null window is refused with one trace and starts no process.
        EXPECT_FALSE(record.RunRealtimeUtility(nullptr, kQmdeRealtimePortValue, static_cast<IZorUiExpTreeNode*>(port_.Get()), nullptr));
        EXPECT_EQ(traces.Count(), 1u);
        // The first run returns true, and the record's status control shows Calculating....
        ASSERT_TRUE(record.RunRealtimeUtility(panel_.Get(), kQmdeRealtimePortValue, static_cast<IZorUiExpTreeNode*>(port_.Get()), nullptr));
        EXPECT_EQ(ControlText(1008), u"Calculating...");
        traces.Clear();
        // A second run while the first is running is refused and traced.
        EXPECT_FALSE(record.RunRealtimeUtility(panel_.Get(), kQmdeRealtimePortValue, static_cast<IZorUiExpTreeNode*>(port_.Get()), nullptr));
        EXPECT_EQ(traces.Count(), 1u);
        EXPECT_EQ(stand_.processes.size(), 2u) << "a run on a running record posts nothing";
    }
    // Leaving the block ends the record, which stops its request once. That request was
    // unanswered, because its reply comes on fetch 100.
    EXPECT_EQ(stand_.processes[1]->stops, 1);
    EXPECT_EQ(ControlText(1008), u"Calculating...") << "the record's end leaves the panel's texts";

    // The tab's own request ends with the tab.
    ClosePanel();
    tab_.Reset();
    EXPECT_EQ(stand_.processes[0]->stops, 1);
}

TEST_F(RealtimeTabTest, TheStockTabTakesThePositionOnlyAfterTheTotal)
{
    stand_.SetInput(true);
    stand_.Answer(kQmdeRealtimePositionValue, RealtimeStandIns::Value(25000.0, 0.5, 0.2), 1);
    // The position answers on its first fetch, but the total only on its third.
    stand_.Answer(kQmdeRealtimeTotalValue, RealtimeStandIns::Total(100000.0), 3);
    AddStock(u"ABC", 12.3400);
    OpenStock(false);

    EXPECT_EQ(ControlText(1001), u"ABC");
    // 12.3400 shares are shown as 12.34.
    EXPECT_EQ(ControlText(1002), u"12.34");
    ASSERT_EQ(stand_.processes.size(), 2u);
    const auto& position = stand_.processes[0];
    const auto& total = stand_.processes[1];
    EXPECT_EQ(position->command, kQmdeRealtimePositionValue);
    EXPECT_EQ(total->command, kQmdeRealtimeTotalValue);
    const auto item = CZorPtr<IQmrtSymbolPortItem>::Query(position->item);
    ASSERT_TRUE(item);
    CZorPtr<IZorString> symbol;
    item->GetSymbol(symbol);
    EXPECT_EQ(ZorTestText(symbol), u"ABC");
    EXPECT_DOUBLE_EQ(item->GetQuantity(), 12.34);

    Tick(2);
    // No position fetch after two ticks shows the position waits for the total.
    EXPECT_EQ(position->fetches, 0);
    EXPECT_EQ(ControlText(1009), u"Calculating...");
    Tick();
    EXPECT_EQ(position->fetches, 1);
    EXPECT_EQ(ControlText(1004), u"25000.00");
    // Contribution 25,000 / 100,000 = 0.25. Rate 0.5, deviation 0.2: c = 0.5 − 0.02 = 0.48, and d
    // = (0.2 / 0.48)² ≈ 0.1736 years, about 2.08 months.
    EXPECT_EQ(ControlText(1007), u"0.25");
    EXPECT_EQ(ControlText(1008), u"2.08");
    EXPECT_EQ(ControlText(1009), u"months");
    EXPECT_FALSE(TimerWasRunning());
}

TEST_F(RealtimeTabTest, Numbers)
{
    // Hold period: c = |rate| − deviation² · exposure / 2, d = (deviation / c)².
    struct HoldRow {
        double rate, deviation, exposure;
        const char16_t* shown;
        const char16_t* unit;
    };
    const HoldRow holds[] = {
        {0.1, 0.3, 1.0, u"29.8", u"years"},   // d = 29.75
        {0.5, 0.2, 1.0, u"2.08", u"months"},  // d = 0.1736 years = 2.083 months
        {0.1, 0.0, 1.0, u"0", u""},
        {0.01, 0.2, 1.0, u"never", u""},      // c < 0
        {-0.1, 0.3, 1.0, u"29.8", u"years"},  // a falling price is as good a signal
        {0.5, 0.02, 1.0, u"0.019", u"months"}, // below 1 month: 3 decimals
    };
    // Without results the tab starts nothing, so only ShowHoldPeriod writes the two controls.
    stand_.SetInput(false);
    OpenPortValue();
    for (const HoldRow& row : holds) {
        SCOPED_TRACE(testing::Message() << row.rate << " " << row.deviation);
        // Called directly on the open panel; it fills the value control 1008 and the unit control
        // 1009.
        XQmdeControlTimeToSence::ShowHoldPeriod(panel_.Get(), 1008, 1009, row.rate, row.deviation, row.exposure);
        EXPECT_EQ(ControlText(1008), row.shown);
        EXPECT_EQ(ControlText(1009), row.unit);
    }

    // Contribution: |position / total| when the total is above 0.
    struct ShareRow {
        double position, total;
        const char16_t* contribution;
    };
    for (const ShareRow& row : {ShareRow{25000.0, 100000.0, u"0.25"}, ShareRow{25000.0, 0.0, u""},
                                ShareRow{-1.0, 3.0, u"0.33333"}}) {
        SCOPED_TRACE(row.total);
        stand_.SetInput(true);
        stand_.Answer(kQmdeRealtimePositionValue, RealtimeStandIns::Value(row.position, 0.1, 0.3));
        stand_.Answer(kQmdeRealtimeTotalValue, RealtimeStandIns::Total(row.total));
        // Each row adds a fresh stock and opens a new tab, which posts its own position and total
        // requests.
        AddStock(u"XYZ", 1.0);
        OpenStock(false);
        // One tick is enough, because both replies come on fetch 1.
        Tick();
        EXPECT_EQ(ControlText(1007), row.contribution);
        EXPECT_NE(ControlText(1004), u"");
    }
}

TEST_F(RealtimeTabTest, TheRatesChartsShowTheModelledAndTheImpliedRate)
{
    using Curves = std::vector<ChartCall::Curve>;
    struct Row {
        const char* what;
        bool stock;
        bool checked;
        double total;
        double fourthRate;
        Curves curves;
    };
    // w = 10,000 / 100,000; implied = 0.3 · w · 0.3 / exposure 0.2 = 0.045.
    const Row rows[] = {
        {"checked", true, true, 100000.0, 0.0, {{u"Modelling Rate", 0.08, 0.3}, {u"Implied Rate", 0.045, 0.3}}},
        {"unchecked", true, false, 100000.0, 0.0, {{u"Modelling Rate", 0.08, 0.3}}},
        {"total 0", true, true, 0.0, 0.0, {{u"Modelling Rate", 0.08, 0.3}}},
        {"portfolio", false, false, 0.0, 0.0, {{u"Modelling Rate", 0.08, 0.3}}},
        {"portfolio implied", false, false, 0.0, 0.05, {{u"Modelling Rate", 0.08, 0.3}, {u"Implied Rate", 0.05, 0.3}}},
    };
    // A stock draws the implied curve only when it is checked and the total is above 0. A
    // portfolio draws it only when the answer carries a non-zero implied value, the fourthRate.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        stand_.charts.clear();
        stand_.SetInput(true, 0.2);
        stand_.Answer(row.stock ? kQmdeRealtimePositionValue : kQmdeRealtimePortValue,
                      RealtimeStandIns::Value(10000.0, 0.08, 0.3, row.fourthRate), 2);
        stand_.Answer(kQmdeRealtimeTotalValue, RealtimeStandIns::Total(row.total));
        AddStock(u"ABC", 100.0, row.checked);
        CZorPtr<IZorUiPanelCallback> tab;
        if (row.stock)
            QmdeNewStockRatesTab(stock_.Get(), tab);
        else
            QmdeNewPortRatesTab(port_.Get(), tab);
        Open(tab);
        EXPECT_EQ(ControlText(1839), u"Calculating...");
        Tick();
        EXPECT_TRUE(stand_.charts.empty());
        Tick();
        EXPECT_EQ(ControlText(1839), u"");
        ASSERT_EQ(stand_.charts.size(), 1u);
        const ChartCall& chart = stand_.charts[0];
        ASSERT_EQ(chart.curves.size(), row.curves.size());
        for (size_t i = 0; i < row.curves.size(); ++i) {
            EXPECT_EQ(chart.curves[i].name, row.curves[i].name);
            EXPECT_NEAR(chart.curves[i].rate, row.curves[i].rate, 1e-12);
            EXPECT_DOUBLE_EQ(chart.curves[i].deviation, row.curves[i].deviation);
        }
        EXPECT_EQ(chart.kind, 1u);
        EXPECT_TRUE(chart.border);
        CZorPtr<IZorUiPoint> size;
        panel_->GetClientSize(size);
        // The chart fills the client area below control 1001, with a 2-pixel margin on the left,
        // right and bottom.
        EXPECT_EQ(chart.left, 2);
        EXPECT_EQ(chart.top, ControlRect(1001).bottom);
        EXPECT_EQ(chart.right, size->GetX() - 2);
        EXPECT_EQ(chart.bottom, size->GetY() - 2);
        EXPECT_FALSE(TimerWasRunning());
        ClosePanel();
    }
}

TEST_F(RealtimeTabTest, TheCheckBoxRedrawsAtOnceWithoutANewRequest)
{
    stand_.SetInput(true, 0.2);
    stand_.Answer(kQmdeRealtimePositionValue, RealtimeStandIns::Value(10000.0, 0.08, 0.3));
    stand_.Answer(kQmdeRealtimeTotalValue, RealtimeStandIns::Total(100000.0));
    AddStock(u"ABC", 100.0, false);
    OpenStock(true);
    Tick();
    ASSERT_EQ(stand_.charts.size(), 1u);
    const pui::HWND first = ControlHandle(1039);
    ASSERT_TRUE(first);
    // While the panel is open, the flag is read from the tab; after the panel closes, it comes
    // from the node.
    const auto rates = CZorPtr<IQmdeStockVisualRates>::Query(tab_);
    EXPECT_FALSE(rates->GetShowImplied());

    // The click toggles the tab's flag and redraws with two curves from the answer already held.
    // processes stays at the 2 posted on opening.
    ClickControl(1026);

    EXPECT_TRUE(rates->GetShowImplied());
    EXPECT_EQ(stand_.processes.size(), 2u);
    ASSERT_EQ(stand_.charts.size(), 2u);
    EXPECT_EQ(stand_.charts[1].curves.size(), 2u);
    EXPECT_FALSE(pui::IsWindow(first)) << "the chart drawn before is gone";
    EXPECT_TRUE(pui::IsWindow(ControlHandle(1039)));

    // Once the panel is gone the flag read answers the node's.
    ClosePanel();
    EXPECT_FALSE(rates->GetShowImplied());
}

TEST_F(RealtimeTabTest, WideningTheStockRatesTabKeepsTheTwoColumns)
{
    stand_.SetInput(true);
    stand_.Answer(kQmdeRealtimePositionValue, RealtimeStandIns::Value(10000.0, 0.08, 0.3));
    stand_.Answer(kQmdeRealtimeTotalValue, RealtimeStandIns::Total(100000.0));
    AddStock(u"ABC", 100.0, true);
    OpenStock(true);
    Tick();
    ASSERT_EQ(stand_.charts.size(), 1u);
    const pui::RECT caption = ControlRect(1001);
    const pui::RECT box = ControlRect(1026);
    const pui::RECT text = ControlRect(1027);
    // indent is the offset of text 1027 from box 1026, and widening keeps it.
    const int indent = text.left - box.left;
    ASSERT_GT(indent, 0);

    panel_->Move(CZorUiRectangle::New(0, 0, 900, 700).Get());
    uitest::RunUntilIdle();
    CZorPtr<IZorUiPoint> size;
    panel_->GetClientSize(size);
    const int width = static_cast<int>(size->GetX());
    // After widening, the caption ends at half − 2 and the box and text start at half + 2. For
    // example, with a width of 880, the caption's right edge is 438 and the box's left edge is
    // 442.
    const int half = width / 2;

    const pui::RECT wideCaption = ControlRect(1001);
    EXPECT_EQ(wideCaption.left, caption.left);
    EXPECT_EQ(wideCaption.top, caption.top);
    EXPECT_EQ(wideCaption.right, half - 2);
    EXPECT_EQ(wideCaption.bottom, caption.bottom);
    const pui::RECT wideBox = ControlRect(1026);
    EXPECT_EQ(wideBox.left, half + 2);
    EXPECT_EQ(wideBox.right, width - 2);
    EXPECT_EQ(wideBox.top, box.top);
    const pui::RECT wideText = ControlRect(1027);
    EXPECT_EQ(wideText.left, half + 2 + indent);
    EXPECT_EQ(wideText.right, width - 2);
    EXPECT_EQ(wideText.bottom, text.bottom);

    const pui::RECT chart = ControlRect(1039);
    EXPECT_EQ(chart.left, 2);
    EXPECT_EQ(chart.top, caption.bottom);
    EXPECT_EQ(chart.right, width - 2);
    EXPECT_EQ(chart.bottom, static_cast<int>(size->GetY()) - 2);
}

TEST_F(RealtimeTabTest, TheSharesReadBackAreTheTypedNumberOrTheNodes)
{
    stand_.SetInput(false);
    AddStock(u"ABC", 7.5);
    OpenStock(false);
    const auto value = CZorPtr<IQmdeStockValue>::Query(tab_);
    struct Row {
        const char16_t* typed;
        double shares;
    };
    // A typed number is rounded to three decimals (12.3456 gives 12.346), and "20 shares" gives
    // its leading 20. Text without a number, or an empty field, falls back to the node's 7.5.
    for (const Row& row : {Row{u"12.3456", 12.346}, Row{u"20 shares", 20.0}, Row{u"abc", 7.5}, Row{u"", 7.5}}) {
        Control<IZorUiEditControl>(1002)->SetText(row.typed);
        EXPECT_DOUBLE_EQ(value->GetShares(), row.shares) << row.shares;
    }
    ClosePanel();
    EXPECT_DOUBLE_EQ(value->GetShares(), 7.5) << "after the panel, the node's shares";
}

// The runtime makes some process-wide objects on its first calculation,
// which no test's leak check may count: one calculation runs before the
// suite.
class RealtimeRuntimeTest : public RealtimeTabTest {
protected:
    static constexpr int64_t kNow = 9000 * kQmrtTestDay;

    // $1,000 in cash and 10 AAA at $50.
    static CZorPtr<IQmrtTradingInput> Input(QmrtFakeModelEntry& model)
    {
        // AAA is priced at 50, and the holdings are 1000 in cash and 10 AAA, so the portfolio is
        // worth 1000 + 10 · 50 = 1500.
        return QmrtTestTradingInput(
            model.Model(), {.stocks = {{u"AAA", 50.0, 0.10, 0.2}}, .items = {{u"$", 1000.0}, {u"AAA", 10.0}}}, kNow);
    }
    static void SetUpTestSuite()
    {
        // The answer is ignored. The loop polls up to 20,000 times with 1 ms sleeps, then waits
        // for released processes.
        ZorScopedClock clock(kNow);
        QmrtFakeModelEntry model;
        CZorPtr<IQmrtMessageBox> process;
        ASSERT_FALSE(QmdeStartRealtimeUtility(process));
        // The request has the layout the tabs post: element 0 is the command and element 1 the
        // trading input.
        auto request = CZorArray::NewPlain(2);
        request->Set(0, ZorNew<CZorInteger>(kQmdeRealtimePortValue)->AsBase());
        request->Set(1, Input(model).Get());
        ASSERT_FALSE(process->PostRequest(request->AsBase()));
        bool finished = false;
        for (int i = 0; i < 20000 && !finished; ++i) {
            CZorPtr<IZorBase> message;
            process->FetchMessage(message, finished);
            XZorSystem::SleepMicroseconds(1000);
        }
        process.Reset();
        EXPECT_TRUE(QmrtWaitForReleasedProcesses(30000000));
    }
};

TEST_F(RealtimeRuntimeTest, ThePortfolioValueComesFromTheRuntimesOwnProcedure)
{
    ZorScopedClock clock(kNow);
    QmrtFakeModelEntry model;
    stand_.input = Input(model);
    (void)QmdeSetRealtimeStartEntry(nullptr);
    OpenPortValue();
    EXPECT_EQ(ControlText(1009), u"Calculating...");
    // The procedure answers on its own thread; each tick fetches at most once.
    for (int i = 0; i < 5000 && ControlText(1009) == u"Calculating..."; ++i) {
        Tick();
        XZorSystem::SleepMicroseconds(1000);
    }
    // 1500.00 is 1000 in cash plus 10 AAA at 50.
    EXPECT_EQ(ControlText(1001), u"1500.00");
    EXPECT_EQ(ControlText(1009), u"years");
    EXPECT_NE(ControlText(1008), u"");
    EXPECT_FALSE(TimerWasRunning());
    // The procedure's thread ends on its own once its process is let go.
    ClosePanel();
    // The tab and the input are released too, so nothing holds the process before the wait.
    tab_.Reset();
    stand_.input.Reset();
    EXPECT_TRUE(QmrtWaitForReleasedProcesses(30000000));
}

} // namespace
