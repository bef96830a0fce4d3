// The model's Graph and Variables tabs over a real model: the model library
// compiles sources whose prices come from tables the test writes into the
// CSV database, and the runtime reads their variables and draws their
// graphs on the UI thread, as the program does.
#include "desktop/Dialogs/TestValues/UtVariablesDialog.h"
#include "desktop/Nodes/Model/Property/ModelProperty.h"
#include "desktop/Nodes/Model/Tabs/GraphTab.h"
#include "desktop/Nodes/Model/Tabs/ModelTabResources.h"
#include "desktop/Nodes/Model/Tabs/VariablesTab.h"
#include "desktop/tests/ModelProject.h"
#include "desktop/tests/ModelTabsDouble.h"
#include "desktop/tests/TabFixture.h"

#include "client/runtime/Interface/RuntimeInterface.h"
#include "core/common/Values/String.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "project/storage/Configuration/DbCsvStdConfiguration.h"
#include "testing/RcCheck.h"
#include "testing/runtime/LinearModelSource.h"
#include "testing/runtime/SelfTestPrices.h"
#include "ui/Frame/Control/Drawing/XyGraph/Axis/AxisShtrih.h"
#include "ui/Frame/Control/Drawing/XyGraph/GraphWindowCallback.h"
#include "ui/Frame/Control/Edit/EditInterfaces.h"
#include "ui/Frame/Control/ListView/ListViewInterfaces.h"
#include "ui/Frame/Control/ListView/StdLvColumn.h"
#include "ui/Frame/Control/Text/TextControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace qmde_test;
namespace pui = zor::platform::ui;
namespace uitest = zor::platform::ui::testing;

namespace {

// The first price's log rises by a half a year, so that the drawn price
// climbs across the plot.
constexpr double kDrift = 0.5;
// One graph with a Symbol parameter that draws a line through that stock's HP( 0 ) values.
// Appending it to the linear model gives the Graph tab something to draw.
constexpr const char16_t* kPriceGraph =
    u"Graph1( Symbol ) = { Graph.LineTo( Value: Stocks.Stock( Symbol ).HP( 0 ) ); };\n";

// Each test starts from fresh price tables for ^GSPC and AAA and from a linear model over AAA.
// WriteModel puts the model's text into the project before a tab is made, and a tab built earlier
// keeps what it read.
class ModelTabsLocalPricesTest : public TabTest {
protected:
    void SetUp() override
    {
        TabTest::SetUp();
        // Registered before any tab opens, because the panels and the variables dialog are built
        // from these resources.
        QmdeAddModelTabResources(Instance());
        QmdeAddModelPropertyResources(Instance());
        // Tables left by an earlier run are removed, so the folder holds only the symbols and
        // dates written below.
        std::filesystem::remove_all(QmrtSelfTestTablesFolder());
        // The graph's default symbol has a table of its own, so nothing is
        // downloaded.
        QmrtSelfTestPrices prices;
        prices.symbols = {u"^GSPC", u"AAA"};
        prices.first = {2009, 1, 5};
        prices.last = {2010, 12, 31};
        prices.drift = kDrift;
        CZorPtr<IQmxxInterface> environment;
        CZorPtr<IQmrtInterface> runtime;
        // The environment is needed to write the tables. A non-null return ends SetUp before any
        // prices are written.
        ASSERT_FALSE(QmrtGetInterface(environment, runtime));
        const CZorPtr<IZorRc> rc = QmrtWriteSelfTestPrices(*environment, prices);
        ASSERT_FALSE(rc) << ZorRcTextUtf8(rc);
        // The model trades AAA over a year inside the written range of 2009-01-05 to 2010-12-31,
        // so its dates fall within the tables.
        model_.symbols = {u"AAA"};
        model_.start = {2009, 7, 1};
        model_.end = {2010, 6, 30};
    }
    void TearDown() override
    {
        // A test's modal dialog hook captures that test's locals by reference. Clearing it before
        // the panel closes keeps later dialogs from reaching them.
        pui::SetModalDialogHook(nullptr);
        ClosePanel();
        // Released after the panel closes and before the base fixture tears down, so the next test
        // starts from a new configuration.
        ZorDbCsvReleaseStdConfiguration();
        TabTest::TearDown();
    }

    // The model node's one source: the linear model and what follows it.
    void WriteModel(const std::u16string& more)
    {
        // The first call creates the Main source under the model node, and later calls edit that
        // same source. A change such as a new model_.scale therefore changes the text of the
        // node's one source.
        const std::u16string text = QmrtLinearModelText(model_) + more;
        if (project_.main)
            project_.EditSource(project_.main.Get(), text);
        else
            project_.main = project_.tree.Source(u"Main", text, project_.model.Get());
    }

    // Null when the frame is not a window frame, and GetDlgItem and the snapshot then receive no
    // window.
    static pui::HWND Handle(IZorBase* frame)
    {
        const auto win = CZorPtr<IZorUiWinFrame>::Query(frame);
        return win ? win->GetHwnd() : nullptr;
    }

    // The linear model's parameters. SetUp fills the symbols and dates, and a test may change them
    // before calling WriteModel again.
    QmrtLinearModel model_;
    ModelProject project_{false};
};

// One text per row of the tab's list in the given column, in row order, with "(none)" for rows
// that lack it.
std::vector<std::u16string> RowTexts(IZorUiListViewCallback* tab, uint64_t column)
{
    std::vector<std::u16string> texts;
    for (uint64_t row = 0; row < tab->GetRowCount(); ++row)
        texts.push_back(ListRowText(tab, row, column));
    return texts;
}

// Elements that are not axis ticks are skipped, and a null array gives an empty list.
std::vector<std::u16string> Labels(IZorArray* ticks)
{
    std::vector<std::u16string> labels;
    for (uint64_t k = 0; ticks && k < ticks->GetCount(); ++k)
        if (const auto tick = ZorArrayGetAs<IZorUiXyGraphAxisShtrih>(ticks, k))
            labels.push_back(ZorTestText(tick->GetLabel()));
    return labels;
}

} // namespace

TEST_F(ModelTabsLocalPricesTest, GraphOfALocalSeriesIsDrawnInRedOnADateAxisAndZooms)
{
    WriteModel(kPriceGraph);
    const auto tab = ZorNew<CQmdeModelGraphCallback>(project_.model.Get());
    OpenPanel(tab.Get());
    // With no graph control, the graph area holds the model's message instead, so that message
    // becomes the failure text.
    if (!tab->GraphControl()) {
        // Each char16_t is narrowed to a char, which keeps ASCII messages readable.
        const std::u16string message = ControlText(CQmdeModelGraphCallback::kGraphArea);
        FAIL() << std::string(message.begin(), message.end());
    }
    EXPECT_FALSE(tab->MessageControl());
    // The edit starts at ^GSPC, which SetUp gave a table of its own.
    EXPECT_EQ(ControlText(CQmdeModelGraphCallback::kSymbolEdit), u"^GSPC");
    // The variables' defaults: the middle of a's range, g's mean index.
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    // A null return means no error, and the maps then hold the defaults the tab chose.
    EXPECT_FALSE(tab->GetTestValues(discrete, real));
    EXPECT_EQ(Entry(real.Get(), u"a"), 0.0);
    EXPECT_TRUE(Entry(discrete.Get(), u"g"));

    auto* const graph = dynamic_cast<CZorUiXyGraphControl*>(tab->GraphControl());
    ASSERT_TRUE(graph);
    CZorUiGraphWindowCallback* const window = graph->GraphWindow();
    IZorUiRectangle* const plot = window->PlotRectangle();
    ASSERT_TRUE(plot);
    const pui::HWND hwnd = pui::GetDlgItem(Handle(panel_.Get()), static_cast<int>(CQmdeModelGraphCallback::kGraphArea));
    // The snapshot is of the graph area's own window, so the plot rectangle's coordinates address
    // its pixels.
    const uitest::Snapshot shot(hwnd);
    // Drawing y runs upward, the snapshot's rows downward.
    const int64_t low = std::min(plot->GetTop(), plot->GetBottom());
    const int64_t high = std::max(plot->GetTop(), plot->GetBottom());
    int red = 0;
    // Counts the plot's pixels equal to the value taken as the first curve's colour. More than 50
    // shows a drawn line rather than a stray pixel.
    for (int64_t x = plot->GetLeft(); x <= plot->GetRight(); ++x)
        for (int64_t y = low; y <= high; ++y)
            red += shot.Pixel(static_cast<int>(x), shot.Height() - static_cast<int>(y)) == 0x0000FFu;
    EXPECT_GT(red, 50) << "the first curve is red";
    // The whole panel is saved as an image file, and the returned path is checked to exist so the
    // drawing can be inspected after the run.
    const std::string saved = uitest::Snapshot(Handle(panel_.Get())).Save("ModelGraphTab");
    EXPECT_TRUE(std::filesystem::exists(saved)) << saved;

    // The x values are seconds since 2000 in UTC, labelled in the US
    // Eastern zone: 2009-03-06 03:00 UTC is 22:00 the evening before.
    const double evening = 3352.0 * 86400 + 3 * 3600;
    // evening is 3352 × 86400 + 3 × 3600 = 289,623,600 seconds. The four hours, asked for with 8
    // ticks, give hour labels and cross local midnight, so a date-only label for 2009-03-06 must
    // also appear.
    const std::vector<std::u16string> labels = Labels(tab->GetXTicks(evening, evening + 4 * 3600, 8).Get());
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), u"2009-03-05T22:00");
    EXPECT_NE(std::find(labels.begin(), labels.end(), u"2009-03-06"), labels.end());
    // The plot spans the model's year from July 2009: the new year is a tick.
    double first = 0;
    double last = 0;
    // The plot's left and right edges, mapped back to world x, give the time range on screen,
    // which is then asked for 10 ticks.
    window->Transformation()->ScreenToWorld(plot->GetLeft(), low, &first, nullptr);
    window->Transformation()->ScreenToWorld(plot->GetRight(), low, &last, nullptr);
    const std::vector<std::u16string> shown = Labels(tab->GetXTicks(first, last, 10).Get());
    EXPECT_NE(std::find(shown.begin(), shown.end(), u"2010"), shown.end());

    // Zoom In lets the user drag the part to show; Zoom Out takes it back.
    IZorUiGraphTransformation* const t = window->Transformation();
    EXPECT_TRUE(tab->OnCommand(CQmdeModelGraphCallback::kZoomIn));
    const int64_t w = plot->GetWidth();
    const int64_t h = high - low;
    const auto row = [&](int64_t y) { return shot.Height() - static_cast<int>(y); };
    // Drags from a quarter to three quarters of the plot in both directions, passing through its
    // middle. Rows are flipped from drawing y just as in the pixel count.
    uitest::Drag(hwnd, {{static_cast<int>(plot->GetLeft() + w / 4), row(low + h / 4)},
                        {static_cast<int>(plot->GetLeft() + w / 2), row(low + h / 2)},
                        {static_cast<int>(plot->GetLeft() + 3 * w / 4), row(low + 3 * h / 4)}});
    // The drag's messages are queued, and running until idle lets the graph handle them before the
    // zoom depth is read.
    uitest::RunUntilIdle();
    EXPECT_EQ(t->GetZoomDepth(), 1u);
    EXPECT_TRUE(tab->OnCommand(CQmdeModelGraphCallback::kZoomOut));
    EXPECT_EQ(t->GetZoomDepth(), 0u);
}

// A model without graph definitions leaves no graph control, and the graph area shows text
// instead.
TEST_F(ModelTabsLocalPricesTest, GraphOfAModelWithoutGraphsShowsHowToDefineOne)
{
    WriteModel(u"");
    const auto tab = ZorNew<CQmdeModelGraphCallback>(project_.model.Get());
    OpenPanel(tab.Get());
    EXPECT_FALSE(tab->GraphControl());
    // The first 30 code units are exactly the notice with its line breaks, 2 + 26 + 2, so any text
    // after it is not compared.
    EXPECT_EQ(ControlText(CQmdeModelGraphCallback::kGraphArea).substr(0, 30), u"\r\n*** No Graphs defined. ***\r\n");
}

TEST_F(ModelTabsLocalPricesTest, VariablesDialogOfTheGraphAssignsTheOptimalValues)
{
    WriteModel(kPriceGraph);
    // The stored complete optimization sets g to 0 and a to 0.25, and the dialog's Assign button
    // copies these values into the graph's test values.
    project_.Store(project_.RunResults(0, true, {u"g", 0, u"a", 0.25}));
    const auto tab = ZorNew<CQmdeModelGraphCallback>(project_.model.Get());
    OpenPanel(tab.Get());
    ASSERT_TRUE(tab->GraphControl());
    const IZorUiXyGraphControl* const before = tab->GraphControl();
    bool enabled = false;
    // Runs when the modal dialog opens. It records whether Assign is enabled, then queues clicks
    // on Assign and OK so the dialog closes with the assigned values.
    pui::SetModalDialogHook([&](pui::HWND dialog) {
        const pui::HWND assign = pui::GetDlgItem(dialog, static_cast<int>(CQmdeUtVariablesDialog::kAssignId));
        enabled = assign && pui::IsWindowEnabled(assign);
        QueueButtonClick(dialog, static_cast<int>(CQmdeUtVariablesDialog::kAssignId));
        QueueButtonClick(dialog, pui::IDOK);
    });
    // Pressing the Variables button opens the dialog through the hook, and the checks below run
    // after the dialog has closed.
    panel_->SendCommand(CQmdeModelGraphCallback::kVariablesButton, 0);
    EXPECT_TRUE(enabled);
    CZorPtr<IZorObjectMap> discrete;
    CZorPtr<IZorObjectMap> real;
    EXPECT_FALSE(tab->GetTestValues(discrete, real));
    EXPECT_EQ(Entry(discrete.Get(), u"g"), 0.0);
    EXPECT_EQ(Entry(real.Get(), u"a"), 0.25);
    // The graph was drawn again for the new values.
    EXPECT_TRUE(tab->GraphControl());
    // A different control pointer shows the graph was rebuilt rather than kept.
    EXPECT_NE(tab->GraphControl(), before);
}

TEST_F(ModelTabsLocalPricesTest, VariablesShowTheOptimalValuesOfCurrentResultsOnly)
{
    WriteModel(u"");
    // The fields are whether results are stored, the run mode, whether the run completed, and the
    // value texts expected. An empty list means no values are shown.
    struct Row {
        const char* what;
        bool store;
        uint8_t mode;
        bool complete;
        std::vector<std::u16string> values;
    };
    const Row rows[] = {
        {"no results", false, 0, false, {}},
        {"an optimization", true, 0, true, {u"1", u"0.25"}},
        {"an interrupted optimization", true, 0, false, {}},
        {"a self test", true, 1, true, {u"1", u"0.25"}},
    };
    // Kept outside the loop so the last tab, built while the self test's results were current, can
    // be checked after the sources change.
    CZorPtr<CQmdeModelVariablesCallback> tab;
    // Column widths by row: one Name column w - 15 wide, or Name and Value
    // (w - 10) / 2 each, for the one list width w.
    std::vector<std::vector<int64_t>> widths;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Rows store one after another, and the latest store governs: after the complete
        // optimization, storing an interrupted one leaves no values shown.
        if (row.store)
            project_.Store(project_.RunResults(row.mode, row.complete, {u"g", 0, u"a", 0.25}));
        tab = ZorNew<CQmdeModelVariablesCallback>(project_.model.Get());
        EXPECT_TRUE(tab->IsLinear());
        // Discrete variables first; the names follow the model's order
        // without values and the results' with them.
        EXPECT_EQ(RowTexts(tab.Get(), CQmdeUtVariablesDialog::kNameColumn), (std::vector<std::u16string>{u"g", u"a"}));
        const std::vector<std::u16string> values = RowTexts(tab.Get(), CQmdeUtVariablesDialog::kValueColumn);
        const std::vector<std::u16string> none = {u"(none)", u"(none)"};
        EXPECT_EQ(values, row.values.empty() ? none : row.values);

        OpenPanel(tab.Get());
        EXPECT_EQ(ControlText(CQmdeModelVariablesCallback::kLinearity), u"model is linear");
        const auto list = Control<IZorUiListViewControl>(CQmdeModelVariablesCallback::kList);
        ASSERT_TRUE(list);
        CZorPtr<IZorArray> columns;
        list->GetColumns(columns);
        ASSERT_TRUE(columns);
        // With values the list gains a Value column and grid lines; without them it has the Name
        // column only.
        EXPECT_EQ(columns->GetCount(), row.values.empty() ? 1u : 2u);
        widths.emplace_back();
        for (uint64_t k = 0; k < columns->GetCount(); ++k)
            widths.back().push_back(ZorArrayGetAs<IZorUiListViewColumn>(columns.Get(), k)->GetWidth());
        const pui::DWORD extended =
            static_cast<pui::DWORD>(pui::SendMessageW(Handle(list.Get()), pui::LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
        EXPECT_EQ((extended & pui::LVS_EX_GRIDLINES) != 0, !row.values.empty());
        // Only the optimization row with values saves a picture of the tab.
        if (!row.values.empty() && row.mode == 0) {
            const std::string saved = uitest::Snapshot(Handle(panel_.Get())).Save("ModelVariablesTab");
            EXPECT_TRUE(std::filesystem::exists(saved)) << saved;
        }
    }

    ASSERT_EQ(widths.size(), 4u);
    // The list width is recovered from the single Name column. A column 185 wide gives w = 200, so
    // with values two columns of 95 are expected.
    const int64_t w = widths[0].at(0) + 15;
    EXPECT_GE(w, 100);
    EXPECT_EQ(widths[1], (std::vector<int64_t>{(w - 10) / 2, (w - 10) / 2}));
    // The interrupted run's row is back to one Name column, as wide as in the first row.
    EXPECT_EQ(widths[2], (std::vector<int64_t>{w - 15}));

    // Other sources: the stored results no longer belong to the model. A
    // tab made before keeps what it read.
    model_.scale = 3.0;
    WriteModel(u"");
    const auto fresh = ZorNew<CQmdeModelVariablesCallback>(project_.model.Get());
    EXPECT_EQ(RowTexts(fresh.Get(), CQmdeUtVariablesDialog::kValueColumn),
              (std::vector<std::u16string>{u"(none)", u"(none)"}));
    // The tab built in the loop still shows the self test's values.
    EXPECT_EQ(RowTexts(tab.Get(), CQmdeUtVariablesDialog::kValueColumn),
              (std::vector<std::u16string>{u"1", u"0.25"}));
}
