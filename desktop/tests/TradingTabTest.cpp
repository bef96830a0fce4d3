/*
 * Opens the cash and exposure pages as panels in the fixture's window, then checks what their
 * edits show, how typed text is read back, and what each page answers after ClosePanel. The cash
 * page sits over a CQmdeNodeCash, and the exposure tab sits over a key to which NodeTree gives a
 * CStrategyDouble. The realtime trading page is found by its title among a trading node's property
 * tabs. Each case types through SetEditText and then asks the callback itself for the value.
 */
#include "desktop/Nodes/Modelling/StrategyExposureTab.h"
#include "desktop/Nodes/Trading/CashTab.h"
#include "desktop/Nodes/Trading/StockNode.h"
#include "desktop/Nodes/Trading/TradingNode.h"
#include "desktop/Nodes/Trading/TradingProperty.h"
#include "desktop/Nodes/Trading/TradingTabMakers.h"
#include "desktop/tests/NodeTree.h"
#include "desktop/tests/StrategyDouble.h"
#include "desktop/tests/TabFixture.h"

#include "platform/ui/Window.h"
#include "testing/Strings.h"
#include "testing/TraceCapture.h"
#include "testing/ui/UiTesting.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Geometry/Rectangle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

class TradingTabTest : public TabTest {
protected:
    TradingTabTest()
    {
        // Added in the constructor, so the resources of all three pages are in place before any
        // test calls OpenPanel.
        CQmdeNodeCashCallback::AddResources(Instance());
        CQmdeStrategyExposureCallback::AddResources(Instance());
        CQmdeTradingExposureCallback::AddResources(Instance());
    }

    // The cash node's page opened in the window; the callback answers
    // IQmdeNodeCash.
    CZorPtr<CQmdeNodeCashCallback> OpenCash(double amount)
    {
        // The node's amount is what the page falls back to when the edit's text gives no number.
        const auto node = ZorNew<CQmdeNodeCash>(nullptr, amount);
        auto tab = ZorNew<CQmdeNodeCashCallback>(static_cast<IQmdeNodeCash*>(node.Get()));
        // This is EXPECT rather than ASSERT, because gtest's ASSERT only works in void functions;
        // a failed open still returns the tab.
        EXPECT_TRUE(OpenPanel(tab.Get()));
        return tab;
    }

    // Null params give an empty vector, which no expected row equals, so a missing result fails
    // the comparison. Non-null params are listed as margin, short, exposure, borrow, the same
    // order the CQmrtPortParams constructor takes.
    std::vector<double> Values(const CZorPtr<IQmrtPortParams>& params)
    {
        if (!params)
            return {};
        return {params->GetMaxMargin(), params->GetMaxShort(), params->GetExposure(), params->GetMaxBorrow()};
    }
};

} // namespace

TEST_F(TradingTabTest, TheCashPageShowsTwoDecimalsInsideEdit1001)
{
    ASSERT_TRUE(window_);
    const auto tab = OpenCash(100000.0);
    EXPECT_EQ(EditText(CQmdeNodeCashCallback::kAmountEdit), u"100000.00");

    // Dialog units 60,24 and 89 x 14 with the font's base units 7 and 13.
    CZorPtr<IZorUiFrame> edit;
    panel_->GetControl(CQmdeNodeCashCallback::kAmountEdit, edit);
    CZorPtr<IZorUiRectangle> box;
    edit->GetRectangle(box);
    // Dialog units times base units: 60 * 7 / 4 = 105 and 24 * 13 / 8 = 39. For the size, 89 * 7 /
    // 4 = 155.75 rounds to 156, and 14 * 13 / 8 = 22.75 rounds to 23.
    EXPECT_EQ(box->GetLeft(), 105);
    EXPECT_EQ(box->GetTop(), 39);
    EXPECT_EQ(box->GetRight() - box->GetLeft(), 156);
    EXPECT_EQ(box->GetBottom() - box->GetTop(), 23);

    // The box is inset 3 pixels on each side, so the edit's border is not counted as dark and only
    // what is drawn inside it is.
    const pui::RECT inside{105 + 3, 39 + 3, 105 + 156 - 3, 39 + 23 - 3};
    const uitest::Snapshot shown(WindowHandle());
    shown.Save("CashPage");
    EXPECT_GT(shown.CountDark(inside), 60);
    // Emptied, the box keeps only the caret.
    SetEditText(CQmdeNodeCashCallback::kAmountEdit, u"");
    // Lets the edit repaint before the next snapshot is taken.
    uitest::RunUntilIdle();
    EXPECT_LT(uitest::Snapshot(WindowHandle()).CountDark(inside), 20);
}

TEST_F(TradingTabTest, TheCashPageReadsTheNumberTheTextBeginsWith)
{
    ASSERT_TRUE(window_);
    struct Row {
        const char16_t* text;
        bool read;
        double amount;
    };
    // Each row opens a fresh page over 100. A failed read still hands out the node's 100. Reading
    // -3.456 gives -3.46, so the value is rounded to two decimals. A leading space is skipped, and
    // text after the number is ignored.
    for (const Row row : {Row{u"250", true, 250.0}, Row{u"abc", false, 100.0}, Row{u"", false, 100.0},
                          Row{u"7.5 dollars", true, 7.5}, Row{u"-3.456", true, -3.46}, Row{u" 12", true, 12.0}}) {
        SCOPED_TRACE(ZorTestText(XZorString::Of(row.text)).size());
        const auto tab = OpenCash(100.0);
        SetEditText(CQmdeNodeCashCallback::kAmountEdit, row.text);
        double amount = 0.0;
        EXPECT_EQ(tab->ReadAmount(amount), row.read);
        EXPECT_DOUBLE_EQ(amount, row.amount);
        // GetAmount agrees with ReadAmount's output, including on the failing rows.
        EXPECT_DOUBLE_EQ(tab->GetAmount(), row.amount);
    }
}

TEST_F(TradingTabTest, AfterItsPanelIsGoneTheCashPageAnswersTheLastAmountItKnew)
{
    ASSERT_TRUE(window_);
    ZorTraceCapture traces;
    auto tab = OpenCash(100.0);
    SetEditText(CQmdeNodeCashCallback::kAmountEdit, u"250");
    // This read records 250 as the last amount known, and the closed page returns that amount
    // later.
    EXPECT_DOUBLE_EQ(tab->GetAmount(), 250.0);
    ClosePanel();
    double amount = 0.0;
    // With no panel the read fails, but the output is the last amount read, not the node's 100.
    EXPECT_FALSE(tab->ReadAmount(amount));
    EXPECT_DOUBLE_EQ(amount, 250.0);

    // Closed before anything was read: the node's amount.
    tab = OpenCash(100.0);
    // The 300 is typed but never read before closing, so it is lost.
    SetEditText(CQmdeNodeCashCallback::kAmountEdit, u"300");
    ClosePanel();
    EXPECT_DOUBLE_EQ(tab->GetAmount(), 100.0);
}

TEST_F(TradingTabTest, TheExposureTabShowsTheStrategysParametersWithSixDecimals)
{
    ASSERT_TRUE(window_);
    NodeTree tree;
    struct Row {
        CZorPtr<IQmrtPortParams> params;
        std::vector<std::u16string> shown; // 1066, 1067, 1068, 1069
    };
    const Row rows[] = {
        {ZorNew<CQmrtPortParams>(), {u"0.2", u"2", u"1", u"1"}},
        {ZorNew<CQmrtPortParams>(0.5, -1.25, 0.1234567, 1e6), {u"0.123457", u"0.5", u"-1.25", u"1000000"}},
    };
    for (const Row& row : rows) {
        // Each row adds its own strategy key to the shared tree and opens a new tab over it.
        const auto key = tree.Add(ZorNew<CStrategyDouble>(row.params));
        const auto tab = ZorNew<CQmdeStrategyExposureCallback>(key.Get());
        ASSERT_TRUE(OpenPanel(tab.Get()));
        // The edits hold exposure, margin, short and borrow, as the second row shows: 0.1234567
        // appears in 1066 as 0.123457, 0.5 in 1067, -1.25 in 1068 and 1e6 in 1069 as 1000000.
        // Trailing zeros are dropped, as "0.2" shows.
        EXPECT_EQ((std::vector<std::u16string>{EditText(1066), EditText(1067), EditText(1068), EditText(1069)}),
                  row.shown);
    }
}

TEST_F(TradingTabTest, TheExposureTabHandsOutTheEditedParametersInAccessorOrder)
{
    ASSERT_TRUE(window_);
    NodeTree tree;
    const auto key = tree.Add(ZorNew<CStrategyDouble>(ZorNew<CQmrtPortParams>()));
    struct Row {
        const char* what;
        std::vector<const char16_t*> typed; // 1066, 1067, 1068, 1069; null: as shown
        std::vector<double> params;        // margin, short, exposure, borrow
    };
    const Row rows[] = {
        {"exposure", {u"0.35", nullptr, nullptr, nullptr}, {2, 1, 0.35, 1}},
        {"letters in max short", {u"0.4", u"3", u"abc", u"0.5"}, {3, 1, 0.4, 0.5}},
        {"a number and more", {u"1e-1x", u"-2", u" 7", u""}, {-2, 7, 0.1, 1}},
    };
    // All rows share one strategy. In the third row, the emptied borrow edit gives the default 1,
    // so the earlier row's 0.5 never reached the strategy. Text that is not a number leaves the
    // shown value, and a number at the start of the text is read, so "1e-1x" gives 0.1.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto tab = ZorNew<CQmdeStrategyExposureCallback>(key.Get());
        ASSERT_TRUE(OpenPanel(tab.Get()));
        for (uint64_t i = 0; i < 4; ++i) {
            if (row.typed[i])
                SetEditText(1066 + i, row.typed[i]);
        }
        CZorPtr<IQmrtPortParams> params;
        // The parameters come back as margin, short, exposure, borrow, built from the current edit
        // texts.
        tab->GetPortParams(params);
        EXPECT_EQ(Values(params), row.params);
    }
}

TEST_F(TradingTabTest, AfterItsPanelIsGoneTheExposureTabAnswersWhatItShowed)
{
    ASSERT_TRUE(window_);
    ZorTraceCapture traces;
    NodeTree tree;
    const auto strategy = ZorNew<CStrategyDouble>(ZorNew<CQmrtPortParams>(3, 2, 0.5, 0.25));
    const auto key = tree.Add(strategy);
    const auto tab = ZorNew<CQmdeStrategyExposureCallback>(key.Get());
    ASSERT_TRUE(OpenPanel(tab.Get()));
    // Neither this edit nor the strategy's replaced parameters below appear after the close; the
    // tab answers 3, 2, 0.5, 0.25, the values it showed when opened.
    SetEditText(1066, u"0.9");
    strategy->params = ZorNew<CQmrtPortParams>(9, 9, 9, 9);
    ClosePanel();
    CZorPtr<IQmrtPortParams> params;
    tab->GetPortParams(params);
    EXPECT_EQ(Values(params), (std::vector<double>{3, 2, 0.5, 0.25}));

    // A key that holds no strategy gives nothing.
    const auto other = tree.Add(ZorNew<CQmdeNodeCash>(nullptr, 1.0));
    // This tab is never opened, and its key holds a cash node.
    const auto lost = ZorNew<CQmdeStrategyExposureCallback>(other.Get());
    lost->GetPortParams(params);
    EXPECT_FALSE(params);
}

TEST_F(TradingTabTest, TheRealtimeTradingPageIsAnEmptyPanel)
{
    ASSERT_TRUE(window_);
    const auto node = ZorNew<CQmdeNodeTrading>(nullptr);
    const auto property = CQmdeNodeTradingProperty::Create(node.Get());
    CZorPtr<IZorArray> tabs;
    property->GetTabs(tabs);
    const auto page = QmdeTabOf<IZorUiPanelCallback>(tabs.Get(), u"Realtime Trading");
    ASSERT_TRUE(page);
    ASSERT_TRUE(OpenPanel(page.Get()));
    int children = 0;
    // Counts every descendant window of the panel: the callback increments the int whose address
    // is passed as the LPARAM.
    pui::EnumChildWindows(
        CZorPtr<IZorUiWinFrame>::Query(panel_)->GetHwnd(),
        [](pui::HWND, pui::LPARAM count) {
            ++*reinterpret_cast<int*>(count);
            return pui::TRUE;
        },
        reinterpret_cast<pui::LPARAM>(&children));
    EXPECT_EQ(children, 0);
    CZorPtr<IZorUiPoint> size;
    panel_->GetClientSize(size);
    // 366 x 352 dialog units with base units 7 and 13.
    EXPECT_EQ(size->GetX(), 641);
    EXPECT_EQ(size->GetY(), 572);
}
